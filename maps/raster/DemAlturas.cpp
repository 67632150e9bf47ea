// Tdem: cell values, interpolated heights and cross-sections.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "maps/raster/Dem.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

// Falls back to the reader when no grid is in memory, and to 0.0 when there is neither. A position
// outside the buffer, or a cell size other than 2 or 4 bytes, gives -1.0. `factor` matters only to
// the reader.
double Tdem::Altura_Celda(int columna, int fila, int factor) const {
  if (!grid) {
    if (!lector) return 0.0;
    // The reader's 16-bit pixel; the offsets do not apply.
    const unsigned v = lector->GetPixelIndex(columna, fila, std::max(factor, 1));
    // A big-endian pixel 0x2C01 swaps to 0x012C, which is 300; the cast to int16_t restores the
    // sign, so 0xFFFF is -1.
    return static_cast<int16_t>(little_endian ? v & 0xFFFF : ((v & 0xFF) << 8) | ((v >> 8) & 0xFF));
  }
  // Clamping repeats the edge cells, so Altura_Proyectada may ask for the column or row just past
  // the last one and still get a height.
  const int c = std::clamp(columna + offset_columna, 0, std::max(columnas - 1, 0));
  const int f = std::clamp(fila + offset_fila, 0, std::max(filas - 1, 0));
  const int64_t pos = static_cast<int64_t>(c) * tam_celda + static_cast<int64_t>(f) * bytes_fila;
  if (pos < 0 || pos + tam_celda > tamanyo_grid) return -1.0;
  const uint8_t* p = grid.get() + pos;
  if (tam_celda == 2) {
    return static_cast<int16_t>(little_endian ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]);
  }
  if (tam_celda == 4) {
    // In the model's byte order, like the 16-bit cells.
    const uint32_t b = little_endian ? p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24)
                                     : (static_cast<uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    float v;
    std::memcpy(&v, &b, 4);
    return v;
  }
  return -1.0;
}

// Row 0 lies at the top extent when dy is positive and at the bottom one otherwise: with dy = -30
// and ext_abajo = 1000, row 2 is at y = 1060. Celda_Coord is the inverse and must change with it.
vector2D Tdem::Coord_Celda(int columna, int fila) const {
  const double x = columna * dx + ext_izquierda;
  const double y = dy > 0 ? ext_arriba - fila * dy : ext_abajo - fila * dy;
  return vector2D(x, y);
}

vector2D Tdem::Celda_Coord(const vector2D& p) const {
  const double c = (p.x - ext_izquierda) / dx;
  const double r = dy > 0 ? -(p.y - ext_arriba) / dy : -(p.y - ext_abajo) / dy;
  return vector2D(c, r);
}

// Mixes the four surrounding cells bilinearly, leaving out those without data. Points up to one
// cell outside the grid take the nearest edge; farther ones give `defecto`.
double Tdem::Altura_Proyectada(const vector2D& p, double defecto, int factor) const {
  const vector2D cr = Celda_Coord(p);
  double c = cr.x, r = cr.y;
  if (!(c >= -1 && r >= -1 && c <= columnas && r <= filas)) return defecto;  // NaN too
  c = c < 0 ? 0 : c >= columnas ? columnas - 1 : c;
  r = r < 0 ? 0 : r >= filas ? filas - 1 : r;
  // A coarse reading returns one cell as it is: no mixing, and a no-data value is not turned into
  // `defecto`.
  if (factor >= 2) return Altura_Celda(static_cast<int>(c), static_cast<int>(r), factor);
  const int c0 = static_cast<int>(c), c1 = static_cast<int>(c + 1);
  const int r0 = static_cast<int>(r), r1 = static_cast<int>(r + 1);
  auto z = [&](int col, int fila) {
    const double v = Altura_Celda(col, fila, 1);
    return v <= no_data ? defecto : v;
  };
  // Absence is marked by `defecto` itself, so a real height equal to it counts as missing too.
  auto presente = [&](double v) { return v != defecto; };
  const double z0 = z(c0, r0), z1 = z(c1, r0), z2 = z(c1, r1), z3 = z(c0, r1);
  // At c = 2.25, r = 5.5 with z0 = 100, z1 = 200, z3 = 140 and z2 = 180, the upper row mixes to
  // 125, the lower to 150, and the result is 137.5.
  const double fx = c - c0, gx = c1 - c, fy = r - r0, gy = r1 - r;
  auto mezcla = [&](double a, double b) {  // a with weight gx, b with weight fx
    if (presente(a) && presente(b)) return (a * gx + b * fx) / (gx + fx);
    if (presente(a)) return a;
    if (presente(b)) return b;
    return defecto;
  };
  const double arriba = mezcla(z0, z1), abajo = mezcla(z3, z2);
  if (arriba <= defecto) return abajo;
  if (abajo <= defecto) return arriba;
  return (abajo * fy + arriba * gy) / (fy + gy);
}

double Tdem::Altura_Coord(const TPuntoCoord& c, double defecto) const {
  vector2D v;
  if (!A_Proyectado(c, v)) return defecto;
  return Altura_Proyectada(v, defecto, 1);
}

void Tdem::Alturas_Puntos(VectorP<TPuntoCoord>& puntos) const {
  for (int i = 0; i < puntos.Numero(); i++) {
    if (!puntos.Ocupado(i)) continue;
    TPuntoCoord& p = puntos[i];
    vector2D v;
    p.altura = static_cast<float>(A_Proyectado(p, v) ? Altura_Proyectada(v, -1.0, 1) : -1.0);
  }
}

// Looks at the single cell under the point, without mixing. `con_margen` widens the extent by one
// cell on each side; `con_dato` also demands that the cell differ from no_data.
bool Tdem::Tiene_Altura(const TPuntoCoord& c, bool con_margen, bool con_dato) const {
  vector2D v;
  if (!A_Proyectado(c, v)) return false;
  const bool dentro = v.x >= ext_izquierda && v.x <= ext_derecha && v.y >= ext_abajo && v.y <= ext_arriba;
  if (!dentro) {
    if (!con_margen) return false;
    const double my = std::fabs(dy);
    if (!(v.x >= ext_izquierda - dx && v.x <= ext_derecha + dx && v.y >= ext_abajo - my && v.y <= ext_arriba + my)) {
      return false;
    }
  }
  // Inside the extent (with its margin) the cell lies on the grid or one
  // beside it; an extent read from an index record may disagree with the
  // grid's size, so the cell is kept on the grid's range before truncation.
  const vector2D cr = Celda_Coord(v);
  const double h = Altura_Celda(static_cast<int>(std::clamp(cr.x, -1.0, static_cast<double>(columnas))),
                                static_cast<int>(std::clamp(cr.y, -1.0, static_cast<double>(filas))), 1);
  return !con_dato || h != no_data;
}

// Appends evenly spaced samples to `salida` without emptying it first. Sampling starts at `desde`
// and stops one step short of `hasta`.
bool Tdem::Calcula_Corte(const vector3D& desde, const vector3D& hasta, VectorP<TPuntoCoord>& salida, bool coords,
                         double paso_minimo, bool sobre_linea) const {
  const double base = std::min(dx, std::fabs(dy));
  const double paso = std::max(base, paso_minimo);
  // Whole cells per step: cells of 30 with a minimum step of 100 give 3, so single cells are read.
  // The 1e6 cap keeps the cast within int.
  const int factor = base > 0 ? static_cast<int>(std::min(paso / base, 1e6)) : 1;
  const double ddx = hasta.x - desde.x, ddy = hasta.y - desde.y;
  const double largo = std::hypot(ddx, ddy);
  // The negated test also catches a NaN length; so short a line adds nothing and still counts as
  // success.
  if (!(largo >= 1e-7)) return true;
  // Bounded: a cross-section never samples more than one point per cell
  // step, and never more than 10^7 points.
  const double muestras = std::min(largo / paso, 1e7);
  // A length of 1000 with step 30 gives 33 samples, about 30.3 apart.
  const int n = std::max(2, static_cast<int>(muestras));
  const double ix = ddx / n, iy = ddy / n, iz = (hasta.z - desde.z) / n;
  double linea = desde.z;
  vector2D p(desde.x, desde.y);
  for (int i = 0; i < n; i++) {
    double h = Altura_Proyectada(p, -9999.0, factor);
    if (sobre_linea) {
      // The higher of ground and straight line wins, so missing ground takes the line's height.
      // `linea` advances on each pass, even when the sample is then dropped.
      h = std::max(h, linea);
      linea += iz;
    }
    // Drops the -9999 of missing ground and also heights of -0.5 or less, such as the -1.0 of an
    // unreadable cell.
    if (h > -0.5) {
      TPuntoCoord c;
      bool bien = true;
      if (coords) {
        bien = A_Coords(p, c);
      } else {
        c.x = p.x;
        c.y = p.y;
      }
      if (bien) {
        c.altura = static_cast<float>(h);
        salida.Inserta_En_VectorP(new TPuntoCoord(c), -1);
      }
    }
    p = vector2D(p.x + ix, p.y + iy);
  }
  return true;
}

// The ends' own heights become z, which the straight line of `sobre_linea` runs between. False
// means that an end could not be projected, not that no sample was found.
bool Tdem::Calcula_Corte(const TPuntoCoord& desde, const TPuntoCoord& hasta, VectorP<TPuntoCoord>& salida,
                         double paso_minimo, bool sobre_linea) const {
  vector2D a, b;
  if (!A_Proyectado(desde, a) || !A_Proyectado(hasta, b)) return false;
  return Calcula_Corte(vector3D(a, desde.altura), vector3D(b, hasta.altura), salida, true, paso_minimo, sobre_linea);
}
