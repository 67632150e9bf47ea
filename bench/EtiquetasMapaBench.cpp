// Drawing the labels of a fast vector map: an 800 x 480 map view over a
// 16-bit back buffer holding 3,000 labels, half of them the map's own
// labels and half named points, street names and numbers in 11-pixel Arial
// (one frame per iteration, the clear of the back buffer included; the
// tiles stay in the tile cache). The second benchmark draws 3,000 labels
// turned along roads (a font with escapement and orientation) straight
// through a device context.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "MapaFastEscena.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/LogFont.hpp"
#include "platform/TextoFreeType.hpp"

namespace {

using kt_bench::kAltoVista;
using kt_bench::kAnchoVista;
constexpr int kEtiquetasTesela = 750;

const char* const kNombres[] = {"Main Street", "Rue Saint-\xC9loi", "Calle Mayor", "Via Roma", "Station Road",
                                "High St", "Avenida del Mar", "Church Lane", "Mill Road", "Bahnhofstra\xDF" "e",
                                "Park Avenue", "Quai des Orf\xE8vres", "Camino Real", "North Rd", "Ponte Vecchio"};

std::string Nombre(std::mt19937& g, int i) {
  const std::string n = kNombres[g() % (sizeof(kNombres) / sizeof(kNombres[0]))];
  return i % 3 == 0 ? n : n + " " + std::to_string(1 + g() % 240);
}

kt_mpvf::Tesela Tesela(double x0, double y0, double x1, double y1, unsigned semilla) {
  std::mt19937 g(semilla);
  std::uniform_real_distribution<double> ux(x0 + 5, x1 - 5), uy(y0 + 5, y1 - 5);
  kt_mpvf::Tesela t;
  t.min_x = x0;
  t.min_y = y0;
  t.max_x = x1;
  t.max_y = y1;
  for (int i = 0; i < kEtiquetasTesela / 2; i++) {
    kt_mpvf::Rasgo r;
    r.id = i;
    r.capa = 5;
    r.nombre = Nombre(g, i);
    r.puntos = {{ux(g), uy(g)}};
    t.rasgos.push_back(r);
  }
  for (int i = 0; i < kEtiquetasTesela - kEtiquetasTesela / 2; i++)
    t.etiquetas.push_back({static_cast<float>(ux(g)), static_cast<float>(uy(g)), Nombre(g, i), 0});
  return t;
}

void BM_EtiquetasMapaFast(benchmark::State& state) {
  std::unique_ptr<kt_bench::EscenaMapaFast> e = kt_bench::Prepara_Mapa_Fast(
      [](double x0, double y0, double x1, double y1, int f, int k) { return Tesela(x0, y0, x1, y1, 41u + f * 2 + k); });
  if (!e->mapa) {
    state.SkipWithError("the map was not read");
    return;
  }
  const int blancos = kt_bench::Pinta_Frames_Mapa_Fast(state, *e, 0xFFFF);
  state.counters["labels"] = e->rasgos + e->etiquetas;
  state.counters["inked_px"] = kAnchoVista * kAltoVista - blancos;
}

void BM_EtiquetasGiradas(benchmark::State& state) {
  namespace kp = kt_platform;
  kp::Asegura_DibujanteTexto();
  auto bmp = kp::Bitmap::CreaCompatible(kAnchoVista, kAltoVista);
  kp::ContextoDispositivo dc;
  dc.Selecciona(bmp.get());
  std::mt19937 g(7);
  struct Etiqueta {
    int x, y, angulo;
    std::wstring texto;
  };
  std::vector<Etiqueta> etiquetas;
  for (int i = 0; i < 3000; i++) {
    const std::string n = Nombre(g, i);
    etiquetas.push_back({static_cast<int>(g() % kAnchoVista), static_cast<int>(g() % kAltoVista),
                         static_cast<int>(g() % 36) * 100, std::wstring(n.begin(), n.end())});
  }
  const kp::Brocha blanca(0xFFFFFF);
  dc.SetBkMode(kp::kTransparente);
  for (auto _ : state) {
    dc.FillRect(kp::Rect{0, 0, kAnchoVista, kAltoVista}, &blanca);
    for (const Etiqueta& et : etiquetas) {
      kp::LOGFONTW lf;
      lf.lfHeight = 11;
      lf.lfEscapement = lf.lfOrientation = et.angulo;
      wcscpy(lf.lfFaceName, L"Arial");
      kp::Fuente f(kp::DescripcionDeLogFont(lf));
      kp::ObjetoGdi* antes = dc.Selecciona(&f);
      dc.TextOut(et.x, et.y, et.texto);
      dc.Selecciona(antes);
    }
    benchmark::ClobberMemory();
  }
  dc.Selecciona(kp::ObjetoStock(kp::kStockBitmapInicial));
  state.counters["labels"] = static_cast<double>(etiquetas.size());
}

}  // namespace

BENCHMARK(BM_EtiquetasMapaFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EtiquetasGiradas)->Unit(benchmark::kMillisecond);
