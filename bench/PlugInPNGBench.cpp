// An 800 x 480 view of a 6000 x 4000 PNG (ImageMagick's plasma, made once
// in a temporary folder) through the PNG image plug-in and its viewer:
// the first draw (opening the image, which decodes it whole, then one view)
// and a redraw of an open image at 1:1 and at 1:3. The cell cache that
// would wrap the viewer is not part of the library yet: every draw asks the
// plug-in for the whole view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/Paths.hpp"

namespace {

namespace fs = std::filesystem;

// The program folder with the plug-in and the picture, made once.
struct Entorno {
  Entorno() {
    carpeta = fs::temp_directory_path() / ("kt-bench-png-" + std::to_string(::getpid()));
    fs::create_directories(carpeta / "prog");
    fs::copy_file(KARTOVEL_BIN_DIR "/VantoPlugIn_PNG.so", carpeta / "prog" / "VantoPlugIn_PNG.so");
    imagen = (carpeta / "grande.png").string();
    const std::string orden = "convert -size 6000x4000 plasma:fractal -seed 3 -depth 8 '" + imagen + "'";
    ok = std::system(orden.c_str()) == 0;
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath((carpeta / "prog").string()) + "\\pathmira").c_str());
    DString errores("");
    Lista_Mapas_PlugIn.Init("", "", "", errores);
    ok = ok && errores.is_null() && Lista_Mapas_PlugIn.PngOk();
  }
  ~Entorno() { fs::remove_all(carpeta); }
  fs::path carpeta;
  std::string imagen;
  bool ok = false;
};

Entorno& Env() {
  static Entorno e;
  return e;
}

bool Vista(TDibIGformat& img, int escala) {
  TDibIG vista;
  TParamsSubTDib params;
  params.dib = &vista;
  TRectIG origen(1000, 1000, 1000 + 800 * escala - 1, 1000 + 480 * escala - 1), deseado(0, 0, 800, 480);
  return img.Genera_SubTdib2(deseado, origen, params) && vista.Width() == 800;
}

void BM_PrimerDibujo(benchmark::State& state) {
  if (!Env().ok) return state.SkipWithError("no plug-in or no ImageMagick");
  const TStringNomFitx nombre(kt_platform::FromSystemPath(Env().imagen).c_str());
  for (auto _ : state) {
    TDibIGformat img;
    DString error;
    if (!img.Lee(nombre, error, nullptr) || !Vista(img, 1)) return state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_PrimerDibujo)->Unit(benchmark::kMillisecond);

void BM_Redibujo(benchmark::State& state) {
  if (!Env().ok) return state.SkipWithError("no plug-in or no ImageMagick");
  TDibIGformat img;
  DString error;
  if (!img.Lee(TStringNomFitx(kt_platform::FromSystemPath(Env().imagen).c_str()), error, nullptr))
    return state.SkipWithError(error.c_str());
  const int escala = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (!Vista(img, escala)) return state.SkipWithError("draw failed");
  state.counters["Mpixel/s"] =
      benchmark::Counter(800.0 * 480 * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Redibujo)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
