// Auto-detection over a pseudo-terminal: the candidate lists, the order in
// which candidates are asked (the remembered one twice), the setting that
// carries the winner, a pass that finds nothing, cancelling, and a
// remembered index beyond the list in use.
#include "gps/ProtocoloGlobal.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorGarmin.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "SinkRegistro.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"

namespace {

class Autodeteccion : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(4800, 0, 4800, motivo, registro));
    puerto.Num_Puerto = 0;
  }
  void TearDown() override {
    puerto.Cierra_Puerto();
    kt_test::ConDatums::TearDown();
  }
  bool Conecta(int operacion, bool espera) {
    DString a, b, c;
    int entero = 0;
    identidad = "";
    return global.ConectaP(sink, puerto, identidad, &cancela, entero, operacion, a, b, c, espera, error);
  }
  // The candidate named by every status line, in order.
  std::vector<std::string> Preguntados() {
    std::vector<std::string> r;
    for (const std::string& e : sink.Estados())
      for (const char* n : {"NMEA", "Sirf", "Garmin", "MLR", "Magellan", "Brauniger IQ-Compeo", "Digifly"})
        if (e.find(n) != std::string::npos) {
          r.push_back(n);
          break;
        }
    return r;
  }

  kt_test::PuertosPty ptys{1};
  TPuertoCom puerto;
  TProtocoloGlobal global;
  kt_test::SinkRegistro sink;
  DString identidad;
  std::atomic<bool> cancela{false};
  TErrorPr error;
};

TEST_F(Autodeteccion, CandidateLists) {
  struct Caso {
    int operacion, num_puerto;
    std::vector<std::string> nombres;
  };
  const Caso casos[] = {
      {14, 0, {"NMEA", "Sirf", "Garmin"}},
      {14, 3, {"NMEA", "Sirf"}},
      {2, 0, {"Garmin", "MLR", "Magellan", "Brauniger IQ-Compeo", "Digifly"}},
      {8, 5, {"Garmin", "MLR", "Magellan", "Brauniger IQ-Compeo", "Digifly"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.operacion * 100 + c.num_puerto);
    puerto.Num_Puerto = c.num_puerto;
    TProtocoloGlobal::Crea_Candidatos(puerto, c.operacion);
    std::vector<std::string> nombres;
    for (int i = 0; i < puerto.Candidatos->Numero(); ++i)
      nombres.push_back((*puerto.Candidatos)[i].Nombre_Largo().c_str());
    EXPECT_EQ(c.nombres, nombres);
  }
  // A remembered index past the list selects the first candidate.
  puerto.Num_Puerto = 0;
  TProtocoloGlobal::Crea_Candidatos(puerto, 14);
  puerto.Candidato = 4;
  EXPECT_STREQ("NMEA", global.Nombre_Largo(puerto).c_str());
  EXPECT_EQ(0, puerto.Candidato);
  EXPECT_STREQ("Auto", global.Nombre_Corto_Actual().c_str());
}

TEST_F(Autodeteccion, SirfReceiverAfterNmeaTwice) {
  config_global.Last_Autodetect_Protocol = 0;
  const std::string sirf = kt_test::ReadFile(kt_test::DataPath("sirf/bu303-moving.sirf"));
  ASSERT_FALSE(sirf.empty());
  kt_test::Emisor emisor(ptys[0].master, sirf + sirf + sirf, 30, 256, 20);
  ASSERT_TRUE(Conecta(14, true)) << error.Texto.c_str();
  EXPECT_STREQ("Sirf", identidad.c_str());
  EXPECT_EQ((std::vector<std::string>{"NMEA", "NMEA", "Sirf"}), Preguntados());
  EXPECT_EQ(1, int(config_global.Last_Autodetect_Protocol));
  EXPECT_EQ(1, puerto.Candidato);
  EXPECT_STREQ("Sirf", global.Nombre_Corto_Actual().c_str());
  EXPECT_STREQ("Sirf", global.Nombre_Largo(puerto).c_str());
}

TEST_F(Autodeteccion, RememberedIndexCarriesToTheTransferListAndCancel) {
  config_global.Last_Autodetect_Protocol = 1;
  sink.cancela = &cancela;
  sink.corta = [](const kt_test::SinkRegistro::Mensaje& m) { return m.numero == WM_GPS_ESTADO; };
  EXPECT_FALSE(Conecta(2, true));
  EXPECT_EQ((std::vector<std::string>{"MLR"}), Preguntados());
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
  EXPECT_STREQ(Idioma_Comm[8], error.Texto.c_str());
}

TEST_F(Autodeteccion, OnePassOverASilentPortWithoutWaiting) {
  config_global.Last_Autodetect_Protocol = 0;
  kt_test::EscalaPausas rapido(0.05);
  int32_t estado = ESTADO_GPS_SIN_CONEXION;
  puerto.Estado_Espera = &estado;
  ASSERT_TRUE(Conecta(14, false)) << error.Texto.c_str();
  puerto.Estado_Espera = nullptr;
  EXPECT_TRUE(identidad.is_null());
  EXPECT_EQ((std::vector<std::string>{"NMEA", "NMEA", "Sirf", "Garmin"}), Preguntados());
  EXPECT_EQ(0, estado);
  int esperas = 0;
  for (const auto& m : sink.mensajes) esperas += m.numero == WM_POSTIEMPOREAL && m.w == 4;
  EXPECT_EQ(1, esperas);
  EXPECT_EQ(0, puerto.Candidato);
  EXPECT_EQ(0, int(config_global.Last_Autodetect_Protocol));
  // A search names the port it is on.
  EXPECT_NE(std::string::npos, sink.Estados()[0].find("COM1 - NMEA"));
}

TEST_F(Autodeteccion, RememberedIndexPastTheRealTimeListConnects) {
  config_global.Last_Autodetect_Protocol = 4;
  const std::string gsv = kt_test::Sentencia("GPGSV,1,1,04,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");
  std::string datos;
  for (int i = 0; i < 100; ++i) datos += gsv;
  kt_test::Emisor emisor(ptys[0].master, datos, 30, gsv.size(), 50);
  ASSERT_TRUE(Conecta(14, true)) << error.Texto.c_str();
  EXPECT_STREQ("NMEA", identidad.c_str());
  EXPECT_EQ(0, int(config_global.Last_Autodetect_Protocol));
}

// The packets of a Garmin serial capture: DLE, Pid, size, data, checksum,
// DLE ETX, with every DLE of the inner bytes doubled.
std::vector<kt_test::PaqueteG> Paquetes_Garmin(const std::string& b) {
  std::vector<kt_test::PaqueteG> r;
  auto lee = [&b](size_t& k) {
    const uint8_t c = k < b.size() ? uint8_t(b[k++]) : 0;
    if (c == 0x10 && k < b.size() && uint8_t(b[k]) == 0x10) ++k;
    return c;
  };
  for (size_t i = 0; i + 1 < b.size();) {
    if (uint8_t(b[i]) != 0x10 || uint8_t(b[i + 1]) == 0x03) {
      ++i;
      continue;
    }
    size_t k = i + 1;
    kt_test::PaqueteG p;
    p.pid = lee(k);
    const int n = lee(k);
    for (int j = 0; j < n; ++j) p.datos.push_back(lee(k));
    lee(k);  // the checksum
    if (k + 1 < b.size() && uint8_t(b[k]) == 0x10 && uint8_t(b[k + 1]) == 0x03) {
      r.push_back(p);
      i = k + 2;
    } else {
      ++i;
    }
  }
  return r;
}

// Real-time detection (operation 14) over receivers' real logs, as the
// candidate lists give it: NMEA and SiRF found on any port (COM4 here),
// the Garmin receiver (its captured fix packets streamed by a device that
// answers the product request) on COM1, where it is the third candidate
// (remembered from an earlier detection, so that the test does not wait
// for the text candidates to give up on binary data; CandidateLists shows
// that COM4's list has no Garmin).
TEST_F(Autodeteccion, RealTimeFindsTheReceiversOfItsList) {
  struct Caso {
    const char* leyenda;
    int num_puerto;
    const char* log;  // "garmin": the Garmin device
    int recordado;      // "Last_Autodetect_Protocol"
    const char* corto;  // the short name found
  };
  const Caso casos[] = {
      {"NMEA on COM4", 3, "nmea/garmin-geko201.log", 0, "NMEA"},
      {"SiRF on COM4", 3, "sirf/sirfstarv.sirf", 0, "Sirf"},
      {"Garmin on COM1", 0, "garmin", 2, "GAR"},
  };
  kt_test::EscalaPausas rapido(0.05);
  kt_test::AjusteEntero plazo{config_global.Comm_NNEA_Timeout, 300};
  // A receiver not found in two passes over the list cancels the search.
  int preguntas = 0;
  sink.cancela = &cancela;
  sink.corta = [&preguntas](const kt_test::SinkRegistro::Mensaje& m) {
    return m.numero == WM_GPS_ESTADO && ++preguntas > 8;
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    config_global.Last_Autodetect_Protocol = c.recordado;
    preguntas = 0;
    cancela = false;
    puerto.Num_Puerto = c.num_puerto;
    sink.mensajes.clear();
    const bool garmin = std::string(c.log) == "garmin";
    std::string bytes;
    if (!garmin) {
      bytes = kt_test::ReadFile(kt_test::DataPath(c.log));
      while (!bytes.empty() && bytes[0] == '#') bytes.erase(0, bytes.find('\n') + 1);
      ASSERT_FALSE(bytes.empty());
      bytes = bytes + bytes + bytes;
    }
    kt_test::Emisor emisor(ptys[0].master, bytes, 30, 128, 20);
    kt_test::EmuladorGarmin emu(ptys[0].master);
    if (garmin) {
      const std::string captura = kt_test::ReadFile(kt_test::DataPath("garmin/garmin18x-bin.log"));
      emu.pvt = Paquetes_Garmin(captura.substr(captura.find("\n\x10") + 1));
      ASSERT_GT(emu.pvt.size(), 50u);
      emu.intervalo_pvt_ms = 20;
      emu.Arranca();
    }
    ASSERT_TRUE(Conecta(14, true)) << error.Texto.c_str();
    EXPECT_FALSE(identidad.is_null());
    EXPECT_STREQ(c.corto, global.Nombre_Corto_Actual().c_str());
    puerto.Purga_Com(false);
    puerto.buffer_recepcion = "";
    puerto.num_recibidos = 0;
  }
}

}  // namespace
