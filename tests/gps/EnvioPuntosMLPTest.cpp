/*
 * Checks the MLP position sender at two levels: the frame builders and the login-answer parser as
 * plain functions, then the whole sender thread against a local service. In the thread tests a
 * Servicio points the global configuration and the test ports at its own HTTP and TCP servers, so
 * it must exist before a sender gets its first Envia. Records then go from Envia to the sender's
 * thread, which logs in over HTTP and sends either a binary packet over TCP or a text frame as a
 * GET. The servers store what arrives under a mutex, and the tests poll those copies together with
 * the sender's own state, because the work is done on other threads.
 */
#include "gps/EnvioPuntosMLP.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.hpp"
#include "TestSupport.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"
#include "base/Dispositivo.hpp"
#include "base/InternetQOR.hpp"
#include "services/Config.hpp"
#include "gps/vtr/ProtocoloVTR.hpp"

namespace {

using kt_test::LoopbackServer;

// Takes longitude before latitude, while both frame formats carry latitude first.
TPuntoMLP Punto(uint32_t t, int32_t lon, int32_t lat, int16_t alt) {
  TPuntoMLP p;
  p.tiempo = t;
  p.longitud = lon;
  p.latitud = lat;
  p.altitud = alt;
  return p;
}

// Polls every 5 ms, so the default allows 2000 tries, and looks once more after the last sleep.
// The time spent in the condition itself is not counted, so the real wait can be longer than `ms`.
bool Espera(const std::function<bool()>& condicion, int ms = 10000) {
  for (int i = 0; i < ms / 5; ++i) {
    if (condicion()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condicion();
}

// A record is ten digits of device, ten of time, then latitude with seven digits and longitude
// with eight, each behind its hemisphere letter. The altitude's width depends on its sign: 12
// gives "+0012" but -5 gives "-005", the minus taking one of the four places.
TEST(TramasMLP, TextFrames) {
  struct {
    const char* legend;
    std::vector<TPuntoMLP> puntos;
    const char* trama;
  } cases[] = {
      {"one record: no bar", {Punto(123, 212345, 4123456, 12)}, "dtp=00000000070000000123N4123456E00212345+0012"},
      {"negative altitude and southern, western position",
       {Punto(5, -7000250, -3300500, -5)},
       "dtp=00000000070000000005S3300500W07000250-005"},
      {"three records end with a bar",
       {Punto(1, 1, 2, 0), Punto(2, 3, 4, 1000), Punto(3, 5, 6, -123)},
       "dtp=00000000070000000001N0000002E00000001+0000|00000000070000000002N0000004E00000003+1000|"
       "00000000070000000003N0000006E00000005-123|"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.trama, Trama_Texto_MLP(c.puntos.data(), int(c.puntos.size()), 7));
  }
}

// The result, the device number and the reason are independent of each other: a good answer may
// still leave a reason ("id not equal"), and a refused one may still give a device number (6 with
// "locked").
TEST(TramasMLP, LoginAnswers) {
  struct {
    const char* legend;
    const char* respuesta;
    bool bueno;
    uint32_t dispositivo;
    const char* motivo;
  } cases[] = {
      {"device number", " imei = 4711 &login=ok\r\n", true, 4711, ""},
      {"own identifier", "id=AB12", true, 0, ""},
      {"another identifier still counts as good", "imei=5\nid=ZZ", true, 5, "id not equal"},
      {"ERROR last decides", "imei=6&ERROR=locked", false, 6, "locked"},
      {"a good word after ERROR decides", "ERROR=locked\r\nlogin=1", true, 0, "locked"},
      {"nothing known", "<html>busy</html>", false, 0, ""},
      {"empty", "", false, 0, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // Fresh for each case, so that a 0 or an empty reason cannot be left over from the case
    // before.
    uint32_t dispositivo = 0;
    std::string motivo;
    EXPECT_EQ(c.bueno, Lee_Respuesta_Login_MLP(c.respuesta, "AB12", dispositivo, motivo));
    EXPECT_EQ(c.dispositivo, dispositivo);
    EXPECT_EQ(c.motivo, motivo);
  }
}

// Reads `n` bytes, at most 4, as a big-endian number: 03 F5 gives 1013. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended and spoiling the higher bits.
uint32_t BE(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// Checks a packet byte by byte against the records it must carry.
void CompruebaPaquete(const std::string& p, const std::vector<TPuntoMLP>& puntos, uint32_t dispositivo) {
  // Eight bytes come before the records (start byte, two of length, type, four of device) and two
  // after them (check byte, end byte). A failed size check leaves this helper at once, so the
  // reads below stay inside the packet, but the calling test goes on.
  ASSERT_EQ(10 + 14 * puntos.size(), p.size());
  EXPECT_EQ(0x01, static_cast<unsigned char>(p[0]));
  // The length field leaves out the start byte, itself and the two closing bytes: 72 records make
  // 1018 bytes and a field of 1013.
  EXPECT_EQ(p.size() - 5, BE(p, 1, 2));
  EXPECT_EQ(2, p[3]);
  EXPECT_EQ(dispositivo, BE(p, 4, 4));
  for (size_t i = 0; i < puntos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(puntos[i].tiempo, BE(p, 8 + 14 * i, 4));
    // Signed values are compared as their two's complement bit patterns, since BE returns an
    // unsigned number: an altitude of -5 travels as 0xFFFB.
    EXPECT_EQ(uint32_t(puntos[i].latitud), BE(p, 12 + 14 * i, 4));
    EXPECT_EQ(uint32_t(puntos[i].longitud), BE(p, 16 + 14 * i, 4));
    EXPECT_EQ(uint16_t(puntos[i].altitud), BE(p, 20 + 14 * i, 2));
  }
  unsigned char x = 0;
  // The check byte covers everything from the length field through the last record. The start
  // byte, the check byte itself and the end byte stay out of it.
  for (size_t i = 1; i + 2 < p.size(); ++i) x ^= static_cast<unsigned char>(p[i]);
  EXPECT_EQ(x, static_cast<unsigned char>(p[p.size() - 2]));
  EXPECT_EQ(0x0F, static_cast<unsigned char>(p.back()));
}

TEST(TramasMLP, BinaryPacketsUpTo72RecordsAnd73Fail) {
  std::vector<TPuntoMLP> puntos;
  // Every field changes from one record to the next and longitudes are negative, so a shifted
  // record, swapped fields or a lost sign shows up in the comparison.
  for (int i = 0; i < 73; ++i) puntos.push_back(Punto(700000000u + i, -1234567 + i, 4000000 - i, int16_t(i - 5)));
  std::string p;
  DString error;
  ASSERT_TRUE(Trama_Binaria_MLP(puntos.data(), 72, 0xA1B2C3D4u, p, error));
  EXPECT_EQ(1018u, p.size());
  CompruebaPaquete(p, std::vector<TPuntoMLP>(puntos.begin(), puntos.begin() + 72), 0xA1B2C3D4u);
  EXPECT_EQ(0xFF, static_cast<unsigned char>(p[20]));  // altitude -5 of the first record
  EXPECT_EQ(0xFB, static_cast<unsigned char>(p[21]));
  // One record more would need 10 + 14 * 73 = 1032 bytes.
  EXPECT_FALSE(Trama_Binaria_MLP(puntos.data(), 73, 1, p, error));
  EXPECT_STREQ("Maximum paquet size overflow.", error.c_str());
}

// The service: the login and text-frame entry points over HTTP, and the TCP
// endpoint of the binary packets. Any request it does not expect fails the
// test.
class Servicio {
 public:
  // Sets the sending options anew each time. The destructor does not put them back, so this is
  // what keeps an interval of 0, or reporting switched off by a failed login, from reaching the
  // next test.
  Servicio()
      : http_([this](int fd) { Http(fd); }), tcp_([this](int fd) { Tcp(fd); }) {
    // A log of this test's own.
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // Must come before the log is created: the log is opened by bare name and Log() reads it from
    // this temporary folder. The path needs a program name at its end, as in the destructor, which
    // adds "\\x" to the saved folder.
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\prog").c_str());
    log_ = new TRegistra("mlp_log.txt");
    log_anterior_ = Log_Global();
    Set_Log_Global(log_);
    config_global.GPRS_Web_Host = ("127.0.0.1:" + std::to_string(http_.port())).c_str();
    config_global.GPRS_Sending_Host = "127.0.0.1";
    config_global.GPRS_Sending_Timing = 30;
    config_global.GPRS_Envia_por_web = 0;
    config_global.GPRS_Sending_Enabled = true;
    TInternetQOR::Set_Puerto_Fijo_Pruebas(http_.port());
    TThreadEnvioPuntosMLP::Set_Puerto_Pruebas(tcp_.port());
  }
  // Releases a held answer first, so that a Tcp handler does not sit out its 10 s wait. The former
  // log is put back before this one is deleted, and unexpected requests become failures here, on
  // the test's thread.
  ~Servicio() {
    Suelta();
    Set_Log_Global(log_anterior_);
    delete log_;
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
    TInternetQOR::Set_Puerto_Fijo_Pruebas(0);
    TThreadEnvioPuntosMLP::Set_Puerto_Pruebas(0);
    std::lock_guard<std::mutex> g(m_);
    for (auto& i : inesperadas_) ADD_FAILURE() << "unexpected request: " << i;
  }

  std::string login = "imei=4711&login=ok";
  bool tcp_responde = true;   // false: closes without a byte
  std::atomic<bool> retiene{false};  // holds each packet's answer until Suelta

  // The flag changes under the mutex, so a handler that has just tested it cannot miss the
  // notification before it starts to wait.
  void Suelta() {
    std::lock_guard<std::mutex> g(m_);
    retiene = false;
    cv_.notify_all();
  }
  std::vector<std::string> Logins() { return Copia(logins_); }
  std::vector<std::string> Textos() { return Copia(textos_); }
  std::vector<std::string> Paquetes() { return Copia(paquetes_); }
  int Conexiones_Tcp() const { return tcp_.connections(); }
  int Puerto_Http() const { return http_.port(); }
  int Tls() const { return tls_.load(); }
  std::string Log() { return kt_test::ReadFile(dir_.file("mlp_log.txt")); }

 private:
  // The argument is only a reference to the list. It is read after the lock is taken, so the copy
  // does not race with a handler that is appending.
  std::vector<std::string> Copia(const std::vector<std::string>& v) {
    std::lock_guard<std::mutex> g(m_);
    return v;
  }
  void Http(int fd) {
    // A TLS handshake (a host written with "https://") gets no answer.
    unsigned char primero = 0;
    pollfd pf{fd, POLLIN, 0};
    // Looks at the first byte without taking it, so ReadRequest still gets the whole request. 0x16
    // is the record type that opens a TLS handshake.
    if (::poll(&pf, 1, 5000) > 0 && ::recv(fd, &primero, 1, MSG_PEEK) == 1 && primero == 0x16) {
      ++tls_;
      return;
    }
    const std::string req = LoopbackServer::ReadRequest(fd);
    // The target lies between the first two spaces of the request line: "GET /x HTTP/1.1" gives
    // "/x".
    const size_t a = req.find(' '), b = req.find(' ', a + 1);
    const std::string destino = a == std::string::npos ? "" : req.substr(a + 1, b - a - 1);
    std::string cuerpo;
    {
      std::lock_guard<std::mutex> g(m_);
      if (destino.rfind("/loginbroad.php?", 0) == 0) {
        logins_.push_back(destino);
        cuerpo = login;
      } else if (destino.rfind("/importtxt.php?", 0) == 0) {
        // 15 is the length of "/importtxt.php?", so what is kept starts at "dtp=".
        textos_.push_back(destino.substr(15));
        cuerpo = "OK";
      } else {
        // Still answered with 200 and an empty body; the failure is raised when the service is
        // destroyed.
        inesperadas_.push_back(destino);
      }
    }
    LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", cuerpo));
  }
  void Tcp(int fd) {
    // Reads one packet by its length field.
    std::string p;
    char buf[2048];
    // Three bytes are enough to read the length field, and then the full size is known: a
    // one-record packet has 19 there and 24 bytes in all. If the peer closes or is silent for 5 s,
    // what came so far is stored as it is.
    size_t quiere = 3;
    while (p.size() < quiere) {
      pollfd pf{fd, POLLIN, 0};
      if (::poll(&pf, 1, 5000) <= 0) break;
      ssize_t k = ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) break;
      p.append(buf, size_t(k));
      if (p.size() >= 3) quiere = BE(p, 1, 2) + 5;
    }
    std::unique_lock<std::mutex> g(m_);
    // Stored before the hold, so a test can see that the packet arrived while its answer is still
    // kept back. The wait gives up the mutex, which lets Paquetes and Suelta run meanwhile.
    paquetes_.push_back(p);
    cv_.wait_for(g, std::chrono::seconds(10), [this] { return !retiene.load(); });
    if (tcp_responde) LoopbackServer::Send(fd, "ACK");
  }

  std::atomic<int> tls_{0};
  kt_test::TempDir dir_;
  DString exe_;
  TRegistra* log_ = nullptr;
  TRegistra* log_anterior_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> logins_, textos_, paquetes_, inesperadas_;
  // Declared last, so the mutex, the lists and the flags their handlers use are built before the
  // servers and destroyed after them.
  LoopbackServer http_, tcp_;
};

// A sender that was not stopped keeps waiting on its thread for the rest of
// the process: it is kept here, never deleted under its body.
std::vector<TThreadEnvioPuntosMLP*>& Vivos() {
  // The vector holds bare pointers, so its destruction at exit does not destroy the senders.
  static std::vector<TThreadEnvioPuntosMLP*> v;
  return v;
}
TThreadEnvioPuntosMLP* Nuevo() {
  Vivos().push_back(new TThreadEnvioPuntosMLP);
  return Vivos().back();
}

// Times run on from `desde`, so each record can be told from the others when a packet holds only
// part of them.
std::vector<TPuntoMLP> Puntos(int n, uint32_t desde) {
  std::vector<TPuntoMLP> v;
  for (int i = 0; i < n; ++i) v.push_back(Punto(desde + i, 200000 + i, 4100000 + i, int16_t(i)));
  return v;
}

TEST(EnvioPuntosMLP, TheFirstReportStartsTheThreadLogsInAndSendsAPacket) {
  Servicio s;
  TThreadEnvioPuntosMLP* t = Nuevo();
  DString estado;
  t->Texto_Estado(estado);
  EXPECT_STREQ("Off", estado.c_str());
  ASSERT_TRUE(t->Toca_Enviar());
  const auto puntos = Puntos(3, 800000000u);
  t->Envia(puntos.data(), 3);
  // Both conditions are needed: the service stores the packet before it answers, and the sender
  // still counts the records as pending then.
  ASSERT_TRUE(Espera([&] { return s.Paquetes().size() == 1 && t->Puntos_Pendientes() == 0; }));
  ASSERT_TRUE(Espera([&] { return !t->Toca_Enviar() && t->Dispositivo() == 4711; }));
  DString id;
  Lee_ID_Dispositivo(id);
  ASSERT_EQ(1u, s.Logins().size());
  EXPECT_EQ(std::string("/loginbroad.php?id=") + Codifica_URL(id.c_str()).c_str(), s.Logins()[0]);
  CompruebaPaquete(s.Paquetes()[0], puntos, 4711);
  // "Ok" and the seconds to the next report once the thread waits again
  // (it may not wait yet when the packet has been answered).
  EXPECT_TRUE(Espera([&] {
    t->Texto_Estado(estado);
    return std::string(estado.c_str()).rfind("Ok ", 0) == 0;
  })) << estado.c_str();
  // The next report is due only after the interval.
  EXPECT_FALSE(t->Toca_Enviar());
  // The interval is read at each call, so setting it to 0 makes a report due without another send.
  config_global.GPRS_Sending_Timing = 0;
  EXPECT_TRUE(t->Toca_Enviar());
  EXPECT_FALSE(t->Error());
}

TEST(EnvioPuntosMLP, OneHundredBufferedRecordsGoAs72ThenTheOther28) {
  Servicio s;
  s.tcp_responde = false;
  // With no interval, Toca_Enviar turns true as soon as the send has ended, which makes it the
  // signal that the thread is waiting again.
  config_global.GPRS_Sending_Timing = 0;
  TThreadEnvioPuntosMLP* t = Nuevo();
  const auto puntos = Puntos(100, 1000);
  // Two failed sends: the peer closes without a byte and the records stay.
  t->Envia(puntos.data(), 50);
  ASSERT_TRUE(Espera([&] { return s.Paquetes().size() == 1 && t->Toca_Enviar(); }));
  EXPECT_EQ(50, t->Puntos_Pendientes());
  DString estado;
  t->Texto_Estado(estado);
  EXPECT_EQ(0u, std::string(estado.c_str()).rfind("Err", 0)) << estado.c_str();
  EXPECT_NE(std::string::npos, s.Log().find("Tcp error: socket error: buf=0")) << s.Log();
  s.tcp_responde = true;
  // Adds to the 50 records kept from the failed send. Of the 100, the oldest 72 go in this packet,
  // so it repeats the first 50, and 28 remain.
  t->Envia(puntos.data() + 50, 50);
  ASSERT_TRUE(Espera([&] { return s.Paquetes().size() == 2 && t->Toca_Enviar(); }));
  EXPECT_EQ(28, t->Puntos_Pendientes());
  // Brings no new records but still wakes the sender for the 28 left over.
  t->Envia(nullptr, 0);
  ASSERT_TRUE(Espera([&] { return s.Paquetes().size() == 3 && t->Puntos_Pendientes() == 0; }));
  const auto p = s.Paquetes();
  CompruebaPaquete(p[0], std::vector<TPuntoMLP>(puntos.begin(), puntos.begin() + 50), 4711);
  CompruebaPaquete(p[1], std::vector<TPuntoMLP>(puntos.begin(), puntos.begin() + 72), 4711);
  CompruebaPaquete(p[2], std::vector<TPuntoMLP>(puntos.begin() + 72, puntos.end()), 4711);
  // One login serves all three sends, the failed one included.
  EXPECT_EQ(1u, s.Logins().size());
  EXPECT_FALSE(t->Error());
}

TEST(EnvioPuntosMLP, AReportIsNotDueWhileASendRuns) {
  Servicio s;
  s.retiene = true;
  TThreadEnvioPuntosMLP* t = Nuevo();
  // With no interval left to wait for, only the running send can make Toca_Enviar false.
  config_global.GPRS_Sending_Timing = 0;
  const auto puntos = Puntos(2, 5);
  t->Envia(puntos.data(), 2);
  ASSERT_TRUE(Espera([&] { return s.Paquetes().size() == 1; }));
  EXPECT_FALSE(t->Toca_Enviar());
  DString estado;
  t->Texto_Estado(estado);
  // The number is the count of records being sent.
  EXPECT_STREQ("Snd:2", estado.c_str());
  s.Suelta();
  ASSERT_TRUE(Espera([&] { return t->Toca_Enviar(); }));
  EXPECT_EQ(0, t->Puntos_Pendientes());
}

TEST(EnvioPuntosMLP, TextFramesGoAsPlainGets) {
  Servicio s;
  config_global.GPRS_Envia_por_web = 1;
  TThreadEnvioPuntosMLP* t = Nuevo();
  const std::vector<TPuntoMLP> puntos = {Punto(9, 12, -34, -5)};
  t->Envia(puntos.data(), 1);
  ASSERT_TRUE(Espera([&] { return s.Textos().size() == 1 && t->Puntos_Pendientes() == 0; }));
  // Device 4711 comes from the login answer. Latitude -34 becomes S0000034, and a single record
  // has no closing bar.
  EXPECT_EQ("dtp=00000047110000000009S0000034E00000012-005", s.Textos()[0]);
  EXPECT_EQ(0, s.Conexiones_Tcp());
  config_global.GPRS_Envia_por_web = 0;
}

TEST(EnvioPuntosMLP, AnHttpsHostNeverGetsThePlainSocketFrame) {
  Servicio s;
  TThreadEnvioPuntosMLP* t = Nuevo();
  const auto puntos = Puntos(1, 3);
  // Done with the plain settings first, so that the device is already logged in and the next send
  // is only the text frame.
  t->Envia(puntos.data(), 1);  // logs in over http and sends a packet
  ASSERT_TRUE(Espera([&] { return s.Paquetes().size() == 1 && t->Puntos_Pendientes() == 0; }));
  config_global.GPRS_Envia_por_web = 1;
  config_global.GPRS_Sending_Timing = 0;
  // Names the same HTTP server with an https scheme, so a TLS attempt is counted by Tls() and a
  // plain GET would appear in Textos().
  config_global.GPRS_Sending_Host = ("https://127.0.0.1:" + std::to_string(s.Puerto_Http())).c_str();
  ASSERT_TRUE(Espera([&] { return t->Toca_Enviar(); }));
  t->Envia(puntos.data(), 1);
  ASSERT_TRUE(Espera([&] { return s.Tls() == 1 && t->Toca_Enviar(); }));
  EXPECT_TRUE(s.Textos().empty());
  // The handshake got no answer, so the record stays for a later send.
  EXPECT_EQ(1, t->Puntos_Pendientes());
  DString estado;
  t->Texto_Estado(estado);
  EXPECT_EQ(0u, std::string(estado.c_str()).rfind("Err", 0)) << estado.c_str();
  config_global.GPRS_Envia_por_web = 0;
}

// After a login error the thread ends by itself and reporting is switched off in the
// configuration. An answer that gave a device number before its ERROR still lets one packet out,
// and the state then reads "Ok" although Error() is set.
TEST(EnvioPuntosMLP, LoginAnswersThatStopTheReporting) {
  struct {
    const char* legend;
    const char* login;
    const char* texto;
    size_t paquetes;
  } cases[] = {
      {"imei then ERROR: the frame still goes", "imei=99&ERROR=account locked", "MLP sending err: account locked", 1},
      {"no known word", "hello", "MLP sending err: Error parsing Kartovel login.", 0},
      {"ERROR without a value", "login=x\r\nERROR=", "MLP sending err: Error parsing Kartovel login.", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // A new service for each case, which also switches reporting on again after the case before
    // turned it off.
    Servicio s;
    s.login = c.login;
    // Not kept in Vivos: this sender's thread ends, so it can be deleted once it reports being
    // finished and its state is back to 0.
    auto* t = new TThreadEnvioPuntosMLP;
    const auto puntos = Puntos(1, 77);
    t->Envia(puntos.data(), 1);
    ASSERT_TRUE(Espera([&] { return t->Error() && t->Terminado(); }));
    EXPECT_STREQ(c.texto, t->Texto_Error().c_str());
    EXPECT_FALSE(static_cast<bool>(config_global.GPRS_Sending_Enabled));
    EXPECT_EQ(c.paquetes, s.Paquetes().size());
    DString estado;
    t->Texto_Estado(estado);
    EXPECT_STREQ(c.paquetes ? "Ok" : "Log Err.", estado.c_str());
    EXPECT_NE(std::string::npos, s.Log().find(c.texto)) << s.Log();
    while (t->Estado() != 0) std::this_thread::yield();
    delete t;
  }
}

}  // namespace
