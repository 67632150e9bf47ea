// The G line that closes every IGC flight record this program writes: a
// 9-character tag ("G" and 8 characters) followed by the MD5 digest (RFC
// 1321) of every byte of the file before the line, taken together with a
// fixed salt, as 32 upper-case hexadecimal digits. The line has no line end.
//
// It lets the program notice later whether such a file was changed outside
// it. It detects changes only: anyone who knows the salt can forge it.
#pragma once

#include "base/DString.hpp"
#include "base/MD5.hpp"
#include "platform/Export.hpp"

// A new digest context, initialised; the caller deletes it.
KT_API TContextoMD5* Crea_Contexto_Firma();
KT_API void Anyade_Datos_Firma(TContextoMD5* contexto, const void* datos, int n);
// The file object's write hook (TFicheroQOR::Set_Hook_Escritura) form.
KT_API void Anyade_Datos_Firma_Fichero(void* contexto, const void* datos, int n);
// Adds the salt, finishes the digest and replaces `linea` by the current tag
// and the 32 digits. The context is spent afterwards.
KT_API void Firma_Track(TContextoMD5* contexto, DString& linea);
// The text starts with one of the two tags of the program's own line (the
// current one or the older one).
KT_API bool Tiene_Firma_Track(const char* texto);
// `registro_g` (every G line of the file joined, line ends and blanks
// allowed between the digits) is a valid own line over the n bytes. A line
// with the older tag never verifies; hexadecimal digits are compared in
// upper case only.
KT_API bool Verifica_Firma_Track(const void* datos, int n, const char* registro_g);

// The tags and the salt, for the tests that build lines of their own.
KT_API extern const char* const kEtiquetaFirmaTrack;        // current tag
KT_API extern const char* const kEtiquetaFirmaTrackAntigua;  // older tag
KT_API extern const char* const kSalFirmaTrack;             // 18 decimal digits
