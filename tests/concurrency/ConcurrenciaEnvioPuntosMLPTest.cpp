// The position-report thread: the real-time thread buffers records and asks
// whether a report is due, the user interface reads the status text, and the
// body sends packets, all at once. Built and run under ThreadSanitizer by
// `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackServer.hpp"
#include "base/InternetQOR.hpp"
#include "services/Config.hpp"
#include "gps/EnvioPuntosMLP.hpp"

namespace {

using kt_test::LoopbackServer;

uint32_t BE(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

TEST(ConcurrenciaEnvioPuntosMLP, EveryBufferedRecordIsSentOnceAndInOrder) {
  std::mutex m;
  std::vector<uint32_t> recibidos;
  LoopbackServer http([](int fd) {
    LoopbackServer::ReadRequest(fd);
    LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", "imei=31&login=ok"));
  });
  LoopbackServer tcp([&](int fd) {
    std::string p;
    char buf[2048];
    size_t quiere = 3;
    while (p.size() < quiere) {
      pollfd pf{fd, POLLIN, 0};
      if (::poll(&pf, 1, 5000) <= 0) break;
      ssize_t k = ::recv(fd, buf, sizeof buf, 0);
      if (k <= 0) break;
      p.append(buf, size_t(k));
      if (p.size() >= 3) quiere = BE(p, 1, 2) + 5;
    }
    {
      std::lock_guard<std::mutex> g(m);
      for (size_t i = 8; i + 14 <= p.size() - 2; i += 14) recibidos.push_back(BE(p, i, 4));
    }
    LoopbackServer::Send(fd, "ACK");
  });
  config_global.GPRS_Web_Host = ("127.0.0.1:" + std::to_string(http.port())).c_str();
  config_global.GPRS_Sending_Host = "127.0.0.1";
  config_global.GPRS_Sending_Timing = 0;
  config_global.GPRS_Envia_por_web = 0;
  TThreadEnvioPuntosMLP::Set_Puerto_Pruebas(tcp.port());

  // Never deleted: its body waits for the rest of the process.
  static TThreadEnvioPuntosMLP* t = new TThreadEnvioPuntosMLP;
  constexpr int kPuntos = 300;
  std::atomic<bool> fin{false};
  std::thread ui([&] {
    while (!fin) {
      DString estado;
      t->Texto_Estado(estado);
      EXPECT_FALSE(estado.is_null());
    }
  });
  for (int i = 0; i < kPuntos; ++i) {
    TPuntoMLP p;
    p.tiempo = uint32_t(i);
    t->Toca_Enviar();
    t->Envia(&p, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  for (int i = 0; i < 2000; ++i) {
    {
      std::lock_guard<std::mutex> g(m);
      if (recibidos.size() >= size_t(kPuntos)) break;
    }
    if (t->Toca_Enviar()) t->Envia(nullptr, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  fin = true;
  ui.join();
  TThreadEnvioPuntosMLP::Set_Puerto_Pruebas(0);
  std::lock_guard<std::mutex> g(m);
  ASSERT_EQ(size_t(kPuntos), recibidos.size());
  for (int i = 0; i < kPuntos; ++i) EXPECT_EQ(uint32_t(i), recibidos[size_t(i)]) << i;
  EXPECT_FALSE(t->Error());
}

}  // namespace
