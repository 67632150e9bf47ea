// The track graph over a headless program window: its title and drawing,
// and the tap-and-hold menu that sets the horizontal axis and its setting.
#include <gtest/gtest.h>

#include <algorithm>

#include "../data/tracks/VolGPSPrueba.hpp"
#include "PantallaDialogos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "data/graphs/IDCgraficas.hpp"
#include "platform/Paths.hpp"
#include "platform/PixelAccess.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

class DlgGraficaTrack : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    // The track's recalculation measures through the datum table.
    TListaDatums& datums = Lista_Datums();
    if (datums.Numero() == 0) {
      DString error;
      ASSERT_TRUE(datums.LeeBin(TStringNomFitx(kp::FromSystemPath("../bin/datumsb.dat").c_str()), error))
          << error.c_str();
    }
    datum_configurado = TListaDatums::Indice_Configurado();
    TListaDatums::Pon_Indice_Configurado(0);
    // A climb of 20 minutes over 2 km, then a glide back down.
    for (int i = 0; i < 40; i++)
      track.Anyade_Punto(kt_test::Punto_Vol(2.0 + i * 1e-3, 41.0, i < 20 ? 500.0f + 40 * i : 1300.0f - 30 * (i - 20),
                                            60.0 * i),
                         -1, false);
    antes = config_global.ParamX_Graficas;
  }
  void TearDown() override {
    config_global.ParamX_Graficas = antes;
    TListaDatums::Pon_Indice_Configurado(datum_configurado);
    PantallaDialogos::TearDown();
  }
  // A tap-and-hold in the graph, then a tap on entry `fila` of the menu.
  void EligeDelMenu(int fila) {
    Paso([this] {
      kd::TDialogo& d = Dlg();
      const int x = d.posicion.left + d.Ancho() / 2, y = d.posicion.top + d.Alto() / 2;
      b->Press(x, y);
      b->Wait(static_cast<int>(kp::kMsMantenerGesto) + 200);
      b->Release(x, y);
    });
    Paso([this, fila] {
      kd::TDialogo& d = Dlg();
      ASSERT_TRUE(d.MenuAbierto());
      const kp::Rect r = d.RectMenu(0);
      const int alto = std::max(8, d.Unidades().Y(10));
      b->Tap(d.posicion.left + (r.left + r.right) / 2, d.posicion.top + r.top + 2 + fila * alto + alto / 2);
    });
  }

  TVolGPS track{nullptr};
  TVisor_KartovelQuivet visor;
  int antes = 0;
  int datum_configurado = 0;
};

TEST_F(DlgGraficaTrack, TheHoldMenuSetsTheHorizontalAxis) {
  config_global.ParamX_Graficas = 0;
  Paso([&] {
    EXPECT_EQ(Dlg().Plantilla().titulo, kd::Titulo_Idioma(Idioma_Vuelos[41]));
    EXPECT_FALSE(Dlg().MenuAbierto());
    Dlg().Pinta();
    kt_test::GuardaPNG565("grafica_track.png", Dlg().Superficie());
    // A plain tap opens no menu.
    b->Tap(Dlg().posicion.left + 40, Dlg().posicion.top + 60);
  });
  Paso([&] { EXPECT_FALSE(Dlg().MenuAbierto()); });
  EligeDelMenu(0);
  Paso([&] {
    EXPECT_FALSE(Dlg().MenuAbierto());
    EXPECT_EQ(config_global.ParamX_Graficas, 1);
  });
  EligeDelMenu(1);
  Paso([&] { EXPECT_EQ(config_global.ParamX_Graficas, 0); });
  Escape();
  Ejecuta_Dlg_Comandas_Obj(&track, &visor);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

// Pixels below the title bar (from the first white row down) whose channels
// differ by more than 60: neither grey, black nor white, the ramp's colours.
int Coloreados(const kp::PixelBuffer& px) {
  int y0 = 0;
  const auto blanco = [&](int y) {
    const kp::ColorRef c = kp::LeeColor(px, px.width / 2, y);
    return (c & 0xFF) > 0xF0 && (c >> 8 & 0xFF) > 0xF0 && (c >> 16 & 0xFF) > 0xF0;
  };
  while (y0 < px.height && !blanco(y0)) y0++;
  int n = 0;
  for (int y = y0; y < px.height; y++)
    for (int x = 0; x < px.width; x++) {
      const kp::ColorRef c = kp::LeeColor(px, x, y);
      const int r = c & 0xFF, g = c >> 8 & 0xFF, b = c >> 16 & 0xFF;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 60) n++;
    }
  return n;
}

// Dark pixels in columns [x0, x1) of the rows between a quarter and three
// quarters of the picture: where the turned y title stands, left of the
// axis labels.
int Oscuros(const kp::PixelBuffer& px, int x0, int x1) {
  int n = 0;
  for (int y = px.height / 4; y < px.height * 3 / 4; y++)
    for (int x = x0; x < x1; x++) {
      const kp::ColorRef c = kp::LeeColor(px, x, y);
      if ((c & 0xFF) + (c >> 8 & 0xFF) + (c >> 16 & 0xFF) < 3 * 100) n++;
    }
  return n;
}

// The dialog gives the track the climb-rate ramp, so with the setting
// "Colorear" on the vertical speed (field 10) the curve shows the ramp's
// colours; and it clears the display word, so its y title stands turned by
// 90 degrees left of the labels even after the word was 128.
TEST_F(DlgGraficaTrack, ColouredSamplesAndTurnedTitles) {
  struct Caso {
    const char* legend;
    int colorear;
    bool coloreada;
  } casos[] = {{"vertical speed", 10, true}, {"setting off", -1, false}};
  const int antes_colorear = config_global.Colorear;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.Colorear = c.colorear;
    Set_Palabra_Pantalla(128);
    int coloreados = -1, titulo = -1;
    Paso([&] {
      Dlg().Pinta();
      const kp::PixelBuffer& px = Dlg().Superficie();
      if (c.coloreada) kt_test::GuardaPNG565("grafica_track_coloreada.png", px);
      coloreados = Coloreados(px);
      titulo = Oscuros(px, 3, 12);
    });
    Escape();
    Ejecuta_Dlg_Comandas_Obj(&track, &visor);
    EXPECT_TRUE(track.rampa_color);
    if (c.coloreada)
      EXPECT_GT(coloreados, 100);
    else
      EXPECT_EQ(coloreados, 0);
    // Unturned (the word kept at 128), the title would stand at the top of
    // the axis and nothing left of the labels.
    EXPECT_GT(titulo, 20) << "the turned title left of the labels";
  }
  config_global.Colorear = antes_colorear;
  Set_Palabra_Pantalla(0);
}

TEST_F(DlgGraficaTrack, NoTrackNoDialog) {
  Ejecuta_Dlg_Comandas_Obj(nullptr, &visor);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

}  // namespace
