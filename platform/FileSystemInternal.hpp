// Shared by the file-system sources of platform/ only.
#pragma once

#include <string>

#include "platform/FileSystem.hpp"

namespace kt_platform {

// stat() of a Linux path (symbolic links followed) into a FileInfo.
bool StatSystemPath(const std::string& sys, FileInfo& info);

}  // namespace kt_platform
