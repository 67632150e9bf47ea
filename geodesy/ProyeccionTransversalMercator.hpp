// The transverse-Mercator projection on its five parameters (type 3), and
// the transverse-Mercator variants read from projection files (types 100
// upward). The series are those of TransversalMercator.hpp; the ellipsoid is
// the one of the datum passed to each conversion, read at the call.
#pragma once

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/TransversalMercator.hpp"

class KT_API TProyeccionTransversalMercator : public TProyeccionVirtual {
public:
  // lon0 3, lat0 0, FN 0, FE 500 000 m, k0 0.9996.
  TProyeccionTransversalMercator();

  TParamsTM params;

  // lon0, lat0, FN, FE, k0 with 8 decimals, each followed by ",".
  void Guarda_IMP(DString& line) const override;
  // Words 1..5: lon0, lat0, FN, FE, k0; false with fewer than 6 words.
  bool Lee_IMP(Vector<DString>& words) override;
  // OziExplorer "Projection Setup": lat0, lon0, k0, FE, FN in words 1..5.
  bool Lee_OZI(Vector<DString>& words) override;
  // v.z = altitude.
  bool Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int datum) override;
  // g's altitude = v.z.
  bool Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int datum) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Publica(bool flag) const override;

protected:
  // For the derived grids: the type and the five parameters.
  TProyeccionTransversalMercator(EProyeccion t, const TParamsTM& p);
  // Longitudes within 90.5 degrees of the central meridian.
  void Corta_Rect_Rejilla(TRectCoord& r) const override;
};

// One transverse-Mercator variant of a projection file
// ("projections\VantoTMProy_*.dat" in the program folder): text lines
// KEY=value, split at every CR and LF, empty lines skipped; keys compared in
// upper case, neither side trimmed. Keys: VERSION (must be 1), PROJECTION
// (must be "Transveral Mercator", the format's own spelling), NAME,
// LON_ORIGIN, LAT_ORIGIN, SCALE_FACTOR, FN, FE (reals, "." decimal point),
// PREFERED_DATUM (a datum name of the datum table).
class KT_API TProyeccion_TM_File : public TProyeccionTransversalMercator {
public:
  // lon0 5.38763, lat0 0, FN -5 316 592 m, FE 155 000 m, k0 0.9999079.
  TProyeccion_TM_File(const TStringNomFitx& file, EProyeccion t);

  TStringNomFitx fichero;
  DString nombre;  // NAME

  // Reads the file into this object. False when it cannot be opened, a
  // line has no "=" or nothing before it, a key is unknown, VERSION is not
  // 1 or PROJECTION is not the transverse Mercator, or no key other than
  // PREFERED_DATUM was given.
  bool Lee();

  void Guarda_IMP(DString& line) const override;
  bool Lee_IMP(Vector<DString>& words) override;
  bool Lee_OZI(Vector<DString>& words) override;
  TProyeccionVirtual* Duplica() const override;
  const char* Nombre_Corto() const override;
  const char* Nombre_Largo() const override;
  bool Proyeccion_Con_Sistema_Publico() const override;

private:
  // One KEY=value line; false makes the file fail. `alguno` is set by
  // every key but PREFERED_DATUM.
  bool Lee_Linea(const char* line, bool& alguno);
};
