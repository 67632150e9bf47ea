// Road networks of fast vector maps: loading cells of 4,000 nodes (read,
// inflate, index and decode the coordinates) and node lookups, on a section
// the network writer made (two networks, so that cells load on demand).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "EscritorRed.hpp"
#include "base/StringNomFitx.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/RedMapa.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kNodosCelda = 4000;

uint32_t Azar(uint32_t& s) {
  s = s * 1664525u + 1013904223u;
  return s >> 8;
}

// A network of `celdas` cells of 4,000 nodes, 2-4 arcs a node to nearby
// ids, road classes and kinds as a town's: half the nodes compact.
kt_mpvf::Red Red(int celdas, bool bajos) {
  kt_mpvf::Red red;
  red.opciones.nodos_por_celda = kNodosCelda;
  red.opciones.bajos = bajos;
  const int n = celdas * kNodosCelda;
  red.grafo.nodos.resize(n);
  uint32_t s = 7, clave = 1;
  for (int k = 0; k < n; k++) {
    kt_mpvf::Nodo& nodo = red.grafo.nodos[k];
    nodo.x = 2.0 + (k % 400) * 0.0005 + (Azar(s) % 100) * 1e-6;
    nodo.y = 41.0 + (k / 400) * 0.0005 + (Azar(s) % 100) * 1e-6;
    const int arcos = 2 + static_cast<int>(Azar(s) % 3);
    for (int i = 0; i < arcos; i++) {
      kt_mpvf::Arco a;
      a.destino = std::clamp(k + static_cast<int>(Azar(s) % 801) - 400, 0, n - 1);
      a.longitud = static_cast<float>(10 + Azar(s) % 500);
      a.clase = static_cast<int>(Azar(s) % 12);
      a.tipo = static_cast<int>(Azar(s) % 8);
      a.clave = clave++ / 2;
      if (k % 2) a.giros = static_cast<uint16_t>(Azar(s));
      nodo.arcos.push_back(a);
    }
  }
  return red;
}

// The section file, written once.
const std::string& Fichero(bool bajos) {
  static std::string rutas[2];
  std::string& ruta = rutas[bajos ? 1 : 0];
  if (ruta.empty()) {
    ruta = bajos ? "bench-red-bajos.bin" : "bench-red.bin";
    const std::string bytes = kt_mpvf::Escribe_Seccion({Red(40, bajos), Red(1, bajos)});
    FILE* f = std::fopen(ruta.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return ruta;
}

struct Abierta {
  explicit Abierta(bool bajos) : redes(new TRedMapa(true), new TRedMapa(false)) {
    f.Abre(TStringNomFitx(kt_platform::FromSystemPath(Fichero(bajos)).c_str()),
           FQ_READ | FQ_BINARY | FQ_HANDLE);
    if (!redes.Lee(f, true, 0, nullptr)) std::abort();
  }
  TFicheroThreaded f;
  TRedesMapa redes;
};

// Visits the 40 cells in turn: with at most 30 kept, every visit loads.
void BM_CargaCelda(benchmark::State& state) {
  Abierta a(state.range(0) != 0);
  TRedMapa& red = *a.redes.detallada;
  int celda = 0;
  TTablaTiposArco tabla;
  for (auto _ : state) {
    benchmark::DoNotOptimize(red.Registro_Nodo(celda * kNodosCelda + 17, tabla));
    celda = (celda + 1) % red.Num_Celdas();
  }
  state.SetItemsProcessed(state.iterations() * kNodosCelda);
  state.counters["cells/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CargaCelda)->Arg(0)->Arg(1)->ArgName("low_bytes");

// Random node lookups over 20 loaded cells (80,000 nodes), then the same
// walking the arcs of a node (the search's pattern).
void BM_BuscaNodo(benchmark::State& state) {
  Abierta a(false);
  TRedMapa& red = *a.redes.detallada;
  uint32_t s = 11;
  TTablaTiposArco tabla;
  for (auto _ : state) {
    const int id = static_cast<int>(Azar(s) % (20 * kNodosCelda));
    benchmark::DoNotOptimize(red.Registro_Nodo(id, tabla));
  }
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuscaNodo);

void BM_RecorreArcos(benchmark::State& state) {
  Abierta a(false);
  TRedMapa& red = *a.redes.detallada;
  int nodo = 0;
  int64_t arcos = 0;
  for (auto _ : state) {
    TCursorNodo c;
    c.Carga(red, nodo);
    int siguiente = nodo;
    for (int i = 0; i < c.Num_Arcos(); i++) {
      benchmark::DoNotOptimize(c.Longitud(i) + c.Clase(i) + c.Clave(i));
      siguiente = c.Destino(i);
    }
    arcos += c.Num_Arcos();
    nodo = siguiente % (20 * kNodosCelda);
  }
  state.counters["lookups/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["arcs/s"] =
      benchmark::Counter(static_cast<double>(arcos), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecorreArcos);

}  // namespace
