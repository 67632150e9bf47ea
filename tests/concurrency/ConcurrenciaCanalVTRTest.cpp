// The broadcast channel of the live-tracking client: the user interface
// (this test's thread) picks channels while the real-time thread copies the
// channel text for its requests. Built and run under ThreadSanitizer by
// `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "gps/vtr/ProtocoloVTR.hpp"

namespace {

class BroadcastVisible : public TProtocolo_VTR_Broadcast {
 public:
  using TProtocolo_VTR::Canal;
};

TEST(ConcurrenciaVTR, ThePollingThreadSeesWholeChannelTexts) {
  BroadcastVisible brod;
  const std::string largo = "X611=" + std::string(300, 'L');
  std::atomic<bool> fin{false};
  std::atomic<int> malos{0}, lecturas{0};
  std::thread sondeo([&] {
    while (!fin) {
      const DString c = brod.Canal();
      const std::string t = c.c_str();
      if (!(t.empty() || t == "X611=A" || t == largo)) ++malos;
      ++lecturas;
    }
  });
  for (int i = 0; i < 2000 || lecturas < 100; ++i) {
    brod.Set_Canal(i % 3 == 0 ? "A" : i % 3 == 1 ? largo.c_str() + 5 : "");
    if (i > 1000000) break;
  }
  fin = true;
  sondeo.join();
  EXPECT_EQ(0, malos.load());
  EXPECT_GT(lecturas.load(), 0);
}

}  // namespace
