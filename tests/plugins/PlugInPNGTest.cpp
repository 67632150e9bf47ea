// The PNG image plug-in opens map images under the pixel bound of the
// engine's own image reader: a small file that inflates to a huge image is
// refused from its header, with the reader's text, before pixel memory is
// taken.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ImagenPrueba.hpp"
#include "ModuloPlugIn.hpp"
#include "TestSupport.hpp"
#include "maps/plugins/VantoPlugIn.h"

namespace {

using AbreRaster = int (*)(const char*, TDatosDibPlugIn*, TTextoCallbackPlugIn*);
using CierraRaster = void (*)(TDatosDibPlugIn*);

TEST(PlugInPNG, ImagesAboveTheEnginesPixelBoundAreRefused) {
  void* modulo = dlopen(KT_PLUGIN_PNG, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, modulo) << dlerror();
  auto abre = reinterpret_cast<AbreRaster>(dlsym(modulo, "VantoPlugIn_Abre_Raster"));
  auto cierra = reinterpret_cast<CierraRaster>(dlsym(modulo, "VantoPlugIn_Cierra_Raster"));
  ASSERT_TRUE(abre && cierra);
  struct Caso {
    const char* legend;
    int ancho, alto;
    bool abierta;
    const char* error;
  } casos[] = {
      {"one column more than 4096 x 4096", 4097, 4096, false, "image too large: 4097 x 4096 pixels"},
      {"a bound's width in one row", 4096, 1, true, ""},
      {"small", 64, 48, true, ""},
  };
  kt_test::TempDir dir;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string fichero = dir.file("mapa.png");
    ASSERT_TRUE(kt_test::EscribePNG(fichero, c.ancho, c.alto, [](int, int) { return 0x336699u; }));
    kt_test::Texto error;
    TDatosDibPlugIn raster{};
    raster.tamanyo = sizeof raster;
    EXPECT_EQ(c.abierta ? 1 : 0, abre(fichero.c_str(), &raster, &error.registro));
    EXPECT_EQ(c.error, error.texto);
    EXPECT_EQ(c.abierta ? c.ancho : 0, raster.ancho);
    EXPECT_EQ(c.abierta, raster.raster != nullptr);
    cierra(&raster);
  }
  dlclose(modulo);
}

}  // namespace
