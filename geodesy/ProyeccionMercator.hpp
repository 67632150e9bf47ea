// Spherical Mercator on a sphere of the datum's semi-major axis, no central
// meridian: x = a lon, y = a ln tan(pi/4 + lat/2). Fails at the south pole
// (tan below 1e-9) and for |y| / a > 1000.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionMercator : public TProyeccionVirtual {
public:
  TProyeccionMercator() : TProyeccionVirtual(PROY_MERCATOR) {}

  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Publica(bool flag) const override;
  // Both cos(lat).
  void Calcula_K(const TPuntoCoord& p, double& k1, double& k2) override;
};
