// Fast vector map files made by the file writer: headers of every version,
// the sections each version has, levels and their tile directories, the
// reader's error texts, and a map element opening one.
#include <gtest/gtest.h>

#include <functional>

#include "CapasPrueba.hpp"
#include "DatumsTest.hpp"
#include "EscritorGeocodes.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "RedMapaSupport.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/GeoCode.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

using namespace kt_red_test;

namespace {

// Serialises a set of one layer, code 42. Mapa_Prueba stores these bytes as its layer section,
// which is why one layer is expected back from version 6 on.
std::string Capas_Binarias() {
  TCapasPolilineas set(nullptr);
  auto* capa = new TCapaPolilineas(&set);
  capa->categoria = 42;
  set.capas.Inserta_En_VectorP(capa, -1);
  return kt_test::Bytes_Capas(set);
}

// Reads the line and writes it out again, so that the map file carries the projection in the form
// TProyeccion itself produces.
std::string Linea_Grados() {
  TProyeccion p;
  DString linea, error;
  EXPECT_TRUE(p.Lee_IMP("1", error)) << error.c_str();  // latitude and longitude in degrees
  p.Guarda_IMP(linea);
  return linea.c_str();
}

// An address index of one place, "Vic", with one street, "Rambla", at node 5.
std::string Indice_Pequenyo() {
  kt_mpvf::Geocodes g;
  kt_mpvf::LugarGeocodes vic;
  vic.nombre = "Vic";
  g.lugares = {vic};
  kt_mpvf::Calle rambla;
  rambla.nombre = "Rambla";
  // The 5 is the node. The index gives no position of its own in this test: the address found must
  // take its point from node 5 of the network.
  rambla.rangos = {{77, 5, 1, 100}};
  g.bloques = {{rambla}};
  return kt_mpvf::Escribe_Geocodes(g);
}

// A map of the given version over [2, 3] x [41, 42] with two levels (4 x 2
// and 1 x 1 tiles; tile (1, 1) of the first holds "tile-5").
kt_mpvf::Mapa Mapa_Prueba(int version) {
  // Fills in every section whatever the version, so a test can tell which ones a version really
  // carries by what reads back and what keeps its default.
  kt_mpvf::Mapa m;
  m.version = version;
  m.esquina_a[0] = 2.0;
  m.esquina_a[1] = 41.0;
  m.esquina_b[0] = 3.0;
  m.esquina_b[1] = 42.0;
  m.proyeccion = Linea_Grados();
  m.x0 = 2.0;
  m.y0 = 41.0;
  m.x1 = 3.0;
  m.y1 = 42.0;
  m.resolucion = 0.0001;
  m.atributos = 6;
  m.capas = Capas_Binarias();
  kt_mpvf::Red red;
  red.grafo = Grafo_Prueba(80, 21u);
  m.redes.push_back(red);
  m.almacenamiento = 1;
  m.reservado = 7;
  m.texto_reservado = "reserved";
  m.con_geocodes = true;
  m.geocodes = Indice_Pequenyo() + "bytes the index does not read";
  kt_mpvf::Nivel a;
  a.columnas = 4;
  a.filas = 2;
  a.umbral = 0.001;
  a.teselas.resize(8);
  // Tiles are stored row by row: row 1 * 4 columns + column 1 = 5. The other seven stay empty and
  // count as absent tiles.
  a.teselas[5] = "tile-5";
  kt_mpvf::Nivel b;
  b.umbral = 0.0;
  b.teselas = {"only"};
  m.niveles = {a, b};
  return m;
}

// Keeps the map last opened, with its path and error text. Each Abre replaces the map object, so a
// reference or pointer into the previous one must not be used after the next call.
class MapaFast : public kt_test::ConDatums {
 protected:
  bool Abre(const std::string& bytes, bool solo_cabecera = false) {
    fichero_.reset(new FicheroRed(bytes, "mapa.mpvf"));
    mapa_.reset(new TMapaVectorialFast(nullptr));
    // Emptied before each read, so that a text found afterwards comes from this call and not from
    // an earlier failure.
    error_.Vacia();
    ruta_ = dir_.file("mapa.mpvf");
    kt_test::WriteFile(ruta_, bytes);
    return mapa_->Lee_Mapa(TStringNomFitx(ruta_.c_str()), error_, nullptr, nullptr, solo_cabecera);
  }
  kt_test::TempDir dir_;
  std::string ruta_;
  std::unique_ptr<FicheroRed> fichero_;
  std::unique_ptr<TMapaVectorialFast> mapa_;
  DString error_;
};

// Reads the first n bytes of a tile straight from the map's file. An empty result means that the
// directory has no tile there or that the cell is outside the grid, while "?" means that the
// position was given but the read failed. The caller supplies n because the directory lookup
// returns only a position.
std::string Tesela(TMapaVectorialFast& m, int nivel, int c, int r, int n) {
  const int64_t pos = m.niveles[nivel].Posicion_Tesela(c, r);
  if (pos <= 0) return "";
  std::string s(n, '\0');
  if (!m.fichero.Lee_En(pos, s.data(), n)) return "?";
  return s;
}

}  // namespace

// Every version from 4 to 14 opens, whole and header only, with the
// sections its version has.
TEST_F(MapaFast, VersionsFourToFourteen) {
  for (int version = 4; version <= 14; version++) {
    SCOPED_TRACE(version);
    const std::string bytes = kt_mpvf::Escribe_Mapa(Mapa_Prueba(version));
    ASSERT_TRUE(Abre(bytes, true)) << error_.c_str();
    EXPECT_EQ(mapa_->niveles.Numero(), 0) << "header only";
    EXPECT_EQ(mapa_->capas.capas.Numero(), 0);
    ASSERT_TRUE(Abre(bytes)) << error_.c_str();
    // Taken after the second Abre, since that call destroys the map opened with the header only.
    TMapaVectorialFast& m = *mapa_;
    EXPECT_EQ(m.version, version);
    EXPECT_EQ(m.datum, 0);
    EXPECT_TRUE(m.extension.rellenado);
    EXPECT_DOUBLE_EQ(m.Resolucion(), version >= 11 ? 0.0001 : 0.0);
    // The file is always given 6; before version 14 the map reports 1 instead, so 1 is the value
    // to expect from older files.
    EXPECT_EQ(m.atributos, version >= 14 ? 6u : 1u);
    EXPECT_EQ(m.capas.capas.Numero(), version >= 6 ? 1 : 0);
    EXPECT_EQ(m.Tiene_Red(), version >= 6);
    EXPECT_EQ(m.almacenamiento, version >= 7 ? 1 : 0);
    EXPECT_EQ(m.reservado, version >= 9 ? 7 : -1);
    EXPECT_STREQ(m.texto_reservado.c_str(), version >= 9 ? "reserved" : "");
    ASSERT_EQ(m.niveles.Numero(), 2);
    EXPECT_TRUE(m.niveles[0].cabecera_leida);
    EXPECT_EQ(m.niveles[0].columnas, 4);
    EXPECT_EQ(m.niveles[0].filas, 2);
    EXPECT_DOUBLE_EQ(m.niveles[0].umbral, 0.001);
    EXPECT_EQ(Tesela(m, 0, 1, 1, 6), "tile-5");
    EXPECT_EQ(Tesela(m, 0, 0, 0, 6), "") << "no tile";
    EXPECT_EQ(m.niveles[0].Posicion_Tesela(4, 0), -1) << "outside the grid";
    EXPECT_EQ(Tesela(m, 1, 0, 0, 4), "only");
    // The sum is the networks, 72 bytes from version 10 on, 160 bytes and a fixed 440, the figure
    // an unread map reports. For version 14 that is the networks plus 672, for version 6 plus 600.
    // The networks are asked even in versions 4 and 5, where Tiene_Red is false.
    EXPECT_EQ(m.Memoria_Usada(), m.redes->Memoria() + (version >= 10 ? 2 * 36 : 0) + 2 * 80 + 440);
    // The address index from version 10, its street at the network's node 5.
    TGeoCode q;
    q.nombre = "Vic";
    // Lower case and cut short on purpose: the search must match the start of "Rambla" without
    // regard to case.
    q.carretera = "ramb";
    VectorP<TGeoCode> resultados(4, 4, true);
    DString letras;
    EXPECT_EQ(m.Geocode_a_Coords(q, resultados, 0, 10, letras), version >= 10);
    if (version >= 10) {
      ASSERT_EQ(resultados.Numero(), 1);
      EXPECT_STREQ(resultados[0].carretera.c_str(), "Rambla");
      // Compared exactly, without a tolerance, because the result must be the node's own
      // coordinate and not one worked out again.
      EXPECT_EQ(resultados[0].punto.x, m.redes->detallada->Punto_Nodo(5).x);
    }
  }
}

TEST_F(MapaFast, ReaderErrors) {
  // Each case spoils one thing in a valid version 14 map and gives the whole error text expected.
  // In the text for version 15, the two numbers are the file's version and the highest one
  // accepted.
  struct Caso {
    const char* leyenda;
    std::function<void(kt_mpvf::Mapa&)> cambio;
    std::string error;
  } casos[] = {
      {"version 3", [](kt_mpvf::Mapa& m) { m.version = 3; }, "Old version mpvf file"},
      {"version 15", [](kt_mpvf::Mapa& m) { m.version = 15; }, "f1  (15,14)"},
      {"unknown datum", [](kt_mpvf::Mapa& m) { m.datum = "Nowhere 1900"; },
       std::string(Idioma_GPS[56]) + "Nowhere 1900"},
      {"101 levels", [](kt_mpvf::Mapa& m) { m.num_niveles = 101; }, ""},
      {"geocode section below 4 bytes", [](kt_mpvf::Mapa&) {}, "Error Reading the geocodes index"},
      {"place records of 99 bytes", [](kt_mpvf::Mapa& m) { m.geocodes[16] = 99; },
       "Error Reading the geocodes index"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    // Built anew for each case, so that one change does not carry over into the next.
    kt_mpvf::Mapa m = Mapa_Prueba(14);
    caso.cambio(m);
    std::string bytes = kt_mpvf::Escribe_Mapa(m);
    // This length cannot be set through the map description, so the written bytes are patched: the
    // 4 bytes before the index hold the section's length, here made 3. The case is picked by its
    // legend, so changing that text in one place only would leave the file intact and the test
    // failing.
    if (std::string(caso.leyenda) == "geocode section below 4 bytes") {
      const size_t s = bytes.find(Indice_Pequenyo()) - 4;
      Pon32(bytes, s, 3);
    }
    EXPECT_FALSE(Abre(bytes));
    EXPECT_EQ(error_.c_str(), caso.error);
  }
  // The error text still holds the last case's message, which has no file name in it, so finding
  // "none.mpvf" proves that this call wrote its own.
  EXPECT_FALSE(mapa_->Lee_Mapa(TStringNomFitx(dir_.file("none.mpvf").c_str()), error_, nullptr,
                               nullptr, false));
  EXPECT_NE(std::string(error_.c_str()).find("none.mpvf"), std::string::npos) << error_.c_str();
}

TEST_F(MapaFast, BrokenNetworkAndTruncation) {
  kt_mpvf::Mapa m = Mapa_Prueba(14);
  std::string bytes = kt_mpvf::Escribe_Mapa(m);
  const size_t red = bytes.find(std::string("\x12\x45\x89\xff", 4));
  // Without this stop a failed search would go on with npos, and npos + 4 wraps round to 3, so the
  // patch would land at the start of the file.
  ASSERT_NE(red, std::string::npos);
  std::string mala = bytes;
  Pon32(mala, red + 4, 3);  // section version 3
  EXPECT_FALSE(Abre(mala));
  EXPECT_STREQ(error_.c_str(), "Error reading routing info");
  // The cuts fall at an empty file, one byte short of the 4-byte version, early in the header,
  // just before the network section and inside it. Each must fail with some text, whichever it is.
  for (size_t n : {0ul, 3ul, 20ul, red - 1, red + 30}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(Abre(bytes.substr(0, n)));
    EXPECT_FALSE(error_.IsEmpty());
  }
  // A level whose header or directory is cut off opens without tiles.
  ASSERT_TRUE(Abre(bytes.substr(0, bytes.size() - 9))) << error_.c_str();
  ASSERT_EQ(mapa_->niveles.Numero(), 2);
  EXPECT_TRUE(mapa_->niveles[0].cabecera_leida);
  // The cut level stays in the list, so the number of levels does not tell which are usable;
  // cabecera_leida does, and a lookup in such a level gives -1.
  EXPECT_FALSE(mapa_->niveles[1].cabecera_leida);
  EXPECT_EQ(mapa_->niveles[1].Posicion_Tesela(0, 0), -1);
}

// Level offsets: 0 leaves a gap that keeps the next level's file index;
// 100 levels are accepted.
TEST_F(MapaFast, LevelGapsAndLimits) {
  kt_mpvf::Mapa m = Mapa_Prueba(12);
  kt_mpvf::Nivel hueco;
  hueco.ausente = true;
  // The order becomes first level, gap, last level. The gap takes up file index 1 but no place in
  // niveles, so position 1 of the list holds index 2.
  m.niveles.insert(m.niveles.begin() + 1, hueco);
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Mapa(m))) << error_.c_str();
  ASSERT_EQ(mapa_->niveles.Numero(), 2);
  EXPECT_EQ(mapa_->niveles[0].indice, 0);
  EXPECT_EQ(mapa_->niveles[1].indice, 2);
  EXPECT_EQ(Tesela(*mapa_, 1, 0, 0, 4), "only");

  m.niveles.assign(100, m.niveles[2]);
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Mapa(m))) << error_.c_str();
  EXPECT_EQ(mapa_->niveles.Numero(), 100);
}

// The tile of a coordinate: truncated toward zero, so less than one tile
// before the lower edges still falls in column or row 0.
TEST_F(MapaFast, TileOfACoordinate) {
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Mapa(Mapa_Prueba(14)))) << error_.c_str();
  // Its 4 x 2 tiles measure 0.25 x 0.5 degrees. For (2.3, 41.7), 0.3 / 0.25 = 1.2 and 0.7 / 0.5 =
  // 1.4 give tile (1, 1). For x = 1.9 the quotient -0.4 truncates to 0 and is accepted, for 1.7 it
  // is -1.2, column -1, and is refused. The upper edge 3.0 gives column 4, already outside.
  TCapaVectorialFast& nivel = mapa_->niveles[0];
  struct Caso {
    double x, y;
    bool dentro;
    int c, r;
  } casos[] = {
      {2.3, 41.7, true, 1, 1},  {2.0, 41.0, true, 0, 0},  {1.9, 40.6, true, 0, 0},
      {1.7, 41.5, false, 0, 0}, {3.0, 41.5, false, 0, 0}, {2.99, 41.99, true, 3, 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.x);
    int c = -5, r = -5;
    EXPECT_EQ(mapa_->Tesela_de_Coordenada(nivel, TPuntoCoord(caso.x, caso.y), c, r), caso.dentro);
    // Column and row are checked only on success; after a refusal the test promises nothing about
    // what they hold.
    if (caso.dentro) {
      EXPECT_EQ(c, caso.c);
      EXPECT_EQ(r, caso.r);
    }
  }
}

// A map element opens a tool-made .mpvf file as its vector map.
TEST_F(MapaFast, MapElementOpensTheFile) {
  // The same bytes go under both names, so the second shows that the other extension is accepted
  // too, in capitals.
  for (const char* nombre : {"ciudad.mpvf", "ciudad.VMAP"}) {
    SCOPED_TRACE(nombre);
    const std::string ruta = dir_.file(nombre);
    kt_test::WriteFile(ruta, kt_mpvf::Escribe_Mapa(Mapa_Prueba(14)));
    TMapa mapa(nullptr);
    DString error;
    ASSERT_TRUE(mapa.Lee_Vectorial(TStringNomFitx(ruta.c_str()), error, nullptr)) << error.c_str();
    ASSERT_TRUE(mapa.Es_Vectorial());
    auto* fast = dynamic_cast<TMapaVectorialFast*>(mapa.vectorial);
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(fast->padre, &mapa);
    // Mapa_Prueba writes 6 as the attribute word and version 14 keeps it; the mask leaves the
    // map's other type bits out of the comparison.
    EXPECT_EQ(mapa.Get_Flags_Tipo() & 6u, 6u) << "the map takes the attribute word over";
    EXPECT_TRUE(fast->Tiene_Red());
  }
  // A file that is not a fast map: the map keeps no vector part.
  const std::string malo = dir_.file("roto.mpvf");
  // The length is given because the literal contains zero bytes; without it the string would end
  // after the first byte and the version could not be read.
  kt_test::WriteFile(malo, std::string("\x03\0\0\0", 4));
  TMapa mapa(nullptr);
  DString error;
  EXPECT_FALSE(mapa.Lee_Vectorial(TStringNomFitx(malo.c_str()), error, nullptr));
  EXPECT_STREQ(error.c_str(), "Old version mpvf file");
  EXPECT_FALSE(mapa.Es_Vectorial());
}

namespace {

// A 3 x 3 grid over [2, 3] x [41, 42] (latitude and longitude): tile (0, 0)
// holds "Ronda Nord" (identifier 0x7abcde) and an unnamed line; tiles of
// row 0 and column 0 hold point features of layer 9; tile (0, 0) holds 60.
std::string Mapa_Consultas(std::string capas) {
  kt_mpvf::Mapa m = Mapa_Prueba(14);
  // Networks and address index are taken out, so the answers to the queries can come only from the
  // tiles.
  m.redes.clear();
  m.con_geocodes = false;
  m.capas = std::move(capas);
  kt_mpvf::Nivel n;
  n.columnas = 3;
  n.filas = 3;
  n.teselas.resize(9);
  const double lado = 1.0 / 3;
  // The index is row * 3 + column, so 0, 1 and 3 are tiles (0, 0), (1, 0) and (0, 1). The other
  // six have no block.
  for (int k : {0, 1, 3}) {
    const int c = k % 3, r = k / 3;
    kt_mpvf::Tesela t;
    t.min_x = 2.0 + c * lado, t.max_x = t.min_x + lado;
    t.min_y = 41.0 + r * lado, t.max_y = t.min_y + lado;
    if (k == 0) {
      kt_mpvf::Rasgo calle;
      calle.capa = 42, calle.id = 0x7abcde, calle.nombre = "Ronda Nord";
      calle.puntos = {{2.05, 41.05}, {2.30, 41.05}};
      kt_mpvf::Rasgo sin_nombre;
      sin_nombre.capa = 42, sin_nombre.id = 5;
      sin_nombre.puntos = {{2.05, 41.30}, {2.30, 41.30}};
      t.rasgos = {calle, sin_nombre};
    }
    const int puntos = k == 0 ? 60 : 3;
    for (int i = 0; i < puntos; i++) {
      kt_mpvf::Rasgo poi;
      poi.capa = 9, poi.id = 1000 + i,
      poi.nombre = "POI " + std::to_string(k) + "." + std::to_string(i);
      // The points run up the diagonal from the tile's lower corner, 0.001 degrees apart. In tile
      // (0, 0) the distance from (2, 41) therefore grows with i, and "POI 0.0" is the nearest.
      poi.puntos = {{t.min_x + 0.001 * (i + 1), t.min_y + 0.001 * (i + 1)}};
      t.rasgos.push_back(poi);
    }
    // A point of another layer, closer to the corner than any of layer 9 (0.0005 against 0.001
    // degrees). If the search ignored the layer, this one would head the list.
    kt_mpvf::Rasgo otra_capa;
    otra_capa.capa = 42, otra_capa.id = 77,
    otra_capa.puntos = {{t.min_x + 0.0005, t.min_y + 0.0005}};
    t.rasgos.push_back(otra_capa);
    n.teselas[k] = kt_mpvf::Escribe_Tesela(t, 9, true, true);  // a map of version 14
  }
  m.niveles = {n};
  return kt_mpvf::Escribe_Mapa(m);
}

// The codes match the capa of the features in Mapa_Consultas: 9 for the points of interest, 42 for
// the lines and the stray points.
std::string Capas_9_y_42() {
  TCapasPolilineas set(nullptr);
  for (int codigo : {9, 42}) {
    auto* capa = new TCapaPolilineas(&set);
    capa->categoria = codigo;
    set.capas.Inserta_En_VectorP(capa, -1);
  }
  return kt_test::Bytes_Capas(set);
}

}  // namespace

TEST_F(MapaFast, RoadNearAPoint) {
  ASSERT_TRUE(Abre(Mapa_Consultas(Capas_9_y_42()))) << error_.c_str();
  // The two hits lie 0.002 degrees from their line: 41.052 against 41.05, and 41.298 against
  // 41.30. Tiles are a third of a degree wide, so (2.5, 41.5) falls in tile (1, 1) and (2.9, 41.9)
  // in tile (2, 2).
  struct Caso {
    const char* leyenda;
    double x, y;
    bool encontrado;
    const char* calle;
    int id;
  } casos[] = {
      {"on the named road", 2.2, 41.052, true, "Ronda Nord", 0x7abcde},
      {"near the unnamed line", 2.2, 41.298, true, "...", 5},
      {"the middle tile has no block", 2.5, 41.5, false, "", 0},
      {"no tile there", 2.9, 41.9, false, "", 0},
      {"outside the grid", 1.0, 41.5, false, "", 0},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.leyenda);
    TGeoCode g;
    EXPECT_EQ(mapa_->Coords_a_Geocode(TPuntoCoord(caso.x, caso.y), g, 0), caso.encontrado);
    if (!caso.encontrado) continue;
    // A line without a name is still a hit and is reported as "...", so callers cannot take a
    // found road to have a real name.
    EXPECT_STREQ(g.carretera.c_str(), caso.calle);
    EXPECT_EQ(g.numero1, caso.id);
    EXPECT_STREQ(g.texto5.c_str(), "mapa.mpvf");
  }
}

TEST_F(MapaFast, PointsOfInterestNearAPoint) {
  ASSERT_TRUE(Abre(Mapa_Consultas(Capas_9_y_42()))) << error_.c_str();
  VectorP<TGeoCode> lista(10, 10, true);
  const TPuntoCoord esquina(2.0, 41.0);
  mapa_->Obten_POIs_Cercanos(esquina, 9, lista);
  ASSERT_EQ(lista.Numero(), 50) << "66 found in the existing tiles, 50 kept";
  for (int i = 1; i < lista.Numero(); i++) EXPECT_LE(lista[i - 1].metros, lista[i].metros);
  EXPECT_STREQ(lista[0].texto4.c_str(), "POI 0.0");
  // A tile side of 1/3 degree in 4096 steps gives about 0.000081 degrees a step, just under the
  // tolerance.
  EXPECT_NEAR(lista[0].punto.x, 2.001, 1e-4) << "within a 12-bit step of the tile";
  EXPECT_NEAR(lista[0].metros, esquina.Distancia(lista[0].punto, 1), 1e-6);
  lista.Vacia(true);
  mapa_->Obten_POIs_Cercanos(TPuntoCoord(2.9, 41.9), 9, lista);
  EXPECT_EQ(lista.Numero(), 0) << "only tile (1, 1) exists around the far corner, without points";
  // The centre tile has no block, and tiles (1, 0) and (0, 1) hold only 6 points between them, so
  // reaching 50 takes tile (0, 0), diagonally beside it.
  mapa_->Obten_POIs_Cercanos(TPuntoCoord(2.5, 41.5), 9, lista);
  EXPECT_EQ(lista.Numero(), 50);
  // The list is deliberately not emptied first: a search that finds nothing must also leave the
  // caller's earlier results in place.
  mapa_->Obten_POIs_Cercanos(TPuntoCoord(2.5, 41.5), 3, lista);
  EXPECT_EQ(lista.Numero(), 50) << "no layer 3: nothing added";
}

// The map as an element: its fields, its extent and its one child.
TEST_F(MapaFast, ElementFieldsExtentAndChild) {
  ASSERT_TRUE(Abre(kt_mpvf::Escribe_Mapa(Mapa_Prueba(14)))) << error_.c_str();
  struct Caso {
    int campo;
    bool respuesta;
    double valor;
  } casos[] = {{819, true, 0},  {821, true, 0},  {822, true, 0},  {835, true, 1},
               {820, false, 0}, {834, false, 0}, {818, false, 0}, {836, false, 0}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo);
    TValCampo v;
    EXPECT_EQ(mapa_->Retorna_Val_Campo_Global(caso.campo, v, true, false), caso.respuesta);
    if (caso.respuesta) {
      EXPECT_EQ(v.numero, caso.valor);
    } else {
      // A refused field still fills in a text, so a caller has to go by the returned value and not
      // by whether the text is empty.
      EXPECT_STREQ(v.texto.c_str(), "Internal Error");
    }
  }
  TRectCoord r;
  ASSERT_TRUE(mapa_->Incre_Extremos(r));
  EXPECT_TRUE(r.rellenado);
  EXPECT_TRUE(r.Contiene(TPuntoCoord(2.5, 41.5)));
  EXPECT_TRUE(r.Contiene(TPuntoCoord(2.0, 42.0))) << "the corners";
  EXPECT_FALSE(r.Contiene(TPuntoCoord(3.1, 41.5)));
  VectorP<TElementoGPS> hijos(4, 4, false);
  mapa_->ObtenHijos(hijos);
  ASSERT_EQ(hijos.Numero(), 1);
  // The child is the very object that Capas returns, with the map as its parent, so the pointer in
  // the list is good only while the map lives.
  EXPECT_EQ(&hijos[0], mapa_->Capas());
  EXPECT_EQ(mapa_->Capas()->padre, mapa_.get());
  // A map that has read nothing must still answer these queries: no extent, no network, and just
  // the fixed 440 bytes of the sum checked in VersionsFourToFourteen.
  TMapaVectorialFast vacio(nullptr);
  TRectCoord r2;
  EXPECT_FALSE(vacio.Incre_Extremos(r2)) << "not read yet";
  EXPECT_FALSE(vacio.Tiene_Red());
  EXPECT_EQ(vacio.Memoria_Usada(), 440);
}
