// The transverse-Mercator projection classes, the UTM projections and the
// national grids.
#include <gtest/gtest.h>

#include <memory>

#include "DatumsTest.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ProyeccionHolanda.hpp"
#include "geodesy/ProyeccionSuecia.hpp"
#include "geodesy/ProyeccionSuiza.hpp"
#include "geodesy/ProyeccionTM_BNG.hpp"
#include "geodesy/ProyeccionTM_Irish.hpp"
#include "geodesy/ProyeccionTransversalMercator.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "geodesy/RectCoord.hpp"
#include "geodesy/PuntoUTM.hpp"

using ProyeccionesTM = kt_test::ConDatums;

namespace {

// The words of a description line.
struct Palabras : Vector<DString> {
  Palabras(std::initializer_list<const char*> ws) : Vector<DString>(8, 8) {
    for (const char* w : ws) {
      DString d(w);
      Inserta(&d);
    }
  }
};

}  // namespace

TEST_F(ProyeccionesTM, TransverseMercatorDefaultsAndDescriptionLine) {
  TProyeccionTransversalMercator tm;
  vector3D v;
  ASSERT_TRUE(tm.Grados_a_Proyeccion(TPuntoGrados(3.0, 0.0, 5.0), v, -1));
  EXPECT_NEAR(v.x, 500000.0, 1e-6);
  EXPECT_NEAR(v.y, 0.0, 1e-6);
  EXPECT_EQ(v.z, 5.0);

  Palabras w({"TM", "-3", "0", "0", "500000", "0.9996"});
  ASSERT_TRUE(tm.Lee_IMP(w));
  DString linea;
  tm.Guarda_IMP(linea);
  EXPECT_STREQ(linea.c_str(), "-3.00000000,0.00000000,0.00000000,500000.00000000,0.99960000,");
  Palabras corta({"TM", "1", "2"});
  EXPECT_FALSE(tm.Lee_IMP(corta));
  EXPECT_EQ(tm.params.lon0, -3.0);
}

TEST_F(ProyeccionesTM, UtmProjectionZoneAndHemisphere) {
  TProyeccionUTM utm(0, true);
  Palabras w({"UTM", "23", "S"});
  ASSERT_TRUE(utm.Lee_IMP(w));
  EXPECT_EQ(utm.zona, 23);
  EXPECT_FALSE(utm.norte);
  EXPECT_EQ(utm.letra, 'T');  // the letter is not read
  EXPECT_STREQ(utm.Descripcion().c_str(), "UTM Zone 23 South");
  DString linea;
  utm.Guarda_IMP(linea);
  EXPECT_STREQ(linea.c_str(), "23,S,");

  // Grid -> position by the north flag: a southern northing of zone 23.
  TPuntoCoord p;
  ASSERT_TRUE(utm.Proyeccion_a_Coords(vector3D(500000.0, 10000000.0, 3.0), p, -1));
  EXPECT_NEAR(p.x, -45.0, 1e-9);
  EXPECT_NEAR(p.y, 0.0, 1e-9);
  EXPECT_EQ(p.altura, 3.0f);

  TProyeccionDefault automatica;
  EXPECT_FALSE(automatica.Proyeccion_Publica(true));
  EXPECT_TRUE(automatica.Proyeccion_Publica(false));
  EXPECT_EQ(automatica.GetTipo(), PROY_DEFAULT);
}

// British grid letters (values of the Ordnance Survey's grid square scheme).
TEST_F(ProyeccionesTM, BritishGridLetters) {
  TProyeccion_TM_BNG bng;
  struct Caso {
    const char* legend;
    double x, y;
    const char* zona;
    double zx, zy;
  } casos[] = {
      {"false origin", 0, 0, "SV", 0, 0},
      {"London", 530000, 180000, "TQ", 30000, 80000},
      {"outside", 1500000, 100000, "--", 1500000, 100000},
      {"negative", -10, 5000, "--", -10, 5000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntoProyZona z;
    ASSERT_TRUE(bng.Proyeccion_a_ProyZona(vector3D(c.x, c.y, 0), z));
    EXPECT_STREQ(z.zona.c_str(), c.zona);
    EXPECT_EQ(z.x, c.zx);
    EXPECT_EQ(z.y, c.zy);
  }
  TPuntoProyZona tq;
  tq.x = 30000;
  tq.y = 80000;
  tq.zona = "TQ";
  vector3D v;
  ASSERT_TRUE(bng.ProyZona_a_Proyeccion(tq, v));
  EXPECT_EQ(v.x, 530000.0);
  EXPECT_EQ(v.y, 180000.0);
}

// Grid origins against PROJ: cs2cs +proj=tmerc with the grids' parameters
// on Airy 1830 (BNG) and Airy modified (Irish), 1 mm.
TEST_F(ProyeccionesTM, GridOrigins) {
  TListaDatums::Pon_Indice_Configurado(Datum("Ord Srvy Grt Britn"));
  TProyeccion_TM_BNG bng;
  EXPECT_EQ(bng.Datum_Preferido(), Datum("Ord Srvy Grt Britn"));
  vector3D v;
  ASSERT_TRUE(bng.Grados_a_Proyeccion(TPuntoGrados(-2.0, 49.0), v, -1));
  EXPECT_NEAR(v.x, 400000.0, 0.001);
  EXPECT_NEAR(v.y, -100000.0, 0.001);

  TProyeccion_TM_Irish irl;
  const int ireland = Datum("Ireland 1965");
  ASSERT_TRUE(irl.Grados_a_Proyeccion(TPuntoGrados(-8.0, 53.5), v, ireland));
  EXPECT_NEAR(v.x, 200000.0, 0.001);
  EXPECT_NEAR(v.y, 250000.0, 0.001);
  TPuntoGrados g;
  ASSERT_TRUE(irl.Proyeccion_a_Grados(vector3D(200000.0, 250000.0, 0), g, ireland));
  EXPECT_NEAR(g.x, -8.0, 1e-8);  // 1 mm: the inverse series' footpoint
  EXPECT_NEAR(g.y, 53.5, 1e-8);
}

TEST_F(ProyeccionesTM, IrishGridLetters) {
  TProyeccion_TM_Irish irl;
  TPuntoProyZona z;
  ASSERT_TRUE(irl.Proyeccion_a_ProyZona(vector3D(316000, 234000, 0), z));
  EXPECT_STREQ(z.zona.c_str(), "O");
  EXPECT_EQ(z.x, 16000.0);
  EXPECT_EQ(z.y, 34000.0);
  ASSERT_TRUE(irl.Proyeccion_a_ProyZona(vector3D(420000, 100000, 0), z));
  EXPECT_STREQ(z.zona.c_str(), "--");
  TPuntoProyZona e;
  e.zona = "E";  // column 4 is not an Irish letter
  vector3D v(1, 1, 1);
  ASSERT_TRUE(irl.ProyZona_a_Proyeccion(e, v));
  EXPECT_EQ(v.x, 0.0);
  EXPECT_EQ(v.y, 0.0);
}

// The Swiss series at its origin (Bern, 169028.66" N, 26782.5" E); the datum
// argument is not used.
TEST_F(ProyeccionesTM, SwissGridOrigin) {
  TProyeccionSuiza ch;
  for (int datum : {-1, 0, Datum("CH-1903")}) {
    SCOPED_TRACE(datum);
    vector3D v;
    ASSERT_TRUE(ch.Grados_a_Proyeccion(TPuntoGrados(26782.5 / 3600, 169028.66 / 3600), v, datum));
    EXPECT_NEAR(v.x, 600000.0, 1e-6);
    EXPECT_NEAR(v.y, 200000.0, 1e-6);
    TPuntoGrados g;
    ASSERT_TRUE(ch.Proyeccion_a_Grados(vector3D(600000.0, 200000.0, 0), g, datum));
    EXPECT_DOUBLE_EQ(g.y, 16.902866 * 100 / 36);
    EXPECT_DOUBLE_EQ(g.x, 2.67825 * 100 / 36);
  }
}

TEST_F(ProyeccionesTM, FixedGridsCopyTheirType) {
  std::unique_ptr<TProyeccionVirtual> se(TProyeccionSuecia().Duplica());
  std::unique_ptr<TProyeccionVirtual> nl(TProyeccionHolanda().Duplica());
  EXPECT_EQ(se->GetTipo(), PROY_SUECIA);
  EXPECT_EQ(nl->GetTipo(), PROY_HOLANDA);
  EXPECT_STREQ(nl->Nombre_Corto(), "Dutch RD grid");
  EXPECT_TRUE(se->Proyeccion_Con_Sistema_Publico());
}

// The fixed national grids keep their parameters whatever a description
// line says, write none, and name their preferred datum.
TEST_F(ProyeccionesTM, FixedGridsKeepTheirParameters) {
  std::unique_ptr<TProyeccionTMFija> grids[] = {
      std::make_unique<TProyeccion_TM_BNG>(), std::make_unique<TProyeccion_TM_Irish>(),
      std::make_unique<TProyeccionSuecia>(), std::make_unique<TProyeccionHolanda>()};
  for (auto& g : grids) {
    SCOPED_TRACE(g->Nombre_Corto());
    const TParamsTM before = g->params;
    Palabras w({"TM", "-3", "0", "0", "500000", "0.9996"});
    EXPECT_TRUE(g->Lee_IMP(w));
    EXPECT_TRUE(g->Lee_OZI(w));
    EXPECT_EQ(before.lon0, g->params.lon0);
    EXPECT_EQ(before.k0, g->params.k0);
    DString linea;
    g->Guarda_IMP(linea);
    EXPECT_TRUE(linea.IsEmpty());
    EXPECT_TRUE(g->Proyeccion_Con_Sistema_Publico());
    EXPECT_GE(g->Datum_Preferido(), 0);
  }
}

// Grids clip rectangles to +- 90.5 degrees around their meridian; the Swiss
// grid to its own box.
TEST_F(ProyeccionesTM, GridClipping) {
  struct Caso {
    const char* legend;
    std::unique_ptr<TProyeccionVirtual> p;
    double x1, x2, y1;
  };
  Caso casos[] = {
      {"TM lon0 3", std::make_unique<TProyeccionTransversalMercator>(), -87.5, 93.5, -80},
      {"UTM 30", std::make_unique<TProyeccionUTM>(30, true), -93.5, 87.5, -80},
      {"Swiss", std::make_unique<TProyeccionSuiza>(), -38, 53, 35},
  };
  for (Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRectCoord r(TPuntoCoord(-170, -80), TPuntoCoord(170, 80));
    c.p->Corta_Rect_Rejilla(r);
    EXPECT_EQ(r.p1.Get_x(), c.x1);
    EXPECT_EQ(r.p2.Get_x(), c.x2);
    EXPECT_EQ(r.p1.Get_y(), c.y1);
  }
}

// Extended coordinates into a UTM grid: a UTM value in the configured datum
// is taken as it is in its own zone and moved into another; any other kind
// (or an explicit datum) goes through degrees; zone 0 refuses the shortcut.
TEST_F(ProyeccionesTM, ExtendedCoordinatesIntoUtmGrids) {
  TPuntoUTM u;
  ASSERT_TRUE(TPuntoCoord(2.5, 41.5).A_UTM(u, -1));  // zone 31
  TPuntoCoordE e;
  e = u;
  e.valor.altura = 12.0f;

  TProyeccion grid;
  ASSERT_TRUE(grid.SetTipo(PROY_UTM));
  grid.Set_Zona_UTM(TZona(31, 'T'));
  vector3D v;
  ASSERT_TRUE(grid.CoordsE_a_Proyeccion(e, v, -1));
  EXPECT_EQ(v.x, u.x);
  EXPECT_EQ(v.y, u.y);
  EXPECT_EQ(v.z, 12.0);

  // Zone 30: the same place as the projection of its degrees [1 mm].
  grid.Set_Zona_UTM(TZona(30, 'T'));
  vector3D direct;
  ASSERT_TRUE(grid.Coords_a_Proyeccion3D(TPuntoCoord(2.5, 41.5), direct, -1));
  ASSERT_TRUE(grid.CoordsE_a_Proyeccion(e, v, -1));
  EXPECT_NEAR(v.x, direct.x, 1e-3);
  EXPECT_NEAR(v.y, direct.y, 1e-3);
  // Degrees (kind 1) take the base road, with the altitude factor.
  grid.factor_altura = 2.0;
  ASSERT_TRUE(grid.CoordsE_a_Proyeccion(TPuntoCoordE(TPuntoCoord(2.5, 41.5)), v, -1));
  EXPECT_NEAR(v.x, direct.x, 1e-3);

  TProyeccionUTM cero(0, true);
  EXPECT_FALSE(cero.Coords_a_Proyeccion(e, v, -1));
  TProyeccion vacia;
  EXPECT_FALSE(vacia.CoordsE_a_Proyeccion(e, v, -1));
}

TEST_F(ProyeccionesTM, TransverseMercatorOnAnyMeridian) {
  TProyeccion grid;
  grid.Set_Transversal_Mercator(-75.0);
  ASSERT_EQ(PROY_TRANSVERSAL_MERCATOR, grid.GetTipo());
  vector3D v;
  ASSERT_TRUE(grid.Coords_a_Proyeccion3D(TPuntoCoord(-75.0, 0.0), v, -1));
  EXPECT_NEAR(v.x, 500000.0, 1e-6);
  EXPECT_NEAR(v.y, 0.0, 1e-6);
}
