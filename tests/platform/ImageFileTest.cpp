#include "platform/ImageFile.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ImageMagickTxt.hpp"
#include "ImagenPrueba.hpp"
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

// The shell's loader serves screen images: one with more pixels than any
// screen shows is refused from its header, before pixel memory is taken;
// kSinLimitePixeles (the PNG plug-in's map images) asks for none, and the
// byte limit refuses with a text of its own.
TEST(ImageFile, ImagesLargerThanAScreenAreRefusedFromTheirHeader) {
  struct Caso {
    const char* legend;
    int ancho, alto;
    bool admitida;
    const char* error;
  } casos[] = {
      {"8000 x 8000 from 190 KB", 8000, 8000, false, "image too large: 8000 x 8000 pixels"},
      {"one row more than the bound", 4096, 4097, false, "image too large: 4096 x 4097 pixels"},
      {"a bound's width in one row", 4096, 1, true, ""},
      {"small", 64, 48, true, ""},
  };
  kt_test::TempDir dir;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string png = kt_test::Png_Liso(c.ancho, c.alto);
    ImagenDecodificada im;
    std::string error;
    EXPECT_EQ(c.admitida, kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(png.data()), png.size(),
                                                        im, error));
    EXPECT_EQ(c.error, error);
    EXPECT_EQ(c.admitida ? size_t(c.ancho) * c.alto * 3 : 0u, im.pixeles.size());
    kt_test::WriteFile(dir.file("grande.png"), png);
    EXPECT_EQ(c.admitida, kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(dir.file("grande.png")), im,
                                                          error));
    EXPECT_EQ(c.error, error);
  }
  // Without a bound on pixels the byte limit still holds.
  const std::string png = kt_test::Png_Liso(10000, 10000);
  ImagenDecodificada im;
  std::string error;
  EXPECT_FALSE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(png.data()), png.size(), im, error,
                                             kt_platform::kSinLimitePixeles));
  EXPECT_EQ("image too large to hold: 10000 x 10000 pixels need 287 MB, more than 256 MB", error);
}

// A progressive JPEG with `copias` more copies of its first AC scan (a
// scan of spectral selection from coefficient 1, no refinement) before its
// end: each copy costs a pass over the image.
std::string Jpeg_Con_Scans(const std::string& jpg, int copias) {
  std::string scan;
  size_t i = 2;
  while (i + 4 <= jpg.size() && static_cast<uint8_t>(jpg[i + 1]) != 0xD9) {
    const uint8_t marca = static_cast<uint8_t>(jpg[i + 1]);
    const size_t largo = static_cast<uint8_t>(jpg[i + 2]) * 256u + static_cast<uint8_t>(jpg[i + 3]);
    size_t fin = i + 2 + largo;
    if (marca == 0xDA) {  // the entropy-coded data runs to the next marker
      while (fin + 1 < jpg.size() && !(static_cast<uint8_t>(jpg[fin]) == 0xFF && jpg[fin + 1] != 0 &&
                                       (static_cast<uint8_t>(jpg[fin + 1]) & 0xF8) != 0xD0))
        ++fin;
      const size_t componentes = static_cast<uint8_t>(jpg[i + 4]);
      const size_t ss = i + 5 + 2 * componentes;
      if (scan.empty() && jpg[ss] != 0 && (static_cast<uint8_t>(jpg[ss + 2]) >> 4) == 0) scan = jpg.substr(i, fin - i);
    }
    i = fin;
  }
  std::string r = jpg.substr(0, i);
  for (int k = 0; k < copias; ++k) r += scan;
  return r + jpg.substr(i);
}

// libjpeg reads every scan of a progressive file before the first row comes
// out: a file that repeats one scan thousands of times fails after a
// bounded number of them instead of holding its caller for minutes. The
// fixture is ImageMagick's progressive JPEG of 10 scans.
TEST(ImageFile, ProgressiveJpegScansAreBounded) {
  const std::string jpg = kt_test::ReadFile(kt_test::DataPath("bmp/im-progressive.jpg"));
  ImagenDecodificada referencia;
  std::string error;
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(jpg.data()), jpg.size(), referencia,
                                            error))
      << error;
  struct Caso {
    const char* legend;
    int copias;
    bool admitida;
  } casos[] = {
      {"the file as written: 10 scans", 0, true},
      {"100 scans", 90, true},
      {"101 scans", 91, false},
      {"10,000 scans", 9990, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string bytes = Jpeg_Con_Scans(jpg, c.copias);
    ASSERT_GT(bytes.size(), c.copias > 0 ? jpg.size() : 0);
    ImagenDecodificada im;
    EXPECT_EQ(c.admitida, kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                        im, error));
    if (c.admitida) {
      // (A first scan repeated after its refinements changes low bits.)
      EXPECT_EQ(referencia.pixeles.size(), im.pixeles.size());
      EXPECT_EQ(referencia.ancho, im.ancho);
    } else {
      EXPECT_EQ("JPEG image of more than 100 scans", error);
      EXPECT_TRUE(im.pixeles.empty());
    }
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
