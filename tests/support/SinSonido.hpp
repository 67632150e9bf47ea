// A sound player that plays nothing, installed for its lifetime: the retry
// beeps and state sounds of port threads in tests go nowhere.
#pragma once

#include "platform/Sonido.hpp"

namespace kt_test {

class SinSonido : public kt_platform::ReproductorSonido {
 public:
  SinSonido() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~SinSonido() override { kt_platform::Instala_Reproductor(antes_); }
  SinSonido(const SinSonido&) = delete;
  SinSonido& operator=(const SinSonido&) = delete;
  void Reproduce(const char*) override {}
  void Pitido() override {}

 private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
};

}  // namespace kt_test
