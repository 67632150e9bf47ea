/*
 * Finds the band letter of a UTM zone from a latitude or a northing, and orders, merges, shifts
 * and streams UTM points. The northing tables run from the largest bound down, so the first entry
 * a value passes is its band and their order must be kept. East-west tests look at the zone number
 * before the easting, because eastings of different zones share no common origin.
 */
#include "geodesy/PuntoUTM.hpp"

#include "base/FicheroQOR.hpp"

namespace {

struct Banda {
  double desde;  // lower bound (exclusive in the north, inclusive in the south)
  char letra;
};

// Northern bands: northing above `desde` [m] up to the next entry.
const Banda kNorte[] = {{9328381, 'Z'}, {7989151, 'X'}, {7097190, 'W'}, {6206218, 'V'},
                        {5316405, 'U'}, {4427834, 'T'}, {3540490, 'S'}, {2654263, 'R'},
                        {1768957, 'Q'}, {884308, 'P'},  {0, 'N'}};
// Southern bands by s = 10 000 000 - northing [m]: s from `desde` (included).
const Banda kSur[] = {{7989151, 'C'}, {7097190, 'D'}, {6206218, 'E'}, {5316405, 'F'},
                      {4427834, 'G'}, {3540490, 'H'}, {2654263, 'J'}, {1768957, 'K'},
                      {884308, 'L'},  {0, 'M'}};

int Signo(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

void TZona::Calcula_Letra_Latitud(double lat) {
  static const char kLetras[] = "CDEFGHJKLMNPQRSTUVWX";  // -80..72 in 8-degree bands
  if (lat > 84) {
    letra = 'Z';
  } else if (lat > 72) {
    letra = 'X';
  } else if (lat < -80) {
    letra = 'A';
  } else if (lat > -80) {
    // Band k covers (-80 + 8k, -72 + 8k].
    int k = static_cast<int>((lat + 80.0) / 8.0);
    // A latitude on a bound belongs to the band below: 40 gives k = 15, whose lower bound is 40
    // itself, so k drops to 14, 'S'. The equator likewise becomes 'M'.
    if (-80.0 + 8.0 * k >= lat) --k;
    letra = kLetras[k];
  }
}

void TPuntoUTM::Lee(TFicheroQOR& f) {
  char numero = 0;
  f >> x >> y >> altura >> numero >> zona.letra;
  zona.numero = static_cast<signed char>(numero);
}

void TPuntoUTM::Graba(TFicheroQOR& f) const {
  f << x << y << altura << static_cast<char>(zona.numero) << zona.letra;
}

void TPuntoUTM::Calcula_Letra_Zona(double n, bool norte) {
  if (norte) {
    for (const Banda& b : kNorte) {
      if (n > b.desde) {
        zona.letra = b.letra;
        return;
      }
    }
    return;  // n <= 0: unchanged
  }
  if (n < 0) {
    zona.letra = 'T';
    return;
  }
  // Distance south of the equator: a northing of 9 000 000 gives s = 1 000 000, which first passes
  // 884308, so 'L'.
  const double s = 10000000.0 - n;
  if (s > 8881849) {
    zona.letra = 'A';
    return;
  }
  // Exactly on this limit the letter stays, as Calcula_Letra_Latitud does at -80.
  if (s == 8881849) return;
  for (const Banda& b : kSur) {
    if (s >= b.desde) {
      zona.letra = b.letra;
      return;
    }
  }
}

int TPuntoUTM::Compara_X(const TPuntoUTM& a, const TPuntoUTM& b) {
  if (a.zona.numero != b.zona.numero) return a.zona.numero < b.zona.numero ? -1 : 1;
  return Signo(a.x - b.x);
}

int TPuntoUTM::Compara_Y(const TPuntoUTM& a, const TPuntoUTM& b) { return Signo(a.y - b.y); }

TPuntoUTM TPuntoUTM::minimo_X(const TPuntoUTM& a, const TPuntoUTM& b) {
  TPuntoUTM r(a);
  if (b.zona.numero < a.zona.numero || (b.zona.numero == a.zona.numero && b.x < a.x)) {
    r.x = b.x;
    // The zone must travel with its easting.
    r.zona = b.zona;
  }
  return r;
}

TPuntoUTM TPuntoUTM::maximo_X(const TPuntoUTM& a, const TPuntoUTM& b) {
  TPuntoUTM r(a);
  if (b.zona.numero > a.zona.numero || (b.zona.numero == a.zona.numero && b.x > a.x)) {
    r.x = b.x;
    r.zona = b.zona;
  }
  return r;
}

void TPuntoUTM::Efectua_Offset(const vector3D& d) {
  x += d.x;
  y += d.y;
  altura = static_cast<float>(altura + d.z);
}
