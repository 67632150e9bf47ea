// Test helper: an event sink that records every message of a device
// operation (status texts taken over as the transfer dialog would), and
// can set the operation's cancel flag when a condition is met.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "gps/EventoGPS.hpp"

namespace kt_test {

class SinkRegistro : public TEventoGPS {
 public:
  struct Mensaje {
    unsigned numero;
    uintptr_t w;
    intptr_t l;
    std::string texto;  // 5697: the status text
  };

  int Envia(unsigned mensaje, uintptr_t w, intptr_t l) override {
    Mensaje m{mensaje, w, l, ""};
    if (mensaje == WM_GPS_ESTADO) {
      DString* t = Toma_Texto_Mensaje(w);
      m.texto = t ? t->c_str() : "";
      delete t;
      m.w = 0;
    }
    std::lock_guard<std::mutex> g(lock_);
    mensajes.push_back(m);
    if (cancela && corta && corta(mensajes.back())) *cancela = true;
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }

  std::vector<std::string> Estados() const {
    std::vector<std::string> r;
    for (const auto& m : mensajes)
      if (m.numero == WM_GPS_ESTADO) r.push_back(m.texto);
    return r;
  }
  int Cuenta(unsigned numero) const {
    int n = 0;
    for (const auto& m : mensajes) n += m.numero == numero;
    return n;
  }
  // wParam of the first message of that number (-2 when none).
  intptr_t Primero(unsigned numero) const {
    for (const auto& m : mensajes)
      if (m.numero == numero) return intptr_t(m.w);
    return -2;
  }

  std::vector<Mensaje> mensajes;
  std::atomic<bool>* cancela = nullptr;
  std::function<bool(const Mensaje&)> corta;

 private:
  std::mutex lock_;
};

}  // namespace kt_test
