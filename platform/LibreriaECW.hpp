// The calls the engine makes to the wavelet-image library (ECW and JPEG
// 2000), served here by GDAL.
//
// Every image opens through a GDAL virtual-file handler whose I/O goes to the
// five callbacks given to NCSecwSetIOCallbacks, so every byte of an image,
// plain file or image embedded at an offset of another file, is read through
// them. Without callbacks, names are opened by GDAL directly.
//
// File information comes from the geotransform and the spatial reference:
//   - units: 1 metres, 2 degrees, 3 feet (0 for any other linear unit);
//   - cell increments and the projected position of pixel (0, 0);
//   - projection: "GEODETIC" for geographic coordinates, "NUTMzz"/"SUTMzz"
//     for UTM zones, "RAW" (origin 0, 0, increments 1, 1) for an image
//     without georeference, "LOCAL" for any other projection or a rotated
//     image;
//   - datum: its ECW name for a few EPSG datums (WGS84, NAD83, NAD27, ED50,
//     ETRS89, GDA94, AGD66, AGD84, NZGD2000, NZGD49), else GDAL's datum name.
//
// A view window is read at the destination size in one request when it is
// set (JPEG 2000 decodes at the matching resolution level), then handed out
// line by line as blue-green-red triplets or as single bands.
//
// Configuration item 2 is GDAL's block cache [bytes]; 0 restores GDAL's own
// default.
//
// Each view decodes in a process of its own (LibreriaECWProceso.hpp): a
// library that aborts or crashes on damaged data ends that process only,
// and the view's window request answers kNCSDecodificadorTerminado (an
// open, kNCSErrorAbrir); the view is then dead and only closing it is left.
//
// ECW data itself needs a decoder GDAL does not have on this system: ".ecw"
// files and "ecwp://" streams do not open (kNCSNoSoportado for streams).
//
// Threads: one view serves one thread at a time (its owner locks); views on
// different threads are independent. The callbacks are installed once.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

using NCSError = int;

enum : NCSError {
  kNCSExito = 0,
  kNCSErrorAbrir = 20,         // the library opened nothing
  kNCSParametroErroneo = 40,   // bad view, band list or window
  kNCSSupermuestreo = 56,      // the destination would enlarge the window
  kNCSTamanyoCero = 57,        // empty window or destination
  kNCSErrorLectura = 60,       // decoding the window failed
  kNCSFinLineas = 61,          // every line of the window was handed out
  kNCSDecodificadorTerminado = 62,  // the view's decoding process ended (the library aborted or crashed)
  kNCSNoSoportado = 70,        // "ecwp://" streams
  kNCSConfigDesconocida = 80,  // configuration item not known
  kNCSFicheroNoAbierto = 85,   // open callback: the file could not be opened
  kNCSErrorFichero = 91,       // read callback: the bytes could not be read
};

enum : int {
  kECWUnidadesInvalidas = 0,
  kECWUnidadesMetros = 1,
  kECWUnidadesGrados = 2,
  kECWUnidadesPies = 3,
};

// Configuration item of the library's cache size.
constexpr int kNCSCfgCacheMaxMem = 2;

struct NCSFileView;

struct KT_API NCSFileViewFileInfo {
  uint32_t nSizeX = 0, nSizeY = 0;  // [pixels]
  uint16_t nBands = 0;
  int eCellSizeUnits = kECWUnidadesInvalidas;
  double fCellIncrementX = 1.0, fCellIncrementY = 1.0;  // projected units per pixel
  double fOriginX = 0.0, fOriginY = 0.0;  // the projected position of pixel (0, 0)
  const char* szDatum = "";
  const char* szProjection = "";
};

struct KT_API NCSFileViewSetInfo {
  void* pClientData = nullptr;
  uint32_t nBands = 0;
  uint32_t nTopX = 0, nLeftY = 0, nBottomX = 0, nRightY = 0;
  uint32_t nSizeX = 0, nSizeY = 0;
};

// The callbacks the library reads files through. Results: 0 success.
//   open: the handle of the named file (85 when it cannot be opened);
//   read: exactly `longitud` bytes from the current position (91 when not);
//   seek: to an absolute position; tell: the current position.
using NCSAbreCallback = NCSError (*)(const char* nombre, void** handle);
using NCSCierraCallback = NCSError (*)(void* handle);
using NCSLeeCallback = NCSError (*)(void* handle, void* buffer, uint32_t longitud);
using NCSBuscaCallback = NCSError (*)(void* handle, uint64_t posicion);
using NCSPosicionCallback = NCSError (*)(void* handle, uint64_t* posicion);

// Installs the callbacks for every later open (first call wins; later calls
// change nothing).
KT_API NCSError NCSecwSetIOCallbacks(NCSAbreCallback abre, NCSCierraCallback cierra, NCSLeeCallback lee,
                                     NCSBuscaCallback busca, NCSPosicionCallback posicion);
KT_API NCSError NCScbmOpenFileView(const char* nombre, NCSFileView** vista, void* refresco);
// The view's information, owned by the view.
KT_API NCSError NCScbmGetViewFileInfo(NCSFileView* vista, NCSFileViewFileInfo** info);
KT_API NCSError NCScbmGetViewInfo(NCSFileView* vista, NCSFileViewSetInfo** info);
// Selects bands (0-based) and the window [left, right] x [top, bottom]
// (inclusive pixels) read at ancho x alto.
KT_API NCSError NCScbmSetFileView(NCSFileView* vista, uint32_t bandas, const uint32_t* lista_bandas,
                                  uint32_t izquierda, uint32_t arriba, uint32_t derecha, uint32_t abajo,
                                  uint32_t ancho, uint32_t alto);
// The next line: ancho x 3 bytes blue, green, red (one band repeated), or
// one row per selected band. 0 success.
KT_API NCSError NCScbmReadViewLineBGR(NCSFileView* vista, uint8_t* linea);
KT_API NCSError NCScbmReadViewLineBIL(NCSFileView* vista, uint8_t** lineas);
KT_API NCSError NCScbmCloseFileViewEx(NCSFileView* vista, bool libera_cache);
KT_API NCSError NCSecwSetConfig(int item, int64_t valor);
KT_API NCSError NCSecwGetConfig(int item, int64_t* valor);
