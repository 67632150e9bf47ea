// The private per-user folder where the engine exchanges files with other
// programs of the same user (the HTTP relay program), and the careful file
// operations used in it.
//
// The folder is $XDG_RUNTIME_DIR/kartovel when that variable names an
// existing folder of this user that no other user can enter, and that
// subfolder can be made or is private; else /tmp/kartovel-<uid> (an unset,
// relative, missing or shared runtime folder). It is created with mode 0700
// and used only while it is a real folder (not a link) owned by this user
// that no other user can enter or write. Files in it are created 0600 without
// following links, and read only when they are regular files of this user.
// Any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// The folder (Linux path, no trailing '/'); false with error filled when it
// cannot be created or fails the checks above.
KT_API bool CarpetaPrivada(std::string& carpeta, std::string& error);

// Removes the entry (a link itself, never its target); true when it is gone.
KT_API bool BorraEntrada(const std::string& ruta);

// True when an entry of that name exists (links are not followed).
KT_API bool ExisteEntrada(const std::string& ruta);

// Creates a new file 0600 holding bytes; fails when the entry exists
// (whatever it is, a link included) or cannot be written whole.
KT_API bool CreaFicheroPrivado(const std::string& ruta, const std::string& bytes);

// The result of LeeFicheroPropio.
enum class TLecturaPropia { Leido, NoAbre, Ajeno };

// Reads the whole file into bytes when it is a regular file of this user,
// opened without following links and at most max_bytes long. Ajeno: a link,
// not a regular file or another user's; NoAbre: missing, unreadable or too
// long.
// With `cortar`, a longer file is not refused: its first max_bytes are read.
KT_API TLecturaPropia LeeFicheroPropio(const std::string& ruta, std::string& bytes, std::size_t max_bytes,
                                       bool cortar = false);

}  // namespace kt_platform
