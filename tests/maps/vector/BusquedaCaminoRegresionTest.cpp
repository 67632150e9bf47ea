// The routes of the path search against those it found before its open
// list was changed (tests/data/busqueda/rutas_referencia.txt, see the
// README there): the same route, node by node, and the same cost, where
// equal values leave the choice to the order of the entries. Random
// networks of 2,000 nodes: with and without turn bans, with many equal
// values (lengths in whole 500 m, some of them 0; a grid of equal arcs),
// both cost algorithms; 20 pairs each, with a monitor and without.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "MapaRutasSupport.hpp"
#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "services/Config.hpp"

using kt_red_test::Azar;
using kt_red_test::FicheroRed;

namespace {

constexpr int kFilas = 40, kColumnas = 50, kPares = 20;

// Variant 0: random lengths, classes, kinds, one-way arcs and barriers;
// 1 and 4: turn bans too; 2: turn bans and lengths in whole 500 m, one in
// twenty 0; 3: a grid of two-way arcs of 1000 m, all of one class.
kt_mpvf::Grafo Red_Variante(int variante) {
  Azar azar(70u + static_cast<uint32_t>(variante));
  kt_mpvf::Grafo g;
  g.nodos.resize(kFilas * kColumnas);
  for (size_t k = 0; k < g.nodos.size(); k++) {
    const int r = static_cast<int>(k) / kColumnas, c = static_cast<int>(k) % kColumnas;
    g.nodos[k].x = 7.0 + 0.024 * c + azar.Real(-0.008, 0.008);
    g.nodos[k].y = 45.0 + 0.03 * r + azar.Real(-0.01, 0.01);
  }
  const bool rejilla = variante == 3;
  uint32_t clave = 1;
  auto une = [&](int a, int b) {
    kt_mpvf::Arco arco;
    arco.longitud = static_cast<float>(
        kt_rutas_test::Metros(g.nodos[a].x, g.nodos[a].y, g.nodos[b].x, g.nodos[b].y) *
        azar.Real(1.0, 1.5));
    if (variante >= 2)
      arco.longitud = azar.Entre(0, 19) == 0 ? 0.0f : std::round(arco.longitud / 500.0f) * 500.0f;
    if (rejilla) arco.longitud = 1000.0f;
    arco.clase = rejilla ? 5 : azar.Entre(0, 12);
    arco.tipo = rejilla ? 0 : azar.Entre(0, 7);
    arco.clave = clave++;
    arco.barrera = rejilla ? 0 : (azar.Entre(0, 9) == 0 ? azar.Entre(1, 15) : 0);
    arco.destino = b;
    g.nodos[a].arcos.push_back(arco);
    if (rejilla || azar.Entre(0, 4) != 0) {
      arco.destino = a;
      g.nodos[b].arcos.push_back(arco);
    }
  };
  for (int k = 0; k < kFilas * kColumnas; k++) {
    const int r = k / kColumnas, c = k % kColumnas;
    if (c + 1 < kColumnas && azar.Entre(0, 9) != 0) une(k, k + 1);
    if (r + 1 < kFilas && azar.Entre(0, 9) != 0) une(k, k + kColumnas);
  }
  if (variante == 1 || variante == 2 || variante == 4)
    for (kt_mpvf::Nodo& nodo : g.nodos)
      for (kt_mpvf::Arco& a : nodo.arcos)
        if (azar.Entre(0, 3) == 0)
          for (int i = 0; i < 8; i++)
            if (azar.Entre(0, 1) == 0) a.giros = static_cast<uint16_t>(a.giros & ~(3u << (2 * i)));
  return g;
}

// FNV-1a, 64 bits.
uint64_t Fnv(const std::string& s) {
  uint64_t h = 0xcbf29ce484222325u;
  for (unsigned char b : s) {
    h ^= b;
    h *= 0x100000001b3u;
  }
  return h;
}

// One search as a line of the reference file: the pair, whether it was
// found, its cost, and the route's node count and the hash of its nodes.
std::string Linea(TRedMapa& red, int variante, int algoritmo, int a, int b, TMonitorProc* monitor) {
  TRuta ruta;
  double coste = -1;
  DString error;
  const bool ok = Busca_Camino(red, a, b, -1.0, ruta, coste, monitor, nullptr, error, 1.05);
  std::string nodos;
  int n = 0;
  if (ruta.puntos_onroad)
    for (; n < ruta.puntos_onroad->Numero(); n++)
      nodos += (n ? " " : "") + std::to_string((*ruta.puntos_onroad)[n].nodo);
  char linea[160];
  std::snprintf(linea, sizeof linea, "v%d a%d %d->%d ok=%d c=%.9g n=%d h=%016llx", variante,
                algoritmo, a, b, ok ? 1 : 0, coste, n,
                static_cast<unsigned long long>(Fnv(nodos)));
  return linea;
}

class RegresionBusqueda : public kt_test::ConDatums {};

}  // namespace

TEST_F(RegresionBusqueda, TheRoutesFoundBeforeTheOpenListChanged) {
  std::ifstream in(kt_test::DataPath("busqueda/rutas_referencia.txt"));
  ASSERT_TRUE(in) << "tests/data/busqueda/rutas_referencia.txt";
  std::vector<std::string> referencia;
  for (std::string l; std::getline(in, l);) referencia.push_back(l);
  ASSERT_EQ(referencia.size(), 5u * 2u * kPares);
  const int a0 = config_global.Algorithm_Shortest_Route, p0 = config_global.Params_Shortest_Route;
  config_global.Params_Shortest_Route = 15;
  size_t i = 0;
  for (int variante = 0; variante < 5; variante++) {
    kt_mpvf::Red r;
    r.grafo = Red_Variante(variante);
    FicheroRed fichero(kt_mpvf::Escribe_Seccion({r}));
    TRedesMapa redes(new TRedMapa(true), new TRedMapa(false));
    ASSERT_TRUE(redes.Lee(fichero.f(), false, 0, nullptr));
    TRedMapa& red = *redes.detallada;
    const int n = static_cast<int>(r.grafo.nodos.size());
    for (int algoritmo : {0, 1}) {
      config_global.Algorithm_Shortest_Route = algoritmo;
      Azar azar(999u);
      for (int k = 0; k < kPares; k++, i++) {
        const int a = azar.Entre(0, n - 1), b = azar.Entre(0, n - 1);
        SCOPED_TRACE(referencia[i]);
        TMonitorProc monitor;
        EXPECT_EQ(Linea(red, variante, algoritmo, a, b, nullptr), referencia[i]);
        EXPECT_EQ(Linea(red, variante, algoritmo, a, b, &monitor), referencia[i]) << "with a monitor";
      }
    }
  }
  config_global.Algorithm_Shortest_Route = a0;
  config_global.Params_Shortest_Route = p0;
}
