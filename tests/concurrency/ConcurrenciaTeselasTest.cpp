// Two threads walk the 20 tiles of a map through the 9-tile cache at the
// same time (as the drawing code and the road geometry do): every tile each
// gets is the one it asked for and stays whole while the other thread's
// loads evict it.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "DatumsTest.hpp"
#include "EscritorGeocodes.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "maps/vector/RedMapa.hpp"

class ConcurrenciaTeselas : public kt_test::ConDatums {};

TEST_F(ConcurrenciaTeselas, TwoThreadsWalkTwentyTiles) {
  kt_mpvf::Mapa m;
  m.version = 13;
  m.proyeccion = "1";
  m.x0 = 0, m.y0 = 0, m.x1 = 5, m.y1 = 4;
  m.almacenamiento = 1;
  // The length is passed because the bytes include zeros: built from the pointer alone, the string
  // would end at the first one and hold a single byte.
  m.capas = std::string("\x0d\0\0\0\0\0\0\0\0\0\0\0", 12);  // an empty layer set
  kt_mpvf::Nivel nivel;
  nivel.columnas = 5;
  nivel.filas = 4;
  // Tiles are stored row by row, so tile k is read back at row k / 5, column k % 5. Ids start at k
  // * 100 and a tile has 40 features, so no two tiles share one: tile 7 holds 700 to 739.
  for (int k = 0; k < 20; k++) {
    kt_mpvf::Tesela t;
    for (int i = 0; i < 40; i++) {
      kt_mpvf::Rasgo r;
      r.id = k * 100 + i;
      r.puntos = {{0.1 * (i % 10), 0.2}, {0.5, 0.02 * i}};
      t.rasgos.push_back(r);
    }
    nivel.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 9, true, true));
  }
  m.niveles = {nivel};
  kt_test::TempDir dir;
  const std::string ruta = dir.file("veinte.mpvf");
  kt_test::WriteFile(ruta, kt_mpvf::Escribe_Mapa(m));
  TMapaVectorialFast mapa(nullptr);
  DString error;
  ASSERT_TRUE(mapa.Lee_Mapa(TStringNomFitx(ruta.c_str()), error, nullptr, nullptr, false))
      << error.c_str();
  TCapaVectorialFast& capa = mapa.niveles[0];
  std::atomic<int> fallos{0};
  // The step must share no factor with 20, so that a lap visits each tile once: step 3 goes 0, 3,
  // ... 18, 1, 4, while step 5 would only reach four tiles.
  auto recorre = [&](int paso) {
    for (int vuelta = 0; vuelta < 15; vuelta++) {
      for (int j = 0; j < 20; j++) {
        const int k = (j * paso) % 20;
        // The shared pointer keeps the tile alive through the checks below, even if the other
        // thread's loads push it out of the cache meanwhile.
        std::shared_ptr<TDibVect> t = Cache_Celdas_MPVF().Obten_Celda_MPVF(capa, k / 5, k % 5);
        if (!t || t->rasgos.size() != 40) {
          fallos++;
          continue;
        }
        double posicion;
        for (int i = 0; i < 40; i++)
          if (t->rasgos[i].id != k * 100 + i) fallos++;
        (void)t->Rasgo_Mas_Cercano(0.3, 0.3, posicion);
      }
    }
  };
  std::thread dibujo(recorre, 1);
  std::thread geometria(recorre, 3);
  dibujo.join();
  geometria.join();
  EXPECT_EQ(fallos.load(), 0);
  EXPECT_LE(Cache_Celdas_MPVF().Numero(), 9);
}

// Address searches on two threads while a third walks the lazily loaded
// network whose nodes the searches resolve their streets to.
TEST_F(ConcurrenciaTeselas, AddressSearchesAndNetworkLookups) {
  kt_mpvf::Mapa m;
  m.version = 14;
  m.proyeccion = "1";
  m.capas = std::string("\x0d\0\0\0\0\0\0\0\0\0\0\0", 12);  // an empty layer set
  kt_mpvf::Red red;
  const int n = 400;
  red.grafo.nodos.resize(n);
  for (int k = 0; k < n; k++) {
    red.grafo.nodos[k].x = 2.0 + (k % 20) * 0.01;
    red.grafo.nodos[k].y = 41.0 + (k / 20) * 0.01;
    kt_mpvf::Arco a;
    // The arcs form a ring, node 399 leading back to node 0, so the network thread can work out
    // the expected destination from the index alone.
    a.destino = (k + 1) % n;
    a.longitud = 100;
    a.clave = static_cast<uint32_t>(k);
    red.grafo.nodos[k].arcos = {a};
  }
  red.opciones.nodos_por_celda = 10;
  kt_mpvf::Red gruesa = red;
  gruesa.grafo.nodos.resize(20);
  // The copied arcs go because node 19's would lead to node 20, which the resize removed.
  for (auto& nodo : gruesa.grafo.nodos) nodo.arcos.clear();
  m.redes = {red, gruesa};
  kt_mpvf::Geocodes g;
  kt_mpvf::LugarGeocodes vic;
  vic.nombre = "Vic";
  g.lugares = {vic};
  std::vector<kt_mpvf::Calle> calles;
  for (int i = 0; i < 40; i++) {
    kt_mpvf::Calle c;
    c.nombre = "Street " + std::to_string(100 + i);
    // Street i resolves to node i * 10: street 7 gives node 70, in column 10 of the grid, so the
    // search must answer x = 2.10 and number 1007.
    c.rangos = {{1000 + i, i * 10, 1, 100}};
    calles.push_back(c);
  }
  g.bloques = {calles};
  m.con_geocodes = true;
  m.geocodes = kt_mpvf::Escribe_Geocodes(g);
  kt_test::TempDir dir;
  const std::string ruta = dir.file("vic.mpvf");
  kt_test::WriteFile(ruta, kt_mpvf::Escribe_Mapa(m));
  TMapaVectorialFast mapa(nullptr);
  DString error;
  ASSERT_TRUE(mapa.Lee_Mapa(TStringNomFitx(ruta.c_str()), error, nullptr, nullptr, false))
      << error.c_str();
  ASSERT_TRUE(mapa.Redes()->detallada->Perezosa());
  std::atomic<int> fallos{0};
  std::atomic<bool> fin{false};
  auto busca = [&](int desplazamiento) {
    for (int vuelta = 0; vuelta < 60; vuelta++) {
      // 7 shares no factor with 40, so 60 turns ask for every street at least once; the offset
      // keeps the two threads on different streets in the same turn.
      const int i = (vuelta * 7 + desplazamiento) % 40;
      TGeoCode q;
      q.nombre = "Vic";
      q.carretera = ("Street " + std::to_string(100 + i)).c_str();
      VectorP<TGeoCode> r(4, 4, true);
      DString letras;
      if (!mapa.Geocode_a_Coords(q, r, 0, 5, letras) || r.Numero() != 1 ||
          r[0].numero1 != 1000 + i || std::fabs(r[0].punto.x - (2.0 + (i * 10 % 20) * 0.01)) > 1e-4)
        fallos++;
    }
  };
  std::thread red_hilo([&] {
    TRedMapa& d = *mapa.Redes()->detallada;
    for (int k = 0; !fin; k = (k + 37) % n) {
      // Held from the node's load until its arc is read, and let go on each turn.
      TCriticalSectionQOREntra entra(d.Bloqueo());
      TCursorNodo c;
      if (!c.Carga(d, k) || c.Destino(0) != (k + 1) % n) fallos++;
    }
  });
  std::thread a(busca, 0), b(busca, 3);
  a.join();
  b.join();
  // Set only after both searches end, so the network walk runs beside them throughout, and before
  // its join, which would otherwise never return.
  fin = true;
  red_hilo.join();
  EXPECT_EQ(fallos.load(), 0);
}
