// Test helper: a Digifly flight instrument on a pseudo-terminal. "V" gets
// the next identity reply of the list (the last one repeats), "z" one byte
// and the last flight, "y" the memory dump; every command is counted.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "EmuladorInstrumento.hpp"

namespace kt_test {

// A 42-character identity reply: the model (25 characters), a blank, a
// 5-character field, a blank, the rest.
inline std::string Identidad_Digifly(const std::string& modelo, const std::string& campo = "V1.23",
                                     const std::string& resto = "SN00417") {
  std::string s = modelo;
  s.resize(25, ' ');
  std::string c = campo;
  c.resize(5, ' ');
  std::string r = resto;
  r.resize(8, ' ');
  return s + " " + c + " " + r + "\r\n";
}

class EmuladorDigifly : public EmuladorInstrumento {
 public:
  EmuladorDigifly(int master, std::vector<std::string> identidades, std::string ultimo_vuelo = "",
                  std::string memoria = "")
      : EmuladorInstrumento(master),
        identidades_(std::move(identidades)),
        ultimo_vuelo_(std::move(ultimo_vuelo)),
        memoria_(std::move(memoria)) {
    Arranca();
  }
  ~EmuladorDigifly() override { Para(); }

  int Preguntas_V() const { return v_; }
  int Pedidos_z() const { return z_; }
  int Pedidos_y() const { return y_; }

 protected:
  void Atiende(std::string& pendiente) override {
    for (char c : pendiente) {
      if (c == 'V') {
        const size_t i = size_t(v_++);
        if (!identidades_.empty()) Escribe(identidades_[i < identidades_.size() ? i : identidades_.size() - 1]);
      } else if (c == 'z') {
        ++z_;
        if (!ultimo_vuelo_.empty()) Escribe_Trozos("\x01" + ultimo_vuelo_, 64, 1);
      } else if (c == 'y') {
        ++y_;
        if (!memoria_.empty()) Escribe_Trozos(memoria_, 4096, 1);
      }
    }
    pendiente.clear();
  }

 private:
  std::vector<std::string> identidades_;
  std::string ultimo_vuelo_;
  std::string memoria_;
  std::atomic<int> v_{0}, z_{0}, y_{0};
};

}  // namespace kt_test
