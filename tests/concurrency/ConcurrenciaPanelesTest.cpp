// The side panels refreshed and painted on the user-interface thread while
// a port thread records fixes of the selected mobile, which navigates a
// route and turns: the data fields, the thermal circle and both profile
// panels read the mobile, its track and its route meanwhile. Built and run
// under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "LienzoMapa.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "EncuentroHilos.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/panels/FrameCamposMovingMap.hpp"
#include "movingmap/panels/FrameCenterThermals.hpp"
#include "movingmap/panels/FrameGraficasInferior.hpp"
#include "platform/TextoFreeType.hpp"

namespace {

// Four panels are activated, updated and repainted in turn on one canvas while a port thread sends
// the selected mobile round a circle. The first fix, the selection, the route and the navigation
// are set up before that thread starts, so the panels have a mobile, a track and a route from
// their first round. At the end the profile panels must hold that same track and route.
class ConcurrenciaPaneles : public kt_test::FlotaPrueba {};

}  // namespace

TEST_F(ConcurrenciaPaneles, PanelsWhileRecording) {
  kt_platform::Asegura_DibujanteTexto();
  const bool gravar = config_global.GravarTrack_MovingMap;
  const DString campos = config_global.Campos_Status_MovingMap.Copia();
  config_global.GravarTrack_MovingMap = true;
  // Five field codes, which must give the five cells checked at the end.
  config_global.Campos_Status_MovingMap = "21,41,62,300,313,";
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  const TPuntoCoord centro = lienzo.Posicion(200, 150);
  TControlFlota& f = Flota();
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  constexpr int kFixes = 800;
  auto fija = [&](int i) {
    TDatosGPSActual d;
    // At 0.2 rad per fix a full turn takes about 31 fixes, while the height climbs 1 per fix from
    // 800 to 1599.
    const double a = i * 0.2;  // circling
    d.Punto = TPuntoCoord(centro.x + 0.001 * std::cos(a), centro.y + 0.001 * std::sin(a),
                          static_cast<float>(800 + i));
    d.Hora.SetSegs1970(t0 + i);
    d.Posicion_Valida = true;
    d.Estado = ESTADO_GPS_DATOS;
    return d;
  };
  // Fix 0 creates the mobile to select; the port goes on from fix 1, so the times keep rising.
  ASSERT_TRUE(f.AnyadePuntos(0, fija(0)));
  f.Cambia_Seleccionado(0);
  auto* ruta = new TRuta(nullptr);
  ruta->Anyade_Punto_Nombre(lienzo.Posicion(50, 50), "A");
  ruta->Anyade_Punto_Nombre(lienzo.Posicion(350, 250), "B");
  doc_->rutas.Inserta(ruta, -1);
  f.Ini_Navegacion(ruta, 0, false);

  TFrameCamposMovingMap datos(false);
  TFrameCenterThermals termicas;
  TFrameGraficasInferior_Ruta perfil_ruta;
  TFrameGraficasInferior_Track perfil_track;
  TFramePoliv* paneles[] = {&datos, &termicas, &perfil_ruta, &perfil_track};
  for (TFramePoliv* p : paneles) p->Init(doc_.get());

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
    int fila = 0;
    for (TFramePoliv* p : paneles) {
      p->Activado();
      p->Actualiza();
      // Each panel gets a band 75 pixels high, and the four fill the canvas height of 300.
      p->Repinta(lienzo.dc, TRectIG(0, fila, 400, fila + 75), true);
      fila += 75;
    }
    // On every fifth round the route profile zooms in one step; once that is refused it zooms out
    // until that is refused too, so the painting meets the whole zoom range.
    if (encuentro.Vueltas() % 5 == 4 && !perfil_ruta.ZoomDins())
      while (perfil_ruta.ZoomFora()) {
      }
    encuentro.VueltaHecha();
  }
  puerto.join();
  TDibIG dib;
  lienzo.dc.EndPaintDib(dib);
  EXPECT_EQ(5, datos.Numero_Celdas());
  {
    TBloqueoFlota guarda(f);
    TDatosMovilMovingMap* m = f.MovilSeleccionado();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->vuelo, perfil_track.Elemento());
    EXPECT_EQ(ruta, perfil_ruta.Elemento());
  }
  f.Cancela_Navegacion();
  // Both settings are global to the process and go back to the values kept at the start.
  config_global.GravarTrack_MovingMap = gravar;
  config_global.Campos_Status_MovingMap = campos.c_str();
}
