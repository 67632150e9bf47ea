// An 800 x 480 view at 1:1 of a tile map (".wgom") served by the loopback
// tile service of the tests, through the engine's image reader: the
// plug-in list, the plug-in viewer wrapped in the cell cache, the tile
// plug-in downloading through the engine's HTTP record, the PNG plug-in
// reading each tile. First draw: a freshly opened map, every tile
// downloaded; redraw: the same open map, every cell from the cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ServidorTeselas.hpp"
#include "TempStore.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

namespace fs = std::filesystem;

struct Entorno {
  Entorno() {
    carpeta = fs::temp_directory_path() / ("kt-bench-tiles-" + std::to_string(::getpid()));
    fs::create_directories(carpeta / "prog");
    fs::create_directories(carpeta / "temp");
    fs::copy_file(KARTOVEL_BIN_DIR "/VantoPlugIn_PNG.so", carpeta / "prog" / "VantoPlugIn_PNG.so");
    fs::copy_file(KARTOVEL_BIN_DIR "/VantoPlugIn_Skelmor.so", carpeta / "prog" / "VantoPlugIn_Skelmor.so");
    kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\Skelmor", "Template_Server", servicio.Base());
    mapa = (carpeta / "world.wgom").string();
    std::ofstream(mapa) << "SERVIDOR_PRINCIPAL=" << servicio.Base() << "/\r\nSERVIDOR_SECUNDARI=" << servicio.Base()
                        << "/\r\nTIPO=0\r\nPIXWIDTH=33554432\r\nPIXHEIGHT=33554432\r\nCACHEDX=256\r\nCACHEDY=256\r\n"
                           "FORMAT=png\r\n";
    config_global.Temporal = kt_platform::FromSystemPath((carpeta / "temp").string()).c_str();
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath((carpeta / "prog").string()) + "\\pathmira").c_str());
    DString errores("");
    Lista_Mapas_PlugIn.Init("", "", "", errores);
    ok = errores.is_null() && Lista_Mapas_PlugIn.PngOk();
  }
  ~Entorno() { fs::remove_all(carpeta); }
  kt_bench::TempStore registro;
  kt_test::ServidorTeselas servicio;
  fs::path carpeta;
  std::string mapa;
  bool ok = false;
};

Entorno& Env() {
  static Entorno e;
  return e;
}

std::unique_ptr<TDibIGformat> Abre() {
  auto imagen = std::make_unique<TDibIGformat>();
  DString error;
  if (!imagen->Lee(TStringNomFitx(kt_platform::FromSystemPath(Env().mapa).c_str()), error, nullptr)) return nullptr;
  return imagen;
}

bool Vista(TDibIGformat& imagen) {
  const int ox = 1000 * 256 + 100, oy = 500 * 256 + 37;
  TDibIG vista;
  TParamsSubTDib params;
  params.dib = &vista;
  params.multithread = false;
  TRectIG deseado(0, 0, 800, 480), origen(ox, oy, ox + 799, oy + 479);
  return imagen.Genera_SubTdib2(deseado, origen, params) && vista.Width() == 800;
}

void BM_TeselasPrimerDibujo(benchmark::State& state) {
  if (!Env().ok) return state.SkipWithError("plug-ins not loaded");
  for (auto _ : state) {
    auto imagen = Abre();
    if (!imagen || !Vista(*imagen)) return state.SkipWithError("draw failed");
  }
}
BENCHMARK(BM_TeselasPrimerDibujo)->Unit(benchmark::kMillisecond);

void BM_TeselasRedibujo(benchmark::State& state) {
  if (!Env().ok) return state.SkipWithError("plug-ins not loaded");
  auto imagen = Abre();
  if (!imagen || !Vista(*imagen)) return state.SkipWithError("draw failed");
  const size_t pedidas = Env().servicio.Rutas().size();
  for (auto _ : state)
    if (!Vista(*imagen)) return state.SkipWithError("draw failed");
  state.counters["downloads"] = static_cast<double>(Env().servicio.Rutas().size() - pedidas);
}
BENCHMARK(BM_TeselasRedibujo)->Unit(benchmark::kMillisecond);

}  // namespace
