// The device code's leg hint reaches the route's hint.
#include <gtest/gtest.h>

#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "data/routes/Ruta.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"

namespace {

class ServiciosRutaGPS : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

TEST_F(ServiciosRutaGPS, TheRouteHintOfALegIsTheDeviceLegText) {
  TRuta r;
  r.Anyade_Punto_Nombre(TPuntoCoord(0, 0), DString("A"));
  r.Anyade_Punto_Nombre(TPuntoCoord(1, 0), DString("B"));
  r.nombre = "C:\\routes\\east.rte";
  DString hint;
  r.Hint_Elemento(hint, -1);
  DString esperado("east.rte\r\n");
  Texto_Tramo_Ruta(TPuntoCoord(0, 0), TPuntoCoord(1, 0), esperado);
  EXPECT_STREQ(hint.c_str(), esperado.c_str());
  // One degree along the equator on the sphere of 6 371 000 m.
  EXPECT_NE(std::string(hint.c_str()).find("111.2 Km"), std::string::npos) << hint.c_str();
}

}  // namespace
