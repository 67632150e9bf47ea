// Helpers shared by the test programs: temporary folders and test data paths.
#pragma once

#include <string>

namespace kt_test {

// A fresh folder under $TMPDIR, removed with everything in it at destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

private:
  std::string path_;
};

// Absolute path of a file under tests/data.
std::string DataPath(const std::string& relative);

// Absolute path of a file under resources/ (the run-time files we author).
std::string ResourcePath(const std::string& relative);

// Whole content of a file ("" when it cannot be read).
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// Sets an environment variable for the scope of the object, restoring the
// old value afterwards.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::string name_;
  std::string old_;
  bool had_old_;
};

}  // namespace kt_test
