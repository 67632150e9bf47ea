// The British national grid (type 6): a transverse Mercator with fixed
// parameters (lon0 -2, lat0 49, FN -100 000 m, FE 400 000 m, k0 0.9996013),
// whose positions are also written as two square letters plus the easting
// and northing inside the 100 km square ("TQ 30000 80000").
#pragma once

#include "geodesy/ProyeccionTMFija.hpp"

// The 5 x 5 square letter table of the British and Irish grids, row 0 the
// southernmost, column 0 the westernmost.
KT_API char Letra_Cuadro(int fila, int columna);
// Finds c in columns 0..columnas-1 of the table; false when absent.
KT_API bool Busca_Letra_Cuadro(char c, int columnas, int& fila, int& columna);

class KT_API TProyeccion_TM_BNG : public TProyeccionTMFija {
public:
  // Preferred datum "Ord Srvy Grt Britn" of the datum table.
  TProyeccion_TM_BNG();

  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  // Two letters (500 km square, then 100 km square) and the remainders;
  // "--" with the full values outside the lettered area.
  bool Proyeccion_a_ProyZona(const vector3D& v, TPuntoProyZona& z) const override;
  bool ProyZona_a_Proyeccion(const TPuntoProyZona& z, vector3D& v) const override;
  bool Usa_Str_Zonas() const override;
};
