// The per-fix update of a mobile on a port thread against the
// user-interface thread reading the mobile and painting its track, both
// under the fleet lock. Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "DatumsTest.hpp"
#include "LienzoMapa.hpp"
#include "TestSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"

namespace {

// A port thread feeds 2000 fixes to a single mobile while the test's thread reads its values and
// paints its track in a loop, both taking the same fleet lock. No document is involved: the fleet,
// the track and the mobile are built directly, and the fixture only adds a canvas.
class ConcurrenciaMovil : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    lienzo_ = std::make_unique<kt_test::LienzoMapa>(400, 300, 0.05);
  }
  std::unique_ptr<kt_test::LienzoMapa> lienzo_;
};

}  // namespace

TEST_F(ConcurrenciaMovil, UpdateAndReadersUnderTheFleetLock) {
  kt_test::TempDir dir;
  TControlFlota flota(nullptr);
  TVolGPS track(nullptr);
  track.nombre = kt_platform::FromSystemPath(dir.file("movil.igc")).c_str();
  TDatosMovilMovingMap movil(nullptr, &flota);
  movil.Activate(0, &track);
  const TPuntoCoord centro = lienzo_->Posicion(200, 150);
  TTempsUTC ahora;
  ahora.Set_Ahora();
  // Whole seconds, 20000 s back: with one fix per second the last is at t0 + 1999, still in the
  // past.
  const double t0 = std::floor(ahora.Segs1970()) - 20000;
  constexpr int kFixes = 2000;
  std::atomic<bool> fin{false};
  std::thread puerto([&] {
    for (int i = 0; i < kFixes; i++) {
      TDatosGPSActual d;
      const double a = i * 0.05;
      d.Punto = TPuntoCoord(centro.x + 0.001 * std::cos(a) + i * 1e-6, centro.y + 0.001 * std::sin(a), 300.0f);
      d.Hora.SetSegs1970(t0 + i);
      d.Posicion_Valida = true;
      d.Num_Satelites = 6;
      {
        TBloqueoFlota guarda(flota);
        movil.Anyade(true, d);
      }
      // The guard's block has ended, so the pending save starts without this thread holding the
      // fleet lock.
      movil.Guarda_Track_Pendiente();
    }
    fin = true;
  });
  lienzo_->dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  int lecturas = 0;
  double suma = 0;
  // The second condition forces one read even if the port finishes before the loop begins.
  while (!fin || lecturas == 0) {
    {
      TBloqueoFlota guarda(flota);
      // The position is copied, but v below is a reference into the mobile, so it is used only
      // while the guard lives.
      const TPuntoCoord u = movil.Ultimo();
      const TPuntVol& v = movil.UltimoV();
      suma += u.x + v.coord.y + movil.velocidad + movil.rumbo + movil.radio_giro + movil.viento_velocidad +
              movil.odometro_total + movil.estado_giro;
      track.Pinta_Vuelo(0, lienzo_->dc, 0, -1, nullptr, true);
    }
    lecturas++;
  }
  puerto.join();
  TDibIG dib;
  lienzo_->dc.EndPaintDib(dib);
  EXPECT_GT(lecturas, 0);
  EXPECT_TRUE(std::isfinite(suma));
  EXPECT_GT(track.Numero_Puntos(), 1);
  EXPECT_TRUE(movil.Posicion_Ok());
}
