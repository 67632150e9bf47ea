#include "platform/ImageFile.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImageMagickTxt.hpp"
#include "TestSupport.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_platform::ImagenDecodificada;

// Largest difference of any channel between the decoded image and
// ImageMagick's reading of the same file.
int DiferenciaMaxima(const ImagenDecodificada& im, const std::vector<kt_test::PixelIM>& ref) {
  const int bpp = im.bits / 8;
  int peor = 0;
  for (const auto& p : ref) {
    const uint8_t* q = &im.pixeles[(static_cast<size_t>(p.y) * im.ancho + p.x) * bpp];
    peor = std::max({peor, std::abs(q[2] - p.r), std::abs(q[1] - p.g), std::abs(q[0] - p.b)});
    if (bpp == 4) peor = std::max(peor, std::abs(q[3] - p.a));
  }
  return peor;
}

TEST(ImageFile, DecodesLikeImageMagick) {
  struct Caso {
    const char* fichero;
    int bits;
    int tolerancia;  // [levels of 255]: JPEG decoders may round differently
  } casos[] = {
      {"im-rgb.png", 24, 0},
      {"im-rgba.png", 32, 0},
      {"im-palette.png", 24, 0},
      {"im-rgb.jpg", 24, 2},
      {"im-gray.jpg", 24, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    const std::string ruta = kt_test::DataPath(std::string("bmp/") + c.fichero);
    ImagenDecodificada im;
    std::string error;
    ASSERT_TRUE(kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(ruta), im, error)) << error;
    EXPECT_EQ(13, im.ancho);
    EXPECT_EQ(7, im.alto);
    EXPECT_EQ(c.bits, im.bits);
    ASSERT_EQ(size_t(13 * 7 * c.bits / 8), im.pixeles.size());
    const auto ref = kt_test::LeePixelesIM(kt_test::ReadFile(ruta + ".txt"));
    ASSERT_EQ(91u, ref.size());
    EXPECT_LE(DiferenciaMaxima(im, ref), c.tolerancia);
  }
}

TEST(ImageFile, BadInputIsRefused) {
  const std::string png = kt_test::ReadFile(kt_test::DataPath("bmp/im-rgb.png"));
  const std::string jpg = kt_test::ReadFile(kt_test::DataPath("bmp/im-rgb.jpg"));
  std::string huge_png = png;  // IHDR width at byte 16: 0x7FFFFF00 x 7
  huge_png[16] = 0x00, huge_png[17] = 0x7F, huge_png[18] = static_cast<char>(0xFF);
  std::string huge_jpg = jpg;  // SOF0 height and width set to 65500
  const size_t sof = huge_jpg.find("\xFF\xC0");
  ASSERT_NE(std::string::npos, sof);
  huge_jpg.replace(sof + 5, 4, "\xFF\xDC\xFF\xDC");
  struct Caso {
    const char* legend;
    std::string bytes;
  } casos[] = {
      {"empty", ""},
      {"BMP is not the shell loader's", kt_test::ReadFile(kt_test::DataPath("bmp/im-24bit.bmp"))},
      {"PNG cut after the header", png.substr(0, 40)},
      {"PNG cut in the pixel data", png.substr(0, png.find("IDAT") + 20)},
      {"JPEG cut after the header", jpg.substr(0, 200)},
      {"JPEG signature only", "\xFF\xD8\xFF"},
      {"PNG of 2 billion pixels", huge_png},
      {"JPEG of 65500 x 65500", huge_jpg},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    ImagenDecodificada im;
    std::string error;
    EXPECT_FALSE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                               c.bytes.size(), im, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(im.pixeles.empty());
    EXPECT_EQ(0, im.ancho);
  }
}

TEST(ImageFile, MissingFileAndNameCase) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("foto.png"), kt_test::ReadFile(kt_test::DataPath("bmp/im-rgb.png")));
  ImagenDecodificada im;
  std::string error;
  EXPECT_TRUE(kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(dir.file("FOTO.PNG")), im, error))
      << error;
  EXPECT_FALSE(kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(dir.file("none.png")), im, error));
  EXPECT_EQ("file not found", error);
}

}  // namespace
