// Projection descriptions of other programs: names, IMP lines, OziExplorer
// lines, ECW names and elevation-model headers.
#include <gtest/gtest.h>

#include <string>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/TablaProyeccionesECW.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/RectCoord.hpp"
#include "platform/Paths.hpp"

namespace {

// The tests feed names, text lines and header files written by other programs to TProyeccion and
// check the type, zone, offset, datum and error text that come out. The readers build on one
// another: an ECW table line, once its name is removed, is read as an IMP line, and the projection
// value of an elevation header may be an IMP line too. That is why some errors seen through one
// reader carry the wording of another. The ECW lookup is a global hook, which the test that
// replaces it must restore.
class ForaneaTest : public kt_test::ConDatums {
protected:

  // Reads a header written to a file; the result of Lee_Cabecera_DEM.
  bool Cabecera(const std::string& texto, TProyeccion& p, DString& error, int& datum) {
    // Calls in one test share this file name, so each header replaces the one before. The datum is
    // passed by reference, which lets a caller preload it and see whether the header changed it.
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
    // Starting from Mercator shows that an unknown name clears the old projection: the type
    // becomes -1 instead of staying as it was.
    p.SetTipo(PROY_MERCATOR);
    EXPECT_EQ(p.SetTipo_Nombre(c.name), c.tipo >= 0);
    EXPECT_EQ(p.GetTipo(), c.tipo);
  }
  TProyeccion g;
  ASSERT_TRUE(g.SetTipo_Nombre("GEODETIC"));
  EXPECT_FALSE(g.Usa_Unidad_Metros());
}

TEST_F(ForaneaTest, ImpLines) {
  // Either field is enough to choose the type: "Mercator" works without a number and "2" without a
  // name. The last row fails later, when the parameters are read, so the type stays Polyconic
  // though the call returns false. A caller must test the result, not whether the projection is
  // empty.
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
  // Degrees are written with eight decimals and a comma ends the line, so the reader has to accept
  // that trailing comma for the round trip to work.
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
  // A line with no second field gets the general message; once there is a name to report, as in
  // the next call, the message includes it.
  EXPECT_FALSE(p.Lee_OZI("Map Projection", "", error));
  EXPECT_STREQ(error.c_str(), "Error reading MAP file.");
  EXPECT_FALSE(p.Lee_OZI("Map Projection,Nowhere,PolyCal,No", "", error));
  EXPECT_STREQ(error.c_str(), "Error reading MAP file: projection not compatible with Kartovel: Nowhere");
  EXPECT_TRUE(p.Lee_OZI("Map Projection,Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No",
                        "Projection Setup,,,,,,,,,,", error));
  EXPECT_EQ(p.GetTipo(), PROY_MERCATOR);
  // The current lookup is kept for the last line of the test. The checks in between are all
  // EXPECT, which do not leave the function, so a failed one cannot skip the restore.
  const TBuscaProyeccionECW tablas = Busca_Proyeccion_ECW();
  Set_Busca_Proyeccion_ECW(nullptr);
  EXPECT_FALSE(p.Lee_ECW("lamcon2x", error));
  EXPECT_STREQ(error.c_str(), "Error reading ECW, projection not accepted: lamcon2x");
  EXPECT_TRUE(p.Esta_Vacia());
  // GEOGRAPHIC is resolved with no lookup installed. The error still held the text of the failed
  // call, so finding it empty shows that a successful read clears it.
  EXPECT_TRUE(p.Lee_ECW("GEOGRAPHIC", error));
  EXPECT_TRUE(error.IsEmpty());
  // Names the table does not know go to the ECW tables: their line's
  // fields after the name are a projection line; their errors pass on.
  Set_Busca_Proyeccion_ECW([](const DString& nombre, DString& linea, DString& e) {
    if (nombre == "tmtest") {
      // Without its first field this is "0,UTM,31,1", the same form as an IMP line: type number,
      // name, zone and hemisphere.
      linea = "tmtest,0,UTM,31,1";
      return true;
    }
    if (nombre == "malo") {
      // What remains here is "Nowhere", which the IMP reader rejects, so the message checked below
      // speaks of an IMP file.
      linea = "malo,Nowhere";
      return true;
    }
    e = "Projection not found in the ECW project.dat file";
    return false;
  });
  EXPECT_TRUE(p.Lee_ECW("tmtest", error)) << error.c_str();
  EXPECT_EQ(p.GetTipo(), PROY_UTM);
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_FALSE(p.Lee_ECW("lamcon2x", error));
  EXPECT_STREQ(error.c_str(), "Projection not found in the ECW project.dat file");
  EXPECT_FALSE(p.Lee_ECW("malo", error));
  EXPECT_STREQ(error.c_str(), "Error reading IMP file, projection not accepted: Nowhere");
  EXPECT_TRUE(p.Esta_Vacia());
  Set_Busca_Proyeccion_ECW(tablas);
}

TEST_F(ForaneaTest, ElevationHeaders) {
  TProyeccion p;
  DString error;
  int datum = 5;
  // The header mixes spaces and tabs as separators and LF and CRLF as line ends, and it closes
  // with a keyword that has neither value nor line end. Keywords such as Other are passed over
  // without failing.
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
  // An unknown datum makes the call fail and also sets the index to -1, so the previous value is
  // lost.
  EXPECT_FALSE(Cabecera("Datum Nowhere 1950", q, error, datum));
  EXPECT_EQ(datum, -1);

  // Every line to the end: past a VOID value and an empty line, and a ";"
  // inside a value is part of it.
  TProyeccion r;
  // The failed header left -1 here. A fresh 5 makes sure that the 0 expected below was written by
  // this call.
  datum = 5;
  ASSERT_TRUE(Cabecera("Source VOID\n\nComment a;b\nProjection Mercator\nDatum WGS 84\nXshift 7", r, error, datum))
      << error.c_str();
  EXPECT_EQ(r.GetTipo(), PROY_MERCATOR);
  EXPECT_EQ(datum, 0);
  EXPECT_EQ(r.offset.x, 7);
  // The error repeats "Nowhere;x" whole, which shows that the value was not cut at the semicolon.
  EXPECT_FALSE(Cabecera("Zunits m;ft\nProjection Nowhere;x", r, error, datum));
  EXPECT_STREQ(error.c_str(), "Error reading DEM, projection not accepted: Nowhere;x");
}

TEST_F(ForaneaTest, UTMAndGridNames) {
  // Digits after the prefix give the zone, and a name without them leaves zone 0. MGA55 is
  // southern though no S says so, while plain "utm" is northern. Zone and hemisphere are compared
  // only in the UTM rows.
  struct Case {
    const char* name;
    EProyeccion tipo;
    int zona;
    bool norte;
  } cases[] = {
      {"NUTM30", PROY_UTM, 30, true},        {"SUTM33", PROY_UTM, 33, false},
      {"MGA55", PROY_UTM, 55, false},        {"NUTM", PROY_UTM, 0, true},
      {"utm", PROY_UTM, 0, true},            {"(UTM) Universal Transverse Mercator", PROY_UTM, 0, true},
      {"(II) France Zone II", PROY_LAMBERT_II, 0, true}, {"LM1FRA2D", PROY_LAMBERT_II, 0, true},
      {"(I) France Zone I", PROY_LAMBERT_I, 0, true},    {"TMOSGB", PROY_TM_BNG, 0, true},
      {"(SUI) Swiss Grid", PROY_SUIZA, 0, true},         {"Transverse Mercator", PROY_TRANSVERSAL_MERCATOR, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TProyeccion p;
    ASSERT_TRUE(p.SetTipo_Nombre(c.name));
    EXPECT_EQ(p.GetTipo(), c.tipo);
    if (c.tipo == PROY_UTM) {
      auto* u = static_cast<const TProyeccionUTM*>(p.GetProyeccion());
      EXPECT_EQ(u->zona, c.zona);
      EXPECT_EQ(u->norte, c.norte);
    }
  }
}

TEST_F(ForaneaTest, UTMImpLineAndHeader) {
  TProyeccion p;
  DString error;
  ASSERT_TRUE(p.Lee_IMP("0", error));
  EXPECT_EQ(p.GetTipo(), PROY_UTM);
  // The hemisphere is read here as 1 but written back as N. The bare "0" above already selects
  // UTM, without naming a zone.
  ASSERT_TRUE(p.Lee_IMP("0,UTM,31,1", error)) << error.c_str();
  EXPECT_EQ(p.GetTipo(), PROY_UTM);
  EXPECT_EQ(p.Get_Zona_UTM().numero, 31);
  DString line;
  p.Guarda_IMP(line);
  EXPECT_STREQ(line.c_str(), "0,UTM,31,N,");

  TProyeccion d;
  int datum = 3;
  // The Projection line names only the type; the zone comes from its own Zone line.
  ASSERT_TRUE(Cabecera("Projection UTM\nZone 31\nXshift 1000", d, error, datum)) << error.c_str();
  EXPECT_EQ(d.GetTipo(), PROY_UTM);
  EXPECT_EQ(d.Get_Zona_UTM().numero, 31);
  EXPECT_EQ(d.offset.x, 1000);
  EXPECT_EQ(datum, 3);  // no Datum line: unchanged
}

TEST_F(ForaneaTest, GridClippingOfTheClasses) {
  // The first two rows keep 90.5 degrees on each side of the central meridian: 3 - 90.5 = -87.5
  // and 3 + 90.5 = 93.5, then -60 - 90.5 = -150.5 and -60 + 90.5 = 30.5. The Swiss row keeps 45.5
  // degrees around 7.5. In the last row only the latitudes change, to 40 degrees beyond the
  // parallels: 10 - 40 = -30 and 20 + 40 = 60.
  struct Case {
    const char* imp;
    double x1, y1, x2, y2;
  } cases[] = {
      {"0,UTM,31,N", -87.5, -60, 93.5, 70},                // zone 31: centre 3 E
      {"3,Transverse Mercator,-60,0,0,500000,0.9996", -150.5, -60, 30.5, 70},
      {"14", -38, 35, 53, 70},                              // Swiss grid
      {"4", -170, -30, 170, 60},                            // 2SP: parallels 10 and 20
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.imp);
    TProyeccion p;
    DString error;
    ASSERT_TRUE(p.Lee_IMP(c.imp, error)) << error.c_str();
    // The rectangle is larger than most of the limits, so a side that keeps its value of -170,
    // 170, -60 or 70 was not clipped.
    TRectCoord r(TPuntoCoord(-170, -60), TPuntoCoord(170, 70));
    p.GetProyeccion()->Corta_Rect_Rejilla(r);
    EXPECT_DOUBLE_EQ(r.p1.Get_x(), c.x1);
    EXPECT_DOUBLE_EQ(r.p1.Get_y(), c.y1);
    EXPECT_DOUBLE_EQ(r.p2.Get_x(), c.x2);
    EXPECT_DOUBLE_EQ(r.p2.Get_y(), c.y2);
  }
}
