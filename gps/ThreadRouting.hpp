// The routing thread: while a route computed on roads is followed, new
// routes from the current position to its destination are computed on a
// worker thread and handed back to the view, which swaps each into the route
// it follows.
//
// States: idle (no current route, no result), calculating, result ready. A
// request is taken only when idle; a request while busy is ignored (not
// remembered). The flags between the two threads are atomic. The worker's
// body and its state live apart from this object, so that a body still
// calculating when the object is destroyed (after a stop request to its
// monitor and a wait of up to 10 s) finishes on its own state; its thread
// object is freed once it has ended.
#pragma once

#include <functional>
#include <memory>

#include "base/DString.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Export.hpp"

class TCjtoCharts;
class TMonitorProc;
class TRuta;
struct TDadesCamiCurt;

class KT_API TThreadRouting {
 public:
  // How a request is computed; by default the map set's route request.
  using TCalculo = std::function<bool(TDadesCamiCurt&)>;

  // Routes over the view's set of maps (not owned; it must outlive this).
  explicit TThreadRouting(TCjtoCharts* mapas);
  explicit TThreadRouting(TCalculo calculo);
  // Stops the thread: asks its monitor to stop, wakes it and waits up to
  // 10 s for it to leave its loop.
  ~TThreadRouting();
  TThreadRouting(const TThreadRouting&) = delete;
  TThreadRouting& operator=(const TThreadRouting&) = delete;

  // Asks for a route from pos (heading [rad]) to the last point of `ruta`;
  // false (ignored) unless idle.
  bool Pide_Calculo(TRuta* ruta, const TPuntoCoord& pos, double rumbo);
  // The route passed in, now holding the new points and guidance table
  // (its colour and line width kept), once a calculation succeeded; null
  // otherwise, and null for a calculation forgotten (Olvida).
  TRuta* Recoge_Ruta();
  // The request under way, or its result, no longer fits the route passed
  // in (a new destination written into it, navigation cancelled, the route
  // deleted): its result is dropped when ready, and the route is not
  // touched again. The worker reads only what the request took.
  void Olvida();
  // The route of the request under way or ready; null when idle.
  TRuta* Ruta_Pedida() const;

  // The reason of the last failed calculation ("" after a good one).
  DString Error() const;
  bool Calculando() const;
  // The progress of the calculation under way (read by the view's paint).
  TMonitorProc& Monitor() const;

  struct Compartido;

 private:
  class Cuerpo;
  std::shared_ptr<Compartido> estado_;
  Cuerpo* cuerpo_ = nullptr;
};
