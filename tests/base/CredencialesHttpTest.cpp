// The credential question of the HTTP client: a download made without a
// user name that a loopback server (401) or a loopback proxy (407) refuses
// asks the registered dialog, resends with each answer while it is refused,
// fails on a cancel, and shares the session's answer between downloads.
#include "base/CredencialesHttp.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "base/InternetQOR.hpp"
#include "base/InternetQORInternal.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"
#include "support/LoopbackServer.hpp"

using kt_test::LoopbackServer;

namespace {

constexpr const char* kBuena = "Authorization: Basic YW5hOmNsYXZlLWJ1ZW5h\r\n";     // ana:clave-buena
constexpr const char* kProxyBuena = "Proxy-Authorization: Basic cmVkOnBhc28=\r\n";  // red:paso

std::string Url(const LoopbackServer& s, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(s.port()) + path;
}

bool Tiene(const std::string& peticion, const char* cabecera) { return peticion.find(cabecera) != std::string::npos; }

// A server whose tiles need the login ana / clave-buena (Basic, realm
// "Tiles"); as a proxy (requests for absolute URLs) it first needs its own
// login red / paso (realm "Proxy").
struct ServidorConLogin {
  ServidorConLogin()
      : server([this](int fd) {
          const std::string r = LoopbackServer::ReadRequest(fd);
          server.Record(r);
          const bool como_proxy = r.compare(0, 11, "GET http://") == 0;
          if (como_proxy && !Tiene(r, kProxyBuena))
            LoopbackServer::Send(fd, LoopbackServer::Response("407 Proxy Authentication Required",
                                                              "Proxy-Authenticate: Basic realm=\"Proxy\"\r\n",
                                                              "proxy login"));
          else if (!Tiene(r, kBuena))
            LoopbackServer::Send(fd, LoopbackServer::Response(
                                         "401 Unauthorized", "WWW-Authenticate: Basic realm=\"Tiles\"\r\n",
                                         "<html>login page</html>"));
          else
            LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "Content-Type: image/png\r\n", "TILE"));
        }) {}
  LoopbackServer server;
};

// The user, scripted: each question is recorded, and answered by `responde`
// (false: Cancel).
class DialogoGuion : public TDialogoCredenciales {
 public:
  using Respuesta = std::function<bool(const TPreguntaHttp&, std::string&, std::string&, const std::atomic<bool>*)>;
  explicit DialogoGuion(Respuesta r) : responde_(std::move(r)) {}
  bool Pregunta(const TPreguntaHttp& p, std::string& usuario, std::string& password,
                const std::atomic<bool>* abandono) override {
    {
      std::lock_guard<std::mutex> g(lock_);
      preguntas_.push_back(p);
    }
    return responde_(p, usuario, password, abandono);
  }
  std::vector<TPreguntaHttp> Preguntas() const {
    std::lock_guard<std::mutex> g(lock_);
    return preguntas_;
  }

 private:
  Respuesta responde_;
  mutable std::mutex lock_;
  std::vector<TPreguntaHttp> preguntas_;
};

// Registers a scripted user for one test, with a session that starts empty.
class Credenciales : public ::testing::Test {
 protected:
  void SetUp() override { Olvida_Credenciales_Sesion(); }
  void TearDown() override {
    Set_Dialogo_Credenciales(nullptr);
    Olvida_Credenciales_Sesion();
  }
  std::shared_ptr<DialogoGuion> Usuario(DialogoGuion::Respuesta r) {
    auto d = std::make_shared<DialogoGuion>(std::move(r));
    Set_Dialogo_Credenciales(d);
    return d;
  }
};

// Answers the logins in order (then cancels).
DialogoGuion::Respuesta En_Orden(std::vector<std::pair<std::string, std::string>> logins) {
  auto resto = std::make_shared<std::vector<std::pair<std::string, std::string>>>(std::move(logins));
  auto lock = std::make_shared<std::mutex>();
  return [resto, lock](const TPreguntaHttp&, std::string& u, std::string& p, const std::atomic<bool>*) {
    std::lock_guard<std::mutex> g(*lock);
    if (resto->empty()) return false;
    u = resto->front().first;
    p = resto->front().second;
    resto->erase(resto->begin());
    return true;
  };
}

TEST(CredencialesHttp, ServerAndRealmOfTheQuestion) {
  struct Caso {
    const char* legend;
    const char* url;
    const char* servidor;
  } casos[] = {
      {"port written", "http://127.0.0.1:8080/mt?x=1", "http://127.0.0.1:8080"},
      {"port of http", "http://Tiles.Example/a/b", "http://tiles.example:80"},
      {"port of https", "https://tiles.example?x=1", "https://tiles.example:443"},
      {"user name dropped", "http://ana:secreto@tiles.example:81/t", "http://tiles.example:81"},
      {"IPv6 without port", "http://[::1]/t", "http://[::1]:80"},
      {"IPv6 with port", "http://[::1]:99/t", "http://[::1]:99"},
      {"no scheme", "tiles.example/t", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.servidor, kt_internet::Servidor_URL(c.url));
  }
  struct Reto {
    const char* legend;
    const char* reto;
    const char* dominio;
  } retos[] = {
      {"quoted", "Basic realm=\"Tiles\"", "Tiles"},
      {"with charset", "Basic realm=\"Mapas de Ana\", charset=\"UTF-8\"", "Mapas de Ana"},
      {"name in capitals", "Basic REALM=\"x\"", "x"},
      {"token", "Basic realm=tiles, charset=UTF-8", "tiles"},
      {"escaped quote", "Digest realm=\"a\\\"b\", nonce=\"1\"", "a\"b"},
      {"not a parameter", "Basic xrealm=\"no\"", ""},
      {"unterminated", "Basic realm=\"abc", "abc"},
      {"none", "Basic", ""},
      {"empty", "", ""},
  };
  for (const Reto& r : retos) {
    SCOPED_TRACE(r.legend);
    EXPECT_EQ(r.dominio, kt_internet::Dominio_Reto(r.reto));
  }
  EXPECT_EQ(200u, kt_internet::Dominio_Reto("Basic realm=\"" + std::string(500, 'r') + "\"").size());
}

TEST_F(Credenciales, WrongLoginIsAskedAgainThenTheRightOneIsSentAndKept) {
  ServidorConLogin s;
  auto usuario = Usuario(En_Orden({{"ana", "mala"}, {"ana", "clave-buena"}}));
  TInternetQOR client("", "", nullptr);
  DString text, error;
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str(Url(s.server, "/mt?x=1").c_str(), text, error, nullptr)) << error.c_str();
  EXPECT_STREQ("TILE", text.c_str());
  EXPECT_EQ(200, client.Estado_HTTP());
  const std::vector<TPreguntaHttp> p = usuario->Preguntas();
  ASSERT_EQ(2u, p.size());
  for (const TPreguntaHttp& q : p) {
    EXPECT_FALSE(q.proxy);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(s.server.port()), q.servidor);
    EXPECT_EQ("Tiles", q.dominio);
  }
  EXPECT_FALSE(p[0].rechazado);
  EXPECT_TRUE(p[1].rechazado);
  // Asked again, the refused user name is offered (the password is not).
  EXPECT_EQ("", p[0].usuario);
  EXPECT_EQ("ana", p[1].usuario);
  // The wrong login went to the server, then the right one.
  bool mala = false, buena = false;
  for (const std::string& r : s.server.requests()) {
    mala |= Tiene(r, "Authorization: Basic YW5hOm1hbGE=\r\n");
    buena |= Tiene(r, kBuena);
  }
  EXPECT_TRUE(mala);
  EXPECT_TRUE(buena);
  // A Basic challenge is answered at once: the first request, then one
  // per login typed.
  EXPECT_EQ(3u, s.server.requests().size());

  // Another client of the session, into a file: the kept login, no question.
  kt_test::TempDir dir;
  TInternetQOR otro("", "", nullptr);
  TStringNomFitx file(kt_platform::FromSystemPath(dir.file("t.png")).c_str());
  ASSERT_TRUE(otro.DescargaHTTP_QOR_File(Url(s.server, "/mt?x=2").c_str(), file, error, nullptr, nullptr, nullptr))
      << error.c_str();
  EXPECT_EQ("TILE", kt_test::ReadFile(dir.file("t.png")));
  EXPECT_EQ(2u, usuario->Preguntas().size());
}

TEST_F(Credenciales, CancelFailsTheDownloadAndIsKeptForTheSession) {
  struct Caso {
    const char* legend;
    bool a_fichero;
  } casos[] = {{"text", false}, {"file", true}};
  ServidorConLogin s;
  auto usuario = Usuario(En_Orden({}));
  kt_test::TempDir dir;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TInternetQOR client("", "", nullptr);
    DString text("old"), error;
    TStringNomFitx file(kt_platform::FromSystemPath(dir.file("t.png")).c_str());
    const std::string url = Url(s.server, "/mt?x=1");
    const bool ok = c.a_fichero ? client.DescargaHTTP_QOR_File(url.c_str(), file, error, nullptr, nullptr, nullptr)
                                : client.DescargaHTTP_QOR_Str(url.c_str(), text, error, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_STREQ("Error autentification 401", error.c_str());
    EXPECT_EQ(std::string::npos, std::string(text.c_str()).find("login page"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.png")));
  }
  // Asked once: the second download took the session's cancel.
  EXPECT_EQ(1u, usuario->Preguntas().size());
}

TEST_F(Credenciales, WithoutADialogTheChallengeFails) {
  ServidorConLogin s;
  TInternetQOR client("", "", nullptr);
  DString text, error;
  EXPECT_FALSE(client.DescargaHTTP_QOR_Str(Url(s.server, "/mt").c_str(), text, error, nullptr));
  EXPECT_STREQ("Error autentification 401", error.c_str());
}

TEST_F(Credenciales, DownloadsChallengedTogetherAskOnce) {
  constexpr int kDescargas = 4;
  ServidorConLogin s;
  // The user answers once every download has been refused.
  auto refusadas = [&s] {
    int n = 0;
    for (const std::string& r : s.server.requests()) n += !Tiene(r, "Authorization:");
    return n;
  };
  auto usuario = Usuario([&](const TPreguntaHttp&, std::string& u, std::string& p, const std::atomic<bool>*) {
    for (int i = 0; i < 1000 && refusadas() < kDescargas; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    u = "ana";
    p = "clave-buena";
    return true;
  });
  std::vector<std::thread> hilos;
  std::atomic<int> bien{0};
  for (int i = 0; i < kDescargas; ++i)
    hilos.emplace_back([&, i] {
      TInternetQOR client("", "", nullptr);
      DString text, error;
      if (client.DescargaHTTP_QOR_Str(Url(s.server, "/mt?x=" + std::to_string(i)).c_str(), text, error, nullptr) &&
          text == "TILE")
        ++bien;
    });
  for (std::thread& h : hilos) h.join();
  EXPECT_EQ(kDescargas, bien.load());
  EXPECT_EQ(1u, usuario->Preguntas().size());
  EXPECT_GE(refusadas(), kDescargas);
}

TEST_F(Credenciales, CancelledDownloadStopsWaitingForTheAnswer) {
  ServidorConLogin s;
  // The user never answers; the question ends when the download is
  // cancelled.
  auto usuario = Usuario([](const TPreguntaHttp&, std::string&, std::string&, const std::atomic<bool>* abandono) {
    for (int i = 0; i < 1000 && !(abandono && *abandono); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return false;
  });
  TInternetQOR client("", "", nullptr);
  TMonitorProc monitor;
  std::thread ui([&] {
    for (int i = 0; i < 1000 && usuario->Preguntas().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    monitor.Cancelar();
  });
  DString text, error;
  EXPECT_FALSE(client.DescargaHTTP_QOR_Str(Url(s.server, "/mt").c_str(), text, error, &monitor));
  ui.join();
  EXPECT_STREQ("Operation Canceled", error.c_str());
  // A question given up is no answer: the next download asks again.
  Set_Dialogo_Credenciales(std::make_shared<DialogoGuion>(En_Orden({{"ana", "clave-buena"}})));
  TInternetQOR otro("", "", nullptr);
  EXPECT_TRUE(otro.DescargaHTTP_QOR_Str(Url(s.server, "/mt").c_str(), text, error, nullptr)) << error.c_str();
  EXPECT_STREQ("TILE", text.c_str());
}

// The thread that shows the dialogs must not wait for a question another
// thread has open (it would wait for itself): it gives up at once, keeping
// nothing, and takes the answer once it is there.
TEST_F(Credenciales, TheDialogThreadDoesNotWaitForAnotherThreadsQuestion) {
  class DialogoDeHilo : public DialogoGuion {
   public:
    using DialogoGuion::DialogoGuion;
    bool Puede_Esperar() const override { return std::this_thread::get_id() != hilo_dialogos; }
    std::thread::id hilo_dialogos = std::this_thread::get_id();
  };
  std::atomic<bool> preguntado{false}, suelta{false};
  auto usuario = std::make_shared<DialogoDeHilo>(
      [&](const TPreguntaHttp&, std::string& u, std::string& p, const std::atomic<bool>*) {
        preguntado = true;
        for (int i = 0; i < 2000 && !suelta; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        u = "ana";
        p = "clave-buena";
        return true;
      });
  Set_Dialogo_Credenciales(usuario);
  const TPreguntaHttp pregunta{false, "http://tiles.example:80", "Tiles", false, ""};
  std::thread otro([&] {
    int g = 0;
    std::string u, p;
    EXPECT_TRUE(Credenciales_Sesion(pregunta, g, u, p, nullptr));
  });
  while (!preguntado) std::this_thread::yield();
  int generacion = 0;
  std::string u, p;
  EXPECT_FALSE(Credenciales_Sesion(pregunta, generacion, u, p, nullptr));
  EXPECT_EQ(0, generacion);
  suelta = true;
  otro.join();
  EXPECT_TRUE(Credenciales_Sesion(pregunta, generacion, u, p, nullptr));
  EXPECT_EQ("ana", u);
  EXPECT_EQ(1, generacion);
  EXPECT_EQ(1u, usuario->Preguntas().size());
}

// The loopback server as the proxy of every http:// URL, through the
// environment as any curl-based program takes it.
class ProxyEntorno {
 public:
  explicit ProxyEntorno(int puerto) {
    for (const char* v : {"http_proxy", "no_proxy", "NO_PROXY"}) {
      const char* x = std::getenv(v);
      antes_.push_back({v, x ? std::optional<std::string>(x) : std::nullopt});
    }
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(puerto)).c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
  }
  ~ProxyEntorno() {
    for (auto& [v, x] : antes_) x ? setenv(v, x->c_str(), 1) : unsetenv(v);
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> antes_;
};

TEST_F(Credenciales, ProxyLoginThenServerLoginBothSent) {
  ServidorConLogin s;
  ProxyEntorno proxy(s.server.port());
  auto usuario = Usuario([](const TPreguntaHttp& q, std::string& u, std::string& p, const std::atomic<bool>*) {
    u = q.proxy ? "red" : "ana";
    p = q.proxy ? "paso" : "clave-buena";
    return true;
  });
  TInternetQOR client("", "", nullptr);
  DString text, error;
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str("http://tiles.example/mt?x=1", text, error, nullptr)) << error.c_str();
  EXPECT_STREQ("TILE", text.c_str());
  const std::vector<TPreguntaHttp> p = usuario->Preguntas();
  ASSERT_EQ(2u, p.size());
  EXPECT_TRUE(p[0].proxy);
  EXPECT_EQ("proxy", p[0].servidor);
  EXPECT_EQ("Proxy", p[0].dominio);
  EXPECT_FALSE(p[1].proxy);
  EXPECT_EQ("http://tiles.example:80", p[1].servidor);
  EXPECT_EQ("Tiles", p[1].dominio);
  // The last request carried both logins.
  const std::string ultima = s.server.requests().back();
  EXPECT_TRUE(Tiene(ultima, kProxyBuena)) << ultima;
  EXPECT_TRUE(Tiene(ultima, kBuena)) << ultima;
}

TEST_F(Credenciales, ProxyCancelFailsWith407) {
  ServidorConLogin s;
  ProxyEntorno proxy(s.server.port());
  Usuario(En_Orden({}));
  TInternetQOR client("", "", nullptr);
  DString text, error;
  EXPECT_FALSE(client.DescargaHTTP_QOR_Str("http://tiles.example/mt", text, error, nullptr));
  EXPECT_STREQ("Error autentification 407", error.c_str());
}

}  // namespace
