// The Swedish grid RT 90 (type 15): lon0 15.808277777778, FE 1 500 000 m, k0 1.
#pragma once

#include "geodesy/ProyeccionTransversalMercator.hpp"

class KT_API TProyeccionSuecia : public TProyeccionTransversalMercator {
public:
  // Preferred datum "RT 90" of the datum table.
  TProyeccionSuecia();

  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  // A new grid with the fixed values.
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Con_Sistema_Publico() const override;
};
