// The document's reliefs: opening one (once per file), the map set showing
// it, the ground altitude and the relief at a point, waypoint altitudes, the
// element checks and the emptiness of the document.
#include <gtest/gtest.h>

#include <string>

#include "../maps/raster/AjusteConfig.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "platform/Paths.hpp"

namespace {

TStringNomFitx Nombre(const std::string& sistema) {
  return TStringNomFitx(kt_platform::FromSystemPath(sistema).c_str());
}

class DocumentoRelieves : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // A 3 x 3 geographic grid of 0.001-degree cells from (2 E, 42 N), all
  // cells `altura` m.
  TStringNomFitx Grid(const std::string& n, int altura) {
    // ULXMAP and ULYMAP give the centre of the upper-left cell, so the corner at 2 E, 42 N moves
    // in by half a cell to 2.0005 and 41.9995. The columns then span 2.000 to 2.003 E and the rows
    // 42.000 down to 41.997 N; the points used in the tests depend on these limits.
    kt_test::WriteFile(dir.file(n + ".hdr"),
                       "BYTEORDER I\nNROWS 3\nNCOLS 3\nNBITS 16\nULXMAP 2.0005\nULYMAP 41.9995\nXDIM 0.001\n"
                       "YDIM 0.001\nNODATA -9999\n");
    std::string celdas;
    for (int i = 0; i < 9; ++i) celdas += std::string{static_cast<char>(altura & 0xFF), static_cast<char>(altura >> 8)};
    kt_test::WriteFile(dir.file(n + ".bil"), celdas);
    kt_test::WriteFile(dir.file(n + ".prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
    return Nombre(dir.file(n + ".hdr"));
  }
  kt_test::TempDir dir;
  // Declared after dir so that it is destroyed first, while the directory object its reliefs came
  // from still exists.
  TDatos_Kartovel_Quivet doc{nullptr};
};

TEST_F(DocumentoRelieves, OpeningAndAsking) {
  kt_test::AjusteConfig<TboolConfig, bool> dems(config_global.Dems_as_Maps, true);
  EXPECT_TRUE(doc.DatosVacio());
  const TStringNomFitx f = Grid("m", 321);
  TRelieve* r = doc.AbrirRelieve(f, false);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(doc.AbrirRelieve(f, false), r) << "a file opens once";
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 1);
  EXPECT_FALSE(doc.DatosVacio());
  ASSERT_EQ(doc.charts.mostrados.Numero(), 1);
  EXPECT_EQ(&doc.charts.mostrados[0], r) << "the map set shows it";
  EXPECT_TRUE(doc.Verifica_Objeto(r));
  EXPECT_TRUE(doc.Verifica_Objeto(r->Modelo()));
  EXPECT_TRUE(doc.Verifica_Objeto(&doc.relieves));
  EXPECT_EQ(doc.Busca_Relieve(r), r);

  // dentro is the centre of the middle cell, one 0.001 step from the first centre on both axes;
  // fuera lies about a degree away from the grid. The 321 expected next differs from the -9999
  // passed in, so it has to come from the cells.
  const TPuntoCoord dentro(2.0015, 41.9985), fuera(3.0, 41.0);
  EXPECT_DOUBLE_EQ(doc.Altura_Suelo(dentro, -9999.0), 321.0);
  // Starts at a value neither answer uses, so a call that left it untouched would fail: 0 is the
  // index of the one relief, -1 goes with a null result.
  int indice = -2;
  EXPECT_EQ(doc.Localiza_Relieve_Proximo(dentro, indice, false), r);
  EXPECT_EQ(indice, 0);
  EXPECT_EQ(doc.Localiza_Relieve_Proximo(fuera, indice, false), nullptr);
  EXPECT_EQ(indice, -1);

  TBalizas lista(nullptr, BALIZAS_NORMAL);
  auto* a = new TBaliza;
  // The starting heights 5 and 7 differ from each other and from 321, so the checks tell a
  // replaced altitude from one left alone.
  a->pos = TPuntoCoord(2.0015, 41.9985, 5.0f);
  lista.Anyade(*a, -1, false);
  auto* b = new TBaliza;
  b->pos = TPuntoCoord(3.0, 41.0, 7.0f);
  lista.Anyade(*b, -1, false);
  lista.TeGuarde();
  DString error;
  EXPECT_TRUE(doc.CalculaAlturasWaypoints(lista, error));
  EXPECT_FLOAT_EQ(lista[0].pos.altura, 321.0f);
  EXPECT_FLOAT_EQ(lista[1].pos.altura, 7.0f) << "no relief there";
  EXPECT_TRUE(lista.Modificado());

  // A file that is no model: nothing is added.
  kt_test::WriteFile(dir.file("malo.hdr"), "x");
  EXPECT_EQ(doc.AbrirRelieve(Nombre(dir.file("malo.hdr")), false), nullptr);
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 1);
  // The datum change reaches the relief set.
  doc.Cambia_Datums_Todo(0, 0);
  EXPECT_DOUBLE_EQ(doc.Altura_Suelo(dentro, -9999.0), 321.0);
}

// The route's path becomes its altitude profile: straight legs give the
// terrain section (its first point marked with 1000 + the leg), a guided
// leg its own points with their heights.
TEST_F(DocumentoRelieves, RouteAltitudes) {
  // a and b are the centres of the grid's first and last cells, so leg 0 runs along its diagonal;
  // c is far outside, so leg 1 leaves the relief. With b at 400 and the others at -9999, the three
  // points cover the three altitude outcomes checked below.
  TRuta ruta(nullptr);
  ruta.Anyade_Punto_Nombre(TPuntoCoord(2.0005, 41.9995, -9999.0f), "a");
  ruta.Anyade_Punto_Nombre(TPuntoCoord(2.0025, 41.9975, 400.0f), "b");
  ruta.Anyade_Punto_Nombre(TPuntoCoord(2.5, 41.5, -9999.0f), "c");
  EXPECT_FALSE(doc.Calcula_Alturas_Ruta(ruta)) << "no relief yet";
  EXPECT_FLOAT_EQ(ruta.Punto(0).pos.altura, -9999.0f);
  ASSERT_NE(doc.AbrirRelieve(Grid("m", 321), false), nullptr);
  ASSERT_TRUE(doc.Calcula_Alturas_Ruta(ruta));
  EXPECT_FLOAT_EQ(ruta.Punto(0).pos.altura, 321.0f);
  EXPECT_FLOAT_EQ(ruta.Punto(1).pos.altura, 400.0f) << "above the ground already";
  EXPECT_FLOAT_EQ(ruta.Punto(2).pos.altura, 0.0f) << "no relief there: the ground is 0";
  const TPolilineaCoords& camino = *ruta.Obten_Polilinea();
  ASSERT_GE(camino.Numero_Puntos(), 4);
  EXPECT_FLOAT_EQ(camino.puntos[0].aux, 1000.0f);
  EXPECT_FLOAT_EQ(camino.puntos[0].altura, 321.0f);
  int marcas = 0;
  // Each comparison adds 0 or 1. Leg 1 is marked 1000 + 1 = 1001, and just its first point may
  // carry that value, so the sum must be one.
  for (int k = 0; k < camino.Numero_Puntos(); ++k) marcas += camino.puntos[k].aux == 1001.0f;
  EXPECT_EQ(marcas, 1);

  // The guide for leg 0 passes through three cell centres, so its middle point, index 1 of the new
  // path, must also get 321.
  auto* guia = new TPolilineaCoords;
  for (const TPuntoCoord& p : {TPuntoCoord(2.0005, 41.9995), TPuntoCoord(2.0015, 41.9985), TPuntoCoord(2.0025, 41.9975)})
    *guia->puntos.Nuevo() = p;
  ruta.Pon_Polilinea_Tramo(guia, 0);
  ASSERT_TRUE(doc.Calcula_Alturas_Ruta(ruta));
  // Fetched again instead of reusing camino, because the second calculation may have replaced the
  // path.
  const TPolilineaCoords& otro = *ruta.Obten_Polilinea();
  ASSERT_GE(otro.Numero_Puntos(), 3);
  EXPECT_FLOAT_EQ(otro.puntos[0].aux, 0.0f) << "a guided leg is not marked";
  EXPECT_FLOAT_EQ(otro.puntos[1].altura, 321.0f);
}

}  // namespace
