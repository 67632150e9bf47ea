// The fast vector map (.mpvf, also opened under .vmap names): one file that
// holds, behind a header, the style layers, the road networks, an address
// index and up to 100 zoom levels of separately stored tiles. Opening reads
// the header and the small sections; tiles, network cells and address
// blocks stay in the file, which stays open (TFicheroThreaded) and is read
// on demand by the drawing code, the address search and the routing thread.
//
// File layout (little-endian; a text is a 16-bit length, the characters and
// a NUL; a point is three doubles: longitude, latitude, altitude):
//   int32 version (4..14); text datum name; point corner A; point corner B;
//   text projection line; double X0, Y0, X1, Y1 (grid extent in map units);
//   v>=11 double resolution; v>=14 int32 attribute word;
//   v>=6 layer set, byte has-network, [int64 reserved, network section];
//   v>=7 int32 tile storage (0 plain, 1 zlib); v>=9 int32 reserved, text;
//   v>=10 byte has-geocodes, [int32 S (with itself), the address index];
//   int32 level count L (0..100), L x int64 level offsets (<= 0 absent).
// Level header: int32 columns C, int32 rows R, double threshold [map units
// per pixel], C x R int64 tile block positions, row by row.
#pragma once

#include <cstdint>
#include <memory>

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/FicheroThreaded.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "platform/Export.hpp"

class TMapaVectorialFast;

// Most levels a file may have.
constexpr int kMaxNivelesMPVF = 100;

// One zoom level: a grid of C x R tiles over the map's grid extent.
class KT_API TCapaVectorialFast {
 public:
  TCapaVectorialFast(TMapaVectorialFast* mapa_, int64_t posicion_, int indice_);
  // Drops the level's tiles from the tile cache.
  ~TCapaVectorialFast();
  TCapaVectorialFast(const TCapaVectorialFast&) = delete;
  TCapaVectorialFast& operator=(const TCapaVectorialFast&) = delete;

  // Reads C, R and the threshold at the level's offset and notes where its
  // tile directory starts; false (the level keeps no tiles) when the header
  // or the directory lies outside the file or C or R is below 1.
  bool Lee_Cabecera();
  // The tile directory entry of (column, row): the tile block's position;
  // -1 when the tile is outside the grid or the entry cannot be read.
  int64_t Posicion_Tesela(int columna, int fila);

  TMapaVectorialFast* mapa;
  int64_t posicion;  // level header offset
  int64_t posicion_directorio = 0;
  double x0 = 0, x1 = 0, y1 = 0, y0 = 0;  // grid extent [map units]
  int32_t columnas = 0;
  int32_t filas = 0;
  int32_t indice;  // index in the file's level list
  bool cabecera_leida = false;
  double umbral = 0.0;  // largest map units per pixel drawn; < 0.00001 any
};

class KT_API TMapaVectorialFast : public TMapaVectorialBase {
 public:
  explicit TMapaVectorialFast(TElementoGPS* padre_);
  ~TMapaVectorialFast() override;

  bool Lee_Mapa(const TStringNomFitx& fichero_, DString& error, TMonitorProc* monitor, void* extra,
                bool solo_cabecera) override;
  void Pinta_Mapa(IDC& dc) override;
  TCapasPolilineas* Capas() override { return &capas; }
  double Resolucion() override { return resolucion; }
  const TProyeccion* Proyeccion() const override { return &proyeccion; }
  int Memoria_Usada() override;
  bool Admite_Datum(int datum_configurado) override;
  bool Tiene_Red() override;
  TRedesMapa* Redes() override { return redes.get(); }
  // From the first level's tile under p: the nearest line's name ("..."
  // without one) and 24-bit identifier, the map's file name.
  bool Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int precision) override;
  // The point features of the layer code in the 3 x 3 tiles around p, by
  // distance, at most 50; the list as it was on a map without levels.
  void Obten_POIs_Cercanos(const TPuntoCoord& p, int capa, VectorP<TGeoCode>& lista) override;
  // The line features (two points or more, not areas) of every tile of the
  // most detailed level, tile by tile.
  void Lineas(std::vector<std::vector<TPuntoCoord>>& lineas) override;
  // The address index's search; false without one.
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado,
                        int maximo, DString& letras) override;

  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico,
                                bool con_unidad) override;
  bool Incre_Extremos(TRectCoord& rect) override;
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  bool Busca_Elemento_GPS(const TElementoGPS& element) const override;

  // The tile (column, row) of a position (map's datum) in a level; false
  // when it falls outside the level's grid.
  bool Tesela_de_Coordenada(TCapaVectorialFast& nivel, const TPuntoCoord& p, int& columna,
                            int& fila) const;

  TProyeccion proyeccion;
  TRectCoord extension;
  double x0 = 0, x1 = 0, y1 = 0, y0 = 0;  // grid extent [map units]
  double resolucion = 0.0;
  int32_t almacenamiento = 0;  // tile blocks: 0 plain, 1 zlib
  TCapasPolilineas capas;
  std::unique_ptr<TRedesMapa> redes;
  VectorP<TCapaVectorialFast> niveles{10, 10, true};
  TFicheroThreaded fichero;
  int32_t reservado = -1;
  DString texto_reservado;
  int32_t version = 0;

 private:
  // Sets the error text; false.
  static bool Falla(DString& error, const char* texto);
};

// Registers the fast vector map as the map element's vector map.
KT_API void Registra_Mapa_Vectorial_Fast();
