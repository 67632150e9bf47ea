// One decoded tile of a fast vector map level, and the cache of decoded
// tiles shared by every open fast map.
//
// Tile block (little-endian; a text is a 16-bit length, the characters and a
// NUL). Header: maps of version 13 and later a presence byte (0 = empty tile;
// the block version is then 9), older maps an int16 block version (1, 2, 4-9).
// Body: extent min x, min y, max x, max y (doubles; floats in version 9);
// int32 P and the points (float pairs; version 9 three bytes a point, two
// 12-bit values where 2 and 4093 are the extent's edges); int32 F and the
// feature records (22, 31, 33, 34, 35, 35, 16 or 7 bytes by version); from
// version 4 int32 N and the name bytes; int32 label count and the labels
// (float x, float y, text, from version 7 an int32 layer code).
// A compressed block (tile storage 1) is preceded by two int32: the
// compressed length, then the inflated length.
//
// Every count, index and name offset of a block is checked against the
// block: a block that does not hold what it claims leaves its cell without
// a tile.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/DString.hpp"
#include "base/TMatriz3.hpp"
#include "geodesy/Proyeccion.hpp"
#include "platform/Export.hpp"

class TCapaPolilineas;
class TCapasPolilineas;
class TCapaVectorialFast;
class TFicheroQOR;

// The packed feature word.
enum : uint32_t {
  RASGO_CAPA = 0x3fffu,          // bits 0-13 layer code
  RASGO_DESPL_PUNTOS = 14,       // bits 14-24 point count
  RASGO_DESPL_TIPO = 26,         // bits 26-27 kind; 3 = area
  RASGO_DESPL_PASO_NOMBRE = 28,  // bits 28-29 name step (version 9)
  RASGO_RESALTE = 1u << 30,      // highlighted line
};

struct TRasgoFast {
  uint32_t palabra = 0;
  int32_t id = 0;                                     // 24-bit signed identifier
  TCapaPolilineas* capa = nullptr;                    // style layer by layer code; null when none
  double min_x = 0, max_x = 0, max_y = 0, min_y = 0;  // box [map units]
  int32_t primer_punto = 0;
  int32_t nombre = -1;  // offset in the name bytes; -1 none

  int Capa() const { return static_cast<int>(palabra & RASGO_CAPA); }
  int Num_Puntos() const { return static_cast<int>(palabra >> RASGO_DESPL_PUNTOS & 0x7ffu); }
  int Tipo() const { return static_cast<int>(palabra >> RASGO_DESPL_TIPO & 3u); }
};

struct TLabelFast {
  float x = 0, y = 0;
  DString texto;
  TCapaPolilineas* capa = nullptr;
};

class KT_API TDibVect {
 public:
  TDibVect(int nivel_, int columna_, int fila_) : nivel(nivel_), columna(columna_), fila(fila_) {}

  // Decodes a plain block at the file's position; version 0 reads the
  // block's own version, 9 a block of a map of version 13 or later.
  bool Parsea_Bloque_Vectorial(TFicheroQOR& f, TCapasPolilineas* capas, int version);
  // Reads one block: storage 0 plain, 1 zlib-compressed.
  bool Lee_Bloque_Vectorial(TFicheroQOR& f, int almacenamiento, TCapasPolilineas* capas,
                            int version);

  // Nearest line feature to (x, y) [map units]; -1 when none within 100
  // units. posicion: the nearest point's index, or -1.0 inside a segment.
  int Rasgo_Mas_Cercano(double x, double y, double& posicion) const;
  // Border code of a line: 8 left, 4 right, 1 bottom, 2 top edge.
  int Codigo_Borde(int rasgo) const;
  // First feature at or after `desde` with the identifier; -1 when none.
  int Busca_Rasgo(int id, int desde) const;
  // The feature's name; null when it has none.
  const char* Nombre_Rasgo(int rasgo) const;
  // Bytes held: name bytes + 8 x (7 F + P + 15).
  int Memoria() const;

  double min_x = 0, max_x = 0, max_y = 0, min_y = 0;  // extent [map units]
  float tolerancia = 0;
  std::vector<float> puntos;  // x, y per point
  std::vector<TRasgoFast> rasgos;
  std::vector<char> nombres;
  std::vector<TLabelFast> etiquetas;
  int nivel, columna, fila;
  bool vacia = false;
  // Transform from the tile's map units to the units of the view it was
  // last drawn in, and the view projection and configured datum it was made
  // for (datum -1: none made yet).
  TMatriz3 transformacion;
  TProyeccion proyeccion_transformacion;
  int datum_transformacion = -1;
  int calculos_transformacion = 0;  // transforms computed (tests)
};

// The global cache of decoded tiles (at most 9, least recently used out).
// Lookups and loads share one lock; tiles are shared-owned, so an evicted
// tile lives on while a caller still holds it.
class KT_API TCacheCeldasMPVF {
 public:
  static constexpr int kMaxTeselas = 9;

  // The tile of (row, column) of a level, loaded when missing; null when
  // the cell is outside the grid, has no block or the block is bad.
  std::shared_ptr<TDibVect> Obten_Celda_MPVF(TCapaVectorialFast& nivel, int fila, int columna);
  // Drops every tile of a level.
  void Elimina_Celdas_Nivel(const TCapaVectorialFast* nivel);
  int Memoria() const;
  int Numero() const;
  // Loads counted since the process started (tests and benchmarks).
  int Cargas() const;

 private:
  struct Entrada {
    std::shared_ptr<TDibVect> tesela;
    const TCapaVectorialFast* nivel;
    int columna, fila;
    unsigned sello;
  };
  mutable std::recursive_mutex bloqueo_;
  std::vector<Entrada> entradas_;
  unsigned contador_ = 0;
  int cargas_ = 0;
};

// The one cache; it lives until the process ends (never destroyed), so
// levels destroyed at exit may still drop their tiles.
KT_API TCacheCeldasMPVF& Cache_Celdas_MPVF();
KT_API int Memoria_Cache_Vectorial();
