// Route navigation on a port thread while the user-interface thread edits
// the navigated route (new points, exchanged points, reversal) under the
// route's points lock, and starts, steps and cancels navigation and reads
// the navigation fields under the fleet lock; the map view painting a road
// route while the port thread locates the mobile on its legs. Built and
// run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base/ValCampo.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "data/routes/Ruta.hpp"
#include "EncuentroHilos.hpp"
#include "LienzoMapa.hpp"
#include "movingmap/FlotaPrueba.hpp"

namespace {

class ConcurrenciaNavegacion : public kt_test::FlotaPrueba {};

}  // namespace

TEST_F(ConcurrenciaNavegacion, EditingTheNavigatedRoute) {
  TControlFlota& f = Flota();
  TRuta ruta(nullptr);
  for (int i = 0; i < 6; i++) ruta.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.0 + 0.002 * i), DString("P"));
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  f.AnyadePuntos(0, Fix(2.0, 40.999));
  f.Cambia_Seleccionado(0);
  f.Ini_Navegacion(&ruta, 0, false);
  kt_test::EncuentroHilos encuentro(1);
  std::thread puerto([&] {
    for (int i = 0; i < 3000; i++) {
      encuentro.AntesDelFijo(i, 3000);
      TDatosGPSActual d;
      d.Punto = TPuntoCoord(2.0 + 0.0001 * std::sin(i * 0.1), 40.999 + (i % 1500) * 0.00001, 100.0f);
      d.Hora.SetSegs1970(t0 + i);
      d.Posicion_Valida = true;
      f.AnyadePuntos(0, d);
    }
    encuentro.PuertoTerminado();
  });
  double suma = 0;
  while (encuentro.OtraVuelta()) {
    const int vueltas = encuentro.Vueltas();
    switch (vueltas % 6) {
      case 0: ruta.Anyade_Punto_Nombre(TPuntoCoord(2.001, 41.02 + 0.0001 * vueltas), DString("N")); break;
      case 1: ruta.Intercambia_Puntos_Ruta(1, 2); break;
      case 2: ruta.Invierte_Ruta(); break;
      case 3: {
        TBloqueoFlota guarda(f);
        if (TDatosMovilMovingMap* m = f.MovilSeleccionado()) m->Navegacion_Cambia_Baliza(1);
        break;
      }
      case 4: f.Cancela_Navegacion(); break;
      default: f.Ini_Navegacion(&ruta, 0, false); break;
    }
    {
      TBloqueoFlota guarda(f);
      for (TEnumCampo c : {300, 301, 302, 306, 307, 309, 310, 311}) {
        TValCampo v;
        if (TDatosMovilMovingMap* m = f.MovilSeleccionado()) m->Retorna_Val_Campo_Global(c, v, true, false);
        suma += v.numero;
      }
    }
    encuentro.VueltaHecha();
  }
  puerto.join();
  EXPECT_TRUE(std::isfinite(suma));
  TBloqueoFlota guarda(f);
  EXPECT_EQ(1, f.TieneHijos());
}

// A road route's legs keep their points projected for one projection at a
// time: the view's when painted, the mobile's when the port thread looks
// for the mobile on them. Each fix made the legs project again for the
// mobile while the view was drawing them from the points it had projected:
// the painter read freed memory. Painting now holds the route's points
// lock, as the navigation step does.
TEST_F(ConcurrenciaNavegacion, PaintingARoadRouteWhileTheMobileIsLocatedOnIt) {
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  TControlFlota& f = Flota();
  TRuta ruta(nullptr);
  constexpr int kPuntos = 6;
  for (int i = 0; i < kPuntos; i++) ruta.Anyade_Punto_Nombre(lienzo.Posicion(40 + 60 * i, 150), DString("P"));
  for (int i = 0; i + 1 < kPuntos; i++) {
    // Two points a little off the route point: the leg gets a third in front.
    auto* tramo = new TPolilineaCoords();
    tramo->puntos.Inserta(new TPuntoCoord(lienzo.Posicion(40 + 60 * i + 5, 140)), -1);
    tramo->puntos.Inserta(new TPuntoCoord(lienzo.Posicion(40 + 60 * (i + 1), 150)), -1);
    tramo->Calcula_Longitud();
    ruta.Pon_Polilinea_Tramo(tramo, i);
  }
  ASSERT_NE(ruta.Polilinea_Tramo(0), nullptr);
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  f.AnyadePuntos(0, [&] {
    TDatosGPSActual d;
    d.Punto = lienzo.Posicion(30, 150);
    d.Hora.SetSegs1970(t0 - 1);
    d.Posicion_Valida = true;
    return d;
  }());
  f.Cambia_Seleccionado(0);
  f.Ini_Navegacion(&ruta, 0, true);
  kt_test::EncuentroHilos encuentro(1);
  std::thread puerto([&] {
    for (int i = 0; i < 2000; i++) {
      encuentro.AntesDelFijo(i, 2000);
      TDatosGPSActual d;
      // Along the route, now on a leg, now off it.
      d.Punto = lienzo.Posicion(40 + (i % 300), 150 + (i % 2 ? 0 : 30));
      d.Hora.SetSegs1970(t0 + i);
      d.Posicion_Valida = true;
      f.AnyadePuntos(0, d);
    }
    encuentro.PuertoTerminado();
  });
  int pintadas = 0;
  while (encuentro.OtraVuelta()) {
    lienzo.Pinta([&](IDC_Kartovel& dc) { ruta.Pinta(dc, 0, 0, 0, -1, true); });
    if (lienzo.Pintados() > 0) pintadas++;
    encuentro.VueltaHecha();
  }
  puerto.join();
  EXPECT_GT(pintadas, 0);
}
