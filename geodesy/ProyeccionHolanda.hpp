// The Dutch grid (type 22) as a transverse Mercator (lon0 5.38763, FN
// -5 316 592 m, FE 155 000 m, k0 0.9999079), not the oblique stereographic
// RD projection: maps calibrated in this grid rely on this form.
#pragma once

#include "geodesy/ProyeccionTMFija.hpp"

class KT_API TProyeccionHolanda : public TProyeccionTMFija {
public:
  // Preferred datum "Rijksdriehoeksmeting" of the datum table.
  TProyeccionHolanda();

  // A new grid with the fixed values.
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
};
