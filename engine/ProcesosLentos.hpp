// Slow engine tasks run under the application's loading page.
//
// Ejecuta_Proceso_Lento runs one work function on a TTareaProcesosLentos
// worker thread with a fresh TMonitorProc and, while it runs, hands that
// monitor to the callback the application installed: the application shows
// its loading page, reads the monitor's percentage, texts and finished flag,
// and calls Cancelar when its cancel button is pressed. One task at a time:
// a second caller waits until the first task has ended.
#pragma once

#include "base/DString.hpp"
#include "base/ThreadQOR.hpp"
#include "platform/Export.hpp"

class TMonitorProc;

// The work of a slow task; runs on the worker thread. Answers success and
// leaves an error text in `error` on failure.
typedef bool (*TFuncProcesoLento)(void* datos, DString& error, TMonitorProc* monitor);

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
  // the monitor's finished flag.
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

// Runs `funcion` as a slow task and answers its result once the worker
// thread has ended.
KT_API bool Ejecuta_Proceso_Lento(TFuncProcesoLento funcion, void* datos, DString& error,
                                  const char* titulo, const char* texto);
