// Segment styling of the own mobile's recording track on the user-interface
// thread while a port thread records fixes into it, the fleet painted in
// between. Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "LienzoMapa.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "EncuentroHilos.hpp"
#include "movingmap/FlotaPrueba.hpp"

namespace {

class ConcurrenciaTramos : public kt_test::FlotaPrueba {};

}  // namespace

TEST_F(ConcurrenciaTramos, StylingWhileRecording) {
  const bool gravar = config_global.GravarTrack_MovingMap;
  config_global.GravarTrack_MovingMap = true;
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  const TPuntoCoord centro = lienzo.Posicion(200, 150);
  TControlFlota& f = Flota();
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  constexpr int kFixes = 1500;
  auto fija = [&](int i) {
    TDatosGPSActual d;
    const double a = i * 0.01;
    d.Punto = TPuntoCoord(centro.x + 0.001 * std::cos(a), centro.y + 0.001 * std::sin(a), 300.0f);
    d.Hora.SetSegs1970(t0 + i);
    d.Posicion_Valida = true;
    d.Estado = ESTADO_GPS_DATOS;
    return d;
  };
  ASSERT_TRUE(f.AnyadePuntos(0, fija(0)));
  f.Cambia_Seleccionado(0);
  kt_test::EncuentroHilos encuentro(1);
  std::thread puerto([&] {
    for (int i = 1; i < kFixes; i++) {
      encuentro.AntesDelFijo(i, kFixes);
      f.AnyadePuntos(0, fija(i));
    }
    encuentro.PuertoTerminado();
  });
  lienzo.dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  while (encuentro.OtraVuelta()) {
    const int vueltas = encuentro.Vueltas();
    f.Incre_Color_Tramo();
    f.Incre_Grosor_Tramo();
    if (vueltas % 3 == 0) f.Cambia_Ploteo();
    if (vueltas % 7 == 6) f.Elimina_Ultimo_Tramo();
    if (vueltas % 11 == 10) {
      TBloqueoFlota guarda(f);
      if (TDatosMovilMovingMap* m = f.MovilSeleccionado()) m->Eliminando_Tramo(1);
    }
    f.Pinta(lienzo.dc);
    encuentro.VueltaHecha();
  }
  puerto.join();
  TDibIG dib;
  lienzo.dc.EndPaintDib(dib);
  // The painter's last removal may have taken every segment the port wrote:
  // one more fix after both threads, so that the track holds a point.
  ASSERT_TRUE(f.AnyadePuntos(0, fija(kFixes)));

  TBloqueoFlota guarda(f);
  TDatosMovilMovingMap* m = f.MovilSeleccionado();
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->vuelo, nullptr);
  TCriticalSectionQOREntra puntos(m->vuelo->Bloqueo_Puntos());
  const int n = m->vuelo->puntos.Numero();
  ASSERT_GT(n, 0);
  for (int i = 0; i < n; i++) {
    ASSERT_TRUE(m->vuelo->puntos.Existe(i));
    if (const TDatosTramoTrack* t = m->vuelo->puntos[i].tramo) {
      EXPECT_TRUE(t->ancho == -1 || (t->ancho >= 1 && t->ancho <= 10)) << i;
    }
  }
  EXPECT_LE(m->vuelo->ultimo_punto_pintado, n);
  config_global.GravarTrack_MovingMap = gravar;
}
