// Route navigation on a port thread while the user-interface thread edits
// the navigated route (new points, exchanged points, reversal) under the
// route's points lock, and starts, steps and cancels navigation and reads
// the navigation fields under the fleet lock. Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "EncuentroHilos.hpp"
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
