// Zones of the own tiled raster drawn straight onto a drawing context (a
// 16-bit back buffer), top-down and bottom-up images alike, with the
// progress bar of loading cells; the pictures are written as PNG beside the
// test to be looked at.
#include <gtest/gtest.h>

#include <string>

#include "NombreFichero.hpp"
#include "ImagenPrueba.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/IDC.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

// Draws the zone of the file onto a w x h back buffer cleared white.
void Pinta(const std::string& fichero, const TRectIG& origen, int w, int h, TDibIG& imagen, TParamsSubTDib& p) {
  TCacheCeldas cache;
  TVisorKartovelFormat v;
  v.cache = &cache;
  DString error;
  ASSERT_TRUE(v.Abre(Nombre(kt_test::DataPath("rmap/" + fichero)), error, nullptr)) << error.c_str();
  IDC dc;
  ASSERT_TRUE(dc.BeginPaintDib(TRectIG(0, 0, w, h), nullptr));
  dc.Clear(TColoresIG::F_White());
  p.dc = &dc;
  EXPECT_TRUE(v.Genera_SubTdib(origen, TRectIG(0, 0, w, h), p));
  EXPECT_EQ(p.modo_resultado, 2);
  ASSERT_TRUE(dc.EndPaintDib(imagen));
  v.Cierra();
}

void GuardaPNG(const std::string& nombre, const TDibIG& imagen) {
  kt_test::EscribePNG(nombre, imagen.Width(), imagen.AHeight(), [&](int x, int y) {
    return imagen.GetPixel(x, imagen.Height() < 0 ? y : imagen.AHeight() - 1 - y).color;
  });
}

// The picture's pixel (x, y), top row first, as RGB565.
uint16_t En(const TDibIG& imagen, int x, int y) {
  return imagen.GetPixel(x, imagen.Height() < 0 ? y : imagen.AHeight() - 1 - y).Col16bits();
}

// The same picture stored top-down and bottom-up draws the same.
TEST(VisorKartovelFormatPinta, RowOrderOnAContext) {
  TDibIG arriba, abajo, dib;
  TParamsSubTDib p1, p2;
  Pinta("piramide.rmap", TRectIG(0, 0, 255, 191), 256, 192, arriba, p1);
  Pinta("abajo.rmap", TRectIG(0, 0, 255, 191), 256, 192, abajo, p2);
  GuardaPNG("rmap_arriba.png", arriba);
  GuardaPNG("rmap_abajo.png", abajo);
  // The reference: the zone read into a bitmap of the top-down file.
  TCacheCeldas cache;
  TVisorKartovelFormat v;
  v.cache = &cache;
  DString error;
  ASSERT_TRUE(v.Abre(Nombre(kt_test::DataPath("rmap/piramide.rmap")), error, nullptr));
  TParamsSubTDib p;
  p.dib = &dib;
  ASSERT_TRUE(v.Genera_SubTdib(TRectIG(0, 0, 255, 191), TRectIG(0, 0, 256, 192), p));
  int distintos = 0;
  for (int y = 0; y < 192; y += 3)
    for (int x = 0; x < 256; x += 3) {
      distintos += En(arriba, x, y) != En(abajo, x, y);
      EXPECT_EQ(En(arriba, x, y), dib.GetPixel(x, y).Col16bits()) << x << "," << y;
      if (HasFailure()) return;
    }
  EXPECT_EQ(distintos, 0);
}

// A reduced view: ratio 2 draws level 1 over the whole back buffer.
TEST(VisorKartovelFormatPinta, ReducedView) {
  TDibIG imagen;
  TParamsSubTDib p;
  Pinta("piramide.rmap", TRectIG(0, 0, 256, 192), 128, 96, imagen, p);
  GuardaPNG("rmap_reducida.png", imagen);
  int blancos = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 128; ++x) blancos += En(imagen, x, y) == 0xFFFF;
  EXPECT_LT(blancos, 20) << "the level covers the view";
}

}  // namespace
