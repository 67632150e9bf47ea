// The PNG image plug-in opens map images, scanned sheets of tens of
// millions of pixels, under the byte limit of decoded images alone (not the
// screen images' pixel bound): an image that would need more is refused
// from its header, with its own text, before pixel memory is taken.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImagenPrueba.hpp"
#include "ModuloPlugIn.hpp"
#include "TestSupport.hpp"
#include "maps/plugins/VantoPlugIn.h"

namespace {

using AbreRaster = int (*)(const char*, TDatosDibPlugIn*, TTextoCallbackPlugIn*);
using CierraRaster = void (*)(TDatosDibPlugIn*);
using AbreZona = int (*)(TDatosDibPlugIn*, int, int, int, int, int*, int*, TPeticionZonaPlugIn*,
                         TTextoCallbackPlugIn*, TMonitorProcessPlugIn*);

TEST(PlugInPNG, MapImagesAreBoundByTheirDecodedBytes) {
  void* modulo = dlopen(KT_PLUGIN_PNG, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, modulo) << dlerror();
  auto abre = reinterpret_cast<AbreRaster>(dlsym(modulo, "VantoPlugIn_Abre_Raster"));
  auto cierra = reinterpret_cast<CierraRaster>(dlsym(modulo, "VantoPlugIn_Cierra_Raster"));
  ASSERT_TRUE(abre && cierra);
  // 256 MB hold 16384 x 5461 pixels of 3 bytes, and not one row more.
  struct Caso {
    const char* legend;
    int ancho, alto;
    bool abierta;
    const char* error;
  } casos[] = {
      {"a scanned map of 6000 x 4000", 6000, 4000, true, ""},
      {"one column more than a screen image's 4096 x 4096", 4097, 4096, true, ""},
      {"one row past the byte limit", 16384, 5462, false,
       "image too large to hold: 16384 x 5462 pixels need 257 MB, more than 256 MB"},
      {"small", 64, 48, true, ""},
  };
  kt_test::TempDir dir;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string fichero = dir.file("mapa.png");
    kt_test::WriteFile(fichero, kt_test::Png_Liso(c.ancho, c.alto, 0x336699u));
    kt_test::Texto error;
    TDatosDibPlugIn raster{};
    raster.tamanyo = sizeof raster;
    EXPECT_EQ(c.abierta ? 1 : 0, abre(fichero.c_str(), &raster, &error.registro));
    EXPECT_EQ(c.error, error.texto);
    EXPECT_EQ(c.abierta ? c.ancho : 0, raster.ancho);
    EXPECT_EQ(c.abierta ? c.alto : 0, raster.alto);
    ASSERT_EQ(c.abierta, raster.raster != nullptr);
    if (c.abierta) {
      // The last pixel of the image, as a zone of one pixel.
      TPeticionZonaPlugIn p{};
      p.tamanyo = sizeof p;
      std::vector<uint8_t> pixeles(4);
      p.dib = &pixeles;
      p.crea_dib = [](TPeticionZonaPlugIn* q) {
        q->pixeles = static_cast<std::vector<uint8_t>*>(q->dib)->data();
        q->bytes_fila = 4;
        return 1;
      };
      int w = 1, h = 1;
      ASSERT_EQ(1, reinterpret_cast<AbreZona>(dlsym(modulo, "VantoPlugIn_Abre_Zona"))(
                       &raster, c.ancho - 1, c.ancho - 1, c.alto - 1, c.alto - 1, &w, &h, &p, nullptr, nullptr));
      EXPECT_EQ(0x33, pixeles[0]);  // blue, green, red
      EXPECT_EQ(0x66, pixeles[1]);
      EXPECT_EQ(0x99, pixeles[2]);
    }
    cierra(&raster);
  }
  dlclose(modulo);
}

}  // namespace
