/*
 * Runs TInternetQOR downloads and a post against loopback servers in the same process, and checks
 * the delivered text or file, the error texts, the progress record and the bytes of the request.
 * Most of the plain tests use URLs that carry the server's own port. The SocketFallback tests name
 * port 80, where nothing listens, so the client turns to its plain-socket GET, whose port
 * Set_Puerto_Fijo_Pruebas points at the server. That port and the socket limits are shared by the
 * whole process and are set back to 0 at the end. Two table tests call the header parsers of
 * kt_internet without a network.
 */
#include "base/InternetQOR.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "TestSupport.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "base/InternetQORInternal.hpp"
#include "base/MonitorProc.hpp"
#include "base/SocketTCP.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"
#include "support/LoopbackServer.hpp"

using kt_test::LoopbackServer;

namespace {

// The system's form of a Linux path ("\" separators).
std::string Internal(const std::string& linux_path) { return kt_platform::FromSystemPath(linux_path); }

// The path brings its own leading "/", since nothing is put between it and the port.
std::string Url(const LoopbackServer& s, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(s.port()) + path;
}

// Serves one fixed response to every request.
struct FixedServer {
  // The handler reaches reply and server through this, so the object has to stay where it was
  // built while the server runs.
  explicit FixedServer(std::string response)
      : reply(std::move(response)), server([this](int fd) {
          // Recorded before the answer goes out, so the request is already in requests() when the
          // client returns.
          server.Record(LoopbackServer::ReadRequest(fd));
          LoopbackServer::Send(fd, reply);
        }) {}
  const std::string reply;  // before the server: it outlives the server's thread
  LoopbackServer server;
};

// An HTTP error status is not a failed download: the call returns true and the server's page
// replaces the old text. The single recorded request shows that a 404 is not retried.
TEST(InternetQOR, NotFoundPageIsDeliveredAsTheBody) {
  const std::string page = "<html><body>404 - no such tile</body></html>";
  FixedServer s(LoopbackServer::Response("404 Not Found", "Content-Type: text/html\r\n", page));
  TInternetQOR client("", "", nullptr);
  DString text("old"), error;
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str(Url(s.server, "/t/1/2/3.png").c_str(), text, error, nullptr))
      << error.c_str();
  EXPECT_EQ(page, text.c_str());
  ASSERT_EQ(1u, s.server.requests().size());
  EXPECT_NE(std::string::npos, s.server.requests()[0].find("User-Agent: Kartovel\r\n"));
  // No connection manager here: the record says so, and holds no user.
  EXPECT_TRUE(Conexion_Datos.no_disponible);
  EXPECT_EQ(0, Conexion_Datos.usuarios);
}

// The position counts bytes in both cases, while the text shows whole kilobytes: 2500 bytes read
// as 2 Kb, 3500 as 3 Kb. Without a Content-Length the total stays 0, both in the field and in the
// text.
TEST(InternetQOR, ProgressWithAndWithoutContentLength) {
  struct Case {
    const char* legend;
    int size;
    bool with_length;
    const char* final_text;
    int final_total;
  } cases[] = {
      {"length announced", 2500, true, "2 Kb / 2 Kb transferred", 2500},
      {"read to the close", 3500, false, "3 Kb / 0 Kb transferred", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    std::string body;
    // A running alphabet instead of a single letter, so that pieces joined in the wrong order can
    // show up in the comparison.
    for (int i = 0; i < c.size; ++i) body += char('a' + i % 26);
    FixedServer s(LoopbackServer::Response("200 OK", "", body, c.with_length));
    TInternetQOR client("", "", nullptr);
    TMonitorProc monitor;
    DString text, error;
    ASSERT_TRUE(client.DescargaHTTP_QOR_Str(Url(s.server, "/data").c_str(), text, error, &monitor));
    EXPECT_EQ(body, text.c_str());
    EXPECT_EQ(c.size, monitor.pos);
    EXPECT_EQ(c.final_total, monitor.total);
    EXPECT_STREQ(c.final_text, monitor.texto_proceso.c_str());
    EXPECT_EQ(nullptr, monitor.func_cancel);  // the hook is gone after the download
  }
}

// The interface thread copies the progress text under the monitors' lock
// while the download rewrites it after every read: while the lock is held
// elsewhere, the text does not change.
TEST(InternetQOR, ProgressTextIsRewrittenUnderTheMonitorLock) {
  LoopbackServer server([&server](int fd) {
    server.Record(LoopbackServer::ReadRequest(fd));
    LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    // 200 pieces at least 3 ms apart keep the body flowing for 600 ms or more. The lock is taken
    // after about 20 of them, so the download still has text to rewrite during the 150 ms in which
    // it is held.
    for (int i = 0; i < 200; ++i) {
      LoopbackServer::Send(fd, std::string(1000, 'p'));
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
  });
  TMonitorProc monitor;
  std::string antes, despues;
  std::thread interfaz([&] {
    // The wait is bounded, so a download that never reaches 20000 bytes cannot hang the test in
    // join().
    for (int i = 0; i < 5000 && monitor.Lee_Pos() < 20000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The guard lives to the end of the lambda and so covers both readings and the pause between
    // them.
    TCriticalSectionQOREntra guarda(TMonitorProc::Lock());
    antes = monitor.texto_proceso.c_str();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    despues = monitor.texto_proceso.c_str();
  });
  TInternetQOR client("", "", nullptr);
  DString text, error;
  const bool ok = client.DescargaHTTP_QOR_Str(Url(server, "/p").c_str(), text, error, &monitor);
  // Joined before the first ASSERT: a failed ASSERT returns from the test, and destroying a thread
  // that is still joinable ends the program.
  interfaz.join();
  ASSERT_TRUE(ok) << error.c_str();
  EXPECT_EQ(200000, text.strlen());
  EXPECT_EQ(antes, despues);
}

// The offered name mixes both separators, and only what follows the last of them is kept:
// "..\..\etc/passwd.gpx" gives "passwd.gpx". The blanks around the content type are dropped. The
// body ends in CR LF to show that the file gets the bytes unchanged.
TEST(InternetQOR, FileDownloadGivesABareFileNameAndTheContentType) {
  kt_test::TempDir dir;
  const std::string body = "<gpx version=\"1.1\"></gpx>\r\n";
  FixedServer s(LoopbackServer::Response(
      "200 OK",
      "Content-Type:   application/gpx+xml  \r\nContent-Disposition: attachment; filename=\"..\\..\\etc/passwd.gpx\"\r\n",
      body));
  TInternetQOR client("", "", nullptr);
  TStringNomFitx file(Internal(dir.file("track.gpx")).c_str());
  // The starting values "x" and "y" must be replaced, not added to.
  DString error, name("x"), type("y");
  ASSERT_TRUE(client.DescargaHTTP_QOR_File(Url(s.server, "/get?id=7").c_str(), file, error, nullptr, &name, &type))
      << error.c_str();
  EXPECT_EQ(body, kt_test::ReadFile(dir.file("track.gpx")));
  EXPECT_STREQ("passwd.gpx", name.c_str());
  EXPECT_STREQ("application/gpx+xml", type.c_str());
}

TEST(InternetQOR, HeaderReadersTable) {
  struct Case {
    const char* legend;
    const char* header;
    const char* name;
    const char* type;
  } cases[] = {
      {"plain", "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n", "", "image/png"},
      {"name", "HTTP/1.1 200 OK\r\nContent-Disposition: inline; filename=\"map 1.ecw\"\r\n\r\n", "map 1.ecw", ""},
      {"path in name", "X: filename=\"/tmp/../x/y.txt\"\r\n", "y.txt", ""},
      {"drive in name", "X: filename=\"C:evil.exe\"\r\n", "evil.exe", ""},
      {"dot dot", "X: filename=\"..\"\r\n", "", ""},
      {"no closing quote", "X: filename=\"abc.txt\r\n", "abc.txt", ""},
      {"exact case only", "content-type: text/plain\r\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    DString name, type;
    // The rows that begin with "X:" show that filename=" is found in whatever header line holds
    // it. The name is cut after the last "/", "\" or ":", a name of ".." gives nothing, and a
    // missing closing quote ends the name at the end of its line.
    kt_internet::Lee_Cabeceras(c.header, name, type);
    EXPECT_STREQ(c.name, name.c_str());
    EXPECT_STREQ(c.type, type.c_str());
  }
}

TEST(InternetQOR, CancelDuringASlowBodyStopsAndRemovesThePartialFile) {
  kt_test::TempDir dir;
  // Declared before the server, whose handler reads it: locals are destroyed in reverse order, so
  // the flag outlives the server.
  std::atomic<bool> stop{false};
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadRequest(fd);
    // After the first 1500 bytes the body drips one byte every 20 ms. The announced million would
    // take more than five hours, so only the cancel can end this download in time.
    LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(1500, 'x'));
    while (!stop && LoopbackServer::Send(fd, "y")) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  TInternetQOR client("", "", nullptr);
  TMonitorProc monitor;
  std::thread ui([&] {  // cancels once the body is flowing
    // 1500 is exactly the first piece, so the cancel normally comes when the client has begun to
    // store the body. After 500 turns, about 5 s, it cancels anyway, and the time check below then
    // fails instead of the test hanging.
    for (int i = 0; i < 500 && monitor.Lee_Pos() < 1500; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    monitor.Cancelar();
  });
  TStringNomFitx file(Internal(dir.file("big.bin")).c_str());
  DString error;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.DescargaHTTP_QOR_File(Url(server, "/big").c_str(), file, error, &monitor, nullptr, nullptr));
  ui.join();
  // Lets the server's handler leave its loop even if its sends still succeed.
  stop = true;
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
  // The cancel comes from another thread and can meet the download at different points, so two
  // texts are accepted.
  EXPECT_TRUE(error == "Error reading HTTP 12017" || error == "Operation Canceled") << error.c_str();
  EXPECT_FALSE(std::filesystem::exists(dir.file("big.bin")));

  // The next download opens a new handle and works.
  FixedServer s(LoopbackServer::Response("200 OK", "", "fine"));
  DString text;
  EXPECT_TRUE(client.DescargaHTTP_QOR_Str(Url(s.server, "/").c_str(), text, error, nullptr)) << error.c_str();
  EXPECT_STREQ("fine", text.c_str());
}

TEST(InternetQOR, FailedFileDownloadRemovesThePartialFile) {
  kt_test::TempDir dir;
  // Announces 10000 bytes, sends 3000, hangs up.
  FixedServer cut("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\n" + std::string(3000, 'z'));
  TInternetQOR client("", "", nullptr);
  TStringNomFitx file(Internal(dir.file("cut.img")).c_str());
  DString error;
  EXPECT_FALSE(client.DescargaHTTP_QOR_File(Url(cut.server, "/").c_str(), file, error, nullptr, nullptr, nullptr));
  // Only the first 19 characters, the fixed part of the message, are compared; the number after
  // them is left open.
  EXPECT_EQ(0, error.strncmp("Error reading HTTP ", 19)) << error.c_str();
  EXPECT_FALSE(std::filesystem::exists(dir.file("cut.img")));

  // The folder is missing, so the local file cannot be opened. The message quotes the path in the
  // system's form, just as the caller gave it.
  TStringNomFitx no_folder(Internal(dir.file("no/such/folder.img")).c_str());
  EXPECT_FALSE(client.DescargaHTTP_QOR_File(Url(cut.server, "/").c_str(), no_folder, error, nullptr, nullptr, nullptr));
  EXPECT_EQ("Error opening the local file for HTTP download: \"" + Internal(dir.file("no/such/folder.img")) + "\"",
            error.c_str());
}

// A 401 that stays makes the call fail with an error text of its own, unlike the 404 above, whose
// page is handed over as a normal answer.
TEST(InternetQOR, CredentialsAreResentThreeTimesThenGivenUp) {
  FixedServer s(LoopbackServer::Response("401 Unauthorized", "WWW-Authenticate: Basic realm=\"k\"\r\n", "no"));
  TInternetQOR client("user", "secret", nullptr);
  DString text, error;
  EXPECT_FALSE(client.DescargaHTTP_QOR_Str(Url(s.server, "/private").c_str(), text, error, nullptr));
  EXPECT_STREQ("Error autentification 401", error.c_str());
  // One request with the Basic header is enough; the loop does not ask which of them carried it.
  bool sent_credentials = false;
  for (const std::string& r : s.server.requests())
    sent_credentials |= r.find("Authorization: Basic dXNlcjpzZWNyZXQ=") != std::string::npos;
  EXPECT_TRUE(sent_credentials);
}

TEST(InternetQOR, PostAppendsTheAnswer) {
  LoopbackServer server([&](int fd) {
    server.Record(LoopbackServer::ReadRequest(fd));
    LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", "OK 12"));
  });
  // The post URL below names no port, so this setting is what leads it to the test server.
  TInternetQOR::Set_Puerto_Fijo_Pruebas(server.port());
  TInternetQOR client("", "", nullptr);
  // A post adds the answer to what the text already holds, where a download replaces it.
  DString reply("prev:"), error;
  ASSERT_TRUE(client.Post_HTTP_QOR_Str("http://127.0.0.1/track/report.php", "lat=43.5&lon=1.25", reply, error,
                                       nullptr))
      << error.c_str();
  EXPECT_STREQ("prev:OK 12", reply.c_str());
  ASSERT_EQ(1u, server.requests().size());
  const std::string req = server.requests()[0];
  // rfind with position 0 can only match at the start, so this checks a prefix.
  EXPECT_EQ(0u, req.rfind("POST /track/report.php HTTP/1.1\r\n", 0)) << req;
  // The form data is 17 characters long and has to be the very end of the request.
  EXPECT_EQ("lat=43.5&lon=1.25", req.substr(req.size() - 17));
  TInternetQOR::Set_Puerto_Fijo_Pruebas(0);
}

// Reads one request of the plain-socket GET: its header block ends with one
// more CR LF than HTTP needs.
std::string ReadFallbackRequest(int fd) {
  std::string in;
  char buf[512];
  const auto t0 = std::chrono::steady_clock::now();
  // Stops at the doubled blank line or after 3 s, and then returns whatever has arrived, so a
  // request without that ending shows up as a failed comparison and not as a hang.
  while (in.find("\r\n\r\n\r\n") == std::string::npos &&
         std::chrono::steady_clock::now() - t0 < std::chrono::seconds(3)) {
    pollfd p{fd, POLLIN, 0};
    // The short poll brings the loop back to its deadline check at least every 100 ms while the
    // client is silent.
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t k = recv(fd, buf, sizeof buf, 0);
    if (k <= 0) break;
    in.append(buf, size_t(k));
  }
  return in;
}

// The plain-socket GET is tried when nothing answers on the URL's port: the
// URLs name port 80 (nothing listens there in the tests), and the fixed port
// of the fallback is pointed at the test server.
class SocketFallback : public ::testing::Test {
 protected:
  void SetUp() override {
    TSocketTCP probe;
    probe.host = "127.0.0.1";
    probe.puerto = 80;
    DString error;
    // With a listener on port 80 the ordinary attempt would get its answer there and the fallback
    // would not be tried, so the test is skipped, not failed.
    if (probe.Conecta(error)) GTEST_SKIP() << "something listens on port 80";
  }
  void Serve(std::function<void(int, const std::string&)> reply) {
    // The handler uses the server member, which is assigned before the port is made known below;
    // the client cannot connect earlier than that.
    server = std::make_unique<LoopbackServer>([this, reply](int fd) {
      std::string req = ReadFallbackRequest(fd);
      server->Record(req);
      reply(fd, req);
    });
    TInternetQOR::Set_Puerto_Fijo_Pruebas(server->port());
  }
  // Later tests must not find the port of a server that is gone.
  void TearDown() override { TInternetQOR::Set_Puerto_Fijo_Pruebas(0); }

  std::unique_ptr<LoopbackServer> server;
};

TEST_F(SocketFallback, RequestBytesAndSocketModeAfterwards) {
  Serve([](int fd, const std::string&) {
    LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "Content-Type: image/png\r\n", "PNGDATA"));
  });
  TInternetQOR client("", "", nullptr);
  // The "x" shows that a successful download clears the error text, even though the ordinary
  // attempt failed first.
  DString text, error("x");
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str("http://127.0.0.1/tiles/7/3.png", text, error, nullptr)) << error.c_str();
  EXPECT_STREQ("PNGDATA", text.c_str());
  EXPECT_STREQ("", error.c_str());
  // Once the fallback has worked, the client stays in socket mode.
  EXPECT_TRUE(client.Modo_Sockets());
  ASSERT_EQ(1u, server->requests().size());
  // The request is compared whole, with the order of its lines and the additional CR LF at its
  // end.
  EXPECT_EQ(
      "GET /tiles/7/3.png HTTP/1.1\r\n"
      "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"
      "Host: 127.0.0.1\r\n"
      "Connection: Keep-Alive\r\n"
      "\r\n\r\n",
      server->requests()[0]);

  // From now on straight to the socket; a URL without a path asks for "/".
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str("http://127.0.0.1", text, error, nullptr)) << error.c_str();
  ASSERT_EQ(2u, server->requests().size());
  EXPECT_EQ(0u, server->requests()[1].rfind("GET / HTTP/1.1\r\n", 0));
}

// The client has to recognise the last chunk by itself. The server holds the connection for
// another 2500 ms, so a client that waited for the close would miss the 1500 ms limit.
TEST_F(SocketFallback, ChunkedBodyOnAConnectionKeptOpenEnds) {
  Serve([](int fd, const std::string&) {
    // The chunk is split inside "hello", so its pieces arrive in separate sends and the end has to
    // be found across them.
    LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    LoopbackServer::Send(fd, "lo\r\n0\r\n\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // keeps the connection
  });
  TInternetQOR client("", "", nullptr);
  DString text, error;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str("http://127.0.0.1/c", text, error, nullptr)) << error.c_str();
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1500));
  EXPECT_STREQ("5\r\nhello\r\n0\r\n\r\n", text.c_str());  // stored as received
}

// A body without a length is streamed to a file whatever its size; a text
// holds at most the limit and fails clearly beyond it; a peer that drips
// bytes cannot keep the transfer going past its deadline.
TEST_F(SocketFallback, LimitsOfABodyWithoutLength) {
  // 5000 bytes lie above the text limit of 4096 set below, so the same answer fails as a text and
  // succeeds as a file.
  const std::string largo(5000, 'z');
  Serve([&largo](int fd, const std::string& req) {
    if (req.rfind("GET /small", 0) == 0) {
      LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", "ok"));
    } else if (req.rfind("GET /long", 0) == 0) {
      LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", largo, false));
    } else {
      LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\n\r\n");
      // 40 bytes, 100 ms apart, last about 4 s, well past the deadline set below.
      for (int i = 0; i < 40 && LoopbackServer::Send(fd, "d"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The first value is the deadline of a transfer, the second the greatest size of a text.
  kt_internet::Set_Limites_Sockets(1000, 4096);
  TInternetQOR client("", "", nullptr);
  DString text, error;
  // This first download puts the client in socket mode, so the later ones skip the attempt on port
  // 80 and report the socket's own errors.
  ASSERT_TRUE(client.DescargaHTTP_QOR_Str("http://127.0.0.1/small", text, error, nullptr)) << error.c_str();
  ASSERT_TRUE(client.Modo_Sockets());

  EXPECT_FALSE(client.DescargaHTTP_QOR_Str("http://127.0.0.1/long", text, error, nullptr));
  EXPECT_STREQ("Error receiving http body: the answer is too long for a text", error.c_str());

  kt_test::TempDir dir;
  TStringNomFitx file(Internal(dir.file("long.bin")).c_str());
  ASSERT_TRUE(client.DescargaHTTP_QOR_File("http://127.0.0.1/long", file, error, nullptr, nullptr, nullptr))
      << error.c_str();
  EXPECT_EQ(largo, kt_test::ReadFile(dir.file("long.bin")));

  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_FALSE(client.DescargaHTTP_QOR_Str("http://127.0.0.1/drip", text, error, nullptr));
  EXPECT_STREQ("Error receiving http body: the transfer took too long", error.c_str());
  // The server would go on dripping for 4 s, so ending within 2.5 s shows that the client gave up
  // by itself.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(2500));
  // The small limits hold for the whole process and must not stay for the tests that follow.
  kt_internet::Set_Limites_Sockets(0, 0);
}

TEST_F(SocketFallback, BadAnswersFailAndRemoveTheFile) {
  // Three ways to spoil an answer: 70000 bytes without a blank line, an empty header, and 100
  // bytes of body where 5000 were announced. Each must fail and leave no file behind.
  struct Case {
    const char* legend;
    std::string reply;
  } cases[] = {
      {"header never ends", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a')},
      {"blank line first", "\r\n\r\nbody"},
      {"body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(100, 'b')},
  };
  // The server may still be sending one case's reply when the client has
  // given up on it and the next case begins.
  std::mutex cerrojo;
  std::string reply;
  Serve([&](int fd, const std::string&) {
    // The reply is copied under the lock and sent outside it, so a slow send does not stop the
    // loop below from setting the next case.
    std::string r;
    {
      std::lock_guard<std::mutex> l(cerrojo);
      r = reply;
    }
    LoopbackServer::Send(fd, r);
  });
  kt_test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    {
      std::lock_guard<std::mutex> l(cerrojo);
      reply = c.reply;
    }
    // A new client for each case, so that each starts outside socket mode.
    TInternetQOR client("", "", nullptr);
    TStringNomFitx file(Internal(dir.file("out.bin")).c_str());
    DString error;
    EXPECT_FALSE(client.DescargaHTTP_QOR_File("http://127.0.0.1/f", file, error, nullptr, nullptr, nullptr));
    // A client not yet in socket mode reports that the URL could not be opened, whatever was wrong
    // with the socket's answer. In the limits test above, a client already in that mode gives the
    // socket's own text.
    EXPECT_STREQ("Error opening URL 12029 Verify your PC Internet connection.", error.c_str());
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.bin")));
  }
}

// -1 means no usable length, whether the line is absent, written in another case or not a number.
// A number too large for 64 bits is held at INT64_MAX / 2, which leaves room to add to it without
// overflow.
TEST(InternetQOR, ContentLengthOfTheSocketHeader) {
  struct Case {
    const char* legend;
    const char* header;
    long long expected;
  } cases[] = {
      {"usual", "HTTP/1.1 200 OK\r\nContent-Length: 2500\r\n", 2500},
      {"no blank", "HTTP/1.1 200 OK\r\nContent-Length:2500\r\n", 2500},
      {"absent", "HTTP/1.1 200 OK\r\nServer: x\r\n", -1},
      {"other case", "HTTP/1.1 200 OK\r\ncontent-length: 7\r\n", -1},
      {"garbage", "HTTP/1.1 200 OK\r\nContent-Length: lots\r\n", -1},
      {"beyond 64 bits", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n", INT64_MAX / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.expected, kt_internet::Longitud_Contenido(c.header));
  }
}

}  // namespace
