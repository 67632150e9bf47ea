// Sets one setting of the global settings object for a scope and restores
// its old value afterwards.
#pragma once

#include "services/Config.hpp"

namespace kt_test {

template <class Ajuste, class Valor>
class AjusteConfig {
public:
  AjusteConfig(Ajuste& ajuste, Valor valor) : ajuste_(ajuste), antes_(static_cast<Valor>(ajuste)) { ajuste_ = valor; }
  ~AjusteConfig() { ajuste_ = antes_; }
  AjusteConfig(const AjusteConfig&) = delete;
  AjusteConfig& operator=(const AjusteConfig&) = delete;

private:
  Ajuste& ajuste_;
  Valor antes_;
};

}  // namespace kt_test
