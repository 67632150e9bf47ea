// The end-of-load notification of a map, called by image loader threads
// while the user-interface thread reads the map's completion value and
// takes the repaint messages. Built and run under ThreadSanitizer by
// `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "graphics/context/IDC_QuivetGPS.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

TEST(EvEndChart, LoaderThreadsAndTheViewShareTheValues) {
  kp::VentanaHeadless win(240, 320);
  IDC_QuivetGPS dc;
  dc.Init(&win, nullptr);
  TMapa m(nullptr);
  m.contexto_aviso = &dc;
  constexpr int kHilos = 4, kAvisos = 200;
  std::atomic<bool> fin{false};
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; ++h) {
    hilos.emplace_back([&m, h] {
      for (int i = 0; i < kAvisos; ++i) EvEndChart(&m, i % 3 == 0 ? -1.0f : 0.5f + 0.1f * h);
    });
  }
  int mensajes = 0;
  std::thread vista([&] {
    while (!fin.load()) {
      const double v = m.completado.load();
      EXPECT_TRUE(v == 1.0 || (v >= 0.5 && v < 0.85));
      kp::MensajeVentana msg;
      while (win.PeekMessage(msg, true)) {
        EXPECT_EQ(msg.mensaje, 4u);
        const float f = reinterpret_cast<std::atomic<float>*>(msg.wParam)->load();
        EXPECT_TRUE(f == -1.0f || (f >= 0.5f && f < 0.85f));
        ++mensajes;
      }
    }
  });
  for (std::thread& t : hilos) t.join();
  fin = true;
  vista.join();
  kp::MensajeVentana msg;
  while (win.PeekMessage(msg, true)) ++mensajes;
  EXPECT_GT(mensajes, 0);
  EXPECT_LE(mensajes, kHilos * kAvisos);
}

}  // namespace
