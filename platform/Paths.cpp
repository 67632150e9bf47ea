/*
 * Converts paths between the internal form and the Linux form, and finds the running program, a
 * path held in an environment variable and the documents folder. DocumentsFolder works in Linux
 * form throughout, with Home feeding Documentos_Usuario, and converts once at the end. A failed
 * search gives an empty string, except in GetEnvPath, which reports it through its result.
 */
#include "platform/Paths.hpp"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/Text.hpp"

namespace kt_platform {

std::string ToSystemPath(const std::string& internal) {
  std::string s = Cp1252ToUtf8(internal);
  // Replacing byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
  // above, so none can equal a backslash.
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
    // readlink cuts a long path without an error, so a completely filled buffer counts as too
    // small and is tried again, from 256 bytes up to 4 MiB at the eighth try.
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

namespace {

std::string Home() {
  const char* h = std::getenv("HOME");
  return h && *h == '/' ? std::string(h) : std::string();
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs (shell syntax:
// XDG_DOCUMENTS_DIR="$HOME/Documents"), as a Linux path; "" when absent.
std::string Documentos_Usuario(const std::string& home) {
  std::string config;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
    config = x;
  else if (!home.empty())
    config = home + "/.config";
  else
    return "";
  std::ifstream in(config + "/user-dirs.dirs");
  std::string linea;
  const std::string clave = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, linea)) {
    size_t i = linea.find_first_not_of(" \t");
    // A commented-out line fails here, as its first non-blank character is "#". The first line
    // that matches decides; later ones are not read.
    if (i == std::string::npos || linea.compare(i, clave.size(), clave) != 0) continue;
    std::string v = linea.substr(i + clave.size());
    while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) {
      if (home.empty()) return "";
      v = home + v.substr(5);
    }
    // A relative value counts as absent, so the caller falls back to the home folder. The trimming
    // below leaves a lone "/" whole.
    if (v.empty() || v[0] != '/') return "";
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
  }
  return "";
}

}  // namespace

std::string DocumentsFolder() {
  const std::string home = Home();
  std::string docs = Documentos_Usuario(home);
  if (docs.empty()) {
    if (home.empty()) return "";
    docs = home + "/Documents";
  }
  return FromSystemPath(docs);
}

}  // namespace kt_platform
