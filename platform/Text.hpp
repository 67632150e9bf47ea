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
// character back; DeviceText gives '?' for it.
//
// The form cannot be taken by a character a file carries: U+0081 itself
// (the mark's own code point) is kept too, as the mark followed by C2 81,
// so a text read from UTF-8 never holds a bare mark byte; and a text read
// from an 8-bit file of another program goes through FromCp1252File, which
// gives each byte 0x81 of the file that same form. A bare mark that starts
// no kept character (texts stored before U+0081 was kept) is U+0081, as the
// byte has always been.
constexpr unsigned char kMarcaConservado = 0x81;

// The kept character at s (n bytes available): its length with the mark,
// 0 when s holds none. u takes its code point.
KT_API std::size_t KeptCharacter(const char* s, std::size_t n, char32_t& u);

// 8-bit text as a device or another program takes it (NMEA and Garmin
// fields, IGC records): each kept character becomes '?', the code page's
// default character, one byte for one character, so that a fixed-width cut
// after it counts each character once.
KT_API std::string DeviceText(const std::string& text);

// Text of an 8-bit file of another program (CP1252: OziExplorer) as the
// system's text: each byte 0x81 becomes the kept form of U+0081, so that no
// run of the file's bytes reads as a kept character.
KT_API std::string FromCp1252File(const std::string& bytes);

// CP1252 text -> UTF-8 (Linux system calls, the settings store file); a
// kept character becomes its UTF-8 bytes again.
KT_API std::string Cp1252ToUtf8(const std::string& text);

// UTF-8 -> CP1252 as Utf8ToCp1252, but a character CP1252 has not is kept
// (kMarcaConservado) instead of becoming '?'.
KT_API std::string Utf8ToCp1252Keeping(const std::string& text);

// The text of a UTF-8 document of another program (GPX, KML) as the
// system's text: as Utf8ToCp1252Keeping, and a byte that is no UTF-8 is
// the CP1252 character it is, a byte 0x81 in the kept form of U+0081 (as
// FromCp1252File gives it), so that no run of the document's bytes reads as
// a kept character and a save writes each character back.
KT_API std::string Utf8DocumentToCp1252(const std::string& text);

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
