// Searches larger than the handheld's fixed tables (39 blocks of 1000
// records, 10000 open entries): the tables are sized from the network, so
// a path that exists is found. The network is a tree of six arcs a node,
// six levels deep (46,656 leaves), whose every leaf leads on to one sink:
// when the search reaches the sink every record is still alive and every
// leaf's arc waits in the open list.
#include <gtest/gtest.h>

#include "DatumsTest.hpp"
#include "base/MonitorProc.hpp"
#include "MapaRutasSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/ListaAbierta.hpp"
#include "services/Config.hpp"

using kt_red_test::FicheroRed;

namespace {

constexpr int kRamas = 6, kNiveles = 6;
constexpr float kTramo = 100.0f;        // [m] a tree arc
constexpr float kHastaSumidero = 1000.0f;  // [m] plus the leaf's number, a leaf's arc

// The tree's nodes level by level from the root (node 0), then the sink.
kt_mpvf::Grafo Arbol_Con_Sumidero(int& sumidero, int& hojas) {
  kt_mpvf::Grafo g;
  std::vector<int> nivel{0};
  g.nodos.emplace_back();
  g.nodos[0].x = 7.0;
  g.nodos[0].y = 45.0;
  uint32_t clave = 1;
  for (int n = 1; n <= kNiveles; n++) {
    std::vector<int> siguiente;
    for (int padre : nivel)
      for (int r = 0; r < kRamas; r++) {
        const int id = static_cast<int>(g.nodos.size());
        kt_mpvf::Nodo nodo;
        nodo.x = 7.0 + 0.015 * n;
        nodo.y = 45.0 + 0.02 * static_cast<double>(siguiente.size()) / 50000.0;
        g.nodos.push_back(nodo);
        kt_mpvf::Arco a;
        a.destino = id;
        a.longitud = kTramo;
        a.clase = 5;
        a.clave = clave++;
        g.nodos[padre].arcos.push_back(a);
        siguiente.push_back(id);
      }
    nivel.swap(siguiente);
  }
  sumidero = static_cast<int>(g.nodos.size());
  hojas = static_cast<int>(nivel.size());
  kt_mpvf::Nodo s;
  s.x = 7.2;  // 8.7 km from the leaves: the 20000 steps near the end never start
  s.y = 45.01;
  g.nodos.push_back(s);
  for (size_t i = 0; i < nivel.size(); i++) {
    kt_mpvf::Arco a;
    a.destino = sumidero;
    a.longitud = kHastaSumidero + static_cast<float>(nivel.size() - i);
    a.clase = 5;
    a.clave = clave++;
    g.nodos[nivel[i]].arcos.push_back(a);
  }
  return g;
}

class EscalaBusqueda : public kt_test::ConDatums {};

}  // namespace

TEST_F(EscalaBusqueda, ALargerNetworkThanTheHandheldTablesIsSearchedWhole) {
  int sumidero = 0, hojas = 0;
  kt_mpvf::Red r;
  r.grafo = Arbol_Con_Sumidero(sumidero, hojas);
  ASSERT_EQ(hojas, 46656);
  FicheroRed fichero(kt_mpvf::Escribe_Seccion({r}));
  TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
  ASSERT_TRUE(redes.Lee(fichero.f(), false, 0, nullptr));
  TRedMapa& red = *redes.detallada;
  const int a0 = config_global.Algorithm_Shortest_Route, p0 = config_global.Params_Shortest_Route;
  config_global.Algorithm_Shortest_Route = 0;
  config_global.Params_Shortest_Route = 15;
  // The last leaf's arc is the shortest way to the sink.
  const double esperado = kNiveles * kTramo + kHastaSumidero + 1.0;
  for (const bool con_monitor : {false, true}) {
    SCOPED_TRACE(con_monitor ? "with a monitor" : "without a monitor");
    TMonitorProc monitor;
    TRuta ruta;
    double coste = -1;
    DString error;
    ASSERT_TRUE(Busca_Camino(red, 0, sumidero, -1.0, ruta, coste, con_monitor ? &monitor : nullptr,
                             nullptr, error, 1.05))
        << error.c_str();
    EXPECT_NEAR(coste, esperado, 1e-3);
    EXPECT_GT(Estadistica_Busqueda().max_registros, 39000) << "more records than 39 blocks";
    EXPECT_GT(Estadistica_Busqueda().max_abiertos, 10000) << "more open entries than 10000";
  }
  config_global.Algorithm_Shortest_Route = a0;
  config_global.Params_Shortest_Route = p0;
}

// Without its network, an open list keeps the handheld's limit; a search
// raises it, never below.
TEST(ListaAbierta, LimitSizedBySearchNeverBelowTheHandheld) {
  struct Caso {
    bool pon;  // Pon_Limite(pedido) called
    int pedido, limite;
  } casos[] = {{false, 0, TListaAbierta::kMaxEntradas}, {true, 0, TListaAbierta::kMaxEntradas},
               {true, -5, TListaAbierta::kMaxEntradas}, {true, 9999, TListaAbierta::kMaxEntradas},
               {true, 250000, 250000}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.pon ? c.pedido : -1);
    TListaRapida rapida;
    if (c.pon) rapida.Pon_Limite(c.pedido);
    for (int i = 0; i < c.limite; i++) ASSERT_TRUE(rapida.Inserta(1.0f, i, 0, 0, 0));
    EXPECT_THROW(rapida.Inserta(1.0f, 0, 0, 0, 0), TXErrorLimitesCaminoCorto);
  }
}

// The loaded cells a network keeps: every cell when they fit the memory
// budget, else as many average cells as fit it, never below 31.
TEST(RedMapa, CellsKeptFromTheMemoryBudget) {
  struct Caso {
    const char* legend;
    int64_t bytes;
    int32_t celdas;
    int64_t presupuesto;
    int32_t esperado;
  } casos[] = {
      {"all fit", 1000000, 200, 2000000, 200},
      {"exactly fit", 1000000, 200, 1000000, 200},
      {"half fit", 1000000, 200, 500000, 100},
      {"fewer than the least", 1000000, 200, 10000, 31},
      {"few cells", 1000000, 10, 0, 31},
      {"no budget", 1000000, 200, 0, 31},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(TRedMapa::Celdas_En_Memoria(c.bytes, c.celdas, c.presupuesto), c.esperado);
  }
}
