// Private temporary files: a new empty file, readable and writable by this
// user only (mode 0600), under a name no other process can have chosen.
#pragma once

#include <string>

#include "platform/Export.hpp"

namespace kt_platform {

// Creates a new empty file in the temporary folder ($TMPDIR, else /tmp)
// named "kt-<6 random characters>" followed by `extension` (may be empty;
// with its dot, e.g. ".gif"), and answers its path in internal form. ""
// when it cannot be made; `error` then holds the system's reason.
KT_API std::string CreaFicheroTemporal(const std::string& extension, std::string& error);

}  // namespace kt_platform
