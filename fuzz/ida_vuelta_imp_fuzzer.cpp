// Round trip of calibration texts (.imp): the map read from the input is
// written as a calibration, read back and compared with what was read
// (image and vector map names whole, image size, calibration points to
// the 8 decimals written, offset, zoom levels to the 3 written, polygons
// to their 1 and 7 decimals). Input: the file's text, either form.
#include <cmath>
#include <cstdint>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

using kt_fuzz::Diferencia;
using kt_fuzz::Numero;

const char kFormato[] = "calibration";

void Compara(const char* que, int i, double a, double b, double tolerancia) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return;
  const double t = tolerancia + 1e-12 * std::max(std::fabs(a), std::fabs(b));
  if (!(std::fabs(a - b) <= t)) Diferencia(kFormato, que, i, Numero(a), Numero(b));
}

void Compara_Texto(const char* que, const DString& a, const DString& b) {
  if (std::string(a.c_str()) != b.c_str()) Diferencia(kFormato, que, -1, a.c_str(), b.c_str());
}

// A zoom level below -0.5 is none: the writer leaves both out.
double Zoom(const TMapa& m, bool maximo) {
  if (m.zoom_max <= -0.5f && m.zoom_min <= -0.5f) return -1;
  return maximo ? m.zoom_max : m.zoom_min;
}

void Compara_Mapas(TMapa& a, TMapa& b) {
  Compara_Texto("image name", a.nombre_imagen, b.nombre_imagen);
  Compara_Texto("vector map name", a.nombre_vectorial, b.nombre_vectorial);
  Compara("width", -1, a.ancho, b.ancho, 0);
  Compara("height", -1, a.alto, b.alto, 0);
  Compara("max zoom", -1, Zoom(a, true), Zoom(b, true), 5e-4);
  Compara("min zoom", -1, Zoom(a, false), Zoom(b, false), 5e-4);
  Compara("offset x", -1, a.offset.x, b.offset.x, 1e-6);
  Compara("offset y", -1, a.offset.y, b.offset.y, 1e-6);
  if (a.nombre_imagen.IsEmpty() && a.nombre_vectorial.IsEmpty()) return;  // no calibration section
  Compara("point count", -1, a.puntos.Numero(), b.puntos.Numero(), 0);
  for (int i = 0; i < a.puntos.Numero(); ++i) {
    Compara("pixel x", i, a.puntos[i].pixel.x, b.puntos[i].pixel.x, 5e-9);
    Compara("pixel y", i, a.puntos[i].pixel.y, b.puntos[i].pixel.y, 5e-9);
    // Written in degrees or UTM metres to 8 decimals, in the map's datum.
    const TPuntoCoord x = a.puntos[i].coord.A_PuntoCoord(), y = b.puntos[i].coord.A_PuntoCoord();
    Compara("point longitude", i, x.x, y.x, 1e-6);
    Compara("point latitude", i, x.y, y.y, 1e-6);
  }
  if (!a.poligono_pixels.empty() && a.nombre_vectorial.IsEmpty()) {
    Compara("pixel polygon count", -1, static_cast<double>(a.poligono_pixels.size()),
            static_cast<double>(b.poligono_pixels.size()), 0);
    for (size_t i = 0; i < a.poligono_pixels.size(); ++i) {
      Compara("polygon pixel x", static_cast<int>(i), a.poligono_pixels[i].x, b.poligono_pixels[i].x, 0.05);
      Compara("polygon pixel y", static_cast<int>(i), a.poligono_pixels[i].y, b.poligono_pixels[i].y, 0.05);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("mapa.imp", data, size));
  const TStringNomFitx copia = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.imp").string());
  kt_fuzz::SinError([&] {
    TMapa m(nullptr);
    DString error;
    if (!m.Lee_IMP(nombre, error) || m.capas) return;
    if (!m.Guarda_IMP(copia, error)) return;
    TMapa r(nullptr);
    if (!r.Lee_IMP(copia, error)) Diferencia(kFormato, "own file read", -1, "", error.c_str());
    Compara_Mapas(m, r);
  });
  return 0;
}
