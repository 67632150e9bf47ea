// The PNG image plug-in, loaded from a temporary program folder, reading
// PNG and JPEG images made by ImageMagick: through the image reader, through
// maps, whole and by zones, compared with ImageMagick's own reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "NombreFichero.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "ImageMagickTxt.hpp"
#include "ImagenPrueba.hpp"
#include "ProgramaPlugIns.hpp"
#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

namespace fs = std::filesystem;

using kt_test::Nombre;

// Pixel (x, y) with y counted from the top of the picture.
TColorIG Pixel(const TDibIG& dib, int x, int y) {
  // A positive height means the rows are stored from the bottom up, so the row is flipped: in a
  // bitmap 150 high, y = 0 reads row 149 and y = 149 reads row 0. With a negative height the rows
  // already run from the top and y is used as it is.
  return dib.GetPixel(x, dib.Height() > 0 ? dib.AHeight() - 1 - y : y);
}

// The command goes through the shell, so callers put file paths in single quotes. The redirection
// is added at the end and silences the error text; success is an exit status of 0, and a command
// that cannot be started gives false too.
bool Ejecuta(const std::string& orden) { return std::system((orden + " 2>/dev/null").c_str()) == 0; }

// Largest difference of a colour part between the bitmap and ImageMagick's
// reading of the same picture; 1000 when the sizes differ.
int Diferencia(const TDibIG& dib, const std::vector<kt_test::PixelIM>& im) {
  // The list carries no size of its own, so it is taken from the largest coordinates: a last pixel
  // at (69, 45) means 70 x 46. An empty list leaves 0 x 0 and is turned away below with the same
  // 1000 as a wrong size, a value no tolerance can accept.
  int w = 0, h = 0;
  for (const auto& p : im) w = std::max(w, p.x + 1), h = std::max(h, p.y + 1);
  if (im.empty() || w != dib.Width() || h != dib.AHeight()) return 1000;
  int peor = 0;
  for (const auto& p : im) {
    const TColorIG c = Pixel(dib, p.x, p.y);
    // The worst single part counts, not the sum: differences of 1, 3 and 0 give 3, which is what
    // the tolerances of the tests are measured against.
    peor = std::max({peor, std::abs(c.Red() - p.r), std::abs(c.Green() - p.g), std::abs(c.Blue() - p.b)});
  }
  return peor;
}

// Writes the bitmap as a PNG to look at, beside the test (its working
// folder).
void Guarda(const TDibIG& dib, const std::string& path) {
  // The colour is packed with red in the lowest byte, green in the next and blue in the third, so
  // pure blue becomes 0xFF0000. Rows go through Pixel, which keeps the saved picture upright
  // whatever the row order of the bitmap.
  kt_test::EscribePNG(path, dib.Width(), dib.AHeight(), [&](int x, int y) {
    const TColorIG c = Pixel(dib, x, y);
    return static_cast<uint32_t>(c.Red() | c.Green() << 8 | c.Blue() << 16);
  });
}

class PlugInPNG : public kt_test::ConDatums {
protected:
  // Runs once for the whole suite, before the first program is set up. A failure here is fatal and
  // shows the text of the reader.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    // The order matters: the base fixture first, then the plug-in is added to the program folder,
    // and Init comes last, since the list of plug-ins is checked right after it. Init reports
    // success with an empty text. A fatal failure in SetUp keeps the test body from running.
    kt_test::ConDatums::SetUp();
    prog.Anyade_PNG();
    ASSERT_EQ(prog.Init(), "");
    ASSERT_TRUE(Lista_Mapas_PlugIn.PngOk());
  }
  // An ImageMagick picture too large to be read whole, in PNG and JPEG.
  void Grande() {
    ASSERT_TRUE(Ejecuta("convert -size 1300x1100 plasma:fractal -seed 7 -depth 8 '" + dir.file("grande.png") + "'"));
    // The JPEG is made from the PNG, so both show the same picture, but its compression loses
    // detail. Tests therefore compare each file with ImageMagick's reading of that same file, not
    // one with the other.
    ASSERT_TRUE(Ejecuta("convert '" + dir.file("grande.png") + "' -quality 92 '" + dir.file("grande.jpg") + "'"));
  }
  // Cuts w x h pixels starting at (x, y) and returns them counted from the corner of the cut. The
  // geometry for 250, 150, 1000, 900 reads 250x150+1000+900, and +repage drops the offset that the
  // cut would otherwise remember. Each call overwrites the same file, which does no harm because
  // the pixels are returned in memory.
  std::vector<kt_test::PixelIM> Recorte(const std::string& f, int w, int h, int x, int y) {
    const std::string salida = dir.file("recorte.png");
    EXPECT_TRUE(Ejecuta("convert '" + f + "' -crop " + std::to_string(w) + "x" + std::to_string(h) + "+" +
                        std::to_string(x) + "+" + std::to_string(y) + " +repage '" + salida + "'"));
    return kt_test::LeeConImageMagick(salida);
  }

  kt_test::ProgramaPlugIns prog;
  kt_test::TempDir dir;
};

TEST_F(PlugInPNG, SmallImagesAreReadWhole) {
  // An empty reference stands for the flattened picture made below; the other names are files in
  // the test data folder. JPEG is allowed 2 levels because two decoders may round differently,
  // while the PNG without alpha must match exactly.
  struct Caso {
    const char* fichero;
    std::string referencia;  // ImageMagick's reading
    int tolerancia;          // [levels of 255]
  } casos[] = {
      {"rose.png", "rose.png", 0},
      {"rose.jpg", "rose.jpg", 2},
      {"rosa_alfa.png", "", 1},
  };
  // The bitmap read has 24 bits and so no room for alpha. The expected result is the picture
  // blended over white, with one level allowed for rounding in the blend.
  ASSERT_TRUE(Ejecuta("convert '" + kt_test::DataPath("plugins/rosa_alfa.png") +
                      "' -background white -flatten '" + dir.file("alfa_blanco.png") + "'"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(Nombre(kt_test::DataPath(std::string("plugins/") + c.fichero)), error, nullptr))
        << error.c_str();
    EXPECT_FALSE(dib.EsDinamico());
    EXPECT_EQ(dib.Bits_Per_Pixel(), 24);
    const std::string ref =
        c.referencia.empty() ? dir.file("alfa_blanco.png") : kt_test::DataPath("plugins/" + c.referencia);
    EXPECT_LE(Diferencia(dib, kt_test::LeeConImageMagick(ref)), c.tolerancia);
    Guarda(dib, std::string("plugin_png_visto_") + c.fichero + ".png");
  }
}

TEST_F(PlugInPNG, LargeImagesStayDynamicAndZonesMatchImageMagicksCrop) {
  Grande();
  struct Caso {
    const char* fichero;
    int tolerancia;
  } casos[] = {{"grande.png", 0}, {"grande.jpg", 3}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TDibIGformat imagen;
    DString error;
    ASSERT_TRUE(imagen.Lee(Nombre(dir.file(c.fichero)), error, nullptr)) << error.c_str();
    // A dynamic image has not been read whole: its pixels come zone by zone from Genera_SubTdib2,
    // which is why the size is checked here and the colours only on a zone.
    ASSERT_TRUE(imagen.EsDinamico());
    EXPECT_EQ(imagen.Width(), 1300);
    EXPECT_EQ(imagen.Height(), 1100);
    // Unscaled: zone (x1, y1)-(x2, y2) inclusive into (x2 - x1 + 1) pixels.
    TDibIG zona;
    TParamsSubTDib params;
    params.dib = &zona;
    // The source rectangle includes its last pixel and the wanted one does not: 1249 - 1000 + 1 =
    // 250 columns and 1049 - 900 + 1 = 150 rows fill 250 x 150 pixels, a scale of exactly 1. An
    // error of one in either would bring in scaling and spoil the comparison.
    TRectIG origen(1000, 900, 1249, 1049), deseado(0, 0, 250, 150);
    ASSERT_TRUE(imagen.Genera_SubTdib2(deseado, origen, params)) << params.error.c_str();
    EXPECT_LE(Diferencia(zona, Recorte(dir.file(c.fichero), 250, 150, 1000, 900)), c.tolerancia);
    Guarda(zona, std::string("plugin_png_zona_") + c.fichero + ".png");
  }
}

TEST_F(PlugInPNG, AHalfSizeZoneTakesOneOfItsFourSourcePixels) {
  Grande();
  TDibIGformat imagen;
  DString error;
  ASSERT_TRUE(imagen.Lee(Nombre(dir.file("grande.png")), error, nullptr)) << error.c_str();
  TDibIG zona;
  TParamsSubTDib params;
  params.dib = &zona;
  // Columns 100 to 499 and rows 200 to 499 are 400 x 300 source pixels for 200 x 150 results, so
  // each result pixel stands for a block of 2 x 2.
  TRectIG origen(100, 200, 499, 499), deseado(0, 0, 200, 150);
  ASSERT_TRUE(imagen.Genera_SubTdib2(deseado, origen, params)) << params.error.c_str();
  ASSERT_EQ(zona.Width(), 200);
  ASSERT_EQ(zona.AHeight(), 150);
  std::vector<kt_test::PixelIM> fuente = Recorte(dir.file("grande.png"), 400, 300, 100, 200);
  ASSERT_EQ(fuente.size(), 400u * 300u);
  // The crop is taken as stored row by row, 400 pixels each: (3, 2) is at 2 * 400 + 3 = 803. The
  // size check just above keeps the index within the list.
  auto f = [&](int x, int y) {
    const kt_test::PixelIM& p = fuente[static_cast<size_t>(y) * 400 + x];
    return TColorIG(p.r, p.g, p.b);
  };
  int fuera = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const TColorIG c = Pixel(zona, x, y);
      // Any pixel of the block will do, so the test does not fix which one the reduction picks:
      // result (3, 5) may be source (6, 10), (7, 10), (6, 11) or (7, 11). A colour matching none
      // of the four, such as an average, is counted, and one total is reported rather than up to
      // 30000 failures.
      if (c != f(2 * x, 2 * y) && c != f(2 * x + 1, 2 * y) && c != f(2 * x, 2 * y + 1) && c != f(2 * x + 1, 2 * y + 1))
        ++fuera;
    }
  EXPECT_EQ(fuera, 0);
  Guarda(zona, "plugin_png_mitad.png");
}

// Builds a calibration text that ties three corners of the image to UTM positions: top left, top
// right 1000 m to the east and bottom left 800 m to the south. The ground covered is the same for
// any size in pixels. The image is named without a folder, so it has to lie beside the calibration
// file.
std::string Texto_IMP(const std::string& imagen, int w, int h) {
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=" + imagen + "\r\nBitmapWidth=" + std::to_string(w) + "\r\nBitmapHeight=" +
         std::to_string(h) + "\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T,400000,4600000\r\nP1=" + std::to_string(w) + ",0,31T,401000,4600000\r\nP2=0," +
         std::to_string(h) + ",31T,400000,4599200\r\n</Calibration>\r\n";
}

TEST_F(PlugInPNG, MapsOpenTheirImagesThroughThePlugIn) {
  Grande();
  fs::copy_file(kt_test::DataPath("plugins/rose.jpg"), dir.file("rose.jpg"));
  kt_test::WriteFile(dir.file("grande.imp"), Texto_IMP("grande.png", 1300, 1100));
  kt_test::WriteFile(dir.file("rosa.imp"), Texto_IMP("rose.jpg", 70, 46));
  struct Caso {
    const char* mapa;
    bool dinamico;
  } casos[] = {{"grande.imp", true}, {"rosa.imp", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mapa);
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee(Nombre(dir.file(c.mapa)), error, nullptr)) << error.c_str();
    TMonitorProc monitor;
    unsigned char falta = 1;
    ASSERT_TRUE(m.Carga(0, error, falta, true, &monitor)) << error.c_str();
    ASSERT_TRUE(m.Tiene_Imagen());
    EXPECT_EQ(m.imagen->EsDinamico(), c.dinamico);
    // Drawn: the map's image at 1:4 into a view-sized bitmap.
    TDibIG vista;
    TParamsSubTDib params;
    params.dib = &vista;
    const int w = m.imagen->Width(), h = m.imagen->AHeight();
    // The last source pixel is w - 1 because that rectangle is inclusive. For the large map 1300 x
    // 1100 pixels go into 325 x 275.
    TRectIG origen(0, 0, w - 1, h - 1), deseado(0, 0, w / 4, h / 4);
    if (c.dinamico) {
      ASSERT_TRUE(m.imagen->Genera_SubTdib2(deseado, origen, params)) << params.error.c_str();
      EXPECT_EQ(vista.Width(), w / 4);
      Guarda(vista, "plugin_png_mapa_grande.png");
    } else {
      EXPECT_EQ(w, 70);
      // An image held whole is compared directly with ImageMagick's reading, with the JPEG
      // tolerance of 2 used for the same picture when it is read without a map.
      EXPECT_LE(Diferencia(*m.imagen, kt_test::LeeConImageMagick(dir.file("rose.jpg"))), 2);
    }
  }
}

TEST_F(PlugInPNG, AMapNamingAMemoryImageFails) {
  // The name is a relative file name (a ':' is a character of a Linux
  // name) that no file beside the calibration has: the plug-in is given
  // that path, no memory name, and the map fails with its format text.
  kt_test::WriteFile(dir.file("memoria.imp"), Texto_IMP("rmap:140000000000,5000.jpg", 256, 256));
  TMapa m(nullptr);
  DString error;
  // Reading the calibration succeeds although its image cannot be found; the image is opened in
  // Carga, and the failure shows there.
  ASSERT_TRUE(m.Lee(Nombre(dir.file("memoria.imp")), error, nullptr)) << error.c_str();
  unsigned char falta = 0;
  EXPECT_FALSE(m.Carga(0, error, falta, true, nullptr));
  EXPECT_STREQ(error.c_str(), "This image format cannot be loaded as a map.");
  EXPECT_EQ(falta, 0);
  EXPECT_FALSE(m.Tiene_Imagen());
  // The bare memory name is refused by the plug-in without a read.
  TDatosDibPlugIn raster{};
  // The structure is cleared and then given its own size before it is handed over.
  raster.tamanyo = sizeof raster;
  TAdvancedDatosDibPlugIn avanzados;
  EXPECT_FALSE(Lista_Mapas_PlugIn.AbreRaster(TStringNomFitx("rmap:140000000000,5000.jpg"), raster, avanzados, error));
  EXPECT_STREQ(error.c_str(), "memory images are not read");
  // Closing is also called for a raster that failed to open, so it has to accept the structure as
  // that attempt left it.
  Lista_Mapas_PlugIn.CierraRaster(raster);
}

TEST_F(PlugInPNG, DamagedFilesFailWithTheLibrarysText) {
  const std::string png = kt_test::ReadFile(kt_test::DataPath("plugins/rose.png"));
  // Half of a real PNG keeps a valid start and fails later, in the image data. The second file
  // fails at its first bytes, and ninguno.png is never written, so three different stages of
  // reading must each leave an error text.
  kt_test::WriteFile(dir.file("corto.png"), png.substr(0, png.size() / 2));
  kt_test::WriteFile(dir.file("texto.png"), "not an image");
  for (const char* f : {"corto.png", "texto.png", "ninguno.png"}) {
    SCOPED_TRACE(f);
    TDibIGformat dib;
    DString error;
    EXPECT_FALSE(dib.Lee(Nombre(dir.file(f)), error, nullptr));
    EXPECT_FALSE(error.is_null());
  }
}

}  // namespace
