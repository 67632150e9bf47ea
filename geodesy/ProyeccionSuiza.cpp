/*
 * Converts between Swiss grid metres and degrees by evaluating two separate pairs of polynomials,
 * one pair for each direction. Both work on small offsets from Bern, so the forward conversion
 * scales degrees down first and the inverse scales its result back up. No ellipsoid enters the
 * calculation, and the object holds no parameters of its own, which is why the description-line
 * methods have nothing to write or read.
 */
#include "geodesy/ProyeccionSuiza.hpp"

#include "base/vector2D.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"

TProyeccionSuiza::TProyeccionSuiza() : TProyeccionVirtual(PROY_SUIZA) {
  datum_preferido = Lista_Datums().Obten_Datum_Str("CH-1903");
}

void TProyeccionSuiza::Guarda_IMP(DString&) const {}
bool TProyeccionSuiza::Lee_IMP(Vector<DString>&) { return true; }
bool TProyeccionSuiza::Lee_OZI(Vector<DString>&) { return true; }

bool TProyeccionSuiza::Grados_a_Proyeccion(const TPuntoGrados& g, vector3D& v, int) {
  // Offsets from the origin 169028.66" N, 26782.5" E in units of 10000".
  const double f = g.y * 0.36 - 16.902866, l = g.x * 0.36 - 2.67825;
  const double f2 = f * f, f3 = f2 * f, l2 = l * l, l3 = l2 * l, l4 = l2 * l2;
  // At the origin f and l are 0 and only the constants remain, 600000 and 200000. One degree east
  // of it l is 0.36 and f is 0, which gives x of about 676112 and y of about 200485.
  v.y = 200000 + 1000000 * (0.3087707463 * f + 0.0037454089 * l2 + 7.5028e-5 * f2 + 0.000120435 * f3 -
                            0.0001937927 * l2 * f + 4.34e-6 * l2 * f2 - 3.76e-7 * l2 * f3 - 7.346e-7 * l4 +
                            1.444e-7 * l4 * f + 7e-8 * f2 * f3);
  v.x = 600000 + 1000000 * (0.2114285339 * l - 0.010939608 * l * f - 2.658e-6 * l * f2 - 8.53e-6 * l * f3 -
                            4.42327e-5 * l3 + 4.291e-6 * l3 * f - 3.09e-7 * l3 * f2 + 1.97e-8 * l4 * l);
  return true;
}

bool TProyeccionSuiza::Proyeccion_a_Grados(const vector3D& v, TPuntoGrados& g, int) {
  // Metres become thousands of kilometres, the unit the inverse coefficients expect; x = 700000
  // enters as 0.1.
  const double y = (v.y - 200000) * 1e-6, x = (v.x - 600000) * 1e-6;
  const double y2 = y * y, y3 = y2 * y, x2 = x * x, x3 = x2 * x, x4 = x2 * x2;
  // These coefficients are a fit of their own and not the exact algebraic inverse of the forward
  // series, so a round trip comes back close to the start but not bit for bit.
  const double l = 2.67825 + 4.72973056 * x + 0.7925714 * x * y + 0.132812 * x * y2 + 0.0255 * x * y3 -
                   0.04427 * x3 - 0.0255 * x3 * y - 0.0096 * x3 * y2 - 0.00096 * x4 * x;
  const double f = 16.902866 + 3.23864877 * y - 0.0025486 * y2 - 0.013245 * y3 + 4.8e-5 * y2 * y2 -
                   0.27135379 * x2 - 0.0450442 * x2 * y - 0.007553 * x2 * y2 - 0.00146 * x2 * y3 + 0.002442 * x4 +
                   0.00132 * x4 * y;
  // Units of 10000" to degrees.
  g.x = l * 2.7777777777777777;
  // The factor is 10000 / 3600: one unit is 10000 seconds and a degree has 3600.
  g.y = f * 2.7777777777777777;
  return true;
}

TProyeccionVirtual* TProyeccionSuiza::Duplica() const { return new TProyeccionSuiza; }
const char* TProyeccionSuiza::Nombre_Corto() const { return "Swiss Grid"; }
const char* TProyeccionSuiza::Nombre_Largo() const { return "Swiss Grid"; }
bool TProyeccionSuiza::Proyeccion_Con_Sistema_Publico() const { return true; }
bool TProyeccionSuiza::Proyeccion_Publica(bool) const { return true; }

void TProyeccionSuiza::Corta_Rect_Rejilla(TRectCoord& r) const {
  r.Limita_Longitud(-38, 53);
  r.Limita_Latitud(35, 90);
}
