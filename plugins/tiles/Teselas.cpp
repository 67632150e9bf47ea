/*
 * Turns a zone of the virtual image into the two requests it needs: a view announcement and a tile
 * URL. Zona derives the zoom level from the zone's width, converts its corners and centre with
 * Punto, and for satellite tiles has Clave_Satelite spell the tile's position as letters. The
 * description adds its own keys to the common ones, and Texto_Calibracion takes the text behind
 * the "[IMP]" line of the same file.
 */
#include "plugins/tiles/Teselas.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/RegistryStore.hpp"

namespace kt_teselas {

using kt_plugin::Formato;

namespace {

// Metres on the sphere of 6378137 m to degrees.
constexpr double kMetrosARadianes = 1.567855942887398e-07;
constexpr double kRadianesAGrados = 57.29577951308232;

}  // namespace

bool TDescripcionTeselas::Clave_Propia(const std::string& clave, const std::string& valor) {
  if (clave == "SERVIDOR_PRINCIPAL") servidor_principal = valor;
  else if (clave == "SERVIDOR_SECUNDARI") servidor_teselas = valor;
  else if (clave == "TIPO") tipo = std::atoi(valor.c_str());
  else if (clave == "PIXWIDTH") ancho = std::atoi(valor.c_str());
  else if (clave == "PIXHEIGHT") alto = std::atoi(valor.c_str());
  else return false;
  return true;
}

// The defaults of -1 fail here, so TIPO, PIXWIDTH and PIXHEIGHT all have to come before "[IMP]".
bool TDescripcionTeselas::Valida() const { return (tipo == kMapa || tipo == kSatelite) && ancho > 0 && alto > 0; }

TPunto Punto(const TDescripcionTeselas& d, int x, int y) {
  const double X = x * d.escala, Y = y * d.escala;
  if (d.coords == 0) return {X, Y};
  // The two factors together turn about 111319.49 m into one degree, on both axes.
  return {X * kMetrosARadianes * kRadianesAGrados, Y * kMetrosARadianes * kRadianesAGrados};
}

bool Clave_Satelite(int zoom, double xt, double yt, std::string& clave) {
  const int n = 17 - zoom;
  // One whole turn of the world is added before the cast, which cuts towards zero: with n = 1, xt
  // = -0.5 becomes 1.5 and so column 1, the last one. The wrap below takes the extra turn off
  // again.
  const double g = zoom <= 16 ? std::ldexp(1.0, n) : 0.0;
  int64_t u = static_cast<int64_t>(g + xt);
  int64_t w = static_cast<int64_t>(yt);
  // Levels outside this range get h = 0, so the row test below refuses them before the modulo
  // could divide by zero.
  int64_t h = n >= 0 && n <= 31 ? int64_t{1} << n : 0;
  if (w < 0 || w > h - 1) return false;
  if (u < 0 || u > h - 1) {
    u %= h;
    if (u < 0) u += h;
  }
  clave.assign(1, 't');
  if (zoom > 16) return true;
  // Each pass halves the square and adds the letter of the quarter that holds the tile. At zoom
  // 15, n is 2 and h is 4: column 1, row 2 lies in the lower left ('t'), then in the upper right
  // ('r'), so the key is "ttr".
  for (int i = 0; i < n; ++i) {
    h /= 2;
    if (w < h) {
      if (u < h) {
        clave += 'q';
      } else {
        clave += 'r';
        u -= h;
      }
    } else {
      w -= h;
      if (u < h) {
        clave += 't';
      } else {
        clave += 's';
        u -= h;
      }
    }
  }
  return true;
}

bool Zona(const TDescripcionTeselas& d, int x1, int x2, int y1, int y2, const std::string& plantilla_mapa,
          const std::string& plantilla_satelite, TZonaTeselas& zona) {
  const TPunto p1 = Punto(d, x1, y1), p2 = Punto(d, x2, y2);
  const TPunto c = Punto(d, static_cast<int>((int64_t{x1} + x2) / 2), static_cast<int>((int64_t{y1} + y2) / 2));
  // The division is between integers: columns 1024 to 1536 give v = 2, zoom 1 and, below, xt =
  // 1024 / 2 / 256 = 2. A width of 255 gives 0.
  const double v = static_cast<double>((int64_t{x2} - x1) / 256);
  // A zone narrower than one tile has no zoom level.
  if (v <= 0) return false;
  const double zoom_real = std::log10(v) / std::log10(2.0);
  const double xt = x1 * (1 / v) * (1.0 / 256), yt = y1 * (1 / v) * (1.0 / 256);
  if (d.tipo == kMapa) {
    // Printing six decimals first rounds a logarithm that falls just short, such as 2.9999999996,
    // up to 3 before atoi cuts the fraction.
    const int zoom = std::atoi(Formato("%.6lf", zoom_real).c_str());
    zona.aviso = d.servidor_principal +
                 Formato("maps?ll=%.6lf,%.6lf&spn=%.6lf,%.6lf&vp=%.6lf,%.6lf&z=%d", c.a, c.b, p2.a - p1.a,
                         p2.b - p1.b, c.a, c.b, zoom);
    zona.tesela = d.servidor_teselas + plantilla_mapa + Formato("x=%.0lf&y=%.0lf&zoom=%d", xt, yt, zoom);
    return true;
  }
  if (d.tipo != kSatelite) return false;
  const int zoom = static_cast<int>(zoom_real);
  zona.aviso = d.servidor_principal + Formato("maps?spn=%.1lf,%.1lf&z=%d&vp=%.1lf,%.1lf&ev=zi", p2.a - p1.a,
                                              p2.b - p1.b, zoom, c.a, c.b);
  std::string clave;
  if (!Clave_Satelite(zoom, xt, yt, clave)) return false;
  zona.tesela = d.servidor_teselas + plantilla_satelite + clave;
  return true;
}

bool Texto_Calibracion(const std::string& texto, std::string& calibracion) {
  bool imp = false;
  calibracion.clear();
  for (const std::string& linea : kt_plugin::Lineas(std::string(texto.c_str()))) {
    // The marker line itself is not copied, as the flag is set only after this test. "A=1",
    // "[IMP]", "Remote=x" gives just the last line.
    if (imp) calibracion += linea + "\n\r";
    else imp = linea == "[IMP]";
  }
  return imp;
}

std::string Servidor_Plantillas() {
  std::string servidor;
  kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\Skelmor", "Template_Server", servidor);
  return servidor;
}

}  // namespace kt_teselas
