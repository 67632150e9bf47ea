// UTM as a projection: one zone of the transverse-Mercator series (type 0),
// and the automatic UTM whose zone is settled from the data (type 19).
//
// The band letter and the north flag are separate state: the letter decides
// the false northing of the forward and of the inverse by letter
// (Proyeccion_a_Grados); the north flag decides the hemisphere of the
// inverse to a position (Proyeccion_a_Coords), the description and the
// description line. Only the constructor, Duplica and Set_Zona_UTM write the
// letter.
#pragma once

#include "geodesy/ProyeccionVirtual.hpp"

class KT_API TProyeccionUTM : public TProyeccionVirtual {
public:
  // Letter 'T' when north, else 'D'.
  TProyeccionUTM(int zona, bool norte);

  signed char zona;
  char letra;
  bool norte;

  // Zone number, ",", "N" or "S", ",".
  void Guarda_IMP(DString& line) const override;
  // Word 1: zone number; word 2 (optional): hemisphere, south when it
  // starts with 'S' or 's'. The letter is not changed.
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  // In the object's zone and letter; v.z is not written.
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  // Long name, the zone label, the zone number and " South" when south.
  DString Descripcion() const override;
  // The zone number (1..60) and the hemisphere.
  void GetParams(TParamsProy& list, bool flag) override;
  // The letter recomputed from the northing and the north flag, then the
  // inverse; false for an aberrant result.
  bool Proyeccion_a_Coords(const vector3D& v, TPuntoCoord& p, int datum) override;
  // A UTM coordinate in the configured datum (-1) is taken as it is, or
  // moved into this zone; false when this zone is 0. Anything else as the
  // base.
  bool Coords_a_Proyeccion(const TPuntoCoordE& e, vector3D& v, int datum) override;
  void Set_Zona_UTM(const TZona& z) override;
  // A letter 0 reads as 'T' when north, else 'D'.
  void Get_Zona_UTM(TZona& z) const override;
  bool Proyeccion_Con_Sistema_Publico() const override;
  bool Proyeccion_Publica(bool flag) const override;
  bool Usa_Str_Zonas() const override;
  bool Usa_NS_Zona() const override;
  // Longitudes within 90.5 degrees of the zone's central meridian.
  void Corta_Rect_Rejilla(TRectCoord& r) const override;
};

// "Automatic": UTM zone 0 north as built, its zone set later through
// Set_Zona_UTM (map calibration).
class KT_API TProyeccionDefault : public TProyeccionUTM {
public:
  TProyeccionDefault();

  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  // The UTM parameters only when flag is false.
  void GetParams(TParamsProy& list, bool flag) override;
  bool Proyeccion_Con_Sistema_Publico() const override;
  // Not flag.
  bool Proyeccion_Publica(bool flag) const override;
};

// The zone label of UTM descriptions (line 12 of the language section
// "DodadEDI"), read through a reader the engine installs; "&Zone" until then.
typedef const char* (*TLectorEtiquetaZona)();
KT_API void Set_Lector_Etiqueta_Zona(TLectorEtiquetaZona lector);
KT_API const char* Etiqueta_Zona_UTM();
