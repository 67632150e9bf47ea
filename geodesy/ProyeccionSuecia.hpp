// The Swedish grid RT 90 (type 15): lon0 15.808277777778, FE 1 500 000 m, k0 1.
#pragma once

#include "geodesy/ProyeccionTMFija.hpp"

class KT_API TProyeccionSuecia : public TProyeccionTMFija {
public:
  // Preferred datum "RT 90" of the datum table.
  TProyeccionSuecia();

  // A new grid with the fixed values.
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
};
