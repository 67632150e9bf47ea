// The common part of the ellipsoidal Lambert conformal conic projections
// (EPSG methods 9801 and 9802): isometric function t, factor m, cone
// constant n, F and the radius rho.
//
// The ellipsoid (a, e) is always that of the configured datum, read at each
// call whatever datum index a conversion is given; the derived constants
// are computed by the projections' Calculos from the datum configured then.
#pragma once

#include "platform/Export.hpp"

struct TElipsoideTM;
class TPuntoGrados;
class vector3D;

class KT_API TBaseLambert {
public:
  TBaseLambert(double lon0, double fe, double fn);
  virtual ~TBaseLambert();

  double lon0;      // longitude of origin [degrees]
  double fe;        // false easting [m]
  double fn;        // false northing [m]
  double lon0_rad;  // derived [radians]
  double F;         // derived
  double n;         // cone constant, derived

  // cos(phi) / sqrt(1 - e^2 sin^2(phi)), phi [radians].
  double Calcula_m(double phi) const;
  static double Calcula_m(double phi, const TElipsoideTM& el);
  // tan(pi/4 - phi/2) / ((1 - e sin phi) / (1 + e sin phi))^(e/2); false
  // when the tangent exceeds 1e10 (at and beyond the south pole).
  bool Calcula_t(double phi, double& t) const;
  static bool Calcula_t(double phi, double& t, const TElipsoideTM& el);
  // a F t^n (times k0 in the one-parallel form).
  virtual double Calcula_Rho(double t) const;

protected:
  // Scale factor of the radius: k0 of the one-parallel form, else 1.
  virtual double Escala() const;
  // a F t^n times Escala().
  double Rho(double t, const TElipsoideTM& el) const;
  // Forward with the radius of origin rho0; v.z is not written.
  bool Adelante(const TPuntoGrados& g, double rho0, vector3D& v, const TElipsoideTM& el) const;
  // Inverse: longitude and latitude only. False for a degenerate F a
  // (below min_fa) or when the latitude iteration does not settle within
  // its step limit; `sur_mal` makes a negative ratio (1 - e sin phi) /
  // (1 + e sin phi) fail (one-parallel form).
  bool Inversa(const vector3D& v, double rho0, double min_fa, bool sur_mal, TPuntoGrados& g,
               const TElipsoideTM& el) const;
};
