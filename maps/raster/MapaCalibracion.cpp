// The calibration of a map: fitting the projection to the calibration
// points, the two matrices between projected coordinates and image pixels,
// the conversions built on them, the residual error, the scale and the
// point-in-map test.
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/MatrizTransformacion.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

// Links three spaces: coordinates, projected plane and image pixels. Ajusta_Proyeccion must run
// first, because it fills the working coordinates and projected positions of the points;
// Crea_Matriz_Transformacion then fits the plane to the pixels and keeps the inverse. Conversions,
// corners, scale, error and point test all rest on that pair of matrices. Image rows grow
// downwards and the plane upwards, so the matrices work with negated pixel y and each conversion
// flips the sign. The value -1 is passed as datum index because working coordinates are already in
// the configured datum.
constexpr int kDatumConfigurado = -1;

// The UTM zone of the usable points' mean position (datum of the chart).
void Ajusta_Zona_UTM(TChartBase& c) {
  double sx = 0.0, sy = 0.0;
  int n = 0;
  for (int i = 0; i < c.puntos.Numero(); ++i) {
    const TPuntoUnion& p = c.puntos[i];
    TPuntoGrados g;
    // Points that are unusable or cannot be converted do not weigh on the mean.
    if (!p.Usable() || !p.coord.A_Grados(g, c.datum)) continue;
    sx += g.x;
    sy += g.y;
    ++n;
  }
  // With fewer than two good points the projection keeps the zone it had.
  if (n < 2) return;
  TPuntoUTM u;
  // One zone for the whole map keeps the points on a single grid: longitudes 1 and 3 average 2,
  // which lies in zone 31.
  TPuntoCoord(sx / n, sy / n).A_UTM(u, c.datum);
  c.proyeccion.Set_Zona_UTM(u.zona);
}

}  // namespace

bool TChartBase::Coords_a_Proyeccion(const TPuntoCoordE& c, vector2D& v) const {
  // Flat coordinates are already positions in the plane, so no projection is applied.
  if (coords_planas) {
    v = vector2D(c.Get_x(), c.Get_y());
    return true;
  }
  vector3D w;
  const bool ok = proyeccion.CoordsE_a_Proyeccion(c, w, kDatumConfigurado);
  v = vector2D(w.x, w.y);
  return ok;
}

bool TChartBase::Coords_a_Proyeccion(const TPuntoCoord& c, vector2D& v) const {
  return Coords_a_Proyeccion(TPuntoCoordE(c), v);
}

bool TChartBase::Proyeccion_a_Pixel(const vector2D& v, vector2D& pixel) const {
  const vector2D uv = matriz_proy_pixel * v;
  // Undoes the sign used in the fit: a result of (120, -80) is pixel (120, 80).
  pixel = vector2D(uv.x, -uv.y);
  return true;
}

bool TChartBase::Ajusta_Proyeccion(DString& error) {
  if (puntos.Numero() < 2) return false;
  try {
    const EProyeccion tipo_proy = proyeccion.GetTipo();
    // A zone read from the calibration is respected; it is worked out only when the number is
    // below 1.
    if ((tipo_proy == PROY_UTM || tipo_proy == PROY_DEFAULT) && proyeccion.Get_Zona_UTM().numero < 1) Ajusta_Zona_UTM(*this);
    // A degree of longitude and one of latitude differ in length, so with two points each axis
    // gets its own scale.
    if (tipo_proy == PROY_LATLON && puntos.Numero() == 2) escalas_separadas = 1;
    const int configurado = TListaDatums::Indice_Configurado();
    for (int i = 0; i < puntos.Numero(); ++i) {
      TPuntoUnion& p = puntos[i];
      // The original coord stays in the map's datum and the copy is converted, so the method can
      // be repeated after a datum change without adding up conversions. Unusable points are
      // converted too.
      p.coord_trabajo = p.coord;
      if (datum != configurado) p.coord_trabajo.Convierte_Datum(datum, configurado);
    }
    int usables = 0;
    for (int i = 0; i < puntos.Numero(); ++i) {
      TPuntoUnion& p = puntos[i];
      if (!p.Usable()) continue;
      // One usable point that cannot be projected stops the whole fit; the error gives its index,
      // counted from 0.
      if (!Coords_a_Proyeccion(p.coord_trabajo, p.proyectado)) {
        DString linea, texto;
        proyeccion.Guarda_IMP(linea);
        p.coord_trabajo.valor.Coord_a_String_Debug(texto);
        char num[16];
        std::snprintf(num, sizeof num, "%d", i);
        error = "Error calculating projection point: ";
        error += num;
        error += "  Projection: ";
        error += linea;
        error += "  Point: ";
        error += texto;
        return false;
      }
      ++usables;
    }
    if (usables < 2) {
      error = "Map with wrong calibration points";
      return false;
    }
    return true;
  } catch (const TErrorQOR&) {
    // The program's own errors go up to the caller; any other exception becomes a plain false.
    throw;
  } catch (...) {
    return false;
  }
}

bool TMapa::Crea_Matriz_Transformacion() {
  std::vector<vector2D> origen, destino;
  for (int i = 0; i < puntos.Numero(); ++i) {
    TPuntoUnion& p = puntos[i];
    p.pixel_ajuste = vector2D(p.pixel.x, -p.pixel.y);
    if (!p.Usable()) continue;
    // The offset goes into the fit itself, so a plane position taken back from a pixel includes
    // it.
    origen.emplace_back(p.proyectado.x + offset.x, p.proyectado.y + offset.y);
    destino.push_back(p.pixel_ajuste);
  }
  // Returns before either matrix is touched, so the former calibration stays.
  if (origen.size() < 2) return false;
  // Projected coordinates run to millions of metres: the least-squares fit
  // loses a good part of a pixel to rounding unless they are centred first.
  vector2D c(0.0, 0.0);
  for (const vector2D& o : origen) c = vector2D(c.x + o.x, c.y + o.y);
  c = vector2D(c.x / origen.size(), c.y / origen.size());
  for (vector2D& o : origen) o = vector2D(o.x - c.x, o.y - c.y);
  // Works on a copy, so a failed fit does not spoil the matrix in use.
  TMatriz3 m = matriz_proy_pixel;
  if (!Calcula_Matriz_Transformacion(static_cast<int>(origen.size()), origen.data(), destino.data(),
                                     escalas_separadas != 0, m))
    return false;
  // The fit was made on x - c, so the shift is moved into the translation. With factor 0.1, centre
  // 500000 and translation 400 the new translation is 400 - 50000 = -49600, and x = 501000 still
  // gives 50100 - 49600 = 500.
  m.m[0][2] -= m.m[0][0] * c.x + m.m[0][1] * c.y;
  m.m[1][2] -= m.m[1][0] * c.x + m.m[1][1] * c.y;
  matriz_proy_pixel = m;
  return matriz_proy_pixel.Inversa(matriz_pixel_proy);
}

bool TMapa::Coords_a_Pixel(const TPuntoCoordE& c, vector2D& pixel) const {
  vector2D v;
  if (!Coords_a_Proyeccion(c, v)) return false;
  return Proyeccion_a_Pixel(v, pixel);
}

bool TMapa::Pixel_a_Coords(const vector2D& pixel, TPuntoCoord& c) const {
  // The reverse path: flip y first, then apply the inverse matrix.
  const vector2D v = matriz_pixel_proy * vector2D(pixel.x, -pixel.y);
  if (coords_planas) {
    c.x = v.x;
    c.y = v.y;
    return true;
  }
  return proyeccion.Proyeccion_a_Coords2D(v, c, kDatumConfigurado);
}

// Metres pass unchanged except in latitude and longitude, where the units are angular and their
// length depends on the latitude. There the shift is measured at the centre of the map.
bool TMapa::Metros_a_Unidades_Proyeccion(const vector2D& metros, vector2D& unidades) const {
  if (coords_planas || proyeccion.GetTipo() != PROY_LATLON) {
    unidades = metros;
    return true;
  }
  // Without an image size the first calibration point stands in for the centre.
  const vector2D pixel = ancho > 0 && alto > 0 ? vector2D(ancho / 2.0, alto / 2.0)
                         : puntos.Numero() > 0  ? puntos[0].pixel
                                                : vector2D(0.0, 0.0);
  const vector2D v = matriz_pixel_proy * vector2D(pixel.x, -pixel.y) - offset;
  TPuntoCoord centro;
  if (!proyeccion.Proyeccion_a_Coords2D(v, centro, kDatumConfigurado)) return false;
  const double fi = centro.y * M_PI / 180;
  // Within 0.01 degrees of a pole the cosine is almost zero, and the division by it would give
  // huge longitudes.
  if (!std::isfinite(fi) || std::cos(fi) < std::sin(0.01 * M_PI / 180)) return false;
  // Radii of curvature [m]: M along the meridian, N cos(latitude) along the parallel.
  const TDatum& d = Lista_Datums()[Lista_Datums().Existe(datum) ? datum : kDatumConfigurado];
  const double w = 1.0 - d.e2 * std::sin(fi) * std::sin(fi);
  const double radio_n = d.a / std::sqrt(w), radio_m = d.a * (1.0 - d.e2) / (w * std::sqrt(w));
  // On the equator with a = 6378137, 1000 m east is 1000 / 6378137 * 180 / pi, about 0.00898
  // degrees.
  const TPuntoCoord movido(centro.x + metros.x / (radio_n * std::cos(fi)) * 180 / M_PI,
                           centro.y + metros.y / radio_m * 180 / M_PI);
  vector2D a, b;
  if (!proyeccion.Coords_a_Proyeccion2D(centro, a, kDatumConfigurado) ||
      !proyeccion.Coords_a_Proyeccion2D(movido, b, kDatumConfigurado))
    return false;
  // Taking the difference of two projected points cancels the origin of the projection.
  unidades = b - a;
  return true;
}

// Clockwise from the top left; the sign test in Contiene_Punto depends on this order.
bool TMapa::Esquinas_Coords(TPuntoCoord e[4]) const {
  const vector2D px[4] = {{0.0, 0.0}, {double(ancho), 0.0}, {double(ancho), double(alto)}, {0.0, double(alto)}};
  for (int i = 0; i < 4; ++i)
    if (!Pixel_a_Coords(px[i], e[i])) return false;
  if (!coords_planas) {
    for (int i = 0; i < 4; ++i) {
      e[i].Asegura_LimitesY();
      e[i].Asegura_LimitesX();
    }
  }
  return true;
}

bool TMapa::Puntos_Medios_Coords(TPuntoCoord m[4]) const {
  // Whole-number halves: a width of 801 puts the middle at 400.
  const int w2 = ancho / 2, h2 = alto / 2;
  const vector2D px[4] = {{double(w2), 0.0}, {double(ancho), double(h2)}, {double(w2), double(alto)}, {0.0, double(h2)}};
  for (int i = 0; i < 4; ++i)
    if (!Pixel_a_Coords(px[i], m[i])) return false;
  for (int i = 0; i < 4; ++i) m[i].Asegura_LimitesY();
  return true;
}

// The first two points are left out and the mean distance of the rest is divided by the longer
// side of the map. A mean of 30 m on 2000 pixels at 0.1 pixels per metre gives 30 / 20000 =
// 0.0015. With fewer than three points the stored error does not change.
bool TMapa::Calcula_Error_Calibracion(DString& error) {
  if (puntos.Numero() < 3) return true;
  try {
    double suma = 0.0;
    for (int i = 2; i < puntos.Numero(); ++i) {
      TPuntoCoord c;
      if (!Pixel_a_Coords(puntos[i].pixel, c)) {
        error = "Error in the projection calculations. (proy=>coords)";
        return false;
      }
      // Both positions are in the configured datum, since coord_trabajo was converted by
      // Ajusta_Proyeccion.
      suma += c.Distancia(puntos[i].coord_trabajo.A_PuntoCoord(), DIST_ESFERA);
    }
    const double media = suma / (puntos.Numero() - 2);
    const double s = Escala();
    const double lado = std::fmax(ancho / s, alto / s);
    error_calibracion = media / lado;
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

// Pixels per metre; 1.0 is the answer when no scale can be worked out.
double TMapa::Calcula_Escala() const {
  if (coords_planas) return 1.0;
  if (mundo && Lista_Datums().Numero() > 0) {
    vector2D a, b;
    // On a world map the scale is taken along the equator: longitudes 90 and -90 lie half a
    // circumference apart. If that is 1800 pixels, 1800 / 20037508 m is about 0.00009.
    if (Coords_a_Pixel(TPuntoCoord(90.0, 0.0), a) && Coords_a_Pixel(TPuntoCoord(-90.0, 0.0), b)) {
      const double dx = a.x - b.x, dy = a.y - b.y;
      return std::sqrt(dx * dx + dy * dy) / (M_PI * Lista_Datums()[0].a);
    }
  }
  if (puntos.Numero() < 2) return 1.0;
  const TPuntoUnion& p0 = puntos[0];
  const TPuntoUnion& p1 = puntos[1];
  const double px = p0.pixel.x - p1.pixel.x, py = p0.pixel.y - p1.pixel.y;
  const double p = std::sqrt(px * px + py * py);
  const double dx = p0.proyectado.x - p1.proyectado.x, dy = p0.proyectado.y - p1.proyectado.y;
  double d = std::sqrt(dx * dx + dy * dy);
  if (!mundo) {
    double k1 = 1.0, k2 = 1.0;
    proyeccion.Calcula_K(p0.coord_trabajo.A_PuntoCoord(), k1, k2);
    // The mean of the two scale factors at the first point corrects the projected distance.
    d *= (k1 + k2) / 2.0;
  }
  // Points that coincide would otherwise divide by zero.
  if (d < 1.0) d = 1.0;
  const double r = p / d;
  // A scale near zero is replaced, because callers divide by it.
  return std::fabs(r) < 1e-7 ? 1.0 : r;
}

double TMapa::Escala() const {
  if (coords_planas) return 1.0;
  double mpix = 0.0;
  // A vector map with no image knows its metres per pixel, so its inverse is used before the
  // calibration points.
  if (nombre_imagen.IsEmpty() && vectorial && vectorial->ScaleMpix(mpix) && mpix > 1e-7) return 1.0 / mpix;
  return Calcula_Escala();
}

// The inverse of the scale: 0.2 pixels per metre gives 5. Here the vector map's value comes first
// even when there is an image.
double TMapa::Escala_MPix() const {
  if (coords_planas) return 1.0;
  double mpix = 0.0;
  if (vectorial && vectorial->ScaleMpix(mpix)) return mpix;
  const double s = Calcula_Escala();
  return s > 1e-7 ? 1.0 / s : s;
}

// The corners together must pass 70 degrees north and south and 175 degrees east and west. Early
// returns leave the flag at 0.
void TMapa::Detecta_Mundo() {
  mundo = 0;
  const EProyeccion t = proyeccion.GetTipo();
  if (t != PROY_LATLON && t != PROY_MERCATOR) return;
  TPuntoCoord e[4];
  if (!Esquinas_Coords(e)) return;
  bool n = false, s = false, este = false, oeste = false;
  for (const TPuntoCoord& c : e) {
    n |= c.y > 70.0;
    s |= c.y < -70.0;
    este |= c.x > 175.0;
    oeste |= c.x < -175.0;
  }
  mundo = n && s && este && oeste;
}

bool TMapa::Contiene_Punto(const TPuntoCoord& p, int nivel) {
  try {
    if (capas) {
      // A layered map answers through its layers alone; its own rectangle is not tested.
      for (int i = 0; i < capas->mapas.Numero(); ++i)
        if (capas->mapas.Ocupado(i) && capas->mapas[i].Contiene_Punto(p, nivel)) return true;
      return false;
    }
    // A hit in the vector data is enough, while a miss still goes on to the rectangle.
    if (vectorial && vectorial->Contiene_Punto(p, nivel)) return true;
    TPuntoCoord e[4];
    if (!Esquinas_Coords(e)) return false;
    vector2D q[4], v;
    for (int i = 0; i < 4; ++i)
      if (!proyeccion.Coords_a_Proyeccion2D(e[i], q[i], kDatumConfigurado)) return false;
    if (!proyeccion.Coords_a_Proyeccion2D(p, v, kDatumConfigurado)) return false;
    for (int i = 0; i < 4; ++i) {
      const vector2D& a = q[i];
      const vector2D& b = q[(i + 1) % 4];
      const double sx = b.x - a.x, sy = b.y - a.y;
      // An edge of almost no length has no side to test, so the map contains nothing.
      if (sx * sx + sy * sy < 1e-5) return false;
      // With the corners clockwise and y upwards, the inside gives a negative product on each
      // edge. For the top edge (0,10) to (10,10), the point (5,5) gives 10 * -5 = -50, inside, and
      // (5,12) gives 20, outside. A point exactly on an edge is outside.
      const double cruz = sx * (v.y - a.y) - sy * (v.x - a.x);
      if (cruz >= 0.0) return false;
    }
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

void TMapa::Poligono_Coords_a_Pixel() {
  if (poligono_coords.Numero_Puntos() == 0) return;
  poligono_pixels.clear();
  for (int i = 0; i < poligono_coords.Numero_Puntos(); ++i) {
    vector2D px(0.0, 0.0);
    // The result is not checked: a vertex that fails still adds an entry, so pixel and coordinate
    // indexes match.
    Coords_a_Pixel(TPuntoCoordE(poligono_coords.puntos[i]), px);
    poligono_pixels.push_back(px);
  }
}

void TMapa::Poligono_Pixel_a_Coords() {
  // A vector map keeps the polygon given by its reader.
  if (!nombre_vectorial.IsEmpty() || poligono_pixels.empty()) return;
  poligono_coords.Vacia_Puntos();
  bool ok = true;
  for (const vector2D& px : poligono_pixels) {
    TPuntoCoord c;
    ok &= Pixel_a_Coords(px, c);
    c.altura = -1.0f;
    *poligono_coords.puntos.Nuevo() = c;
  }
  // One vertex that cannot be converted empties the polygon, so a partial outline is never kept.
  if (!ok) {
    poligono_coords.Vacia_Puntos();
    return;
  }
  poligono_coords.Calcula_Extremos();
  poligono_coords.Calcula_Longitud();
  poligono_coords.tipo_poli = 6;
}
