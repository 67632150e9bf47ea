// The file operations of the system for 8-bit paths ("\" separators). Each
// answers as the system call it stands for: true / non-zero on success.
// Look-ups of existing files ignore case (platform/FileSystem.hpp).
#pragma once

#include <cstdint>

#include "base/Mensaje.hpp"
#include "platform/Export.hpp"

// Copies a file; with fail_if_exists an existing target makes it fail.
KT_API bool CopyFile_Dstr(const char* from, const char* to, bool fail_if_exists);
// Creates one folder; the security attributes are not used (pass null).
KT_API bool CreateDirectory_Dstr(const char* path, const void* security = nullptr);
// Attribute bits (kt_platform::kAttr*), 0xFFFFFFFF when the path is missing.
KT_API uint32_t GetFileAttributes_Dstr(const char* path);
// Loads a module: "X.dll" is the shared object "X.so"; a name without folder
// is looked for in the executable folder. Null when it cannot be loaded.
KT_API void* LoadLibrary_Dstr(const char* name);
// Renames or moves a file or folder; fails when the target exists.
KT_API bool MoveFile_Dstr(const char* from, const char* to);
KT_API bool DeleteFile_Dstr(const char* path);
