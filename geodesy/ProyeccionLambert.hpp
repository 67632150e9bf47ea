// Lambert conformal conic with one standard parallel (type 5, EPSG 9801)
// and with two (type 4, EPSG 9802). Derived constants are valid after
// Calculos; the readers and Duplica run it, the constructors do not.
#pragma once

#include "geodesy/BaseLambert.hpp"
#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionLambert_1SP : public TProyeccionVirtual, public TBaseLambert {
public:
  // phi1 18, lon0 -77, FE 250 000 m, FN 150 000 m, k0 1.
  TProyeccionLambert_1SP();

  double phi1;  // standard parallel and latitude of origin [degrees]
  double k0;    // scale factor on the standard parallel
  double m1, t1, rho0, phi1_rad;  // derived

  // phi1, lon0, FE, FN, k0, each followed by ",".
  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // Leaves the altitude the caller set.
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Calculos() override;

protected:
  double Escala() const override;
};

class KT_API TProyeccionLambert_2SP : public TProyeccionVirtual, public TBaseLambert {
public:
  // phi1 10, phi2 20, phi0 15, lon0 0, FE 0, FN 0.
  TProyeccionLambert_2SP();

  double phi0;        // latitude of origin [degrees]
  double phi1, phi2;  // standard parallels [degrees]
  double phi1_rad, phi2_rad, phi0_rad;        // derived
  double m1, m2, t1, t2, t0, rho0;            // derived

  // phi1, phi2, phi0, lon0, FE, FN, each followed by ",".
  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  // OziExplorer setup: lon0 word 2, FE 4, FN 5, phi1 6, phi2 7; the latitude
  // of origin is the mean of the parallels.
  bool Lee_OZI(Vector<DString>& words) override;
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // g's altitude = v.z.
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  // Equal standard parallels (a tangent cone) take n = sin(phi1).
  bool Calculos() override;
  bool Proyeccion_Publica(bool flag) const override;

protected:
  TProyeccionLambert_2SP(EProyeccion t);
  // Copies the six parameters of `from` and runs Calculos.
  void Copia_Parametros(const TProyeccionLambert_2SP& from);
  // Latitudes within 45 degrees of the mean standard parallel.
  void Corta_Rect_Rejilla(TRectCoord& r) const override;
};
