// A live track: the fix-reading thread appends the fixes of a real flight
// while the user-interface thread recalculates, replays and measures the
// same track. Every operation holds the track lock, so no reader sees
// storage freed by a growing point vector. Built and run under
// ThreadSanitizer by `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "VueloIGC.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "data/tracks/PasoReproduccion.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

class ConcurrenciaVivo : public kt_test::ConDatums {};

}  // namespace

TEST_F(ConcurrenciaVivo, FlightReplayedLiveWhileReadersRecalculateAndReplay) {
  const std::vector<TPuntVol> fijos = kt_test::Fijos_IGC("2016-11-08-xcs-aaa-02.igc");
  ASSERT_EQ(fijos.size(), 6752u);
  TVolGPS t(nullptr);
  std::atomic<bool> fin{false};
  std::atomic<int> rechazados{0};
  std::thread escritor([&] {
    for (const TPuntVol& f : fijos) {
      TPuntVol* p = new TPuntVol(f);
      if (t.Anyade_Punto_Tiempo_Real(p, 120) < 0) {
        delete p;
        ++rechazados;
      }
    }
    fin = true;
  });
  int vueltas = 0;
  const TTempsUTC inicio = fijos.front().tiempo;
  while (!fin || vueltas == 0) {
    t.Recalculate();
    const int n = t.Numero_Puntos();
    TPasoReproduccion r;
    r.pedido = REPRO_POSICION | REPRO_RUMBO | REPRO_VELOCIDAD | REPRO_VARIO | REPRO_ALABEO | REPRO_TRAMO;
    const TTempsUTC momento = inicio + TDifTemps(vueltas * 7.0);
    if (n > 0) {
      EXPECT_TRUE(t.Paso_Reproduccion(momento, r));
    }
    t.Punto_En_Tiempo(momento, true);
    t.Velocidad_Media(n - 1, 2);
    t.Desnivel_Acumulado(0, -1, true);
    t.Velocidad_Media_Track(true);
    t.Indice_A_Distancia(1000.0 * vueltas);
    {
      TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
      const int m = t.puntos.Numero();
      if (m > 1) {
        EXPECT_GE(t.puntos[m - 1].distancia, t.puntos[0].distancia);
      }
    }
    ++vueltas;
    // A recalculation holds the track for a whole pass: leave the writer room
    // so the flight is appended in a bounded time under the sanitizers.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  escritor.join();
  EXPECT_EQ(rechazados, 0);
  ASSERT_EQ(t.Numero_Puntos(), 6752);

  // The same flight appended by one thread.
  TVolGPS solo(nullptr);
  for (const TPuntVol& f : fijos) solo.Anyade_Punto_Tiempo_Real(new TPuntVol(f), 120);
  t.TeModifique();
  t.Recalculate();
  solo.Recalculate();
  EXPECT_DOUBLE_EQ(t.Distancia_Total(), solo.Distancia_Total());
  for (int i = 0; i < 6752; ++i) ASSERT_EQ(t.puntos[i].distancia, solo.puntos[i].distancia) << i;
}
