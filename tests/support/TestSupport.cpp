/*
 * Gives tests throwaway folders, paths joined from a root and a relative name, whole-file binary
 * reads and writes, and environment variables put back at scope end.
 */
#include "TestSupport.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kt_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kartovel-test-XXXXXX";
  // mkdtemp replaces the six X's inside tmpl's own buffer, so path_ can be taken only afterwards.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error_code, a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string DataPath(const std::string& relative) {
  const char* root = std::getenv("KARTOVEL_TEST_DATA");
  std::string dir = root ? root : KARTOVEL_SOURCE_TEST_DATA;
  return dir + "/" + relative;
}

std::string ResourcePath(const std::string& relative) {
  return std::string(KARTOVEL_SOURCE_RESOURCES) + "/" + relative;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  // Tells an unset variable from one set to empty; the old text is copied before setenv, which may
  // invalidate getenv's pointer.
  had_old_ = old != nullptr;
  if (old) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had_old_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace kt_test
