// The own G line of IGC flight records: MD5 of the body and a salt.
#include "data/tracks/FirmaTrack.hpp"

#include <cstring>

const char* const kEtiquetaFirmaTrack = "GKARTOVEL";
const char* const kEtiquetaFirmaTrackAntigua = "GXQKFIRMA";
const char* const kSalFirmaTrack = "418207639512874063";

namespace {

// Both labels are nine characters long, so one length serves the comparisons and the skip to the
// digits.
const int kLargoEtiqueta = 9;

// Adds the salt after the body and finishes the digest, so the context takes no more data
// afterwards; a caller that goes on adding must work on a copy.
void Digest_Hex(TContextoMD5* contexto, DString& hex) {
  unsigned char digest[16];
  MD5_Anyade(contexto, reinterpret_cast<const unsigned char*>(kSalFirmaTrack),
             static_cast<unsigned>(std::strlen(kSalFirmaTrack)));
  MD5_Final(digest, contexto);
  static const char kDigitos[] = "0123456789ABCDEF";
  char texto[33];
  for (int i = 0; i < 16; i++) {
    texto[2 * i] = kDigitos[digest[i] >> 4];
    texto[2 * i + 1] = kDigitos[digest[i] & 15];
  }
  texto[32] = 0;
  hex = texto;
}

}  // namespace

// The caller owns the context and deletes it; Firma_Track does not.
TContextoMD5* Crea_Contexto_Firma() {
  auto* contexto = new TContextoMD5;
  MD5_Inicia(contexto);
  return contexto;
}

void Anyade_Datos_Firma(TContextoMD5* contexto, const void* datos, int n) {
  // A negative count cast to unsigned would become a huge length.
  if (n > 0) MD5_Anyade(contexto, static_cast<const unsigned char*>(datos), static_cast<unsigned>(n));
}

void Anyade_Datos_Firma_Fichero(void* contexto, const void* datos, int n) {
  Anyade_Datos_Firma(static_cast<TContextoMD5*>(contexto), datos, n);
}

void Firma_Track(TContextoMD5* contexto, DString& linea) {
  DString hex;
  Digest_Hex(contexto, hex);
  linea = kEtiquetaFirmaTrack;
  linea += hex;
}

bool Tiene_Firma_Track(const char* texto) {
  if (!texto) return false;
  return std::strncmp(texto, kEtiquetaFirmaTrack, kLargoEtiqueta) == 0 ||
         std::strncmp(texto, kEtiquetaFirmaTrackAntigua, kLargoEtiqueta) == 0;
}

bool Verifica_Firma_Track(const void* datos, int n, const char* registro_g) {
  // Only the current label can verify: a line with the older one passes Tiene_Firma_Track but
  // answers false here.
  if (!registro_g || std::strncmp(registro_g, kEtiquetaFirmaTrack, kLargoEtiqueta) != 0) return false;
  DString digitos(registro_g + kLargoEtiqueta);
  // G is no hex digit, so removing it with the line ends and blanks lets a digest split over
  // several G lines compare as one run.
  digitos.Elimina_Caracteres_Todos("G\r\n\t ");
  TContextoMD5 contexto;
  MD5_Inicia(&contexto);
  Anyade_Datos_Firma(&contexto, datos, n);
  DString hex;
  Digest_Hex(&contexto, hex);
  return std::strcmp(hex.c_str(), digitos.c_str()) == 0;
}
