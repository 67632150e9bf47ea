// Slow engine tasks run under the application's loading page.
//
// Ejecuta_Proceso_Lento runs one work function on a TTareaProcesosLentos
// worker thread with a fresh TMonitorProc and, while it runs, hands that
// monitor to the callback the application installed: the application shows
// its loading page, reads the monitor's percentage, texts and finished flag,
// and calls Cancelar when its cancel button is pressed. One task at a time:
// a second task started while one runs (from another thread, or by the task
// itself) is refused with kTextoProcesoOcupado and never called. A task run
// with its own slot is not subject to that rule. A task run off-thread
// (en_thread false) runs at once on the calling thread, whatever else runs.
#pragma once

#include "base/DString.hpp"
#include "base/ThreadQOR.hpp"
#include "platform/Export.hpp"

class TMonitorProc;

// The work of a slow task; runs on the worker thread. Answers success and
// leaves an error text in `error` on failure.
typedef bool (*TFuncProcesoLento)(void* datos, DString& error, TMonitorProc* monitor);

// The end test of a task (a function of its data); accepted, never called.
typedef bool (*TFuncFinProcesoLento)(void* datos);

// The error text of a task refused because another one runs.
inline constexpr const char kTextoProcesoOcupado[] =
    "Cannot start a new process because there is an other one on.";

// The application's slow-process callback: runs on the calling thread while
// the task runs. `flag` is the task's done flag (true once the work function
// has returned). The callback's own answer is not used.
typedef bool (*TCallbackProcesosLentos)(TMonitorProc& monitor, const char* titulo,
                                        const char* texto, bool& flag);

class KT_API TTareaProcesosLentos : public TThreadQOR {
public:
  TTareaProcesosLentos(TFuncProcesoLento funcion, void* datos, DString& error,
                       TMonitorProc* monitor);
  // Calls the work function, stores its result, sets the done flag and then
  // the monitor's finished flag. An exception of the task becomes its error
  // text and a false result.
  void Run() override;

  bool Resultado() const { return resultado_; }
  bool& Hecho() { return hecho_; }

private:
  TFuncProcesoLento funcion_;
  void* datos_;
  DString& error_;
  TMonitorProc* monitor_;
  bool resultado_;
  bool hecho_;
};

// Stores the application's callback (null: none).
KT_API void SetCallbackProcesosLentos(TCallbackProcesosLentos callback);

// Runs `funcion` as a slow task and answers its result once it has ended;
// `error` receives what the task wrote. `titulo` and `texto` are shown while
// it runs. en_thread false: runs on the calling thread with a fresh monitor,
// no display. slot_propio: may run beside another task. False with
// kTextoProcesoOcupado when another task without its own slot is running.
// Called on the application's thread (or from a running task).
KT_API bool Ejecuta_Proceso_Lento(TFuncProcesoLento funcion, void* datos, DString& error,
                                  const char* titulo, const char* texto, bool en_thread = true,
                                  TFuncFinProcesoLento fin = nullptr, bool slot_propio = false);

// True while a task runs on the slow-task thread.
KT_API bool Hay_Proceso_Lento();
