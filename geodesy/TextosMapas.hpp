// The display texts of projections that come from the language section
// "Mapas" (lines 19 UTM, 21 geographic, 22 Mercator, 74 automatic). The
// engine installs a reader of that section at start-up; until then, and in
// tests, each caller's English fallback is given.
#pragma once

#include "platform/Export.hpp"

// Gives the current-language text of a line of section "Mapas".
typedef const char* (*TLectorTextoMapas)(int line);

// Installs the reader (null: fallbacks only). Called before worker threads run.
KT_API void Set_Lector_Textos_Mapas(TLectorTextoMapas lector);
// The line's text, or fallback when no reader is installed or it gives null.
KT_API const char* Texto_Mapas(int line, const char* fallback);
