// Drop-down lists of icon names: the "*.BMP" files of a folder, listed
// without folder and extension.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {
class TDialogo;
}

// Fills list `id` with the icons of `carpeta`, in the order the folder
// listing gives them; `con_ninguno` puts the "none" entry first. The entry
// equal to `seleccion` cut at its first '.' (case counts) is selected; a
// name not found selects nothing.
KT_API void Init_Combo_BMP(kt_dialogos::TDialogo& d, int id, const char* carpeta, const char* seleccion,
                           bool con_ninguno);
// The selected entry's text (at most 100 characters); empty when none.
KT_API void Lee_Combo_BMP(kt_dialogos::TDialogo& d, int id, DString& nombre);
