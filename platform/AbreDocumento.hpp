// Showing a document (a help page) in the user's preferred application:
// xdg-open (Debian xdg-utils) is started with the document as its one
// argument, without a shell, and is not waited for.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Starts the opener on a Linux path; false when it could not be started.
// The opener's own result is not examined.
KT_API bool Abre_Documento(const std::string& ruta);

// The program started by Abre_Documento ("xdg-open", looked up in PATH);
// tests point it at a recording script. Empty restores the default.
KT_API void Pon_Programa_Apertura(const std::string& programa);

}  // namespace kt_platform
