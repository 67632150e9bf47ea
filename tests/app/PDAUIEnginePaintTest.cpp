// Painting of boxes: the fixture page of the test skin (nested boxes with
// colour, image and pressed fills and solid borders) drawn headless and
// compared with reviewed pictures, and the clip of a scrolling box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImagenPrueba.hpp"
#include "MotorFalso.hpp"
#include "TestSupport.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/ImageFile.hpp"

namespace {

using kt_test::MotorFalso;
using kt_test::PantallaPrueba;

// The page painted into a w x h back buffer cleared to black.
void Pinta_Elemento(TPDAUIEngineElement& e, int w, int h, TDibIG& dib) {
  IDC dc;
  dc.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  dc.Clear(TColorIG(0, 0, 0));
  e.Paint(dc, 0, 0);
  ASSERT_TRUE(dc.EndPaintDib(dib));
}

bool GuardaPNG(const std::string& nombre, const TDibIG& dib) {
  return kt_test::EscribePNG(nombre, dib.Width(), dib.AHeight(),
                             [&dib](int x, int y) { return dib.GetPixel(x, y).color; });
}

// Writes the picture beside the test and compares it pixel by pixel (as the
// 16-bit back buffer holds them) with the reviewed picture tests/data/<relativo>;
// KARTOVEL_REGENERA_DORADAS=1 writes the reviewed picture instead.
void ComparaConDorada(const TDibIG& dib, const std::string& relativo) {
  const std::string nombre = relativo.substr(relativo.find_last_of('/') + 1);
  GuardaPNG(nombre, dib);
  const std::string dorada = kt_test::DataPath(relativo);
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) GuardaPNG(dorada, dib);
  const std::string bytes = kt_test::ReadFile(dorada);
  kt_platform::ImagenDecodificada img;
  std::string error;
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error))
      << error;
  ASSERT_EQ(img.ancho, dib.Width());
  ASSERT_EQ(img.alto, dib.AHeight());
  int distintos = 0;
  for (int y = 0; y < img.alto; y++) {
    for (int x = 0; x < img.ancho; x++) {
      const uint8_t* p = &img.pixeles[static_cast<size_t>((y * img.ancho + x) * img.bits / 8)];
      distintos += TColorIG(p[2], p[1], p[0]).Col16bits() != dib.GetPixel(x, y).Col16bits();
    }
  }
  EXPECT_EQ(distintos, 0) << "pixels differing from " << dorada << " (see " << nombre << ")";
}

struct PaginaSkin {
  explicit PaginaSkin(const char* fichero) {
    motor.CarpetaSkins(kt_test::DataPath("uiengine/skins"));
    const DString texto = ReadSkinFile(pagina.resourceCache, fichero);
    EXPECT_TRUE(ParseXml(xml, texto.c_str()));
    pagina.LoadFromXml(&motor, nullptr, nullptr, &xml);
  }
  MotorFalso motor;
  TPDAUIEngineElementPage pagina{&motor};
  TPDAUIEngineXml xml;
};

TEST(PDAUIEnginePaint, FixturePageAtFactorsOneAndTwo) {
  for (int f : {1, 2}) {
    SCOPED_TRACE(f);
    PantallaPrueba pantalla(f);
    PaginaSkin p("pageFixture.xml");
    p.pagina.SetBounds(0, 0, 240 * f, 320 * f);
    TPDAUIEngineElement* pulsado = p.pagina.FindElementById("pressed");
    ASSERT_NE(pulsado, nullptr);
    pulsado->pressed = true;
    TDibIG dib;
    Pinta_Elemento(p.pagina, 240 * f, 320 * f, dib);
    ComparaConDorada(dib, "uiengine/page_fixture_f" + std::to_string(f) + ".png");

    // A few pixels the layout fixes, in units of the factor.
    TPDAUIEngineElement* icono = p.pagina.FindElementById("icon");
    ASSERT_NE(icono, nullptr);
    EXPECT_EQ(icono->GetScreenRect().left, (2 + 6 + 1 + 4) * f);
    EXPECT_EQ(dib.GetPixel(pulsado->GetScreenRect().left + 5 * f, pulsado->GetScreenRect().top + 5 * f).Col16bits(),
              TColorIG(0xFF, 0xA0, 0x00).Col16bits())
        << "a pressed box draws its pressed background";
  }
}

TEST(PDAUIEnginePaint, ScrollingBoxClipsToItsInnerArea) {
  PantallaPrueba pantalla(1);
  MotorFalso motor;
  TPDAUIEngineElementPage pagina(&motor);
  TPDAUIEngineXml xml;
  ASSERT_TRUE(ParseXml(xml, "<page layout=\"Absolute\" background=\"#FFFFFF\">"
                            "<box id=\"s\" layout=\"VerticalScroll\" left=\"10\" top=\"10\" width=\"50\" height=\"40\" "
                            "padding=\"5\" background=\"#0000FF\">"
                            "<box minimumheight=\"30\" background=\"#FF0000\"/>"
                            "<box minimumheight=\"30\" background=\"#00FF00\"/></box></page>"));
  pagina.LoadFromXml(&motor, nullptr, nullptr, &xml);
  pagina.SetBounds(0, 0, 80, 80);
  auto* s = static_cast<TPDAUIEngineElementBox*>(pagina.FindElementById("s"));
  ASSERT_TRUE(s->scrollBar->visible);
  s->scrollBar->position = 20;
  TDibIG dib;
  Pinta_Elemento(pagina, 80, 80, dib);
  GuardaPNG("scroll_clip.png", dib);
  const auto c16 = [](int r, int g, int b) { return TColorIG(r, g, b).Col16bits(); };
  // Inner area x 15..54, y 15..44. Scrolled by 20, red (content 5..34)
  // covers rows -5..24, the gap of the inner padding rows 25..29, green
  // (content 40..69) rows 30..59, clipped at 44.
  EXPECT_EQ(dib.GetPixel(30, 12).Col16bits(), c16(0, 0, 255)) << "the padding stays the box's";
  EXPECT_EQ(dib.GetPixel(30, 16).Col16bits(), c16(255, 0, 0));
  EXPECT_EQ(dib.GetPixel(30, 30).Col16bits(), c16(0, 255, 0));
  EXPECT_EQ(dib.GetPixel(30, 47).Col16bits(), c16(0, 0, 255)) << "clipped below the inner area";
  EXPECT_EQ(dib.GetPixel(5, 5).Col16bits(), c16(255, 255, 255));
}

}  // namespace
