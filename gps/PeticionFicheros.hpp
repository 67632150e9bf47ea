// HTTP requests handed to a relay program through two exchange files.
//
// The engine writes the request file "KartovelTX.dat" and waits for the relay
// program to put the whole answer into the reply file "KartovelRX.dat"; then it
// reads the answer and deletes both files. The files live in the user's
// private exchange folder (kt_platform::CarpetaPrivada: $XDG_RUNTIME_DIR/
// kartovel, else /tmp/kartovel-<uid>, mode 0700). The request file holds
//   "<kind> \r\n <url> "
// with kind 1 (a GET of the URL). The relay should write the reply under
// another name and rename it to "KartovelRX.dat": it is read as soon as it
// exists.
//
// The request is created 0600 without following links; the reply is read only
// when it is a regular file of this user (no link), at most 64 MiB. The URL
// must be an http:// or https:// URL without blanks or control characters, so
// that the request file always holds exactly one request. Calls are serialised
// (they share the two files). Any thread; a call blocks it, polling once a
// second, until the reply exists or the monitor's stop request is set.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TMonitorProc;

// The exchange file names inside the private folder.
inline constexpr const char kFicheroPeticionHTTP[] = "KartovelTX.dat";
inline constexpr const char kFicheroRespuestaHTTP[] = "KartovelRX.dat";

// The request kind of a GET.
inline constexpr int kPeticionDescargaHTTP = 1;

// True when the answer was read into respuesta. Errors: "Error writing " or
// "Error reading " and the file's path; a stop gives false with no error text.
KT_API bool Peticion_HTTP_Por_Ficheros(int tipo, const char* peticion, DString& respuesta, DString& error,
                                       TMonitorProc* monitor);
// The same with kind 1.
KT_API bool Descarga_HTTP_Por_Ficheros(const char* peticion, DString& respuesta, DString& error,
                                       TMonitorProc* monitor);

// Reads a reply file as the relay wrote it into respuesta (its text up to a
// first zero byte); false with "Error reading " and the path when it cannot
// be opened, is too long, or is not a regular file of this user.
KT_API bool Lee_Respuesta_HTTP_Fichero(const char* ruta, DString& respuesta, DString& error);
