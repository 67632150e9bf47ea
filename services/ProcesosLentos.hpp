// Slow engine tasks run on a worker thread while the user is kept informed.
//
// Ejecuta_Proceso_Lento runs one work function on a TTareaProcesosLentos
// worker thread. While it runs, the application's thread shows the task's
// monitor through a display: the application's progress callback (its
// loading page) or, when none is installed (or the dialog parent window and
// the message window are both set and differ), the engine's progress dialog.
// A display returns once the monitor's finished flag is set, or sets its
// cancelled flag when the user gives up waiting, or answers false at once
// when it cannot show anything (the runner then waits by itself).
//
// One task at a time runs in the static slot: a second task started while
// one runs there (from another thread, or by the task itself) is refused
// with kTextoProcesoOcupado and never called. A task run with its own slot
// is not subject to that rule. A task run off-thread (en_thread false) runs
// at once on the calling thread, whatever else runs.
//
// A task abandoned after a cancel is asked to stop through its monitor and
// keeps its own monitor, error text and thread object until it ends; they
// are freed by a later call once it has. The static slot then takes a fresh
// monitor, so a later task never shares one with an abandoned task.
#pragma once

#include <atomic>
#include <memory>

#include "base/DString.hpp"
#include "base/ThreadQOR.hpp"
#include "platform/Export.hpp"

class TMonitorProc;

// The work of a slow task; runs on the worker thread. Answers success and
// leaves an error text in `error` on failure.
typedef bool (*TFuncProcesoLento)(void* datos, DString& error, TMonitorProc* monitor);

// The end test of a task (a function of its data); accepted, never called.
typedef bool (*TFuncFinProcesoLento)(void* datos);

// The error texts of the runner.
inline constexpr const char kTextoProcesoOcupado[] =
    "Cannot start a new process because there is an other one on.";
inline constexpr const char kTextoThreadNoResponde[] = "The thread does not respond";

// The application's display: runs on the calling thread while the task
// runs, with the slot's monitor, the title, the caption and the cancelled
// flag (false on entry). Answers as the display contract above says.
typedef bool (*TCallbackProcesosLentos)(TMonitorProc& monitor, const char* titulo,
                                        const char* texto, bool& cancelado);

// The worker thread of one task. Its error text is its own, a copy of the
// caller's at the start: the runner copies it back once the task has ended,
// so an abandoned task never writes to the caller's text.
class KT_API TTareaProcesosLentos : public TThreadQOR {
public:
  TTareaProcesosLentos(TFuncProcesoLento funcion, void* datos, TMonitorProc* monitor,
                       const DString& error_inicial = DString());
  // Calls the work function, stores its result, then sets its finished flag
  // and the monitor's. An exception of the task becomes its error text
  // ("Exception TTareaProcesosLentos::Execute " + its text, or "Undefined
  // error in TTareaProcesosLentos::Execute") and a false result.
  void Run() override;

  bool Resultado() const { return resultado_.load(); }
  bool Hecho() const { return hecho_.load(); }
  // Read only once Hecho() is true.
  const DString& Error() const { return error_; }
  // Data the task keeps alive until it is deleted.
  void Retiene(std::shared_ptr<void> datos) { propiedad_ = std::move(datos); }

private:
  TFuncProcesoLento funcion_;
  void* datos_;
  TMonitorProc* monitor_;
  DString error_;
  std::atomic<bool> resultado_{false};
  std::atomic<bool> hecho_{false};
  std::shared_ptr<void> propiedad_;
};

// A slow-process slot: the task thread running in it (null when none) and
// the monitor it reports to (owned).
struct KT_API TSlotProcesoLento {
  TSlotProcesoLento();
  ~TSlotProcesoLento();
  TSlotProcesoLento(const TSlotProcesoLento&) = delete;
  TSlotProcesoLento& operator=(const TSlotProcesoLento&) = delete;

  std::atomic<TTareaProcesosLentos*> tarea{nullptr};
  TMonitorProc* monitor;
};

// The static slot (document/Globales.cpp).
extern KT_API TSlotProcesoLento Slot_Proceso_Lento;

// Stores the application's display (null: the engine's dialog).
KT_API void SetCallbackProcesosLentos(TCallbackProcesosLentos callback);

// Runs `funcion` as a slow task and answers its result once it has ended;
// `error` receives the task's error text. `titulo` and `texto` are shown
// while it runs. en_thread false: runs on the calling thread with a fresh
// monitor, no display, no slot. slot_propio: may run beside another task.
// False with kTextoProcesoOcupado when the static slot is taken, with
// kTextoThreadNoResponde after a cancel. Called on the application's
// thread (or from a running task).
KT_API bool Ejecuta_Proceso_Lento(TFuncProcesoLento funcion, void* datos, DString& error,
                                  const char* titulo, const char* texto, bool en_thread = true,
                                  TFuncFinProcesoLento fin = nullptr, bool slot_propio = false);

// Ejecuta_Proceso_Lento for a task whose data the runner holds as well:
// `datos` stays alive while the task runs, also when the user gives up
// waiting. `abandonado` then comes back true: the data are the abandoned
// task's from now on (freed by a later call once it has ended) and the
// caller must not touch them.
KT_API bool Ejecuta_Proceso_Lento_Propio(TFuncProcesoLento funcion, const std::shared_ptr<void>& datos,
                                         DString& error, const char* titulo, const char* texto,
                                         bool en_thread, bool& abandonado);

// True while a task with its own slot runs or the static slot holds one.
KT_API bool Hay_Proceso_Lento();

// Abandoned tasks not yet freed (they still run). For tests.
KT_API int Procesos_Lentos_Abandonados();
