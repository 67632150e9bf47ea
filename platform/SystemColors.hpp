// System colours: the fixed colour scheme of the user interface elements,
// looked up by the platform's index numbers (button face 15, selected item
// 13, selected text 14, menu text 7...).
#pragma once

#include "platform/Export.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

// Flag that callers may add to an index (the system always passes it).
constexpr int kIndiceColorSistema = 0x40000000;

// The colour of the index (with or without the flag); black for an index
// the scheme does not have.
KT_API ColorRef ColorSistema(int indice);

}  // namespace kt_platform
