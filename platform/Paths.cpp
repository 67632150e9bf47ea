#include "platform/Paths.hpp"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Text.hpp"

namespace kt_platform {

std::string ToSystemPath(const std::string& internal) {
  std::string s = Cp1252ToUtf8(internal);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

std::string FromSystemPath(const std::string& system) {
  std::string s = Utf8ToCp1252(system);
  for (char& c : s)
    if (c == '/') c = '\\';
  return s;
}

std::string ExecutablePath() {
  std::vector<char> buf(256);
  for (int tries = 0; tries < 8; ++tries) {
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return "";
    if (static_cast<size_t>(n) < buf.size()) return FromSystemPath(std::string(buf.data(), static_cast<size_t>(n)));
    buf.resize(buf.size() * 4);
  }
  return "";
}

bool GetEnvPath(const char* name, std::string& path) {
  const char* v = std::getenv(name);
  if (!v || !*v) return false;
  path = FromSystemPath(v);
  return true;
}

}  // namespace kt_platform
