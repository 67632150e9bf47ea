// The calibrated chart: a data-tree element naming a map file, an image or a
// vector map, with its calibration points, projection, main polygons and the
// two matrices between projected coordinates and image pixels. TMapa adds
// the loaded content and display options.
//
// The matrices work on pixels as (x, -y) so that both sides of the fit have
// y growing upwards.
#pragma once

#include <cstdint>
#include <vector>

#include "base/TMatriz3.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "base/vector2D.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "geodesy/Proyeccion.hpp"
#include "maps/raster/PuntosUnion.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Export.hpp"

class TMapa;

// Kind flags (TChartBase::flags_tipo, the Type key).
enum : uint32_t {
  TIPO_MAPA_LEIDO = 1,        // kept as read
  TIPO_MAPA_NO_LEIDO = 2,     // bit 0 clear
  TIPO_MAPA_VECTORIAL = 4,    // vector content
  TIPO_MAPA_RASTER = 8,       // raster content
  TIPO_MAPA_REMOTO = 64,      // declared remote
};

// The layers of a hipermap: map and relief layers, track and waypoint-file
// layers. Both lists own their elements.
struct KT_API TCapasHipermapa {
  TCapasHipermapa();
  ~TCapasHipermapa();
  TCapasHipermapa(const TCapasHipermapa&) = delete;
  TCapasHipermapa& operator=(const TCapasHipermapa&) = delete;
  VectorP<TMapa> mapas;
  VectorP<TElementoGPS> elementos;
};

class KT_API TChartBase : public TElementoGPS {
public:
  explicit TChartBase(TElementoGPS* padre);
  ~TChartBase() override;
  TChartBase(const TChartBase&) = delete;
  TChartBase& operator=(const TChartBase&) = delete;

  // 66: recomputes the kind flags; nothing here.
  virtual void Calcula_Flags_Tipo();

  // The view projection when set, else the map's own.
  const TProyeccion& Get_Proyeccion() const { return proy_vista ? *proy_vista : proyeccion; }

  // Fits the projection to the points and fills their projected positions.
  bool Ajusta_Proyeccion(DString& error);
  // A coordinate in the map's projection [projected units]; plain-coordinate
  // maps take x and y as they stand.
  bool Coords_a_Proyeccion(const TPuntoCoordE& c, vector2D& v) const;
  bool Coords_a_Proyeccion(const TPuntoCoord& c, vector2D& v) const;
  // Through the projection-to-pixel matrix; always true.
  bool Proyeccion_a_Pixel(const vector2D& v, vector2D& pixel) const;

  TStringNomFitx nombre_imagen;       // Bitmap key
  TStringNomFitx nombre_vectorial;    // VectorMap key
  TPuntosUnion puntos;
  int32_t ancho = -1, alto = -1;      // [pixels]; -1 not known
  int32_t datum = 0;                  // index into the datum table
  TProyeccion proyeccion;
  TProyeccion* proy_vista = nullptr;  // owned; ProjectionToView key
  TPolilineaCoords poligono_coords;
  std::vector<vector2D> poligono_pixels;
  int32_t bits_pixel = 0;
  int32_t escalas_separadas = 0;      // 0 or 1
  unsigned char coords_planas = 0;
  vector2D offset{0.0, 0.0};          // Offset key, added to projected coordinates
  TCapasHipermapa* capas = nullptr;   // owned
  uint32_t flags_tipo = 0;
  TTempsUTC fecha_chart;
  unsigned char encontrado = 0;
  int32_t memoria_uso = -1;           // MemoryUse key [bytes]; -1 estimate it
  unsigned char remoto = 0;           // Remote key
  TMatriz3 matriz_proy_pixel;
  TMatriz3 matriz_pixel_proy;
  double error_calibracion = 0.0;     // fraction of the map's larger side
  unsigned char mundo = 0;
  unsigned char flag_lectores = 0;    // set by the file readers (property 806)
  unsigned char flag_vectorial = 0;   // flag byte taken over from the vector map
};
