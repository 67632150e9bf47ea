/*
 * Computes a fresh route on a worker thread while the caller goes on following the old one.
 * Pide_Calculo copies what the worker needs into the shared state and wakes it; Calcula fills a
 * new route and announces it through `listo`; Recoge_Ruta then moves the new points into the route
 * that was passed in. `actual` marks the whole span from request to collection or failure, and no
 * second request is taken while it is set.
 */
#include "gps/ThreadRouting.hpp"

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <utility>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/EventQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/ThreadQOR.hpp"
#include "data/routes/Ruta.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/vector/BusquedaCamino.hpp"

// State shared by the owner and the body. The plain fields have no lock: the owner writes them
// only while idle, before setting the event, and `nueva` changes hands when `listo` is set, so
// that order must be kept.
struct TThreadRouting::Compartido {
  std::atomic<bool> iniciado{false}, parar{false}, terminado{false};
  std::atomic<bool> calculando{false}, listo{false};
  std::atomic<TRuta*> actual{nullptr};  // the followed route; not owned, never read by the worker
  std::atomic<bool> olvidada{false};    // the request's result is dropped when ready
  std::unique_ptr<TRuta> nueva;         // the worker's until `listo`
  TPuntoCoord pos;
  double rumbo = -1.0;
  // What the worker needs of the route, taken when the request is made.
  TPuntoCoord destino;
  uint32_t color = 0;
  int32_t ancho_linea = 1;
  TEventQOR evento;
  mutable std::mutex bloqueo_error;
  DString error;
  TMonitorProc monitor;
  TCalculo calculo;
};

namespace {
constexpr int kPasosEspera = 100;
constexpr int kMsPaso = 100;
}  // namespace

// Holds its own share of the state, so a body left behind by its owner still has valid flags,
// monitor and inputs until it ends.
class TThreadRouting::Cuerpo : public TThreadQOR {
 public:
  explicit Cuerpo(std::shared_ptr<Compartido> e) : TThreadQOR("TThreadRouting"), e_(std::move(e)) {}

  void Run() override {
    for (;;) {
      e_->evento.WaitForSingleObject(TEventQOR::Infinito);
      if (e_->parar) break;
      Calcula();
    }
    e_->terminado = true;
  }

  void Calcula() {
    Compartido& e = *e_;
    if (!e.actual.load()) return;
    auto nueva = std::make_unique<TRuta>();
    nueva->color = e.color;
    nueva->ancho_linea = e.ancho_linea;
    e.listo = false;
    e.calculando = true;
    TDadesCamiCurt d;
    d.inicio = e.pos;
    d.rumbo = e.rumbo;
    d.limite_inicio = d.limite_destino = 0.0;
    d.destino = e.destino;
    d.umbral_fuera = 40.0;
    d.limite_instrucciones = 20;
    d.monitor = &e.monitor;
    d.ruta = nueva.get();
    bool ok = false;
    // A calculation that throws is a failed one: the thread goes on
    // waiting for requests.
    try {
      ok = e.calculo(d);
    } catch (...) {
      ok = false;
      d.error = "Undef exception TThreadRouting::Calcula";
    }
    {
      // Stored before `calculando` drops, so a caller that sees the calculation end finds its
      // reason already here.
      std::lock_guard<std::mutex> g(e.bloqueo_error);
      e.error = d.error;
    }
    if (!ok) {
      nueva.reset();
      e.actual = nullptr;
      e.calculando = false;
    } else {
      // The route is in place before `listo` announces it. Between the next two stores neither
      // flag is set, and `actual` alone keeps a new request out.
      e.nueva = std::move(nueva);
      e.calculando = false;
      e.listo = true;
    }
    Libera_Params_Routing(d);
  }

 private:
  std::shared_ptr<Compartido> e_;
};

namespace {
// Bodies that outlived their routing thread object, freed once ended.
std::mutex bloqueo_abandonados;
std::vector<TThreadQOR*>& Abandonados() {
  static std::vector<TThreadQOR*> v;
  return v;
}
void Recoge_Abandonados() {
  std::lock_guard<std::mutex> g(bloqueo_abandonados);
  auto& v = Abandonados();
  for (size_t i = 0; i < v.size();) {
    if (v[i]->Estado() == 0) {
      delete v[i];
      // The last entry fills the gap and the index stays, so the moved entry is examined next;
      // with three bodies and the first ended, the third moves to slot 0 and is checked there.
      v[i] = v.back();
      v.pop_back();
    } else {
      i++;
    }
  }
}
}  // namespace

TThreadRouting::TThreadRouting(TCjtoCharts* mapas)
    : TThreadRouting(TCalculo([mapas](TDadesCamiCurt& d) {
        if (!mapas) {
          d.error = "Map not found in start position";
          return false;
        }
        return mapas->Calcula_Ruta(d);
      })) {}

TThreadRouting::TThreadRouting(TCalculo calculo) : estado_(std::make_shared<Compartido>()) {
  Recoge_Abandonados();
  estado_->calculo = std::move(calculo);
  cuerpo_ = new Cuerpo(estado_);
}

TThreadRouting::~TThreadRouting() {
  Compartido& e = *estado_;
  if (!e.iniciado) {
    delete cuerpo_;
  } else {
    // The flag goes up before the event, so the woken body leaves its loop; the monitor's
    // cancellation is for a calculation already under way.
    e.parar = true;
    e.monitor.Cancelar();
    e.evento.SetEvent();
    for (int i = 0; i < kPasosEspera && !e.terminado; i++) std::this_thread::sleep_for(std::chrono::milliseconds(kMsPaso));
    if (e.terminado) {
      // The body has left its loop; its last steps follow at once.
      while (cuerpo_->Estado() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      delete cuerpo_;
    } else {
      std::lock_guard<std::mutex> g(bloqueo_abandonados);
      Abandonados().push_back(cuerpo_);
    }
  }
  cuerpo_ = nullptr;
  Recoge_Abandonados();
}

bool TThreadRouting::Pide_Calculo(TRuta* ruta, const TPuntoCoord& pos, double rumbo) {
  Compartido& e = *estado_;
  if (!ruta || e.calculando || e.listo || e.actual.load()) return false;
  {
    TCriticalSectionQOREntra bloqueo(ruta->Bloqueo_Puntos());
    if (ruta->Numero_Balizas() == 0) return false;
    e.destino = ruta->Punto(ruta->Numero_Balizas() - 1).pos;
    e.color = ruta->color;
    e.ancho_linea = ruta->ancho_linea;
  }
  // A forgotten calculation that failed never reached Recoge_Ruta and left this set; uncleared, it
  // would drop the new result.
  e.olvidada = false;
  e.pos = pos;
  e.rumbo = rumbo;
  // Both marks precede the start and the event, because the body ignores a wake-up that finds
  // `actual` null. A failed start takes them back, so a later request can try again.
  e.calculando = true;
  e.actual = ruta;
  if (!e.iniciado) {
    if (!cuerpo_->Start()) {
      e.actual = nullptr;
      e.calculando = false;
      return false;
    }
    e.iniciado = true;
  }
  e.evento.SetEvent();
  return true;
}

void TThreadRouting::Olvida() {
  Compartido& e = *estado_;
  // The calculation is not interrupted: requests are still refused until it fails or Recoge_Ruta
  // discards its result.
  if (e.actual.load()) e.olvidada = true;
}

TRuta* TThreadRouting::Ruta_Pedida() const { return estado_->actual.load(); }

TRuta* TThreadRouting::Recoge_Ruta() {
  Compartido& e = *estado_;
  if (!e.listo) return nullptr;
  // The old route may be deleted by now, so this branch clears the pointer without following it.
  if (e.olvidada.exchange(false)) {
    e.nueva.reset();
    e.listo = false;
    e.actual = nullptr;
    return nullptr;
  }
  e.listo = false;
  TRuta* actual = e.actual.load();
  // Read now rather than at the request, so a colour or width changed during the calculation
  // survives the exchange.
  const uint32_t color = actual->color;
  const int32_t ancho = actual->ancho_linea;
  TRuta::Intercambia_Puntos(*actual, *e.nueva);
  actual->color = color;
  actual->ancho_linea = ancho;
  e.nueva.reset();
  // Cleared last: this is what lets Pide_Calculo accept again, once `nueva` is empty.
  e.actual = nullptr;
  return actual;
}

DString TThreadRouting::Error() const {
  std::lock_guard<std::mutex> g(estado_->bloqueo_error);
  return estado_->error;
}

bool TThreadRouting::Calculando() const { return estado_->calculando; }

TMonitorProc& TThreadRouting::Monitor() const { return estado_->monitor; }
