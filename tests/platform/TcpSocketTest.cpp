/*
 * Checks a TCP client socket against small loopback servers, each handed a function that works on
 * the accepted descriptor. The first test covers a full exchange, the second the ends a caller
 * must tell apart: 0 for a closed peer, -1 with ETIMEDOUT for a silent one, and a refused connect.
 */
#include "platform/TcpSocket.hpp"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "support/LoopbackServer.hpp"

using kt_platform::TTcpSocket;
using kt_test::LoopbackServer;

namespace {

TEST(TcpSocket, SendsAllBytesAndReceivesTheAnswer) {
  LoopbackServer server([](int fd) {
    std::string in = LoopbackServer::ReadRequest(fd);
    LoopbackServer::Send(fd, "got " + std::to_string(in.size()));
  });
  ASSERT_TRUE(server.ok());
  TTcpSocket s;
  ASSERT_EQ(TTcpSocket::kConnected, s.Connect("127.0.0.1", server.port()));
  // Larger than the socket buffers: only a continued send gets it all out.
  std::string big(4 << 20, 'x');
  big += "\r\n\r\n";
  ASSERT_TRUE(s.Send(big.data(), big.size()));
  char buf[64] = {};
  long n = s.Receive(buf, sizeof buf, 5000);
  ASSERT_GT(n, 0);
  // The server answers with the count it read: 4194304 + 4 bytes gives "got 4194308".
  EXPECT_EQ("got " + std::to_string(big.size()), std::string(buf, size_t(n)));
}

TEST(TcpSocket, ClosedPeerTimeOutAndRefusedConnect) {
  LoopbackServer server([](int) {});  // closes at once
  TTcpSocket s;
  ASSERT_EQ(TTcpSocket::kConnected, s.Connect("localhost", server.port()));
  char buf[16];
  EXPECT_EQ(0, s.Receive(buf, sizeof buf, 5000));
  // The peer is gone: sending fails (EPIPE or ECONNRESET), no SIGPIPE ends us.
  std::string data(1 << 16, 'y');
  bool sent = true;
  // The first sends after the close can still succeed, as the kernel buffers them until the peer's
  // reset arrives, hence up to 50 tries of 64 KiB.
  for (int i = 0; i < 50 && sent; ++i) sent = s.Send(data.data(), data.size());
  EXPECT_FALSE(sent);

  LoopbackServer silent([](int fd) { LoopbackServer::ReadRequest(fd, 1000); });
  TTcpSocket t;
  ASSERT_EQ(TTcpSocket::kConnected, t.Connect("127.0.0.1", silent.port()));
  EXPECT_EQ(-1, t.Receive(buf, sizeof buf, 100));
  EXPECT_EQ(ETIMEDOUT, t.LastError());

  int free_port = server.port();
  { LoopbackServer gone([](int) {}); free_port = gone.port(); }
  TTcpSocket u;
  EXPECT_EQ(TTcpSocket::kConnectFailed, u.Connect("127.0.0.1", free_port));
  EXPECT_FALSE(u.IsOpen());
}

}  // namespace
