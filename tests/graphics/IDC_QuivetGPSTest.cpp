// The main view's context: sized by its window, repaint throttling against
// the device clock, posted messages, and the calls into the main view.
#include <gtest/gtest.h>

#include <vector>

#include "base/Temps.hpp"
#include "graphics/context/IDC_QuivetGPS.hpp"
#include "platform/Reloj.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

// Records what the context reports instead of drawing it. Both vectors grow in the same call, so
// entry i of grandes belongs to entry i of rects.
class VisorFalso : public TInterfaceVisorPrincipal {
 public:
  void Realizando_Zoom_Window(const TRectIG& r, bool big) override {
    rects.push_back(r);
    grandes.push_back(big);
  }
  void Repinta_Ventana_Miniatura() override { miniaturas++; }
  std::vector<TRectIG> rects;
  std::vector<bool> grandes;
  int miniaturas = 0;
};

// The device clock at 10:00:00 plus the given milliseconds.
void Hora(int ms) { kp::Fija_Hora_UTC(kp::FechaHora{2026, 5, 1, 10, 0, ms / 1000, ms % 1000}); }

// The window and the false view are declared before dc, so they are destroyed after it and outlive
// the pointers that Init was given. The lambda captures this and counts into pintados, which is
// already zero when the constructor body runs.
class VistaPrincipal : public testing::Test {
 protected:
  VistaPrincipal() : win(240, 320) {
    win.SetProcedimiento([this](kp::VentanaHeadless&, uint32_t m, uintptr_t, intptr_t) {
      if (m == kp::kWmPaint) pintados++;
      return intptr_t{0};
    });
    dc.Init(&win, &visor);
  }
  // Hora changes a clock that is not part of the fixture, so the correction is undone here or the
  // set time would carry over into the next test.
  ~VistaPrincipal() override { kp::Anula_Correccion_Hora(); }

  void Pide(bool inmediato) {
    TTipoInvalidate t;
    t.inmediato = inmediato;
    dc.Pide_Repintar(&t);
  }

  kp::VentanaHeadless win;
  VisorFalso visor;
  IDC_QuivetGPS dc;
  int pintados = 0;
};

TEST(IDC_QuivetGPS, BeforeInitTheViewIs100By100) {
  IDC_QuivetGPS dc;
  int w = 0, h = 0;
  dc.Obten_Tamany_View(w, h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 100, 100));
  EXPECT_EQ(dc.modo_raton, MODO_NADA);
  dc.Pide_Repintar(nullptr);  // no window: nothing to invalidate
}

TEST_F(VistaPrincipal, TakesItsSizeFromTheWindow) {
  EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 240, 320));
  EXPECT_EQ(dc.modo_raton, MODO_DESPLAZAR);
  EXPECT_NE(dc.Obten_hdc(), nullptr) << "the window's device context is current";
  EXPECT_EQ(win.ContextosAbiertos(), 1);
  // No second Init follows the resize, so the new rectangle shows that the size is read from the
  // window again and not kept from the first call.
  win.Redimensiona(320, 240);
  EXPECT_EQ(dc.GetClientRect(), TRectIG(0, 0, 320, 240));
}

TEST_F(VistaPrincipal, ScaleIsScaleTimesItsFactor) {
  dc.escala = 2.0;
  dc.factor_escala = 1.5;
  EXPECT_DOUBLE_EQ(dc.Escala(), 3.0);
  // The argument is not stored as a scale: Escala stays at 2.0 * 1.5 = 3.0.
  dc.Cambio_Escala(99.0);  // reports nothing here
  EXPECT_DOUBLE_EQ(dc.Escala(), 3.0);
}

TEST_F(VistaPrincipal, PlainRequestsOnlyInvalidate) {
  Hora(0);
  // With the last immediate repaint set to the current time, an immediate request would paint at
  // once. That makes the zero count below depend on the kind of request and not on the clock.
  dc.ultimo_repintado_inmediato = TTempsUTC(2026, 5, 1, 10, 0, 0);
  dc.Pide_Repintar(nullptr);
  EXPECT_TRUE(win.Invalidada());
  EXPECT_EQ(pintados, 0);
  // Clears the pending repaint, so that the second check on Invalidada cannot pass on what the
  // first request left behind.
  win.ValidateRect();
  Pide(false);
  dc.Pide_Repintar2(nullptr);
  EXPECT_TRUE(win.Invalidada());
  EXPECT_EQ(pintados, 0);
  EXPECT_EQ(win.Pintados(), 0);
}

TEST_F(VistaPrincipal, ImmediateRequestsAreThrottled) {
  const TTempsUTC t0(2026, 5, 1, 10, 0, 0);
  dc.ultimo_repintado_inmediato = t0;
  Hora(500);
  Pide(true);
  EXPECT_EQ(pintados, 1) << "within a second of the last immediate repaint: paint now";
  EXPECT_FALSE(win.Invalidada());
  // The repaint at 500 ms renewed the stored time, so the gap here is about 0.5 s although a full
  // second has passed since t0.
  Hora(1000);
  Pide(true);
  EXPECT_EQ(pintados, 2);
  const TTempsUTC ultimo = dc.ultimo_repintado_inmediato;
  // The set clock keeps running while the test does.
  EXPECT_NEAR(ultimo.Segs1970() - t0.Segs1970(), 1.0, 0.3);

  Hora(2500);  // 1.5 s after the last immediate repaint
  Pide(true);
  EXPECT_EQ(pintados, 2) << "between one and two seconds: not painted now";
  EXPECT_TRUE(win.Invalidada()) << "but the request is kept for the next paint";
  // Validated again so that the request at 4000 ms has to invalidate the window itself. The stored
  // time is still about 10:00:01, which is why the next gap is 3 s and not 1.5 s.
  win.ValidateRect();
  EXPECT_EQ(dc.ultimo_repintado_inmediato, ultimo);

  Hora(4000);  // 3 s after
  Pide(true);
  EXPECT_EQ(pintados, 2);
  EXPECT_TRUE(win.Invalidada());
  EXPECT_EQ(dc.ultimo_repintado_inmediato, ultimo) << "only the immediate branch renews the time";
}

TEST_F(VistaPrincipal, ImmediateRequestsOnlyInvalidateUntilAFirstImmediateRepaint) {
  Hora(0);
  // A null time gives no interval to measure, and the request then takes the path that invalidates
  // without painting. Tests that want the immediate branch therefore set the time first.
  EXPECT_TRUE(dc.ultimo_repintado_inmediato.Es_NULL());
  Pide(true);
  EXPECT_EQ(pintados, 0);
  EXPECT_TRUE(win.Invalidada());
}

TEST_F(VistaPrincipal, EveryMessageIsPosted) {
  dc.Envia_Mensaje(kp::kWmUser + 7, 42);
  dc.Envia_Mensaje(kp::kWmUser + 7, 42);
  dc.Envia_Mensaje(4, 5);
  EXPECT_TRUE(win.HayMensaje(kp::kWmUser + 7));
  EXPECT_TRUE(win.HayMensaje(4));
  EXPECT_FALSE(win.HayMensaje(kp::kWmUser + 8));
  EXPECT_EQ(win.MensajesEnCola(), 3) << "the receiver drops duplicates, not the sender";
  kp::MensajeVentana m;
  // The queue also holds message 4, but the first one posted comes out first. Its value 42 arrives
  // in wParam and lParam is left at zero.
  ASSERT_TRUE(win.PeekMessage(m, true));
  EXPECT_EQ(m.mensaje, kp::kWmUser + 7);
  EXPECT_EQ(m.wParam, 42u);
  EXPECT_EQ(m.lParam, 0);
  EXPECT_EQ(pintados, 0) << "posting returns without running the window procedure";
}

TEST_F(VistaPrincipal, ZoomWindowDragIsReportedToTheView) {
  // The mode is set before the button goes down, so that the press at (10, 10) becomes the fixed
  // corner of the zoom rectangle.
  dc.modo_raton = MODO_ZOOM_VENTANA;
  dc.MouseDown(TPointIG(10, 10));
  dc.MouseMove(TPointIG(25, 40), true);
  dc.MouseMove(TPointIG(60, 40), true);
  ASSERT_EQ(visor.rects.size(), 2u);
  EXPECT_EQ(visor.rects[1], TRectIG(10, 10, 60, 40));
  // Between the two moves the width goes from 15 to 50 while the height stays at 30. The flag
  // turns from false to true with it, so it is worked out again for the larger rectangle.
  EXPECT_EQ(visor.grandes, (std::vector<bool>{false, true}));
}

TEST_F(VistaPrincipal, ScrollRefreshRepaintsTheOverview) {
  dc.Actualiza_Scrolls();
  EXPECT_EQ(visor.miniaturas, 0) << "no whole area yet";
  dc.zona_total = TRectIG(-100, -100, 500, 600);
  dc.Actualiza_Scrolls();
  EXPECT_EQ(visor.miniaturas, 1);
  dc.Desplaza_Cursor(TPointIG(5, 0));
  // The scroll may refresh the overview more than once, so a lower bound is checked and not an
  // exact count.
  EXPECT_GE(visor.miniaturas, 2);
}

}  // namespace

namespace {

TEST(SetDlgItemVisible, ShowsAndHidesADialogControl) {
  kp::VentanaHeadless dialogo(200, 100);
  kp::VentanaHeadless* boton = dialogo.CreaControl(1001, 40, 20);
  ASSERT_TRUE(boton->IsWindowVisible());
  SetDlgItemVisible(&dialogo, 1001, false);
  EXPECT_FALSE(boton->IsWindowVisible());
  SetDlgItemVisible(&dialogo, 1001, true);
  EXPECT_TRUE(boton->IsWindowVisible());
  SetDlgItemVisible(&dialogo, 1002, false);  // no such control: nothing
  SetDlgItemVisible(nullptr, 1001, false);
  // Neither of the two calls above may touch control 1001: one names an identifier that does not
  // exist, the other passes no dialog.
  EXPECT_TRUE(boton->IsWindowVisible());
}

}  // namespace
