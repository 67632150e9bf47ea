// Spherical polyconic on a sphere of the datum's semi-major axis, with a
// central meridian lon0 [degrees]. Its y carries pi * a so that the equator
// maps to y = pi * a (northings stay positive). Description line: lon0.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionPolyconic : public TProyeccionVirtual {
public:
  double lon0 = 0;      // central meridian [degrees]
  double lon0_rad = 0;  // derived by Calculos; the conversions use lon0

  TProyeccionPolyconic() : TProyeccionVirtual(PROY_POLYCONIC) {}

  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // Newton's method on the latitude, 10 steps at most (false when it has not
  // settled to 1e-10 rad).
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  void GetParams(TParamsProy& list, bool flag) override;
  bool Calculos() override;
  bool Proyeccion_Publica(bool flag) const override;
  // Longitudes within 90.5 degrees of the central meridian.
  void Corta_Rect_Rejilla(TRectCoord& r) const override;
};
