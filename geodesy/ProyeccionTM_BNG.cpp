/*
 * Adds lettered squares to the transverse Mercator of the British grid. Proyeccion_a_ProyZona
 * splits a full easting and northing into two letters and a remainder, and ProyZona_a_Proyeccion
 * adds the offsets of the letters back. Both directions rely on the same letter table, which the
 * Irish grid shares.
 */
#include "geodesy/ProyeccionTM_BNG.hpp"

#include "base/vector2D.hpp"
#include "geodesy/PuntoProyZona.hpp"

namespace {

const char* const kLetras[5] = {"VWXYZ", "QRSTU", "LMNOP", "FGHJK", "ABCDE"};
const TParamsTM kParamsBNG = {-2.0, 49.0, -100000.0, 400000.0, 0.9996013};

}  // namespace

// There is no range check: both indexes must be 0 to 4.
char Letra_Cuadro(int fila, int columna) { return kLetras[fila][columna]; }

bool Busca_Letra_Cuadro(char c, int columnas, int& fila, int& columna) {
  for (int r = 0; r < 5; ++r) {
    for (int k = 0; k < columnas; ++k) {
      if (kLetras[r][k] == c) {
        fila = r;
        columna = k;
        return true;
      }
    }
  }
  return false;
}

TProyeccion_TM_BNG::TProyeccion_TM_BNG()
    : TProyeccionTMFija(PROY_TM_BNG, kParamsBNG, "Ord Srvy Grt Britn") {}

TProyeccionVirtual* TProyeccion_TM_BNG::Duplica() const {
  TProyeccion_TM_BNG* p = new TProyeccion_TM_BNG;
  p->params = params;
  return p;
}

const char* TProyeccion_TM_BNG::Nombre_Corto() const { return "BGN (British National Grid)"; }
const char* TProyeccion_TM_BNG::Nombre_Largo() const { return "BGN (British National Grid)"; }
bool TProyeccion_TM_BNG::Usa_Str_Zonas() const { return true; }

bool TProyeccion_TM_BNG::Proyeccion_a_ProyZona(const vector3D& v, TPuntoProyZona& z) const {
  z.x = v.x;
  z.y = v.y;
  z.zona = "";
  const int i = static_cast<int>(v.x * 2e-6), j = static_cast<int>(v.y * 2e-6);
  // The limits keep j + 1 and i + 2 inside the table. The sign is tested on v itself because the
  // casts truncate towards zero, so -100000 m would also give index 0.
  if (!(v.x >= 0 && v.y >= 0 && i <= 2 && j <= 3)) {
    z.zona = "--";
    return true;
  }
  // The false origin lies in the 500 km square "S".
  char letras[3] = {Letra_Cuadro(j + 1, i + 2), 0, 0};
  // Easting 530000, northing 180000: i = 1 and j = 0 give T and leave 30000, 180000; then i2 = 0
  // and j2 = 1 give Q and leave 30000, 80000.
  z.x -= i * 500000.0;
  z.y -= j * 500000.0;
  const int i2 = static_cast<int>(z.x * 1e-5), j2 = static_cast<int>(z.y * 1e-5);
  if (i2 >= 0 && i2 <= 4 && j2 >= 0 && j2 <= 4) {
    letras[1] = Letra_Cuadro(j2, i2);
    z.x -= i2 * 100000.0;
    z.y -= j2 * 100000.0;
  }
  z.zona = letras;
  return true;
}

bool TProyeccion_TM_BNG::ProyZona_a_Proyeccion(const TPuntoProyZona& z, vector3D& v) const {
  v.x = z.x;
  v.y = z.y;
  v.z = z.z;
  const char* t = z.zona.c_str();
  int r = 0, c = 0;
  // A character not in the table, such as the "-" of "--", adds nothing, so full values pass
  // through unchanged.
  if (t[0] && Busca_Letra_Cuadro(t[0], 5, r, c)) {
    v.x += (c - 2) * 500000.0;
    v.y += (r - 1) * 500000.0;
  }
  if (t[0] && t[1] && Busca_Letra_Cuadro(t[1], 5, r, c)) {
    v.x += c * 100000.0;
    v.y += r * 100000.0;
  }
  return true;
}
