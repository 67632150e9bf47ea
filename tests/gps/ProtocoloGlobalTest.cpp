// Auto-detection over a pseudo-terminal: the candidate lists, the order in
// which candidates are asked (the remembered one twice), the setting that
// carries the winner, a pass that finds nothing, cancelling, and a
// remembered index beyond the list in use; then every device operation
// passed to the receiver the search found.
#include "gps/ProtocoloGlobal.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorGarmin.hpp"
#include "EmuladorMagellan.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "SinkRegistro.hpp"
#include "base/Temps.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "gps/TracksDisp.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloGalileo.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"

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

// --- the operations of the receiver found ---

// The text of the "operation not supported" exception a call throws; ""
// when none.
template <class F>
DString Texto_Excepcion(F&& f) {
  try {
    f();
  } catch (const TExcepcionTexto& e) {
    return e.Texto;
  }
  return DString("");
}

TBaliza* Baliza(const char* nombre, double lat, double lon) {
  auto* b = new TBaliza();
  b->nom = nombre;
  b->pos.y = lat;
  b->pos.x = lon;
  return b;
}

// A Garmin receiver found by a transfer's search (the first candidate of
// that list): every operation then goes to it, as the device shows.
TEST_F(Autodeteccion, AGarminFoundForATransferAnswersEveryOperation) {
  config_global.Last_Autodetect_Protocol = 0;
  kt_test::EscalaPausas rapido(0.1);
  kt_test::EmuladorGarmin emu(ptys[0].master);
  emu.protocolos = kt_test::EmuladorGarmin::Protocolos_D100();
  const kt_test::WptG casa{"CASA", 46.5201, 6.6341, "home", 18, 1.0e25f};
  const kt_test::WptG cima{"CIMA", 45.8326, 6.8652, "", 18, 1.0e25f};
  emu.balizas = {kt_test::D100(casa), kt_test::D100(cima)};
  emu.rutas = {kt_test::D201(7, "LAKE LOOP"), kt_test::D100(casa, 30), kt_test::D100(cima, 30)};
  for (int i = 0; i < 3; ++i) {
    kt_test::TrkPtG t;
    t.lat = 46.0 + 0.001 * i;
    t.lon = 8.0;
    t.segs1970 = 1765000000u + 60u * uint32_t(i);
    t.nuevo = i == 0;
    emu.tracks.push_back(kt_test::D300(t));
  }
  emu.posiciones = {kt_test::D700(46.2, 6.1)};
  emu.Arranca();
  ASSERT_TRUE(Conecta(2, true)) << error.Texto.c_str();
  ASSERT_FALSE(identidad.is_null());
  EXPECT_STREQ("GAR", global.Nombre_Corto_Actual().c_str());
  EXPECT_STREQ("Garmin", global.Nombre_Largo(puerto).c_str());
  EXPECT_STREQ("GAR", global.Nombre_Corto(puerto).c_str());

  TBalizas balizas;
  global.Bajar_Balizas(sink, balizas, puerto, &cancela);
  ASSERT_EQ(2, balizas.Numero());
  EXPECT_STREQ("CIMA", balizas[1].nom.c_str());

  VectorP<TRuta> rutas(4, 4, true);
  global.Bajar_Ruta(sink, rutas, puerto, &cancela);
  ASSERT_EQ(1, rutas.Numero());
  EXPECT_STREQ("LAKE LOOP", rutas[0].nombre.c_str());
  EXPECT_EQ(2, rutas[0].Numero_Balizas());

  // Without track headers (D300) the points fill the last track given.
  VectorP<TVolGPS> tracks(4, 4, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  global.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
  ASSERT_EQ(1, tracks.Numero());
  EXPECT_EQ(3, tracks[0].Numero_Puntos());

  TVecDatosGPSActual datos;
  TErrorPr e;
  ASSERT_TRUE(global.Pregunta_Datos_Actual(datos, puerto, nullptr, false, e, &sink)) << e.Texto.c_str();
  EXPECT_NEAR(46.2, datos.Ultimo().Punto.y, 1e-6);
  EXPECT_NEAR(6.1, datos.Ultimo().Punto.x, 1e-6);

  // Uploads: what the device received between a count and its end.
  TBalizas subir;
  subir.Anyade(*Baliza("NORD", 47.0, 7.0), -1, true);
  global.Enviar_Balizas(sink, subir, puerto, &cancela);
  auto sub = emu.Subida();
  ASSERT_EQ(1u, sub.size());
  EXPECT_EQ("NORD", kt_test::Lee_D100(sub[0]).ident);

  TRuta ruta;
  ruta.numero_ruta = 3;
  ruta.Anyade(*Baliza("A", 46.0, 7.0), -1, true);
  ruta.Anyade(*Baliza("B", 46.1, 7.1), -1, true);
  global.Enviar_Ruta(sink, ruta, puerto, &cancela);
  EXPECT_EQ(1, emu.Cuenta_Pid(29)) << "the route's header";
  EXPECT_EQ(2, emu.Cuenta_Pid(30)) << "its points";

  VectorP<TVolGPS> envio(1, 1, true);
  envio.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  for (int i = 0; i < 2; ++i) {
    auto* q = new TPuntVol();
    q->coord = TPuntoCoord(8.0, 46.0 + 0.001 * i);
    q->tiempo.SetSegs1970(1765000000.0 + 60 * i);
    envio[0].Anyade_Punto(q, -1, false);
  }
  global.Envia_Vuelos(sink, envio, puerto, &cancela);
  EXPECT_EQ(2, emu.Cuenta_Pid(34)) << "the track's points";

  global.Enviar_Fecha(puerto, TTempsUTC(2026, 12, 14, 19, 5, 30));
  EXPECT_EQ(1, emu.Cuenta_Pid(14)) << "the clock";

  // What the Garmin driver keeps from its base: nothing is sent, and no
  // almanac.
  const size_t antes = emu.Recibidos().size();
  global.Set_Nombre_Usuario("pilot", puerto);
  global.Borra_Track(puerto);
  global.Set_Track_Interval(puerto, 5);
  TVectorTracksDisp lista;
  global.Lista_Tracks_Disp(puerto, lista, nullptr);
  EXPECT_EQ(0, lista.Numero());
  EXPECT_EQ(antes, emu.Recibidos().size());
  // No driver reads an almanac: the record is never defined, only passed.
  alignas(8) unsigned char hueco[8] = {};
  TAlmanac& almanac = *reinterpret_cast<TAlmanac*>(hueco);
  EXPECT_STREQ("NOP", Texto_Excepcion([&] { global.Bajar_Almanac(sink, puerto, almanac, false); }).c_str());
  EXPECT_STREQ("NOP", Texto_Excepcion([&] { global.Enviar_Almanac(sink, puerto, almanac, false); }).c_str());

  TProtocoloGarmin garmin;
  TConfigPuerto registro(config_global);
  EXPECT_EQ(garmin.Baudios_Defecto(puerto, 2, registro), global.Baudios_Defecto(puerto, 2, registro));
  EXPECT_TRUE(global.Admite_Bajar_Waypoints(puerto));
  EXPECT_TRUE(global.Admite_Apagar(puerto));
  DString aviso;
  EXPECT_FALSE(global.Aviso_Operacion(puerto, 2, aviso));

  global.Apagar_GPS(puerto);
  for (int i = 0; i < 100 && !emu.apagado_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(emu.apagado_);
}

// A Magellan receiver (third on the transfer list, remembered): asked its
// version through the search, told to delete its track.
TEST_F(Autodeteccion, AMagellanFoundForATransferDeletesItsTrack) {
  config_global.Last_Autodetect_Protocol = 2;
  kt_test::EmuladorMagellan emu(ptys[0].master);
  emu.versiones = {kt_test::Sentencia("PMGNVER,33,3.21,MERIDIAN")};
  emu.Arranca();
  ASSERT_TRUE(Conecta(5, true)) << error.Texto.c_str();
  EXPECT_STREQ("3.21 MERIDIAN", identidad.c_str());
  EXPECT_STREQ("Magellan", global.Nombre_Largo(puerto).c_str());
  DString version;
  int entero = 0;
  DString a, b, c;
  global.Pregunta_Version(sink, version, puerto, entero, &cancela, true, a, b, c, 5);
  EXPECT_STREQ("3.21 MERIDIAN", version.c_str());
  global.Borra_Track(puerto);
  for (int i = 0; i < 100 && emu.Recibidas("PMGNCMD,DELETE").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto borra = emu.Recibidas("PMGNCMD,DELETE");
  ASSERT_EQ(1u, borra.size());
  EXPECT_EQ("$PMGNCMD,DELETE,TRACK", borra[0].substr(0, borra[0].find('*')));
}

// The list's own answers where the candidate gives none of its own: the
// baud list's note, the NMEA options, the notice before an operation
// (given by the Brauniger candidate).
TEST_F(Autodeteccion, FixedAnswersAndTheSelectedCandidatesNotice) {
  Vector<int> baudios(4, 4);
  int defecto = 1234;
  DString nota;
  global.Lista_Baudios(baudios, defecto, nota);
  EXPECT_EQ(0, baudios.Numero());
  EXPECT_EQ(1234, defecto);
  EXPECT_STREQ(Idioma_Comm[13], nota.c_str());
  bool uno = true, dos = false;
  global.Caracteristicas_Nmea(uno, dos);
  EXPECT_FALSE(uno);
  EXPECT_TRUE(dos);
  TProtocoloGlobal::Crea_Candidatos(puerto, 2);
  puerto.Candidato = 3;
  TProtocoloGalileo galileo;
  for (int operacion : {2, 5, 8}) {
    SCOPED_TRACE(operacion);
    DString suyo, pasado;
    const bool r = galileo.Aviso_Operacion(puerto, operacion, suyo);
    EXPECT_EQ(r, global.Aviso_Operacion(puerto, operacion, pasado));
    EXPECT_STREQ(suyo.c_str(), pasado.c_str());
  }
}

}  // namespace
