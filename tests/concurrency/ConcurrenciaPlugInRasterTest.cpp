// Zone reads of one plug-in raster from several threads at once: the PNG
// image plug-in declares itself concurrent for large images, so the viewer
// calls it without its lock; every zone must still come out whole.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ImagenPrueba.hpp"
#include "ProgramaPlugIns.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"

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

}  // namespace
