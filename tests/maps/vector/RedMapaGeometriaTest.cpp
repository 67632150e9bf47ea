// Road geometry from the tiles of a fast map, snapping positions onto its
// network and the temporary nodes of a search, on a map made by the file
// writer (MapaRutasSupport.hpp).
#include <gtest/gtest.h>

#include "MapaRutasSupport.hpp"
#include "maps/vector/RedMapaMPVF.hpp"

using namespace kt_rutas_test;

namespace {

constexpr double kLimite = 0.07213197546412525;

// Nodes 0-4 on roads 1-4 (4 one-way 3 -> 4), node 5 without arcs.
kt_mpvf::Grafo Grafo() {
  kt_mpvf::Grafo g;
  for (auto [x, y] : std::vector<std::pair<double, double>>{
           {7.005, 45.005}, {7.015, 45.005}, {7.025, 45.005}, {7.015, 45.015}, {7.005, 45.015},
           {7.008, 45.002}}) {
    kt_mpvf::Nodo n;
    n.x = x;
    n.y = y;
    g.nodos.push_back(n);
  }
  Une(g, 0, 1, 1);
  Une(g, 1, 2, 2);
  Une(g, 1, 3, 3);
  Une(g, 3, 4, 4, 5, 0, false);
  return g;
}

std::vector<Via> Vias() {
  return {
      {1, "Carrer A", 3, {{7.005, 45.005}, {7.010, 45.006}, {7.015, 45.005}}},
      {2, "Carrer B", 3, {{7.015, 45.005}, {7.020, 45.005}, {7.025, 45.005}}},
      {3, "Carrer C", 3, {{7.015, 45.005}, {7.015, 45.010}, {7.015, 45.015}}},
      {4, "Carrer D", 3, {{7.015, 45.015}, {7.010, 45.015}, {7.005, 45.015}}},
      // A ring through four tiles: the last tile is reached from two sides.
      {8, "Ronda", 2, {{7.004, 45.007}, {7.010, 45.007}, {7.012, 45.007}, {7.012, 45.010},
                       {7.012, 45.013}, {7.010, 45.013}, {7.004, 45.013}, {7.004, 45.010},
                       {7.004, 45.008}}},
      // Leaves its start tile to the right, across three tiles.
      {9, "Avinguda", 4, {{7.002, 45.018}, {7.010, 45.018}, {7.020, 45.018}, {7.028, 45.018}}},
  };
}

// Road 6: two features of one tile that meet end to end.
std::vector<std::pair<std::pair<int, int>, kt_mpvf::Rasgo>> Extra() {
  kt_mpvf::Rasgo a, b;
  a.id = b.id = 6;
  a.nombre = b.nombre = "Passatge";
  a.puntos = {{7.022, 45.012}, {7.025, 45.012}};
  b.puntos = {{7.028, 45.016}, {7.025, 45.012}};
  return {{{2, 1}, a}, {{2, 1}, b}};
}

class GeometriaRed : public MapaAbierto {
 protected:
  void SetUp() override {
    MapaAbierto::SetUp();
    ASSERT_TRUE(Abre(Mapa(Vias(), Grafo(), Extra())));
  }
  TRedMapaMPVF& Mpvf() { return static_cast<TRedMapaMPVF&>(Red()); }
  TPuntoCoord Nodo(int id) { return Red().Punto_Nodo(id); }
};

void Espera_Punto(const TPuntoCoord& p, double x, double y) {
  // Tile points and node positions are floats.
  EXPECT_NEAR(p.x, x, 4e-6);
  EXPECT_NEAR(p.y, y, 4e-6);
}

}  // namespace

TEST_F(GeometriaRed, RoadsAcrossTilesEachTileVisitedOnce) {
  struct Caso {
    const char* nombre;
    int id;
    TPuntoCoord desde;
    bool encontrada;
    int visitas;
    int puntos;  // the pieces' points, ends shared at tile borders counted twice
    double x0, y0, x1, y1;
  };
  const Caso casos[] = {
      {"three tiles to the right", 9, {7.002, 45.018}, true, 3, 6, 7.002, 45.018, 7.028, 45.018},
      {"a ring reaching a waiting tile twice", 8, {7.004, 45.007}, true, 4, 13, 0, 0, 0, 0},
      {"one identifier twice in a tile", 6, {7.022, 45.012}, true, 1, 4, 7.022, 45.012, 7.028,
       45.016},
      {"start outside the grid", 9, {6.980, 45.018}, false, 0, 0, 0, 0, 0, 0},
      {"no such road in the start tile", 3, {7.002, 45.018}, false, 1, 0, 0, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TPolilineaCoords poli;
    const int antes = Mpvf().visitas_teselas;
    ASSERT_EQ(Mpvf().Busca_Geometria_Via(0, c.desde, c.desde, c.id, poli, true), c.encontrada);
    EXPECT_EQ(Mpvf().visitas_teselas - antes, c.visitas);
    if (!c.encontrada) continue;
    ASSERT_EQ(poli.Numero_Puntos(), c.puntos);
    if (c.x0 != 0) {
      Espera_Punto(poli.puntos[0], c.x0, c.y0);
      Espera_Punto(poli.puntos[c.puntos - 1], c.x1, c.y1);
    }
  }
}

TEST_F(GeometriaRed, ArcPiecesBetweenTwoPoints) {
  // Node 0 to node 1 along road 1, and back; the name and layer code come
  // with the geometry.
  TPolilineaCoords ida, vuelta;
  int clave = 1;
  ASSERT_TRUE(Red().Obten_Geometria_Arco(clave, -1.0f, Nodo(0), Nodo(1), ida));
  ASSERT_EQ(ida.Numero_Puntos(), 4);
  Espera_Punto(ida.puntos[0], 7.005, 45.005);
  Espera_Punto(ida.puntos[1], 7.010, 45.006);
  Espera_Punto(ida.puntos[3], 7.015, 45.005);
  EXPECT_STREQ(ida.nombre.c_str(), "Carrer A");
  EXPECT_EQ(ida.categoria, 3);
  EXPECT_NEAR(ida.longitud, Metros(7.005, 45.005, 7.010, 45.006) + Metros(7.010, 45.006, 7.015, 45.005), 0.5);
  ASSERT_TRUE(Red().Obten_Geometria_Arco(clave, -1.0f, Nodo(1), Nodo(0), vuelta));
  ASSERT_EQ(vuelta.Numero_Puntos(), 4);
  Espera_Punto(vuelta.puntos[0], 7.015, 45.005);
  Espera_Punto(vuelta.puntos[3], 7.005, 45.005);

  // An unknown road is found at the start point and its key written back.
  int desconocida = -1;
  TPolilineaCoords poli;
  ASSERT_TRUE(Red().Obten_Geometria_Arco(desconocida, -1.0f, Nodo(2), Nodo(1), poli));
  EXPECT_EQ(desconocida, 2);
  EXPECT_STREQ(poli.nombre.c_str(), "Carrer B");

  // Start and end on one vertex: a single point within 1.0 m, the start put
  // in front beyond it.
  struct Caso {
    double metros;
    int puntos;
  };
  for (const Caso& c : {Caso{0.5, 1}, Caso{1.2, 2}}) {
    SCOPED_TRACE(c.metros);
    const TPuntoCoord p1(7.010, 45.018 + c.metros / 111195.0), p2(7.010, 45.018);
    TPolilineaCoords tramo;
    ASSERT_TRUE(Mpvf().Tramo_Via(9, 0, p1, p2, tramo));
    ASSERT_EQ(tramo.Numero_Puntos(), c.puntos);
    Espera_Punto(tramo.puntos[0], p1.x, p1.y);
  }
  // Outside the grid there is no geometry, for a known key or an unknown one.
  int otra = -1;
  EXPECT_FALSE(Red().Obten_Geometria_Arco(clave, -1.0f, TPuntoCoord(6.98, 45.0), Nodo(1), poli));
  EXPECT_FALSE(Red().Obten_Geometria_Arco(otra, -1.0f, TPuntoCoord(6.98, 45.0), Nodo(1), poli));
}

TEST_F(GeometriaRed, NearestPointOfAnArc) {
  // Road 2 from node 1: (7.015), (7.020) twice at the tile border, (7.025).
  struct Caso {
    const char* nombre;
    TPuntoCoord q;
    double mejor;
    bool encontrado;
    double x, y;
    float posicion;
  };
  const Caso casos[] = {
      {"a vertex nearer than the best comes first", {7.0203, 45.0052}, 1.0, true, 7.020, 45.005, 1.0f},
      {"else the foot on a segment", {7.0203, 45.0052}, 1e-7, true, 7.0203, 45.005, 3.5f},
      {"nothing nearer than the best", {7.0203, 45.0052}, 3.9e-8, false, 0, 0, 0},
      {"a point on the road itself", {7.0174, 45.005}, 1e-6, true, 7.0174, 45.005, 1.5f},
      // Within 1e-5 of a segment's end the distance is 0 and has no foot:
      // the point itself is the nearest one.
      {"a point at a segment's end, no vertex nearer than the best", {7.019995, 45.005}, 1e-11, true, 7.019995,
       45.005, 1.5f},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    double mejor = c.mejor;
    float posicion = 0;
    TPuntoCoord cercano;
    ASSERT_EQ(Red().Punto_Cercano_Arco(2, Nodo(1), Nodo(2), c.q, mejor, posicion, cercano),
              c.encontrado);
    if (!c.encontrado) continue;
    Espera_Punto(cercano, c.x, c.y);
    EXPECT_NEAR(posicion, c.posicion, 1e-4);
    EXPECT_NEAR(mejor, (c.q.x - c.x) * (c.q.x - c.x) + (c.q.y - c.y) * (c.q.y - c.y), 1e-9);
  }
}

TEST_F(GeometriaRed, SnappingToNodesAndArcs) {
  struct Caso {
    const char* nombre;
    TPuntoCoord p;
    bool solo_nodos;
    int nodo_antes;
    bool encontrada;
    int nodo;   // expected node (-1: on an arc)
    int clave;  // expected arc key when on an arc
  };
  const Caso casos[] = {
      {"next to node 2", {7.0249, 45.0051}, true, -1, true, 2, -1},
      {"the nearest node has no arcs", {7.0081, 45.0021}, true, -1, true, 0, -1},
      {"on road 2", {7.0203, 45.0052}, false, -1, true, -1, 2},
      {"the node found before", {7.0249, 45.0049}, false, 2, true, 2, -1},
      {"on node 2, on the edge of the greatest x of the cell (its nodes' box)",
       {7.025, 45.005}, true, -1, true, 2, -1},
      {"east of that edge", {7.0251, 45.005}, true, -1, false, -1, -1},
      {"outside every cell", {7.05, 45.05}, false, -1, false, -1, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    int nodo = c.nodo_antes;
    TReferenciaRed ref;
    ASSERT_EQ(Red().Busca_Referencia(c.p, kLimite, c.solo_nodos, nodo, ref), c.encontrada);
    if (!c.encontrada) continue;
    EXPECT_EQ(nodo, c.nodo);
    if (c.nodo >= 0) {
      EXPECT_EQ(ref.desde, -1);
      continue;
    }
    EXPECT_EQ(ref.clave, c.clave);
    EXPECT_TRUE((ref.desde == 1 && ref.hasta == 2) || (ref.desde == 2 && ref.hasta == 1));
    Espera_Punto(ref.punto, c.p.x, 45.005);
  }
}

TEST_F(GeometriaRed, TemporaryNodesSplitTheArcsUnderTheEnds) {
  TRedMapa& red = Red();
  auto referencia = [&](const TPuntoCoord& p) {
    int nodo = -1;
    TReferenciaRed ref;
    EXPECT_TRUE(red.Busca_Referencia(p, kLimite, false, nodo, ref));
    EXPECT_EQ(nodo, -1);
    return ref;
  };
  // The arc of -510 whose target is `hacia`.
  auto arco_hacia = [&](TCursorNodo& c, int hacia) {
    for (int i = 0; i < c.Num_Arcos(); i++)
      if (c.Destino(i) == hacia) return i;
    return -1;
  };
  const double longitud2 = Metros(7.015, 45.005, 7.025, 45.005);

  // A heading exactly opposite to the half towards node 1 closes that half
  // (class 0); without a heading both halves keep their class.
  struct Caso {
    double rumbo;
    int clase_1, clase_2;
  };
  for (const Caso& c : {Caso{M_PI / 2, 0, 5}, Caso{3 * M_PI / 2, 5, 0}, Caso{-1.0, 5, 5}}) {
    SCOPED_TRACE(c.rumbo);
    const TReferenciaRed ref = referencia(TPuntoCoord(7.0203, 45.0052));
    int inicio = -1, destino = 4;
    red.Crea_Nodos_Temporales(inicio, ref, c.rumbo, destino, TReferenciaRed());
    EXPECT_EQ(inicio, kNodoTemporalInicio);
    EXPECT_EQ(destino, 4) << "an end on a node makes no temporary node";
    TCursorNodo t;
    ASSERT_TRUE(t.Carga(red, kNodoTemporalInicio));
    ASSERT_EQ(t.Num_Arcos(), 2);
    const int a1 = arco_hacia(t, 1), a2 = arco_hacia(t, 2);
    ASSERT_GE(a1, 0);
    ASSERT_GE(a2, 0);
    EXPECT_EQ(t.Clase(a1), c.clase_1);
    EXPECT_EQ(t.Clase(a2), c.clase_2);
    EXPECT_EQ(t.Clave(a1), 2);
    EXPECT_EQ(t.Barrera(a1) + t.Barrera(a2), 0);
    EXPECT_NEAR(t.Longitud(a1), Metros(7.015, 45.005, 7.0203, 45.005), 0.5);
    EXPECT_NEAR(t.Longitud(a1) + t.Longitud(a2), longitud2, 0.5);
    // The copies of nodes 1 and 2 lead to -510 instead of each other, with
    // their half's length and the arc's key.
    TCursorNodo c1, c2;
    ASSERT_TRUE(c1.Carga(red, 1));
    ASSERT_TRUE(c2.Carga(red, 2));
    EXPECT_EQ(arco_hacia(c1, 2), -1);
    const int r1 = arco_hacia(c1, kNodoTemporalInicio), r2 = arco_hacia(c2, kNodoTemporalInicio);
    ASSERT_GE(r1, 0);
    ASSERT_GE(r2, 0);
    EXPECT_EQ(c1.Clave(r1), 2);
    EXPECT_FLOAT_EQ(c1.Longitud(r1), t.Longitud(a1));
    EXPECT_FLOAT_EQ(c2.Longitud(r2), t.Longitud(a2));
    EXPECT_GE(arco_hacia(c1, 0), 0) << "the copy keeps its other arcs";
    red.Borra_Nodos_Temporales();
    ASSERT_TRUE(c1.Carga(red, 1));
    EXPECT_GE(arco_hacia(c1, 2), 0) << "removed with the search";
  }

  // The start on the one-way road 3 -> 4: the half towards 3 would run
  // against it and is closed by its barrier bits.
  {
    const TReferenciaRed ref = referencia(TPuntoCoord(7.0120, 45.0149));
    ASSERT_EQ(ref.desde, 3);
    int inicio = -1, destino = -1;
    const TReferenciaRed ref_destino = referencia(TPuntoCoord(7.0203, 45.0052));
    red.Crea_Nodos_Temporales(inicio, ref, -1.0, destino, ref_destino);
    EXPECT_EQ(destino, kNodoTemporalDestino);
    TCursorNodo t;
    ASSERT_TRUE(t.Carga(red, kNodoTemporalInicio));
    EXPECT_NE(t.Barrera(arco_hacia(t, 3)), 0);
    EXPECT_EQ(t.Barrera(arco_hacia(t, 4)), 0);
    // The destination's arc ends at -511 from both of its nodes.
    for (int n : {1, 2}) {
      TCursorNodo c;
      ASSERT_TRUE(c.Carga(red, n));
      EXPECT_GE(arco_hacia(c, kNodoTemporalDestino), 0) << n;
    }
    const float* d = red.Coordenadas_Nodo(kNodoTemporalDestino);
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d[0], 7.0203, 1e-5);
    red.Borra_Nodos_Temporales();
  }
}
