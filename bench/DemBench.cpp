// Elevation models: cells per second through the elevation filter (shading
// and contours, 800 x 480 cells), interpolated heights per second at a
// million coordinates, and a 100 km terrain cross-section.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempStore.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "maps/raster/Dem.hpp"
#include "maps/raster/FiltroDibDem.hpp"
#include "platform/Paths.hpp"

namespace {

// Rolling synthetic terrain [m].
int Terreno(int x, int y) {
  // The product of sine and cosine stays within 1, so heights lie between 300 and 2700: positive,
  // and within the two bytes per cell that both users of this function write.
  return static_cast<int>(1500 + 900 * std::sin(x * 0.013) * std::cos(y * 0.017) + 300 * std::sin((x + y) * 0.05));
}

// A geographic model of n x n cells of `celda` degrees from (5, 45)
// downwards, written to a temporary folder and read.
class Modelo {
public:
  // Writes a header, a projection and a raster file under one base name, then has dem read the
  // model through the header's path.
  Modelo(int n, double celda) : dem(nullptr, nullptr) {
    DString error;
    // The datum list is shared by the whole process, so it is loaded only when still empty. The
    // path is relative to the working directory.
    if (Lista_Datums().Numero() == 0) {
      const TStringNomFitx datums(kt_platform::FromSystemPath("bin/datumsb.dat").c_str());
      if (!Lista_Datums().LeeBin(datums, error)) std::fprintf(stderr, "datum table: %s\n", error.c_str());
    }
    TListaDatums::Pon_Indice_Configurado(0);
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/kartovel-dem-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    std::ofstream(dir + "/m.hdr") << "BYTEORDER I\nNROWS " << n << "\nNCOLS " << n
                                  << "\nNBITS 16\nULXMAP 5\nULYMAP 45\nXDIM " << celda << "\nYDIM " << celda << "\n";
    std::ofstream(dir + "/m.prj") << "Projection GEOGRAPHIC\nDatum WGS84\n";
    std::ofstream bil(dir + "/m.bil", std::ios::binary);
    for (int y = 0; y < n; y++) {
      for (int x = 0; x < n; x++) {
        const int v = Terreno(x, y);
        const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
        bil.write(b, 2);
      }
    }
    // Closing flushes the buffered cells to disk; without it Lee2 could find a truncated raster.
    // The header and projection streams are temporaries, already closed at the end of their own
    // statements.
    bil.close();
    const TStringNomFitx nombre(kt_platform::FromSystemPath(dir + "/m.hdr").c_str());
    if (!dem.Lee2(nombre, error, true, nullptr)) std::fprintf(stderr, "model: %s\n", error.c_str());
  }
  ~Modelo() { std::filesystem::remove_all(dir); }
  std::string dir;
  Tdem dem;
};

}  // namespace

static void BM_FiltroDem_800x480(benchmark::State& state) {
  kt_bench::TempStore store;
  config_global.Sombreado_Todo_DEM = true;
  config_global.Pintar_Curvas_Nivel_DEM = true;
  config_global.Salto_Color_Todo_DEM = 100.0;
  TDibIG alturas;
  alturas.Crea(800, -480, 16);
  for (int y = 0; y < 480; y++) {
    auto* fila = alturas.Fila(y);
    for (int x = 0; x < 800; x++) {
      const int v = Terreno(x, y);
      // Each 16-bit cell x takes bytes 2x and 2x + 1 of the row, low byte first.
      fila[2 * x] = static_cast<uint8_t>(v & 0xFF);
      fila[2 * x + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
  }
  TFiltroDibDem filtro(true, 500, -9999);
  TDibIG destino;
  for (auto _ : state) {
    benchmark::DoNotOptimize(filtro.Aplica(alturas, destino, nullptr));
  }
  state.counters["cells/s"] = benchmark::Counter(state.iterations() * 800.0 * 480.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FiltroDem_800x480)->Unit(benchmark::kMillisecond);

static void BM_Altura_Coord_Millon(benchmark::State& state) {
  Modelo m(1000, 0.001);
  double suma = 0;
  for (auto _ : state) {
    for (int64_t i = 0; i < 1000000; i++) {
      // Scattered over the model: two coprime strides modulo 10^6.
      const double lon = 5.0 + 0.9989 * static_cast<double>((i * 7919) % 1000000) / 1e6;
      // As i covers a million values, each stride visits every residue once. The factor 0.9989
      // keeps longitude below 5.9989 and latitude above 44.0011, within the 1,000 cells of 0.001
      // degree. For example, i = 127 leaves 5713 for longitude, or about 5.0057.
      const double lat = 45.0 - 0.9989 * static_cast<double>((i * 104729) % 1000000) / 1e6;
      suma += m.dem.Altura_Coord(TPuntoCoord(lon, lat), -1.0);
    }
  }
  // Using the sum keeps the compiler from discarding the height lookups as unused.
  benchmark::DoNotOptimize(suma);
  state.counters["points/s"] = benchmark::Counter(state.iterations() * 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Altura_Coord_Millon)->Unit(benchmark::kMillisecond);

// Across the model from west to east at 45.5 N: 1.27 degrees of longitude
// at that latitude is about 100 km, sampled every cell (0.001 degree).
static void BM_Corte_100km(benchmark::State& state) {
  // 1,300 cells of 0.001 degree reach almost to longitude 6.3, so the section's end at 6.27 stays
  // inside the model.
  Modelo m(1300, 0.001);
  const TPuntoCoord desde(5.0, 44.5), hasta(6.27, 44.5);
  int64_t puntos = 0;
  for (auto _ : state) {
    // A new vector for each iteration keeps points of earlier sections out of the count; its
    // construction is part of the measured time.
    VectorP<TPuntoCoord> corte(2000, 2000, true);
    m.dem.Calcula_Corte(desde, hasta, corte, 0.0, false);
    puntos += corte.Numero();
  }
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(puntos), benchmark::Counter::kIsRate);
  // puntos adds up over all iterations, so dividing gives the points of one section.
  state.counters["points"] = static_cast<double>(puntos) / state.iterations();
  state.counters["km"] = TPuntoCoord(5.0, 44.5).Distancia(TPuntoCoord(6.27, 44.5), DIST_ESFERA) / 1000.0;
}
BENCHMARK(BM_Corte_100km)->Unit(benchmark::kMillisecond);
