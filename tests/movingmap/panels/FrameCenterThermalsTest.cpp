// The thermal-centring panel: the recording rules of its sectors (the 2π
// edge, resets on a change of turn and after straight flight, best and
// worst of an empty record) and reviewed pictures after a full circle,
// tall and wide.
#include "movingmap/panels/FrameCenterThermals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "CamposPrueba.hpp"
#include "VistaMapaPrueba.hpp"
#include "services/Config.hpp"
#include "services/VectorComandas.hpp"
#include "platform/Paths.hpp"

namespace {


class Termicas : public kt_test::PanelesPrueba {
protected:
  void SetUp() override {
    PanelesPrueba::SetUp();
    TFrameCenterThermals::Pon_Cuenta_Sin_Giro(0);
    panel_.Init(doc_.get());
    Movil(false);
  }

  // One fix 1 s after the last, the mobile on course `rumbo` [rad] in turn
  // state `giro` climbing `ascenso` [m/s], then a refresh.
  void Paso(double rumbo, int giro, double ascenso) {
    t_++;
    ASSERT_TRUE(Flota().AnyadePuntos(0, Fix(3.0, 45.0, 100.0f, "", 1000 - t_)));
    movil_->rumbo = rumbo;
    movil_->rumbo_proa = -1;
    movil_->estado_giro = giro;
    movil_->buffer.puntos[movil_->buffer.puntos.Numero() - 1].vario = static_cast<float>(ascenso);
    panel_.Actualiza();
  }
  int Con_Datos() const {
    int n = 0;
    for (int i = 0; i < TFrameCenterThermals::kSectores; i++) n += panel_.Sector(i).ascenso != 0;
    return n;
  }

  TFrameCenterThermals panel_;
  int t_ = 0;
};

}  // namespace

TEST_F(Termicas, CentreDirectionOfExactly2PiRecordsNothing) {
  // Turning right on course -π: the centre lies at π/2 + π + π/2 = 2π.
  Paso(-std::numbers::pi, -1, 2.0);
  EXPECT_EQ(2 * std::numbers::pi, panel_.direccion_centro);
  EXPECT_EQ(0, Con_Datos());
  EXPECT_EQ(-1.0, panel_.direccion_mejor);
}

TEST_F(Termicas, ResetsOnAChangeOfTurnAndAfterStraightFlight) {
  // Left on course 0: centre 0 (sector 0); right on course 0: centre π (8).
  Paso(0, 1, 1.0);
  EXPECT_EQ(1.0, panel_.Sector(0).ascenso);
  Paso(0, -1, 2.0);
  EXPECT_EQ(0.0, panel_.Sector(0).ascenso);
  EXPECT_EQ(2.0, panel_.Sector(8).ascenso);
  EXPECT_EQ(1, Con_Datos());
  Paso(0, 1, 3.0);
  EXPECT_EQ(0.0, panel_.Sector(8).ascenso);
  EXPECT_EQ(3.0, panel_.Sector(0).ascenso);
  EXPECT_EQ(1, panel_.sentido_giro);

  // Five straight refreshes keep the record and the turn direction in use
  // (so they still record: the centre at 2π - 0.5, sector 14); the sixth clears both.
  for (int i = 1; i <= 6; i++) {
    SCOPED_TRACE(i);
    Paso(0.5, 0, 9.0);
    EXPECT_EQ(i, TFrameCenterThermals::Cuenta_Sin_Giro());
    EXPECT_EQ(i <= 5 ? 3.0 : 0.0, panel_.Sector(0).ascenso);
    EXPECT_EQ(i <= 5 ? 9.0 : 0.0, panel_.Sector(14).ascenso);
    EXPECT_EQ(i <= 5 ? 2 : 0, Con_Datos());
    EXPECT_EQ(i <= 5 ? 1 : 0, panel_.sentido_giro);
  }
  // Turning again starts the count anew.
  Paso(0, 1, 1.0);
  EXPECT_EQ(0, TFrameCenterThermals::Cuenta_Sin_Giro());
}

TEST_F(Termicas, BestAndWorstOfAnEmptyRecord) {
  Paso(0, 1, 0.0);
  EXPECT_EQ(0.0, panel_.mejor_ascenso);
  EXPECT_EQ(0.0, panel_.peor_ascenso);
  EXPECT_EQ(panel_.Sector(0).direccion, panel_.direccion_mejor);
  EXPECT_EQ(panel_.Sector(0).direccion, panel_.direccion_peor);
  EXPECT_STREQ("0.0", panel_.Texto_Mejor().c_str());
  // A positive best gets its sign, a negative worst keeps its own.
  Paso(-std::numbers::pi / 2, 1, 1.25);
  Paso(-std::numbers::pi, 1, -0.5);
  EXPECT_STREQ("+1.2", panel_.Texto_Mejor().c_str());
  EXPECT_STREQ("-0.5", panel_.Texto_Peor().c_str());
}

TEST_F(Termicas, ModesAndCommands) {
  EXPECT_EQ(100, panel_.AlturaIdeal());
  TVectorComandas menu;
  panel_.Retorna_Comandas_Popup(TPointIG(0, 0), menu);
  ASSERT_EQ(1, menu.Numero());
  EXPECT_EQ(241, menu[0].id);
  EXPECT_FALSE(panel_.EjecutaComanda(static_cast<TComandasKartovel>(236)));
  EXPECT_EQ(100, panel_.AlturaIdeal());
  EXPECT_TRUE(panel_.EjecutaComanda(static_cast<TComandasKartovel>(241)));
  EXPECT_EQ(1000, panel_.AlturaIdeal());
  EXPECT_FALSE(panel_.ZoomDins());
  EXPECT_FALSE(panel_.ZoomFora());
  EXPECT_TRUE(panel_.Activado());
}

TEST_F(Termicas, ReviewedPicturesAfterAFullCircle) {
  namespace fs = std::filesystem;
  for (const char* f : {"left.bmp", "right.bmp"})
    fs::copy_file(kt_test::ResourcePath(f), fs::path(dir_.path()) / f);
  const DString nom = config_global.Nom_Bitmap_MovingMap.Copia(), dir = config_global.dir_icons__movingmap_2.Copia();
  config_global.Nom_Bitmap_MovingMap = "A1_red.bmp";
  config_global.dir_icons__movingmap_2 = kt_platform::FromSystemPath(kt_test::ResourcePath("symbols/movingmap/")).c_str();
  // Turning left a sixteenth of a turn a refresh, the climb strongest
  // with the centre to the north-east.
  for (int k = 0; k < 18; k++) {
    const double centro = k * std::numbers::pi / 8 + 0.1;
    Paso(-centro, 1, 2.5 * std::cos(centro - std::numbers::pi / 4) + 0.5);
  }
  EXPECT_EQ(16, Con_Datos());
  EXPECT_NEAR(std::numbers::pi / 4, panel_.direccion_mejor, std::numbers::pi / 8);
  struct Caso {
    const char* png;
    int w, h;
  };
  for (const Caso& c : {Caso{"termicas_alto.png", 200, 300}, Caso{"termicas_ancho.png", 360, 160}}) {
    SCOPED_TRACE(c.png);
    kt_test::VistaMapaPrueba vista(c.w, c.h);
    vista.Dibuja([&](IDC_QuivetGPS& dc) { panel_.Repinta(dc, TRectIG(0, 0, c.w, c.h), true); });
    vista.ComparaConDorada("movingmap", c.png, 40);
  }
  config_global.Nom_Bitmap_MovingMap = nom.c_str();
  config_global.dir_icons__movingmap_2 = dir.c_str();
}
