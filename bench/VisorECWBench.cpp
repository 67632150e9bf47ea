// Wavelet images: an 800 x 480 zone of a 10000 x 10000 JPEG 2000 image
// (3 bands, 1024-pixel tiles, lossy, made by gdal_translate from a tiled
// pattern) read through the viewer at full resolution and at 1/8. Warm:
// one open viewer, the zone walking over the image (at 1/8 the library's
// cache soon holds the whole reduced level); cold: the viewer opened for
// each zone, so nothing decoded before is reused.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempStore.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/VisorECW.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kLado = 10000, kTesela = 1000;

class Imagen {
public:
  Imagen() {
    char tmpl[] = "/tmp/kartovel-ecw-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    std::ofstream ppm(dir + "/t.ppm", std::ios::binary);
    ppm << "P6\n" << kTesela << " " << kTesela << "\n255\n";
    for (int y = 0; y < kTesela; ++y)
      for (int x = 0; x < kTesela; ++x) {
        const char p[3] = {static_cast<char>((x * 3 + y) & 0xFF), static_cast<char>((x ^ y) & 0xFF),
                           static_cast<char>(((x / 16) * 29 + (y / 16) * 53) & 0xFF)};
        ppm.write(p, 3);
      }
    ppm.close();
    // A mosaic of 10 x 10 copies of the tile, as a GDAL virtual raster.
    std::ofstream vrt(dir + "/m.vrt");
    vrt << "<VRTDataset rasterXSize=\"" << kLado << "\" rasterYSize=\"" << kLado << "\">\n";
    for (int b = 1; b <= 3; ++b) {
      vrt << " <VRTRasterBand dataType=\"Byte\" band=\"" << b << "\">\n";
      for (int i = 0; i < kLado / kTesela; ++i)
        for (int j = 0; j < kLado / kTesela; ++j)
          vrt << "  <SimpleSource><SourceFilename relativeToVRT=\"1\">t.ppm</SourceFilename><SourceBand>" << b
              << "</SourceBand><SrcRect xOff=\"0\" yOff=\"0\" xSize=\"" << kTesela << "\" ySize=\"" << kTesela
              << "\"/><DstRect xOff=\"" << j * kTesela << "\" yOff=\"" << i * kTesela << "\" xSize=\"" << kTesela
              << "\" ySize=\"" << kTesela << "\"/></SimpleSource>\n";
      vrt << " </VRTRasterBand>\n";
    }
    vrt << "</VRTDataset>\n";
    vrt.close();
    const std::string orden = "gdal_translate -q --config GDAL_NUM_THREADS 4 -of JP2OpenJPEG -co QUALITY=25 "
                              "-co BLOCKXSIZE=1024 -co BLOCKYSIZE=1024 -a_srs EPSG:32631 "
                              "-a_ullr 400000 4700000 500000 4600000 " +
                              dir + "/m.vrt " + dir + "/m.jp2";
    ok = std::system(orden.c_str()) == 0;
  }
  ~Imagen() { std::filesystem::remove_all(dir); }
  std::string dir;
  bool ok = false;
};

Imagen& La_Imagen() {
  static Imagen imagen;
  return imagen;
}

void Zona(benchmark::State& state) {
  kt_bench::TempStore store;
  Imagen& imagen = La_Imagen();
  if (!imagen.ok) {
    state.SkipWithError("gdal_translate could not write the image");
    return;
  }
  const int factor = static_cast<int>(state.range(0));
  const bool frio = state.range(1) != 0;
  const TStringNomFitx nombre(kt_platform::FromSystemPath(imagen.dir + "/m.jp2").c_str());
  TVisorECW visor;
  DString error;
  if (!visor.Abre(nombre, error, nullptr)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The zone walks over the image so that no two reads hit the same tiles.
  int x = 0, y = 0;
  for (auto _ : state) {
    const int w = 800 * factor, h = 480 * factor;
    if (x + w > kLado) {
      x = 0;
      y += h;
    }
    if (y + h > kLado) y = 0;
    if (frio && !visor.Abre(nombre, error, nullptr)) {
      state.SkipWithError(error.c_str());
      return;
    }
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    if (!visor.Genera_SubTdib(TRectIG(x, y, x + w - 1, y + h - 1), TRectIG(0, 0, 800, 480), params)) {
      state.SkipWithError(params.error.c_str());
      return;
    }
    benchmark::DoNotOptimize(dib.GetBits());
    x += w;
  }
  state.counters["zones/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["Mpx/s"] = benchmark::Counter(800.0 * 480.0 * state.iterations() * 1e-6, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(Zona)
    ->ArgNames({"factor", "cold"})
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
