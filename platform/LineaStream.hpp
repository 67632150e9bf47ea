// Line reading of a C stream (stdio) open for reading: the stream is locked
// once per line, not once per character, and its bytes come from its buffer
// without a call each.
// A stream belongs to one thread at a time.
#pragma once

#include <cstdio>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Replaces `linea` by the next physical line of `f`: the bytes up to the
// first CR or LF, NUL bytes dropped. The line end is read with the line: a
// CR or LF right after the first one belongs to it (CR LF, LF CR, CR CR,
// LF LF), and so does a NUL there (read and dropped); any other byte stays
// in the stream for the next read. At the end of the stream `linea` holds
// what was read (empty when nothing was).
KT_API void Lee_Linea_Stream(FILE* f, std::string& linea);

}  // namespace kt_platform
