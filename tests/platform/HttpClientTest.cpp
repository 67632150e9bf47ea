/*
 * Runs the HTTP client against small loopback servers whose handler is a lambda given the
 * connected socket. A session carries the agent name. A request is opened on it, its status and
 * headers are looked at, and its body is then drained by repeated reads. The tests cover a
 * redirect, a POST, opens that must fail and a transfer cancelled from another thread, with
 * LastError telling the failures apart.
 */
#include "platform/HttpClient.hpp"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "support/LoopbackServer.hpp"

using namespace kt_platform;
using kt_test::LoopbackServer;

namespace {

std::string Url(const LoopbackServer& s, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(s.port()) + path;
}

// Stops on a failed Read as well as on one that gives no bytes, so the text alone does not tell a
// complete body from a broken one. A body of 5000 bytes takes at least five rounds with this
// buffer.
std::string ReadAll(THttpRequest& r) {
  std::string body;
  char buf[1000];
  std::size_t got = 0;
  while (r.Read(buf, sizeof buf, got) && got > 0) body.append(buf, got);
  return body;
}

TEST(HttpClient, FollowsRedirectAndGivesTheFinalHeaderAndBody) {
  LoopbackServer server([&](int fd) {
    std::string req = LoopbackServer::ReadRequest(fd);
    // rfind with position 0 can match only at the very start, which makes it a prefix test. The
    // final space keeps a longer path such as /started from matching.
    if (req.rfind("GET /start ", 0) == 0) {
      LoopbackServer::Send(fd, LoopbackServer::Response("302 Found", "Location: /final\r\n", "moved"));
    } else {
      LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "Content-Type: text/plain\r\n",
                                                        std::string(5000, 'b')));
    }
  });
  THttpSession session("Kartovel");
  THttpRequest r(session, nullptr);
  ASSERT_TRUE(r.OpenUrl(Url(server, "/start"))) << r.LastError();
  EXPECT_EQ(200, r.Status());
  std::string v;
  ASSERT_TRUE(r.QueryHeader("content-length", v));
  EXPECT_EQ("5000", v);
  // The raw headers must begin with the last answer's status line; nothing of the 302 may come
  // before it.
  EXPECT_EQ(0u, r.RawHeaders().rfind("HTTP/1.1 200 OK\r\n", 0));
  EXPECT_NE(std::string::npos, r.RawHeaders().find("Content-Type: text/plain\r\n"));
  EXPECT_EQ("\r\n\r\n", r.RawHeaders().substr(r.RawHeaders().size() - 4));
  EXPECT_EQ(std::string(5000, 'b'), ReadAll(r));
  // One connection for the redirect and one for its target.
  EXPECT_EQ(2, server.connections());
}

TEST(HttpClient, PostSendsTheBodyAsIsAndRefusedConnectIsReported) {
  LoopbackServer server([&](int fd) {
    server.Record(LoopbackServer::ReadRequest(fd));
    LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", "ok"));
  });
  THttpSession session("agent/1");
  THttpRequest r(session, nullptr);
  ASSERT_TRUE(r.OpenPost(Url(server, "/log.php"), "a=1&b=2"));
  EXPECT_EQ("ok", ReadAll(r));
  ASSERT_EQ(1u, server.requests().size());
  const std::string req = server.requests()[0];
  EXPECT_EQ(0u, req.rfind("POST /log.php HTTP/1.1\r\n", 0));
  EXPECT_NE(std::string::npos, req.find("User-Agent: agent/1\r\n"));
  EXPECT_EQ(std::string::npos, req.find("Content-Type"));
  // The body is 7 bytes long, so this compares the very end of the request: nothing may follow the
  // body.
  EXPECT_EQ("a=1&b=2", req.substr(req.size() - 7));

  // The port comes from a server that is destroyed at the end of its block, so the connection to
  // it is expected to be refused.
  int free_port = 0;
  { LoopbackServer gone([](int) {}); free_port = gone.port(); }
  THttpRequest refused(session, nullptr);
  EXPECT_FALSE(refused.OpenUrl("http://127.0.0.1:" + std::to_string(free_port) + "/"));
  EXPECT_EQ(kErrCannotConnect, refused.LastError());
  THttpRequest scheme(session, nullptr);
  EXPECT_FALSE(scheme.OpenUrl("ftp://127.0.0.1/x"));
  EXPECT_EQ(kErrUnrecognizedScheme, scheme.LastError());
}

TEST(HttpClient, CancelFlagEndsASlowBody) {
  // Keeps the handler, and with it the connection, open until the read loop is over. A close by
  // the server would otherwise end the body before the flag does.
  std::atomic<bool> done{false};
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadRequest(fd);
    // Announces 100000 bytes but sends 5, so the client is left waiting for the rest.
    LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nfirst");
    while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  });
  THttpSession session("Kartovel");
  std::atomic<bool> cancel{false};
  THttpRequest r(session, &cancel);
  ASSERT_TRUE(r.OpenUrl(Url(server, "/slow")));
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  auto t0 = std::chrono::steady_clock::now();
  char buf[100];
  std::size_t got = 0;
  bool ok = true;
  while (ok) ok = r.Read(buf, sizeof buf, got) && got > 0;
  canceller.join();
  done = true;
  EXPECT_EQ(kErrCancelled, r.LastError());
  // The flag is raised after about 200 ms, which leaves the client some 1.8 seconds to notice it
  // while it waits for data.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

}  // namespace
