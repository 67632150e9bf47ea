// Zone reads of one plug-in raster from several threads at once: the PNG
// image plug-in declares itself concurrent for large images, so the viewer
// calls it without its lock; every zone must still come out whole. And a
// raster whose plug-in asks for the cell cache, drawn by four threads while
// the loaders run, then closed mid-load.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ImagenPrueba.hpp"
#include "ProgramaPlugIns.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"

namespace {

// The colour of picture pixel (x, y): red x, green y, blue x + y (low bytes).
uint32_t Color(int x, int y) { return (x & 255) | (y & 255) << 8 | ((x + y) & 255) << 16; }

TEST(ConcurrenciaPlugInRaster, ZonesReadAtOnceComeOutWhole) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade_PNG();
  ASSERT_EQ(prog.Init(), "");
  const std::string png = prog.dir.file("grande.png");
  ASSERT_TRUE(kt_test::EscribePNG(png, 1200, 1150, Color));
  TVisorPlugInRasters visor;
  DString error;
  ASSERT_TRUE(visor.Abre(TStringNomFitx(kt_platform::FromSystemPath(png).c_str()), error, nullptr)) << error.c_str();
  ASSERT_EQ(visor.Avanzados().concurrent, 1);
  std::atomic<int> malas{0};
  auto lector = [&](int semilla) {
    for (int i = 0; i < 20; ++i) {
      const int x = (semilla * 97 + i * 53) % 1100, y = (semilla * 31 + i * 71) % 1050;
      TDibIG zona;
      TParamsSubTDib params;
      params.dib = &zona;
      if (!visor.Genera_SubTdib(TRectIG(x, y, x + 99, y + 99), TRectIG(0, 0, 100, 100), params)) {
        ++malas;
        continue;
      }
      for (int p = 0; p < 100; p += 33) {
        const TColorIG c = zona.GetPixel(p, 99 - p);  // memory row 99 - p is picture row p
        if (c.Word() != Color(x + p, y + p)) ++malas;
      }
    }
  };
  std::vector<std::thread> hilos;
  for (int t = 0; t < 4; ++t) hilos.emplace_back(lector, t);
  for (auto& h : hilos) h.join();
  EXPECT_EQ(malas, 0);
}

// The test plug-in paints blue the column and green the row (low bytes);
// the cache keeps 16-bit colours.
TEST(ConcurrenciaPlugInRaster, CachedRasterDrawnWhileLoadersRunThenClosed) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade("guion", "Guion");
  ASSERT_EQ(prog.Init(), "");
  using Guion = void (*)(int, const char*, const char*, int, int, const char*);
  prog.Funcion<Guion>(0, "Prueba_Guion")(
      1, "", "cache_it=1\r\ncache_dx=64\r\ncache_dy=64\r\ncache_multithread=1\r\ntest_size=3000x2000", 0, 0, "");
  auto imagen = std::make_unique<TDibIGformat>();
  DString error;
  ASSERT_TRUE(imagen->Lee(TStringNomFitx("a.tst"), error, nullptr)) << error.c_str();
  ASSERT_NE(dynamic_cast<TVisorKartovelFormat_Cache*>(imagen->Visor()), nullptr);
  TVisorGrandesBitmaps* visor = imagen->Visor();
  std::atomic<int> malas{0};
  auto pintor = [&](int semilla) {
    for (int i = 0; i < 30; ++i) {
      const int x = (semilla * 389 + i * 157) % 2800, y = (semilla * 211 + i * 97) % 1800;
      TDibIG zona;
      TParamsSubTDib params;
      params.dib = &zona;
      params.multithread = i % 3 != 0;  // every third zone waits for its cells
      if (!visor->Genera_SubTdib(TRectIG(x, y, x + 149, y + 99), TRectIG(0, 0, 150, 100), params)) {
        ++malas;
        continue;
      }
      if (params.multithread) continue;
      for (int p = 0; p < 100; p += 33) {
        const TColorIG c = zona.GetPixel(p, p);
        if (std::abs(c.Blue() - ((x + p) & 255)) > 7 || std::abs(c.Green() - ((y + p) & 255)) > 3) ++malas;
      }
    }
  };
  std::vector<std::thread> hilos;
  for (int t = 0; t < 4; ++t) hilos.emplace_back(pintor, t);
  for (auto& h : hilos) h.join();
  EXPECT_EQ(malas, 0);
  // Closed while background loads are still queued.
  TDibIG zona;
  TParamsSubTDib params;
  params.dib = &zona;
  params.multithread = true;
  visor->Genera_SubTdib(TRectIG(0, 0, 2999, 1999), TRectIG(0, 0, 300, 200), params);
  imagen.reset();
}

}  // namespace
