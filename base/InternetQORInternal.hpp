// Pieces of the HTTP client shared by its two source files, and by its tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;
class TStringNomFitx;

// The destination file of a download: the file object opened for writing
// (mode 18), raw bytes, with every write failure reported.
class TFicheroDescarga {
 public:
  TFicheroDescarga();
  ~TFicheroDescarga();
  TFicheroDescarga(const TFicheroDescarga&) = delete;
  TFicheroDescarga& operator=(const TFicheroDescarga&) = delete;

  // Creates (or empties) the file.
  bool Abre(const TStringNomFitx& nombre);
  bool Guarda(const char* p, std::size_t n);
  // False when buffered bytes could not be written.
  bool Cierra();

 private:
  TFicheroQOR* f_;
};

namespace kt_internet {

// The port that stands for the fixed port 80.
int Puerto_Fijo();
void Set_Puerto_Fijo(int puerto);
// Limits of the plain-socket GET: the deadline of the whole transfer [ms]
// (30 minutes) and the most bytes of body held in memory for a text
// download (16 MiB); 0 restores each. Tests shorten them.
KT_API void Set_Limites_Sockets(int plazo_ms, std::size_t bytes_texto);

// Leading blanks skipped, then decimal digits; -1 without digits; values
// above maximo give maximo.
KT_API long long Longitud_Decimal(const char* s, long long maximo);

// From a raw header block (lines split at CR and LF, names in exact case):
// the file name of the first line holding filename=" (reduced to a bare file
// name) and the value of the first line holding "Content-Type:", blanks
// trimmed. Empty when absent.
KT_API void Lee_Cabeceras(const std::string& cabecera, DString& nombre_fichero, DString& tipo_contenido);

// The last component of a name a server suggests: no folders ("/", "\"), no
// drive (":"), no control characters; "", "." and ".." give "".
KT_API DString Nombre_Fichero_Seguro(const std::string& nombre);

// The server a URL names, as credentials are kept for it: scheme, "://",
// host and port (the scheme's when none), lower case, without any user
// name; "" when the URL has no "://".
KT_API std::string Servidor_URL(const char* url);
// The realm of a WWW-Authenticate or Proxy-Authenticate value (its
// realm="..." parameter, the name matched without case; at most 200
// characters); "" when none.
KT_API std::string Dominio_Reto(const std::string& reto);

// Content-Length of a raw header block as the plain-socket GET reads it:
// among its first 40 non-empty lines, the first holding "Content-Length:";
// -1 when unknown.
KT_API long long Longitud_Contenido(const std::string& cabecera);

// Follows chunked transfer coding over a raw body to find where it ends
// (the body itself is kept as received).
class KT_API TFinTroceado {
 public:
  // Feeds the next bytes; true once the last chunk and its trailer are in.
  bool Alimenta(const char* p, std::size_t n);
  bool Fin() const { return estado_ == kFin; }
  bool Invalido() const { return estado_ == kInvalido; }

 private:
  enum Estado { kTamano, kExtension, kDatos, kFinDatos, kTrailer, kFin, kInvalido };
  void Fin_Linea_Tamano();

  Estado estado_ = kTamano;
  uint64_t resto_ = 0;
  bool con_digitos_ = false;
  bool linea_vacia_ = true;
};

}  // namespace kt_internet
