// The track lock: every operation of a track that walks or changes its
// points holds it, so the fix-reading thread can append points while the
// user-interface thread reads the track. Built and run under
// ThreadSanitizer by `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "DatumsTest.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

class ConcurrenciaVolGPS : public kt_test::ConDatums {};

TPuntVol* Punto(double lon, double lat) {
  auto* p = new TPuntVol;
  p->coord.x = lon;
  p->coord.y = lat;
  return p;
}

}  // namespace

// Each operation that walks or changes the points waits while another
// thread holds the track lock.
TEST_F(ConcurrenciaVolGPS, PointOperationsWaitForTheTrackLock) {
  TProyeccion utm;
  ASSERT_TRUE(utm.SetTipo(PROY_UTM));
  struct Caso {
    const char* legend;
    std::function<void(TVolGPS&)> op;
  } casos[] = {
      {"Numero_Puntos", [](TVolGPS& t) { t.Numero_Puntos(); }},
      {"Existe_Punto", [](TVolGPS& t) { t.Existe_Punto(0); }},
      {"CoordPtr", [](TVolGPS& t) { t.CoordPtr(0); }},
      {"Nombre_Punto", [](TVolGPS& t) { t.Nombre_Punto(0); }},
      {"Calcula_Extension", [](TVolGPS& t) { t.Calcula_Extension(); }},
      {"Extension_Rango", [](TVolGPS& t) { TRectCoord r; t.Extension_Rango(r, 0, -1); }},
      {"Incre_Extremos", [](TVolGPS& t) { TRectCoord r; t.Incre_Extremos(r); }},
      {"Reproyecta", [&](TVolGPS& t) { t.Reproyecta(&utm); }},
      {"Reserva_Puntos", [](TVolGPS& t) { t.Reserva_Puntos(10, -1, 0); }},
      {"Vacia", [](TVolGPS& t) { t.Vacia(); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    t.con_extension = 1;
    t.puntos.Inserta(Punto(1, 1), -1);
    std::atomic<bool> hecho{false};
    t.Bloqueo_Puntos().Entra();
    std::thread otro([&] {
      c.op(t);
      hecho = true;
    });
    // Not a timing figure: the operation must still be waiting after this
    // pause whatever the machine's speed (a slow start only passes sooner).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(hecho);
    t.Bloqueo_Puntos().Sale();
    otro.join();
    EXPECT_TRUE(hecho);
  }
}

// A writer appends points under the lock, as the live track does, while a
// reader walks the track through its operations.
TEST_F(ConcurrenciaVolGPS, ReadersWalkWhileAWriterAppends) {
  TVolGPS t(nullptr);
  t.con_extension = 1;
  t.puntos.Inserta(Punto(1, 41), -1);
  constexpr int kPuntos = 2000;
  std::atomic<bool> fin{false};
  std::thread escritor([&] {
    for (int i = 0; i < kPuntos; ++i) {
      TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
      t.puntos.Inserta(Punto(1 + i * 1e-4, 41 + i * 1e-4), -1);
    }
    fin = true;
  });
  int vueltas = 0;
  while (!fin || vueltas == 0) {
    t.Calcula_Extension();
    TRectCoord r;
    EXPECT_TRUE(t.Extension_Rango(r, 0, -1));
    int n = t.Numero_Puntos();
    EXPECT_TRUE(t.Existe_Punto(n - 1));
    ++vueltas;
    // Each walk holds the track for a whole pass: leave the writer room so
    // the appends end in bounded time under the sanitizers.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  escritor.join();
  EXPECT_EQ(kPuntos + 1, t.Numero_Puntos());
  t.Calcula_Extension();
  double v[4];
  t.extension.Obten_Limites(v);
  EXPECT_NEAR(1 + (kPuntos - 1) * 1e-4, v[1], 1e-9);
}
