// The wind estimator of a circling mobile.
//
// Each ground velocity v = (speed x cos course, speed x sin course) is
// joined to the previous one by a chord; the record keeps the chord's
// perpendicular bisector a*X + b*Y = c. While the mobile circles at
// constant airspeed in a steady wind the ground velocities lie on a circle
// whose centre is the wind vector, so every bisector passes through it: the
// least-squares crossing of the bisectors is the wind.
//
// One record per course sector of 22.5 degrees (16 at most); records age
// out after 18000 s. Used by one mobile on the thread that feeds it.
#pragma once

#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "platform/Export.hpp"

class KT_API TDatoPuntVel {
public:
  TDatoPuntVel() : v(0, 0), m(0, 0), n(0, 0) {}
  virtual ~TDatoPuntVel() = default;

  vector2D v;   // ground velocity [m/s]
  vector2D m;   // midpoint of the chord from the reference to v
  vector2D n;   // perpendicular of the chord v - reference
  double a = 0, b = 0;  // a = n.y, b = -n.x
  double c = 0;         // a * m.x + b * m.y
  int sector = 0;       // course sector 0..15
  TTempsUTC tiempo;
};

class KT_API TCalculoViento {
public:
  TCalculoViento();
  ~TCalculoViento();
  TCalculoViento(const TCalculoViento&) = delete;
  TCalculoViento& operator=(const TCalculoViento&) = delete;

  // Adds one ground velocity (speed [m/s], course [rad]); writes the wind
  // speed [m/s] and the direction it blows from [rad] when at least 13
  // sectors are covered and the solution is plausible, else leaves them.
  void Calcula(double velocidad, double rumbo, double& viento_velocidad, double& viento_direccion,
               const TTempsUTC& tiempo);

  int Numero_Registros() const { return registros.Numero(); }

  bool iniciado = false;
  vector2D referencia{0, 0};
  VectorP<TDatoPuntVel> registros{100, 100, true};
};
