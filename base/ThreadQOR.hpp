// TThreadQOR: the base of every worker thread.
//
// Start runs, on a new detached thread, Run then Fin_Thread, each inside a
// catch-all handler for thrown objects (device protocol errors, channel
// errors, memory exhaustion): such an error ends that step silently. A
// raised error (TErrorQOR) passes both handlers and ends the process with
// "fatal: <text>" on standard error.
//
// The state word is 1 from construction until the body has finished and 0
// afterwards; it is written by the worker thread and read by its owner,
// which deletes the object only once it reads 0. The thread is never
// joined, suspended or stopped from outside: Run returns when the
// subclass's own stop flag says so.
#pragma once

#include <atomic>
#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class KT_API TThreadQOR {
public:
  explicit TThreadQOR(const char* name);
  // Neither waits for the thread nor stops it.
  virtual ~TThreadQOR();
  TThreadQOR(const TThreadQOR&) = delete;
  TThreadQOR& operator=(const TThreadQOR&) = delete;

  // The thread's work.
  virtual void Run() = 0;
  // Runs after Run on the same thread; nothing by default.
  virtual void Fin_Thread();

  // Creates and starts the thread; false when the platform could not
  // create it (the object stays as it was) or when it was started before.
  bool Start();
  // The body of every worker thread: state 1, Run, Fin_Thread, state 0.
  void Ejecuta_Thread();

  int Estado() const { return estado.load(); }
  uint64_t Handle() const { return handle; }
  uint32_t Id() const { return id; }
  const DString& Nombre() const { return nombre; }

protected:
  DString nombre;           // for identification only
  uint64_t handle = 0;      // 0 before Start
  uint32_t id = 0;
  std::atomic<int32_t> estado{1};
};
