// HTTPS peers: openssl's s_server with certificates made for the test.
#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.hpp"
#include "platform/HttpClient.hpp"
#include "support/LoopbackServer.hpp"

using namespace kt_platform;
using kt_test::LoopbackServer;

namespace {

// The probe holds the port only until this function returns, which frees the number for s_server
// to bind.
int FreePort() {
  LoopbackServer probe([](int) {});
  return probe.port();
}

// Makes one TCP connection and drops it without a TLS handshake, so true means only that something
// listens on the port.
bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(uint16_t(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

// A self-signed certificate for the given subject alternative names.
bool MakeCertificate(const kt_test::TempDir& dir, const std::string& name, const std::string& san) {
  // The name serves as the certificate's common name and as the stem of both files: "good" gives
  // good.key and good.pem. The key is left unencrypted (-nodes), so s_server can start without
  // asking for a pass phrase.
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=" + name + " -addext "
                          "subjectAltName=" + san + " -keyout " + dir.file(name + ".key") + " -out " +
                          dir.file(name + ".pem") + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// openssl s_server in -HTTP mode: GET /x sends the file x of the folder as
// the whole response.
class TlsServer {
 public:
  // The port is chosen before the fork, so the child that listens on it and the parent that hands
  // it out agree on the number.
  TlsServer(const kt_test::TempDir& dir, const std::string& cert) : port_(FreePort()) {
    pid_ = fork();
    if (pid_ == 0) {
      // s_server finds the certificate, the key and the files it serves relative to the working
      // folder, hence the chdir. The child leaves with _exit so that it never runs the parent's
      // test code or flushes its copy of the parent's output buffers.
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      const std::string accept = "127.0.0.1:" + std::to_string(port_);
      // execlp returns only when it fails, so the _exit after it runs just in that case.
      execlp("openssl", "openssl", "s_server", "-quiet", "-HTTP", "-accept", accept.c_str(), "-cert",
             (cert + ".pem").c_str(), "-key", (cert + ".key").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The child needs a moment before it listens. The wait ends at the first accepted connection,
    // or after 100 pauses of 50 ms, about 5 seconds.
    for (int i = 0; i < 100 && !Accepts(port_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ~TlsServer() {
    // After a failed fork pid_ is -1, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child, so that no zombie stays behind for the rest of the test run.
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
};

class Https : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without openssl reports
    // these tests as skipped, not failed.
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "openssl is not installed";
    ASSERT_TRUE(MakeCertificate(dir, "good", "DNS:localhost,IP:127.0.0.1"));
    ASSERT_TRUE(MakeCertificate(dir, "other", "DNS:other.example"));
    kt_test::WriteFile(dir.file("ok"), "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello");
  }
  // The authority is set for the whole process, not for a session, so one test's certificate must
  // not stay in force for the next.
  void TearDown() override { Set_Http_Ca_Pruebas(""); }

  // Gives the request's last error whether the open or a later read ended it; 0 means that the
  // body was read to its end. Each call has a session of its own, so nothing from an earlier call
  // is carried over.
  int Get(const std::string& url, std::string* body = nullptr) {
    THttpSession session("Kartovel");
    THttpRequest r(session, nullptr);
    if (!r.OpenUrl(url)) return r.LastError();
    char buf[64];
    std::size_t got = 0;
    while (r.Read(buf, sizeof buf, got) && got > 0)
      if (body) body->append(buf, got);
    return r.LastError();
  }

  kt_test::TempDir dir;
};

TEST_F(Https, CertificateAndHostNameAreChecked) {
  TlsServer good(dir, "good");
  const std::string url = "https://127.0.0.1:" + std::to_string(good.port()) + "/ok";
  EXPECT_EQ(kErrSecureFailure, Get(url));  // not signed by a trusted authority

  Set_Http_Ca_Pruebas(dir.file("good.pem"));
  std::string body;
  EXPECT_EQ(0, Get(url, &body));
  EXPECT_EQ("hello", body);

  TlsServer other(dir, "other");  // trusted, but made out to another name
  Set_Http_Ca_Pruebas(dir.file("other.pem"));
  EXPECT_EQ(kErrSecureFailure, Get("https://127.0.0.1:" + std::to_string(other.port()) + "/ok"));
}

TEST_F(Https, RedirectToPlainHttpIsRefused) {
  LoopbackServer plain([&](int fd) {
    plain.Record(LoopbackServer::ReadRequest(fd));
    LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", "leaked"));
  });
  kt_test::WriteFile(dir.file("redir"), "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:" +
                                            std::to_string(plain.port()) + "/x\r\nContent-Length: 0\r\n\r\n");
  TlsServer good(dir, "good");
  Set_Http_Ca_Pruebas(dir.file("good.pem"));
  std::string body;
  EXPECT_EQ(kErrHttpsToHttpRedirect, Get("https://127.0.0.1:" + std::to_string(good.port()) + "/redir", &body));
  EXPECT_EQ("", body);
  // An empty record shows that the redirect was refused before any request went out in plain text,
  // not merely that the answer was dropped.
  EXPECT_TRUE(plain.requests().empty());
}

}  // namespace
