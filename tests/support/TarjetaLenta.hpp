// A slow memory card and a recording of every fix, for the tests of the
// fleet's file work beside the ports: the card holds the opening of every
// file whose name holds "LENTO" (or of the first few) until the test lets
// it go.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/FileHandle.hpp"
#include "services/Config.hpp"

namespace kt_test {

// A slow card: opening a file whose name holds "LENTO" waits until the
// test lets it go (the open hook is a plain function, so one card at a
// time, through `activa`).
class TarjetaLenta {
public:
  // Holds every such opening, or only the first `retener` (the later ones
  // go through at once).
  explicit TarjetaLenta(int retener = -1) : retener_(retener) {
    activa = this;
    kt_platform::SetOpenHook(&Abre);
  }
  ~TarjetaLenta() {
    Suelta();
    kt_platform::SetOpenHook(nullptr);
    activa = nullptr;
  }
  // Waits up to 20 s for `n` openings held by the card.
  bool Espera_Apertura(int n = 1) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::seconds(20), [&] { return retenidas_ >= n; });
  }
  void Suelta() {
    std::lock_guard<std::mutex> l(m_);
    suelta_ = true;
    cv_.notify_all();
  }

private:
  static void Abre(const std::string& nombre) {
    if (nombre.find("LENTO") == std::string::npos || !activa) return;
    TarjetaLenta& t = *activa;
    std::unique_lock<std::mutex> l(t.m_);
    if (t.retener_ >= 0 && t.retenidas_ >= t.retener_) return;
    t.retenidas_++;
    t.cv_.notify_all();
    t.cv_.wait(l, [&] { return t.suelta_; });
  }
  static inline TarjetaLenta* activa = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  const int retener_;
  int retenidas_ = 0;
  bool suelta_ = false;
};

// Every fix recorded, each a second after the last, for the test's life.
class GrabaCadaFix {
public:
  GrabaCadaFix()
      : gravar_(config_global.GravarTrack_MovingMap), modo_(config_global.Modo_Intervalo_Grabacion),
        intervalo_(config_global.Intervalo_Grabacion) {
    config_global.GravarTrack_MovingMap = true;
    config_global.Modo_Intervalo_Grabacion = 0;
    config_global.Intervalo_Grabacion = 1;
  }
  ~GrabaCadaFix() {
    config_global.GravarTrack_MovingMap = gravar_;
    config_global.Modo_Intervalo_Grabacion = modo_;
    config_global.Intervalo_Grabacion = intervalo_;
  }

private:
  bool gravar_;
  int modo_, intervalo_;
};

}  // namespace kt_test
