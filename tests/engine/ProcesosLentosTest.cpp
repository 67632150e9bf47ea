/*
 * Runs small tasks through Ejecuta_Proceso_Lento and checks its result, its error text and the
 * thread used. A task gets an untyped data pointer, an error string and a monitor; a callback,
 * when set, watches or cancels through that same monitor while the task works. Tasks on a worker
 * share one slot, so a second one is refused while the first runs, unless it runs on the caller's
 * thread or asks for its own slot. Each test that sets the callback clears it again, because the
 * setting outlives the call.
 */
#include "engine/ProcesosLentos.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "base/MonitorProc.hpp"

namespace {

// Ten steps; stops early when asked.
bool Trabajo(void* datos, DString& error, TMonitorProc* mon) {
  auto* pasos = static_cast<std::atomic<int>*>(datos);
  mon->texto_proceso = "Working";
  mon->Start(10);
  for (int i = 0; i < 10; ++i) {
    // Asked before each step, so a cancelled run returns with fewer than 10 steps counted.
    if (mon->HayStop()) {
      error = "cancelled";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mon->Incre(1);
    ++*pasos;
  }
  return true;
}

struct Visto {
  bool llamado = false;
  bool fin_visto = false;
  double porcentaje_final = 0;
  DString texto;
};
// Global because the callback is a plain function with no data pointer of its own.
Visto visto;

bool Espera(TMonitorProc& m, const char* titulo, const char*, bool& hecho) {
  visto.llamado = true;
  visto.texto = titulo;
  while (!m.finalizado) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Read only after finalizado is set, so it holds the state at the end of the task, as does the
  // percentage: 10 steps of 10 give 100.
  visto.fin_visto = hecho;
  visto.porcentaje_final = m.Porcentaje();
  return true;
}

// Cancels once the task has started its steps (Start clears the stop flag).
bool CancelaEnseguida(TMonitorProc& m, const char*, const char*, bool&) {
  while (m.pos < 1 && !m.finalizado) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The wait above also ends on finalizado, or a task that ended without a step would keep it
  // spinning forever.
  m.Cancelar();
  return true;
}

}  // namespace

TEST(ProcesosLentos, RunsOnAWorkerAndShowsTheMonitorToTheCallback) {
  std::atomic<int> pasos{0};
  DString error;
  SetCallbackProcesosLentos(Espera);
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Trabajo, &pasos, error, "Loading", "maps"));
  SetCallbackProcesosLentos(nullptr);
  EXPECT_EQ(10, pasos.load());
  EXPECT_TRUE(visto.llamado);
  EXPECT_TRUE(visto.fin_visto);
  EXPECT_DOUBLE_EQ(100.0, visto.porcentaje_final);
  EXPECT_STREQ("Loading", visto.texto.c_str());
}

TEST(ProcesosLentos, CancelFromTheCallbackEndsTheTask) {
  std::atomic<int> pasos{0};
  DString error;
  SetCallbackProcesosLentos(CancelaEnseguida);
  EXPECT_FALSE(Ejecuta_Proceso_Lento(Trabajo, &pasos, error, "", ""));
  SetCallbackProcesosLentos(nullptr);
  // The cancel comes after about one step of 5 ms, which leaves some nine checks of the flag to
  // notice it.
  EXPECT_LT(pasos.load(), 10);
  EXPECT_STREQ("cancelled", error.c_str());
}

TEST(ProcesosLentos, WithoutCallbackItWaitsForTheResult) {
  std::atomic<int> pasos{0};
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Trabajo, &pasos, error, nullptr, nullptr));
  EXPECT_EQ(10, pasos.load());
}

namespace {

struct Llamadas {
  std::thread::id hilo;
  int veces = 0;
};

bool Anota(void* datos, DString& error, TMonitorProc* mon) {
  auto* l = static_cast<Llamadas*>(datos);
  l->hilo = std::this_thread::get_id();
  ++l->veces;
  // The error text carries back whether a monitor was given, even though the task succeeds.
  error = mon ? "monitor" : "none";
  return true;
}

// A task that starts a second task while it runs.
struct Anidada {
  Llamadas interna;
  // Starts true so that the false checked later can only come from the refused call.
  bool resultado_interno = true;
  DString error_interno;
};

bool LanzaOtra(void* datos, DString&, TMonitorProc*) {
  auto* a = static_cast<Anidada*>(datos);
  // Called while the outer task still holds the slot; the outer one returns true whatever happens
  // here, so the refusal is kept in the struct.
  a->resultado_interno = Ejecuta_Proceso_Lento(Anota, &a->interna, a->error_interno, "", "");
  return true;
}

// Holds the slot until released.
struct Bloqueo {
  // Set by the task once it runs, so the test knows the slot is taken before it tries the others.
  std::atomic<bool> dentro{false};
  std::atomic<bool> suelta{false};
};

bool Espera_Suelta(void* datos, DString&, TMonitorProc*) {
  auto* b = static_cast<Bloqueo*>(datos);
  b->dentro = true;
  while (!b->suelta) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

}  // namespace

TEST(ProcesosLentos, OffThreadTheTaskRunsAtOnceOnTheCallingThreadWithAMonitor) {
  Llamadas l;
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, error, "t", "c", false));
  EXPECT_EQ(std::this_thread::get_id(), l.hilo);
  EXPECT_EQ(1, l.veces);
  EXPECT_STREQ("monitor", error.c_str());
  EXPECT_FALSE(Hay_Proceso_Lento());
}

TEST(ProcesosLentos, ASecondTaskWhileOneRunsIsRefusedAndNeverCalled) {
  Anidada a;
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(LanzaOtra, &a, error, "", ""));
  EXPECT_FALSE(a.resultado_interno);
  EXPECT_EQ(0, a.interna.veces);
  EXPECT_STREQ("Cannot start a new process because there is an other one on.", a.error_interno.c_str());
  // The slot is free again afterwards.
  Llamadas l;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, error, "", ""));
  EXPECT_EQ(1, l.veces);
}

TEST(ProcesosLentos, AnotherThreadIsRefusedWhileATaskRunsButOffThreadAndOwnSlotsRun) {
  Bloqueo b;
  DString error_primero;
  bool primero = false;
  // Needs a thread of its own, since the call returns only when the task ends, and the task waits
  // for suelta.
  std::thread t([&] { primero = Ejecuta_Proceso_Lento(Espera_Suelta, &b, error_primero, "", ""); });
  while (!b.dentro) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(Hay_Proceso_Lento());

  struct {
    const char* legend;
    bool en_thread;
    bool slot_propio;
    bool runs;
  } cases[] = {
      {"same slot, on a thread", true, false, false},
      {"off thread", false, false, true},
      {"own slot", true, true, true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    Llamadas l;
    DString error;
    // The argument after en_thread is left null; a refused case must return false and leave the
    // count at 0.
    EXPECT_EQ(c.runs, Ejecuta_Proceso_Lento(Anota, &l, error, "", "", c.en_thread, nullptr, c.slot_propio));
    EXPECT_EQ(c.runs ? 1 : 0, l.veces);
    if (!c.runs) {
      EXPECT_STREQ(kTextoProcesoOcupado, error.c_str());
    }
  }
  // Must come before the join, which would otherwise wait forever for a task that is never
  // released.
  b.suelta = true;
  t.join();
  EXPECT_TRUE(primero);
  EXPECT_FALSE(Hay_Proceso_Lento());
}

namespace {
bool Lanza(void*, DString&, TMonitorProc*) { throw std::runtime_error("disk gone"); }
// An int has no what() text, so this takes the path with the fixed message.
bool LanzaOtraCosa(void*, DString&, TMonitorProc*) { throw 7; }
}  // namespace

TEST(ProcesosLentos, AnExceptionOfTheTaskBecomesItsErrorText) {
  DString error;
  EXPECT_FALSE(Ejecuta_Proceso_Lento(Lanza, nullptr, error, "", ""));
  EXPECT_STREQ("Exception TTareaProcesosLentos::Execute disk gone", error.c_str());
  EXPECT_FALSE(Ejecuta_Proceso_Lento(LanzaOtraCosa, nullptr, error, "", ""));
  EXPECT_STREQ("Undefined error in TTareaProcesosLentos::Execute", error.c_str());
}
