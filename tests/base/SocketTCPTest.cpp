/*
 * Runs the TCP client socket against small servers on the loopback interface, each given a
 * function that plays the peer. The tests follow a connection through connect, send, receive and
 * close, and check the exact error text of each failure. They also check which failures leave the
 * socket open: a failed receive does, a failed send does not.
 */
#include "base/SocketTCP.hpp"

#include <gtest/gtest.h>
#include <string>

#include "support/LoopbackServer.hpp"

using kt_test::LoopbackServer;

namespace {

TEST(SocketTCP, ExchangesBytesWithALoopbackPeer) {
  LoopbackServer server([](int fd) {
    std::string req = LoopbackServer::ReadRequest(fd);
    LoopbackServer::Send(fd, "echo:" + req);
  });
  TSocketTCP s;
  s.host = "127.0.0.1";
  s.puerto = server.port();
  DString error;
  ASSERT_TRUE(s.Conecta(error)) << error.c_str();
  // A second connect is refused without harming the first, which the send below still uses.
  EXPECT_FALSE(s.Conecta(error));
  EXPECT_STREQ("Socket Already oppened!", error.c_str());
  ASSERT_TRUE(s.Envia("PING\r\n\r\n", 8, error));
  // Received text is appended to what the string holds, while the total counts received bytes
  // only: 5 for "echo:" plus 8 sent make 13.
  DString text("<");
  int total = -1;
  ASSERT_TRUE(s.RecibeTodo(text, total, error, 5000));
  EXPECT_STREQ("<echo:PING\r\n\r\n", text.c_str());
  EXPECT_EQ(13, total);
  s.Cierra();
  EXPECT_FALSE(s.Abierto());
  EXPECT_FALSE(s.Envia("x", 1, error));
  EXPECT_STREQ("Socket Closed in send!", error.c_str());
}

TEST(SocketTCP, PeerThatClosesAtOnce) {
  LoopbackServer server([](int) {});
  TSocketTCP s;
  s.host = "localhost";
  s.puerto = server.port();
  DString error;
  ASSERT_TRUE(s.Conecta(error)) << error.c_str();
  DString text;
  int total = -1;
  EXPECT_FALSE(s.RecibeTodo(text, total, error, 5000));
  EXPECT_STREQ("socket error: buf=0", error.c_str());
  EXPECT_EQ(0, total);
  EXPECT_TRUE(s.Abierto());  // a failed receive leaves it open

  // Sending to the closed peer fails, closes the socket, raises no SIGPIPE.
  std::string data(1 << 16, 'z');
  bool ok = true;
  // The first sends may succeed, because the system buffers the data before it learns that the
  // peer is gone; hence the repeated 64 KiB blocks.
  for (int i = 0; i < 50 && ok; ++i) ok = s.Envia(data.data(), int(data.size()), error);
  EXPECT_FALSE(ok);
  EXPECT_STREQ("Error send: SOCKET_ERROR", error.c_str());
  EXPECT_FALSE(s.Abierto());
  int count = 10;
  EXPECT_FALSE(s.Recibe(text, count, error, 100));
  EXPECT_STREQ("Socket Closed in recv!", error.c_str());
}

TEST(SocketTCP, ReceiveTimeOutAndConnectFailures) {
  // The peer waits up to 1500 ms and sends nothing, well past the 200 ms receive time-out below.
  LoopbackServer silent([](int fd) { LoopbackServer::ReadRequest(fd, 1500); });
  TSocketTCP s;
  s.host = "127.0.0.1";
  s.puerto = silent.port();
  DString error;
  ASSERT_TRUE(s.Conecta(error));
  DString buf;
  int count = 100;
  EXPECT_FALSE(s.Recibe(buf, count, error, 200));
  EXPECT_STREQ("Error recv: SOCKET_ERROR", error.c_str());
  EXPECT_TRUE(s.Abierto());

  // The port of a server already destroyed has no listener, so connecting to it fails.
  int free_port = 0;
  { LoopbackServer gone([](int) {}); free_port = gone.port(); }
  TSocketTCP refused;
  refused.host = "127.0.0.1";
  refused.puerto = free_port;
  EXPECT_FALSE(refused.Conecta(error));
  EXPECT_STREQ("Error connect: SOCKET_ERROR", error.c_str());

  TSocketTCP unknown;
  unknown.host = "host name.invalid";  // a blank: no resolver accepts it
  unknown.puerto = 80;
  EXPECT_FALSE(unknown.Conecta(error));
  // Only the 25 characters before the error number are compared, as the number depends on the
  // resolver.
  EXPECT_EQ(0, error.strncmp("Error: Host not found er=", 25)) << error.c_str();
}

}  // namespace
