// The map index over a temporary tree of 2,000 calibration texts (UTM maps
// in 20 folders): reading an indexmap.dat of 2,000 maps without a scan, and
// rescanning the unchanged tree (a date check per file, nothing re-read,
// nothing written). Reads bin/datumsb.dat of the build folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kMapas = 2000, kCarpetas = 20;

// Map i of a grid 50 maps wide, each 2000 m by 1600 m at 2 m per pixel, so that neighbours touch
// without overlapping. For i = 51 the top left corner is x = 402000, y = 4598400. P2 lies 800
// pixels down and so 1600 m further south, which is why y is subtracted.
std::string Texto(int i) {
  const int x = 400000 + (i % 50) * 2000, y = 4600000 - (i / 50) * 1600;
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=m" + std::to_string(i) + ".bmp\r\nBitmapWidth=1000\r\nBitmapHeight=800\r\n</Map>\r\n"
         "<Calibration>\r\nP0=0,0,31T," + std::to_string(x) + "," + std::to_string(y) + "\r\nP1=1000,0,31T," +
         std::to_string(x + 2000) + "," + std::to_string(y) + "\r\nP2=0,800,31T," + std::to_string(x) + "," +
         std::to_string(y - 1600) + "\r\n</Calibration>\r\n";
}

// The tree on disk and the index first built from it, shared by both benchmarks. The constructor
// loads the datums and sets the program path before it scans, and the destructor deletes the whole
// tree.
struct Arbol {
  Arbol() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char plantilla[] = "/tmp/kartovel-indice-XXXXXX";
    raiz = mkdtemp(plantilla);
    DString error;
    Lista_Datums().LeeBin(TStringNomFitx(kt_platform::FromSystemPath("bin/datumsb.dat").c_str()), error);
    std::filesystem::create_directories(raiz + "/prog");
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(raiz + "/prog") + "\\x").c_str());
    for (int c = 0; c < kCarpetas; ++c) std::filesystem::create_directories(raiz + "/mapas/c" + std::to_string(c));
    for (int i = 0; i < kMapas; ++i) {
      // The remainder spreads the maps evenly, 100 to a folder: map 45 goes to c5.
      std::ofstream f(raiz + "/mapas/c" + std::to_string(i % kCarpetas) + "/m" + std::to_string(i) + ".imp");
      f << Texto(i);
    }
    carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(raiz + "/mapas").c_str()), -1);
    TIndiceMapas ix;
    ix.carpetas_prueba = &carpetas;
    ix.Crea_Indice(nullptr, true);
    // The count found by this first forced scan is what both benchmarks compare their own result
    // with.
    mapas = ix.mapas.Numero();
  }
  ~Arbol() { std::filesystem::remove_all(raiz); }
  std::string raiz;
  VectorP<DString> carpetas{2, 2, true};
  int mapas = 0;
};

Arbol& El_Arbol() {
  // Built on the first call and destroyed at program exit. Both benchmarks call this ahead of
  // their loops, so building the tree is not timed.
  static Arbol arbol;
  return arbol;
}

void BM_LeeIndice(benchmark::State& state) {
  Arbol& a = El_Arbol();
  for (auto _ : state) {
    // With no scan requested, an interval of one day (86400 s) and the last scan set to now, no
    // rescan is due. The three are set again in every pass, so nothing an earlier pass left in the
    // global settings matters.
    config_global.Scan_forMaps_NextTime = false;
    config_global.Scan_forMaps_Interval = TDifTemps(86400.0);
    TTempsLocal ahora;
    ahora.Set_Ahora();
    config_global.LastTime_Scan_forMaps = ahora;
    TIndiceMapas ix;
    ix.carpetas_prueba = &a.carpetas;
    ix.Crea_Indice(nullptr, false);
    if (ix.mapas.Numero() != a.mapas) state.SkipWithError("the index file did not read back");
  }
  state.counters["maps"] = a.mapas;
  // kIsRate divides the total by the elapsed time: 2000 maps over 10 iterations in 2 s would show
  // 10000 maps/s.
  state.counters["maps/s"] = benchmark::Counter(static_cast<double>(a.mapas) * state.iterations(),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LeeIndice)->Unit(benchmark::kMillisecond);

void BM_ReescaneaArbol(benchmark::State& state) {
  Arbol& a = El_Arbol();
  for (auto _ : state) {
    TIndiceMapas ix;
    ix.carpetas_prueba = &a.carpetas;
    // The true argument asks for the scan whatever the settings say, so none are prepared here as
    // they are in BM_LeeIndice.
    ix.Crea_Indice(nullptr, true);
    if (ix.mapas.Numero() != a.mapas) state.SkipWithError("maps lost by the rescan");
  }
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(a.mapas) * state.iterations(),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReescaneaArbol)->Unit(benchmark::kMillisecond);

}  // namespace
