// Earth-centred, earth-fixed X, Y, Z [m] on the ellipsoid of datum 0 (the
// datum argument is not used); type 24 takes a sphere of datum 0's
// semi-major axis (e^2 = 0). Used directly by receivers that report
// positions in that form.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionECEF : public TProyeccionVirtual {
public:
  bool esfera;  // type 24

  explicit TProyeccionECEF(EProyeccion t) : TProyeccionVirtual(t), esfera(t == PROY_ECEF_ESFERA) {}

  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // Iterates the latitude to 0.0001 arc second, 20 iterations at most.
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Con_Sistema_Publico() const override;
  bool Proyeccion_Publica(bool flag) const override;

private:
  void Elipsoide(double& a, double& e2) const;
};
