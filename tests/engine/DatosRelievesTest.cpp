// The document's reliefs: opening one (once per file), the map set showing
// it, the ground altitude and the relief at a point, waypoint altitudes, the
// element checks and the emptiness of the document.
#include <gtest/gtest.h>

#include <string>

#include "../maps/raster/AjusteConfig.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "data/waypoints/Baliza.hpp"
#include "engine/Config.hpp"
#include "engine/DatosKartovelQuivet.hpp"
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

  const TPuntoCoord dentro(2.0015, 41.9985), fuera(3.0, 41.0);
  EXPECT_DOUBLE_EQ(doc.Altura_Suelo(dentro, -9999.0), 321.0);
  int indice = -2;
  EXPECT_EQ(doc.Localiza_Relieve_Proximo(dentro, indice, false), r);
  EXPECT_EQ(indice, 0);
  EXPECT_EQ(doc.Localiza_Relieve_Proximo(fuera, indice, false), nullptr);
  EXPECT_EQ(indice, -1);

  TBalizas lista(nullptr, BALIZAS_NORMAL);
  auto* a = new TBaliza;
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

}  // namespace
