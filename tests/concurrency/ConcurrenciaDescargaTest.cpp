// A download on a loader thread while the interface thread shows its
// progress and cancels it, as the progress dialog does: the monitor's words
// and texts pass between the two threads through its accessors and its lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/InternetQOR.hpp"
#include "base/MonitorProc.hpp"
#include "support/LoopbackServer.hpp"

using kt_test::LoopbackServer;

namespace {

// What the interface thread saw while the body came in.
struct Vista {
  int pos = -1;
  int total = 0;
  double porcentaje = -1;
  std::string texto;
};

// Reads the monitor as the dialog's timer does, until the position reaches
// `hasta` or the download has ended.
Vista Observa(TMonitorProc& monitor, int hasta, const std::atomic<bool>& fin) {
  Vista v;
  while (!fin && v.pos < hasta) {
    v.pos = monitor.Lee_Pos();
    v.total = monitor.Lee_Total();
    v.porcentaje = monitor.Porcentaje();
    v.texto = monitor.Texto_Proceso().c_str();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return v;
}

}  // namespace

TEST(ConcurrenciaDescarga, TheInterfaceReadsTheProgressAndCancelsTheLoadersDownload) {
  std::atomic<bool> cortar{false};
  LoopbackServer server([&](int fd) {
    LoopbackServer::ReadRequest(fd);
    LoopbackServer::Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(3000, 'x'));
    while (!cortar && LoopbackServer::Send(fd, "y")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  ASSERT_TRUE(server.ok());
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/big";

  TMonitorProc monitor;
  TInternetQOR client("", "", nullptr);
  DString texto, error;
  std::atomic<bool> fin{false};
  bool ok = true;
  std::thread cargador([&] {
    ok = client.DescargaHTTP_QOR_Str(url.c_str(), texto, error, &monitor);
    fin = true;
  });

  const Vista v = Observa(monitor, 3000, fin);
  monitor.Cancelar();  // the dialog's Cancel button
  cargador.join();
  cortar = true;

  EXPECT_GE(v.pos, 3000);
  EXPECT_EQ(1000000, v.total);
  EXPECT_GT(v.porcentaje, 0.0);
  EXPECT_LT(v.porcentaje, 100.0);
  EXPECT_NE(std::string::npos, v.texto.find(" Kb / 1000 Kb transferred")) << v.texto;
  EXPECT_FALSE(ok);
  EXPECT_TRUE(error == "Operation Canceled" || error == "Error reading HTTP 12017") << error.c_str();
  EXPECT_TRUE(monitor.HayStop());
  EXPECT_EQ(nullptr, monitor.func_cancel);  // the hook went with the download
}
