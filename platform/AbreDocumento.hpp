// Starting programs without a shell, and showing a document (a help page)
// in the user's preferred application:
// xdg-open (Debian xdg-utils) is started with the document as its one
// argument, without a shell, and is not waited for.
#pragma once

#include <string>
#include <vector>

#include "platform/Export.hpp"

namespace kt_platform {

// Starts the opener on a Linux path; false when it could not be started.
// The opener's own result is not examined.
KT_API bool Abre_Documento(const std::string& ruta);

// The program started by Abre_Documento ("xdg-open", looked up in PATH);
// tests point it at a recording script. Empty restores the default.
KT_API void Pon_Programa_Apertura(const std::string& programa);

// Splits a command-line argument text into arguments: blanks separate
// them, double quotes group blanks into one (the quotes are dropped) and a
// backslash before a double quote makes it literal.
KT_API std::vector<std::string> Divide_Argumentos(const std::string& texto);

// Starts the program file (a system path) directly, no shell, with the
// arguments split from `argumentos`; does not wait. False when it cannot
// be started.
KT_API bool Ejecuta_Programa(const std::string& programa, const std::string& argumentos);

}  // namespace kt_platform
