// Helpers of the plug-in manager's files: the callback records built on the
// caller's stack for one plug-in call.
#pragma once

#include <cstdint>
#include <string>

#include "base/DString.hpp"
#include "maps/plugins/VantoPlugIn.h"

class TStringNomFitx;

namespace kt_plugins {

// A text callback record with its own target text.
struct TextoCallback {
  TextoCallback();
  TextoCallback(const TextoCallback&) = delete;
  TextoCallback& operator=(const TextoCallback&) = delete;

  TTextoCallbackPlugIn registro;
  DString texto;
};

// The host path a plug-in is given for an internal file name.
std::string Ruta_PlugIn(const TStringNomFitx& fichero);

// The check of a zone file that could not be read as an image (internal
// path): true, with "html error: " and the 40 bytes after the first 14 in
// `error`, when it starts like a page. Reads only the bytes the file has.
bool Es_Pagina_HTML(const std::string& fichero, DString& error);

}  // namespace kt_plugins

// Pon_Texto_PlugIn: the record's target text becomes a copy of `texto`.
void Pon_Texto_PlugIn(TTextoCallbackPlugIn* registro, const char* texto);
// Crea_Dib_PlugIn: creates the request's bitmap; non-zero on success.
int Crea_Dib_PlugIn(TPeticionZonaPlugIn* peticion);
// Reserva_Memoria_PlugIn: a new block of that many bytes (null for none).
// The bytes it gave last on this thread are recorded (0 after a refusal),
// so that a model read can check the block against its grid.
void* Reserva_Memoria_PlugIn(int32_t bytes);
int64_t Bytes_Reservados_PlugIn();
void Olvida_Bytes_Reservados_PlugIn();
