// The setting "Maximum_MegaRAM_for_Maps" held at a value for the scope of the
// object, then given back. Header only: it needs the library the test
// programs link.
#pragma once

#include "services/Config.hpp"

namespace kt_test {

class MegasMapas {
public:
  explicit MegasMapas(int megas) : antes_(config_global.Maximum_MegaRAM_for_Maps.GetValor()) {
    config_global.Maximum_MegaRAM_for_Maps = megas;
  }
  ~MegasMapas() { config_global.Maximum_MegaRAM_for_Maps = antes_; }
  MegasMapas(const MegasMapas&) = delete;
  MegasMapas& operator=(const MegasMapas&) = delete;

private:
  int antes_;
};

}  // namespace kt_test
