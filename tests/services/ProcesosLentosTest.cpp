/*
 * Runs tasks through Ejecuta_Proceso_Lento and checks which thread executes them, which display
 * waits for them and what result and error text come back. A task reports through a TMonitorProc,
 * which the callback or the engine dialog reads meanwhile from the calling side. One shared slot
 * admits a single task at a time; tasks off thread or with a slot of their own go round it. A
 * cancelled task that does not end is abandoned and runs on with its own monitor. Callback and
 * dialog are process-wide, so tests that install them also remove them.
 */
#include "services/ProcesosLentos.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "IdiomaMotor.hpp"
#include "base/MonitorProc.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// Ten steps; stops early when asked.
bool Trabajo(void* datos, DString& error, TMonitorProc* mon) {
  auto* pasos = static_cast<std::atomic<int>*>(datos);
  mon->texto_proceso = "Working";
  // Sets the total, so ten calls of Incre(1) bring the monitor to 100 percent.
  mon->Start(10);
  for (int i = 0; i < 10; ++i) {
    // The stop is looked at once per step, so a cancel takes effect at the start of the next step.
    // The step in progress is still finished and counted.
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

// What Espera saw. It is a global because the callback has no context parameter, and it is never
// reset, so it suits a single test.
struct Visto {
  bool llamado = false;
  bool fin_visto = false;
  double porcentaje_final = 0;
  DString texto;
};
Visto visto;

bool Espera(TMonitorProc& m, const char* titulo, const char*, bool& cancelado) {
  visto.llamado = true;
  visto.texto = titulo;
  EXPECT_FALSE(cancelado);
  while (!m.Lee_Finalizado()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  visto.fin_visto = m.Lee_Finalizado();
  // Read after the task has finished, so the value is final and must be 100.
  visto.porcentaje_final = m.Porcentaje();
  return true;
}

// Cancels once the task has started its steps (Start clears the stop flag).
bool CancelaEnseguida(TMonitorProc& m, const char*, const char*, bool&) {
  while (m.Lee_Pos() < 1 && !m.Lee_Finalizado()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The wait above also ends when the task finishes without a step, so this callback cannot hang.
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
  // The cancel comes just after the first step, with about nine steps of 5 ms still to go, which
  // leaves the callback ample time to stop the task early.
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

// Uses the error text to tell the test whether a monitor was passed. This also shows that the text
// reaches the caller when the task succeeds.
bool Anota(void* datos, DString& error, TMonitorProc* mon) {
  auto* l = static_cast<Llamadas*>(datos);
  l->hilo = std::this_thread::get_id();
  ++l->veces;
  error = mon ? "monitor" : "none";
  return true;
}

// A task that starts a second task while it runs.
struct Anidada {
  Llamadas interna;
  // Starts as true, so a false seen afterwards must come from the refused inner call.
  bool resultado_interno = true;
  DString error_interno;
};

bool LanzaOtra(void* datos, DString&, TMonitorProc*) {
  auto* a = static_cast<Anidada*>(datos);
  // Called from inside the outer task, while that task still holds the shared slot.
  a->resultado_interno = Ejecuta_Proceso_Lento(Anota, &a->interna, a->error_interno, "", "");
  return true;
}

// Holds the slot until released.
struct Bloqueo {
  // The task sets dentro and the test sets suelta. Both are atomic because two threads poll them.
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
  // With en_thread false the call is a plain function call for the caller: same thread, one run,
  // and the slot is not left taken.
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
  // The refusal comes before the task function is reached, not after a first run.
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
  // The thread captures b, error_primero and primero by reference, so it has to be joined before
  // they go out of scope. The wait for dentro below makes sure that the slot is taken before the
  // cases run.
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
    // EXPECT rather than ASSERT: leaving the function here would destroy a thread that is still
    // joinable, which ends the whole program.
    EXPECT_EQ(c.runs, Ejecuta_Proceso_Lento(Anota, &l, error, "", "", c.en_thread, nullptr, c.slot_propio));
    EXPECT_EQ(c.runs ? 1 : 0, l.veces);
    if (!c.runs) {
      EXPECT_STREQ(kTextoProcesoOcupado, error.c_str());
    }
  }
  // Must come before join(), because the first task waits for this flag and would otherwise never
  // end.
  b.suelta = true;
  t.join();
  EXPECT_TRUE(primero);
  EXPECT_FALSE(Hay_Proceso_Lento());
}

namespace {
bool Lanza(void*, DString&, TMonitorProc*) { throw std::runtime_error("disk gone"); }
bool LanzaOtraCosa(void*, DString&, TMonitorProc*) { throw 7; }
}  // namespace

namespace {
// The thrown kinds are told apart by type: a DString and a C string have their text added to the
// fixed prefix, while an int gives only the general message.
bool LanzaTexto(void*, DString&, TMonitorProc*) { throw DString("card removed"); }
bool LanzaCadena(void*, DString&, TMonitorProc*) { throw "index damaged"; }
bool Cierto(void* datos, DString&, TMonitorProc* m) {
  *static_cast<bool*>(datos) = (m == nullptr);
  return true;
}
}  // namespace

TEST(ProcesosLentos, ATaskBodyCatchesEveryThrownObjectAndStillFinishes) {
  struct {
    const char* legend;
    TFuncProcesoLento funcion;
    const char* texto;
  } cases[] = {
      {"text object", LanzaTexto, "Exception TTareaProcesosLentos::Execute card removed"},
      {"C string", LanzaCadena, "Exception TTareaProcesosLentos::Execute index damaged"},
      {"other object", LanzaOtraCosa, "Undefined error in TTareaProcesosLentos::Execute"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TMonitorProc m;
    // Cleared first, so that the true checked below can only have been set by Run(), which is
    // called here directly on the test's thread.
    m.finalizado = false;
    // The task starts with the text "before"; the exact comparison below shows that the exception
    // text replaces it instead of being added to it.
    TTareaProcesosLentos t(c.funcion, nullptr, &m, DString("before"));
    t.Run();
    EXPECT_TRUE(t.Hecho());
    EXPECT_TRUE(m.finalizado);
    EXPECT_FALSE(t.Resultado());
    EXPECT_STREQ(c.texto, t.Error().c_str());
  }
}

TEST(ProcesosLentos, ATaskWithoutAMonitorFinishesOnItsThread) {
  bool sin_monitor = false;
  // The task uses sin_monitor, and both objects live on this stack. That is why the test ends by
  // waiting for Estado() to reach 0 and does not rely on Hecho() alone.
  TTareaProcesosLentos t(Cierto, &sin_monitor, nullptr);
  ASSERT_TRUE(t.Start());
  for (int i = 0; i < 5000 && !t.Hecho(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(t.Hecho());
  EXPECT_TRUE(t.Resultado());
  EXPECT_TRUE(sin_monitor);
  while (t.Estado() != 0) std::this_thread::yield();
}

TEST(ProcesosLentos, AnExceptionOfTheTaskBecomesItsErrorText) {
  DString error;
  EXPECT_FALSE(Ejecuta_Proceso_Lento(Lanza, nullptr, error, "", ""));
  EXPECT_STREQ("Exception TTareaProcesosLentos::Execute disk gone", error.c_str());
  // The same error object is used again: the new text must not carry anything over from the first
  // exception.
  EXPECT_FALSE(Ejecuta_Proceso_Lento(LanzaOtraCosa, nullptr, error, "", ""));
  EXPECT_STREQ("Undefined error in TTareaProcesosLentos::Execute", error.c_str());
}

namespace {

// The engine's progress dialog: counts its runs and answers as told.
class DialogoProceso : public TDialogosMotor {
public:
  DialogoProceso() { Set_Dialogos_Motor(this); }
  ~DialogoProceso() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // Three behaviours: with cancela it waits for the first step and reports a cancel, with espera
  // it stays until the task ends, and with neither it returns false at once.
  bool Ejecuta_Dlg_Proceso_Lento(TMonitorProc& m, const char* titulo, const char*, bool& cancelado,
                                 void*) override {
    ++veces;
    titulo_visto = titulo;
    if (cancela) {
      while (m.Lee_Pos() < 1 && !m.Lee_Finalizado()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Only the flag is set, the monitor is not touched. Passing the stop on to the task is left
      // to the runner, and Tercamente waits for exactly that.
      cancelado = true;
      return true;
    }
    // The comma operator runs the wait and then yields true; when espera is false nothing is
    // waited for and the result is false.
    return espera && (Espera_Fin(m), true);
  }
  static void Espera_Fin(TMonitorProc& m) {
    while (!m.Lee_Finalizado()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int veces = 0;
  bool espera = false;  // false: answers false at once
  bool cancela = false;
  DString titulo_visto;
};

int llamadas_callback = 0;
bool Cuenta(TMonitorProc& m, const char*, const char*, bool&) {
  ++llamadas_callback;
  while (!m.Lee_Finalizado()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

bool Rapida(void*, DString&, TMonitorProc*) { return true; }

// Stops itself through its monitor and says nothing.
bool ParadaMuda(void*, DString&, TMonitorProc* m) {
  m->Cancelar();
  return false;
}

// Runs until it sees the stop request, then writes to its monitor and data
// as an abandoned task would.
struct Terca {
  // A handshake between test and task: vio_stop says the stop arrived, termina lets the task go
  // on, and fuera says its last writes are done.
  std::atomic<bool> vio_stop{false};
  std::atomic<bool> termina{false};
  std::atomic<bool> fuera{false};
};
bool Tercamente(void* datos, DString& error, TMonitorProc* m) {
  auto* t = static_cast<Terca*>(datos);
  m->Start(10);
  // One step forward, which the dialog's cancel branch waits for through Lee_Pos().
  m->Incre(1);
  while (!m->HayStop()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  t->vio_stop = true;
  while (!t->termina) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // These writes happen after the caller has gone on, so the monitor and the error text used here
  // must still exist and must not be the caller's.
  m->texto_proceso = "still writing";
  m->Incre(1);
  error = "late";
  t->fuera = true;
  return false;
}

class ProcesosLentosMotor : public testing::Test {
protected:
  // The catalogue is loaded once for the suite, since the stop text is compared with
  // Idioma_GPS[81].
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override { llamadas_callback = 0; }
  void TearDown() override { SetCallbackProcesosLentos(nullptr); }
};

}  // namespace

TEST_F(ProcesosLentosMotor, WithoutCallbackTheEngineDialogShowsEveryTaskOnAThread) {
  DialogoProceso dlg;
  Llamadas l;
  DString error;
  // The dialog returns false at once here, yet the call still waits for the task and gives its
  // result.
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, error, "Index", "maps"));
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, error, "Index", "maps"));
  EXPECT_EQ(2, dlg.veces);
  EXPECT_STREQ("Index", dlg.titulo_visto.c_str());
  EXPECT_EQ(2, l.veces);
  EXPECT_NE(std::this_thread::get_id(), l.hilo);
  // Off thread: no display, no slot.
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, error, "Index", "maps", false));
  EXPECT_EQ(2, dlg.veces);
}

TEST_F(ProcesosLentosMotor, AnOwnSlotTaskEndingWithinThePollsShowsNothing) {
  DialogoProceso dlg;
  DString error;
  // A task with its own slot is given a short time to end before any display opens. Rapida ends
  // within it, so neither the dialog nor the callback is run.
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Rapida, nullptr, error, "", "", true, nullptr, true));
  EXPECT_EQ(0, dlg.veces);
  SetCallbackProcesosLentos(Cuenta);
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Rapida, nullptr, error, "", "", true, nullptr, true));
  EXPECT_EQ(0, llamadas_callback);
  // Without an own slot the display always runs, even for a task done at once.
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Rapida, nullptr, error, "", ""));
  EXPECT_EQ(1, llamadas_callback);
  EXPECT_FALSE(Hay_Proceso_Lento());
}

TEST_F(ProcesosLentosMotor, AnOwnSlotTaskOutlastingThePollsIsShown) {
  SetCallbackProcesosLentos(Cuenta);
  DString error;
  // Held well past the one poll of 100 ms the callback display allows.
  Bloqueo b;
  std::thread suelta([&] {
    while (!b.dentro) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Counted from the moment the task is inside, so a slow thread start does not shorten the 250
    // ms, which are well over the 100 ms allowed.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    b.suelta = true;
  });
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Espera_Suelta, &b, error, "", "", true, nullptr, true));
  suelta.join();
  EXPECT_EQ(1, llamadas_callback);
}

TEST_F(ProcesosLentosMotor, AStopWithoutATextGivesTheStopText) {
  DString error;
  EXPECT_FALSE(Ejecuta_Proceso_Lento(ParadaMuda, nullptr, error, "", ""));
  // The task returned false with an empty text and its stop flag set, so the runner supplies the
  // text. The next check makes sure that the catalogue line is not itself empty.
  EXPECT_STREQ(Idioma_GPS[81], error.c_str());
  EXPECT_STRNE("", error.c_str());
  // The next task starts with a clean monitor.
  Llamadas l;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, error, "", ""));
  EXPECT_STREQ("monitor", error.c_str());
}

TEST_F(ProcesosLentosMotor, ACancelAbandonsTheTaskWhichSeesTheStopAndIsFreedOnceItEnds) {
  for (bool propio : {false, true}) {
    SCOPED_TRACE(propio ? "own slot" : "static slot");
    DialogoProceso dlg;
    dlg.cancela = true;
    // The abandoned task keeps writing to t, so each pass must wait until that task is out before
    // t goes out of scope.
    Terca t;
    TMonitorProc* monitor_antes = Slot_Proceso_Lento.monitor;
    DString error("caller's text");
    EXPECT_FALSE(Ejecuta_Proceso_Lento(Tercamente, &t, error, "", "", true, nullptr, propio));
    EXPECT_STREQ(kTextoThreadNoResponde, error.c_str());
    EXPECT_FALSE(Hay_Proceso_Lento());
    while (!t.vio_stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(1, Procesos_Lentos_Abandonados());
    if (!propio) {
      EXPECT_NE(monitor_antes, Slot_Proceso_Lento.monitor);  // a fresh monitor
    }
    // A new task runs beside the abandoned one, with a monitor of its own.
    dlg.cancela = false;
    Llamadas l;
    DString otro;
    // The first task is still waiting for termina, so this run proves that an abandoned task no
    // longer occupies the slot.
    EXPECT_TRUE(Ejecuta_Proceso_Lento(Anota, &l, otro, "", ""));
    EXPECT_TRUE(Slot_Proceso_Lento.monitor->texto_proceso.IsEmpty());
    t.termina = true;
    while (!t.fuera) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The count may drop a little after fuera is set, so it is polled for, at most 1000 times with
    // 1 ms pauses.
    for (int i = 0; i < 1000 && Procesos_Lentos_Abandonados() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(0, Procesos_Lentos_Abandonados());
    EXPECT_STREQ(kTextoThreadNoResponde, error.c_str());  // the late text never reaches the caller
  }
}

// Data handed to the runner outlive the caller's reference while an
// abandoned task still runs, and are freed once it has ended; a task that
// ends normally gives them back untouched.
TEST_F(ProcesosLentosMotor, HeldDataLiveUntilTheAbandonedTaskEnds) {
  DialogoProceso dlg;
  dlg.espera = true;
  // Watches the data without owning them, so expired() tells whether the last owner has let go.
  std::weak_ptr<void> vigilada;
  {
    auto datos = std::make_shared<Llamadas>();
    DString error;
    // Set to the opposite of the expected answer, so the check proves that the call writes it. The
    // second half does the same with false.
    bool abandonado = true;
    EXPECT_TRUE(Ejecuta_Proceso_Lento_Propio(Anota, datos, error, "", "", true, abandonado));
    EXPECT_FALSE(abandonado);
    EXPECT_EQ(1, datos.use_count()) << "the finished task keeps nothing";
  }
  dlg.espera = false;
  dlg.cancela = true;
  {
    auto datos = std::make_shared<Terca>();
    vigilada = datos;
    DString error;
    bool abandonado = false;
    EXPECT_FALSE(Ejecuta_Proceso_Lento_Propio(Tercamente, datos, error, "", "", true, abandonado));
    EXPECT_TRUE(abandonado);
    EXPECT_STREQ(kTextoThreadNoResponde, error.c_str());
    while (!datos->vio_stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Lets the task go on just before datos goes out of scope; from then on only the runner's
    // reference keeps the flags alive that the task still has to write.
    datos->termina = true;
  }
  // The caller's reference is gone; the task writes on into its own data.
  for (int i = 0; i < 2000 && Procesos_Lentos_Abandonados() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(0, Procesos_Lentos_Abandonados());
  EXPECT_TRUE(vigilada.expired()) << "freed once the task ended";
}

TEST_F(ProcesosLentosMotor, TheCallbackIsUsedWhileTheMessageWindowIsUnset) {
  DialogoProceso dlg;
  SetCallbackProcesosLentos(Cuenta);
  // The value only has to be non-null. With both displays installed, the callback must be the one
  // that runs.
  TPropietarioDialogos propietario(reinterpret_cast<void*>(0x1234));
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Rapida, nullptr, error, "", ""));
  EXPECT_EQ(1, llamadas_callback);
  EXPECT_EQ(0, dlg.veces);
}
