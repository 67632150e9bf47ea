// TVisorECW: the large-image viewer of wavelet images (JPEG 2000, and ECW
// where the library can decode it) over one view of the wavelet-image
// library (platform/LibreriaECW.hpp).
//
// A zone read sets the library's view to the wanted window at the wanted
// size (never larger than the window: the library decodes at the matching
// resolution) and copies it line by line into a top-down bitmap: 1 band as
// 8 bits with a grey table, 3 bands as 16 bits (RGB565). Images of 2 bands
// show their first band, of 4 or more their first three.
//
// The library reads every file through the callbacks installed here: a name
// "rmap:<offset>><file>" reads <file> with the image starting at byte
// <offset> (64-bit), as the own tiled format embeds its wavelet tiles.
//
// ECW data needs a decoder this system does not have: an ".ecw" file, an
// "ecwp://" stream or an embedded tile that the library does not open fails
// with the open text followed by ": ECW images are not supported on this
// system".
//
// Threads: zone reads take the viewer's lock, so one viewer serves the
// drawing thread and the cell loaders one request at a time; opening and
// closing are not locked (the cell cache opens before its loaders start and
// closes after they end).
#pragma once

#include <cstdint>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"
#include "platform/Export.hpp"

struct NCSFileView;

// An image's georeference as the library reports it.
struct KT_API TInfoFicheroECW {
  int unidades = 0;          // 1 metres, 2 degrees, 3 feet
  double incremento_x = 0.0;  // projected units per pixel
  double incremento_y = 0.0;  // negative for north-up images
  double origen_x = 0.0;      // the projected position of pixel (0, 0)
  double origen_y = 0.0;
  DString datum;
  DString proyeccion;
  int ancho = 0, alto = 0;    // [pixels]
};

// The text added to the open failure of ECW data.
KT_API extern const char* const kTextoECWNoSoportado;  // ": ECW images are not supported on this system"
// The text added to a zone read whose decoding process ended (the library
// aborted or crashed on the image's data).
KT_API extern const char* const kTextoDecodificadorTerminado;  // ": the image decoder stopped on this image's data"

class KT_API TVisorECW : public TVisorGrandesBitmaps {
public:
  TVisorECW();
  ~TVisorECW() override;

  void Cierra() override;
  bool Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) override;
  // Lee_Zona: the source rectangle (inclusive pixels) into params.dib at
  // the destination rectangle's size (see the .cpp).
  bool Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) override;
  bool Pregunta_05() const override { return true; }
  int Bits_Per_Pixel() const override { return bandas_usadas * 8; }
  // 2 for an "ecwp://" name, else 0.
  int Tipo_Remoto() const override;
  // For streams: completeness 0.5 and a status text; false otherwise.
  bool Estado_Carga(double& completo, DString& texto) const;
  // 256 grey entries for 8 bits per pixel.
  bool GetPalete(int& n) const override;

  bool Abierto() const { return vista != nullptr; }
  int Numero_Bandas() const { return bandas; }
  const TStringNomFitx& Fichero() const { return fichero; }

  // The georeference of a file, without keeping it open.
  static bool Lee_Info_Fichero(const TStringNomFitx& nombre, TInfoFicheroECW& info, DString& error);

private:
  NCSFileView* vista = nullptr;
  int bandas = 0;          // in the file
  int bandas_usadas = 0;   // read: 1 or 3
  uint32_t lista_bandas[3] = {0, 1, 2};
  TStringNomFitx fichero;
  TCriticalSectionQOR lock;
  bool remoto = false;
};

// Configuration item 2 of the library (its cache size [bytes]).
KT_API void Set_Config_ECW(int64_t valor);
// 1100000 when the library has no such setting, 0 when it fails.
KT_API int64_t Get_Config_ECW();

// The definition of an ECW projection name: its line in
// "projections\ecw\project.dat" (program folder) names a definition file
// (".dat" in the same folder) whose line of that name is the answer.
KT_API bool Lee_Proyeccion_ECW(const DString& proyeccion, TStringNomFitx& fichero_def, DString& linea,
                               DString& error);
