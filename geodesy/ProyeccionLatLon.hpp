// Geographic coordinates used as grid coordinates: degrees, or (metres
// flag set) metres along the equator of the datum's semi-major axis.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionLatLon : public TProyeccionVirtual {
public:
  TProyeccionLatLon() : TProyeccionVirtual(PROY_LATLON) { metros = false; }

  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  void SetUnidadMetros(bool m) override;
  bool Proyeccion_Con_Sistema_Publico() const override;
  bool Proyeccion_Publica(bool flag) const override;
  // k1 = cos(lat) * u, k2 = u; u = 1 in metres, else metres per degree.
  void Calcula_K(const TPuntoCoord& p, double& k1, double& k2) override;
};

// Built for type 17; reports type 1 and copies as a plain TProyeccionLatLon.
class KT_API TProyeccionLatLonGrados : public TProyeccionLatLon {
public:
  TProyeccionLatLonGrados() { tipo = PROY_LATLON; }
};
