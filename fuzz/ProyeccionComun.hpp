// What the projection targets share: a grid that was read is used the way
// maps use theirs (a few positions forward and back, the scale factors, its
// description and its one-line IMP form read back in).
#pragma once

#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"

namespace kt_fuzz {

inline void Usa_Proyeccion(const TProyeccion& p) {
  if (p.Esta_Vacia()) return;
  const TPuntoCoord puntos[] = {TPuntoCoord(2.17, 41.385), TPuntoCoord(-3.7, 40.4), TPuntoCoord(-0.1, 51.5),
                                TPuntoCoord(179.9, -45), TPuntoCoord(0, 89.9)};
  for (const TPuntoCoord& punto : puntos) {
    vector3D v;
    TPuntoCoord vuelta;
    if (p.Coords_a_Proyeccion3D(punto, v, 0)) p.Proyeccion_a_Coords3D(v, vuelta, 0);
    double k1 = 0, k2 = 0;
    p.Calcula_K(punto, k1, k2);
  }
  p.Descripcion();
  DString linea, error;
  p.Guarda_IMP(linea);
  TProyeccion leida;
  leida.Lee_IMP(linea, error);
}

}  // namespace kt_fuzz
