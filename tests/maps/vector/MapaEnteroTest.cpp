// Whole maps from the map source text (kt_mpvf --map): the reader's
// messages, a small town of four streets built and opened by the map
// object (drawn levels, both networks, address index, routes that keep to
// a one-way street), and the sample map the build ships.
#include <gtest/gtest.h>

#include <sstream>

#include "CapasMapa.hpp"
#include "ConstruyeMapa.hpp"
#include "FuenteMapa.hpp"
#include "MapaRutasSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/RedMapa.hpp"
#include "platform/Paths.hpp"
#include "services/Config.hpp"

using namespace kt_rutas_test;

namespace {

// The routing options of a user who changed none, for the time of a test.
class Opciones_Ruta {
 public:
  Opciones_Ruta() : a_(config_global.Algorithm_Shortest_Route), p_(config_global.Params_Shortest_Route) {
    config_global.Algorithm_Shortest_Route = 1;
    config_global.Params_Shortest_Route = 15;
  }
  ~Opciones_Ruta() {
    config_global.Algorithm_Shortest_Route = a_;
    config_global.Params_Shortest_Route = p_;
  }

 private:
  int a_, p_;
};

TEST(FuenteMapa, RefusesBadLinesWithTheirNumber) {
  struct Caso {
    const char* legend;
    const char* texto;
    const char* error;  // "" = read
  };
  const Caso casos[] = {
      {"empty", "", "no KTMAP 1 record"},
      {"wrong header", "KTMAP 2\n", "line 1: the first record must be KTMAP 1"},
      {"comment then header", "# x\nKTMAP 1\nN 1 2\n", ""},
      {"node without latitude", "KTMAP 1\nN 7\n", "line 2: N <lon> <lat>"},
      {"node off the globe", "KTMAP 1\nN 190 45\n", "line 2: N <lon> <lat>"},
      {"node not a number", "KTMAP 1\nN nan 45\n", "line 2: N <lon> <lat>"},
      {"road over an unknown node", "KTMAP 1\nN 7 45\nW 4 4 0 0 0 2 0 1 A\n",
       "line 3: W: a node that no earlier N line gives"},
      {"road of one point", "KTMAP 1\nN 7 45\nW 4 4 0 0 0 1 0\n",
       "line 3: W <layer> <class 1-15> <kind 0-7> <direction -1|0|1> <main 0|1> <n >= 2> <node>... [name]"},
      {"road of class 0", "KTMAP 1\nN 7 45\nN 7.1 45\nW 4 0 0 0 0 2 0 1\n",
       "line 4: W <layer> <class 1-15> <kind 0-7> <direction -1|0|1> <main 0|1> <n >= 2> <node>... [name]"},
      {"bad colour", "KTMAP 1\nLAYER 4 6 90909 ffffff 7 2 Streets\n",
       "line 2: LAYER <code> <style 0-6> <pen rrggbb> <brush rrggbb> <width m> <min px> <name>"},
      {"place under a later place", "KTMAP 1\nPLACE 8 0 Town\n", "line 2: PLACE <level> <earlier place or -1> <name>"},
      {"place without a name", "KTMAP 1\nPLACE 8 -1\n", "line 2: PLACE: a name of 1 to 79 characters"},
      {"tile too small", "KTMAP 1\nTILE 0 0.005\n", "line 2: TILE <lon 0.001-10> <lat 0.001-10>"},
      {"unknown record", "KTMAP 1\nX 1\n", "line 2: unknown record X"},
      {"CR LF lines", "KTMAP 1\r\nN 7 45\r\nN 7.1 45\r\nW 4 4 0 0 0 2 0 1 Main St\r\n", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    std::istringstream in(c.texto);
    kt_mpvf::FuenteMapa f;
    std::string error;
    EXPECT_EQ(kt_mpvf::Lee_Fuente_Mapa(in, f, error), *c.error == 0);
    EXPECT_EQ(error, c.error);
  }
  std::istringstream in("KTMAP 1\r\nN 7 45\r\nN 7.1 45\r\nW 4 4 0 0 0 2 0 1 Main St\r\n");
  kt_mpvf::FuenteMapa f;
  std::string error;
  ASSERT_TRUE(kt_mpvf::Lee_Fuente_Mapa(in, f, error));
  EXPECT_EQ(f.vias.at(0).nombre, "Main St");
}

// A town of four streets around 7.01 E 45.01 N (a 3 x 2 grid of tiles of
// 0.01 x 0.005 degrees): "Via Lunga" west to east through nodes 0-1-2,
// "Via Corta" north from node 1 to node 3, "Via Unica" one way from node 3
// to node 4 and back down to node 2 as "Via Ritorno" (both ways); node 5
// stands alone with a road of its own to node 6 (not connected).
constexpr const char* kPueblo =
    "KTMAP 1\n"
    "TILE 0.01 0.005\n"
    "LAYER 3 6 8c8c50 f7fabf 9 2 Main\n"
    "LAYER 4 6 909090 ffffff 7 2 Streets\n"
    "POILAYER 100 stop Stops\n"
    "PLACE 2 -1 Paese\n"
    "PLACE 8 0 Borgo\n"
    "N 7.001 45.001\n"   // 0
    "N 7.012 45.0012\n"  // 1
    "N 7.024 45.001\n"   // 2
    "N 7.012 45.0085\n"  // 3
    "N 7.024 45.0085\n"  // 4
    "N 7.002 45.009\n"   // 5
    "N 7.004 45.009\n"   // 6
    "N 7.018 45.0011\n"  // 7: a bend of Via Lunga
    "W 3 6 0 0 1 4 0 1 7 2 Via Lunga\n"
    "W 4 4 0 0 0 2 1 3 Via Corta\n"
    "W 4 4 0 1 0 2 3 4 Via Unica\n"
    "W 4 4 0 0 0 2 4 2 Via Ritorno\n"
    "W 4 4 0 0 0 2 5 6 Vicolo\n"
    "P 100 7.013 45.002 Fermata\n";

class Pueblo : public MapaAbierto {
 protected:
  void SetUp() override {
    MapaAbierto::SetUp();
    std::istringstream in(kPueblo);
    std::string error;
    ASSERT_TRUE(kt_mpvf::Lee_Fuente_Mapa(in, fuente_, error)) << error;
    const kt_mpvf::Mapa m = kt_mpvf::Construye_Mapa(fuente_, kt_mpvf::Bytes_Capas_Fuente(fuente_), "1", informe_);
    ASSERT_TRUE(Abre(kt_mpvf::Escribe_Mapa(m)));
  }
  // A route on the map from (x1, y1) to (x2, y2): its length [m] and the
  // names of its points (and the points of its first leg's line, when
  // asked), or -1 when none was made.
  double Ruta(double x1, double y1, double x2, double y2, std::vector<std::string>& nombres,
              int* puntos_primer_tramo = nullptr) {
    TRuta ruta;
    TDadesCamiCurt d;
    d.inicio = TPuntoCoord(x1, y1);
    d.destino = TPuntoCoord(x2, y2);
    d.ruta = &ruta;
    if (!mapa_->Calcula_Ruta(d, mapa_.get())) {
      ADD_FAILURE() << d.error.c_str();
      return -1;
    }
    nombres.clear();
    for (int i = 0; i < ruta.Numero_Balizas(); i++) nombres.push_back(ruta.Punto(i).nom.c_str());
    if (puntos_primer_tramo && ruta.Numero_Balizas() > 0)
      if (auto* tramo = dynamic_cast<TPolilineaCoords*>(ruta.Punto(0).polilinea))
        *puntos_primer_tramo = tramo->Numero_Puntos();
    return ruta.Longitud();
  }
  kt_mpvf::FuenteMapa fuente_;
  kt_mpvf::InformeMapa informe_;
};

TEST_F(Pueblo, OpensWithBothNetworksAndTheAddressIndex) {
  // Five arcs (Via Lunga cut at node 1; the lone Vicolo left out), four
  // junction nodes plus the two ends; the coarse network is Via Lunga.
  EXPECT_EQ(informe_.tramos, 6);
  EXPECT_EQ(informe_.fuera_de_red, 1);
  EXPECT_EQ(informe_.nodos, 5);
  EXPECT_EQ(informe_.arcos, 10);
  EXPECT_EQ(informe_.nodos_gruesa, 3);
  EXPECT_EQ(informe_.calles, 4);
  EXPECT_TRUE(mapa_->Tiene_Red());
  ASSERT_NE(mapa_->Redes()->gruesa, nullptr);
  EXPECT_TRUE(mapa_->Redes()->gruesa->Tiene_Nodos());

  struct Caso {
    const char* legend;
    const char* lugar;
    const char* calle;
    std::vector<std::string> encontrados;
  };
  const Caso casos[] = {
      {"the town by a part of its name", "ORG", "", {"Borgo"}},
      {"a street of the town", "Borgo", "CORTA", {"Via Corta"}},
      {"streets sharing a word", "Borgo", "VIA ", {"Via Corta", "Via Lunga", "Via Ritorno", "Via Unica"}},
      {"a street outside the network", "Borgo", "VICOLO", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TGeoCode q;
    q.nombre = c.lugar;
    q.carretera = c.calle;
    VectorP<TGeoCode> r(10, 10, true);
    DString letras;
    EXPECT_EQ(mapa_->Geocode_a_Coords(q, r, 0, 10, letras), !c.encontrados.empty());
    std::vector<std::string> nombres;
    for (int i = 0; i < r.Numero(); i++) nombres.push_back(*c.calle ? r[i].carretera.c_str() : r[i].nombre.c_str());
    EXPECT_EQ(nombres, c.encontrados);
  }
  // The street's position lies on the street (Via Corta: x = 7.012).
  TGeoCode q;
  q.nombre = "Borgo";
  q.carretera = "Corta";
  VectorP<TGeoCode> r(10, 10, true);
  DString letras;
  ASSERT_TRUE(mapa_->Geocode_a_Coords(q, r, 0, 10, letras));
  EXPECT_NEAR(r[0].punto.x, 7.012, 1e-5);
  // The tiles hold the roads: the road nearest a point of Via Corta.
  TGeoCode cerca;
  ASSERT_TRUE(mapa_->Coords_a_Geocode(TPuntoCoord(7.0121, 45.005), cerca, 0));
  EXPECT_STREQ(cerca.carretera.c_str(), "Via Corta");
  // The stop is a point of interest of its category near it.
  VectorP<TGeoCode> pois(10, 10, true);
  mapa_->Obten_POIs_Cercanos(TPuntoCoord(7.012, 45.0012), 100, pois);
  ASSERT_EQ(pois.Numero(), 1);
  EXPECT_STREQ(pois[0].texto4.c_str(), "Fermata");
}

TEST_F(Pueblo, RoutesKeepToTheRoadsAndTheOneWayStreet) {
  Opciones_Ruta o;
  std::vector<std::string> nombres;
  // Node 3 to node 4 along Via Unica (one way east): about 940 m.
  const double ida = Ruta(7.0121, 45.0085, 7.0239, 45.0085, nombres);
  ASSERT_GT(ida, 0);
  EXPECT_NEAR(ida, 930, 40);
  // From Via Ritorno 50 m south of node 4 to Via Corta 50 m south of node
  // 3 it may not take Via Unica west (about 1 km): down Via Ritorno, west
  // on Via Lunga and up Via Corta, about 2.5 km.
  const double vuelta = Ruta(7.024, 45.008, 7.012, 45.008, nombres);
  ASSERT_GT(vuelta, 0);
  EXPECT_GT(vuelta, 2300);
  EXPECT_LT(vuelta, 2700);
  // One manoeuvre: right from Via Lunga into Via Corta (the bend at node
  // 2 needs none).
  ASSERT_EQ(nombres.size(), 3u);
  EXPECT_EQ(nombres[1], "Via Corta");
  EXPECT_EQ(nombres.front(), "Start");
  EXPECT_EQ(nombres.back(), "End");
}

// Both ends on Via Unica (one way east, node 3 to node 4, a tile border
// at 7.02): the way east is the piece of the street between them; the way
// west goes on east to node 4 and round by Via Ritorno, Via Lunga and Via
// Corta (about 2.6 km) instead of against the one-way street, once a
// search that found no way (one arc is not split twice) or the straight
// line.
TEST_F(Pueblo, BothEndsOnTheOneWayStreet) {
  Opciones_Ruta o;
  struct Caso {
    const char* legend;
    double x1, y1, x2, y2;
    double minimo, maximo;  // [m]
    std::vector<std::string> nombres;
    int puntos_primer_tramo;  // its line's points (-1: none, a straight leg; 0: not looked at)
  };
  const Caso casos[] = {
      // The piece of the street across the tile border at 7.02 (a point
      // of each tile's line there).
      {"east, both inside segments", 7.0121, 45.0085, 7.0239, 45.0085, 915, 945, {"Start", "End"}, 4},
      {"east, within one segment", 7.0125, 45.0085, 7.0175, 45.0085, 380, 410, {"Start", "End"}, -1},
      // 8 m east to node 4, then round: one manoeuvre, into Via Corta.
      {"west, both inside segments", 7.0239, 45.0085, 7.0121, 45.0085, 2450, 2750, {"Start", "Via Corta", "End"},
       0},
      // 510 m east to node 4 first (beyond the 40 m of an end off the
      // route: a leg of its own, along the street across the tile
      // border), then round.
      {"west, within one segment", 7.0175, 45.0085, 7.0125, 45.0085, 3000, 3300,
       {"Start", "OnRoadStart", "Via Corta", "End"}, 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    std::vector<std::string> nombres;
    int puntos = -1;
    const double largo = Ruta(c.x1, c.y1, c.x2, c.y2, nombres, &puntos);
    EXPECT_GT(largo, c.minimo);
    EXPECT_LT(largo, c.maximo);
    EXPECT_EQ(nombres, c.nombres);
    if (c.puntos_primer_tramo != 0) {
      EXPECT_EQ(puntos, c.puntos_primer_tramo);
    }
  }
}

class MapaMuestra : public kt_test::ConDatums {};

TEST_F(MapaMuestra, TheShippedMapOpensSearchesAndRoutes) {
  TMapaVectorialFast mapa(nullptr);
  DString error;
  ASSERT_TRUE(mapa.Lee_Mapa(TStringNomFitx(kt_platform::FromSystemPath(KT_MAPA_MUESTRA).c_str()), error, nullptr, nullptr, false)) << error.c_str();
  EXPECT_TRUE(mapa.Tiene_Red());
  TGeoCode q;
  q.nombre = "GOTEBORG";
  VectorP<TGeoCode> r(10, 10, true);
  DString letras;
  ASSERT_TRUE(mapa.Geocode_a_Coords(q, r, 0, 10, letras));
  ASSERT_EQ(r.Numero(), 1);
  const DString lugar = r[0].nombre;
  // Two streets of the centre, and a route between them on the roads.
  TPuntoCoord puntos[2];
  const char* calles[2] = {"KUNGSPORTSAVENYEN", "DROTTNINGGATAN"};
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(calles[i]);
    TGeoCode c;
    c.nombre = lugar;
    c.carretera = calles[i];
    VectorP<TGeoCode> e(10, 10, true);
    ASSERT_TRUE(mapa.Geocode_a_Coords(c, e, 0, 10, letras));
    puntos[i] = e[0].punto;
  }
  Opciones_Ruta o;
  TRuta ruta;
  TDadesCamiCurt d;
  d.inicio = puntos[0];
  d.destino = puntos[1];
  d.ruta = &ruta;
  ASSERT_TRUE(mapa.Calcula_Ruta(d, &mapa)) << d.error.c_str();
  EXPECT_EQ(d.en_carretera, 1);
  const double recta = kt_mpvf::Longitud_Metros(puntos[0].x, puntos[0].y, puntos[1].x, puntos[1].y);
  EXPECT_GT(ruta.Longitud(), recta);
  EXPECT_LT(ruta.Longitud(), 2.5 * recta);
  EXPECT_GE(ruta.Numero_Balizas(), 3);
}


// Every point of the shape of Östra Hamngatan (both one-way carriageways,
// points of the map source text), as a destination from where the road
// tests' drive stops, off the road south-west of it: a route on the roads
// that ends at the point. A point on a vertex of the road's shape once got
// a reference without its place (0, 0), and then the straight line.
TEST_F(MapaMuestra, ThePointsOfAOneWayStreetAreReachedOnTheRoads) {
  TMapaVectorialFast mapa(nullptr);
  DString error;
  ASSERT_TRUE(mapa.Lee_Mapa(TStringNomFitx(kt_platform::FromSystemPath(KT_MAPA_MUESTRA).c_str()), error, nullptr,
                            nullptr, false))
      << error.c_str();
  Opciones_Ruta o;
  const TPuntoCoord parado(11.967638, 57.703053);
  struct Caso {
    const char* legend;
    double x, y;
  };
  const Caso casos[] = {
      {"southbound, node 836", 11.9662727, 57.7097607},  {"southbound, node 837", 11.966439, 57.7094731},
      {"southbound, node 838", 11.9666802, 57.7089866},  {"southbound, node 841", 11.9672064, 57.7081062},
      {"southbound, node 795", 11.9680957, 57.7064291},  {"southbound, node 1150", 11.9684172, 57.7058367},
      {"southbound, node 1154", 11.9693208, 57.7041714}, {"northbound, node 8", 11.9695582, 57.7042796},
      {"northbound, node 1155", 11.9693318, 57.7045318}, {"northbound, node 1156", 11.969159, 57.7048434},
      {"northbound, node 1160", 11.9683212, 57.7064672}, {"northbound, node 842", 11.9680455, 57.7069738},
      {"northbound, node 843", 11.9677482, 57.7075587},  {"northbound, node 844", 11.9676414, 57.7077634},
      {"northbound, node 2955", 11.9674955, 57.7080587}, {"northbound, node 845", 11.9669615, 57.7090266},
      {"northbound, node 2970", 11.9665673, 57.7098082},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const TPuntoCoord destino(c.x, c.y);
    TRuta ruta;
    TDadesCamiCurt d;
    d.inicio = parado;
    d.destino = destino;
    d.ruta = &ruta;
    ASSERT_TRUE(mapa.Calcula_Ruta(d, &mapa)) << d.error.c_str();
    EXPECT_EQ(d.en_carretera, 1);
    EXPECT_GE(ruta.Numero_Balizas(), 3);
    EXPECT_GT(ruta.Longitud(), kt_mpvf::Longitud_Metros(parado.x, parado.y, c.x, c.y));
    ASSERT_GT(ruta.Numero_Balizas(), 0);
    const TPuntoCoord& fin = ruta.Punto(ruta.Numero_Balizas() - 1).pos;
    EXPECT_LT(kt_mpvf::Longitud_Metros(fin.x, fin.y, c.x, c.y), 2.0) << fin.x << " " << fin.y;
  }
}

}  // namespace
