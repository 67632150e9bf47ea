#include "services/ProcesosLentos.hpp"

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/RelojTierra.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"

namespace {

std::atomic<TCallbackProcesosLentos> callback_global{nullptr};

// Tasks running with a slot of their own.
std::atomic<int> slots_propios{0};

// Guards taking the static slot, and the list of abandoned tasks.
std::mutex& Cerrojo() {
  static std::mutex m;
  return m;
}

// Tasks given up after a cancel, each with the slot record (thread object
// and monitor) it still writes to; freed once its thread has ended.
// At unload a task still running keeps its record: nothing frees it under
// its feet.
struct TAbandonados : std::vector<std::unique_ptr<TSlotProcesoLento>> {
  ~TAbandonados() {
    for (auto& r : *this) {
      TTareaProcesosLentos* t = r->tarea.load();
      if (t && t->Estado() != 0) (void)r.release();
    }
  }
};

TAbandonados& Abandonados() {
  static TAbandonados v;
  return v;
}

// Polling period of the runner's own waits [ms].
constexpr int kPeriodoMs = 100;

void Duerme() { std::this_thread::sleep_for(std::chrono::milliseconds(kPeriodoMs)); }

// One poll of the finished flag that ends early when the task does: a
// task of a few milliseconds is not kept waiting a whole period.
void Espera_Periodo(const TTareaProcesosLentos& t) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeriodoMs);
  while (!t.Hecho() && std::chrono::steady_clock::now() < fin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Takes the abandoned tasks whose thread has ended out of the list (caller
// holds the lock); the caller frees them, with the data they kept, once the
// lock is released.
std::vector<std::unique_ptr<TSlotProcesoLento>> Saca_Terminados() {
  std::vector<std::unique_ptr<TSlotProcesoLento>> terminados;
  auto& v = Abandonados();
  for (auto it = v.begin(); it != v.end();) {
    TTareaProcesosLentos* t = (*it)->tarea.load();
    if (!t || t->Estado() == 0) {
      terminados.push_back(std::move(*it));
      it = v.erase(it);
    } else {
      ++it;
    }
  }
  return terminados;
}

// Waits until the task's finished flag is set and its thread has left its
// body, so that the thread object may be deleted.
void Espera_Fin(TTareaProcesosLentos& t) {
  if (!t.Hecho()) {
    TRelojTierra reloj;
    while (!t.Hecho()) Duerme();
  }
  while (t.Estado() != 0) std::this_thread::yield();
}

bool Usa_Dialogo_Motor(TCallbackProcesosLentos cb) {
  if (!cb) return true;
  void* padre = Ventana_Padre_Dialogos();
  void* mensajes = Ventana_Mensajes();
  return padre && mensajes && padre != mensajes;
}

bool Muestra(bool dialogo, TCallbackProcesosLentos cb, TMonitorProc& monitor, const char* titulo,
             const char* texto, bool& cancelado) {
  if (dialogo)
    return Ejecuta_Dlg_Proceso_Lento(monitor, titulo, texto, cancelado, Ventana_Padre_Dialogos());
  return cb(monitor, titulo, texto, cancelado);
}

}  // namespace

// --- TTareaProcesosLentos -----------------------------------------------------

TTareaProcesosLentos::TTareaProcesosLentos(TFuncProcesoLento funcion, void* datos, TMonitorProc* monitor,
                                           const DString& error_inicial)
    : TThreadQOR("TTareaProcesosLentos"), funcion_(funcion), datos_(datos), monitor_(monitor),
      error_(error_inicial) {}

void TTareaProcesosLentos::Run() {
  bool r = false;
  try {
    r = funcion_ ? funcion_(datos_, error_, monitor_) : false;
  } catch (const TErrorQOR&) {
    throw;
  } catch (const DString& texto) {
    error_ = "Exception TTareaProcesosLentos::Execute ";
    error_ << texto.c_str();
    r = false;
  } catch (const char* texto) {
    error_ = "Exception TTareaProcesosLentos::Execute ";
    error_ << (texto ? texto : "");
    r = false;
  } catch (const std::exception& e) {
    error_ = "Exception TTareaProcesosLentos::Execute ";
    error_ << e.what();
    r = false;
  } catch (...) {
    error_ = "Undefined error in TTareaProcesosLentos::Execute";
    r = false;
  }
  resultado_.store(r);
  hecho_.store(true);
  if (monitor_) monitor_->Pon_Finalizado(true);  // the interface thread watches it
}

// --- slots --------------------------------------------------------------------

TSlotProcesoLento::TSlotProcesoLento() : monitor(new TMonitorProc) {}

TSlotProcesoLento::~TSlotProcesoLento() {
  delete tarea.load();
  delete monitor;
}

void SetCallbackProcesosLentos(TCallbackProcesosLentos callback) { callback_global.store(callback); }

bool Hay_Proceso_Lento() { return slots_propios.load() > 0 || Slot_Proceso_Lento.tarea.load() != nullptr; }

int Procesos_Lentos_Abandonados() {
  std::vector<std::unique_ptr<TSlotProcesoLento>> terminados;
  std::lock_guard<std::mutex> l(Cerrojo());
  terminados = Saca_Terminados();
  return static_cast<int>(Abandonados().size());
}

namespace {

// The runner; `propiedad` (possibly empty) is kept by the task.
bool Ejecuta(TFuncProcesoLento funcion, void* datos, const std::shared_ptr<void>& propiedad, DString& error,
             const char* titulo, const char* texto, bool en_thread, bool slot_propio, bool& abandonado) {
  abandonado = false;
  if (!en_thread) {
    TMonitorProc local;
    return funcion ? funcion(datos, error, &local) : false;
  }
  titulo = titulo ? titulo : "";
  texto = texto ? texto : "";
  const TCallbackProcesosLentos cb = callback_global.load();
  const bool dialogo = Usa_Dialogo_Motor(cb);

  // The slot, and the task in it.
  std::unique_ptr<TSlotProcesoLento> propio;
  TSlotProcesoLento* slot = &Slot_Proceso_Lento;
  TTareaProcesosLentos* tarea = nullptr;
  std::vector<std::unique_ptr<TSlotProcesoLento>> terminados;
  {
    std::lock_guard<std::mutex> l(Cerrojo());
    terminados = Saca_Terminados();
    if (slot_propio) {
      propio = std::make_unique<TSlotProcesoLento>();
      slot = propio.get();
      ++slots_propios;
    } else if (slot->tarea.load()) {
      error = kTextoProcesoOcupado;
      return false;
    }
    slot->monitor->Reset();
    slot->monitor->Pon_Finalizado(false);
    tarea = new TTareaProcesosLentos(funcion, datos, slot->monitor, error);
    tarea->Retiene(propiedad);
    slot->tarea.store(tarea);
  }
  if (!tarea->Start()) tarea->Run();  // no thread to be had: the work still gets done here

  // Own slot: a short wait under the wait cursor may spare the display.
  bool mostrar = true;
  if (slot_propio) {
    TRelojTierra reloj;
    for (int i = 0, n = dialogo ? 3 : 1; i < n && !tarea->Hecho(); ++i) Espera_Periodo(*tarea);
    mostrar = !tarea->Hecho();
  }
  bool cancelado = false;
  bool mostrado = false;
  if (mostrar) {
    try {
      mostrado = Muestra(dialogo, cb, *slot->monitor, titulo, texto, cancelado);
    } catch (const std::bad_alloc&) {
      // No memory for the display (a task of this slot may hold it all):
      // the runner waits by itself, and the task ends with its own error.
      mostrado = cancelado = false;
    }
  }
  if (mostrar && !mostrado && !cancelado) {
    TRelojTierra reloj;
    while (!tarea->Hecho()) Duerme();
  }

  if (cancelado) {
    // The thread is abandoned: it is asked to stop, and keeps its record
    // (thread object and monitor) until it ends.
    slot->monitor->Cancelar();
    std::lock_guard<std::mutex> l(Cerrojo());
    if (slot_propio) {
      Abandonados().push_back(std::move(propio));
      --slots_propios;
    } else {
      auto viejo = std::make_unique<TSlotProcesoLento>();
      std::swap(viejo->monitor, slot->monitor);  // the static slot takes a fresh monitor
      viejo->tarea.store(slot->tarea.exchange(nullptr));
      Abandonados().push_back(std::move(viejo));
    }
    error = kTextoThreadNoResponde;
    abandonado = true;
    return false;
  }

  Espera_Fin(*tarea);
  const bool resultado = tarea->Resultado();
  error = tarea->Error();
  if (!resultado && error.IsEmpty() && slot->monitor->HayStop()) error = Idioma_GPS[81];
  {
    std::lock_guard<std::mutex> l(Cerrojo());
    slot->tarea.store(nullptr);
    delete tarea;
    if (slot_propio) --slots_propios;
  }
  return resultado;
}

}  // namespace

bool Ejecuta_Proceso_Lento(TFuncProcesoLento funcion, void* datos, DString& error, const char* titulo,
                           const char* texto, bool en_thread, TFuncFinProcesoLento /*fin*/, bool slot_propio) {
  bool abandonado;
  return Ejecuta(funcion, datos, nullptr, error, titulo, texto, en_thread, slot_propio, abandonado);
}

bool Ejecuta_Proceso_Lento_Propio(TFuncProcesoLento funcion, const std::shared_ptr<void>& datos, DString& error,
                                  const char* titulo, const char* texto, bool en_thread, bool& abandonado) {
  return Ejecuta(funcion, datos.get(), datos, error, titulo, texto, en_thread, false, abandonado);
}
