/*
 * Adds lettered squares to the transverse Mercator of the Irish grid, with a single letter for
 * each 100 km square. The letters come from the table of the British grid, of which only the four
 * western columns are used here.
 */
#include "geodesy/ProyeccionTM_Irish.hpp"

#include "base/vector2D.hpp"
#include "geodesy/ProyeccionTM_BNG.hpp"
#include "geodesy/PuntoProyZona.hpp"

namespace {
const TParamsTM kParamsIrish = {-8.0, 53.5, 250000.0, 200000.0, 1.000035};
}  // namespace

TProyeccion_TM_Irish::TProyeccion_TM_Irish()
    : TProyeccionTMFija(PROY_TM_IRISH, kParamsIrish, "Ireland 1965") {}

TProyeccionVirtual* TProyeccion_TM_Irish::Duplica() const {
  TProyeccion_TM_Irish* p = new TProyeccion_TM_Irish;
  p->params = params;
  return p;
}

const char* TProyeccion_TM_Irish::Nombre_Corto() const { return "Irish Grid"; }
const char* TProyeccion_TM_Irish::Nombre_Largo() const { return "Irish Grid"; }
bool TProyeccion_TM_Irish::Usa_Str_Zonas() const { return true; }

bool TProyeccion_TM_Irish::Proyeccion_a_ProyZona(const vector3D& v, TPuntoProyZona& z) const {
  z.x = v.x;
  z.y = v.y;
  z.zona = "";
  const int i = static_cast<int>(v.x * 1e-5), j = static_cast<int>(v.y * 1e-5);
  if (!(v.x >= 0 && v.y >= 0 && i <= 3 && j <= 4)) {
    z.zona = "--";
    return true;
  }
  // Easting 316000, northing 234000: i = 3 and j = 2 give O and leave 16000, 34000.
  const char letra[2] = {Letra_Cuadro(j, i), 0};
  z.zona = letra;
  z.x -= i * 100000.0;
  z.y -= j * 100000.0;
  return true;
}

bool TProyeccion_TM_Irish::ProyZona_a_Proyeccion(const TPuntoProyZona& z, vector3D& v) const {
  v.x = z.x;
  v.y = z.y;
  v.z = z.z;
  int r = 0, c = 0;
  const char primera = z.zona.c_str()[0];
  // The search stops at the same four columns, so a letter of the fifth, such as P, adds no
  // offset, and neither does "--".
  if (primera && Busca_Letra_Cuadro(primera, 4, r, c)) {
    v.x += c * 100000.0;
    v.y += r * 100000.0;
  }
  return true;
}
