// Projection descriptions of other programs: names, IMP lines, OziExplorer
// lines, ECW names and elevation-model headers.
#include <gtest/gtest.h>

#include <string>

#include "GeodesiaTest.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "platform/Paths.hpp"

namespace {

class ForaneaTest : public kt_test::ConDatums {
protected:

  // Reads a header written to a file; the result of Lee_Cabecera_DEM.
  bool Cabecera(const std::string& texto, TProyeccion& p, DString& error, int& datum) {
    std::string ruta = dir.file("dem.hdr");
    kt_test::WriteFile(ruta, texto);
    TFicheroQOR f(TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str()), FQ_READ | FQ_TEXT);
    return p.Lee_Cabecera_DEM(f, error, datum);
  }

  kt_test::TempDir dir;
};

}  // namespace

TEST_F(ForaneaTest, NamesOfOtherPrograms) {
  struct Case {
    const char* name;
    EProyeccion tipo;
  } cases[] = {
      {"GEODETIC", PROY_LATLON},  {"Latitude/Longitude", PROY_LATLON}, {"mercator", PROY_MERCATOR},
      {"MERCATOR", PROY_MERCATOR}, {"Polyconic (American)", PROY_POLYCONIC}, {"Nowhere", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProyeccion p;
    p.SetTipo(PROY_MERCATOR);
    EXPECT_EQ(p.SetTipo_Nombre(c.name), c.tipo >= 0);
    EXPECT_EQ(p.GetTipo(), c.tipo);
  }
  TProyeccion g;
  ASSERT_TRUE(g.SetTipo_Nombre("GEODETIC"));
  EXPECT_FALSE(g.Usa_Unidad_Metros());
}

TEST_F(ForaneaTest, ImpLines) {
  struct Case {
    const char* legend;
    const char* line;
    bool ok;
    EProyeccion tipo;
    const char* error;
  } cases[] = {
      {"unknown name", "9999,Nowhere", false, -1, "Error reading IMP file, projection not accepted: Nowhere"},
      {"empty line", "", false, -1, "Error reading IMP file, projection not accepted: "},
      {"only commas", ",,,", false, -1, "Error reading IMP file, projection not accepted: "},
      {"name without number", "Mercator", true, PROY_MERCATOR, ""},
      {"type number only", "2", true, PROY_MERCATOR, ""},
      {"bad parameters", "18,Polyconic", false, PROY_POLYCONIC, "Error reading IMP file: Polyconic"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TProyeccion p;
    DString error;
    EXPECT_EQ(p.Lee_IMP(c.line, error), c.ok);
    EXPECT_EQ(p.GetTipo(), c.tipo);
    EXPECT_STREQ(error.c_str(), c.error);
  }
}

TEST_F(ForaneaTest, ImpRoundTrip) {
  TProyeccion p;
  DString error;
  ASSERT_TRUE(p.Lee_IMP("18,Polyconic,-54", error));
  DString line;
  p.Guarda_IMP(line);
  EXPECT_STREQ(line.c_str(), "18,Polyconic,-54.00000000,");
  TProyeccion q;
  ASSERT_TRUE(q.Lee_IMP(line, error)) << error.c_str();
  EXPECT_TRUE(q.Misma_Proyeccion(p));
  DString vacia;
  TProyeccion().Guarda_IMP(vacia);
  EXPECT_TRUE(vacia.IsEmpty());
}

TEST_F(ForaneaTest, OziAndEcw) {
  TProyeccion p;
  DString error;
  EXPECT_FALSE(p.Lee_OZI("Map Projection", "", error));
  EXPECT_STREQ(error.c_str(), "Error reading MAP file.");
  EXPECT_FALSE(p.Lee_OZI("Map Projection,Nowhere,PolyCal,No", "", error));
  EXPECT_STREQ(error.c_str(), "Error reading MAP file: projection not compatible with Kartovel: Nowhere");
  EXPECT_TRUE(p.Lee_OZI("Map Projection,Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No",
                        "Projection Setup,,,,,,,,,,", error));
  EXPECT_EQ(p.GetTipo(), PROY_MERCATOR);
  EXPECT_FALSE(p.Lee_ECW("lamcon2x", error));
  EXPECT_STREQ(error.c_str(), "Error reading ECW, projection not accepted: lamcon2x");
  EXPECT_TRUE(p.Esta_Vacia());
  EXPECT_TRUE(p.Lee_ECW("GEOGRAPHIC", error));
  EXPECT_TRUE(error.IsEmpty());
}

TEST_F(ForaneaTest, ElevationHeaders) {
  TProyeccion p;
  DString error;
  int datum = 5;
  ASSERT_TRUE(Cabecera("Projection Mercator\nDatum\tWGS 84\nXshift 1000\r\nYshift\t-250.5\nZunits m\nOther x\nlast", p,
                       error, datum))
      << error.c_str();
  EXPECT_EQ(p.GetTipo(), PROY_MERCATOR);
  EXPECT_EQ(datum, 0);
  EXPECT_EQ(p.offset.x, 1000);
  EXPECT_EQ(p.offset.y, -250.5);

  TProyeccion q;
  EXPECT_FALSE(Cabecera("Projection Nowhere\n", q, error, datum));
  EXPECT_STREQ(error.c_str(), "Error reading DEM, projection not accepted: Nowhere");
  EXPECT_TRUE(Cabecera("Projection 18,Polyconic,-54\n", q, error, datum)) << error.c_str();
  EXPECT_EQ(q.GetTipo(), PROY_POLYCONIC);
  EXPECT_FALSE(Cabecera("Datum Nowhere 1950", q, error, datum));
  EXPECT_EQ(datum, -1);
}
