// The track graph over a headless program window: its title and drawing,
// and the tap-and-hold menu that sets the horizontal axis and its setting.
#include <gtest/gtest.h>

#include "../data/tracks/VolGPSPrueba.hpp"
#include "PantallaDialogos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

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

TEST_F(DlgGraficaTrack, NoTrackNoDialog) {
  Ejecuta_Dlg_Comandas_Obj(nullptr, &visor);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

}  // namespace
