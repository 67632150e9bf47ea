// The window system's loop while other threads post: three threads post a
// thousand messages each to two windows; the loop fetches them all, each
// thread's in its order. Run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "platform/WindowSystem.hpp"

namespace {

namespace kp = kt_platform;

intptr_t Nada(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) { return kp::DefWindowProc(h, m, w, l); }

TEST(VentanasHilos, ThreeThreadsPostAThousandEachInOrder) {
  kt_test::TempDir runtime;
  kt_test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
  kt_test::ScopedEnv backend("KARTOVEL_BACKEND", "headless");
  kt_test::ScopedEnv pantalla("KARTOVEL_SCREEN", "32x32");
  kp::ReiniciaFinDelPrograma();
  ASSERT_TRUE(kp::RegisterClass(kp::ClaseVentana{"KtHilos", &Nada, 0}));
  kp::VentanaHeadless* a = kp::CreateWindow("KtHilos", "A", true);
  kp::VentanaHeadless* b = kp::CreateWindow("KtHilos", "B", true);
  constexpr int kPorHilo = 1000;
  std::vector<std::thread> hilos;
  for (int h = 0; h < 3; h++) {
    hilos.emplace_back([=] {
      for (int i = 0; i < kPorHilo; i++) kp::PostMessage(h == 1 ? b : a, kp::kWmUser + h, i, 0);
    });
  }
  int siguiente[3] = {0, 0, 0};
  int total = 0;
  kp::MSG m;
  while (total < 3 * kPorHilo && kp::GetMessage(m)) {
    if (m.message == kp::kWmPaint) {
      kp::DispatchMessage(m);
      continue;
    }
    const int h = static_cast<int>(m.message - kp::kWmUser);
    ASSERT_TRUE(h >= 0 && h < 3);
    EXPECT_EQ(m.wParam, static_cast<uintptr_t>(siguiente[h]++)) << "each thread's messages keep their order";
    EXPECT_EQ(m.hwnd, h == 1 ? b : a);
    total++;
  }
  for (auto& t : hilos) t.join();
  EXPECT_EQ(total, 3 * kPorHilo);
  // A quit posted from another thread ends the loop.
  std::thread([] { kp::PostQuitMessage(2); }).join();
  EXPECT_FALSE(kp::GetMessage(m));
  kp::DestroyWindow(a);
  kp::DestroyWindow(b);
  kp::UnregisterClass("KtHilos");
  kp::ReiniciaFinDelPrograma();
}

}  // namespace
