// The map writer's cells: the map's box cut at median positions until each
// part holds few enough nodes (kt_mpvf::Celdas_Por_Cortes), and a whole map
// built that way, read back by the network reader: every node in the box
// of its own cell, cells narrower than the map (row strips spanned it),
// and a route across them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>

#include "CapasMapa.hpp"
#include "ConstruyeMapa.hpp"
#include "EscritorRed.hpp"
#include "FuenteMapa.hpp"
#include "MapaRutasSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/RedMapa.hpp"

using namespace kt_rutas_test;

namespace {

// A grid of `columnas` x `filas` positions 130 m x 111 m apart near 45 N,
// each moved a little off the grid (the same for every run).
std::vector<std::pair<double, double>> Rejilla(int columnas, int filas) {
  std::vector<std::pair<double, double>> p;
  for (int r = 0; r < filas; r++)
    for (int c = 0; c < columnas; c++)
      p.emplace_back(7.0 + 0.00166 * c + 0.0003 * std::sin(r * 7.0 + c), 45.0 + 0.001 * r + 0.0002 * std::cos(c * 3.0 + r));
  return p;
}

double Metros_X(double grados, double lat) { return grados * 111320.0 * std::cos(lat * M_PI / 180.0); }

}  // namespace

TEST(CeldasPorCortes, CellsTileTheBoxHoldTheirNodesAndAreSquare) {
  const auto puntos = Rejilla(120, 90);
  const double caja[4] = {6.99, 44.99, 7.21, 45.1};
  for (const int por_celda : {10, 50, 400, 4000, 20000}) {
    SCOPED_TRACE(por_celda);
    std::vector<int> orden;
    const auto celdas = kt_mpvf::Celdas_Por_Cortes(puntos, caja, por_celda, orden);
    std::vector<int> todos = orden;
    std::sort(todos.begin(), todos.end());
    std::vector<int> esperados(puntos.size());
    std::iota(esperados.begin(), esperados.end(), 0);
    ASSERT_EQ(todos, esperados) << "every position once";
    ASSERT_FALSE(celdas.empty());
    EXPECT_EQ(celdas.front().desde, 0);
    double area = 0;
    for (size_t i = 0; i < celdas.size(); i++) {
      const kt_mpvf::CeldaDada& c = celdas[i];
      const int hasta = i + 1 < celdas.size() ? celdas[i + 1].desde : static_cast<int>(puntos.size());
      ASSERT_LT(c.desde, hasta);
      EXPECT_LE(hasta - c.desde, por_celda);
      area += (c.max_x - c.min_x) * (c.max_y - c.min_y);
      for (int k = c.desde; k < hasta; k++) {
        const auto& p = puntos[static_cast<size_t>(orden[static_cast<size_t>(k)])];
        // Inside: below the greatest x and y, or on the box's own edge.
        EXPECT_TRUE(c.min_x <= p.first && (p.first < c.max_x || c.max_x == caja[2]));
        EXPECT_TRUE(c.min_y <= p.second && (p.second < c.max_y || c.max_y == caja[3]));
        if (k > c.desde) {
          // Within a cell: by bands of latitude, west to east.
          const auto& q = puntos[static_cast<size_t>(orden[static_cast<size_t>(k - 1)])];
          const long bq = std::lround(std::floor(q.second / 0.005)), bp = std::lround(std::floor(p.second / 0.005));
          EXPECT_TRUE(bq < bp || (bq == bp && q.first <= p.first));
        }
      }
      for (size_t j = 0; j < i; j++) {
        const kt_mpvf::CeldaDada& o = celdas[j];
        const double solape = std::max(0.0, std::min(c.max_x, o.max_x) - std::max(c.min_x, o.min_x)) *
                              std::max(0.0, std::min(c.max_y, o.max_y) - std::max(c.min_y, o.min_y));
        EXPECT_EQ(solape, 0.0) << "cells " << j << " and " << i;
      }
      // As square as the nodes allow: no side over three times the other
      // (in metres), unless the cell holds the whole box.
      if (celdas.size() > 1 && por_celda >= 50) {
        const double ancho = Metros_X(c.max_x - c.min_x, 45.05), alto = (c.max_y - c.min_y) * 111320.0;
        EXPECT_LT(std::max(ancho, alto) / std::min(ancho, alto), 3.0) << ancho << " x " << alto;
      }
    }
    EXPECT_NEAR(area, (caja[2] - caja[0]) * (caja[3] - caja[1]), 1e-12) << "the cells cover the box";
  }
}

TEST(CeldasPorCortes, PositionsThatCannotBeParted) {
  const double caja[4] = {0, 0, 1, 1};
  std::vector<int> orden;
  // 30 at one place: one cell holds them all.
  std::vector<std::pair<double, double>> iguales(30, {0.5, 0.5});
  auto celdas = kt_mpvf::Celdas_Por_Cortes(iguales, caja, 10, orden);
  ASSERT_EQ(celdas.size(), 1u);
  EXPECT_EQ(orden.size(), 30u);
  // On one meridian: cut along the latitude only.
  std::vector<std::pair<double, double>> meridiano;
  for (int i = 0; i < 40; i++) meridiano.emplace_back(0.5, 0.01 + 0.02 * i);
  celdas = kt_mpvf::Celdas_Por_Cortes(meridiano, caja, 10, orden);
  ASSERT_EQ(celdas.size(), 4u);
  for (const auto& c : celdas) {
    EXPECT_EQ(c.min_x, 0.0);
    EXPECT_EQ(c.max_x, 1.0);
  }
  // None: no cell.
  EXPECT_TRUE(kt_mpvf::Celdas_Por_Cortes({}, caja, 10, orden).empty());
}

namespace {

// A town of 200 x 100 crossings (20,000 road nodes, 26 km by 11 km):
// streets east to west, avenues south to north, every tenth of each a main
// road. In row strips its cells would be five strips across the town.
std::string Ciudad() {
  std::ostringstream s;
  s << "KTMAP 1\nTILE 0.01 0.005\nLAYER 3 6 8c8c50 f7fabf 9 2 Main\nLAYER 4 6 909090 ffffff 7 2 Streets\n";
  const int columnas = 200, filas = 100;
  for (int r = 0; r < filas; r++)
    for (int c = 0; c < columnas; c++) s << "N " << 7.0 + 0.0013 * c << ' ' << 45.0 + 0.001 * r << '\n';
  auto via = [&](int a, int b, bool principal) {
    s << "W " << (principal ? 3 : 4) << ' ' << (principal ? 6 : 4) << " 0 0 " << (principal ? 1 : 0) << " 2 " << a
      << ' ' << b << '\n';
  };
  for (int r = 0; r < filas; r++)
    for (int c = 0; c < columnas; c++) {
      const int k = r * columnas + c;
      if (c + 1 < columnas) via(k, k + 1, r % 10 == 0);
      if (r + 1 < filas) via(k, k + columnas, c % 10 == 0);
    }
  return s.str();
}

class Ciudad_Grande : public MapaAbierto {};

}  // namespace

TEST_F(Ciudad_Grande, NodesLieInTheirCellsWhichPartTheTownBothWays) {
  std::istringstream in(Ciudad());
  kt_mpvf::FuenteMapa fuente;
  std::string error;
  ASSERT_TRUE(kt_mpvf::Lee_Fuente_Mapa(in, fuente, error)) << error;
  kt_mpvf::InformeMapa informe;
  const kt_mpvf::Mapa m = kt_mpvf::Construye_Mapa(fuente, kt_mpvf::Bytes_Capas_Fuente(fuente), "1", informe);
  ASSERT_EQ(informe.nodos, 20000);
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Mapa(m)));
  TRedMapa& red = Red();
  ASSERT_GE(red.Num_Celdas(), 2);
  for (int i = 0; i < red.Num_Celdas(); i++) {
    const TCeldaNodos::Registro& r = red.Celda(i).registro;
    for (int id = r.primer_nodo; id <= r.ultimo_nodo; id++) {
      const float* p = red.Coordenadas_Nodo(id);
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(r.min_x <= p[0] && p[0] <= r.max_x && r.min_y <= p[1] && p[1] <= r.max_y) << "node " << id;
    }
  }
  // The cells part the town east to west as well.
  int estrechas = 0;
  for (int i = 0; i < red.Num_Celdas(); i++) {
    const TCeldaNodos::Registro& r = red.Celda(i).registro;
    if (r.max_x - r.min_x < 0.5 * 0.0013 * 199) estrechas++;
  }
  EXPECT_EQ(estrechas, red.Num_Celdas());
  // From the south edge of the town to its north edge, along an avenue.
  TRuta ruta;
  TDadesCamiCurt d;
  d.inicio = TPuntoCoord(7.0 + 0.0013 * 25, 45.0);
  d.destino = TPuntoCoord(7.0 + 0.0013 * 25, 45.099);
  d.ruta = &ruta;
  ASSERT_TRUE(mapa_->Calcula_Ruta(d, mapa_.get())) << d.error.c_str();
  EXPECT_NEAR(ruta.Longitud(), 99 * 111.2, 1500.0);
}
