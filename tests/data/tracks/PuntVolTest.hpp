// Fixtures of the track point tests: the setting "Altitude_Mode_Baro_GPS"
// held for a scope, and the datum table with barometric altitudes
// preferred (the setting's default).
#pragma once

#include "DatumsTest.hpp"
#include "services/Config.hpp"

namespace kt_test {

class ModoAltitud {
public:
  explicit ModoAltitud(int v) : old_(config_global.Altitude_Mode_Baro_GPS) { config_global.Altitude_Mode_Baro_GPS = v; }
  ~ModoAltitud() { config_global.Altitude_Mode_Baro_GPS = old_; }
  ModoAltitud(const ModoAltitud&) = delete;
  ModoAltitud& operator=(const ModoAltitud&) = delete;

private:
  int old_;
};

class ConPuntVol : public ConDatums {
private:
  ModoAltitud modo_{0};
};

}  // namespace kt_test
