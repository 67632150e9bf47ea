// Skin PNG images: read through the image plug-in that start-up loads
// (24-bit, magenta where transparent), the same pixels as the BMP they were
// converted from; without the plug-in a PNG skin image is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "MotorFalso.hpp"
#include "ProgramaPlugIns.hpp"
#include "TestSupport.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

using kt_test::MotorFalso;
using kt_test::PantallaPrueba;

struct SkinPrueba {
  SkinPrueba() { motor.CarpetaSkins(kt_test::DataPath("uiengine/skins")); }
  MotorFalso motor;
  TPDAUIEngineResourceCache cache{&motor};
};

void MismosPixeles(const TDibIG& a, const TDibIG& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.AHeight(), b.AHeight());
  for (int y = 0; y < a.AHeight(); y++) {
    for (int x = 0; x < a.Width(); x++) ASSERT_EQ(a.GetPixel(x, y).color, b.GetPixel(x, y).color) << x << "," << y;
  }
}

TEST(PDAUIEngineResourcePNG, SkinPNGsReadThroughThePlugInAsTheirBMPs) {
  kt_test::ProgramaPlugIns programa;
  programa.Anyade_PNG();
  ASSERT_EQ(programa.Init(), "");
  for (int f : {1, 2}) {
    SCOPED_TRACE(f);
    PantallaPrueba pantalla(f);
    SkinPrueba s;
    TDibIG* png = LoadImageResource(&s.cache, "commonIcon.png");
    TDibIG* bmp = LoadImageResource(&s.cache, "commonIcon.bmp");
    ASSERT_NE(png, nullptr);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(png->Bits_Per_Pixel(), 24);
    EXPECT_EQ(png->Width(), 16 * f);
    MismosPixeles(*png, *bmp);
    EXPECT_EQ(png->GetPixel(0, 0).color, TColorIG(255, 0, 255).color) << "magenta stays the transparent colour";

    // Slices of a PNG image list, in enlarged pixels.
    for (int i = 0; i < 3; i++) {
      SCOPED_TRACE(i);
      TDibIG* a = GetImageListItem(&s.cache, "commonList.png", i, 22 * f, 22 * f);
      TDibIG* b = GetImageListItem(&s.cache, "commonList.bmp", i, 22 * f, 22 * f);
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      MismosPixeles(*a, *b);
    }
    EXPECT_EQ(GetImageListItem(&s.cache, "commonList.png", 3, 22 * f, 22 * f), nullptr);
  }
}

TEST(PDAUIEngineResourcePNG, WithoutThePlugInAPNGIsMissing) {
  kt_test::ProgramaPlugIns programa;
  ASSERT_EQ(programa.Init(), "");
  PantallaPrueba pantalla(1);
  SkinPrueba s;
  EXPECT_EQ(LoadImageResource(&s.cache, "commonIcon.png"), nullptr);
  EXPECT_NE(LoadImageResource(&s.cache, "commonIcon.bmp"), nullptr);
}

}  // namespace
