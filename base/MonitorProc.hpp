// Progress and cancel monitor of long operations.
//
// A long operation (file reading and writing, index building, downloads,
// routing, device transfers) is handed a TMonitorProc*; it sets the total
// number of steps, advances the position and checks HayStop() between steps.
// The user interface reads Porcentaje() and Texto_Proceso() and calls
// Cancelar(). A sub-operation gets a TMonitorProcHijo that covers `range`
// steps of its parent.
//
// Locking: one static lock for all monitors guards the parent/child links, the
// cancel hook call, the texts and the reading of percentages and texts across
// a chain. Position, total, the stop request and the finished flag are
// std::atomic words, read and written without the lock from any thread (the
// operation's and the interface's); Lee_* and Pon_* name those loads and
// stores, and the stop word is the cancel flag of the device operations.
#pragma once

#include <atomic>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TCriticalSectionQOR;

class KT_API TMonitorProc {
public:
  // Tells a user of the monitor that the cancel hook fields exist.
  static constexpr int kVersionFuncCancel = 0xABCD;

  TMonitorProc();
  TMonitorProc(const TMonitorProc& other);
  TMonitorProc& operator=(const TMonitorProc& other);
  virtual ~TMonitorProc();

  virtual void Cancelar();
  virtual void Reset();
  virtual void ActualizaBarras();
  // Percentage done, 0 when total < 1; no upper limit.
  virtual double Porcentaje();
  virtual void Start(int total);
  virtual void Incre(int n);

  // True when this monitor or any monitor up its parent chain was stopped.
  bool HayStop() const;
  // The innermost non-empty child text, else the process text followed by two
  // blanks and the detail text when that is not empty.
  DString Texto_Proceso();
  int VersionFuncCancel() const { return version_tag == kVersionFuncCancel ? 1 : 0; }
  void DeleteStr();

  // The single words, read and written whole from any thread.
  int Lee_Pos() const;
  void Pon_Pos(int valor);
  void Suma_Pos(int n);  // position += n in one step
  int Lee_Total() const;
  void Pon_Total(int valor);
  bool Lee_Stop() const;
  void Pon_Stop(bool valor);
  bool Lee_Finalizado() const;
  void Pon_Finalizado(bool valor);

  // The two texts rewritten under Lock(), for an operation on another
  // thread than the one that shows them.
  void Pon_Texto_Proceso(const char* texto);
  void Pon_Texto_Detalle(const char* texto);

  // The lock shared by every monitor.
  static TCriticalSectionQOR& Lock();

  // Shared between threads: atomic words.
  std::atomic<int> pos;          // steps done; -1: nothing to show yet
  std::atomic<int> total;        // number of steps
  std::atomic<bool> stop;        // a stop was requested
  // Rewritten under Lock() while another thread may read them (the download,
  // the road search): through Pon_Texto_Proceso and Pon_Texto_Detalle.
  DString texto_proceso;         // what is being done
  DString texto_detalle;         // second line of information
  std::atomic<bool> finalizado;  // set when a slow task has ended
  TMonitorProc* padre;
  TMonitorProc* hijo;
  int rango;                     // parent's steps a child covers; 0 otherwise
  int version_tag;
  void* datos_cancel;            // handed to func_cancel
  void (*func_cancel)(void*);    // called by Cancelar under the lock; may be null
};

// A child monitor bound to a parent for its whole life. Destroying it counts
// its whole range as done in the parent, however far it got.
class KT_API TMonitorProcHijo : public TMonitorProc {
public:
  TMonitorProcHijo(TMonitorProc* parent, int range);
  ~TMonitorProcHijo() override;
  TMonitorProcHijo(const TMonitorProcHijo&) = delete;
  TMonitorProcHijo& operator=(const TMonitorProcHijo&) = delete;
};
