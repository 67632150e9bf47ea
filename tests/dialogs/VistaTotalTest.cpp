// The overview window floating over a headless program window: opening it
// twice, when the drag rectangle is drawn and draggable, a drag moving the
// view, a tap-and-hold moving nothing, closing by the title bar, and the
// reviewed picture over a map.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "PantallaDialogos.hpp"
#include "base/DString.hpp"
#include "dialogs/VistaTotal.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "graphics/context/ImagenIG.hpp"
#include "platform/Paths.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

// A view that counts its tool-bar refreshes.
class VisorEspia : public TVisor_KartovelQuivet {
 public:
  void Actu_Checks_Global() override { ++checks; }
  int checks = 0;
};

std::string Texto(const TRectIG& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class VistaTotal : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    visor.ventana_principal = v;
    // A mapped area of 400 x 200 pixels with the view at (100, 50)-(200, 100).
    visor.dc_propio.zona_total = TRectIG(0, 0, 400, 200);
    visor.dc_propio.rect_vista = TRectIG(100, 50, 200, 100);
    config_global.Ver_Mapa_Miniatura = true;
  }
  void TearDown() override {
    kd::Form_Vista_Total.Desactiva();
    kd::Form_Vista_Total = kd::TForm_Vista_Total();
    config_global.Ver_Mapa_Miniatura = false;
    PantallaDialogos::TearDown();
  }
  // Handles the program's messages until the script is done and nothing
  // is left to do.
  void Bombea() {
    for (int vueltas = 0; vueltas < 20000; vueltas++) {
      kp::MSG m;
      if (kp::PeekMessage(m)) {
        kp::TranslateMessage(m);
        kp::DispatchMessage(m);
        continue;
      }
      if (b->GuionTerminado()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the script did not end";
  }
  // The view's hand-over after its repaint (Repinta_Ventana_Miniatura).
  void Entrega() {
    TRectIG caja, vista;
    dialogos.Vista_Total_Rect_Cliente(caja);
    visor.dc_propio.Pinta_Miniatura(caja, visor.rect_miniatura, vista);
    dialogos.Vista_Total_Repintate(visor.rect_miniatura, vista);
  }
  // A point of the overview's client area in the program window.
  static std::pair<int, int> EnVentana(int x, int y) { return {100 + x, 100 + kp::kAltoTituloFlotante + y}; }

  VisorEspia visor;
  VisorEspia otro;
};

TEST_F(VistaTotal, OpeningTwiceKeepsTheWindowAndTheView) {
  EXPECT_FALSE(dialogos.Vista_Total_Visible());
  TForm_Vista_Total::Activa(&visor);
  ASSERT_TRUE(dialogos.Vista_Total_Visible());
  kp::VentanaHeadless* w = kd::Form_Vista_Total.ventana;
  EXPECT_EQ(kp::GetClassName(w), kd::kClaseVistaTotal);
  EXPECT_EQ(kp::GetWindowText(w), Idioma_GPS[86]);
  int ancho = 0, alto = 0;
  w->ClientSize(ancho, alto);
  EXPECT_EQ(ancho, 100);
  EXPECT_EQ(alto, 70);
  EXPECT_EQ(Texto(kd::Form_Vista_Total.rect_referencia), "0,0,100,70");
  EXPECT_FALSE(kd::Form_Vista_Total.arrastre_activo);
  TForm_Vista_Total::Activa(&otro);
  EXPECT_EQ(kd::Form_Vista_Total.ventana, w);
  EXPECT_EQ(kd::Form_Vista_Total.visor, &visor);
  EXPECT_EQ(Interfaz_Actual() ? Interfaz_Actual()->vista_total : &kd::Form_Vista_Total, &kd::Form_Vista_Total);
  TForm_Vista_Total::Desactiva();
  EXPECT_FALSE(kp::IsWindow(w));
  EXPECT_FALSE(config_global.Ver_Mapa_Miniatura);
  EXPECT_EQ(visor.checks, 1);
}

TEST_F(VistaTotal, TheDragRectangleIsDrawnUnlessItExceedsTheReferenceBothWays) {
  TForm_Vista_Total::Activa(&visor);
  const TColorIG rojo(255, 96, 96);
  struct Caso {
    const char* legend;
    TRectIG arrastre;
    bool activo;
  };
  const Caso casos[] = {
      {"inside", TRectIG(10, 10, 40, 30), true},
      {"wider and taller", TRectIG(-5, -5, 105, 65), false},
      {"wider only", TRectIG(-5, 10, 105, 30), true},
      {"taller only", TRectIG(10, -5, 40, 65), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    dialogos.Vista_Total_Repintate(TRectIG(0, 0, 100, 60), c.arrastre);
    EXPECT_EQ(kd::Form_Vista_Total.arrastre_activo, c.activo);
    Bombea();
    const kp::PixelBuffer& f = kd::Form_Vista_Total.ventana->FrameBuffer();
    int rojos = 0;
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++) rojos += kt_test::Pixel565(f, x, y) == kp::ColorDe565(kp::Color565(rojo.Word()));
    EXPECT_EQ(rojos > 0, c.activo);
  }
}

TEST_F(VistaTotal, ADragMovesTheViewToTheRectangle) {
  TForm_Vista_Total::Activa(&visor);
  Entrega();
  // 400 x 200 in 100 x 70: the area takes 100 x 50, the view (25, 12)-(50, 25),
  // 25 wide (odd) and 13 high.
  EXPECT_EQ(Texto(kd::Form_Vista_Total.rect_referencia), "0,0,100,50");
  EXPECT_EQ(Texto(kd::Form_Vista_Total.rect_arrastre), "25,12,50,25");
  const vector2D origen = visor.dc_propio.origen;
  const auto [x0, y0] = EnVentana(37, 18);
  const auto [x1, y1] = EnVentana(60, 30);
  b->Press(x0, y0);
  b->Move(x1, y1);
  b->Release(x1, y1);
  Bombea();
  // Half sizes truncated: 12 and 6.
  EXPECT_EQ(Texto(kd::Form_Vista_Total.rect_arrastre), "48,24,72,36");
  EXPECT_EQ(kp::GetCapture(), nullptr);
  // The view moved to the area under the rectangle: its top left (48, 24)
  // is (192, 96) of the whole area, 92 and 46 pixels right of and below
  // the view's (100, 50).
  EXPECT_DOUBLE_EQ(visor.dc_propio.origen.x - origen.x, 92.0);
  EXPECT_DOUBLE_EQ(visor.dc_propio.origen.y - origen.y, 46.0);
}

TEST_F(VistaTotal, ATapAndHoldMovesNothing) {
  TForm_Vista_Total::Activa(&visor);
  Entrega();
  const vector2D origen = visor.dc_propio.origen;
  const auto [x, y] = EnVentana(80, 40);
  b->Press(x, y);
  b->Wait(static_cast<int>(kp::kMsMantenerGesto) + 200);
  b->Release(x, y);
  Bombea();
  EXPECT_EQ(Texto(kd::Form_Vista_Total.rect_arrastre), "25,12,50,25");
  EXPECT_EQ(visor.dc_propio.origen.x, origen.x);
  EXPECT_EQ(visor.dc_propio.origen.y, origen.y);
  // A plain tap moves the rectangle there, and the view with it.
  b->Tap(x, y);
  Bombea();
  EXPECT_EQ(Texto(kd::Form_Vista_Total.rect_arrastre), "68,34,92,46");
  EXPECT_NE(visor.dc_propio.origen.x, origen.x);
}

TEST_F(VistaTotal, ClosingByTheTitleBarForgetsTheSetting) {
  TForm_Vista_Total::Activa(&visor);
  kp::VentanaHeadless* w = kd::Form_Vista_Total.ventana;
  b->Tap(100 + 100 - kp::kAltoTituloFlotante / 2, 100 + kp::kAltoTituloFlotante / 2);
  Bombea();
  EXPECT_FALSE(kp::IsWindow(w));
  EXPECT_FALSE(dialogos.Vista_Total_Visible());
  EXPECT_FALSE(config_global.Ver_Mapa_Miniatura);
  EXPECT_EQ(visor.checks, 1);
}

TEST_F(VistaTotal, OverAMapEqualsItsReference) {
  // The overview picture: an OziExplorer map image (100 x 80) in 100 x 60.
  TDibIG mapa;
  DString error;
  ASSERT_TRUE(mapa.ReadFile_BMP(TStringNomFitx(kp::FromSystemPath(kt_test::DataPath("ozimap/utm.bmp")).c_str()),
                                error, nullptr))
      << error.c_str();
  ASSERT_TRUE(visor.imagen_miniatura.CreaCompatible(100, 60));
  IDC dc;
  dc.BeginPaint(visor.imagen_miniatura);
  dc.StretchDIBits(TRectIG(0, 0, 100, 60), TRectIG(0, 0, mapa.Width(), mapa.AHeight()), mapa, kp::kSrcCopy);
  dc.EndPaint();
  visor.dc_propio.zona_total = TRectIG(0, 0, 500, 300);
  TForm_Vista_Total::Activa(&visor);
  Entrega();
  v->InvalidateRect(nullptr, false);
  Bombea();
  ComparaConReferencia("vista_total.png");
  auto compara = std::move(pasos.front());
  pasos.pop_front();
  compara();
}

}  // namespace
