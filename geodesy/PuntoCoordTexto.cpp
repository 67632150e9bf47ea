// Text forms of the position value: the standard text of the waypoint,
// route and track files, the IGC position field, and the latitude and
// longitude texts of the display.
#include <cmath>
#include <cstring>

#include "base/DString.hpp"
#include "base/vector2D.hpp"
#include "base/PalabrasStr.hpp"
#include "base/VectorI.hpp"
#include "services/Config.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/TextoCoord.hpp"

namespace {

const double kNorteFalsoSur = 10000000.0;  // [m]
const int kLargoIGC = 17;                  // DDMMmmmN + DDDMMmmmE

// Whole degrees, whole minutes and thousandths of a minute of |v| [degrees].
// Minutes and thousandths come from one count of thousandths, so that a
// value a hair below a whole minute carries (36.183333333 is 36 11.000, not
// 36 10.000); 60 minutes carry into the degrees.
void Partes_IGC(double v, int& grados, int& minutos, int& milesimas) {
  grados = minutos = milesimas = 0;
  double a = std::fabs(v);
  // The zeros set above stay as the result, and the casts to int below only meet values they can
  // hold.
  if (!(a <= 180.0)) return;  // NaN, infinity, or no coordinate
  double d = std::trunc(a);
  double m = a * 60.0 - 60.0 * d;
  // For 36.183333333, m is 10.99999998 and the count 10999.99998; the added 0.001 lifts it over
  // 11000 before the cut, giving 11 minutes and 0 thousandths. Beyond that small allowance the
  // value is cut, not rounded.
  const int total = static_cast<int>(std::trunc(m * 1000.0 + 0.001));
  grados = static_cast<int>(d);
  minutos = total / 1000;
  milesimas = total % 1000;
  // Happens only when the 0.001 tips the count to 60000: 35.99999999999 arrives as 35 degrees 60
  // minutes and leaves as 36 degrees 0 minutes.
  if (minutos >= 60) {
    minutos -= 60;
    ++grados;
  }
}

// Does not check the length of the text, so the caller must know that desde + n characters exist;
// Lee_Coord_IGC tests that first.
bool Digitos(const char* t, int desde, int n) {
  for (int i = desde; i < desde + n; i++)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

// Expects characters already accepted by Digitos; at the five digits used here the int cannot
// overflow.
int Entero(const char* t, int desde, int n) {
  int v = 0;
  for (int i = desde; i < desde + n; i++) v = v * 10 + (t[i] - '0');
  return v;
}

// A value word of the standard text: the number at its start, negated when
// an S or W follows its first character.
double Valor_Palabra(const char* w) {
  double v = Datof(w);
  // The test of w[0] comes first because in an empty word w + 1 would already lie past the
  // terminator.
  if (w[0] && (std::strchr(w + 1, 'S') || std::strchr(w + 1, 'W'))) v = -v;
  return v;
}

// A word with neither letter counts as no latitude, which leaves the easting and northing words of
// UTM texts in their written order.
bool Latitud_Primero(const char* w) { return w[0] && (std::strchr(w + 1, 'N') || std::strchr(w + 1, 'S')); }

}  // namespace

void Latitud_a_String(const TPuntoCoord& p, DString& out, int formato) {
  Formatea_Angulo(true, out, std::fabs(p.y), p.y >= 0 ? 'N' : 'S', formato);
}

void Longitud_a_String(const TPuntoCoord& p, DString& out, int formato) {
  Formatea_Angulo(false, out, std::fabs(p.x), p.x >= 0 ? 'E' : 'W', formato);
}

void LatLon_a_String(const TPuntoCoord& p, DString& out, bool tabs, int formato) {
  DString lon;
  Latitud_a_String(p, out, formato);
  Longitud_a_String(p, lon, formato);
  out << (tabs ? "\t" : " ") << lon;
}

// Sign and size are written apart, with zero taking N and E. Latitude 36.183333333 and longitude
// -5.5 give "3611000N00530000W".
void Coord_a_String_IGC(const TPuntoCoord& p, DString& out) {
  int gy, my, ky, gx, mx, kx;
  Partes_IGC(p.y, gy, my, ky);
  Partes_IGC(p.x, gx, mx, kx);
  out.Dsprintf("%02d%02d%03d%c%03d%02d%03d%c", gy, my, ky, p.y >= 0 ? 'N' : 'S', gx, mx, kx,
               p.x >= 0 ? 'E' : 'W');
}

bool Lee_Coord_IGC(TPuntoCoord& p, const char* t) {
  // Looks at no more than the 17 characters of the field, so t may point into a longer record.
  if (!t || std::memchr(t, 0, kLargoIGC)) return false;  // shorter than kLargoIGC
  if (!Digitos(t, 0, 7) || !Digitos(t, 8, 8)) return false;
  // One sixtieth of a thousandth: minutes and thousandths are read together as one five-digit
  // count, so "3611000N" is 36 + 11000 / 60000 = 36.18333 degrees.
  const double kMilesimaMinuto = 0.000016666666666666667;  // [degrees]
  double lat = Entero(t, 0, 2) + Entero(t, 2, 5) * kMilesimaMinuto;
  double lon = Entero(t, 8, 3) + Entero(t, 11, 5) * kMilesimaMinuto;
  p.y = t[7] == 'N' ? lat : -lat;
  p.x = t[16] == 'E' ? lon : -lon;
  return true;
}

bool TPuntoCoord::A_ProyStandard(EProyeccion tipo, DString& zona, double& px, double& py, int) const {
  if (tipo == PROY_UTM) {
    TPuntoUTM u;
    A_UTM(u, -1);
    px = u.x;
    py = u.y;
    // The standard text adds a second false northing in the south; the
    // reader takes it off again (files hold such values).
    if (u.zona.Es_Sur()) py += kNorteFalsoSur;
    u.zona.A_Str(zona);
    return true;
  }
  if (tipo == PROY_LATLON) {
    px = x;
    py = y;
    // Keeps the text at three words like the UTM one; Lee_ProyStandard does not look at the zone
    // for this kind.
    zona = "A";
    return true;
  }
  return false;
}

bool TPuntoCoord::Lee_ProyStandard(EProyeccion tipo, const char* zona, double px, double py, int) {
  if (tipo == PROY_UTM) {
    TPuntoUTM u;
    u.x = px;
    u.y = py;
    u.zona.Lee_Str(zona);
    // The zone has to be read before this, since its letter decides the hemisphere. A text
    // northing of 19 990 000 in zone 30M becomes 9 990 000, the standard UTM value.
    if (u.zona.Es_Sur()) u.y -= kNorteFalsoSur;
    *this = u;
    return true;
  }
  if (tipo == PROY_LATLON) {
    // The text carries no altitude, so an earlier one must not survive; aux is left as it was.
    altura = 0;
    x = px;
    y = py;
    return true;
  }
  return false;
}

void TPuntoCoord::Graba_Str(DString& out, const char* separador, EProyeccion tipo) const {
  DString zona;
  // These zeros are what gets written for a kind that A_ProyStandard does not handle, as its
  // result is not tested here.
  double px = 0, py = 0;
  A_ProyStandard(tipo, zona, px, py, -1);
  char sep = separador ? separador[0] : 0;
  out << zona << sep;
  out.SetPrecision_Floats(tipo == PROY_LATLON ? 10 : 1);
  // Latitude is written first although px holds the longitude; the hemisphere letters let Lee_Str
  // put the pair back in order. UTM values have no letters and go out easting first.
  if (tipo == PROY_LATLON) {
    out << std::fabs(py) << kGradoTexto << (py >= 0 ? 'N' : 'S') << sep;
    out << std::fabs(px) << kGradoTexto << (px >= 0 ? 'E' : 'W');
  } else {
    out << px << sep << py;
  }
}

bool TPuntoCoord::Lee_Str(DString& text, const char* separadores, EProyeccion tipo) {
  Vector<DString> palabras(4, 4);
  text.Separa_En_Palabras(separadores, palabras, 3);
  return Lee_Str(palabras, 0, tipo);
}

bool TPuntoCoord::Lee_Str(Vector<DString>& palabras, int primera, EProyeccion tipo) {
  // Three words are needed from primera on: the zone and two values.
  if (primera < 0 || primera + 2 >= palabras.Numero()) return false;
  const char* v1 = palabras[primera + 1].c_str();
  const char* v2 = palabras[primera + 2].c_str();
  double a = Valor_Palabra(v1), b = Valor_Palabra(v2);
  // Lee_ProyStandard wants x first. Words of 36.5 N and 5.25 W are read as a = 36.5 and b = -5.25,
  // and the swap makes -5.25 the longitude.
  if (Latitud_Primero(v1)) std::swap(a, b);
  return Lee_ProyStandard(tipo, palabras[primera].c_str(), a, b, -1);
}

// Follows the same rules as the Vector form, reading the pieces of a TPalabrasStr; a change to one
// belongs in both.
bool TPuntoCoord::Lee_Str(TPalabrasStr& palabras, int primera, EProyeccion tipo) {
  if (primera < 0 || primera + 2 >= palabras.Numero()) return false;
  const char* v1 = palabras.Trozo(primera + 1);
  const char* v2 = palabras.Trozo(primera + 2);
  double a = Valor_Palabra(v1), b = Valor_Palabra(v2);
  if (Latitud_Primero(v1)) std::swap(a, b);
  return Lee_ProyStandard(tipo, palabras.Trozo(primera), a, b, -1);
}

void TPuntoCoord::Coord_a_String_Debug(DString& out) const { out << " x=" << x << "y=" << y; }

namespace {

// Grid metres rounded half up, in decimal.
void Anade_Metros(DString& out, double v) {
  DString t;
  t.Dsprintf("%lld", static_cast<long long>(v + 0.5));
  out << t;
}

void Texto_Rejilla(const TPuntoCoord& p, EProyeccion tipo, DString& out, bool tabs) {
  // The position is first taken to the plain grid of the kind in the configured datum. If a
  // projection object exists for the kind, that x and y are then split into a zone text and the
  // coordinates that go with it.
  TPuntoCoordE e(p);
  e.Convierte_Tipo(tipo, true, -1);
  double x = e.Get_x(), y = e.Get_y();
  DString zona;
  TProyeccion proy;
  if (proy.SetTipo(tipo)) {
    TPuntoProyZona z;
    if (!proy.GetProyeccion()->Proyeccion_a_ProyZona(vector3D(x, y, 0), z)) {
      // Replaces the whole text, so a failed zone split never shows half a coordinate.
      out = "---";
      return;
    }
    x = z.x;
    y = z.y;
    zona = z.zona;
  }
  // Grids without zone text start directly with x, with no leading separator.
  if (!zona.IsEmpty()) out << zona << (tabs ? "\t" : "  ");
  if (!tabs) out << "x=";
  Anade_Metros(out, x);
  out << (tabs ? "\t" : "  y=");
  Anade_Metros(out, y);
}

}  // namespace

void TPuntoCoord::Coord_a_String(EProyeccion tipo, DString& out, bool tabs) const {
  out.Vacia();
  // An unfilled point gives an empty text.
  if (!Rellenado()) return;
  if (tipo == PROY_UTM) {
    TPuntoUTM u;
    A_UTM(u, -1);
    DString zona, ux, uy;
    u.zona.A_Str(zona);
    u.X_a_String(ux);
    u.Y_a_String(uy);
    out << zona << (tabs ? "\t" : "  x=") << ux << (tabs ? "\t" : "  y=") << uy;
  } else if (tipo == PROY_LATLON) {
    LatLon_a_String(*this, out, tabs, -1);
  } else {
    Texto_Rejilla(*this, tipo, out, tabs);
  }
}

void TPuntoCoord::Coord_a_String(DString& out, bool tabs) const { Coord_a_String(config_global.Sistema, out, tabs); }

void TPuntoCoord::Coord_a_String_X(DString& out) const {
  // Every system other than UTM, grids included, shows the longitude here and the latitude in
  // Coord_a_String_Y.
  if (config_global.Sistema != PROY_UTM) {
    Longitud_a_String(*this, out, -1);
    return;
  }
  TPuntoUTM u;
  A_UTM(u, -1);
  DString t;
  // The metres are cut, not rounded: 412345.9 shows as 412345. The band letter is left out.
  t.Dsprintf("%02d  %06d", static_cast<int>(u.zona.numero), static_cast<int>(u.x));
  out << t;
}

void TPuntoCoord::Coord_a_String_Y(DString& out) const {
  if (config_global.Sistema != PROY_UTM) {
    Latitud_a_String(*this, out, -1);
    return;
  }
  TPuntoUTM u;
  A_UTM(u, -1);
  // The zone is not repeated here, as the X text already carries its number.
  out.Dsprintf("%07d", static_cast<int>(u.y));
}
