// Symbols with a transparent colour and their turned copies; icon records
// and their deep copies.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DibIGTestSupport.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/bitmaps/SuperficiesDib.hpp"

using kt_dib_test::Nombre;

namespace {

// A w x h 24-bit BMP, green with a magenta bottom-right pixel (image rows).
std::string EscribeSimbolo(const kt_test::TempDir& dir, const std::string& n, int w, int h) {
  TDibIG d;
  EXPECT_TRUE(d.Crea(w, h, 24));
  d.SetAllPixels(TColorIG(0, 128, 0));
  d.SetPixel(w - 1, 0, TColorIG(255, 0, 255));  // bottom-up: memory row 0 is the bottom
  TFicheroQOR f;
  EXPECT_TRUE(f.Abre(Nombre(dir.file(n)), FQ_WRITE | FQ_BINARY));
  EXPECT_TRUE(d.Save_BMP_FicheroQOR(f, true, nullptr));
  return dir.file(n);
}

// The file is 24-bit and bottom-up; reading it as a symbol converts both depth and row order. The
// transparent colour is taken from the image's bottom-right pixel, the one EscribeSimbolo paints
// magenta.
TEST(DibIGyMask, BmpSymbolIsTopDownSixteenBitsKeyedByItsCorner) {
  kt_test::TempDir dir;
  TDibIGyMask s;
  DString error;
  ASSERT_TRUE(s.Lee(Nombre(EscribeSimbolo(dir, "pin.bmp", 6, 4)), error)) << error.c_str();
  EXPECT_EQ(s.color_transparente(), TColorIG(255, 0, 255));
  EXPECT_EQ(s.Dib().Bits_Per_Pixel(), 16);
  // A negative height marks rows stored from the top down; AHeight gives the size without the
  // sign.
  EXPECT_EQ(s.Height(), -4);
  ASSERT_NE(s.Dib().Superficie(), nullptr);
  // The surface's key must be in the bitmap's own 16-bit form, since it is compared with stored
  // pixels and not with 24-bit colours.
  EXPECT_EQ(s.Dib().Superficie()->Clave(), TColorIG(255, 0, 255).Col16bits());
  EXPECT_FALSE(s.Es_Vacio());
  EXPECT_STREQ(s.nombre().c_str(), Nombre(dir.file("pin.bmp")).c_str());
}

TEST(DibIGyMask, OnlyBmpMbmAndIcoAreRead) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("a.png"), "png");
  kt_test::WriteFile(dir.file("b.ico"), "ico");
  TDibIGyMask s;
  DString error("untouched");
  EXPECT_FALSE(s.Lee(Nombre(dir.file("a.png")), error));
  // An unknown extension returns false without writing a message, so a caller cannot count on
  // error being filled.
  EXPECT_STREQ(error.c_str(), "untouched");
  // An icon file: exists, no images.
  EXPECT_TRUE(s.Lee(Nombre(dir.file("b.ico")), error));
  EXPECT_TRUE(s.Es_Vacio());
  EXPECT_FALSE(s.Lee(Nombre(dir.file("c.ico")), error));
  // Only the two signature bytes: the name is accepted, the BMP reader then fails, and this time
  // there is a message.
  kt_test::WriteFile(dir.file("bad.bmp"), "BM");
  EXPECT_FALSE(s.Lee(Nombre(dir.file("bad.bmp")), error));
  EXPECT_STRNE(error.c_str(), "untouched");
}

TEST(DibIGyMask, TurningMakesAndDropsTheTurnedCopy) {
  kt_test::TempDir dir;
  TDibIGyMask s;
  DString error;
  ASSERT_TRUE(s.Lee(Nombre(EscribeSimbolo(dir, "arrow.bmp", 16, 8)), error));
  // Success here does not imply a turned copy: the angle is treated as zero and girado() stays
  // null.
  EXPECT_TRUE(s.Set_Angulo_Giro(0.01));  // too small to matter
  EXPECT_EQ(s.girado(), nullptr);
  EXPECT_EQ(s.angulo(), 0.0);

  ASSERT_TRUE(s.Set_Angulo_Giro(0.5));
  ASSERT_NE(s.girado(), nullptr);
  // The box around a turned 16 x 8 image. At 0.5 radians the width is 14.04 + 3.84 = 17.88, so 18,
  // and the height 7.67 + 7.02 = 14.69, so 15. The 1e-9 keeps a rounding error from lifting an
  // exact whole number to the next one.
  const int w = static_cast<int>(std::ceil(16 * std::cos(0.5) + 8 * std::sin(0.5) - 1e-9));
  const int h = static_cast<int>(std::ceil(16 * std::sin(0.5) + 8 * std::cos(0.5) - 1e-9));
  EXPECT_EQ(s.Width(), w);
  EXPECT_EQ(s.AHeight(), h);
  // While a turned copy exists, Dib() and the sizes are those of the copy, not of the symbol as
  // read.
  EXPECT_EQ(&s.Dib(), &s.girado()->Dib());
  // Outside the turned image: the transparent colour.
  EXPECT_EQ(s.Dib().GetPixelIndex(0, 0), TColorIG(255, 0, 255).Col16bits());
  TDibIGyMask* primero = s.girado();
  EXPECT_TRUE(s.Set_Angulo_Giro(0.51));  // within 0.02: kept
  // The same pointer shows that the copy was not rebuilt for a change of 0.01.
  EXPECT_EQ(s.girado(), primero);

  EXPECT_TRUE(s.Set_Angulo_Giro(0));
  EXPECT_EQ(s.girado(), nullptr);
  // The original size returns, so the symbol as read was kept intact beside its turned copy.
  EXPECT_EQ(s.Width(), 16);
  ASSERT_TRUE(s.Set_Angulo_Giro(0.5));
  EXPECT_NE(s.girado(), nullptr);
  s.Deletea();
  EXPECT_EQ(s.girado(), nullptr);
  EXPECT_TRUE(s.Es_Vacio());
}

TEST(IconIG, LoadsNoImageAndTellsWhetherTheFileExists) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("x.ico"), "ico");
  TIconIG icono;
  EXPECT_TRUE(icono.Carga(Nombre(dir.file("x.ico")), 0));
  // Carga answering true says only that the file is there; Cargado tells whether there are images.
  EXPECT_FALSE(icono.Cargado());
  EXPECT_EQ(icono.GetHandle(), nullptr);
  EXPECT_FALSE(icono.Carga(Nombre(dir.file("y.ico")), 0));
  EXPECT_FALSE(icono.CargaDibs());
}

// Copies own their bitmaps: each copy and the original free their own, and
// a copy outlives its original.
TEST(IconIG, CopiesAreDeep) {
  auto icono = std::make_unique<TIconIG>();
  // The record owns its raw bitmap pointers and frees them, so they must come from new and not be
  // shared between records.
  icono->imagen = new TDibIG();
  ASSERT_TRUE(icono->imagen->Crea(3, 3, 24));
  icono->imagen->SetPixel(1, 1, TColorIG(9, 8, 7));
  icono->mascara_girada = new TDibIG();
  icono->palabra1 = 5;
  TIconIG copia(*icono);
  TIconIG asignado;
  asignado.imagen = new TDibIG();  // freed by the assignment
  asignado = *icono;
  for (TIconIG* c : {&copia, &asignado}) {
    ASSERT_NE(c->imagen, nullptr);
    EXPECT_NE(c->imagen, icono->imagen);
    EXPECT_NE(c->mascara_girada, icono->mascara_girada);
    // A null bitmap is copied as null, while the empty mascara_girada gets a copy of its own.
    EXPECT_EQ(c->mascara, nullptr);
    EXPECT_EQ(c->palabra1, 5);
  }
  // Destroys the original early; the pixel read next would be freed memory if the copy had only
  // shared the pointer.
  icono.reset();
  EXPECT_EQ(copia.imagen->GetPixel(1, 1), TColorIG(9, 8, 7));
  const TIconIG& mismo = asignado;
  // An assignment that freed its own bitmaps before copying would lose them here, as source and
  // target are one object.
  asignado = mismo;  // self-assignment keeps the bitmaps
  ASSERT_NE(asignado.imagen, nullptr);
  TDibIG img, mask;
  EXPECT_TRUE(copia.Get_Dibs(img, mask));
  EXPECT_EQ(img.GetPixel(1, 1), TColorIG(9, 8, 7));
  // mascara is null, so the mask given out stays an empty bitmap of depth 0; the turned mask does
  // not stand in for it.
  EXPECT_EQ(mask.Bits_Per_Pixel(), 0);
}

}  // namespace
