// The Irish grid (type 7): a transverse Mercator with fixed parameters
// (lon0 -8, lat0 53.5, FN 250 000 m, FE 200 000 m, k0 1.000035), whose
// positions are also written as one square letter plus the easting and
// northing inside the 100 km square ("O 16000 34000").
#pragma once

#include "geodesy/ProyeccionTMFija.hpp"

class KT_API TProyeccion_TM_Irish : public TProyeccionTMFija {
public:
  // Preferred datum "Ireland 1965" of the datum table.
  TProyeccion_TM_Irish();

  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  // One letter of columns 0..3 of the square table and the remainders; "--"
  // with the full values outside (eastings of 400 000 m and more included).
  bool Proyeccion_a_ProyZona(const vector3D& v, TPuntoProyZona& z) const override;
  bool ProyZona_a_Proyeccion(const TPuntoProyZona& z, vector3D& v) const override;
  bool Usa_Str_Zonas() const override;
};
