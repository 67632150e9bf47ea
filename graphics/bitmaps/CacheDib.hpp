// Symbol images by name and the one global cache of symbol bitmaps.
//
// Waypoints, mobiles, polyline layers and panels draw small symbols named
// by the user or by data files (a bare name, a file name, a full path).
// Each is read once, with its transparent colour, and kept until the
// engine library is unloaded: cached bitmap pointers stay valid all that
// time, so painters keep them without counting references.
//
// The symbols folder is the setting "IconosBalizas_Combo_2"; a relative
// folder counts from the program's folder.
//
// No lock: the cache is used from the user-interface thread only.
#pragma once

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "platform/Export.hpp"

template <class T>
class VectorP;
class TValCampo;

// One cached symbol.
struct KT_API TElemDibCache {
  TStringNomFitx nombre;  // full file name as it was read
  TDibIGyMask dib;
  DString nombre_corto;   // file name without folder and extension
};

// The global cache: owning, appended at the end, never shrunk while the
// library is loaded; built empty at load and freed at unload.
KT_API VectorP<TElemDibCache>& Cache_Dib_Global();

// The symbols folder (the setting, a relative one under the program's
// folder).
KT_API TStringNomFitx Carpeta_Iconos_Balizas();

// Resolves a symbol name to an existing file: an absolute name of an
// existing file is itself; otherwise the name (or, for an absolute name,
// its file part) in the symbols folder with extension BMP, then its file
// part beside `junto` (when given) with extension BMP.
KT_API bool Busca_Archivo_Imagen(const char* nombre, TStringNomFitx& salida, const TStringNomFitx* junto);
// The first element whose short name is `corto` (case counts); never reads.
KT_API TDibIGyMask* Busca_En_Cache_Dib(VectorP<TElemDibCache>& cache, const char* corto);
// The element of that full name (case ignored), read and appended when
// absent; null when the file cannot be read.
KT_API TDibIGyMask* Busca_Dib_Cache(VectorP<TElemDibCache>& cache, const TStringNomFitx& nombre);
// Appends the choices of the waypoint symbol field: value 0 "none" (line 26
// of the "Balizas" section), then 1, 2, ... the names without extension of
// the "*.BMP" files of the symbols folder in sorted order. The list owns
// what is appended when it owns its elements.
KT_API void Lista_Iconos_BMP(VectorP<TValCampo>& lista);
