// The protocol catalogue: its entries, the protocol of a port record, the
// capability answers of every entry (the drivers' own), and the two
// connection routines over pseudo-terminals.
#include "gps/ListaProtocolos.hpp"

#include <gtest/gtest.h>

#include <string>

#include "DatumsTest.hpp"
#include "NMEAPty.hpp"
#include "ProtocolosPrueba.hpp"
#include "PuertosPty.hpp"
#include "SinkRegistro.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloGlobal.hpp"
#include "gps/vtr/ProtocoloVTR.hpp"
#include "gps/PuertoCom.hpp"

namespace {

class Catalogo : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  // A port record at `posicion`.
  void Registro(int posicion, int puerto, int protocolo, const char* nombre, int baudios = -1) {
    auto* r = new TConfigPuerto(config_global);
    r->puerto = puerto;
    r->protocolo = protocolo;
    r->nombre_protocolo = nombre;
    r->baudios = baudios;
    config_global.Puertos.Anyade(r, posicion);
  }
};

TEST_F(Catalogo, InitOnceNamesAndLookup) {
  LProtocolos.Init();
  EXPECT_EQ(21, LProtocolos.Numero());
  // The protocol numbers the port records store.
  const char* orden[] = {"Auto-Detect", "Garmin", "MLR", "Magellan", "NMEA", "Sirf", "Muzzy Logger",
                         "GPS Tracklogger", "Aircotec TOP Navigator TNCOM", "Aircotec Top Navigator PWC",
                         "Aircotec XC Trainer MXP", "Log_It", "Renschler SOL", "Brauniger IQ-Compeo",
                         "Flytech 5030", "Digifly", "APRS", "MLR nmea mode", "Kenwood nmea", "Vanto-Friends",
                         "Vanto-Broadcast"};
  for (int i = 0; i < 21; ++i) EXPECT_STREQ(orden[i], LProtocolos[i].Nombre_Largo().c_str()) << i;
  EXPECT_STREQ("Auto-Detect", LProtocolos[0].Nombre_Largo().c_str());
  EXPECT_STREQ("Auto", LProtocolos[0].Nombre_Corto().c_str());
  EXPECT_EQ(4, LProtocolos.BuscaNom("nmea"));
  EXPECT_EQ(2, LProtocolos.BuscaNom("MLR"));  // not "MLR nmea mode"
  EXPECT_EQ(1, LProtocolos.BuscaNom("GARMIN"));
  EXPECT_EQ(-1, LProtocolos.BuscaNom("Nothing of that name"));
  EXPECT_EQ(-1, LProtocolos.BuscaNom(nullptr));
  EXPECT_TRUE(LProtocolos.Existe("Sirf"));
  EXPECT_FALSE(LProtocolos.Existe("Sirf2"));
  EXPECT_STREQ("Vanto-Broadcast", LProtocolos.Broadcast()->Nombre_Largo().c_str());
  // Every entry's long name finds that entry except the shared "MLR".
  for (int i = 0; i < LProtocolos.Numero(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(i, LProtocolos.BuscaNom(LProtocolos[i].Nombre_Largo().c_str()));
  }
  // The port records name their protocol through the catalogue.
  Registro(0, 2, 4, "");
  EXPECT_NE(std::string::npos, std::string(config_global.Puertos[0].Descripcion().c_str()).find("NMEA"));
}

TEST_F(Catalogo, ProtocolOfAPortRecord) {
  Registro(0, 0, 7, "Garmin");
  Registro(1, 0, 99, "");
  Registro(2, 0, 5, "");
  Registro(3, 0, 5, "No such protocol");
  EXPECT_EQ(&LProtocolos[1], &LProtocolos.Actual_Num_Puerto(0));
  EXPECT_EQ(&LProtocolos[1], &LProtocolos.Actual());
  EXPECT_EQ(&LProtocolos[0], &LProtocolos.Actual_Num_Puerto(1));
  EXPECT_EQ(&LProtocolos[5], &LProtocolos.Actual_Num_Puerto(2));
  EXPECT_EQ(&LProtocolos[0], &LProtocolos.Actual_Num_Puerto(3));
  EXPECT_EQ(&LProtocolos[0], &LProtocolos.Actual_Num_Puerto(42));  // no record
}

// Capability letters: V version, T real time, D/U track download/upload,
// W/w waypoint upload/download, K/X/R track/waypoint/route delete, N user
// name, A power off, E/B route upload/download, C clock, S USB. Then the
// port, chooser and activation answers and the two option flags.
struct Capacidades {
  const char* nombre;
  int baudios;
  const char* letras;
  bool puerto_chooser_activa;
  int nmea1, nmea2;
};

std::string Letras(TProtocolo& p, TPuertoCom& c) {
  std::string s;
  if (p.Admite_Preguntar_Version(c)) s += 'V';
  if (p.Admite_Tiempo_Real(c)) s += 'T';
  if (p.Admite_Bajar_Track(c)) s += 'D';
  if (p.Admite_Enviar_Tracks(c)) s += 'U';
  if (p.Admite_Enviar_Waypoints(c)) s += 'W';
  if (p.Admite_Bajar_Waypoints(c)) s += 'w';
  if (p.Admite_Borrar_Track(c)) s += 'K';
  if (p.Admite_Borrar_Waypoints(c)) s += 'X';
  if (p.Admite_Borrar_Rutas(c)) s += 'R';
  if (p.Admite_Nombre_Usuario(c)) s += 'N';
  if (p.Admite_Apagar(c)) s += 'A';
  if (p.Admite_Enviar_Rutas(c)) s += 'E';
  if (p.Admite_Bajar_Rutas(c)) s += 'B';
  if (p.Admite_Poner_en_Hora(c)) s += 'C';
  if (p.Admite_USB()) s += 'S';
  return s;
}

TEST_F(Catalogo, CapabilitiesOfEveryEntry) {
  const Capacidades tabla[] = {
      {"Auto-Detect", -1, "VTDUWEBC", true, 0, 1},  // the NMEA candidate selected
      {"Garmin", 9600, "VTDUWwAEBC", true, 0, 0},
      {"MLR", 4800, "VTDWEBC", true, 1, 0},
      {"Magellan", -1, "VTDUWwKXREBCS", true, 0, 0},
      {"NMEA", -1, "TWC", true, 1, 1},
      {"Sirf", -1, "TC", true, 0, 0},
      {"Muzzy Logger", 4800, "VDKN", true, 0, 0},
      {"GPS Tracklogger", 4800, "VDKN", true, 0, 0},
      {"Aircotec TOP Navigator TNCOM", 9600, "DWwEB", true, 0, 0},
      {"Aircotec Top Navigator PWC", 9600, "DWwEB", true, 0, 0},
      {"Aircotec XC Trainer MXP", 9600, "DWwEB", true, 0, 0},
      {"Log_It", 4800, "VDKN", true, 0, 0},
      {"Renschler SOL", 4800, "VD", true, 0, 0},
      {"Brauniger IQ-Compeo", 57600, "VDWwXREB", true, 0, 0},
      {"Flytech 5030", 57600, "VDWwXREB", true, 0, 0},
      {"Digifly", 38400, "VD", true, 0, 0},
      {"APRS", -1, "TC", true, 0, 0},
      {"MLR nmea mode", 4800, "TDWwEC", true, 1, 0},
      {"Kenwood nmea", -1, "TC", true, 1, 0},
      {"Vanto-Friends", -1, "TC", false, 0, 0},
      {"Vanto-Broadcast", -1, "TC", false, 0, 0},
  };
  for (const Capacidades& e : tabla) {
    SCOPED_TRACE(e.nombre);
    const int i = LProtocolos.BuscaNom(e.nombre);
    ASSERT_GE(i, 0);
    TProtocolo& p = LProtocolos[i];
    TPuertoCom com;
    TConfigPuerto registro(config_global);
    EXPECT_EQ(e.baudios, p.Baudios_Defecto(com, 0, registro));
    if (std::string(e.nombre).find("Aircotec") == 0) {  // track downloads at the record's rate
      for (int op : {2, 8, 20}) {
        EXPECT_EQ(-1, p.Baudios_Defecto(com, op, registro)) << op;
      }
    }
    EXPECT_EQ(e.letras, Letras(p, com));
    EXPECT_EQ(e.puerto_chooser_activa, p.Usa_Puerto());
    EXPECT_EQ(e.puerto_chooser_activa, p.Es_Dispositivo());
    EXPECT_EQ(e.puerto_chooser_activa, p.Requiere_Activar_Puerto());
    bool o1 = true, o2 = true;
    p.Caracteristicas_Nmea(o1, o2);
    EXPECT_EQ(e.nmea1, int(o1));
    EXPECT_EQ(e.nmea2, int(o2));
  }
  // The MLR offers waypoint download on the SP24XC.
  TPuertoCom com;
  com.Nombre_Dispositivo = "MLR SP24XC V1.2";
  EXPECT_TRUE(LProtocolos[2].Admite_Bajar_Waypoints(com));
}

TEST_F(Catalogo, UsbRefusedBeforeAnyPortOpens) {
  Registro(0, PUERTO_USB, 4, "");
  TPuertoCom com;
  kt_test::SinkRegistro sink;
  DString id, a, b, c;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  EXPECT_FALSE(LProtocolos.ConectaL(&sink, id, &cancela, entero, 14, 0, com, true, a, b, c, error));
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
  EXPECT_STREQ(kTextoNoUSB, error.Texto.c_str());
  EXPECT_FALSE(com.Abierto());
  EXPECT_TRUE(sink.mensajes.empty());
}

TEST_F(Catalogo, OpensAtTheRecordsRateOr4800) {
  kt_test::PuertosPty ptys(2);
  Registro(0, 1, 4, "");            // NMEA (-1) and the record's -1
  Registro(1, 1, 4, "", 9600);      // NMEA (-1) and the record's 9600
  Registro(2, 1, 1, "", 4800);      // Garmin's own 9600
  const int esperado[] = {4800, 9600, 9600};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    TPuertoCom com;
    DString id, a, b, c;
    int entero = 0;
    TErrorPr error;
    ASSERT_TRUE(LProtocolos.ConectaL(nullptr, id, nullptr, entero, 14, r, com, false, a, b, c, error))
        << error.Texto.c_str();
    EXPECT_EQ(esperado[r], com.baudios);
    com.Cierra_Puerto();
  }
}

TEST_F(Catalogo, PortThatCannotOpen) {
  kt_test::PuertosPty ptys(1);
  Registro(0, 5, 4, "");
  TPuertoCom com;
  DString id, a, b, c;
  int entero = 0;
  TErrorPr error;
  EXPECT_FALSE(LProtocolos.ConectaL(nullptr, id, nullptr, entero, 14, 0, com, true, a, b, c, error));
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  EXPECT_NE(std::string::npos, std::string(error.Texto.c_str()).find("COM6")) << error.Texto.c_str();
}

// Ports 0 to 3 on pseudo-terminals (COM0, index -1, has no device); a
// receiver talks NMEA on COM4 (index 3), the others are silent.
TEST_F(Catalogo, PortSearchFindsTheReceiver) {
  kt_test::PuertosPty ptys(4);
  // Whole sentences 50 ms apart, as a receiver at rest sends them.
  const std::string gsv = kt_test::Sentencia("GPGSV,1,1,04,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");
  std::string datos;
  for (int i = 0; i < 400; ++i) datos += gsv;
  kt_test::Emisor emisor(ptys[3].master, datos, 30, gsv.size(), 50);
  Registro(0, PUERTO_AUTOMATICO, 4, "");
  TPuertoCom com;
  kt_test::SinkRegistro sink;
  DString id, a, b, c;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  const bool ok = LProtocolos.ConectaL(&sink, id, &cancela, entero, 14, 0, com, false, a, b, c, error);
  ASSERT_TRUE(ok) << error.Texto.c_str();
  EXPECT_EQ(3, com.Num_Puerto);
  EXPECT_EQ(id, com.Nombre_Dispositivo);
  TConfigPuerto guardado(config_global);
  ASSERT_TRUE(config_global.Puertos.Copia(0, guardado));
  EXPECT_EQ(3, guardado.ultimo_puerto);
  // The ports tried after the first were announced.
  const auto estados = sink.Estados();
  bool com4 = false;
  for (const auto& e : estados) com4 |= e.find("COM4") != std::string::npos;
  EXPECT_TRUE(com4);
  com.Cierra_Puerto();
}

TEST_F(Catalogo, SearchOverSilentPortsFails) {
  kt_test::PuertosPty ptys(4);
  kt_test::EscalaPausas rapido(0.05);
  Registro(0, PUERTO_AUTOMATICO, 4, "");
  TPuertoCom com;
  DString id, a, b, c;
  int entero = 0;
  std::atomic<bool> cancela{false};
  TErrorPr error;
  EXPECT_FALSE(LProtocolos.ConectaL(nullptr, id, &cancela, entero, 14, 0, com, false, a, b, c, error));
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
  EXPECT_FALSE(error.Texto.is_null());
  TConfigPuerto guardado(config_global);
  ASSERT_TRUE(config_global.Puertos.Copia(0, guardado));
  EXPECT_EQ(-1, guardado.ultimo_puerto);
}

}  // namespace
