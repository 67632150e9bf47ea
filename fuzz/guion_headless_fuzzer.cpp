// The headless back end's input script (KARTOVEL_HEADLESS_SCRIPT): the
// input is read as a script; every action read is checked against the
// limits the reader promises.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/WindowBackEndHeadless.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  std::vector<kt_platform::AccionHeadless> acciones;
  std::string error;
  kt_platform::LeeGuionHeadless(texto, acciones, error);
  for (const auto& a : acciones) {
    if (a.x < -32768 || a.x > 32767 || a.y < -32768 || a.y > 32767 || a.valor < 0 || a.valor > 600000) std::abort();
  }
  return 0;
}
