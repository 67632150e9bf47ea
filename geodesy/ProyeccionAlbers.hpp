// Albers equal-area conic on the datum's ellipsoid (USGS Professional
// Paper 1395 form). The derived constants are cached for one datum and
// recomputed when a conversion names another. Description line: lat1,
// lat2, lat0, lon0, FE, FN.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionAlbers : public TProyeccionVirtual {
public:
  double lon0 = 0;     // longitude of origin [degrees]
  double lat0 = 30.0;  // latitude of origin [degrees]
  double fe = 0;       // false easting [m]
  double fn = 0;       // false northing [m]
  double lat1 = 30.0;  // first standard parallel [degrees]
  double lat2 = 45.0;  // second standard parallel [degrees]

  TProyeccionAlbers() : TProyeccionVirtual(PROY_ALBERS) {}

  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // False when the latitude iteration has not settled after 25 steps.
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Calculos() override;
  bool Proyeccion_Publica(bool flag) const override;

private:
  void Asegura_Datum(int datum);

  // Derived for datum_calculos (-2: none yet).
  double phi1_ = 0, phi2_ = 0, phi0_ = 0, lam0_ = 0;
  int datum_calculos = -2;
  double a_ = 0, b_ = 0;
  double C_ = 0, e2_ = 0, e_ = 0, rho0_ = 0, n_ = 0;
};
