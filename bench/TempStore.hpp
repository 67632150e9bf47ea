// Benchmark helper: a settings store in a fresh temporary folder, pointed
// at by KARTOVEL_REGISTRY while the object lives.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kt_bench {

class TempStore {
public:
  TempStore() {
    char tmpl[] = "/tmp/kartovel-bench-XXXXXX";
    dir_ = mkdtemp(tmpl);
    const char* old = getenv("KARTOVEL_REGISTRY");
    old_ = old ? old : "";
    setenv("KARTOVEL_REGISTRY", Path().c_str(), 1);
  }
  ~TempStore() {
    setenv("KARTOVEL_REGISTRY", old_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  TempStore(const TempStore&) = delete;
  TempStore& operator=(const TempStore&) = delete;

  std::string Path() const { return dir_ + "/registry"; }

private:
  std::string dir_;
  std::string old_;
};

}  // namespace kt_bench
