// Test helper: the transfer dialog's side of a device operation thread
// (TThreadComm): every message it posts recorded, with its text taken over
// as the dialog takes it; the track choice answered by `elige`, and
// `al_recibir` called with each message, on the posting thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/TracksDisp.hpp"

namespace kt_test {

class SinkDialogo : public TEventoGPS {
 public:
  struct Mensaje {
    unsigned numero;
    uintptr_t w;
    std::string texto;
  };
  int Envia(unsigned m, uintptr_t w, intptr_t l) override {
    Mensaje r{m, w, ""};
    if (m == WM_GPS_CONECTADO || m == WM_GPS_ERROR_CONEXION || m == WM_GPS_ESTADO_TIEMPO_REAL ||
        m == WM_GPS_ESTADO || m == WM_GPS_SATELITES) {
      DString* t = Toma_Texto_Mensaje(w);
      r.texto = t ? t->c_str() : "";
      delete t;
    } else if (m == WM_GPS_FIN_OPERACION) {
      DString* t = Toma_Texto_Mensaje(uintptr_t(l));
      r.texto = t ? t->c_str() : "";
      delete t;
    } else if (m == WM_GPS_ELIGE_TRACK && elige) {
      auto* lista = reinterpret_cast<TVectorTracksDisp*>(l);
      std::atomic_ref<int>(*reinterpret_cast<int*>(w)).store(elige(*lista));
    }
    std::lock_guard<std::mutex> g(lock_);
    mensajes.push_back(r);
    if (al_recibir) al_recibir(mensajes.back());
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }

  int Cuenta(unsigned numero) {
    std::lock_guard<std::mutex> g(lock_);
    int n = 0;
    for (const auto& m : mensajes) n += m.numero == numero;
    return n;
  }
  const Mensaje* Primero(unsigned numero) {
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& m : mensajes)
      if (m.numero == numero) return &m;
    return nullptr;
  }

  std::vector<Mensaje> mensajes;
  std::function<int(TVectorTracksDisp&)> elige;
  std::function<void(const Mensaje&)> al_recibir;

 private:
  std::mutex lock_;
};

}  // namespace kt_test
