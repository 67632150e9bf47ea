// The live-tracking client against a scripted HTTP peer on the loopback
// interface that answers the requests it expects, in order, and records
// every other one as a failure; and the answer records as a table.
#include "gps/vtr/ProtocoloVTR.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "LoopbackServer.hpp"
#include "NMEAPty.hpp"
#include "PuertosPty.hpp"
#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::LoopbackServer;
using TConsulta = std::map<std::string, std::string>;

// Turns %XX back into a byte, so "%26" becomes '&'. An escape cut short at the end, such as "%4",
// is copied as it stands, and a '+' is not turned into a space. The two characters after the %
// must be hexadecimal digits, since std::stoi throws when it finds none.
std::string Decodifica(const std::string& s) {
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      r += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      r += s[i];
    }
  }
  return r;
}

// One expected request: the path and the decoded query values, and the body
// of the answer.
struct Paso {
  std::string ruta;
  // A map, so the order of the parameters in the URL does not matter when a request is compared,
  // but a missing, extra or different value does.
  TConsulta consulta;
  std::string respuesta;
};

// The test thread queues steps and reads the results while the server's handler consumes them, so
// the lists and the index are touched only under lock_.
class ServidorVTR {
 public:
  ServidorVTR() : servidor_([this](int fd) { Atiende(fd); }) {}

  void Espera(const Paso& p) {
    std::lock_guard<std::mutex> g(lock_);
    pasos_.push_back(p);
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(servidor_.port()); }
  std::string Base() const { return "http://" + Host(); }
  // Every expected request came, and no other.
  void Comprueba() {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& i : inesperadas_) ADD_FAILURE() << "unexpected request: " << i;
    // The index moves on a match only, so it equals the number of steps once the whole script has
    // been used up. The unexpected requests are then cleared so that a second call does not report
    // them again.
    EXPECT_EQ(pasos_.size(), siguiente_);
    inesperadas_.clear();
  }
  std::vector<std::string> Peticiones() {
    std::lock_guard<std::mutex> g(lock_);
    return peticiones_;
  }

 private:
  void Atiende(int fd) {
    const std::string req = LoopbackServer::ReadRequest(fd);
    // The request line has the form "GET /path?query HTTP/1.1"; the target lies between its first
    // two spaces.
    const size_t a = req.find(' '), b = req.find(' ', a + 1);
    const std::string destino = a == std::string::npos ? "" : req.substr(a + 1, b - a - 1);
    const size_t q = destino.find('?');
    // Without a '?' q is npos, and substr then returns the whole target as the path.
    const std::string ruta = destino.substr(0, q);
    TConsulta consulta;
    if (q != std::string::npos) {
      size_t i = q + 1;
      // The last parameter ends at the end of the string, which puts i one past the size and stops
      // the loop. At i equal to the size substr is still valid and gives an empty parameter.
      while (i <= destino.size()) {
        size_t fin = destino.find('&', i);
        if (fin == std::string::npos) fin = destino.size();
        const std::string par = destino.substr(i, fin - i);
        const size_t igual = par.find('=');
        // Split at the raw '=' first and decoded afterwards. This way login=ana%26x%3D1 gives the
        // value "ana&x=1"; decoding first would create separators that belong to the value.
        consulta[Decodifica(par.substr(0, igual))] = igual == std::string::npos ? "" : Decodifica(par.substr(igual + 1));
        i = fin + 1;
      }
    }
    std::string respuesta;
    bool ok = false;
    {
      std::lock_guard<std::mutex> g(lock_);
      peticiones_.push_back(destino);
      // Only the next step in the queue may match. A request out of order leaves that step waiting
      // and gets a 404, so the steps behind it cannot be answered either.
      if (siguiente_ < pasos_.size() && pasos_[siguiente_].ruta == ruta && pasos_[siguiente_].consulta == consulta) {
        respuesta = pasos_[siguiente_++].respuesta;
        ok = true;
      } else {
        inesperadas_.push_back(destino);
      }
    }
    // Sent after the lock has been released, so the test thread does not wait for the socket.
    LoopbackServer::Send(fd, LoopbackServer::Response(ok ? "200 OK" : "404 Not Found", "", respuesta));
  }

  std::mutex lock_;
  std::vector<Paso> pasos_;
  size_t siguiente_ = 0;
  std::vector<std::string> inesperadas_;
  std::vector<std::string> peticiones_;
  // Declared last, so it is built after the lock and the lists that its handler uses and destroyed
  // before them.
  LoopbackServer servidor_;
};

// "B" record: number, time [s since 2000], N/S, latitude [1e-5 degree],
// E/W, longitude [1e-5 degree], altitude.
std::string RegistroB(unsigned t, char ns, int lat, char ew, int lon, const char* altitud) {
  char b[80];
  // The fixed part has 1 + 10 + 10 + 1 + 7 + 1 + 8 = 38 characters, so an altitude of three
  // characters gives the 41 that RecordTable builds on. A latitude of 41.5 degrees is passed as
  // 4150000.
  std::snprintf(b, sizeof b, "B%010d%010u%c%07d%c%08d%s", 17, t, ns, lat, ew, lon, altitud);
  return b;
}

// Gives each test its own scripted server, log files in a temporary directory and known tracking
// settings. The process-wide values it saves in SetUp are put back in TearDown.
class VTR : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // The path set here ends in a program name, and the files then go to the directory in front of
    // it. TearDown appends "\\x" to the saved directory for the same reason.
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\prog").c_str());
    log_ = new TRegistra("vtr_log.txt");
    log_anterior_ = Log_Global();
    Set_Log_Global(log_);
    // The old settings are copied before the assignments below overwrite them.
    host_antes_ = config_global.GPRS_Web_Host.Copia();
    usuario_antes_ = config_global.GPRS_User_Name.Copia();
    intervalo_antes_ = config_global.GPRS_Sending_Timing;
    config_global.GPRS_Web_Host = servidor.Host().c_str();
    // The '&' and '=' would break the query if the client did not encode them, so each scripted
    // login also checks the encoding.
    config_global.GPRS_User_Name = "ana&x=1";
    config_global.GPRS_Sending_Timing = 1;
    config_global.GPRS_Last_Time = 0;
    // The number of polls is shared by the whole process and decides when the state is asked for
    // again. Without the reset the requests would depend on the tests that ran before.
    TProtocolo_VTR::Pon_Contador_Consultas(0);
  }
  void TearDown() override {
    servidor.Comprueba();
    config_global.GPRS_Web_Host = host_antes_;
    config_global.GPRS_User_Name = usuario_antes_;
    config_global.GPRS_Sending_Timing = intervalo_antes_;
    // The global log has to point to the former object again before this one is deleted.
    Set_Log_Global(log_anterior_);
    delete log_;
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
  }
  std::string Log() { return kt_test::ReadFile(dir_.file("vtr_log.txt")); }
  std::string Log_MLP() { return kt_test::ReadFile(dir_.file("regInterMLP.log")); }

  bool Conecta(TProtocolo_VTR& p, TErrorPr& error) {
    DString identidad, a, b, c;
    int entero = 0;
    // A null cancel flag is passed, so the connection has to work without one. The identity is
    // checked on success only.
    const bool ok = p.ConectaP(sink_, puerto_, identidad, nullptr, entero, 14, a, b, c, true, error);
    if (ok) {
      EXPECT_STREQ("Kartovel VTR", identidad.c_str());
    }
    return ok;
  }
  bool Consulta(TProtocolo_VTR& p, TErrorPr& error) {
    return p.Pregunta_Datos_Actual(datos, puerto_, &monitor, false, error, nullptr);
  }
  // Queues the expected login, so it has to be called before Conecta; a request that finds no
  // matching step gets a 404.
  void Espera_Login(const char* sesion, const char* login = "ana&x=1") {
    servidor.Espera({"/login.php", {{"login", login}, {"version", "252"}}, std::string("STATUS=OK&SESSION_ID=") + sesion});
  }

  kt_test::TempDir dir_;
  ServidorVTR servidor;
  TVecDatosGPSActual datos;
  TMonitorProc monitor;
  // Cuts the scaled pauses to a hundredth. The poll interval is not among them, as the check for
  // at least 900 ms in a later test shows.
  kt_test::EscalaPausas pausas_{0.01};
  TPuertoCom puerto_;

 private:
  class Sink : public TEventoGPS {
    int Envia(unsigned, uintptr_t, intptr_t) override { return 1; }
    int Envia_Si_No_Pendiente(unsigned, uintptr_t, intptr_t) override { return 1; }
  } sink_;
  DString exe_, host_antes_, usuario_antes_;
  int intervalo_antes_ = 30;
  TRegistra* log_ = nullptr;
  TRegistra* log_anterior_ = nullptr;
};

TEST_F(VTR, LoginStateAndPositions) {
  Espera_Login("s3cr3t");
  // The F value of the state becomes the fecha of the next request, hence 1000 there, and G10 is
  // the interval checked further down.
  servidor.Espera({"/getstatee.php", {{"sid", "s3cr3t"}}, "STATUS=OK\r\nF1000\r\nG10\r\n"});
  servidor.Espera({"/gete.php", {{"sid", "s3cr3t"}, {"fecha", "1000"}},
                   "STATUS=OK&F1010&AANA&" + RegistroB(1005, 'N', 4150000, 'W', 372500, "123") + "&M hola&E1&S2&U3"});
  TProtocolo_VTR vtr;
  TErrorPr error;
  ASSERT_TRUE(Conecta(vtr, error)) << error.Texto.c_str();
  ASSERT_TRUE(Consulta(vtr, error)) << error.Texto.c_str();
  // The position and the text of the M record end up as two entries, the text in the second.
  ASSERT_EQ(2, datos.Numero());
  const TDatosGPSActual& b = datos[0];
  EXPECT_STREQ("ANA", b.Nombre.c_str());
  EXPECT_STREQ("Friends", b.Protocolo.c_str());
  EXPECT_NEAR(41.5, b.Punto.y, 1e-9);
  EXPECT_NEAR(-3.725, b.Punto.x, 1e-9);
  EXPECT_EQ(123.0f, b.Punto.altura);
  EXPECT_TRUE(b.Posicion_Valida);
  EXPECT_EQ(ESTADO_GPS_DATOS, b.Estado);
  // Record times count from the start of 2000, which is 946684800 in seconds since 1970.
  EXPECT_DOUBLE_EQ(946684800.0 + 1005, b.Hora.Segs1970());
  EXPECT_STREQ(" hola", datos[1].Texto_GGAM.c_str());
  EXPECT_FALSE(datos[1].Usar_Ultimo);
  // The F of the last answer replaces the 1000 of the state, and the setting follows it.
  EXPECT_EQ(1010u, vtr.Hora_Servidor());
  EXPECT_EQ(1010, int(config_global.GPRS_Last_Time));
  EXPECT_EQ(10, vtr.Intervalo());  // G 10 against a configured 1 s
  // Both exchanges in the tracking log; the session id in no log.
  const std::string mlp = Log_MLP();
  EXPECT_NE(std::string::npos, mlp.find("getstatee: tx=" + servidor.Base() + "/getstatee.php?sid=***\n"
                                        "rx=STATUS=OK\r\nF1000\r\nG10\r\n\n"));
  EXPECT_NE(std::string::npos, mlp.find("gete: tx=" + servidor.Base() + "/gete.php?sid=***&fecha=1000\n"));
  // Every request after the login carries the session id, so both logs are searched for it, not
  // only the lines compared above.
  EXPECT_EQ(std::string::npos, mlp.find("s3cr3t"));
  EXPECT_EQ(std::string::npos, Log().find("s3cr3t"));
  // The next poll waits the interval: a stop request ends it, asking nothing.
  monitor.stop = true;
  EXPECT_FALSE(Consulta(vtr, error));
  EXPECT_STREQ("Error orden STOP", error.Texto.c_str());
}

TEST_F(VTR, AnAnswerWithOnlyTheServerTimeWaitsAndAsksAgain) {
  // Polls 9 and 10 of the process: the tenth asks for the state again.
  TProtocolo_VTR::Pon_Contador_Consultas(8);
  Espera_Login("s1");
  servidor.Espera({"/getstatee.php", {{"sid", "s1"}}, "STATUS=OK&F2000"});
  servidor.Espera({"/gete.php", {{"sid", "s1"}, {"fecha", "2000"}}, "STATUS=OK&F2000"});
  servidor.Espera({"/getstatee.php", {{"sid", "s1"}}, "STATUS=OK&F2001"});
  servidor.Espera({"/gete.php", {{"sid", "s1"}, {"fecha", "2001"}},
                   "STATUS=OK&F2002&ALUIS&" + RegistroB(2001, 'S', 100, 'E', 200, "-05")});
  TProtocolo_VTR vtr;
  TErrorPr error;
  ASSERT_TRUE(Conecta(vtr, error));
  // The time covers a single call to Consulta: the waiting and the second question happen inside
  // it.
  const auto t0 = kt_test::Clock::now();
  ASSERT_TRUE(Consulta(vtr, error)) << error.Texto.c_str();
  EXPECT_GE(kt_test::ElapsedMs(t0), 900);  // the poll interval of 1 s
  ASSERT_EQ(1, datos.Numero());
  EXPECT_STREQ("LUIS", datos[0].Nombre.c_str());
  // 100 units of 1e-5 degree are 0.001, negative for the south. The altitude "-05" has the same
  // three characters as a positive one, so the record keeps its length of 41.
  EXPECT_NEAR(-0.001, datos[0].Punto.y, 1e-12);
  EXPECT_EQ(-5.0f, datos[0].Punto.altura);
}

TEST_F(VTR, SessionClosedByTheServerLogsInAgain) {
  Espera_Login("SESSA1");
  servidor.Espera({"/getstatee.php", {{"sid", "SESSA1"}}, "STATUS=OK&F3000"});
  servidor.Espera({"/gete.php", {{"sid", "SESSA1"}, {"fecha", "3000"}}, "ERROR=420"});
  Espera_Login("SESSB2");
  // The failed URL is reported with the closed session's id in it, while the report itself travels
  // under the new one. That is why the second login has to come before regerror.php in the script.
  const std::string fallida = servidor.Base() + "/gete.php?sid=SESSA1&fecha=3000";
  servidor.Espera({"/regerror.php",
                   {{"sid", "SESSB2"},
                    {"urlerr", Hexadecimal_VTR(fallida.c_str()).c_str()},
                    {"err", Hexadecimal_VTR("Error: Mensaje incompleto. Falta F.").c_str()},
                    {"rxlen", "9"}},
                   ""});
  TProtocolo_VTR vtr;
  TErrorPr error;
  ASSERT_TRUE(Conecta(vtr, error));
  // The poll fails even though the new login worked. The error is retryable and Hay_Sesion is
  // true, so the caller can simply poll again. The rxlen of 9 is the length of "ERROR=420".
  EXPECT_FALSE(Consulta(vtr, error));
  EXPECT_EQ(ERROR_PR_REINTENTABLE, error.Codigo);
  EXPECT_STREQ("Error: Mensaje incompleto. Falta F.", error.Texto.c_str());
  EXPECT_TRUE(vtr.Hay_Sesion());
  const std::string log = Log();
  EXPECT_NE(std::string::npos, log.find("/regerror.php?sid=***&urlerr="));
  EXPECT_EQ(std::string::npos, log.find("SESSA1"));
  EXPECT_EQ(std::string::npos, log.find("SESSB2"));
  // The reported URL is written in hexadecimal, so the old id could also show up in that form;
  // hiding the plain text alone would not be enough.
  EXPECT_EQ(std::string::npos, log.find(Hexadecimal_VTR("SESSA1").c_str()));
}

TEST_F(VTR, ServerErrorsAndFailedRequests) {
  {
    // The first three blocks each use a new client whose login fails in another way: an error
    // number, a field without '=', and a good status without a session id.
    servidor.Espera({"/login.php", {{"login", "ana&x=1"}, {"version", "252"}}, "ERROR=410"});
    TProtocolo_VTR vtr;
    TErrorPr error;
    EXPECT_FALSE(Conecta(vtr, error));
    EXPECT_STREQ("Unknown error: 410", error.Texto.c_str());
    EXPECT_NE(std::string::npos, Log().find("MLPErr:errcode=1001 tx=" + servidor.Base() + "/login.php"));
  }
  {
    servidor.Espera({"/login.php", {{"login", "ana&x=1"}, {"version", "252"}}, "STATUS=OK&NOEQUAL"});
    TProtocolo_VTR vtr;
    TErrorPr error;
    EXPECT_FALSE(Conecta(vtr, error));
    EXPECT_STREQ("Error parseando respuesta de login", error.Texto.c_str());
  }
  {
    servidor.Espera({"/login.php", {{"login", "ana&x=1"}, {"version", "252"}}, "STATUS=OK"});
    TProtocolo_VTR vtr;
    TErrorPr error;
    EXPECT_FALSE(Conecta(vtr, error));
    EXPECT_STREQ("No se ha recibido session_id", error.Texto.c_str());
  }
  // Three answers without a body: the request fails.
  Espera_Login("s9");
  // One step for each attempt. With fewer than three requests a step would be left over, and a
  // fourth would be unexpected; Comprueba reports both.
  servidor.Espera({"/getstatee.php", {{"sid", "s9"}}, ""});
  servidor.Espera({"/getstatee.php", {{"sid", "s9"}}, ""});
  servidor.Espera({"/getstatee.php", {{"sid", "s9"}}, ""});
  TProtocolo_VTR vtr;
  TErrorPr error;
  ASSERT_TRUE(Conecta(vtr, error));
  EXPECT_FALSE(Consulta(vtr, error));
  EXPECT_EQ(0, error.Texto.strstr("Error de Conexion con VTR: ")) << error.Texto.c_str();
  EXPECT_NE(std::string::npos, Log().find("MLPErr:errcode=1004 tx=" + servidor.Base() + "/getstatee.php?sid=***  rx="));
}

TEST_F(VTR, AnEmptyHostFailsWithTheLanguageText) {
  // With no host the log shows the bare path, and its query has "ana&x=1" encoded as ana%26x%3D1.
  // No session results, so the poll that follows fails as well.
  config_global.GPRS_Web_Host = "";
  TProtocolo_VTR vtr;
  TErrorPr error;
  EXPECT_FALSE(Conecta(vtr, error));
  EXPECT_STREQ(Idioma_Mapas[35], error.Texto.c_str());
  EXPECT_FALSE(error.Texto.is_null());
  EXPECT_NE(std::string::npos, Log().find("MLPErr:errcode=1003 tx=/login.php?login=ana%26x%3D1&version=252"));
  EXPECT_FALSE(Consulta(vtr, error));
  EXPECT_STREQ("Error , no hay login", error.Texto.c_str());
}

TEST_F(VTR, ASessionYoungerThanAMinuteIsReused) {
  // A host written with its scheme is used as it is.
  config_global.GPRS_Web_Host = (servidor.Base() + "/").c_str();
  Espera_Login("s1");
  TProtocolo_VTR vtr;
  TErrorPr error;
  ASSERT_TRUE(Conecta(vtr, error));
  // Only one login is queued, so a second request would make this call fail. The server time is
  // still 0 because logging in does not ask for the state.
  ASSERT_TRUE(Conecta(vtr, error));  // no second login
  EXPECT_EQ(0u, vtr.Hora_Servidor());
}

TEST_F(VTR, BroadcastChannelAndLogin) {
  config_global.GPRS_Broadcast_User = "Usuario";
  config_global.GPRS_Broadcast_Id = "42";
  TProtocolo_VTR_Broadcast brod;
  EXPECT_STREQ("?login=BROADCAST&register=5573756172696F26343226362E342E68", brod.GetStrLoginVTR().c_str());
  servidor.Espera({"/login.php",
                   {{"login", "BROADCAST"}, {"register", "5573756172696F26343226362E342E68"}, {"version", "252"}},
                   "SESSION_ID=b1&STATUS=OK"});
  // The channel goes as one value, "X611=Club&Co", so its '=' and '&' must arrive encoded for the
  // comparison to match.
  servidor.Espera({"/getstatebroad.php", {{"sid", "b1"}, {"channel", "X611=Club&Co"}}, "STATUS=OK&F5000"});
  // The broadcast client asks further back than the server time: 5000 - 3600 = 1400, one hour
  // earlier.
  servidor.Espera({"/getbroad.php", {{"sid", "b1"}, {"fecha", "1400"}, {"channel", "X611=Club&Co"}},
                   "STATUS=OK&F5000&AEVA&" + RegistroB(10, 'N', 100, 'E', 100, "000") + "&AJON&" +
                       RegistroB(11, 'N', 200, 'E', 200, "000")});
  TErrorPr error;
  ASSERT_TRUE(Conecta(brod, error)) << error.Texto.c_str();
  // Set before the poll, because both the state and the position requests carry the channel.
  brod.Set_Canal("Club&Co");
  ASSERT_TRUE(brod.Pregunta_Datos_Actual(datos, puerto_, &monitor, false, error, nullptr))
      << error.Texto.c_str();
  // Both fixes are from 2000: the last one stays, the other goes.
  ASSERT_EQ(1, datos.Numero());
  // EVA is the first record of the answer; when all the fixes are too old the first one survives,
  // as in BroadcastPruning.
  EXPECT_STREQ("EVA", datos[0].Nombre.c_str());
  EXPECT_STREQ("Brod", datos[0].Protocolo.c_str());
  // Emptied here because TearDown does not touch these two settings.
  config_global.GPRS_Broadcast_User = "";
  config_global.GPRS_Broadcast_Id = "";
}

// --- the records of an answer ---

TEST(RegistrosVTR, RecordTable) {
  const std::string b41 = RegistroB(100, 'N', 4000000, 'E', 300000, "123");
  // The legends below give record lengths, so the helper's basic length is checked first.
  ASSERT_EQ(41u, b41.size());
  const struct {
    const char* legend;
    std::vector<std::string> palabras;
    // The expected return value, which says whether an F record was found, not whether there were
    // fixes.
    bool con_f;
    int fijos;
    const char* nombre;
    float altitud;
    // C, X and Y records end up in the event text, C under the number 907, and D records in the
    // reserve text. The four hexadecimal digits after a D code give the value: 001F is 31 and FFFF
    // is 65535.
    const char* evento;
    const char* reserva;
    // A G value counts only when it is above the interval already set: 10 leaves the default of
    // 30, 120 replaces it. In LoginStateAndPositions the same G10 wins because 1 s is configured
    // there.
    int intervalo;
  } casos[] = {
      {"41 characters: a three-digit altitude", {"AX", b41, "F1"}, true, 1, "X", 123.0f, "", "", 30},
      {"43 characters: five digits", {"AX", RegistroB(100, 'N', 1, 'E', 1, "12345"), "F1"}, true, 1, "X", 12345.0f,
       "", "", 30},
      {"beyond 43 characters: not read", {"AX", RegistroB(100, 'N', 1, 'E', 1, "1234567"), "F1"}, true, 1, "X",
       12345.0f, "", "", 30},
      {"hemisphere n: dropped", {"AX", RegistroB(100, 'n', 1, 'E', 1, "123"), "F1"}, true, 0, "", 0, "", "", 30},
      {"40 characters: dropped", {"AX", RegistroB(100, 'N', 1, 'E', 1, "12"), "F1"}, true, 0, "", 0, "", "", 30},
      {"C Hello", {"AX", "CHello", "F1"}, true, 1, "X", 0, "PRMLP:X907=Hello", "", 30},
      {"X and Y attributes", {"AX", "X611=canal", "F1"}, true, 1, "X", 0, "PRMLP:X611=canal", "", 30},
      {"D panic on the last fix", {"AX", b41, "D00001F", "F1"}, true, 1, "X", 123.0f, "", "DrovikVTR::Panic=31", 30},
      {"D door", {"AX", b41, "D01FFFF", "F1"}, true, 1, "X", 123.0f, "", "DrovikVTR::Puerta=65535", 30},
      {"D of another code", {"AX", b41, "D05FFFF", "F1"}, true, 1, "X", 123.0f, "", "", 30},
      {"G 10 keeps 30", {"G10", "F1"}, true, 0, "", 0, "", "", 30},
      {"G 120 gives 120", {"G120", "F1"}, true, 0, "", 0, "", "", 120},
      {"lower-case words skipped", {"ax", "b" + b41.substr(1), "F1"}, true, 0, "", 0, "", "", 30},
      {"no F record", {"AX", b41}, false, 1, "X", 123.0f, "", "", 30},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Vector<DString> palabras(10, 10);
    DString primera("STATUS=OK");
    palabras.Inserta(&primera);
    for (const auto& p : c.palabras) {
      DString w(p.c_str());
      palabras.Inserta(&w);
    }
    TVecDatosGPSActual lista;
    // The list starts with one element. Its name marks it as a placeholder: the first fix takes
    // its place, and if no record gives a fix it must still be there.
    lista[0].Nombre = "XXXXXXXXXXXXXXXXXXXX";
    TEstadoVTR estado;
    estado.protocolo = "Friends";
    // Reading starts at index 1, after the status word.
    EXPECT_EQ(c.con_f, Lee_Registros_VTR(palabras, 1, lista, estado));
    EXPECT_EQ(c.intervalo, estado.intervalo);
    if (c.fijos == 0) {
      ASSERT_EQ(1, lista.Numero());
      EXPECT_STREQ("XXXXXXXXXXXXXXXXXXXX", lista[0].Nombre.c_str());  // the placeholder stays
      continue;
    }
    ASSERT_EQ(c.fijos, lista.Numero());
    const TDatosGPSActual& d = lista[0];
    EXPECT_STREQ(c.nombre, d.Nombre.c_str());
    EXPECT_STREQ("Friends", d.Protocolo.c_str());
    EXPECT_EQ(c.altitud, d.Punto.altura);
    EXPECT_STREQ(c.evento, d.Texto_Evento.c_str());
    EXPECT_STREQ(c.reserva, d.Texto_Reserva.c_str());
    EXPECT_TRUE(d.Posicion_Valida);
    EXPECT_EQ(ESTADO_GPS_DATOS, d.Estado);
  }
}

TEST(RegistrosVTR, AttributeOfATextRecord) {
  int numero = -1;
  DString valor;
  Lee_Atributo_PRMLP("PRMLP:X907=Hello", numero, valor);
  EXPECT_EQ(907, numero);
  EXPECT_STREQ("Hello", valor.c_str());
  // Without digits after the X the number is 0. The value is everything after the first '=', so a
  // later one stays in it.
  Lee_Atributo_PRMLP("PRMLP:X=a=b", numero, valor);
  EXPECT_EQ(0, numero);
  EXPECT_STREQ("a=b", valor.c_str());
  // The number and the value still hold something from the call before, so this also shows that a
  // text without an attribute resets both.
  Lee_Atributo_PRMLP("PRMLP", numero, valor);
  EXPECT_EQ(0, numero);
  EXPECT_TRUE(valor.is_null());
}

TEST(RegistrosVTR, ServerErrorTexts) {
  const struct {
    int numero;
    const char* texto;
  } casos[] = {
      {404, "404 NO SE HA PODIDO INTRODUCIR LA SESSION O ESTA REPETIDO"},
      {406, "406 LA AUTENTICACI\xD3N NO ES CORRECTA"},
      {420, "420 SESION FINALIZADA POR FALTA DE PETICIONES"},
      {500, "500 Internal server error"},
      {410, "Unknown error: 410"},
      {0, "Unknown error: 0"},
  };
  // Numbers without a text of their own, 410 and 0 here, fall back to "Unknown error". The
  // accented letter in the 406 text is the single byte D3, so these texts are not UTF-8.
  for (const auto& c : casos) EXPECT_STREQ(c.texto, Texto_Error_VTR(c.numero).c_str()) << c.numero;
}

TEST(RegistrosVTR, BroadcastPruning) {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  // Ages are taken from one common "now", so the time the test itself takes cannot move a fix
  // across the limit.
  auto fix = [&](const char* nombre, double edad_s, const char* evento = "") {
    TDatosGPSActual d;
    d.Nombre = nombre;
    d.Hora.SetSegs1970(ahora.Segs1970() - edad_s);
    d.Texto_Evento = evento;
    return d;
  };
  TTempsUTC limite;
  limite.SetSegs1970(ahora.Segs1970() - 3600);
  {
    TVecDatosGPSActual lista;
    lista[0] = fix("A", 7200);
    Poda_Fixes_VTR(lista, limite);
    ASSERT_EQ(1, lista.Numero());  // a lone old fix is still shown
  }
  {
    TVecDatosGPSActual lista;
    lista[0] = fix("A", 7200);
    TDatosGPSActual b = fix("B", 7200);
    lista.Inserta(&b);
    Poda_Fixes_VTR(lista, limite);
    ASSERT_EQ(1, lista.Numero());
    // Both fixes are over the limit of 3600 s. The list is not left empty, and the one kept is the
    // first.
    EXPECT_STREQ("A", lista[0].Nombre.c_str());
  }
  {
    // An old text of a mobile still shown comes back at the end; the old
    // text of a mobile gone does not.
    TVecDatosGPSActual lista;
    lista[0] = fix("A", 10);
    // The ages are 10, 7200, 7200 and 60 s against 3600. The fixes of A and B stay in place, the
    // text of A is taken out and added after them, and the one of C goes, which leaves A, B and
    // "hi".
    TDatosGPSActual t1 = fix("A", 7200, "PRMLP:X907=hi"), t2 = fix("C", 7200, "PRMLP:X907=bye"), n = fix("B", 60);
    lista.Inserta(&t1);
    lista.Inserta(&t2);
    lista.Inserta(&n);
    Poda_Fixes_VTR(lista, limite);
    ASSERT_EQ(3, lista.Numero());
    EXPECT_STREQ("A", lista[0].Nombre.c_str());
    EXPECT_STREQ("B", lista[1].Nombre.c_str());
    EXPECT_STREQ("PRMLP:X907=hi", lista[2].Texto_Evento.c_str());
  }
}

TEST(ProtocoloVTR, TextFormsAndCapabilities) {
  // Letters and - _ . ~ pass unchanged, a space becomes %20 and not '+', and a byte above 7F is
  // written with capital digits.
  EXPECT_STREQ("a%26b%3Dc%20d-_.~%C3", Codifica_URL("a&b=c d-_.~\xC3").c_str());
  EXPECT_STREQ("41263D", Hexadecimal_VTR("A&=").c_str());
  // Each id is replaced up to the next '&', so the fields that follow remain readable.
  EXPECT_STREQ("x?sid=***&fecha=1 rx=SESSION_ID=***&STATUS=OK",
               Oculta_Sesion_VTR("x?sid=abc&fecha=1 rx=SESSION_ID=zz&STATUS=OK").c_str());
  TProtocolo_VTR vtr;
  TPuertoCom p;
  EXPECT_STREQ("Vanto-Friends", vtr.Nombre_Largo().c_str());
  EXPECT_STREQ("Friends", vtr.Nombre_Corto().c_str());
  EXPECT_TRUE(vtr.Admite_Tiempo_Real(p));
  EXPECT_FALSE(vtr.Requiere_Activar_Puerto());
  EXPECT_FALSE(vtr.Usa_Puerto());
  EXPECT_FALSE(vtr.Es_Dispositivo());
  EXPECT_TRUE(vtr.Bajar_Balizas_Con_Track());
  EXPECT_EQ(-1, vtr.Baudios_Defecto(p, 14, p.Config));
  EXPECT_FALSE(vtr.Admite_Bajar_Track(p));
  try {
    // A point cannot be sent through this client: the call throws a final error and does not
    // return false as the base does.
    vtr.Envia_Punto(p, TDatosGPSActual(), false);
    ADD_FAILURE() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_EQ(ERROR_PR_FINAL, e.Codigo);
    EXPECT_STREQ(" TProtocolo_VTR::Envia_Punto no debug!", e.Texto.c_str());
  }
  TProtocolo_VTR_Broadcast brod;
  EXPECT_STREQ("Vanto-Broadcast", brod.Nombre_Largo().c_str());
  EXPECT_STREQ("Brod", brod.Nombre_Corto().c_str());
  // With the flag set only the last fix's validity changes.
  TVecDatosGPSActual datos;
  TErrorPr error;
  // This client never logged in and gets no monitor. The call still succeeds because the flag
  // makes it return without asking the server; without the flag a poll with no session fails.
  EXPECT_TRUE(vtr.Pregunta_Datos_Actual(datos, p, nullptr, true, error, nullptr));
  EXPECT_TRUE(datos.Ultimo().Posicion_Valida);
}

}  // namespace
