// Paths between the system and Linux.
//
// Inside the system a path is 8-bit CP1252 text with "\" as the folder
// separator ("\Storage\maps\Alps.map"); Linux takes UTF-8 with "/". Paths are
// converted where they enter the system (command line, environment,
// /proc/self/exe, file chooser) and back at each system call. "/" inside an
// internal path is not a separator for the system's own path rules; Linux
// still reads it as one.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Internal path -> Linux path ("\" -> "/", CP1252 -> UTF-8). No look-up.
KT_API std::string ToSystemPath(const std::string& internal);

// Linux path -> internal path ("/" -> "\", UTF-8 -> CP1252).
KT_API std::string FromSystemPath(const std::string& system);

// Full path of the running program in internal form, from /proc/self/exe;
// "" when it cannot be read.
KT_API std::string ExecutablePath();

// An environment variable holding a Linux path, in internal form; false
// (and path unchanged) when it is not set or empty.
KT_API bool GetEnvPath(const char* name, std::string& path);

// The user's documents folder, internal form: XDG_DOCUMENTS_DIR of
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config/user-dirs.dirs; a value
// "$HOME/..." or an absolute path), else $HOME/Documents. "" without a home.
KT_API std::string DocumentsFolder();

}  // namespace kt_platform
