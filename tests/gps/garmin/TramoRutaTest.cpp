/*
 * Checks the text Texto_Tramo_Ruta appends for one leg between two points: text already present
 * stays in front, a length line follows, and the course closes the result. The fixture loads the
 * language texts once for the suite, because the expected ending is put together from an
 * abbreviation and a language entry.
 */
#include <gtest/gtest.h>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "data/elements/Campos.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace {

class TramoRuta : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

TPuntoCoord Punto(double lon, double lat) {
  TPuntoCoord p;
  p.x = lon;
  p.y = lat;
  p.altura = 0;
  return p;
}

TEST_F(TramoRuta, LegTextAppendsLengthAndCourse) {
  DString abreviacion;
  Abreviacion_Campo(20, abreviacion);
  // One degree of longitude on the equator: 111.2 km on the sphere of
  // 6 371 000 m. Courses truncated to whole degrees: 63.4 (east-north-east)
  // and 215.3 (south-west) on the WGS 84 ellipsoid.
  DString texto("Leg 1\r\n");
  Texto_Tramo_Ruta(Punto(0, 0), Punto(1, 0), texto);
  EXPECT_EQ(0u, std::string(texto.c_str()).find("Leg 1\r\nRoute length= 111.2 Km\r\n")) << texto.c_str();

  const struct {
    const char* legend;
    TPuntoCoord a, b;
    const char* rumbo;
  } filas[] = {
      {"east-north-east", Punto(0, 0), Punto(1, 0.5), "063"},
      {"south-west", Punto(10, 45), Punto(9.99, 44.99), "215"},
  };
  for (const auto& f : filas) {
    SCOPED_TRACE(f.legend);
    DString t;
    Texto_Tramo_Ruta(f.a, f.b, t);
    const std::string fin = std::string("\r\n") + abreviacion.c_str() + "=" + f.rumbo + Idioma_GPS[97];
    const std::string s = t.c_str();
    // A text shorter than the ending would make the unsigned difference below wrap and substr
    // throw, so the test stops here first.
    ASSERT_GE(s.size(), fin.size());
    EXPECT_EQ(fin, s.substr(s.size() - fin.size())) << s;
  }
}

}  // namespace
