// The map source text of `kt_mpvf --map` (tools/mpvf/FuenteMapa.hpp): read,
// and when it reads, built into a whole map's bytes. A source the builder
// refuses throws std::invalid_argument; nothing may crash.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "ConstruyeMapa.hpp"
#include "FuenteMapa.hpp"

// The entry point libFuzzer (or fuzz/ReplayMain.cpp) calls.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  kt_mpvf::FuenteMapa fuente;
  std::string error;
  if (!kt_mpvf::Lee_Fuente_Mapa(in, fuente, error)) return 0;
  try {
    kt_mpvf::InformeMapa informe;
    const kt_mpvf::Mapa m = kt_mpvf::Construye_Mapa(fuente, "", "1", informe);
    (void)kt_mpvf::Escribe_Mapa(m);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
