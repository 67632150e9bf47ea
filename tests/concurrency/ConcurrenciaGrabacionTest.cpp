// A track recorded while the fix-reading thread adds points: the recording
// steps and the user's saves append to the file and drop the oldest points
// while fixes arrive, and the file ends up with every fix once, in order.
// Built and run under ThreadSanitizer by `make tsan`, and with the other
// tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "platform/Paths.hpp"

namespace {

class ConcurrenciaGrabacion : public kt_test::ConDatums {};

const TTempsUTC& Inicio() {
  static const TTempsUTC t(2024, 10, 7, 10, 0, 0);
  return t;
}

TPuntVol* Fijo(int i) {
  auto* p = new TPuntVol;
  p->coord.x = 2.17 + 1e-5 * i;
  p->coord.y = 41.385 + 1e-5 * i;
  p->tiempo = Inicio() + TDifTemps(1.0 * i);
  return p;
}

}  // namespace

TEST_F(ConcurrenciaGrabacion, FixesArriveWhileTheFileIsAppendedToAndSaved) {
  for (const char* fichero : {"vivo.IGC", "vivo.TRK"}) {
    SCOPED_TRACE(fichero);
    kt_test::TempDir dir;
    TVolGPS t(nullptr);
    t.nombre = kt_platform::FromSystemPath(dir.file(fichero)).c_str();
    constexpr int kFijos = 1500;
    std::atomic<bool> fin{false};
    std::thread receptor([&] {
      for (int i = 0; i < kFijos; ++i) {
        EXPECT_GE(t.Anyade_Punto_Tiempo_Real(Fijo(i), 0), 0);
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      fin = true;
    });
    // The user saves the track under its own name now and then.
    const TStringNomFitx propio(t.nombre);
    std::thread usuario([&] {
      while (!fin) {
        DString error;
        EXPECT_TRUE(t.GravateComo(propio, error, nullptr)) << error.c_str();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    });
    int pasos = 0;
    while (!fin || pasos == 0) {
      DString error;
      EXPECT_TRUE(t.GravateAppendReduciendo(error, 40)) << error.c_str();
      ++pasos;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    receptor.join();
    usuario.join();
    DString error;
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 40)) << error.c_str();
    EXPECT_EQ(40, t.Numero_Puntos());
    EXPECT_EQ(kFijos - 40, t.eliminados);

    TVolGPS leido(nullptr);
    ASSERT_TRUE(leido.LeeEx(t.nombre, error, nullptr, false)) << error.c_str();
    ASSERT_EQ(kFijos, leido.Numero_Puntos());
    for (int i = 0; i < kFijos; ++i) {
      if (leido.puntos[i].tiempo != Inicio() + TDifTemps(1.0 * i)) {
        ADD_FAILURE() << "point " << i << " out of place";
        break;
      }
    }
    if (t.nombre.es_extension("IGC")) {
      EXPECT_EQ(1, leido.Nivel_Proteccion());
    }
  }
}
