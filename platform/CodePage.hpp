// The 8-bit code page of the system's texts: Windows-1252 (CP1252).
//
// Texts stay 8-bit CP1252 inside the system (the degree sign written by
// coordinate and unit texts is the byte 0xBA). Wide texts are wchar_t, one
// unit per character (UCS-4 here). Linux system calls and the screen take
// UTF-8. Characters that CP1252 cannot hold become '?'; so do malformed UTF-8
// sequences. The five bytes CP1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// map to the C1 control characters of the same value, so every byte survives
// 8-bit -> wide -> 8-bit and 8-bit -> UTF-8 -> 8-bit.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// One 8-bit character to its wide character.
KT_API wchar_t Cp1252_A_Wide(unsigned char c);

// One wide character to its 8-bit character; '?' when CP1252 cannot hold it.
KT_API char Wide_A_Cp1252(wchar_t w);

// n characters of s (stopping early at a NUL) to wide text, appended to out.
KT_API void Cp1252_A_Wide(const char* s, std::size_t n, std::wstring& out);

// n wide characters of s (stopping early at a NUL) to 8-bit text.
KT_API void Wide_A_Cp1252(const wchar_t* s, std::size_t n, std::string& out);

// 8-bit text to UTF-8 (for system calls); null gives "".
KT_API std::string Cp1252_A_Utf8(const char* s);

// UTF-8 text from the system to 8-bit; null gives "".
KT_API std::string Utf8_A_Cp1252(const char* s);

}  // namespace kt_platform
