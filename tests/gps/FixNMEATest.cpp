#include "gps/nmea/FixNMEA.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "geodesy/GeoideGrid.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

// The system's unit table: a knot is 1853.32 m per hour, a foot 0.3048 m.
const double kNudo = 1853.32 / 3600.0;
const double kGrado = M_PI / 180.0;

// A sentence read into a fresh fix through its parser, with a port record
// of default values (datum 0, no altitude offset, geoid flag set).
class FixNMEATest : public ::testing::Test {
protected:
  FixNMEATest() : puerto_(config_global) { puerto_.datum = -1; }

  bool Lee(const char* linea) {
    TErrorPr e;
    if (!m_.Lee_Mensaje_NMEA(linea, e)) ADD_FAILURE() << "unreadable: " << linea;
    TLectorNMEA lector = Lector_NMEA(m_.Identificador.c_str());
    if (!lector) ADD_FAILURE() << "no parser for " << m_.Identificador.c_str();
    return lector && lector(m_, d_, puerto_);
  }

  TConfigPuerto puerto_;
  TMensajeNMEA m_;
  TDatosGPSActual d_;
};

// "$", the body, "*" and its checksum.
std::string Con_Checksum(const char* cuerpo) {
  char cola[8];
  std::snprintf(cola, sizeof cola, "*%02X", Calcula_Checksum_NMEA(cuerpo));
  return std::string("$") + cuerpo + cola;
}

const char kGGA[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";

}  // namespace

TEST_F(FixNMEATest, GgaAltitudeAndSeparation) {
  const double malla = Separacion_Geoide_Grados(11.0 + 31.0 / 60, 48.0 + 7.038 / 60);
  struct Caso {
    const char* legend;
    const char* linea;
    double offset;
    bool geoide;
    double altura;
  } casos[] = {
      {"carried separation, geoid flag off", kGGA, 0, false, 545.4},
      {"carried separation is not subtracted again", kGGA, 0, true, 545.4},
      {"port offset", kGGA, 10, true, 555.4},
      {"no separation, flag set: the grid's", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,",
       0, true, 545.4 - malla},
      {"no separation, flag off", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,", 0, false,
       545.4},
      // EGM96 has -20.6 m there (PROJ cct, egm96_15.gtx); the grid node -20 m.
      {"no separation at 20 S 70 E", "$GPGGA,120000,2000.000,S,07000.000,E,1,08,0.9,100.0,M,,M,,*47", 0, true,
       120.0},
      {"feet", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,1000,f,0,f,,", 0, false, 304.8},
      {"no altitude", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,,M,,M,,", 0, false, -9999.0},
      {"ten fields: no altitude read", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4", 0, true, -9999.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    d_ = TDatosGPSActual();
    puerto_.param7 = c.offset;
    puerto_.marca = c.geoide;
    ASSERT_TRUE(Lee(c.linea));
    EXPECT_TRUE(d_.Posicion_Valida);
    EXPECT_FALSE(d_.Diferencial);
    EXPECT_EQ(8, d_.Num_Satelites);
    EXPECT_NEAR(c.altura, d_.Punto.altura, 1e-3);  // single precision [m]
  }
  EXPECT_NE(0.0, malla);
}

TEST_F(FixNMEATest, GgaPositionTimeAndQuality) {
  ASSERT_TRUE(Lee(kGGA));
  EXPECT_NEAR(48.1173, d_.Punto.y, 1e-12);
  EXPECT_NEAR(11.516666666666667, d_.Punto.x, 1e-12);
  EXPECT_EQ(0.9, d_.HDOP);
  EXPECT_EQ(12, d_.Hora.hora);
  EXPECT_EQ(35, d_.Hora.minuto);
  EXPECT_EQ(19.0f, d_.Hora.segundos);
  EXPECT_FALSE(d_.Hora.Es_NULL());
  EXPECT_STREQ(kGGA + 1, d_.Sentencia_Posicion.c_str());

  TDatosGPSActual antes = d_;
  ASSERT_TRUE(Lee("$GPGGA,123520,4900.000,N,01200.000,E,0,00,,,M,,M,,"));
  EXPECT_FALSE(d_.Posicion_Valida);
  EXPECT_EQ(antes.Punto.y, d_.Punto.y);  // quality 0 takes no position
  EXPECT_EQ(20.0f, d_.Hora.segundos);    // but the time

  ASSERT_TRUE(Lee("$GPGGA,123521,3300.500,S,07000.250,W,2,05,1.5,10,M,0,M,,"));
  EXPECT_TRUE(d_.Diferencial);
  EXPECT_NEAR(-33.008333333333333, d_.Punto.y, 1e-12);
  EXPECT_NEAR(-70.004166666666667, d_.Punto.x, 1e-12);

  EXPECT_FALSE(Lee("$GPGGA,123519,4807.038,N,01131.000,E"));
  ASSERT_TRUE(Lee("$GPGGA,123519,48,N,01131.000,E,1,08"));
  EXPECT_FALSE(d_.Posicion_Valida);
  // An unreadable position fails the parse.
  EXPECT_FALSE(Lee("$GPGGA,123519,9907.038,N,01131.000,E,1,08"));
}

TEST_F(FixNMEATest, RmcStatusSpeedCourseAndDate) {
  ASSERT_TRUE(Lee("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68"));
  EXPECT_TRUE(d_.Posicion_Valida);
  EXPECT_NEAR(49.274166666666667, d_.Punto.y, 1e-12);
  EXPECT_NEAR(-123.18533333333333, d_.Punto.x, 1e-12);
  EXPECT_EQ(-9999.0f, d_.Punto.altura);
  EXPECT_NEAR(0.5 * kNudo, d_.Velocidad, 1e-12);
  EXPECT_NEAR(54.7 * kGrado, d_.Rumbo, 1e-12);
  EXPECT_EQ(TTempsUTC(1994, 11, 19, 22, 54, 46), d_.Hora);

  const TPuntoCoord antes = d_.Punto;
  ASSERT_TRUE(Lee("$GPRMC,225447,V,4800.00,N,01100.00,E,010.0,090.0,191194,,"));
  EXPECT_FALSE(d_.Posicion_Valida);
  EXPECT_EQ(antes.x, d_.Punto.x);
  EXPECT_NEAR(10 * kNudo, d_.Velocidad, 1e-12);
  EXPECT_NEAR(M_PI / 2, d_.Rumbo, 1e-12);
  EXPECT_EQ(47.0f, d_.Hora.segundos);
  EXPECT_FALSE(Lee("$GPRMC,225446,A,4916.45,N,12311.12"));
}

TEST_F(FixNMEATest, GllSetsTheTimeFlag) {
  ASSERT_TRUE(Lee("$GPGLL,4916.45,N,12311.12,W,225444,A"));
  EXPECT_TRUE(d_.Posicion_Valida);
  EXPECT_TRUE(d_.Hora_Valida);
  EXPECT_EQ(22, d_.Hora.hora);
  EXPECT_NEAR(49.274166666666667, d_.Punto.y, 1e-12);
  ASSERT_TRUE(Lee("$GPGLL,4916.45,N,12311.12,W,,V"));
  EXPECT_FALSE(d_.Posicion_Valida);
  EXPECT_FALSE(d_.Hora_Valida);
  // Without the status field the flag keeps its value.
  d_.Posicion_Valida = true;
  ASSERT_TRUE(Lee("$GPGLL,4916.45,N,12311.12,W"));
  EXPECT_TRUE(d_.Posicion_Valida);
  EXPECT_FALSE(Lee("$GPGLL,4916.45,N,12311.12"));
}

TEST_F(FixNMEATest, GgamOwnSentence) {
  TMensajeNMEA c("GGAM");
  for (const char* f : {"101010", "4807.038", "N", "01131.000", "E", "1", "5", "0", "545", "M", "10", "M", "0",
                        "0", "20", "90", "Mobile 7", "text one", "", "text two"})
    c.Anyade_Campo(f);
  DString linea;
  c.Compone_Mensaje_NMEA(linea);
  ASSERT_TRUE(Lee(linea.c_str()));
  EXPECT_TRUE(d_.Posicion_Valida);
  EXPECT_EQ(1, d_.Estado);
  EXPECT_EQ(555.0f, d_.Punto.altura);
  EXPECT_NEAR(20 * kNudo, d_.Velocidad, 1e-12);
  EXPECT_NEAR(M_PI / 2, d_.Rumbo, 1e-12);
  EXPECT_STREQ("Mobile 7", d_.Nombre.c_str());
  EXPECT_STREQ("text one", d_.Texto_GGAM.c_str());
  EXPECT_STREQ("text two", d_.Texto2_GGAM.c_str());
  EXPECT_EQ(10, d_.Hora.hora);

  // Altitudes in feet, whole units only.
  ASSERT_TRUE(Lee(Con_Checksum("GPGGAM,101010,4807.038,N,01131.000,E,1,5,0,1000.9,F,10.7,f,0,0").c_str()));
  EXPECT_NEAR(1010 * 0.3048, d_.Punto.altura, 1e-3);
  // A second sentence without speed keeps the speed in m/s unconverted.
  EXPECT_NEAR(20 * kNudo, d_.Velocidad, 1e-12);

  ASSERT_TRUE(Lee(Con_Checksum("GPGGAM,101010,4807.038,N,01131.000,E,0,5,0,545,M,0,M,0,0").c_str()));
  EXPECT_FALSE(d_.Posicion_Valida);
  EXPECT_EQ(-1.0, d_.Velocidad);
  EXPECT_EQ(-1.0, d_.Rumbo);

  // A wrong checksum with the checksum setting on; too few fields.
  EXPECT_FALSE(Lee("$GPGGAM,101010,4807.038,N,01131.000,E,1,5,0,545,M,0,M,0,0*00"));
  EXPECT_FALSE(Lee("$GPGGAM,101010,4807.038,N,01131.000,E,1,5,0,545,M,0"));
}

TEST_F(FixNMEATest, MotionAndMarineSentences) {
  struct Caso {
    const char* legend;
    const char* linea;
    bool resultado;
    double TDatosGPSActual::*campo;
    double valor;
  } casos[] = {
      {"VTG speed", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", true, &TDatosGPSActual::Velocidad, 5.5 * kNudo},
      {"VTG course", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", true, &TDatosGPSActual::Rumbo, 54.7 * kGrado},
      {"VTG short", "$GPVTG,054.7,T,034.4,M,005.5", false, &TDatosGPSActual::Velocidad, -1.0},
      {"VWR to port", "$IIVWR,45,L,10,N,5.1,M,18.5,K", true, &TDatosGPSActual::Viento_Rel_Angulo, 315 * kGrado},
      {"VWR speed", "$IIVWR,45,L,10,N,5.1,M,18.5,K", true, &TDatosGPSActual::Viento_Rel_Velocidad, 10 * kNudo},
      {"VWR to starboard", "$IIVWR,45,R,10,N", true, &TDatosGPSActual::Viento_Rel_Angulo, 45 * kGrado},
      {"VWT", "$IIVWT,30,L,8,N", true, &TDatosGPSActual::Viento_Direccion, 330 * kGrado},
      {"VWT speed", "$IIVWT,30,L,8,N", true, &TDatosGPSActual::Viento_Velocidad, 8 * kNudo},
      {"MTW", "$INMTW,17.5,C", true, &TDatosGPSActual::Temperatura_Agua, 290.65},
      {"VHW", "$IIVHW,,T,,M,6.2,N,11.5,K", true, &TDatosGPSActual::Velocidad_Agua, 6.2 * kNudo},
      {"HDT", "$HEHDT,180.0,T", true, &TDatosGPSActual::Rumbo_Proa, M_PI},
      {"DBT metres, whole units", "$SDDBT,40.5,m,,M", true, &TDatosGPSActual::Profundidad, 40},
      {"DBT feet", "$SDDBT,40.5,f,12.3,M", true, &TDatosGPSActual::Profundidad, 40 * 0.3048},
      {"DBT short", "$SDDBT,40.5", false, &TDatosGPSActual::Profundidad, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    d_ = TDatosGPSActual();
    EXPECT_EQ(c.resultado, Lee(c.linea));
    EXPECT_NEAR(c.valor, d_.*c.campo, 1e-9);
  }
}

TEST_F(FixNMEATest, FlightInstrumentSentences) {
  ASSERT_TRUE(Lee("$D,12,101325,3,45,21.5,6,36,8,18,270,11,72,13"));
  EXPECT_TRUE(d_.Hay_Vario);
  EXPECT_NEAR(1.2, d_.Vario, 1e-12);
  EXPECT_TRUE(d_.Hay_Altitud_Baro);
  EXPECT_NEAR(Altitud_Presion(1013.25), d_.Altitud_Baro, 1e-9);
  EXPECT_EQ(3, d_.Valor_D3);
  EXPECT_TRUE(d_.Hay_Velocidad_Vuelo);
  EXPECT_EQ(45, d_.Velocidad_Vuelo);
  EXPECT_NEAR(294.65, d_.Temperatura, 1e-9);
  EXPECT_EQ(6, d_.Valor_D6);
  EXPECT_NEAR(10, d_.Velocidad_D7, 1e-9);
  EXPECT_EQ(8, d_.Valor_D8);
  EXPECT_TRUE(d_.Hay_Viento);
  EXPECT_NEAR(5, d_.Viento_Velocidad, 1e-9);
  EXPECT_EQ(270, d_.Viento_Direccion);
  EXPECT_TRUE(d_.Hay_Velocidad_D12);
  EXPECT_NEAR(20, d_.Velocidad_D12, 1e-9);

  d_ = TDatosGPSActual();
  ASSERT_TRUE(Lee("$D,,,,,,,,,,,,,x"));
  EXPECT_FALSE(d_.Hay_Vario || d_.Hay_Altitud_Baro || d_.Hay_Velocidad_Vuelo || d_.Hay_Temperatura ||
               d_.Hay_Viento || d_.Hay_Velocidad_D12);
  EXPECT_FALSE(Lee("$D,12,101325,3"));

  EXPECT_TRUE(Lee("$d,-15"));
  EXPECT_NEAR(-1.5, d_.Vario, 1e-12);
  EXPECT_FALSE(Lee("$d,,x"));
  EXPECT_FALSE(d_.Hay_Vario);

  // The identifier drops two talker characters from a first field of four
  // or more, so the sentence comes with a talker.
  d_ = TDatosGPSActual();
  ASSERT_TRUE(Lee("$IIVABD,1234,x,1200,x,-2.5,x,x,x,33,x,15,x,77"));
  EXPECT_EQ(1234.0f, d_.Punto.altura);
  EXPECT_EQ(1200, d_.Altitud_Baro);
  EXPECT_EQ(-2.5, d_.Vario);
  EXPECT_EQ(33, d_.Velocidad_Vuelo);
  EXPECT_NEAR(288.15, d_.Temperatura, 1e-9);
  EXPECT_EQ(77, d_.Valor_VABD13);
  EXPECT_TRUE(d_.Hay_Vario && d_.Hay_Altitud_Baro && d_.Hay_Velocidad_Vuelo && d_.Hay_Temperatura);
  EXPECT_FALSE(Lee("$IIVABD,1234,x,1200"));
}

TEST_F(FixNMEATest, WplIsTheFixOfAnotherMobile) {
  ASSERT_TRUE(Lee("$GPWPL,4807.038,N,01131.000,E,WPTNME*5C"));
  EXPECT_TRUE(d_.Posicion_Valida);
  EXPECT_STREQ("WPTNME", d_.Nombre.c_str());
  EXPECT_NEAR(48.1173, d_.Punto.y, 1e-12);
  EXPECT_FALSE(d_.Hora.Es_NULL());
  EXPECT_FALSE(Lee("$GPWPL,4807.038,N,01131.000,E"));
}

TEST(AltitudPresion, PolynomialAndLimits) {
  // Standard atmosphere: 1013.25 hPa is sea level, 500 hPa about 5574 m.
  EXPECT_NEAR(0, Altitud_Presion(1013.25), 15);
  EXPECT_NEAR(5574, Altitud_Presion(500), 30);
  EXPECT_EQ(9999, Altitud_Presion(100));
  EXPECT_EQ(-300, Altitud_Presion(1200));
  EXPECT_EQ(9999, Altitud_Presion(NAN));
}

TEST_F(FixNMEATest, PositionReaderFollowsTheSetting) {
  struct Caso {
    const char* legend;
    const char* comanda;
    const char* linea;
    bool resultado;
  } casos[] = {
      {"GGA, setting empty", "", kGGA, true},
      {"GGA, setting GGA", "GGA", kGGA, true},
      {"GGA, setting RMC", "RMC", kGGA, false},
      {"RMC, setting GGA", "GGA", "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", false},
      {"RMC, setting empty", "", "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E", true},
      {"GLL is no position sentence here", "", "$GPGLL,4916.45,N,12311.12,W,225444,A", false},
      {"VTG", "", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", false},
  };
  const DString antes = config_global.Comanda_NMEA_MovingMap.Copia();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.Comanda_NMEA_MovingMap = c.comanda;
    TErrorPr e;
    ASSERT_TRUE(m_.Lee_Mensaje_NMEA(c.linea, e));
    EXPECT_EQ(c.resultado, Lee_Posicion_NMEA(m_, d_, puerto_, ""));
  }
  config_global.Comanda_NMEA_MovingMap = antes;
}

TEST_F(FixNMEATest, PositionReaderGathersSatelliteSentences) {
  TErrorPr e;
  const char* gsv1 = "$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75";
  const char* gsv2 = "$GPGSV,2,2,08,15,40,083,46*70";
  d_.Sentencias_GSV = "$old";
  ASSERT_TRUE(m_.Lee_Mensaje_NMEA(gsv1, e));
  EXPECT_FALSE(Lee_Posicion_NMEA(m_, d_, puerto_, "GGA"));
  ASSERT_TRUE(m_.Lee_Mensaje_NMEA(gsv2, e));
  EXPECT_FALSE(Lee_Posicion_NMEA(m_, d_, puerto_, "GSV"));
  EXPECT_EQ(std::string(gsv1) + gsv2, d_.Sentencias_GSV.c_str());
  ASSERT_TRUE(m_.Lee_Mensaje_NMEA("$GPGSA,A,3,04,05,,09*2D\r\n", e));
  EXPECT_FALSE(Lee_Posicion_NMEA(m_, d_, puerto_, "GSV"));
  EXPECT_STREQ("$GPGSA,A,3,04,05,,09*2D\r\n", d_.Sentencia_GSA.c_str());
}
