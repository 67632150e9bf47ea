// The wavelet-image viewer and map headers, over JPEG 2000 files made here
// by GDAL (a UTM 31N GeoTIFF turned into lossless 1- and 3-band JP2) and by
// OpenJPEG's opj_compress (no georeference). Zones are compared with
// gdal_translate's -srcwin/-outsize output of the same file.
#include "maps/raster/VisorECW.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "AjusteConfig.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "NombreFichero.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "base/MonitorProc.hpp"
#include "services/Config.hpp"
#include "geodesy/Proyeccion.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "base/ValCampo.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

// Runs a shell command and returns its output, error stream included. A non-zero exit status puts
// FAILED in front of the command and its output, and callers look for that word instead of
// checking a status.
std::string Salida_De(const std::string& orden) {
  FILE* p = popen((orden + " 2>&1").c_str(), "r");
  if (!p) return "";
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) s.append(buf, n);
  // The exit status is known only once the process has ended, so the pipe is read to its end
  // before it is closed here.
  const int rc = pclose(p);
  return rc == 0 ? s : "FAILED: " + orden + "\n" + s;
}

// A PNM file: width, height, channels and the samples.
struct Pnm {
  // The zeros remain when the header can't be read at all; Diferencias then reports a size
  // mismatch instead of comparing samples.
  int w = 0, h = 0, canales = 0;
  std::string datos;
};

Pnm Lee_Pnm(const std::string& bytes) {
  Pnm p;
  int maximo = 0, leido = 0;
  char tipo[3] = {};
  // The %n stores how many characters were read but does not count as a conversion, so a complete
  // header gives 4: type, width, height and maximum.
  if (std::sscanf(bytes.c_str(), "%2s %d %d %d%n", tipo, &p.w, &p.h, &maximo, &leido) != 4) return p;
  p.canales = std::string(tipo) == "P6" ? 3 : 1;
  // One whitespace byte separates the maximum from the samples. Exactly one is skipped, since a
  // binary sample may itself have the value of a space or a line feed.
  p.datos = bytes.substr(static_cast<size_t>(leido) + 1);
  return p;
}

// The test images, made once for the suite.
class Imagenes {
public:
  // Builds the files in dependency order: plain PNM images first, then GeoTIFFs that add the
  // georeference, then the JPEG 2000 files made from them, and last the variants that need those
  // results. The output of the commands is gathered in salida for a test to inspect.
  Imagenes() {
    const int w = 300, h = 200;
    std::string rgb = "P6\n300 200\n255\n", gris = "P5\n300 200\n255\n";
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Each channel follows its own pattern so that shifted, swapped or scaled pixels show up.
        // Pixel (25, 13) has red 25 x 7 + 13 = 188, green 65 and blue 74 ^ 91 = 17.
        // AMapIsDrawnInPlace computes the same formula again, so the two must change together.
        rgb += static_cast<char>((x * 7 + y) & 0xFF);
        rgb += static_cast<char>((y * 5) & 0xFF);
        rgb += static_cast<char>(((x / 10) * 37 ^ (y / 10) * 91) & 0xFF);
        gris += static_cast<char>((x + 3 * y) & 0xFF);
      }
    kt_test::WriteFile(dir.file("rgb.ppm"), rgb);
    kt_test::WriteFile(dir.file("gris.pgm"), gris);
    std::string grande = "P5\n1200 300\n255\n";
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 1200; ++x) grande += static_cast<char>((x / 3 + y) & 0xFF);
    kt_test::WriteFile(dir.file("grande.pgm"), grande);
    // The corners span 3000 x 2000 m, which over 300 x 200 pixels gives the 10 m pixels that later
    // tests expect. The wide image gets the same corners and so has other pixel sizes, but it is
    // compared by pixel positions alone.
    const std::string georef = " -a_srs EPSG:32631 -a_ullr 430000 4600000 433000 4598000 ";
    // The reversible transform at full quality keeps the samples exact, which lets the zones be
    // compared without tolerance.
    const std::string jp2 = " -of JP2OpenJPEG -co REVERSIBLE=YES -co QUALITY=100 ";
    for (const std::string n : {"rgb.ppm", "gris.pgm", "grande.pgm"}) {
      const std::string base = n.substr(0, n.find('.'));
      salida += Salida_De("gdal_translate -q -of GTiff" + georef + dir.file(n) + " " + dir.file(base + ".tif"));
      salida += Salida_De("gdal_translate -q" + jp2 + dir.file(base + ".tif") + " " + dir.file(base + ".jp2"));
    }
    salida += Salida_De("opj_compress -i " + dir.file("rgb.ppm") + " -o " + dir.file("plano.jp2"));
    // The colour image under the painter tests' view (UTM 31N near 2.17 E, 41.385 N).
    salida += Salida_De("gdal_translate -q" + jp2 + "-a_srs EPSG:32631 -a_ullr 429500 4582900 432500 4580900 " +
                      dir.file("rgb.ppm") + " " + dir.file("lienzo.jp2"));
    // 2 and 4 bands: the grey image and the colour one.
    salida += Salida_De("gdal_translate -q" + jp2 + "-b 1 -b 1 " + dir.file("gris.tif") + " " + dir.file("dos.jp2"));
    // The fourth band repeats the first, so a viewer that shows the first three bands must give
    // the same picture as the three-band file.
    salida += Salida_De("gdal_translate -q" + jp2 + "-b 1 -b 2 -b 3 -b 1 " + dir.file("rgb.tif") + " " +
                      dir.file("cuatro.jp2"));
    // The same image behind 4096 bytes of something else.
    kt_test::WriteFile(dir.file("envuelto.bin"), std::string(4096, 'x') + kt_test::ReadFile(dir.file("rgb.jp2")));
  }
  kt_test::TempDir dir;
  std::string salida;
};

Imagenes* imagenes = nullptr;

// Tests open a file with the viewer, ask Gdal for the same window as a reference and count the
// differing pixels with Diferencias. The images are shared by the suite, so a test that writes
// into their directory must use a name no other test relies on.
class VisorECW : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
    // The check keeps the images when the suite is set up again in the same process, as happens
    // with repeated runs.
    if (!imagenes) imagenes = new Imagenes;
  }
  static std::string F(const std::string& n) { return imagenes->dir.file(n); }

  // gdal_translate's window of `fichero` at the destination size.
  static Pnm Gdal(const std::string& fichero, int x, int y, int w, int h, int dw, int dh) {
    // Every call writes the same file and reads it back before returning, so the result stays
    // valid after the next call, but two calls must not run at once.
    const std::string out = F("zona.pnm");
    char orden[1024];
    std::snprintf(orden, sizeof orden, "gdal_translate -q -of PNM -srcwin %d %d %d %d -outsize %d %d %s %s", x, y, w,
                  h, dw, dh, fichero.c_str(), out.c_str());
    const std::string s = Salida_De(orden);
    EXPECT_EQ(s.find("FAILED"), std::string::npos) << s;
    return Lee_Pnm(kt_test::ReadFile(out));
  }

  // Compares the bitmap with the PNM: 8-bit indices with grey samples,
  // 16-bit pixels with the RGB565 of the samples (grey in all three). The
  // count of differences beyond `tolerancia` steps of a 565 channel.
  static int Diferencias(const TDibIG& dib, const Pnm& p, int tolerancia = 0) {
    // A size mismatch gives -1 rather than a count, so a result of 0 means that the size agrees as
    // well as the pixels.
    if (dib.Width() != p.w || dib.AHeight() != p.h) return -1;
    int malas = 0;
    for (int y = 0; y < p.h; ++y) {
      // The bitmap's rows are fetched one by one through Fila, while the PNM samples are packed
      // without padding and can be indexed directly.
      const uint8_t* fila = dib.Fila(y);
      for (int x = 0; x < p.w; ++x) {
        const auto* s = reinterpret_cast<const uint8_t*>(p.datos.data()) + (static_cast<size_t>(y) * p.w + x) * p.canales;
        // A grey file has one sample per pixel, which stands for all three channels, so it can
        // also be compared with a 16-bit bitmap.
        const uint8_t r = s[0], g = s[p.canales == 3 ? 1 : 0], b = s[p.canales == 3 ? 2 : 0];
        if (dib.Bits_Per_Pixel() == 8) {
          malas += fila[x] != r;
        } else {
          const uint16_t v = reinterpret_cast<const uint16_t*>(fila)[x];
          // The samples are cut to 5, 6 and 5 bits before comparing: a red of 188 becomes 23 and
          // must match the top five bits of the pixel. A tolerance of 1 therefore means one step
          // of the reduced channel, not one sample level.
          const int dr = std::abs((v >> 11) - (r >> 3)), dg = std::abs(((v >> 5) & 63) - (g >> 2)),
                    db = std::abs((v & 31) - (b >> 3));
          // Details are printed for the first 19 differences at most; the count goes on beyond
          // them.
          if (std::max({dr, dg, db}) > tolerancia && malas < 19) fprintf(stderr, "DIF %d,%d got %04x want %d\n", x, y, v, g);
          malas += std::max({dr, dg, db}) > tolerancia;
        }
      }
    }
    return malas;
  }
};

// A tool that is absent or fails shows up here with its own output, which explains failures in the
// tests that read the images.
TEST_F(VisorECW, TheImagesWereMade) { EXPECT_EQ(imagenes->salida.find("FAILED"), std::string::npos) << imagenes->salida; }

TEST_F(VisorECW, ZonesEqualGdalTranslate) {
  struct Caso {
    const char* fichero;
    TRectIG origen;   // inclusive
    int dw, dh;       // asked
    // the window gdal_translate reads and its size
    int gx, gy, gw, gh, gdw, gdh;
  } casos[] = {
      {"rgb.jp2", {20, 10, 219, 109}, 50, 25, 20, 10, 200, 100, 50, 25},
      {"gris.jp2", {20, 10, 219, 109}, 50, 25, 20, 10, 200, 100, 50, 25},
      // Right edge at the width: read to width - 1, destination unchanged.
      {"rgb.jp2", {200, 0, 300, 99}, 100, 100, 200, 0, 100, 100, 100, 100},
      // Beyond the width: a proportionally narrower destination,
      // 100 x 99 / 149 + 1 = 67.
      {"gris.jp2", {200, 0, 349, 99}, 100, 100, 200, 0, 100, 100, 67, 100},
      // A destination larger than the window is the window's size.
      {"rgb.jp2", {5, 7, 14, 16}, 40, 40, 5, 7, 10, 10, 10, 10},
      {"rgb.jp2", {0, 0, 299, 199}, 37, 25, 0, 0, 300, 200, 37, 25},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.fichero) + " " + std::to_string(c.origen.left) + "," + std::to_string(c.origen.right) +
                 " -> " + std::to_string(c.dw));
    TVisorECW v;
    DString error;
    ASSERT_TRUE(v.Abre(Nombre(F(c.fichero)), error, nullptr)) << error.c_str();
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    // The source rectangle includes its right and bottom edges and the destination does not: 20 to
    // 219 is 200 columns, while 0 to 50 is 50 pixels.
    ASSERT_TRUE(v.Genera_SubTdib(c.origen, TRectIG(0, 0, c.dw, c.dh), params)) << params.error.c_str();
    EXPECT_EQ(params.modo_resultado, 1);
    EXPECT_LT(dib.Height(), 0) << "top-down";
    EXPECT_EQ(Diferencias(dib, Gdal(F(c.fichero), c.gx, c.gy, c.gw, c.gh, c.gdw, c.gdh)), 0);
  }
}

TEST_F(VisorECW, OneBandIsGreyEightBitsThreeBandsSixteen) {
  struct Caso {
    const char* fichero;
    int bits, paleta;
  } casos[] = {{"gris.jp2", 8, 256}, {"rgb.jp2", 16, 0}, {"dos.jp2", 8, 256}, {"cuatro.jp2", 16, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TVisorECW v;
    DString error;
    ASSERT_TRUE(v.Abre(Nombre(F(c.fichero)), error, nullptr)) << error.c_str();
    EXPECT_EQ(v.Width(), 300);
    // The viewer gives the height as negative, for rows stored from the top down; the map built on
    // it reports a positive one.
    EXPECT_EQ(v.Height(), -200);
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    ASSERT_TRUE(v.Genera_SubTdib(TRectIG(0, 0, 9, 9), TRectIG(0, 0, 10, 10), params));
    EXPECT_EQ(dib.Bits_Per_Pixel(), c.bits);
    EXPECT_EQ(dib.NumColoresPaleta(), c.paleta);
    if (c.paleta) {
      EXPECT_TRUE(dib.EsSoloGrises());
    }
    // Starting from -1 shows that GetPalete writes the count even when it answers false:
    // three-band images must leave 0 here.
    int n = -1;
    EXPECT_EQ(v.GetPalete(n), c.paleta > 0);
    EXPECT_EQ(n, c.paleta);
    // 2 bands show the first, 4 bands the first three.
    const char* igual = c.bits == 8 ? "gris.jp2" : "rgb.jp2";
    EXPECT_EQ(Diferencias(dib, Gdal(F(igual), 0, 0, 10, 10, 10, 10)), 0);
  }
}

TEST_F(VisorECW, AnImageAtAnOffsetReadsLikeThePlainFile) {
  TDibIG dibs[2];
  // The name carries the byte offset and the path, separated by the character >. The offset 4096
  // is the length of the filler in front of the image.
  const std::string nombres[2] = {"rmap:4096>" + std::string(Nombre(F("envuelto.bin")).c_str()),
                                  Nombre(F("rgb.jp2")).c_str()};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(nombres[i]);
    TVisorECW v;
    DString error;
    ASSERT_TRUE(v.Abre(TStringNomFitx(nombres[i].c_str()), error, nullptr)) << error.c_str();
    TParamsSubTDib params;
    params.dib = &dibs[i];
    ASSERT_TRUE(v.Genera_SubTdib(TRectIG(0, 0, 299, 199), TRectIG(0, 0, 150, 100), params)) << params.error.c_str();
  }
  // The sizes are checked first because memcmp takes its length from one of the two bitmaps and
  // would read past the other if it were smaller.
  ASSERT_EQ(dibs[0].BitsSize(), dibs[1].BitsSize());
  EXPECT_EQ(0, std::memcmp(dibs[0].GetBits(), dibs[1].GetBits(), static_cast<size_t>(dibs[0].BitsSize())));
  // An offset beyond 2 GiB (a sparse file).
  {
    const std::string grande = F("grande.bin");
    {
      std::ofstream f(grande, std::ios::binary | std::ios::trunc);
    }
    // 3 x 2^30 + 7 = 3221225479 does not fit in a signed 32-bit number, so an offset cut to that
    // size would miss the image. The shift is done in uintmax_t because it would overflow an int.
    const uintmax_t base = (uintmax_t{3} << 30) + 7;
    // Extending the empty file sets its length without writing the bytes, and the append that
    // follows puts the image exactly at the offset.
    std::filesystem::resize_file(grande, base);
    {
      std::ofstream f(grande, std::ios::binary | std::ios::app);
      f << kt_test::ReadFile(F("rgb.jp2"));
    }
    TVisorECW v;
    DString error;
    const std::string n = "rmap:" + std::to_string(base) + ">" + Nombre(grande).c_str();
    ASSERT_TRUE(v.Abre(TStringNomFitx(n.c_str()), error, nullptr)) << error.c_str();
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    ASSERT_TRUE(v.Genera_SubTdib(TRectIG(0, 0, 299, 199), TRectIG(0, 0, 150, 100), params));
    ASSERT_EQ(dib.BitsSize(), dibs[1].BitsSize());
    EXPECT_EQ(0, std::memcmp(dib.GetBits(), dibs[1].GetBits(), static_cast<size_t>(dib.BitsSize())));
    std::filesystem::remove(grande);
  }
  // A wrong offset or a name without ">" opens nothing.
  for (const char* malo : {"rmap:4000>", "rmap:4096"}) {
    TVisorECW v;
    DString error;
    // The first name points 96 bytes before the image, into the filler; the second has the right
    // number but nothing to mark where the path begins.
    const std::string n = std::string(malo) + Nombre(F("envuelto.bin")).c_str();
    EXPECT_FALSE(v.Abre(TStringNomFitx(n.c_str()), error, nullptr)) << malo;
    EXPECT_NE(std::string(error.c_str()).find("Could not open view for file (3) "), std::string::npos);
  }
}

// A contiguous-codestream box that declares fewer bytes than its codestream
// holds makes libopenjp2 2.5.0 fail an assertion (abort) while GDAL reads a
// block: the view's decoding process ends, the zone read answers the view
// error with its text, and the program, its other views and the views it
// opens later go on.
TEST_F(VisorECW, ADecoderThatAbortsEndsItsViewOnly) {
  std::string corto = kt_test::ReadFile(F("plano.jp2"));
  // A box starts with a four-byte length followed by its four-character type, so the length to
  // change lies just before the text found.
  const size_t caja = corto.find("jp2c");
  ASSERT_NE(caja, std::string::npos);
  // Without four bytes in front, the subtraction below would wrap around, as the position is
  // unsigned.
  ASSERT_GE(caja, 4u);
  const uint32_t largo = 8 + 100;  // big-endian box length over the codestream's first 100 bytes
  // The most significant byte goes first: the shifts are 24, 16, 8 and 0, so 108 is stored as 00
  // 00 00 6C in hex.
  for (int i = 0; i < 4; ++i) corto[caja - 4 + i] = static_cast<char>(largo >> (8 * (3 - i)));
  kt_test::WriteFile(F("corto.jp2"), corto);

  // Opened before the damaged image, so that the loop further down can show that a view already
  // open survives the other's failure.
  TVisorECW buena;
  DString error;
  ASSERT_TRUE(buena.Abre(Nombre(F("rgb.jp2")), error, nullptr)) << error.c_str();
  TVisorECW mala;
  // Opening succeeds because the damage concerns the image data; the failure comes with the first
  // zone read.
  ASSERT_TRUE(mala.Abre(Nombre(F("corto.jp2")), error, nullptr)) << error.c_str();
  TDibIG dib;
  TParamsSubTDib params;
  params.dib = &dib;
  EXPECT_FALSE(mala.Genera_SubTdib(TRectIG(0, 0, 299, 199), TRectIG(0, 0, 32, 32), params));
  EXPECT_STREQ(params.error.c_str(),
               "Could not open view  Error = 62: the image decoder stopped on this image's data");
  // The view is closed: nothing more is read from it.
  params.error = "";
  EXPECT_FALSE(mala.Genera_SubTdib(TRectIG(0, 0, 299, 199), TRectIG(0, 0, 32, 32), params));
  // The first round uses the view opened before the failure. The null entry stands for one opened
  // after it, which is created inside the loop and lives for that round.
  for (TVisorECW* v : {&buena, static_cast<TVisorECW*>(nullptr)}) {
    TVisorECW otra;
    if (!v) {
      ASSERT_TRUE(otra.Abre(Nombre(F("rgb.jp2")), error, nullptr)) << error.c_str();
      v = &otra;
    }
    TDibIG zona;
    params.dib = &zona;
    ASSERT_TRUE(v->Genera_SubTdib(TRectIG(0, 0, 299, 199), TRectIG(0, 0, 150, 100), params)) << params.error.c_str();
    EXPECT_EQ(Diferencias(zona, Gdal(F("rgb.jp2"), 0, 0, 300, 200, 150, 100)), 0);
  }
  // The image reader, which reads so small an image whole, answers the
  // view's error, for the map to show.
  TDibIGformat imagen;
  EXPECT_FALSE(imagen.Lee(Nombre(F("corto.jp2")), error, nullptr));
  EXPECT_STREQ(error.c_str(), "Could not open view  Error = 62: the image decoder stopped on this image's data");
}

// gdalinfo's corner of a JSON report, e.g. "upperLeft".
bool Esquina(const std::string& json, const std::string& nombre, double& x, double& y) {
  // The name is looked up as a JSON key followed by an array of two numbers, with any spacing
  // between them. When it is not found, x and y keep the caller's values.
  std::smatch m;
  const std::regex r("\"" + nombre + "\":\\s*\\[\\s*([-0-9.eE+]+),\\s*([-0-9.eE+]+)\\s*\\]");
  if (!std::regex_search(json, m, r)) return false;
  x = std::stod(m[1]);
  y = std::stod(m[2]);
  return true;
}

TEST_F(VisorECW, AMapOpensFromTheHeaderAtGdalinfosCorners) {
  const std::string json = Salida_De("gdalinfo -json " + F("rgb.jp2"));
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(F("rgb.jp2")), error, nullptr)) << error.c_str();
  EXPECT_EQ(m.ancho, 300);
  EXPECT_EQ(m.alto, 200);
  EXPECT_EQ(m.proyeccion.GetTipo(), PROY_UTM);
  ASSERT_EQ(m.puntos.Numero(), 3);
  // The order matters: it is that of the map's calibration points, which are compared by index.
  const char* esquinas[3] = {"upperLeft", "lowerRight", "upperRight"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(esquinas[i]);
    double x = 0, y = 0;
    ASSERT_TRUE(Esquina(json, esquinas[i], x, y)) << json;
    EXPECT_NEAR(m.puntos[i].proyectado_dado.x, x, 1e-6);
    EXPECT_NEAR(m.puntos[i].proyectado_dado.y, y, 1e-6);
  }
  EXPECT_STREQ(m.nombre_imagen.c_str(), Nombre(F("rgb.jp2")).c_str());
  // The middle of the image: about 3 E, 41.5 N (UTM 31N 431500, 4599000).
  TPuntoCoord c;
  // With 10 m pixels, pixel (150, 100) is 1500 m east and 1000 m south of the upper left corner.
  ASSERT_TRUE(m.Pixel_a_Coords(vector2D(150, 100), c));
  EXPECT_NEAR(c.x, 2.1838, 0.01);
  EXPECT_NEAR(c.y, 41.5415, 0.01);
}

TEST_F(VisorECW, AMapLoadsItsImageAndTheIndexListsIt) {
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(F("rgb.jp2")), error, nullptr)) << error.c_str();
  TMonitorProc monitor;
  // Starts at 1 so that the check for 0 below proves that Carga wrote it.
  unsigned char falta = 1;
  ASSERT_TRUE(m.Carga(0, error, falta, false, &monitor)) << error.c_str();
  ASSERT_NE(m.imagen, nullptr);
  EXPECT_EQ(m.imagen->Width(), 300);
  EXPECT_EQ(m.imagen->AHeight(), 200);
  EXPECT_EQ(falta, 0);

  // The program path is static and shared by the tests, so it is kept here and put back at the
  // end.
  const DString exe_antes = TStringNomFitx::Ret_Path_Exe();
  kt_test::TempDir arbol;
  std::filesystem::create_directories(arbol.file("mapas"));
  std::filesystem::create_directories(arbol.file("prog"));
  std::filesystem::copy_file(F("rgb.jp2"), arbol.file("mapas/rgb.jp2"));
  // The setter takes a full program name, so a dummy last component is added to the folder.
  // Pointing it at a temporary directory keeps the index away from the real program folder.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(arbol.file("prog")) + "\\x").c_str());
  VectorP<DString> carpetas(2, 2, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(arbol.file("mapas")).c_str()), -1);
  TIndiceMapas ix;
  // The index gets a pointer to the local list, which must therefore still exist when Crea_Indice
  // runs.
  ix.carpetas_prueba = &carpetas;
  ix.Crea_Indice(nullptr, true);
  ASSERT_EQ(ix.mapas.Numero(), 1);
  EXPECT_STREQ(ix.mapas[0].nombre.nom_fitx_ext(), "rgb.jp2");
  // The scale is in pixels per metre, so 10 m pixels give 1 / 10 = 0.1.
  EXPECT_NEAR(ix.mapas[0].Escala(), 0.1, 1e-3) << "10 m pixels";
  TStringNomFitx::Set_Path_Exe((std::string(exe_antes.c_str()) + "\\x").c_str());
}

// The map drawn into a view at its own scale: every view pixel shows the
// image pixel under it (or a neighbour, by rounding). Writes jp2-mapa.png.
TEST_F(VisorECW, AMapIsDrawnInPlace) {
  TMapa m(nullptr);
  DString error;
  ASSERT_TRUE(m.Lee(Nombre(F("lienzo.jp2")), error, nullptr)) << error.c_str();
  TMonitorProc monitor;
  unsigned char falta = 0;
  ASSERT_TRUE(m.Carga(0, error, falta, false, &monitor)) << error.c_str();
  // At 0.1 pixels per metre one view pixel covers 10 m, the same as an image pixel, and the 2400 x
  // 1800 m view fits inside the 3000 x 2000 m image.
  kt_test::LienzoMapa lienzo(240, 180, 0.1);
  lienzo.Pinta([&](IDC_Kartovel& dc) {
    DString e;
    EXPECT_TRUE(m.Pinta_Mapa(dc, e, nullptr, nullptr)) << e.c_str();
  });
  lienzo.GuardaPNG("jp2-mapa.png");
  int fuera = 0;
  // Samples 5 rows by 6 columns, 30 points. The steps 37 and 41 are not multiples of the 10-pixel
  // blocks of the blue channel, so the points fall at varying places within them.
  for (int y = 10; y < 180; y += 37)
    for (int x = 10; x < 240; x += 41) {
      vector2D p;
      ASSERT_TRUE(m.Coords_a_Pixel(TPuntoCoordE(lienzo.Posicion(x, y)), p));
      bool cerca = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int ix = static_cast<int>(p.x) + dx, iy = static_cast<int>(p.y) + dy;
          // The colour that Imagenes gave this pixel, packed with red in the low byte; C16 reduces
          // it to what a 16-bit canvas can hold before the comparison.
          const uint32_t rgb = static_cast<uint32_t>(((ix * 7 + iy) & 0xFF) | (((iy * 5) & 0xFF) << 8) |
                                                     ((((ix / 10) * 37 ^ (iy / 10) * 91) & 0xFF) << 16));
          cerca |= lienzo.At(x, y) == kt_test::LienzoMapa::C16(rgb);
        }
      fuera += !cerca;
    }
  EXPECT_EQ(fuera, 0);
}

TEST_F(VisorECW, HeaderFailures) {
  // The extension alone makes this an ECW file; its content is 200 equal bytes. The file nada.jp2
  // is left out on purpose, to get the error for a file that does not exist.
  kt_test::WriteFile(F("falso.ecw"), std::string(200, '\x01'));
  struct Caso {
    const char* fichero;
    const char* empieza;    // the error's start
    const char* contiene;   // and a part of it
  } casos[] = {
      {"plano.jp2", "This ECW map has no calibration information on it", ""},
      {"falso.ecw", "Could not open view for file: ", ": ECW images are not supported on this system"},
      {"nada.jp2", "Could not open view for file: ", "nada.jp2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TMapa m(nullptr);
    DString error;
    EXPECT_FALSE(m.Lee(Nombre(F(c.fichero)), error, nullptr));
    const std::string e = error.c_str();
    // A position of 0 means that the message begins with the expected text, not just that it
    // contains it.
    EXPECT_EQ(e.find(c.empieza), 0u) << e;
    EXPECT_NE(e.find(c.contiene), std::string::npos) << e;
  }
  // The viewer says the same when it opens.
  TVisorECW v;
  DString error;
  EXPECT_FALSE(v.Abre(TStringNomFitx("ecwp://example.org/images/x.ecw"), error, nullptr));
  EXPECT_STREQ(error.c_str(),
               "Could not open view for file (3) ecwp://example.org/images/x.ecw: ECW images are not supported on this "
               "system");
  // The kind of remote source is worked out from the name, so it is known even though the opening
  // failed.
  EXPECT_EQ(v.Tipo_Remoto(), 2);
  // Plain JP2 header: no georeference.
  TInfoFicheroECW info;
  ASSERT_TRUE(TVisorECW::Lee_Info_Fichero(Nombre(F("plano.jp2")), info, error)) << error.c_str();
  EXPECT_STREQ(info.proyeccion.c_str(), "RAW");
  EXPECT_EQ(info.origen_x, 0.0);
  // The same info object is used again, so the values checked below also show that the second read
  // replaced those of the first.
  ASSERT_TRUE(TVisorECW::Lee_Info_Fichero(Nombre(F("gris.jp2")), info, error)) << error.c_str();
  EXPECT_STREQ(info.proyeccion.c_str(), "NUTM31");
  EXPECT_STREQ(info.datum.c_str(), "WGS84");
  EXPECT_EQ(info.unidades, 1);
  EXPECT_DOUBLE_EQ(info.incremento_x, 10.0);
  // Negative because rows run southwards: from 4600000 to 4598000 over 200 rows is -10 m per row.
  EXPECT_DOUBLE_EQ(info.incremento_y, -10.0);
}

// 1:1 over cell borders, so the cells of the cache meet exactly.
TEST_F(VisorECW, TheImageReaderReadsJp2WithAndWithoutTheCellCache) {
  // With cells of 128 pixels this window crosses the column borders at 128 and 256 and the row
  // border at 128, so it is put together from several cells.
  const Pnm esperado = Gdal(F("grande.jp2"), 100, 50, 256, 128, 256, 128);
  for (int cache = 0; cache < 2; ++cache) {
    SCOPED_TRACE(cache);
    // Set before the image is read, so that the reader opens it with or without the cache as this
    // pass requires.
    kt_test::AjusteConfig<TboolConfig, bool> ajuste(config_global.Cache_ECW, cache == 1);
    TDibIGformat imagen;
    DString error;
    ASSERT_TRUE(imagen.Lee(Nombre(F("grande.jp2")), error, nullptr)) << error.c_str();
    EXPECT_TRUE(imagen.EsDinamico()) << "1200 pixels wide stays with its viewer";
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    // The cells are loaded within the call. With background loading a coarser cell could stand in
    // for one not yet ready, and the exact comparison would fail.
    params.multithread = false;
    // The wanted rectangle excludes its far edges and the source includes them: 100 to 355 is 256
    // columns and 50 to 177 is 128 rows, so nothing is scaled.
    TRectIG deseado(0, 0, 256, 128), origen(100, 50, 355, 177);
    ASSERT_TRUE(imagen.Genera_SubTdib2(deseado, origen, params)) << params.error.c_str();
    // The viewer's own 8 bits with grey table; the cache composes 16 bits.
    // (its grey-to-565 step rounds, ours truncates: one step apart at most).
    EXPECT_EQ(dib.Bits_Per_Pixel(), cache ? 16 : 8);
    // The loop variable doubles as the tolerance: exact without the cache, one step with it.
    EXPECT_EQ(Diferencias(dib, esperado, cache), 0);
  }
}

TEST_F(VisorECW, ProjectionTables) {
  const DString exe_antes = TStringNomFitx::Ret_Path_Exe();
  kt_test::TempDir prog;
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog.path()) + "\\x").c_str());
  const std::string carpeta = prog.file("projections/ecw");
  TStringNomFitx def;
  DString linea, error;
  // Must run before the folder is created, as it checks the answer when there are no tables at
  // all.
  EXPECT_FALSE(Lee_Proyeccion_ECW("LM93", def, linea, error));
  EXPECT_STREQ(error.c_str(), "File project.dat not found");
  std::filesystem::create_directories(carpeta);
  // Each row gives a projection name and the table that holds it. The rows cover a name without a
  // table, a name with spaces around it, a table that does not exist, and a table that exists but
  // has no row for the name.
  kt_test::WriteFile(carpeta + "/project.dat", "SOLO\r\n LM93 ,lambert\r\nFALTA,otro\r\nVACIO,lambert\r\n");
  kt_test::WriteFile(carpeta + "/lambert.dat", "LM93,4,Lambert 2SP,44,49,46.5,3,700000,6600000\r\n");
  struct Caso {
    const char* nombre;
    bool ok;
    std::string texto;  // the line, or the error
  } casos[] = {
      {"LM93", true, "LM93,4,Lambert 2SP,44,49,46.5,3,700000,6600000"},
      {"SOLO", false, "Projection not found in the ECW project.dat file"},
      {"lm93", false, "Projection not found in the ECW project.dat file"},
      {"VACIO", false, "Projection not found in the ecw dat files"},
      {"FALTA", false, "File " + std::string(Nombre(carpeta + "/otro.dat").c_str()) + " not found"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Both outputs are emptied so that a text left by the previous case can't satisfy this one.
    linea.Vacia();
    error.Vacia();
    EXPECT_EQ(Lee_Proyeccion_ECW(c.nombre, def, linea, error), c.ok);
    EXPECT_EQ(c.ok ? std::string(linea.c_str()) : std::string(error.c_str()), c.texto);
  }
  TProyeccion p;
  // Here the line found above is also interpreted: its third column selects the projection type.
  EXPECT_TRUE(p.Lee_ECW("LM93", error)) << error.c_str();
  EXPECT_EQ(p.GetTipo(), PROY_LAMBERT_2SP);
  // The tables we ship.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(kt_test::ResourcePath("")) + "\\x").c_str());
  for (const char* n : {"LAMB93", "TMFIN", "SWEREF99TM"}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(p.Lee_ECW(n, error)) << error.c_str();
  }
  // Puts the shared program path back for the tests that follow.
  TStringNomFitx::Set_Path_Exe((std::string(exe_antes.c_str()) + "\\x").c_str());
}

TEST_F(VisorECW, CacheConfiguration) {
  // The library's own size differs between machines, so it is read rather than written here as a
  // number, and compared again after the reset.
  const int64_t antes = Get_Config_ECW();
  EXPECT_GT(antes, 0);
  Set_Config_ECW(123456789);
  EXPECT_EQ(Get_Config_ECW(), 123456789);
  Set_Config_ECW(0);
  EXPECT_EQ(Get_Config_ECW(), antes) << "0 is the library's own size";
  // The map set's field 829 [MB] sets the setting and the library.
  kt_test::AjusteConfig<TintConfig, int> ajuste(config_global.Max_ECW_Cache, 0);
  TCjtoCharts charts(nullptr);
  // The field is in decimal megabytes: 50.0 becomes 50,000,000 bytes, not 50 x 2^20.
  charts.Modifica_Campo_Global(CAMPO_CHARTS_ECW, "", 50.0);
  EXPECT_EQ(static_cast<int>(config_global.Max_ECW_Cache), 50000000);
  EXPECT_EQ(Get_Config_ECW(), 50000000);
  TValCampo v;
  ASSERT_TRUE(charts.Retorna_Val_Campo_Global(CAMPO_CHARTS_ECW, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "50.0 MB");
  // The guard above restores the setting but not the size already given to the library, so that is
  // reset separately.
  Set_Config_ECW(0);
}

}  // namespace
