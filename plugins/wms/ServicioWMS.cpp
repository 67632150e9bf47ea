/*
 * Turns a map-server description into a virtual image and zones of that image into request URLs.
 * Lee_Descripcion comes first: it runs Calcula, which sets the corners and the pixel size that the
 * other functions read. A zone is then cut with Recorta_Zona before URL_GetMap, which converts its
 * limits through Punto without checking them.
 */
#include "plugins/wms/ServicioWMS.hpp"

#include <algorithm>
#include <cmath>

#include "platform/NumerosC.hpp"

namespace kt_wms {

using kt_plugin::Formato;

namespace {

constexpr double kGradosARadianes = 0.017453292519943295;
constexpr double kRadioTierra = 6378137.0;  // [m]
// The reciprocal of kRadioTierra: change both together, or Punto no longer undoes the scaling in
// Calcula.
constexpr double kMetrosARadianes = 1.567855942887398e-07;
constexpr double kRadianesAGrados = 57.29577951308232;
constexpr int kCeldaMaxima = 256;  // [pixels]

}  // namespace

bool TDescripcionWMS::Clave_Propia(const std::string& clave, const std::string& valor) {
  if (clave == "WEB") web = valor;
  else if (clave == "PARAMS") parametros = valor;
  else if (clave == "MAXZOOMLEVEL") zoom_maximo = kt_platform::Strtod_C(valor.c_str(), nullptr);
  else return false;
  return true;
}

void TDescripcionWMS::Calcula() {
  cache_dx = std::min(cache_dx, kCeldaMaxima);
  cache_dy = std::min(cache_dy, kCeldaMaxima);
  // With COORDS = 1, degrees become metres at the equator's rate, about 111319.49 per degree, for
  // latitude too. One degree at a scale of 100 gives 1113 pixels, the fraction dropped.
  const double f = coords == 1 ? kGradosARadianes * kRadioTierra : 1.0;
  X1 = lon1 * f;
  Y1 = lat1 * f;
  X2 = lon2 * f;
  Y2 = lat2 * f;
  // A scale of 0 or a huge extent makes no image: the sizes stay in range.
  const double w = (X2 - X1) * (1 / escala), h = (Y2 - Y1) * (1 / escala);
  ancho = w >= 0 && w < 2147483647.0 ? static_cast<int>(w) : 0;
  alto = h >= 0 && h < 2147483647.0 ? static_cast<int>(h) : 0;
}

TPunto Punto(const TDescripcionWMS& d, int x, int y) {
  const double X = x * d.escala + d.X1;
  // Rows count down from the north while Y grows northwards, so y = alto gives Y1.
  const double Y = (static_cast<double>(d.alto) - y) * d.escala + d.Y1;
  if (d.coords != 1) return {X, Y};
  return {X * kMetrosARadianes * kRadianesAGrados, Y * kMetrosARadianes * kRadianesAGrados};
}

namespace {

// The far edge `fin` cut at `limite`, and the picture's side `lado` for
// the zone from `inicio` cut in proportion (at least 1 pixel).
void Recorta(int inicio, int& fin, int limite, int& lado) {
  // An empty zone must leave here, as the division below would have a zero divisor.
  if (fin <= limite || inicio >= limite || fin <= inicio) return;
  // For a zone from 768 to 1024, a limit of 900 and a side of 128, parte is 132/256 and the side
  // becomes 66.
  const double parte = static_cast<double>(limite - inicio) / (fin - inicio);
  lado = std::max(1, static_cast<int>(std::lround(lado * parte)));
  fin = limite;
}

}  // namespace

void Recorta_Zona(const TDescripcionWMS& d, int x1, int& x2, int y1, int& y2, int& ancho, int& alto) {
  Recorta(x1, x2, d.ancho, ancho);
  Recorta(y1, y2, d.alto, alto);
}

std::string URL_GetMap(const TDescripcionWMS& d, int x1, int x2, int y1, int y2, int ancho, int alto) {
  // Row y2 is the southern one, so p1 is the south-west corner and p2 the north-east.
  const TPunto p1 = Punto(d, x1, y2), p2 = Punto(d, x2, y1);
  return d.web + Formato("&width=%d&height=%d", ancho, alto) + d.parametros +
         Formato("&bbox=%.6lf,%.6lf,%.6lf,%.6lf", p1.a, p1.b, p2.a, p2.b);
}

std::string Texto_Calibracion(const TDescripcionWMS& d) {
  std::string t = "Kartovel MAP File\r\n<Header>\r\nVersion=2\r\n";
  t += "Projection=" + d.proyeccion + "\r\n";
  t += "Coordinates=" + std::to_string(d.coords) + "\r\n";
  t += "Datum=" + d.datum + "\r\n";
  t += "Copyright=1\r\n";
  t += Formato("MaxZoomLevel=%.1lf\r\n", d.zoom_maximo);
  t += "</Header>\r\n<Map>\r\n";
  t += "Bitmap=" + d.path + "\r\n";
  t += "BitmapWidth=" + std::to_string(d.ancho) + "\r\n";
  t += "BitmapHeight=" + std::to_string(d.alto) + "\r\n";
  t += "BitsPerPixel=0\r\nMemoryUse=0\r\nRemote=1\r\n</Map>\r\n<Calibration>\r\n";
  // Row 0 pairs with lat2, the north edge. The points use the description's own coordinates, not
  // the scaled X1 to Y2.
  t += Formato("P0=%.8lf,%.8lf,", 0.0, 0.0) + d.zona + Formato(",%.8lf,%.8lf\r\n", d.lon1, d.lat2);
  t += Formato("P1=%.8lf,%.8lf,", double(d.ancho), 0.0) + d.zona + Formato(",%.8lf,%.8lf\r\n", d.lon2, d.lat2);
  t += Formato("P2=%.8lf,%.8lf,", 0.0, double(d.alto)) + d.zona + Formato(",%.8lf,%.8lf\r\n", d.lon1, d.lat1);
  t += Formato("Offset=%.8lf,%.8lf\r\n", d.dxm, d.dym);
  t += "</Calibration>\r\n";
  return t;
}

bool Lee_Descripcion(const std::string& path, TDescripcionWMS& d, std::string& error) {
  if (!kt_plugin::Lee_Fichero_IMP(path, d, error)) return false;
  d.path = path;
  // Must precede the size test: ancho and alto are still 0 until it runs.
  d.Calcula();
  // An area or scale that makes no picture would open a map no zone is
  // ever asked of.
  if (d.ancho <= 0 || d.alto <= 0) {
    error = "Error in " + path + ": LAT2 and LON2 must lie north-east of LAT1 and LON1, and SCALE above 0";
    return false;
  }
  return true;
}

}  // namespace kt_wms
