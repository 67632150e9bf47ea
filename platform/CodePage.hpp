// The 8-bit code page of the system's texts, Windows-1252 (CP1252), against
// wide text (wchar_t, one unit per character: UCS-4 here), for DUString and
// the wide-text operations of DString.
//
// Texts stay 8-bit CP1252 inside the system (the degree sign written by
// coordinate and unit texts is the byte 0xBA). Characters that CP1252 cannot
// hold become '?', except those read from UTF-8 documents, which are kept
// (platform/Text.hpp). The five bytes CP1252 leaves undefined (0x81 0x8D
// 0x8F 0x90 0x9D) map to the C1 control characters of the same value, so
// every byte survives 8-bit -> wide -> 8-bit. The UTF-8 form for Linux
// system calls is platform/Text.hpp (Cp1252ToUtf8, Utf8ToCp1252).
#pragma once

#include <cstddef>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// One 8-bit character to its wide character.
KT_API wchar_t Cp1252_A_Wide(unsigned char c);

// One wide character to its 8-bit character; '?' when CP1252 cannot hold it.
KT_API char Wide_A_Cp1252(wchar_t w);

// n characters of s (stopping early at a NUL) to wide text, appended to out;
// a character kept from a UTF-8 document (platform/Text.hpp) is one wide
// character.
KT_API void Cp1252_A_Wide(const char* s, std::size_t n, std::wstring& out);

// n wide characters of s (stopping early at a NUL) to 8-bit text.
KT_API void Wide_A_Cp1252(const wchar_t* s, std::size_t n, std::string& out);

}  // namespace kt_platform
