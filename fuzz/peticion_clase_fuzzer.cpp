// The request lines of the class socket, as another process of the user
// sends them: a line read is written back and read again to the same
// request.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/SocketClase.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string linea(reinterpret_cast<const char*>(data), size);
  kt_platform::PeticionClase p, q;
  if (!kt_platform::LeePeticionClase(linea, p)) return 0;
  if (!kt_platform::LeePeticionClase(kt_platform::TextoPeticionClase(p), q)) std::abort();
  if (q.tipo != p.tipo || q.mensaje != p.mensaje || q.wParam != p.wParam || q.lParam != p.lParam) std::abort();
  return 0;
}
