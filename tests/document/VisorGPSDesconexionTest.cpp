// The handheld view's own-GPS bookkeeping on a headless view: the
// disconnection of the own GPS, the canned NMEA test entry, and the
// document's navigation to the first user waypoint.
#include <gtest/gtest.h>

#include <cmath>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "gps/DatosGPSActual.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"

namespace {

class VisorGPS : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    gravar_ = config_global.GravarTrack_MovingMap;
    checksum_ = config_global.Use_Checksum_NMEA;
    config_global.GravarTrack_MovingMap = false;
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
  }
  void TearDown() override {
    doc.control_flota.Cancela_Navegacion();
    doc.visor = nullptr;
    config_global.GravarTrack_MovingMap = gravar_;
    config_global.Use_Checksum_NMEA = checksum_;
    ConDatums::TearDown();
  }
  // Degrees of a "ddmm.mmmm" NMEA latitude.
  static double Grados(double ddmm) { return std::floor(ddmm / 100) + std::fmod(ddmm, 100.0) / 60.0; }

  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
  bool gravar_ = false, checksum_ = false;
};

// Five calls use the RMC sentences 0, 1, 2, 3 and 0; the sixth the second
// again. (Three of the four canned RMC sentences carry a wrong checksum;
// checksums are not required here.)
TEST_F(VisorGPS, TheTestEntryFeedsTheRmcSentencesInTurn) {
  config_global.Use_Checksum_NMEA = false;
  const double latitudes[] = {4135.5538, 4135.5548, 4135.5558, 4135.5568};
  const int usadas[] = {0, 1, 2, 3, 0, 1};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    visor.Simula_Punto_MovingMap_Debug();
    EXPECT_EQ(visor.contador_test, (i + 1) % 4);
    EXPECT_STREQ(visor.ultima_sentencia_nmea.c_str(), "RMC");
    TBloqueoFlota guarda(doc.control_flota);
    const TDatosGPSActual& estado = doc.control_flota.Estado_GPS();
    EXPECT_TRUE(estado.Posicion_Valida);
    EXPECT_NEAR(estado.Punto.y, Grados(latitudes[usadas[i]]), 1e-7);
    EXPECT_NEAR(estado.Punto.x, Grados(232.3942), 1e-7);
    EXPECT_NE(estado.Sentencias_GSV.strlen(), 0) << "the GSV sentences were read";
  }
}

// The own GPS disconnected: the document's connection word is cleared and
// mobile 0 is drawn as a mobile without data.
TEST_F(VisorGPS, ADisconnectedGpsLeavesMobileZeroWithoutData) {
  visor.Simula_Punto_MovingMap_Debug();
  {
    TBloqueoFlota guarda(doc.control_flota);
    ASSERT_GT(doc.control_flota.Numero_Moviles(), 0);
    EXPECT_NE(doc.control_flota[0].ultimo_dato.Estado, ESTADO_GPS_SIN_DATOS);
  }
  EXPECT_EQ(doc.conexion_gps, 1);
  visor.Desconectado_GPS();
  EXPECT_EQ(doc.conexion_gps, 0);
  TBloqueoFlota guarda(doc.control_flota);
  EXPECT_EQ(doc.control_flota[0].ultimo_dato.Estado, ESTADO_GPS_SIN_DATOS);
}

// Navigation to the first waypoint of the user waypoint file, when it has
// one; without a waypoint file none is made.
TEST_F(VisorGPS, NavigationStartsToTheFirstUserWaypoint) {
  doc.ActivaNavegacionWPT0();
  EXPECT_EQ(doc.balizas.ficheros.Numero(), 0) << "no waypoint file is made";
  TBalizas* user = doc.BalizasUserN();
  doc.ActivaNavegacionWPT0();
  {
    TBloqueoFlota guarda(doc.control_flota);
    EXPECT_EQ(doc.control_flota[0].baliza_objetivo, nullptr) << "an empty file: no navigation";
  }
  for (const char* nombre : {"Primero", "Segundo"}) {
    auto* b = new TBaliza(user);
    b->pos = TPuntoCoord(2.5, 41.5);
    b->nom = nombre;
    user->Anyade(*b, -1, false);
  }
  doc.ActivaNavegacionWPT0();
  TBloqueoFlota guarda(doc.control_flota);
  EXPECT_EQ(doc.control_flota[0].baliza_objetivo, &(*user)[0]);
}

}  // namespace
