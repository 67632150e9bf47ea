// 8-bit system text <-> UTF-8 and case folding of file and store names.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// CP1252 text -> UTF-8 (Linux system calls, the settings store file).
KT_API std::string Cp1252ToUtf8(const std::string& text);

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
