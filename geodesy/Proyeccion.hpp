// A grid: one owned map projection plus the grid's units, a false-origin
// offset and an altitude factor. Maps, elevation models, vector maps and
// views hold one to turn positions into grid x, y, z and back.
//
// Forward: z = altitude * factor; the projection; x and y from metres to
// the x unit (the y unit is only stored); minus the offset. Inverse: the
// reverse. Conversions on an empty TProyeccion answer false and leave their
// output untouched. Nothing throws. A TProyeccion is used by one thread at
// a time.
#pragma once

#include "base/vector2D.hpp"
#include "geodesy/EProyeccion.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/Export.hpp"

class DString;
class TFicheroQOR;
class TMatriz3;
class TPuntoCoord;
class TPuntoCoordE;
class TPuntoProyZona;
class TProyeccionVirtual;

class KT_API TProyeccion {
public:
  TEnumUnidades unidad_x;   // of x and y; 10 (metres) at construction
  TEnumUnidades unidad_y;   // stored and copied only
  vector3D offset;          // in the x unit; z unused
  double factor_altura;     // altitudes times it on the way to the grid

  TProyeccion();
  TProyeccion(const TProyeccion& other);
  virtual ~TProyeccion();
  // Holds a copy of other's projection (or none) and takes its units and
  // offset; the altitude factor is not copied.
  TProyeccion& operator=(const TProyeccion& other);

  void Vacia();
  bool Esta_Vacia() const { return proyeccion == nullptr; }
  // Type of the held projection, -1 when empty.
  EProyeccion GetTipo() const;
  // Builds the projection of a type (unchanged when one of that type is
  // held). False, and empty, when the type has no class and no prototype.
  bool SetTipo(EProyeccion t);
  // Holds a transverse Mercator with central meridian lon0 [degrees], its
  // other parameters at their defaults.
  void Set_Transversal_Mercator(double lon0);
  // Takes ownership of p (null empties).
  void SetProyeccion(TProyeccionVirtual* p);
  TProyeccionVirtual* GetProyeccion() { return proyeccion; }
  const TProyeccionVirtual* GetProyeccion() const { return proyeccion; }

  // Same type and every editable parameter equal (doubles within 1e-6).
  bool Misma_Proyeccion(const TProyeccion& other) const;
  // The same projection giving the same grid values: also the same metres
  // flag of a lat/long projection (degrees or metres), x unit and offset.
  // A lat/long map in degrees and a view in metres are the same projection
  // but not the same grid.
  bool Misma_Rejilla(const TProyeccion& other) const;
  DString Descripcion() const;

  // Other programs' projection descriptions (ProyeccionForanea.cpp).
  // By name: the catalogue's short or display name (letter case ignored),
  // then the names of other programs ("NUTM30", "(II) France Zone II",
  // "GEODETIC"...). Empty and false when no name fits.
  bool SetTipo_Nombre(const DString& name);
  // Appends "type,short name," and the parameters (8 decimals) of the held
  // projection: the one-line IMP form. Nothing when empty.
  void Guarda_IMP(DString& line) const;
  // Reads the IMP form; false with error for an unknown name (also an empty
  // or blank line) or bad parameters.
  bool Lee_IMP(const DString& line, DString& error);
  // OziExplorer .map "Map Projection" and "Projection Setup" lines.
  bool Lee_OZI(const DString& projection_line, const DString& setup_line, DString& error);
  // Projection name stored in an ECW image.
  bool Lee_ECW(const DString& name, DString& error);
  // Elevation-model header (key and value per line: Projection, Datum,
  // Zone, Xshift, Yshift) from the file's position to its end; the datum
  // index is written to datum.
  bool Lee_Cabecera_DEM(TFicheroQOR& file, DString& error, int& datum);

  bool Coords_a_Proyeccion3D(const TPuntoCoord& p, vector3D& v, int datum) const;
  bool Coords_a_Proyeccion2D(const TPuntoCoord& p, vector2D& v, int datum) const;
  // An extended coordinate of any kind; z = altitude * factor.
  bool CoordsE_a_Proyeccion(const TPuntoCoordE& e, vector3D& v, int datum) const;
  bool Proyeccion_a_Coords3D(const vector3D& v, TPuntoCoord& p, int datum) const;
  // z taken as 0.
  bool Proyeccion_a_Coords2D(const vector2D& v, TPuntoCoord& p, int datum) const;
  // Units, offset and altitude factor are not applied. True when a
  // projection is held, whatever the conversion gives.
  bool ProyZona_a_Coords(const TPuntoProyZona& z, TPuntoCoord& p, int datum) const;

  // Both 1.0 when empty.
  void Calcula_K(const TPuntoCoord& p, double& k1, double& k2) const;
  // Only a geographic projection (type 1) takes or reports the metres flag;
  // anything else is metres.
  void SetUnidadMetros(bool m);
  bool Usa_Unidad_Metros() const;
  void Set_Zona_UTM(const TZona& z);
  TZona Get_Zona_UTM() const;

private:
  TProyeccionVirtual* proyeccion;  // owned; null = empty
};

// The 2D transform from the grid of `from` to the grid of `to` over the
// rectangle r = (x1, x2, y1, y2) of from's grid: three corners unprojected
// with datum_from, shifted to datum_to, projected and fitted. A corner that
// cannot be converted makes the answer false (m unchanged).
KT_API bool Calcula_Matriz_Cambio_Proyeccion(const double r[4], const TProyeccion& from, int datum_from,
                                             const TProyeccion& to, int datum_to, TMatriz3& m);

// The projection catalogue's prototype of a type (null when none), used by
// SetTipo for the types that are not built directly. Installed by the
// catalogue when it is filled; null until then.
typedef const TProyeccionVirtual* (*TBuscaPrototipo)(EProyeccion t);
KT_API void Set_Busca_Prototipo(TBuscaPrototipo busca);
