// A national grid that is a transverse Mercator with fixed parameters (the
// British, Irish, Swedish and Dutch grids): its parameters are neither
// written to nor read from description lines, it is a public system, and it
// prefers one datum of the datum table.
#pragma once

#include "geodesy/ProyeccionTransversalMercator.hpp"

class KT_API TProyeccionTMFija : public TProyeccionTransversalMercator {
 public:
  // Nothing: the parameters are fixed.
  void Guarda_IMP(DString& line) const override;
  // True; nothing is read.
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  bool Proyeccion_Con_Sistema_Publico() const override;

 protected:
  // datum: the name of the preferred datum in the datum table.
  TProyeccionTMFija(EProyeccion t, const TParamsTM& p, const char* datum);
};
