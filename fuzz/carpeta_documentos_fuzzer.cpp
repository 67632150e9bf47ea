// The user's folder list (xdg-user-dirs "user-dirs.dirs", shell syntax) as
// the documents-folder look-up reads it.
// Seeds (fuzz/corpus/carpeta_documentos): ours, in the form
// xdg-user-dirs-update writes: a full file, an absolute path, "$HOME" alone,
// a value without quotes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/Paths.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("XDG_CONFIG_HOME", kt_fuzz::Carpeta().c_str(), 1);
  setenv("HOME", (kt_fuzz::Carpeta() / "home").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt_fuzz::Escribe("user-dirs.dirs", data, size);
  kt_platform::DocumentsFolder();
  return 0;
}
