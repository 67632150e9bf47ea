// The folder tree dialog (dialog 150): the user picks a folder of the
// device in a tree under a "root" item.
//
// A folder's children are read when it is first opened, and at the start
// along the path of the given folder (the whole device is not walked
// first: it holds link loops and endless system folders); each child is
// inserted as the first child of its parent, so siblings show in the
// reverse order of the listing.
#pragma once

#include <string>

#include "base/DString.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {

// Runs the dialog titled `titulo` (without "&"), preselecting `carpeta`
// when the tree holds it (equal ignoring case, no trailing backslash).
// True with the chosen folder in `carpeta`; false on cancel.
KT_API bool Ejecuta_Select_Dir(const char* titulo, DString& carpeta);

// The device root the tree starts from (internal path), "\" unless set.
KT_API void Set_Raiz_Dispositivo(const std::string& raiz);
KT_API std::string Raiz_Dispositivo();

}  // namespace kt_dialogos
