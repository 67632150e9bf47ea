// The Web Map Service raster: a ".vwms" file naming an OGC WMS server, the
// GetMap request keys and the covered area, turned into a calibrated
// virtual image whose zones are GetMap pictures.
#pragma once

#include <string>

#include "plugins/common/PlugInComun.hpp"

namespace kt_wms {

struct TDescripcionWMS : kt_plugin::TDescripcionMapaPlugIn {
  std::string path;        // the description file (host path)
  std::string web;         // WEB: server address and the fixed request keys
  std::string parametros;  // PARAMS: layer, style, format and reference-system keys
  double zoom_maximo = 0.0;          // MAXZOOMLEVEL
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // corners in the image's units
  int ancho = 0, alto = 0;           // [pixels]

  bool Clave_Propia(const std::string& clave, const std::string& valor) override;
  bool Completa() const override { return !web.empty() && !parametros.empty(); }

  // After a successful read: cache cells of at most 256 pixels, corners and
  // image size.
  void Calcula();
};

// A point of the image (column, row 0 at the north edge), longitude first:
// degrees with COORDS = 1, the image's own units otherwise.
struct TPunto {
  double a, b;
};
TPunto Punto(const TDescripcionWMS& d, int x, int y);

// A zone that runs past the image's east or south edge (the engine's cells
// at those edges are whole cells) is cut at the edge, and the picture size
// asked (ancho x alto for the whole zone) is cut in proportion: the engine
// draws an edge cell's picture over the part of the cell inside the image,
// so the picture holds that part only, at the cell's scale.
void Recorta_Zona(const TDescripcionWMS& d, int x1, int& x2, int y1, int& y2, int& ancho, int& alto);

// The GetMap URL of the zone from column x1 to x2 and row y1 to y2, asked
// as a picture of ancho x alto pixels.
std::string URL_GetMap(const TDescripcionWMS& d, int x1, int x2, int y1, int y2, int ancho, int alto);

// The engine's calibration text of the image (CR LF after every line).
std::string Texto_Calibracion(const TDescripcionWMS& d);

// Reads and completes a description; false with the error text.
bool Lee_Descripcion(const std::string& path, TDescripcionWMS& d, std::string& error);

}  // namespace kt_wms
