// The Swiss grid (type 14): the polynomial series of the Swiss federal
// survey's approximate formulas between CH-1903 geographic positions and
// the grid (origin Bern, 600 000 m E, 200 000 m N). Accurate to about a
// metre over Switzerland. The datum argument of either direction is not
// used.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionSuiza : public TProyeccionVirtual {
public:
  // Preferred datum "CH-1903" of the datum table.
  TProyeccionSuiza();

  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  // v.z is not written; always true.
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // The altitude is not written; always true.
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Con_Sistema_Publico() const override;
  bool Proyeccion_Publica(bool flag) const override;
  // Longitudes -38 to 53, latitudes 35 to 90.
  void Corta_Rect_Rejilla(TRectCoord& r) const override;
};
