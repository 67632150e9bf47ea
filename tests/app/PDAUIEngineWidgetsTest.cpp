// The widgets on the real engine (headless window, stepped clock, a
// recording sound player): button timing and auto-press, disabled images,
// ellipsis, progress fills, radio buttons, the text box and preferred sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "MotorVentanaPrueba.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "platform/DeviceContext.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/Sonido.hpp"

namespace {

namespace kp = kt_platform;
using kt_test::MotorVentanaPrueba;
using kt_test::PaginaPrueba;
using kt_test::OidoFalso;
using kt_test::Banco;

// The clock moves only when the test steps it, so the number of commands can be checked on both
// sides of a tick: none at 74 ms, one at 75 ms.
TEST(PDAUIEngineWidgets, ButtonTimingOnTheClock) {
  struct Caso {
    const char* legend;
    const char* atributos;
    std::vector<uint32_t> momentos;  // pen down at 0, up at 1000
    std::vector<size_t> comandos;    // commands seen by each moment
  };
  const Caso casos[] = {
      {"plain: once, 75 ms after the pen-down", "", {74, 75, 500, 1000, 2000}, {0, 1, 1, 1, 1}},
      {"repeating: once at the first tick, then every period from 500 ms until lifted",
       R"(raisemultiplecommandswhenpressed="true")", {74}, {0}},
  };
  // The row is copied because the repeating one is completed here; the table holds just its first
  // moment.
  for (Caso c : casos) {
    if (c.atributos[0]) {
      for (uint32_t t = 75; t < 1000; t += 75) {
        c.momentos.push_back(t);
        // Ticks come every 75 ms. Up to 450 ms the count stays at 1; from 525 ms each tick adds
        // one: 525 / 75 - 5 = 2, 600 / 75 - 5 = 3, and 975 / 75 - 5 = 8.
        c.comandos.push_back(t < 500 ? 1 : t / 75 - 5);
      }
      c.momentos.insert(c.momentos.end(), {1000, 2000});
      // The count stays at the 8 reached at 975 ms, since the lifted pen ends the repeating.
      c.comandos.insert(c.comandos.end(), {8, 8});
    }
    SCOPED_TRACE(c.legend);
    OidoFalso oido;
    Banco b(std::string(R"(<page><button id="b" label="Go" oncommand="go" )") + c.atributos + "/></page>");
    TPDAUIEngineElement* boton = b.pagina.Busca("b");
    b.Hasta(0);
    b.Pluma(kp::kWmLButtonDown, boton);
    EXPECT_TRUE(boton->pressed);
    for (size_t i = 0; i < c.momentos.size(); i++) {
      // The lift is sent ahead of the step to 1000, so a tick within that step already meets a
      // lifted pen. A row without the moment 1000 would never lift the pen.
      if (c.momentos[i] == 1000) b.Pluma(kp::kWmLButtonUp, boton);
      b.Hasta(c.momentos[i]);
      EXPECT_EQ(b.pagina.comandos.size(), c.comandos[i]) << "at " << c.momentos[i] << " ms";
    }
    EXPECT_FALSE(boton->pressed);
    ASSERT_FALSE(b.pagina.comandos.empty());
    EXPECT_EQ(b.pagina.comandos[0].source, boton);
    if (c.atributos[0]) {
      EXPECT_EQ(oido.Espera(1), "") << "a repeating button plays no sound";
    } else {
      EXPECT_EQ(oido.Espera(1), "/snd/soundButton.wav");
    }
  }
}

// Pages show a state in a button's look (the receiver page's "Connect" is
// pressed while connected) and refresh it every second: a refresh between
// the pen-down and the button's answer must not swallow the tap.
TEST(PDAUIEngineWidgets, AStateShownInTheLookDoesNotSwallowATap) {
  for (const char* atributos : {"", R"(raisemultiplecommandswhenpressed="true")"}) {
    for (const bool estado : {false, true}) {
      SCOPED_TRACE(std::string(atributos) + (estado ? " shown pressed" : " shown released"));
      Banco b(std::string(R"(<page><button id="b" label="Go" oncommand="go" )") + atributos + "/></page>");
      TPDAUIEngineElement* boton = b.pagina.Busca("b");
      b.Hasta(0);
      b.Pluma(kp::kWmLButtonDown, boton);
      // Stands in for the page's refresh: it overwrites the look after the pen-down and before the
      // first tick at 75 ms, once against the button's own state and once in agreement with it.
      boton->pressed = estado;
      b.Hasta(10);
      b.Pluma(kp::kWmLButtonUp, boton);
      b.Hasta(2000);
      // Exactly one command in all four combinations. The repeating button also answers once,
      // although the pen was lifted at 10 ms, before its first tick.
      EXPECT_EQ(b.pagina.comandos.size(), 1u);
    }
  }
}

// Odd taps leave the button pressed and even ones released. The clock is not stepped between taps,
// so the commands counted in the loop come from the pen messages themselves.
TEST(PDAUIEngineWidgets, AutoPressTogglesAndRaisesAtEveryTap) {
  Banco b(R"(<page><button id="b" label="On" autopress="true" oncommand="t"/></page>)");
  TPDAUIEngineElement* boton = b.pagina.Busca("b");
  for (int tap = 1; tap <= 3; tap++) {
    b.Pluma(kp::kWmLButtonDown, boton);
    b.Pluma(kp::kWmLButtonUp, boton);
    EXPECT_EQ(boton->pressed, tap % 2 == 1) << tap;
    EXPECT_EQ(b.pagina.comandos.size(), static_cast<size_t>(tap));
  }
  b.Hasta(5000);
  EXPECT_EQ(b.pagina.comandos.size(), 3u) << "no timer";
}

// 13 is the code of the Enter key. The X sent after it must raise nothing, so the list holds a
// single "ok".
TEST(PDAUIEngineWidgets, EnterRaisesAFocusedButton) {
  Banco b(R"(<page><button id="b" label="Ok" oncommand="ok"/></page>)");
  b.pagina.FocusNext();
  b.m.Envia(kp::kWmKeyDown, 13);
  b.m.Envia(kp::kWmKeyDown, 'X');
  EXPECT_EQ(b.pagina.Textos(), std::vector<std::string>{"ok"});
}

// The widget painted alone into a w x h picture cleared to black.
void Pinta(TPDAUIEngineElement& e, int w, int h, TDibIG& dib) {
  IDC dc;
  dc.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  dc.Clear(TColorIG(0, 0, 0));
  e.Paint(dc, 0, 0);
  // A failed ASSERT returns from this helper only; the calling test goes on with dib as it stands.
  ASSERT_TRUE(dc.EndPaintDib(dib));
}

TEST(PDAUIEngineWidgets, ADisabledButtonShowsAGreyCopyAndIgnoresThePen) {
  kt_test::TempDir skins;
  // A red 16 x 16 image whose four left columns are transparent (magenta).
  TDibIG rojo;
  rojo.Crea(16, 16, 24, 0, nullptr);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++)
      rojo.SetPixel(x, y, x < 4 ? TColoresIG::F_Magenta() : TColorIG(255, 0, 0));
  Banco b(R"(<page><button id="b" label="No" oncommand="x" enabled="false"/></page>)");
  auto* boton = static_cast<TPDAUIEngineElementButton*>(b.pagina.Busca("b"));
  // The button is given a pointer to a local picture of the test, which is taken away again at the
  // end.
  boton->image = &rojo;
  boton->SetBounds(0, 0, 40, 40);
  TDibIG dib;
  Pinta(*boton, 40, 40, dib);
  // Grey within the 16-bit back buffer's steps.
  const TColorIG c = dib.GetPixel(20, 12);
  // The 16-bit buffer keeps five bits of red and of blue, which makes steps of 8. A picture left
  // in red would miss by far more.
  EXPECT_NEAR(c.Red(), c.Green(), 8);
  EXPECT_NEAR(c.Green(), c.Blue(), 8);
  EXPECT_GT(c.Red(), 0);
  // The grey copy keeps the image's transparent pixels: the (black)
  // background shows through them, not a grey box.
  EXPECT_EQ(TColorIG(0, 0, 0), dib.GetPixel(13, 20));
  // The probes fit a 16-pixel image centred across 40 pixels, which starts at x = (40 - 16) / 2 =
  // 12: x = 13 lies in the four transparent columns 12 to 15, x = 17 in the coloured ones.
  EXPECT_NE(TColorIG(0, 0, 0), dib.GetPixel(17, 20));
  b.Pluma(kp::kWmLButtonDown, boton);
  // Well past the 75 ms at which an enabled button would have raised its command.
  b.Hasta(1000);
  EXPECT_FALSE(boton->pressed);
  EXPECT_TRUE(b.pagina.comandos.empty());
  boton->image = nullptr;
}

TEST(PDAUIEngineWidgets, EllipsisShortensToFitAndEndsAtDots) {
  IDC dc;
  dc.BeginPaintDib(TRectIG(0, 0, 200, 40), nullptr);
  // The font is set before the label is shortened, and the check below measures the result in the
  // same context, so both work with the same letter widths.
  dc.SetFont("Arial", 14, 0, 0, 0, 0);
  struct Caso {
    const char* legend;
    int ancho;
    bool corto;
  };
  const Caso casos[] = {{"fits", 190, false}, {"shortened", 60, true}, {"narrower than the dots", 3, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const DString t = uiengine_draw::Ellipsis(dc, "A rather long label", TRectIG(0, 0, c.ancho, 20), 0);
    const std::string s = t.c_str();
    if (!c.corto) {
      EXPECT_EQ(s, "A rather long label");
      continue;
    }
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.substr(s.size() - 3), "...");
    TRectIG m(0, 0, c.ancho, 20);
    // The width checked next is the one this call leaves in m, not the limit m was created with.
    dc.DrawTextW(t.c_str(), -1, m, 1024);
    // The dots are the least that is returned: at a width of 3 they stay whole and stick out, so
    // only the text is checked there and not its width.
    if (c.ancho > 20) EXPECT_LE(m.Width(), c.ancho);
    else EXPECT_EQ(s, "...");
  }
  TDibIG dib;
  dc.EndPaintDib(dib);
}

// The bar is 104 wide with 2 of padding on each side, which leaves 100 pixels, and the fill is
// value / maximum of them. The minimum does not shift it: 75 of 100 fills 75 pixels although the
// minimum is 50.
TEST(PDAUIEngineWidgets, ProgressBarFills) {
  struct Caso {
    const char* legend;
    int valor, minimo, maximo;
    int guardado;
    int lleno;  // filled pixels of the 100-pixel inner width
  };
  const Caso casos[] = {
      {"above the maximum", 150, 0, 100, 100, 100},
      {"three quarters", 75, 50, 100, 75, 75},
      {"maximum 0 fills nothing", 5, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPDAUIEngineElementProgressBar p;
    p.value = c.valor;
    p.minimumValue = c.minimo;
    p.maximumValue = c.maximo;
    p.paddingLeft = p.paddingRight = p.paddingTop = p.paddingBottom = 2;
    p.SetBounds(0, 0, 104, 20);
    TDibIG dib;
    // The picture is 6 pixels wider than the bar, so a fill running past the right edge would be
    // counted too.
    Pinta(p, 110, 20, dib);
    // The value itself is brought into range, not just its drawing: 150 becomes 100, and 5 with a
    // maximum of 0 becomes 0.
    EXPECT_EQ(p.value, c.guardado);
    int lleno = 0;
    // Counts along one row at half height. Both colours are reduced to 16 bits because the back
    // buffer has already dropped the lower bits of the painted one.
    for (int x = 0; x < 110; x++) lleno += dib.GetPixel(x, 10).Col16bits() == TColoresIG::F_LtBlue().Col16bits();
    EXPECT_EQ(lleno, c.lleno);
  }
}

// A tap is a pen-down followed by a pen-up on the same element. Checking the second radio button
// leaves the first as it was, so a page that wants a single choice has to clear the others itself.
TEST(PDAUIEngineWidgets, RadioButtonsAreNotGroupedAndTheTextBoxRaisesThePanel) {
  Banco b(R"(<page layout="Vertical"><radiobutton id="r1" label="One" checked="true"/>
    <radiobutton id="r2" label="Two"/><textbox id="t" value="abc"/></page>)");
  auto* r1 = static_cast<TPDAUIEngineElementRadioButton*>(b.pagina.Busca("r1"));
  auto* r2 = static_cast<TPDAUIEngineElementRadioButton*>(b.pagina.Busca("r2"));
  EXPECT_TRUE(r1->checked);
  b.Pluma(kp::kWmLButtonDown, r2);
  b.Pluma(kp::kWmLButtonUp, r2);
  EXPECT_TRUE(r2->checked);
  EXPECT_TRUE(r1->checked) << "stays checked";
  auto* t = static_cast<TPDAUIEngineElementTextBox*>(b.pagina.Busca("t"));
  b.Pluma(kp::kWmLButtonDown, t);
  b.Pluma(kp::kWmLButtonUp, t);
  EXPECT_TRUE(b.m.motor->inputPanelUp);
  EXPECT_EQ(t->value, "abc");
  EXPECT_TRUE(b.pagina.comandos.empty());
}

TEST(PDAUIEngineWidgets, PreferredSizes) {
  MotorVentanaPrueba m;
  TDibIG img;
  img.Crea(20, 12, 24, 0, nullptr);
  // Height of one line in Arial 14. The rows below set no font size, and their expected heights
  // are built on it.
  const TSizeIG a = m.motor->MeasureText(TPDAUIEngineFont{"Arial", 14}, "A", 1024);
  // Drawn text is clipped to its element: a line is measured at least as
  // wide as its own face draws it, where the default face's table falls
  // short (bold, sizes its scales round down).
  for (const auto& [tamanyo, negrita] : {std::pair{13, true}, std::pair{20, false}, std::pair{24, true}}) {
    SCOPED_TRACE(tamanyo);
    TPDAUIEngineFont f{"Arial", tamanyo};
    f.bold = negrita;
    kp::ContextoDispositivo pantalla;
    IDC dc;
    dc.BeginPaint(&pantalla);
    dc.SetFont("Arial", tamanyo, 0, 0, 0, negrita ? 700 : 0);
    const int dibujado = dc.GetTextExtent("1.2 Km").cx;
    dc.EndPaint();
    // Without this a drawn width of 0 would let the comparison below pass with nothing measured.
    EXPECT_GT(dibujado, 0);
    EXPECT_GE(m.motor->MeasureText(f, "1.2 Km", -1).cx, dibujado);
  }
  // Widths: the text's own measure in the element's font (kTexto) plus the
  // element's borders and paddings.
  constexpr int kTexto = 1 << 16;
  struct Caso {
    const char* legend;
    const char* xml;
    bool imagen;
    int w, h;
  };
  // kTexto marks a width that includes the text and is far larger than the fixed sizes here, so
  // the two kinds can share one column. Rows without it are plain pixels: the image box is 20 + 2
  // x 2 = 24 wide and 12 + 2 x 2 = 16 high.
  const Caso casos[] = {
      {"button", R"(<button label="Go"/>)", false, kTexto + 4 + 2, 0},
      {"button with image", R"(<button label="Go"/>)", true, 20, 12},
      {"label", R"(<label label="Go" padding="1"/>)", false, kTexto + 2, a.cy + 2},
      {"bold label", R"(<label label="Go" fontbold="true"/>)", false, kTexto, a.cy},
      {"check box", R"(<checkbox label="Go"/>)", false, kTexto + 14, std::max(a.cy, 14)},
      {"radio button", R"(<radiobutton label="Go" padding="1"/>)", false, kTexto + 14 + 2, std::max(a.cy, 14) + 2},
      {"label with image: the image does not count", R"(<label label="Go"/>)", true, kTexto, a.cy},
      {"canvas", R"(<canvas padding="3"/>)", false, 6, 6},
      {"progress bar without image", R"(<progressbar label="Go"/>)", false, kTexto + 3, std::max(a.cy + 4, 16)},
      {"image box", R"(<imagebox padding="2"/>)", true, 24, 16},
      {"image box without image", R"(<imagebox padding="2"/>)", false, 4, 4},
      {"progress bar with image", R"(<progressbar/>)", true, 20, 12},
      {"separator", R"(<separator/>)", false, 0, 5},
      {"text box", R"(<textbox value="Go"/>)", false, kTexto, a.cy},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    PaginaPrueba p(m.motor.get(), std::string("<page>") + c.xml + "</page>");
    m.Apila(p);
    TPDAUIEngineElement& e = p.children[0];
    if (c.imagen) e.image = &img;
    // Measured in the font the element got from its page, so the bold row is compared with the
    // bold width.
    const int texto = m.motor->MeasureText(e.font, "Go", -1).cx;
    // The marker is swapped for the measured width: a check box expects kTexto + 14, so a text of
    // 17 pixels makes that 31.
    EXPECT_EQ(e.GetPreferredWidth(-1), c.w >= kTexto ? c.w - kTexto + texto : c.w);
    // A height of 0 in the table means that it is not checked, as for the plain button.
    if (c.h) {
      EXPECT_EQ(e.GetPreferredHeight(1024), c.h);
    }
    // The picture is a local of the test, so the element lets go of it before its page is taken
    // off the engine.
    e.image = nullptr;
    m.Desapila();
  }
}

}  // namespace
