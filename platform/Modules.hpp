// Loadable modules: the system's DLLs are shared objects here.
//
// A module name "X.dll" (any case of the extension) stands for "X.so"; other
// names are taken as they are. A name without folder is looked for in the
// folder of the running program; a name with a folder (internal "\" form) is
// looked up there, ignoring case like every file look-up.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

using Modulo = void*;  // null when not loaded

// "X.dll" -> "X.so"; other names unchanged.
KT_API std::string Nombre_Modulo_Linux(const std::string& name);

// Loads a module (dlopen, symbols bound now and kept local); null on failure.
KT_API Modulo Carga_Modulo(const std::string& name);

// Address of an exported function or object; null when missing.
KT_API void* Busca_Simbolo(Modulo module, const char* symbol);

// False when a module file (internal path) may be changed by users other
// than this one: it is writable by everyone, or owned by neither this user
// nor root. Group-writable files pass (per-user groups build with umask
// 002). False also when the file cannot be found.
KT_API bool Modulo_Confiable(const std::string& name);

// Releases a module loaded by Carga_Modulo.
KT_API void Libera_Modulo(Modulo module);

}  // namespace kt_platform
