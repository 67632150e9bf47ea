#include "engine/ProcesosLentos.hpp"

#include <atomic>
#include <exception>

#include "base/ErrorQOR.hpp"
#include "base/EventQOR.hpp"
#include "base/MonitorProc.hpp"

namespace {

std::atomic<TCallbackProcesosLentos> callback_global{nullptr};

// Set while a task without a slot of its own runs; the slot is taken by an
// exchange, so of two simultaneous starts exactly one runs.
std::atomic<bool> slot_ocupado{false};
// Tasks running with a slot of their own.
std::atomic<int> slots_propios{0};

// Polling period while waiting for the worker's state word to turn 0 [ms].
constexpr unsigned kEsperaFinMs = 5;

// Releases the static slot, or counts an own slot down, on every way out.
class TSlot {
public:
  explicit TSlot(bool propio) : propio_(propio) {
    if (propio_) ++slots_propios;
  }
  ~TSlot() {
    if (propio_)
      --slots_propios;
    else
      slot_ocupado.store(false);
  }
  TSlot(const TSlot&) = delete;
  TSlot& operator=(const TSlot&) = delete;

private:
  bool propio_;
};

}  // namespace

TTareaProcesosLentos::TTareaProcesosLentos(TFuncProcesoLento funcion, void* datos, DString& error,
                                           TMonitorProc* monitor)
    : TThreadQOR("TTareaProcesosLentos"), funcion_(funcion), datos_(datos), error_(error),
      monitor_(monitor), resultado_(false), hecho_(false) {}

void TTareaProcesosLentos::Run() {
  bool r = false;
  try {
    r = funcion_ ? funcion_(datos_, error_, monitor_) : false;
  } catch (const TErrorQOR&) {
    throw;
  } catch (const std::exception& e) {
    error_ = "Exception TTareaProcesosLentos::Execute ";
    error_ << e.what();
    r = false;
  } catch (...) {
    error_ = "Undefined error in TTareaProcesosLentos::Execute";
    r = false;
  }
  std::atomic_ref<bool>(resultado_).store(r);
  std::atomic_ref<bool>(hecho_).store(true);
  if (monitor_) monitor_->finalizado = true;
}

void SetCallbackProcesosLentos(TCallbackProcesosLentos callback) { callback_global.store(callback); }

bool Hay_Proceso_Lento() { return slot_ocupado.load() || slots_propios.load() > 0; }

bool Ejecuta_Proceso_Lento(TFuncProcesoLento funcion, void* datos, DString& error,
                           const char* titulo, const char* texto, bool en_thread,
                           TFuncFinProcesoLento /*fin*/, bool slot_propio) {
  if (!en_thread) {
    TMonitorProc local;
    return funcion ? funcion(datos, error, &local) : false;
  }
  if (!slot_propio && slot_ocupado.exchange(true)) {
    error = kTextoProcesoOcupado;
    return false;
  }
  TSlot slot(slot_propio);
  TMonitorProc monitor;
  TTareaProcesosLentos tarea(funcion, datos, error, &monitor);
  if (!tarea.Start()) {
    // No thread to be had: the work still gets done, on this thread.
    tarea.Run();
    return tarea.Resultado();
  }
  if (TCallbackProcesosLentos cb = callback_global.load())
    cb(monitor, titulo ? titulo : "", texto ? texto : "", tarea.Hecho());
  TEventQOR reloj;  // never signalled: a sleep between looks at the state word
  while (tarea.Estado() != 0) reloj.WaitForSingleObject(kEsperaFinMs);
  return tarea.Resultado();
}
