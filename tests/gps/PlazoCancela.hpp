// A deadline for a driver's waits in a device test. Some waits of a
// driver have no limit but the operation's cancel (a start packet); when
// the deadline passes first, the guard sets that cancel flag, as the user
// would, and fails the test with a message: a packet the device lost then
// ends the operation instead of holding the test process until its
// time-out.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace kt_test {

class PlazoCancela {
 public:
  // Long enough for a transfer under the sanitizers on a loaded machine.
  static constexpr std::chrono::seconds kPlazoPorDefecto{30};

  explicit PlazoCancela(std::atomic<bool>& cancela, std::chrono::milliseconds plazo = kPlazoPorDefecto)
      : cancela_(cancela), plazo_(plazo), vigia_([this] { Vigila(); }) {}
  ~PlazoCancela() {
    {
      std::lock_guard<std::mutex> g(m_);
      terminado_ = true;
    }
    cv_.notify_all();
    vigia_.join();
    if (!vencido_) return;
    cancela_ = false;
    ADD_FAILURE() << "the driver still waited " << plazo_.count()
                  << " ms after it started (a packet lost?): its operation was cancelled";
  }
  PlazoCancela(const PlazoCancela&) = delete;
  PlazoCancela& operator=(const PlazoCancela&) = delete;

 private:
  void Vigila() {
    std::unique_lock<std::mutex> g(m_);
    if (cv_.wait_for(g, plazo_, [this] { return terminado_; })) return;
    vencido_ = true;
    cancela_ = true;
  }

  std::atomic<bool>& cancela_;
  const std::chrono::milliseconds plazo_;
  std::mutex m_;
  std::condition_variable cv_;
  bool terminado_ = false;
  bool vencido_ = false;  // written by the watch before it ends, read after the join
  std::thread vigia_;
};

}  // namespace kt_test
