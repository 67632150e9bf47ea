// The address index of a fast vector map: places (regions, towns) and, for
// the searchable places (level 8), their streets with house-number ranges
// tied to points of the detailed road network. Only the small directory is
// held; places load at the first query, street blocks one at a time.
//
// Section (little-endian; texts: 16-bit length, characters, NUL):
//   int32 version (0-2); v>=2 int32 compression kind; int32 entry header
//   size (16); int32 directory record size (36); int32 place record size
//   (100); byte key depth (4); 4 reserved bytes; int32 prefix count; int32
//   place count; int32 reserved; int32 block count; int32 data size; the
//   prefixes (texts); the places (100 bytes each: name in the first 80,
//   int16 level at 80, int16 parent at 82, four floats box at 84); the
//   directory (36 bytes a block: 4 x int16 first key, 8 reserved, int32
//   uncompressed offset, int32 compressed offset from the blocks, int32
//   uncompressed size, int32 compressed size, int32 entry count); the zlib
//   blocks.
// Street entry: int16 total size, int16 range count n, 4 x int16 key, uint16
//   prefix index, 2 reserved bytes, n ranges (int32 road identifier, int32
//   network node, int16 first house, int16 end house), the NUL-ended name.
//
// Queries hold the index's lock; file reads hold the map file's lock, and
// network points are resolved under the network's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TFicheroThreaded;
class TGeoCode;
class TRedMapa;

class KT_API TIndiceGeocodes {
 public:
  explicit TIndiceGeocodes(TRedMapa* red_);
  ~TIndiceGeocodes();
  TIndiceGeocodes(const TIndiceGeocodes&) = delete;
  TIndiceGeocodes& operator=(const TIndiceGeocodes&) = delete;

  // Reads the section at the file's position; `fin` is the position where
  // the section ends. False for unsupported parameters or parts outside it.
  bool Lee_Geocodes(TFicheroThreaded& f, bool perezoso, int datum, int64_t fin);
  // The search: places when the query has no road text, else the streets of
  // the place named by its place text. New geocodes the caller owns, at most
  // `maximo` (more matches: none, and the letters only).
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int maximo,
                        DString& letras);
  // Bytes of the directory block.
  int Memoria_Usada() const { return static_cast<int>(directorio_.size()); }

  struct Lugar {
    char nombre[81];
    int16_t nivel;
    int16_t padre;
    float min_x, min_y, max_x, max_y;
  };

  TRedMapa* red;
  int32_t compresion = 1;
  VectorP<DString> prefijos{100, 100, true};
  int32_t tam_cabecera_entrada = 16;
  int32_t tam_registro_directorio = 36;
  int32_t tam_lugar = 100;
  int32_t num_lugares = 0;
  int32_t reservado = 0;
  int32_t num_bloques = 0;
  int32_t num_prefijos = 0;
  int32_t tam_datos = 0;

 private:
  bool Carga_Lugares();
  bool Carga_Bloque(int i);
  void Clave_Lugar(int lugar, int16_t clave[4]) const;
  bool Busca_Lugares(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int maximo,
                     DString& letras);
  bool Busca_Calles(int lugar, const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int maximo,
                    DString& letras, int prefijo);
  void Busca_En_Bloque(const int16_t clave[4], const DString& texto, const TGeoCode& consulta,
                       int prefijo, int entradas, VectorP<TGeoCode>& resultados, int maximo,
                       std::vector<bool>& letras, int& coincidencias);

  TFicheroThreaded* fichero_ = nullptr;
  mutable TCriticalSectionQOR bloqueo_;
  int64_t pos_bloques_ = 0;
  int64_t pos_lugares_ = 0;
  std::vector<uint8_t> directorio_;
  std::unique_ptr<Lugar[]> lugares_;
  std::vector<uint8_t> bloque_;
};
