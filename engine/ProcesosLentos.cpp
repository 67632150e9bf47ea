#include "engine/ProcesosLentos.hpp"

#include <atomic>

#include "base/CriticalSectionQOR.hpp"
#include "base/EventQOR.hpp"
#include "base/MonitorProc.hpp"

namespace {

std::atomic<TCallbackProcesosLentos> callback_global{nullptr};

// Serialises slow tasks: one at a time.
TCriticalSectionQOR& Lock_Tareas() {
  static TCriticalSectionQOR lock;
  return lock;
}

// Polling period while waiting for the worker's state word to turn 0 [ms].
constexpr unsigned kEsperaFinMs = 5;

}  // namespace

TTareaProcesosLentos::TTareaProcesosLentos(TFuncProcesoLento funcion, void* datos, DString& error,
                                           TMonitorProc* monitor)
    : TThreadQOR("TTareaProcesosLentos"), funcion_(funcion), datos_(datos), error_(error),
      monitor_(monitor), resultado_(false), hecho_(false) {}

void TTareaProcesosLentos::Run() {
  const bool r = funcion_ ? funcion_(datos_, error_, monitor_) : false;
  std::atomic_ref<bool>(resultado_).store(r);
  std::atomic_ref<bool>(hecho_).store(true);
  if (monitor_) monitor_->finalizado = true;
}

void SetCallbackProcesosLentos(TCallbackProcesosLentos callback) { callback_global.store(callback); }

bool Ejecuta_Proceso_Lento(TFuncProcesoLento funcion, void* datos, DString& error,
                           const char* titulo, const char* texto) {
  TCriticalSectionQOREntra uno_a_la_vez(Lock_Tareas(), true);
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
