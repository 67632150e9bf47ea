// Numbers as text in the "C" locale, whatever locale the process runs in:
// files, settings and sentences always use '.' as the decimal point.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/Export.hpp"

namespace kt_platform {

// vsnprintf in the "C" locale: writes at most size bytes (NUL included) and
// returns the length the whole text needs, as vsnprintf does (-1 on a bad
// format).
KT_API int Vsnprintf_C(char* buf, std::size_t size, const char* fmt, va_list args);

// strtod in the "C" locale; end (when not null) receives the first unread
// character.
KT_API double Strtod_C(const char* s, char** end);

// wcstod in the "C" locale.
KT_API double Wcstod_C(const wchar_t* s, wchar_t** end);

}  // namespace kt_platform
