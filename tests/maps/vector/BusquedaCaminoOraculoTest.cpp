// The path search against Boost Graph's Dijkstra on random networks of
// 2,000 nodes within 200 km (no pruning applies): random classes, kinds,
// one-way arcs and barriers, no turn bans. For options 15 and 47 and both
// cost algorithms, 100 pairs each: equal total costs (1e-5 relative) over
// the permitted arcs, and the same unreachable pairs. The search without
// a monitor and the one with (each its own way of stepping) agree on the
// route, the steps and the peaks, with and without turn bans.
#include <gtest/gtest.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "DatumsTest.hpp"
#include "base/MonitorProc.hpp"
#include "MapaRutasSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "services/Config.hpp"
#include "maps/vector/BusquedaCamino.hpp"

using kt_red_test::Azar;
using kt_red_test::FicheroRed;

namespace {

using Grafo = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property,
                                    boost::property<boost::edge_weight_t, double>>;

// Node k sits at row k / 50 and column k % 50, so 40 by 50 gives the 2,000 nodes.
constexpr int kFilas = 40, kColumnas = 50;

// With `giros`, one arc in four is banned after one of its node's
// incoming arcs in two.
kt_mpvf::Grafo Red_Azar(uint32_t semilla, bool giros = false) {
  // One generator feeds every draw in turn, so adding or moving a draw changes the whole network a
  // seed gives.
  Azar azar(semilla);
  kt_mpvf::Grafo g;
  const int n = kFilas * kColumnas;
  g.nodos.resize(n);
  for (int k = 0; k < n; k++) {
    const int r = k / kColumnas, c = k % kColumnas;
    // The jitter is at most a third of the spacing, so neighbours never swap places: columns stay
    // at least 0.008 degrees apart, rows 0.01.
    g.nodos[k].x = 7.0 + 0.024 * c + azar.Real(-0.008, 0.008);
    g.nodos[k].y = 45.0 + 0.03 * r + azar.Real(-0.01, 0.01);
  }
  uint32_t clave = 1;
  auto une = [&](int a, int b) {
    kt_mpvf::Arco arco;
    arco.longitud = static_cast<float>(
        kt_rutas_test::Metros(g.nodos[a].x, g.nodos[a].y, g.nodos[b].x, g.nodos[b].y) *
        azar.Real(1.0, 1.5));
    arco.clase = azar.Entre(0, 12);
    arco.tipo = azar.Entre(0, 7);
    // Both directions of a two-way arc share this key, and the length, class and kind; only the
    // barrier is drawn again for the way back.
    arco.clave = clave++;
    arco.barrera = azar.Entre(0, 9) == 0 ? azar.Entre(1, 15) : 0;
    arco.destino = b;
    g.nodos[a].arcos.push_back(arco);
    if (azar.Entre(0, 4) != 0) {  // two-way
      arco.destino = a;
      arco.barrera = azar.Entre(0, 9) == 0 ? azar.Entre(1, 15) : 0;
      g.nodos[b].arcos.push_back(arco);
    }
  };
  // Joining only to the right and to the next row meets each neighbouring pair once; one pair in
  // ten is left unjoined, which helps to cut nodes off.
  for (int k = 0; k < n; k++) {
    const int r = k / kColumnas, c = k % kColumnas;
    if (c + 1 < kColumnas && azar.Entre(0, 9) != 0) une(k, k + 1);
    if (r + 1 < kFilas && azar.Entre(0, 9) != 0) une(k, k + kColumnas);
  }
  // Drawn last, so a seed gives the same nodes and arcs with or without bans. A ban clears one of
  // eight two-bit fields: for i = 3 the mask is 3 << 6, bits 6 and 7.
  if (giros)
    for (kt_mpvf::Nodo& nodo : g.nodos)
      for (kt_mpvf::Arco& a : nodo.arcos)
        if (azar.Entre(0, 3) == 0)
          for (int i = 0; i < 8; i++)
            if (azar.Entre(0, 1) == 0) a.giros = static_cast<uint16_t>(a.giros & ~(3u << (2 * i)));
  return g;
}

// The oracle's own reading of the option bits. Options 15 and 47 differ only in bit 32, which
// admits class 0; neither sets 16, so kind 7 is barred in both, nor 64, so `abierto` never decides
// here.
bool Permitido(const kt_mpvf::Arco& a, int opciones) {
  if (a.barrera != 0) return false;
  if (a.clase == 0 && !(opciones & 32)) return false;
  if (!a.abierto && (opciones & 64)) return false;
  switch (a.tipo) {
    case 2: return (opciones & 2) != 0;
    case 4: return (opciones & 4) != 0;
    case 5: return (opciones & 8) != 0;
    case 7: return (opciones & 16) != 0;
    case 6: return (opciones & 1) != 0;
    default: return true;
  }
}

// With algorithm 1 the length is divided by a class value: classes 0 to 3 give 2, class 4 gives 3,
// and from 5 up the class itself. So 1200 m cost 400 in class 4 and 100 in class 12.
double Coste(const kt_mpvf::Arco& a, int algoritmo) {
  if (algoritmo != 1) return a.longitud;
  int c = a.clase;
  if (c < 5) c--;
  if (c < 2) c = 2;
  return static_cast<double>(a.longitud) / c;
}

class OraculoBusqueda : public kt_test::ConDatums {};

}  // namespace

TEST_F(OraculoBusqueda, CostsEqualBoostDijkstra) {
  const kt_mpvf::Grafo g = Red_Azar(65u);
  kt_mpvf::Red r;
  // Boost's graph is built from g itself, while the search reads the copy after it was written as
  // a section and read back.
  r.grafo = g;
  FicheroRed fichero(kt_mpvf::Escribe_Seccion({r}));
  TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
  ASSERT_TRUE(redes.Lee(fichero.f(), false, 0, nullptr));
  TRedMapa& red = *redes.detallada;
  const int n = static_cast<int>(g.nodos.size());
  // The loops overwrite these global settings, so their values are kept to be put back at the end.
  const int a0 = config_global.Algorithm_Shortest_Route, p0 = config_global.Params_Shortest_Route;
  // Made outside the loops, so the four combinations draw different pairs, the same ones on each
  // run.
  Azar azar(1316u);
  int inalcanzables = 0;
  for (int opciones : {15, 47}) {
    for (int algoritmo : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "options " << opciones << ", algorithm " << algoritmo);
      config_global.Algorithm_Shortest_Route = algoritmo;
      config_global.Params_Shortest_Route = opciones;
      // Built anew for each combination, since the options decide which arcs exist and the
      // algorithm their weights.
      Grafo bg(n);
      for (int k = 0; k < n; k++)
        for (const kt_mpvf::Arco& a : g.nodos[k].arcos)
          if (Permitido(a, opciones)) boost::add_edge(k, a.destino, Coste(a, algoritmo), bg);
      for (int i = 0; i < 100; i++) {
        const int a = azar.Entre(0, n - 1), b = azar.Entre(0, n - 1);
        if (a == b) continue;
        std::vector<double> dist(n);
        boost::dijkstra_shortest_paths(
            bg, a, boost::distance_map(boost::make_iterator_property_map(
                       dist.begin(), boost::get(boost::vertex_index, bg))));
        // Boost leaves a node it can't reach at the largest double; half of that is far above any
        // real cost here.
        const bool alcanzable = dist[b] < std::numeric_limits<double>::max() / 2;
        TRuta ruta;
        double coste = -1;
        DString error;
        const bool ok =
            Busca_Camino(red, a, b, -1.0, ruta, coste, nullptr, nullptr, error, 1.05);
        ASSERT_EQ(ok, alcanzable) << a << " -> " << b << " " << error.c_str();
        if (!ok) {
          inalcanzables++;
          continue;
        }
        // The tolerance grows with the cost: a path of 50,000 may differ by 0.5.
        EXPECT_NEAR(coste, dist[b], 1e-5 * dist[b]) << a << " -> " << b;
      }
    }
  }
  config_global.Algorithm_Shortest_Route = a0;
  config_global.Params_Shortest_Route = p0;
  // Without one such pair, the agreement on unreachable ones would have gone untested.
  EXPECT_GT(inalcanzables, 0) << "the networks should leave some pairs apart";
}

namespace {
// What a search answered, to set one way of stepping against another.
struct Respuesta {
  bool ok;
  double coste;
  int pasos, max_abiertos, max_registros;
  std::vector<int> nodos;
  // Compares every field, the cost exactly and the route node by node; a field added later is
  // compared too.
  bool operator==(const Respuesta&) const = default;
};
}  // namespace

TEST_F(OraculoBusqueda, WithAndWithoutAMonitorTheSameSteps) {
  const int a0 = config_global.Algorithm_Shortest_Route, p0 = config_global.Params_Shortest_Route;
  config_global.Algorithm_Shortest_Route = 1;
  config_global.Params_Shortest_Route = 15;
  for (const int variante : {0, 1, 2}) {
    SCOPED_TRACE(variante == 0   ? "no turn bans"
                 : variante == 1 ? "turn bans"
                                 : "turn bans, whole-metre lengths, loops and parallel arcs");
    kt_mpvf::Red r;
    r.grafo = Red_Azar(66u, variante > 0);
    if (variante == 2) {
      // Many equal values: lengths in whole metres, some of them 0; a node
      // in ten gets an arc to itself and a second arc beside its first.
      Azar azar(67u);
      // Rounds to multiples of 500: 1240 becomes 1000 and 1250 becomes 1500. Each direction is
      // drawn separately, so a two-way arc may be 0 one way only.
      for (kt_mpvf::Nodo& nodo : r.grafo.nodos)
        for (kt_mpvf::Arco& a : nodo.arcos)
          a.longitud = azar.Entre(0, 19) == 0 ? 0.0f : std::round(a.longitud / 500.0f) * 500.0f;
      for (int k = 0; k < static_cast<int>(r.grafo.nodos.size()); k++) {
        kt_mpvf::Nodo& nodo = r.grafo.nodos[k];
        // The limit of 5 keeps a node at 7 arcs or fewer once the two below are added.
        if (nodo.arcos.empty() || nodo.arcos.size() > 5 || azar.Entre(0, 9) != 0) continue;
        kt_mpvf::Arco gemelo = nodo.arcos[0];
        // The grid has at most 3,910 joined pairs, so keys raised by 100000 or 200000 can't meet a
        // key given by `une`.
        gemelo.clave += 100000;
        nodo.arcos.push_back(gemelo);
        kt_mpvf::Arco lazo = nodo.arcos[0];
        lazo.destino = k;
        lazo.clave += 200000;
        nodo.arcos.push_back(lazo);
      }
    }
    FicheroRed fichero(kt_mpvf::Escribe_Seccion({r}));
    TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
    ASSERT_TRUE(redes.Lee(fichero.f(), false, 0, nullptr));
    TRedMapa& red = *redes.detallada;
    const int n = static_cast<int>(r.grafo.nodos.size());
    // Seeded again for each variant, so all three search the same pairs.
    Azar azar(1317u);
    auto busca = [&](int a, int b, TMonitorProc* monitor) {
      TRuta ruta;
      // Starts zeroed, so two failed searches that write no cost still compare equal.
      Respuesta x{};
      DString error;
      x.ok = Busca_Camino(red, a, b, -1.0, ruta, x.coste, monitor, nullptr, error, 1.05);
      // These figures aren't tied to a call, so they are copied before the next search runs.
      x.pasos = Estadistica_Busqueda().pasos;
      x.max_abiertos = Estadistica_Busqueda().max_abiertos;
      x.max_registros = Estadistica_Busqueda().max_registros;
      if (ruta.puntos_onroad)
        for (int k = 0; k < ruta.puntos_onroad->Numero(); k++)
          x.nodos.push_back((*ruta.puntos_onroad)[k].nodo);
      return x;
    };
    int encontradas = 0;
    for (int i = 0; i < 60; i++) {
      const int a = azar.Entre(0, n - 1), b = azar.Entre(0, n - 1);
      if (a == b) continue;
      TMonitorProc monitor;
      const Respuesta sin = busca(a, b, nullptr), con = busca(a, b, &monitor);
      // If the printed counts agree, the difference lies in the outcome, the cost or the nodes.
      EXPECT_TRUE(sin == con) << a << " -> " << b << ": " << sin.pasos << " / " << con.pasos
                              << " steps, " << sin.max_abiertos << " / " << con.max_abiertos
                              << " open, " << sin.max_registros << " / " << con.max_registros
                              << " records";
      if (sin.ok) encontradas++;
    }
    // Two failures also compare equal, so each variant must find more than 20 routes for the
    // comparison to mean something.
    EXPECT_GT(encontradas, 20);
  }
  config_global.Algorithm_Shortest_Route = a0;
  config_global.Params_Shortest_Route = p0;
}
