// One datum: an ellipsoid plus the shift of its centre relative to WGS 84.
//
// Record of the datum files (datumsb.dat, datumsbp.dat), binary tokens in
// order: name (text), TOP number (int), 1/f (double), a (double, m), dX, dY,
// dZ (doubles, m), aliases (text, ";"-separated), ECW name (text, only from
// file version 2 on).
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;

class KT_API TDatum {
public:
  DString nombre;        // shown to the user and written to files
  DString alias;         // other names, ";"-separated
  Vector<DString> lista_alias;  // alias split at ";", empty pieces dropped
  int num_top;           // number in the TOP protocols of flight instruments; -1 none
  DString nombre_ecw;    // name used by ECW images; empty = none
  double inv_f;          // inverse flattening 1/f
  double a;              // semi-major axis [m]
  double dx, dy, dz;     // centre shift, this datum -> WGS 84 [m]

  // Derived by Calcula.
  double b;    // semi-minor axis [m]
  double ep2;  // second eccentricity squared e'^2
  double e;    // eccentricity
  double e1;   // (1 - sqrt(1 - e^2)) / (1 + sqrt(1 - e^2))
  double e2;   // eccentricity squared
  double c;    // polar radius of curvature a^2 / b [m]

  TDatum();
  TDatum(const TDatum& other);
  ~TDatum();
  // Copies name, ECW name, the five stored doubles, the TOP number and the
  // aliases, then Calcula.
  TDatum& operator=(const TDatum& other);

  // Derived constants and the alias list. Raises "Error de sqrt en
  // TDatum::Calcula()" when 1/f is negative.
  void Calcula();

  // One record in the file's token order. False when the file ended inside
  // the record (error names the problem); the datum then holds what was read.
  bool LeeBin(TFicheroQOR& f, DString& error, int version);
  // Always writes the ECW name (version 2 record).
  void GuardaBin(TFicheroQOR& f) const;

  // The ECW name, or else the name cut after 15 characters.
  DString NomDatumECW() const;

  // The stored values describe a usable ellipsoid: 1/f > 1 and a > 0, all
  // finite (a sphere cannot be written as 1/f = 0).
  bool Valido() const;
};
