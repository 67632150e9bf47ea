// The abstract map projection. A projection turns geographic degrees
// (TPuntoGrados) into grid x, y, z and back; positions and grid values are
// degrees and metres at every interface (radians inside formulas only).
// "datum" arguments are indexes of the datum table, -1 = the configured
// datum; they select the ellipsoid the formulas use.
//
// How to add a projection class: derive from TProyeccionVirtual, pass its
// EProyeccion to the base constructor, implement the pure slots (forward,
// inverse, Duplica, names) and override what differs from the base
// defaults documented below; then add a line to the table in
// TablaProyecciones.cpp so TProyeccion::SetTipo and the catalogue can
// build it. One class per file pair.
//
// A projection object is used by one TProyeccion at a time; prototypes of
// the catalogue are only copied (Duplica), never used to convert.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "geodesy/EProyeccion.hpp"
#include "platform/Export.hpp"

class vector3D;
class TPuntoCoord;
class TPuntoCoordE;
class TPuntoGrados;
class TPuntoProyZona;
class TParamsProy;
class TRectCoord;
struct TZona;

class KT_API TProyeccionVirtual {
public:
  EProyeccion tipo;
  bool metros;          // false: x/y are degrees (only the lat/long classes)
  int datum_preferido;  // datum table index; -1 = none

  explicit TProyeccionVirtual(EProyeccion t) : tipo(t), metros(true), datum_preferido(-1) {}
  TProyeccionVirtual(const TProyeccionVirtual&) = default;
  TProyeccionVirtual& operator=(const TProyeccionVirtual&) = default;
  virtual ~TProyeccionVirtual();

  // Appends the parameters to a description line; base: nothing.
  virtual void Guarda_IMP(DString& line) const;
  // Parameters from the words of a description line (word 0 = the
  // projection's name) / of an OziExplorer "Projection Setup" line; base: true.
  virtual bool Lee_IMP(Vector<DString>& words);
  virtual bool Lee_OZI(Vector<DString>& words);
  virtual bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) = 0;
  virtual bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) = 0;
  // A new copy (class and parameters), owned by the caller.
  virtual TProyeccionVirtual* Duplica() const = 0;
  virtual const char* Nombre_Corto() const = 0;
  virtual const char* Nombre_Largo() const = 0;
  // Display name, " ", then "meters" or "degrees".
  virtual DString Descripcion() const;
  // Appends descriptors of the editable parameters; base: none.
  virtual void GetParams(TParamsProy& list, bool flag);
  // Grid -> position: g's altitude is v.z, then Proyeccion_a_Grados; p
  // takes x, y and the altitude on success.
  // An extended coordinate (any kind) into the grid: through geographic
  // degrees in datum, v.z = its altitude. False when it cannot be turned
  // into degrees or the projection fails; a thrown object other than the
  // raised error also answers false.
  virtual bool Coords_a_Proyeccion(const TPuntoCoordE& e, vector3D& v, int datum);
  virtual bool Proyeccion_a_Coords(const vector3D& v, TPuntoCoord& p, int datum);
  // Recomputes derived constants after a parameter change; base: true.
  virtual bool Calculos();
  virtual void Set_Zona_UTM(const TZona& z);
  // Base: zone number 0, letter unchanged.
  virtual void Get_Zona_UTM(TZona& z) const;
  virtual void SetUnidadMetros(bool m);
  // A fully defined public grid the user may pick for coordinates; base false.
  virtual bool Proyeccion_Con_Sistema_Publico() const;
  virtual bool Proyeccion_Publica(bool flag) const;
  // Base: copies x and y (and x, y, z back), true.
  virtual bool Proyeccion_a_ProyZona(const vector3D& v, TPuntoProyZona& z) const;
  virtual bool ProyZona_a_Proyeccion(const TPuntoProyZona& z, vector3D& v) const;
  // Positions carry a zone edited as text / with a north-south choice.
  virtual bool Usa_Str_Zonas() const;
  virtual bool Usa_NS_Zona() const;
  // Scale factors at a point; base 1 and 1.
  virtual void Calcula_K(const TPuntoCoord& p, double& k1, double& k2);
  // Clips a rectangle to the area where the grid is usable (with
  // TRectCoord::Limita_Longitud / Limita_Latitud); base: unchanged.
  virtual void Corta_Rect_Rejilla(TRectCoord& r) const;

  EProyeccion GetTipo() const { return tipo; }
  bool Usa_Unidad_Metros() const { return metros; }
  int Datum_Preferido() const { return datum_preferido; }
};

// Semi-major axis [m] of a datum of the table (-1 = configured), the radius
// of the spherical projections.
KT_API double Semieje_Datum(int datum);
