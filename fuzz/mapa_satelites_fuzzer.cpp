// The satellite sky view's sentence reader: the input is read as a text of
// GSV and GSA sentences (or the own satellite sentence) with every
// combination of the fix and receiving flags, then read again after a
// previous reading so the kept PDOP is exercised. Input: a receiver log.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "gps/MapaSatelites.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string texto(reinterpret_cast<const char*>(data), size);
  kt_fuzz::SinError([&] {
    TMapaSatelites m;
    for (int banderas = 0; banderas < 4; ++banderas) m.Lee_Satelites(texto.c_str(), banderas & 1, banderas & 2);
    if (m.satelites.Numero() > 0) (void)m.satelites[m.satelites.Numero() - 1].senyal;
  });
  return 0;
}
