/*
 * Keeps the stored values of one datum and works out from them the ellipsoid constants and the
 * split alias list. Assignment copies the stored values and rebuilds the rest through Calcula, and
 * the copy constructor goes the same way. Reading a record leaves the derived part untouched, so
 * the caller checks Valido and then runs Calcula before using the datum.
 */
#include "geodesy/Datum.hpp"

#include <cmath>

#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"

TDatum::TDatum()
    : lista_alias(2, 2),
      num_top(-1),
      inv_f(0),
      a(0),
      dx(0),
      dy(0),
      dz(0),
      b(0),
      ep2(0),
      e(0),
      e1(0),
      e2(0),
      c(0) {}

TDatum::TDatum(const TDatum& other) : TDatum() { *this = other; }

TDatum::~TDatum() = default;

TDatum& TDatum::operator=(const TDatum& other) {
  if (this == &other) return *this;
  nombre = other.nombre;
  nombre_ecw = other.nombre_ecw;
  inv_f = other.inv_f;
  a = other.a;
  dx = other.dx;
  dy = other.dy;
  dz = other.dz;
  num_top = other.num_top;
  alias = other.alias;
  Calcula();
  return *this;
}

void TDatum::Calcula() {
  const double f = 1.0 / inv_f;
  if (f < 0) throw_str("Error de sqrt en TDatum::Calcula()");
  // With 1/f = 300 this gives e2 = 2/300 - 1/90000 = 0.0066556.
  e = std::sqrt(2.0 * f - f * f);
  e2 = e * e;
  ep2 = e2 / (1.0 - e2);
  b = a * std::sqrt(1.0 - e2);
  c = a * a / b;
  const double r = std::sqrt(1.0 - e2);
  e1 = (1.0 - r) / (1.0 + r);

  lista_alias.Borra_Todo(true);
  const char* s = alias.c_str();
  while (*s) {
    const char* fin = s;
    while (*fin && *fin != ';') ++fin;
    if (fin > s) {
      DString pieza;
      pieza.strncpy(s, static_cast<int>(fin - s));
      lista_alias.Inserta(&pieza);
    }
    // Steps over a separator but stays on the final NUL, which ends the loop; "A;;B" yields two
    // pieces.
    s = *fin ? fin + 1 : fin;
  }
}

bool TDatum::LeeBin(TFicheroQOR& f, DString& error, int version) {
  f >> nombre >> num_top >> inv_f >> a >> dx >> dy >> dz >> alias;
  if (version >= 2) f >> nombre_ecw;
  if (f.eof()) {
    error = "n error in datumsb.dat";
    return false;
  }
  return true;
}

void TDatum::GuardaBin(TFicheroQOR& f) const {
  f << nombre.c_str() << num_top << inv_f << a << dx << dy << dz << alias.c_str()
    << nombre_ecw.c_str();
}

DString TDatum::NomDatumECW() const {
  if (!nombre_ecw.IsEmpty()) return nombre_ecw;
  DString r;
  r.strncpy(nombre.c_str(), 15);
  return r;
}

bool TDatum::Valido() const {
  // 1/f above 1 puts e2 between 0 and 1, so the roots and divisions of Calcula stay defined.
  return std::isfinite(inv_f) && inv_f > 1.0 && std::isfinite(a) && a > 0 &&
         std::isfinite(dx) && std::isfinite(dy) && std::isfinite(dz);
}
