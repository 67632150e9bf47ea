// Fixtures of the track computation tests: points built from a position,
// altitude, seconds after a base time and cumulative distance; settings of
// section "Tracks" held for a scope.
#pragma once

#include "EsferaPrueba.hpp"
#include "PuntVolTest.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"

namespace kt_test {

// 2016-11-08 12:00:00 UTC.
inline TTempsUTC Base_Tiempo() { return TTempsUTC(2016, 11, 8, 12, 0, 0); }

inline TPuntVol* Punto_Vol(double lon, double lat, float alt, double segs, float cum = -1.0f) {
  auto* p = new TPuntVol;
  p->coord.x = lon;
  p->coord.y = lat;
  p->Set_Altitudes(alt);
  p->tiempo = Base_Tiempo() + TDifTemps(segs);
  p->distancia = cum;
  return p;
}

// A float setting held at a value for a scope.
class AjusteFloat {
public:
  AjusteFloat(TfloatConfig& ajuste, double v) : ajuste_(ajuste), antes_(ajuste) { ajuste_ = v; }
  ~AjusteFloat() { ajuste_ = antes_; }
  AjusteFloat(const AjusteFloat&) = delete;
  AjusteFloat& operator=(const AjusteFloat&) = delete;

private:
  TfloatConfig& ajuste_;
  double antes_;
};

}  // namespace kt_test
