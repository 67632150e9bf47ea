// The tiled web-map raster: one world-wide virtual image described by a
// ".wgom" file, served as 256-pixel tiles of a map or a satellite service
// whose tile URLs come from two templates fetched once from a template
// server.
#pragma once

#include <string>

#include "plugins/common/PlugInComun.hpp"

namespace kt_teselas {

// Kinds of tiles (TIPO).
constexpr int kMapa = 0;
constexpr int kSatelite = 1;

struct TDescripcionTeselas : kt_plugin::TDescripcionMapaPlugIn {
  std::string servidor_principal;  // SERVIDOR_PRINCIPAL: URL prefix of the start page
  std::string servidor_teselas;    // SERVIDOR_SECUNDARI: URL prefix of the tiles
  int tipo = -1;                   // TIPO; -1 when the file gives none
  int ancho = -1, alto = -1;       // PIXWIDTH, PIXHEIGHT [pixels]; -1 when not given

  bool Clave_Propia(const std::string& clave, const std::string& valor) override;
  bool Para_En_IMP() const override { return true; }
  bool Completa() const override { return !servidor_principal.empty() && !servidor_teselas.empty(); }
  // A known kind and both image sizes.
  bool Valida() const override;
};

// A point of the virtual image (column, row) in the raster's coordinates:
// degrees unless the coordinate kind is 0.
struct TPunto {
  double a, b;
};
TPunto Punto(const TDescripcionTeselas& d, int x, int y);

// What the zone from column x1 to x2, row y1 to y2 asks of the services.
struct TZonaTeselas {
  std::string aviso;  // the start-page request that announces the view (answer not used)
  std::string tesela; // the tile URL
};
// Builds the requests of a zone; the templates are the plug-in's. False
// when the zone has no tile (narrower than one tile, or a satellite row
// outside the world).
bool Zona(const TDescripcionTeselas& d, int x1, int x2, int y1, int y2, const std::string& plantilla_mapa,
          const std::string& plantilla_satelite, TZonaTeselas& zona);

// The satellite quad key of the tile at (xt, yt) [tiles from the image
// origin] at zoom level `zoom`; false for a row outside the world. Columns
// wrap around the world.
bool Clave_Satelite(int zoom, double xt, double yt, std::string& clave);

// The calibration text of a description file's text: every line after
// "[IMP]", each followed by LF CR. False when there is no "[IMP]" line.
bool Texto_Calibracion(const std::string& texto, std::string& calibracion);

// The template server of the settings ("" for none).
std::string Servidor_Plantillas();

}  // namespace kt_teselas
