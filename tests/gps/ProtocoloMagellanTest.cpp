// Magellan receivers over a pseudo-terminal: the driver against a receiver
// emulator (tests/gps/EmuladorMagellan.hpp) speaking with and without
// handshake, with data GPSBabel 1.8.0 wrote (tests/data/nmea/*.magellan) and
// GPSBabel's own reading of it (*.unicsv).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "LineasPrueba.hpp"
#include "DatumsTest.hpp"
#include "EmuladorMagellan.hpp"
#include "IdiomaMotor.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "TestSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloMagellan.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/DispositivoNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/RutaNMEA.hpp"

namespace {

using kt_test::EmuladorMagellan;
using kt_test::Sentencia;

using kt_test::Lineas_No_Vacias;

// The sentences of a GPSBabel file that begin with `id`, CR LF ended.
std::vector<std::string> Frases(const char* fichero, const std::string& id) {
  std::vector<std::string> r;
  for (const std::string& l :
       Lineas_No_Vacias(kt_test::ReadFile(kt_test::DataPath(std::string("nmea/") + fichero))))
    if (l.rfind("$" + id, 0) == 0) r.push_back(l + "\r\n");
  return r;
}

std::string Punto(int hhmmss, const char* fecha = "020525") {
  char t[96];
  std::snprintf(t, sizeof t, "PMGNTRK,5154.123,N,00404.157,E,00006,M,%06d.00,A,,%s", hhmmss, fecha);
  return Sentencia(t);
}

std::vector<std::string> Repite(const std::string& s, int n) {
  return std::vector<std::string>(size_t(n), s);
}

class Magellan : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    // [ms]: the silences that end a read come sooner than the protocol's
    // 500 ms, and no sooner than a loaded machine's emulator may pause.
    mag.Tiempo_Lectura = 250;
    DString motivo;
    TConfigPuerto registro(config_global);
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(4800, 0, 4800, motivo, registro));
  }
  int master() { return ptys[0].master; }
  // Runs f, answering the thrown error ("" when none).
  template <class F>
  std::string Error(F f, int* codigo = nullptr) {
    try {
      f();
    } catch (const TErrorPr& e) {
      if (codigo) *codigo = e.Codigo;
      return e.Texto.c_str();
    }
    return "";
  }

  // A receiver holding the sentences the host sent (without CR LF) on a
  // port of its own: its route downloaded into `rutas`, every
  // acknowledgement right.
  void Baja_Lo_Enviado(const std::vector<std::string>& wpl, const std::vector<std::string>& rte,
                       VectorP<TRuta>& rutas) {
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(4800, 0, 4800, motivo, registro));
    EmuladorMagellan receptor(pty[0].master);
    for (const std::string& l : wpl) receptor.balizas.push_back(l + "\r\n");
    for (const std::string& l : rte) receptor.rutas.push_back(l + "\r\n");
    receptor.handshake = true;
    receptor.Arranca();
    ASSERT_EQ("", Error([&] { mag.Bajar_Ruta(sink, rutas, p, &cancela); }));
    EXPECT_EQ(0, receptor.Acuses_Fallidos());
  }

  kt_test::PuertosPty ptys{1};
  kt_test::EscalaPausas pausas{0.05};
  TPuertoCom puerto;
  TProtocoloMagellan mag;
  TEventoGPSWin sink{nullptr};
  std::atomic<bool> cancela{false};
};

// Identity: a two-field "PMGNVER" (followed by enough other sentences to end
// the first round of reads) makes the driver ask again; three fields give
// field 2, a blank and field 3, acknowledged exactly once.
TEST_F(Magellan, IdentityIsAskedAgainUntilThreeFieldsAndAcknowledgedOnce) {
  EmuladorMagellan emu(master());
  const std::string tres = Sentencia("PMGNVER,17,3.21,MERIDIAN");
  std::string dos = Sentencia("PMGNVER,17,3.21");
  for (int i = 0; i < 7; ++i) dos += Sentencia("GPGSA,A,3,,,,,,,,,,,,,2.0,1.0,1.0");
  emu.versiones = {dos, tres};
  emu.Arranca();
  DString identidad, t2, t3, t4;
  int entero = 0;
  mag.Pregunta_Version(sink, identidad, puerto, entero, &cancela, true, t2, t3, t4, 4);
  EXPECT_STREQ("3.21 MERIDIAN", identidad.c_str());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(2u, emu.Recibidas("PMGNCMD,VERSION").size());
  const std::vector<std::string> acuses = emu.Recibidas("PMGNCSM");
  ASSERT_EQ(1u, acuses.size());
  EXPECT_EQ(Sentencia("PMGNCSM," + EmuladorMagellan::Checksum(tres)), acuses[0] + "\r\n");
  // Each round begins STOP, HANDON, VERSION.
  const std::vector<std::string> r = emu.Recibidas();
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(Sentencia("PMGNCMD,STOP"), r[0] + "\r\n");
  EXPECT_EQ(Sentencia("PMGNCMD,HANDON"), r[1] + "\r\n");
}

TEST_F(Magellan, ConnectingIdentifiesTheReceiver) {
  EmuladorMagellan emu(master());
  emu.versiones = {Sentencia("PMGNVER,33,3.21,MERIDIAN")};
  emu.Arranca();
  DString identidad, a, b, c;
  int entero = 0;
  TErrorPr error;
  EXPECT_TRUE(mag.ConectaP(sink, puerto, identidad, &cancela, entero, 5, a, b, c, true, error));
  EXPECT_STREQ("3.21 MERIDIAN", identidad.c_str());
  EXPECT_STREQ("", error.Texto.c_str());
}

TEST_F(Magellan, IdentityCancelledFailsWithTheCancelText) {
  cancela = true;
  DString identidad, t2, t3, t4;
  int entero = 0;
  EXPECT_EQ(Idioma_Comm[8], Error([&] {
              mag.Pregunta_Version(sink, identidad, puerto, entero, &cancela, true, t2, t3, t4, 4);
            }));
}

TEST_F(Magellan, UsbPseudoPortFailsWithItsText) {
  TPuertoCom usb;
  usb.Num_Puerto = PUERTO_USB;
  DString identidad, a, b, c;
  int entero = 0;
  TErrorPr error;
  EXPECT_FALSE(mag.ConectaP(sink, usb, identidad, &cancela, entero, 2, a, b, c, true, error));
  EXPECT_STRNE("", error.Texto.c_str());
  EXPECT_EQ(ERROR_PR_FINAL, error.Codigo);
}

// The track log of GPSBabel's file, streamed after HANDOFF, equals
// GPSBabel's own reading of it.
TEST_F(Magellan, TrackDownloadEqualsGpsBabel) {
  EmuladorMagellan emu(master());
  emu.track = Frases("trk.magellan", "PMGNTRK");
  emu.Arranca();
  VectorP<TVolGPS> tracks(1, 1, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  tracks[0].Anyade_Punto(new TPuntVol, -1, false);  // an old point goes
  mag.Bajar_Track(sink, tracks, puerto, &cancela, false, nullptr);
  const std::vector<std::string> csv =
      Lineas_No_Vacias(kt_test::ReadFile(kt_test::DataPath("nmea/trk.magellan.unicsv")));
  TVolGPS& t = tracks[0];
  ASSERT_EQ(int(csv.size()) - 1, t.puntos.Numero());
  for (int i = 0; i < t.puntos.Numero(); ++i) {
    SCOPED_TRACE(csv[size_t(i) + 1]);
    int no, y, mo, d, h, mi;
    double lat, lon, alt, s;
    ASSERT_EQ(10, std::sscanf(csv[size_t(i) + 1].c_str(), "%d,%lf,%lf,%lf,%d/%d/%d,%d:%d:%lf", &no,
                              &lat, &lon, &alt, &y, &mo, &d, &h, &mi, &s));
    const TPuntVol& p = t.puntos[i];
    EXPECT_NEAR(lat, p.coord.y, 1e-6);
    EXPECT_NEAR(lon, p.coord.x, 1e-6);
    EXPECT_NEAR(alt, p.coord.altura, 0.01);
    EXPECT_EQ(y, p.tiempo.anyo);
    EXPECT_EQ(mo, p.tiempo.mes);
    EXPECT_EQ(d, p.tiempo.dia);
    EXPECT_NEAR(h * 3600 + mi * 60 + s,
                p.tiempo.hora * 3600 + p.tiempo.minuto * 60 + p.tiempo.segundos, 0.005);
  }
  EXPECT_EQ(1, t.sin_tiempos);
  EXPECT_EQ(0, emu.Acuses_Fallidos());
  const std::vector<std::string> r = emu.Recibidas();
  ASSERT_EQ(2u, r.size());
  EXPECT_EQ(Sentencia("PMGNCMD,HANDOFF"), r[0] + "\r\n");
  EXPECT_EQ(Sentencia("PMGNCMD,TRACK,2"), r[1] + "\r\n");
}

TEST_F(Magellan, TrackDownloadTable) {
  const std::string otra = Sentencia("GPGSA,A,3,,,,,,,,,,,,,2.0,1.0,1.0");
  struct Caso {
    const char* leyenda;
    std::vector<std::string> frases;
    const char* error;          // "*": any
    std::vector<int> continua;  // of the points downloaded
  };
  std::vector<std::string> veinte = Repite(otra, 20);
  veinte.push_back(Punto(120000));
  std::vector<std::string> veintiuna = Repite(otra, 21);
  veintiuna.push_back(Punto(120000));
  std::vector<std::string> mezcla = Repite(otra, 20);
  mezcla.push_back(Punto(120000));
  for (const std::string& s : Repite(otra, 20)) mezcla.push_back(s);
  mezcla.push_back(Punto(120001));
  const Caso casos[] = {
      {"600 s keep the segment, 601 s start one, also backwards",
       {Punto(120000), Punto(121000), Punto(122001), Punto(121000)},
       "",
       {1, 1, 0, 0}},
      {"across midnight the date counts",
       {Punto(235959, "020525"), Punto(1, "030525")},
       "",
       {1, 1}},
      {"20 other sentences then a point", veinte, "", {1}},
      {"the count restarts at each point", mezcla, "", {1, 1}},
      {"21 other sentences in a row",
       veintiuna,
       "Error reading tracks, there are no PMGNTRK messages",
       {}},
      {"a malformed checksum part fails the parse", {"$PMGNTRK,5154.123,N*1\r\n"}, "*", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(4800, 0, 4800, motivo, registro));
    EmuladorMagellan emu(pty[0].master);
    emu.track = c.frases;
    emu.Arranca();
    VectorP<TVolGPS> tracks(1, 1, true);
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    const std::string e =
        Error([&] { mag.Bajar_Track(sink, tracks, p, &cancela, false, nullptr); });
    if (std::string(c.error) == "*") {
      EXPECT_NE("", e);
    } else {
      EXPECT_EQ(c.error, e);
    }
    std::vector<int> continua;
    for (int i = 0; i < tracks[0].puntos.Numero(); ++i)
      continua.push_back(tracks[0].puntos[i].continua);
    EXPECT_EQ(c.continua, continua);
  }
}

// Waypoints of GPSBabel's file under handshake: each one acknowledged with
// its own checksum characters (the emulator stalls otherwise), END too.
TEST_F(Magellan, WaypointDownloadWithHandshakeEqualsGpsBabel) {
  EmuladorMagellan emu(master());
  emu.balizas = Frases("wpt-rte.magellan", "PMGNWPL");
  emu.handshake = true;  // as the identity's "HANDON" left it
  emu.Arranca();
  TBalizas balizas;
  std::string e = Error([&] { mag.Bajar_Balizas(sink, balizas, puerto, &cancela); });
  ASSERT_EQ("", e);
  const std::vector<std::string> csv =
      Lineas_No_Vacias(kt_test::ReadFile(kt_test::DataPath("nmea/wpt-rte.magellan.unicsv")));
  ASSERT_EQ(int(csv.size()) - 1, balizas.Numero());
  for (int i = 0; i < balizas.Numero(); ++i) {
    int no;
    double lat, lon;
    char nombre[32] = {};
    ASSERT_EQ(4, std::sscanf(csv[size_t(i) + 1].c_str(), "%d,%lf,%lf,\"%31[^\"]", &no, &lat, &lon,
                             nombre));
    EXPECT_NEAR(lat, balizas[i].pos.y, 1e-6);
    EXPECT_NEAR(lon, balizas[i].pos.x, 1e-6);
    EXPECT_STREQ(nombre, balizas[i].nom.c_str());
  }
  EXPECT_EQ(0, emu.Acuses_Fallidos());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(size_t(balizas.Numero()) + 1, emu.Recibidas("PMGNCSM").size());  // END acknowledged
}

TEST_F(Magellan, WaypointDownloadTable) {
  const std::string wpl = Sentencia("PMGNWPL,4842.093,N,12247.682,W,0000100,M,CASA,home,a");
  std::string mala = wpl;
  mala[mala.size() - 3] = mala[mala.size() - 3] == '0' ? '1' : '0';  // wrong checksum
  const std::string otra = Sentencia("GPGSA,A,3,,,,,,,,,,,,,2.0,1.0,1.0");
  std::vector<std::string> dieciocho, diecinueve;
  for (int i = 0; i < 18; ++i) {
    dieciocho.push_back(otra);
    dieciocho.push_back(wpl);
  }
  diecinueve = dieciocho;
  diecinueve.push_back(otra);
  struct Caso {
    const char* leyenda;
    std::vector<std::string> frases;
    const char* error;
    int balizas;
    bool handshake;
  } casos[] = {
      {"a wrong checksum is still a waypoint, acknowledged with its own characters",
       {mala},
       "",
       1,
       true},
      {"18 unexpected sentences among waypoints", dieciocho, "", 18, false},
      {"the 19th unexpected sentence, waypoints in between", diecinueve,
       "Error reading waypoints, there are no messages of type PMGNWPL", 18, false},
      {"UNABLE fails at once, keeping what came",
       {wpl, Sentencia("PMGNCMD,UNABLE"), wpl},
       "PMGNCMD,UNABLE",
       1,
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(4800, 0, 4800, motivo, registro));
    EmuladorMagellan emu(pty[0].master);
    emu.balizas = c.frases;
    emu.handshake = c.handshake;
    emu.Arranca();
    TBalizas balizas;
    int codigo = -1;
    EXPECT_EQ(c.error, Error([&] { mag.Bajar_Balizas(sink, balizas, p, &cancela); }, &codigo));
    EXPECT_EQ(c.balizas, balizas.Numero());
    if (*c.error) {
      EXPECT_EQ(ERROR_PR_REINTENTABLE, codigo);
    } else {
      EXPECT_EQ(0, emu.Acuses_Fallidos());
    }
  }
}

// A route of GPSBabel's file comes as 8 sentences: one route of 16 points.
TEST_F(Magellan, RouteDownloadJoinsItsSentences) {
  EmuladorMagellan emu(master());
  emu.balizas = Frases("wpt-rte.magellan", "PMGNWPL");
  emu.rutas = Frases("wpt-rte.magellan", "PMGNRTE");
  emu.handshake = true;
  emu.Arranca();
  VectorP<TRuta> rutas(1, 1, true);
  mag.Bajar_Ruta(sink, rutas, puerto, &cancela);
  ASSERT_EQ(1, rutas.Numero());
  ASSERT_EQ(16, rutas[0].Numero_Balizas());
  for (int i = 0; i < 16; ++i) {
    char nombre[8];
    std::snprintf(nombre, sizeof nombre, "%03d", i + 1);
    EXPECT_STREQ(nombre, rutas[0].Punto(i).nom.c_str());
  }
  EXPECT_EQ(1, rutas[0].numero_ruta);
  EXPECT_EQ(0, emu.Acuses_Fallidos());
}

TEST_F(Magellan, RouteDownloadErrorsTable) {
  const std::vector<std::string> wpl = {Sentencia("PMGNWPL,4842.093,N,12247.682,W,0,M,A1,,a"),
                                        Sentencia("PMGNWPL,4842.093,N,12248.682,W,0,M,A2,,a")};
  struct Caso {
    const char* leyenda;
    std::vector<std::string> rutas;
    std::string error;
    int codigo;
    int numero_rutas;
  } casos[] = {
      {"sentences 1 and 2 become one route",
       {Sentencia("PMGNRTE,2,1,c,3,A1,a"), Sentencia("PMGNRTE,2,2,c,3,A2,a")},
       "",
       0,
       1},
      {"a waypoint missing from the download",
       {Sentencia("PMGNRTE,1,1,c,3,A1,a,ZZ,a")},
       "NMEA-Mag: Baliza de ruta no encontrada",
       ERROR_PR_FINAL,
       0},
      {"a continuation before any first sentence",
       {Sentencia("PMGNRTE,2,2,c,3,A2,a")},
       Idioma_Comm[1],
       ERROR_PR_REINTENTABLE,
       0},
      {"9 other sentences", Repite(Sentencia("GPGSA,A,3"), 9),
       "Error reading tracks, no PMGNRTE are arriving", ERROR_PR_REINTENTABLE, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    kt_test::PuertosPty pty{1};
    TPuertoCom p;
    DString motivo;
    TConfigPuerto registro(config_global);
    ASSERT_TRUE(p.Abre(4800, 0, 4800, motivo, registro));
    EmuladorMagellan emu(pty[0].master);
    emu.balizas = wpl;
    emu.rutas = c.rutas;
    emu.Arranca();
    VectorP<TRuta> rutas(1, 1, true);
    int codigo = -1;
    EXPECT_EQ(c.error, Error([&] { mag.Bajar_Ruta(sink, rutas, p, &cancela); }, &codigo));
    if (!c.error.empty()) {
      EXPECT_EQ(c.codigo, codigo);
    }
    ASSERT_EQ(c.numero_rutas, rutas.Numero());
    if (c.numero_rutas) {
      EXPECT_EQ(2, rutas[0].Numero_Balizas());
    }
  }
}

// Uploads, read back from what reached the receiver: a route of 4 goes as
// 4 "PMGNWPL" and one "PMGNRTE" naming them; a track as one "PMGNTRK" per
// point; deletes as their commands.
TEST_F(Magellan, UploadsAndDeletes) {
  EmuladorMagellan emu(master());
  emu.Arranca();
  TRuta ruta;
  ruta.numero_ruta = 2;
  for (int i = 0; i < 4; ++i) {
    auto* b = new TBaliza;
    b->nom = DString("P") << i;
    b->pos = TPuntoCoord(-3.5 + i * 0.01, 40.25, 650.0f);
    ruta.Anyade(*b, -1, false);
  }
  mag.Enviar_Ruta(sink, ruta, puerto, &cancela);

  VectorP<TVolGPS> tracks(1, 1, true);
  tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  for (int i = 0; i < 3; ++i) {
    auto* p = new TPuntVol;
    p->coord = TPuntoCoord(4.0 + i * 0.001, 51.9, 6.0f);
    TTemps t;
    t.anyo = 2025, t.mes = 5, t.dia = 2, t.hora = 15, t.minuto = 51, t.segundos = 10 + i;
    p->tiempo = TTempsUTC(t);
    tracks[0].Anyade_Punto(p, -1, false);
  }
  mag.Envia_Vuelos(sink, tracks, puerto, &cancela);
  mag.Borra_Track(puerto);
  mag.Borra_Waypoints(puerto);
  mag.Borra_Rutas(puerto);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  const std::vector<std::string> wpl = emu.Recibidas("PMGNWPL");
  const std::vector<std::string> rte = emu.Recibidas("PMGNRTE");
  ASSERT_EQ(4u, wpl.size());
  ASSERT_EQ(1u, rte.size());
  EXPECT_EQ("$PMGNRTE,1,1,c,2,P0,P1,P2,P3", rte[0].substr(0, rte[0].find('*')));
  TMensajeNMEA m;
  TErrorPr e;
  ASSERT_TRUE(m.Lee_Mensaje_NMEA(wpl[3].c_str(), e));
  EXPECT_TRUE(m.Checksum_Correcto);
  EXPECT_STREQ("P3", m.Campo(7));
  const std::vector<std::string> trk = emu.Recibidas("PMGNTRK");
  ASSERT_EQ(3u, trk.size());
  for (int i = 0; i < 3; ++i) {
    TMensajeNMEA t;
    ASSERT_TRUE(t.Lee_Mensaje_NMEA(trk[size_t(i)].c_str(), e));
    TPuntVol p;
    Lee_TRK_Magellan(t, p);
    EXPECT_NEAR(tracks[0].puntos[i].coord.x, p.coord.x, 1e-5);
    EXPECT_NEAR(51.9, p.coord.y, 1e-5);
    EXPECT_EQ(10 + i, int(p.tiempo.segundos));
  }
  const std::vector<std::string> cmd = emu.Recibidas("PMGNCMD");
  ASSERT_EQ(3u, cmd.size());
  EXPECT_EQ(Sentencia("PMGNCMD,DELETE,TRACK"), cmd[0] + "\r\n");
  EXPECT_EQ(Sentencia("PMGNCMD,DELETE,WAYPOINT"), cmd[1] + "\r\n");
  EXPECT_EQ(Sentencia("PMGNCMD,DELETE,ROUTE"), cmd[2] + "\r\n");
}

// A route of 12 points with long names goes as numbered "PMGNRTE"
// sentences of NMEA 0183's 82 characters at most, naming each point by
// the cut name its "PMGNWPL" carried; what the receiver got, downloaded
// again, is the same route.
TEST_F(Magellan, ALongRouteGoesInNumberedSentencesAndComesBackWhole) {
  EmuladorMagellan emu(master());
  emu.Arranca();
  TRuta ruta;
  ruta.numero_ruta = 4;
  for (int i = 0; i < 12; ++i) {
    auto* b = new TBaliza;
    b->nom.Dsprintf("%02d Refugio de montana del Pirineo central", i);
    b->pos = TPuntoCoord(0.8 + i * 0.01, 42.6, 2000.0f);
    ruta.Anyade(*b, -1, false);
  }
  mag.Enviar_Ruta(sink, ruta, puerto, &cancela);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<std::string> wpl = emu.Recibidas("PMGNWPL");
  const std::vector<std::string> rte = emu.Recibidas("PMGNRTE");
  ASSERT_EQ(12u, wpl.size());
  ASSERT_GE(rte.size(), 2u);
  std::vector<std::string> nombres;
  for (const std::string& l : wpl) {
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e));
    nombres.push_back(m.Campo(7));
  }
  for (size_t j = 0; j < rte.size(); ++j) {
    SCOPED_TRACE(rte[j]);
    EXPECT_LE(rte[j].size() + 2, 82u);  // and CR LF
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(rte[j].c_str(), e));
    EXPECT_TRUE(m.Checksum_Correcto);
    EXPECT_EQ(int(rte.size()), std::atoi(m.Campo(1)));
    EXPECT_EQ(int(j) + 1, std::atoi(m.Campo(2)));
  }
  for (const std::string& l : wpl) EXPECT_LE(l.size() + 2, 82u) << l;

  VectorP<TRuta> rutas(1, 1, true);
  ASSERT_NO_FATAL_FAILURE(Baja_Lo_Enviado(wpl, rte, rutas));
  ASSERT_EQ(1, rutas.Numero());
  EXPECT_EQ(4, rutas[0].numero_ruta);
  ASSERT_EQ(12, rutas[0].Numero_Balizas());
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nombres[size_t(i)], rutas[0].Punto(i).nom.c_str());
    EXPECT_NEAR(ruta.Punto(i).pos.x, rutas[0].Punto(i).pos.x, 1e-5);
  }
}

// Route points without a name go out under the name the route gives a new
// point ("r" and the next number of the program's counter that no point
// carries, compared ignoring case: the second one is taken), in their
// "PMGNWPL" and in the route's sentences, each within 82 characters; the
// route keeps its names, and what the receiver got comes back with every
// point under its sent name (an empty field was skipped: the route came
// back short).
TEST_F(Magellan, UnnamedRoutePointsGoOutUnderNamesOfTheirOwn) {
  EmuladorMagellan emu(master());
  emu.Arranca();
  // The counter's last number, from a point named as a new route point.
  TRuta sonda;
  auto* s = new TBaliza;
  sonda.Anyade(*s, -1, false);
  sonda.Nombre_Defecto_Punto(*s);
  const int ultimo = std::atoi(s->nom.c_str() + 1);
  auto Defecto = [&](int n) {
    char t[16];
    std::snprintf(t, sizeof t, "R%03d", ultimo + n);
    return std::string(t);
  };
  std::vector<std::string> nombres = {"", Defecto(2), "", "Cima"};
  nombres.resize(24, "");
  // Points 4 to 23 take the counter's numbers 4 to 23.
  std::vector<std::string> esperados = {Defecto(1), Defecto(2), Defecto(3), "CIMA"};
  for (int i = 4; i < 24; ++i) esperados.push_back(Defecto(i));
  TRuta ruta;
  ruta.numero_ruta = 3;
  for (size_t i = 0; i < nombres.size(); ++i) {
    auto* b = new TBaliza;
    b->nom = nombres[i].c_str();
    b->pos = TPuntoCoord(0.8 + double(i) * 0.01, 42.6, 2000.0f);
    ruta.Anyade(*b, -1, false);
  }
  mag.Enviar_Ruta(sink, ruta, puerto, &cancela);
  // The whole route has arrived with its last numbered sentence.
  auto Ultima_Llegada = [&] {
    const std::vector<std::string> r = emu.Recibidas("PMGNRTE");
    TMensajeNMEA m;
    TErrorPr e;
    return !r.empty() && m.Lee_Mensaje_NMEA(r.back().c_str(), e) && std::strcmp(m.Campo(1), m.Campo(2)) == 0;
  };
  for (int i = 0; i < 500 && !Ultima_Llegada(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Ultima_Llegada());
  const std::vector<std::string> wpl = emu.Recibidas("PMGNWPL");
  const std::vector<std::string> rte = emu.Recibidas("PMGNRTE");
  ASSERT_EQ(nombres.size(), wpl.size());
  std::vector<std::string> enviados, en_ruta;
  for (const std::string& l : wpl) {
    EXPECT_LE(l.size() + 2, 82u) << l;  // and CR LF
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e)) << l;
    enviados.push_back(m.Campo(7));
  }
  for (const std::string& l : rte) {
    EXPECT_LE(l.size() + 2, 82u) << l;
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e)) << l;
    for (int i = 5; i < m.Numero_Campos(); ++i) en_ruta.push_back(m.Campo(i));
  }
  EXPECT_EQ(enviados, en_ruta);
  EXPECT_EQ(esperados, enviados);
  for (size_t i = 0; i < nombres.size(); ++i) EXPECT_EQ(nombres[i], ruta.Punto(int(i)).nom.c_str()) << "point " << i;

  VectorP<TRuta> rutas(1, 1, true);
  ASSERT_NO_FATAL_FAILURE(Baja_Lo_Enviado(wpl, rte, rutas));
  ASSERT_EQ(1, rutas.Numero());
  EXPECT_EQ(3, rutas[0].numero_ruta);
  ASSERT_EQ(int(nombres.size()), rutas[0].Numero_Balizas());
  for (size_t i = 0; i < nombres.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(enviados[i], rutas[0].Punto(int(i)).nom.c_str());
    EXPECT_NEAR(ruta.Punto(int(i)).pos.x, rutas[0].Punto(int(i)).pos.x, 1e-5);
  }
}

// Named route points whose sent names come out alike (upper case, plain
// letters, cut to the sentence's room) go out apart: each point after the
// first that carries such a name goes out under a name of its own, as an
// unnamed point does, so the receiver keeps one waypoint per place and the
// route downloaded again passes every place it was given (sent alike, the
// later point came back at the earlier one's place). A point that repeats
// an earlier one whole (a route back to its start) is the same waypoint
// and keeps its name. The route keeps the user's names.
TEST_F(Magellan, RoutePointsNamedAlikeGoOutUnderNamesOfTheirOwn) {
  EmuladorMagellan emu(master());
  emu.Arranca();
  const std::string largo = "Refugio de montana del Pirineo central, cara norte del macizo ";
  struct Punto {
    const char* leyenda;
    std::string nombre;
    int lugar;       // index of the place (longitude 0.8 + lugar * 0.01)
    int como = -1;   // the earlier point it must go out as (-1: a name of its own)
  };
  const std::vector<Punto> puntos = {
      {"first of two names alike in all but case", "Peak", 0},
      {"first of two alike but for an accent", "Col de la Croix\xE9", 1},
      {"the same name in lower case", "peak", 2},
      {"the same name without its accent", "Col de la Croixe", 3},
      {"first of two long names cut alike", largo + "A", 4},
      {"the second long name", largo + "B", 5},
      {"back to the start: the first point again, whole", "Peak", 0, 0},
  };
  TRuta ruta;
  ruta.numero_ruta = 5;
  for (const Punto& p : puntos) {
    auto* b = new TBaliza;
    b->nom = p.nombre.c_str();
    b->pos = TPuntoCoord(0.8 + p.lugar * 0.01, 42.6, 2000.0f);
    ruta.Anyade(*b, -1, false);
  }
  mag.Enviar_Ruta(sink, ruta, puerto, &cancela);
  auto Ultima_Llegada = [&] {
    const std::vector<std::string> r = emu.Recibidas("PMGNRTE");
    TMensajeNMEA m;
    TErrorPr e;
    return !r.empty() && m.Lee_Mensaje_NMEA(r.back().c_str(), e) && std::strcmp(m.Campo(1), m.Campo(2)) == 0;
  };
  for (int i = 0; i < 500 && !Ultima_Llegada(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Ultima_Llegada());
  const std::vector<std::string> wpl = emu.Recibidas("PMGNWPL");
  const std::vector<std::string> rte = emu.Recibidas("PMGNRTE");
  ASSERT_EQ(puntos.size(), wpl.size());
  std::vector<std::string> enviados, en_ruta;
  for (const std::string& l : wpl) {
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e)) << l;
    enviados.push_back(m.Campo(7));
  }
  for (const std::string& l : rte) {
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e)) << l;
    for (int i = 5; i < m.Numero_Campos(); ++i) en_ruta.push_back(m.Campo(i));
  }
  EXPECT_EQ(enviados, en_ruta);
  EXPECT_EQ("PEAK", enviados[0]);
  EXPECT_EQ("COL DE LA CROIXE", enviados[1]);
  for (size_t i = 0; i < puntos.size(); ++i) {
    SCOPED_TRACE(puntos[i].leyenda);
    EXPECT_FALSE(enviados[i].empty());
    for (size_t j = 0; j < i; ++j)
      if (int(j) == puntos[i].como)
        EXPECT_EQ(enviados[j], enviados[i]);
      else
        EXPECT_NE(enviados[j], enviados[i]) << "as point " << j;
    EXPECT_EQ(puntos[i].nombre, ruta.Punto(int(i)).nom.c_str()) << "the user's name kept";
  }

  VectorP<TRuta> rutas(1, 1, true);
  ASSERT_NO_FATAL_FAILURE(Baja_Lo_Enviado(wpl, rte, rutas));
  ASSERT_EQ(1, rutas.Numero());
  ASSERT_EQ(int(puntos.size()), rutas[0].Numero_Balizas());
  for (size_t i = 0; i < puntos.size(); ++i) {
    SCOPED_TRACE(puntos[i].leyenda);
    EXPECT_EQ(enviados[i], rutas[0].Punto(int(i)).nom.c_str());
    EXPECT_NEAR(ruta.Punto(int(i)).pos.x, rutas[0].Punto(int(i)).pos.x, 1e-5) << "downloaded at another place";
  }
}

TEST_F(Magellan, CancellingAnUploadFailsAfterTheWaypointInFlight) {
  EmuladorMagellan emu(master());
  emu.Arranca();
  TBalizas balizas;
  for (int i = 0; i < 3; ++i) {
    auto* b = new TBaliza;
    b->nom = DString("W") << i;
    balizas.Anyade(*b, -1, false);
  }
  cancela = true;
  EXPECT_EQ(Idioma_Comm[8], Error([&] { mag.Enviar_Balizas(sink, balizas, puerto, &cancela); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(1u, emu.Recibidas("PMGNWPL").size());
}

}  // namespace

namespace {

// GPSBabel's Magellan serial host against the emulator: each kind it
// downloads equals its own reading of the file the emulator holds (the
// readings our driver's downloads are compared with above), and what it
// uploads reaches the emulator as sentences our readers take. Skipped
// without gpsbabel.
class MagellanGpsBabel : public kt_test::ConDatums {};

int Ejecuta(const std::string& orden) { return std::system(orden.c_str()); }

void Emulador_Con_Datos(EmuladorMagellan& emu) {
  emu.versiones = {Sentencia("PMGNVER,33,3.21,MERIDIAN")};  // 33: a model GPSBabel knows
  emu.track = Frases("trk.magellan", "PMGNTRK");
  emu.balizas = Frases("wpt-rte.magellan", "PMGNWPL");
  emu.rutas = Frases("wpt-rte.magellan", "PMGNRTE");
  emu.Arranca();
}

TEST_F(MagellanGpsBabel, DownloadsEqualItsReadingOfTheFiles) {
  if (Ejecuta("command -v gpsbabel >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel not installed";
  kt_test::TempDir tmp;
  struct {
    const char* opcion;
    const char* referencia;
  } casos[] = {{"-t", "nmea/trk.magellan.unicsv"}, {"-w", "nmea/wpt-rte.magellan.unicsv"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.opcion);
    kt_test::PuertosPty pty{1};
    EmuladorMagellan emu(pty[0].master);
    Emulador_Con_Datos(emu);
    const std::string salida = tmp.file("bajado.csv");
    ASSERT_EQ(0, Ejecuta(std::string("timeout 60 gpsbabel ") + c.opcion + " -i magellan -f " +
                         pty[0].path + " -o unicsv -F " + salida + " 2>/dev/null"));
    EXPECT_EQ(kt_test::ReadFile(kt_test::DataPath(c.referencia)), kt_test::ReadFile(salida));
  }
}

TEST_F(MagellanGpsBabel, UploadsReachTheEmulator) {
  if (Ejecuta("command -v gpsbabel >/dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel not installed";
  kt_test::TempDir tmp;
  const std::string gpx = tmp.file("datos.gpx");
  ASSERT_EQ(0, Ejecuta("gpsbabel -w -i magellan -f " + kt_test::DataPath("nmea/wpt-rte.magellan") +
                       " -o gpx -F " + gpx + " 2>/dev/null"));
  kt_test::PuertosPty pty{1};
  EmuladorMagellan emu(pty[0].master);
  Emulador_Con_Datos(emu);
  ASSERT_EQ(0, Ejecuta("timeout 60 gpsbabel -w -i gpx -f " + gpx + " -o magellan -F " +
                       pty[0].path + " 2>/dev/null"));
  const std::vector<std::string> wpl = emu.Recibidas("PMGNWPL");
  const std::vector<std::string> original = Frases("wpt-rte.magellan", "PMGNWPL");
  ASSERT_EQ(original.size(), wpl.size());
  for (size_t i = 0; i < wpl.size(); ++i) {
    SCOPED_TRACE(wpl[i]);
    TMensajeNMEA a, b;
    TErrorPr e;
    ASSERT_TRUE(a.Lee_Mensaje_NMEA(wpl[i].c_str(), e));
    ASSERT_TRUE(b.Lee_Mensaje_NMEA(original[i].c_str(), e));
    EXPECT_TRUE(a.Checksum_Correcto);
    TBaliza x, y;
    Lee_WPL_Magellan(a, x);
    Lee_WPL_Magellan(b, y);
    EXPECT_STREQ(y.nom.c_str(), x.nom.c_str());
    EXPECT_NEAR(y.pos.x, x.pos.x, 1e-6);
    EXPECT_NEAR(y.pos.y, x.pos.y, 1e-6);
  }
  // The route: its sentences name the waypoints sent before them.
  kt_test::PuertosPty pty_r{1};
  EmuladorMagellan emu_r(pty_r[0].master);
  Emulador_Con_Datos(emu_r);
  const std::string ruta_gpx = tmp.file("ruta.gpx");
  ASSERT_EQ(0, Ejecuta("gpsbabel -r -i magellan -f " + kt_test::DataPath("nmea/wpt-rte.magellan") +
                       " -o gpx -F " + ruta_gpx + " 2>/dev/null"));
  ASSERT_EQ(0, Ejecuta("timeout 60 gpsbabel -r -i gpx -f " + ruta_gpx + " -o magellan -F " +
                       pty_r[0].path + " 2>/dev/null"));
  TBalizas balizas;
  for (const std::string& l : emu_r.Recibidas("PMGNWPL")) {
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e));
    auto* b = new TBaliza;
    Lee_WPL_Magellan(m, *b);
    balizas.Anyade(*b, -1, false);
  }
  TRuta ruta;
  for (const std::string& l : emu_r.Recibidas("PMGNRTE")) {
    TMensajeNMEA m;
    TErrorPr e;
    ASSERT_TRUE(m.Lee_Mensaje_NMEA(l.c_str(), e));
    TRuta parte;
    int total = 0, numero = 0;
    Lee_RTE_Magellan(m, parte, balizas, false, total, numero);
    ruta.Anyade(parte);
  }
  EXPECT_EQ(16, ruta.Numero_Balizas());
}

}  // namespace
