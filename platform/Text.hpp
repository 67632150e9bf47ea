// 8-bit system text <-> UTF-8 and case folding of file and store names.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Characters CP1252 cannot hold, kept inside an 8-bit text read from a
// UTF-8 document (GPX, KML): the byte kMarcaConservado, one that CP1252
// leaves undefined, followed by the character's UTF-8 bytes. The conversions
// to UTF-8 (Cp1252ToUtf8) and to wide text (CodePage.hpp) give the
// character back; nothing else treats the bytes specially.
constexpr unsigned char kMarcaConservado = 0x81;

// The kept character at s (n bytes available): its length with the mark,
// 0 when s holds none (a lone mark byte is the C1 control it has always
// been). u takes its code point.
KT_API std::size_t KeptCharacter(const char* s, std::size_t n, char32_t& u);

// CP1252 text -> UTF-8 (Linux system calls, the settings store file); a
// kept character becomes its UTF-8 bytes again.
KT_API std::string Cp1252ToUtf8(const std::string& text);

// UTF-8 -> CP1252 as Utf8ToCp1252, but a character CP1252 has not is kept
// (kMarcaConservado) instead of becoming '?'.
KT_API std::string Utf8ToCp1252Keeping(const std::string& text);

// UTF-8 -> CP1252; characters CP1252 has not become '?'. A byte that is not
// valid UTF-8 is taken as a CP1252 character itself, so a Latin-1 file name
// written by another program is still reachable.
KT_API std::string Utf8ToCp1252(const std::string& text);

// Upper-case form of one CP1252 character (ASCII and the Latin letters of
// CP1252), as file names are compared on Windows file systems.
KT_API unsigned char FoldCp1252(unsigned char c);

// Equality of two CP1252 texts ignoring case (FoldCp1252).
KT_API bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace kt_platform
