// OziExplorer track files: a file GPSBabel wrote, and the header and point
// loop rules on files made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FicherosTrackPrueba.hpp"
#include "base/MonitorProc.hpp"

namespace {

// Every text goes through a real file: Lee_Texto writes it to leido.plt and hands that name to
// Lee_PLT, so line ends and the end of the file are part of what is tested. Each call uses the
// same name, so a text matters only until the next call.
class VolGPSPLT : public kt_test::ConFicherosTrack {
protected:
  bool Lee_Texto(TVolGPS& t, const std::string& texto, DString& error) {
    Escribe("leido.plt", texto);
    return t.Lee_PLT(Nombre("leido.plt"), error, nullptr);
  }
};

// Rows of tests/data/ozi/gpsbabel-track.csv: latitude, longitude, elevation
// in metres or empty.
struct Fila {
  double lat, lon;
  // Tells a missing elevation from one of 0 m; when false, alt stays 0 and must not be compared.
  bool con_alt;
  double alt;
};

std::vector<Fila> Filas() {
  std::vector<Fila> r;
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("ozi/gpsbabel-track.csv")));
  std::string l;
  while (std::getline(in, l)) {
    std::vector<std::string> c;
    std::stringstream ls(l);
    std::string w;
    while (std::getline(ls, w, ',')) c.push_back(w);
    // The size test comes before c[2] is touched: getline yields no field after a trailing comma,
    // so "41.0,2.0," splits into two fields, not three.
    Fila f{std::atof(c[0].c_str()), std::atof(c[1].c_str()), c.size() > 2 && !c[2].empty(), 0};
    if (f.con_alt) f.alt = std::atof(c[2].c_str());
    r.push_back(f);
  }
  return r;
}

TEST_F(VolGPSPLT, GpsbabelTrackReadsInFeetWithoutTimes) {
  TVolGPS t(nullptr);
  DString error;
  ASSERT_TRUE(t.Lee_PLT(TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("ozi/gpsbabel-track.plt")).c_str()),
                        error, nullptr))
      << error.c_str();
  const std::vector<Fila> filas = Filas();
  // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(static_cast<int>(filas.size()), t.Numero_Puntos());
  for (size_t i = 0; i < filas.size(); i++) {
    SCOPED_TRACE(i);
    const TPuntVol& p = t.puntos[static_cast<int>(i)];
    // The file holds 6 decimals of a degree.
    EXPECT_NEAR(filas[i].lat, p.coord.y, 1e-6);
    EXPECT_NEAR(filas[i].lon, p.coord.x, 1e-6);
    if (filas[i].con_alt) {
      // Feet with one decimal: 0.05 ft = 0.015 m.
      EXPECT_NEAR(filas[i].alt, p.Altitud_Preferida(), 0.02);
    } else {
      EXPECT_LT(p.Altitud_Preferida(), -999) << "-777 is OziExplorer's no altitude";
    }
    EXPECT_FALSE(p.tiempo.Es_Valido());
  }
  // "0,2,255,REF,0,0,2,8421376"
  EXPECT_EQ(2, t.ancho_linea);
  EXPECT_EQ(255u, t.color);
  EXPECT_STREQ("REF", t.descripcion.c_str());
  // Four numbers follow REF (0, 0, 2, 8421376), yet 2 and 8421376 are expected in slots 1 and 2,
  // so slot 0 answers for the two zeros together.
  EXPECT_EQ(0, t.plt_campos[0]);
  EXPECT_EQ(2, t.plt_campos[1]);
  EXPECT_EQ(8421376, t.plt_campos[2]);
  // The track has no file of its own: saving asks a name, and proposes TRK.
  EXPECT_TRUE(t.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_TRUE(t.Nombre_Fichero().es_extension("TRK"));
}

const char kCabecera[] = "WGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n";

std::string Fichero(const char* version, const char* linea_track, const char* cuenta, const std::string& puntos) {
  return std::string(version) + "\r\n" + kCabecera + linea_track + "\r\n" + cuenta + "\r\n" + puntos;
}

TEST_F(VolGPSPLT, HeaderAndPointRules) {
  std::string cincuenta;
  // Longitudes run from 2.000 to 2.049; the altitude of 100 ft is the 30.48 m expected below, as
  // 1000 ft is 304.8 m.
  for (int i = 0; i < 50; i++) cincuenta += "41.0," + std::to_string(2.0 + i * 0.001) + ",0,100,45572.5,,\r\n";
  struct Caso {
    const char* legend;
    std::string texto;
    int puntos;
    float alt0;       // altitude of the first point [m]; below -999: none
    int ancho;        // pixel width afterwards (the track starts at 7)
    const char* descripcion;
  } casos[] = {
      {"version 2.0 reads altitudes",
       Fichero("OziExplorer Track Point File Version 2.0", "0,3,255,Hike,0,0,0,0", "1", "41.0,2.0,0,1000,45572.5,,\r\n"),
       1, 304.8f, 3, "Hike"},
      {"version 1.0 has none",
       Fichero("OziExplorer Track Point File Version 1.0", "0,3,255,Hike,0,0,0,0", "1", "41.0,2.0,0,1000,45572.5,,\r\n"),
       1, -9999.0f, 3, "Hike"},
      {"a negative width keeps the track's",
       Fichero("OziExplorer Track Point File Version 2.0", "0,-1,255,Hike", "1", "41.0,2.0,0,0,45572.5\r\n"), 1, 0.0f,
       7, "Hike"},
      {"an empty description moves the next word forward",
       Fichero("OziExplorer Track Point File Version 2.0", "0,2,255,,0,0,0,0", "1", "41.0,2.0,0,0\r\n"), 1, 0.0f, 2,
       "0"},
      {"the count is only a progress total",
       Fichero("OziExplorer Track Point File Version 2.0", "0,2,255,Fifty", "100", cincuenta), 50, 30.48f, 2, "Fifty"},
      {"reading ends with the file (blank lines are skipped)",
       Fichero("OziExplorer Track Point File Version 2.0", "0,2,255,x", "2", "41.0,2.0,0,0\r\n\r\n\r\n"), 1, 0.0f, 2, "x"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    // No file in the table gives a width of 7, so finding 7 afterwards proves that the reader left
    // the width alone.
    t.ancho_linea = 7;
    DString error;
    ASSERT_TRUE(Lee_Texto(t, c.texto, error)) << error.c_str();
    EXPECT_TRUE(error.is_null());
    ASSERT_EQ(c.puntos, t.Numero_Puntos());
    // For the version 1.0 case this pins the "none" value to -9999 itself, within 0.01, which is
    // tighter than being below -999.
    EXPECT_NEAR(c.alt0, t.puntos[0].Altitud_Preferida(), 0.01);
    EXPECT_EQ(c.ancho, t.ancho_linea);
    EXPECT_STREQ(c.descripcion, t.descripcion.c_str());
  }
}

TEST_F(VolGPSPLT, Failures) {
  const std::string dos = "41.0,2.0,0,0\r\n41.1,2.1,0,0\r\n";
  {
    SCOPED_TRACE("unknown datum");
    TVolGPS t(nullptr);
    DString error;
    // Spelled out by hand because Fichero always puts WGS 84 on the datum line.
    EXPECT_FALSE(Lee_Texto(t, "OziExplorer Track Point File Version 2.0\r\nAtlantis\r\nx\r\ny\r\n0,2,255,a\r\n2\r\n" + dos,
                           error));
    EXPECT_EQ(std::string(Idioma_GPS[56]) + "Atlantis", error.c_str());
    EXPECT_EQ(0, t.Numero_Puntos());
  }
  {
    SCOPED_TRACE("bad point line");
    TVolGPS t(nullptr);
    DString error;
    // The third point fails on its latitude, 95 being beyond 90 degrees. The valid fourth line
    // must not be added either, hence 2 points and not 3: a false return does not mean an
    // untouched track.
    EXPECT_FALSE(Lee_Texto(
        t, Fichero("OziExplorer Track Point File Version 2.0", "0,2,255,a", "3", dos + "95.0,2.0,0,0\r\n41.2,2.2,0,0\r\n"),
        error));
    EXPECT_STREQ("Error reading coordinates", error.c_str());
    EXPECT_EQ(2, t.Numero_Puntos()) << "the points before it stay";
  }
  {
    SCOPED_TRACE("missing file");
    TVolGPS t(nullptr);
    DString error;
    EXPECT_FALSE(t.Lee_PLT(Nombre("none.plt"), error, nullptr));
    EXPECT_NE(std::string::npos, std::string(error.c_str()).find("none.plt"));
  }
  {
    SCOPED_TRACE("stopped");
    TVolGPS t(nullptr);
    Escribe("stop.plt", Fichero("OziExplorer Track Point File Version 2.0", "0,2,255,a", "2", dos));
    DString error;
    // Requests the stop as soon as the reader announces its total. The flag is set after the base
    // Start has run, so nothing done there can clear it.
    struct Parado : TMonitorProc {
      void Start(int n) override {
        TMonitorProc::Start(n);
        stop = true;
      }
    } parado;
    // The file itself is well formed, so the false return and the message come from the stop
    // alone: callers see a cancelled read as a failure with its own text.
    EXPECT_FALSE(t.Lee_PLT(Nombre("stop.plt"), error, &parado));
    EXPECT_STREQ(Idioma_GPS[81], error.c_str());
  }
}

}  // namespace
