#include "engine/ProcesosLentos.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/MonitorProc.hpp"

namespace {

// Ten steps; stops early when asked.
bool Trabajo(void* datos, DString& error, TMonitorProc* mon) {
  auto* pasos = static_cast<std::atomic<int>*>(datos);
  mon->texto_proceso = "Working";
  mon->Start(10);
  for (int i = 0; i < 10; ++i) {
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
Visto visto;

bool Espera(TMonitorProc& m, const char* titulo, const char*, bool& hecho) {
  visto.llamado = true;
  visto.texto = titulo;
  while (!m.finalizado) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  visto.fin_visto = hecho;
  visto.porcentaje_final = m.Porcentaje();
  return true;
}

// Cancels once the task has started its steps (Start clears the stop flag).
bool CancelaEnseguida(TMonitorProc& m, const char*, const char*, bool&) {
  while (m.pos < 1 && !m.finalizado) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
  EXPECT_LT(pasos.load(), 10);
  EXPECT_STREQ("cancelled", error.c_str());
}

TEST(ProcesosLentos, WithoutCallbackItWaitsForTheResult) {
  std::atomic<int> pasos{0};
  DString error;
  EXPECT_TRUE(Ejecuta_Proceso_Lento(Trabajo, &pasos, error, nullptr, nullptr));
  EXPECT_EQ(10, pasos.load());
}
