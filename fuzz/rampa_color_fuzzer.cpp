// Colour ramp files (ipsometric_colors.dat): the binary reader.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "data/graphs/ColorVariable.hpp"

// Each input becomes a file for the binary reader; a ramp that loads has its extremes set and its
// colours looked up.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("rampa.dat", data, size);
  kt_fuzz::SinError([&] {
    TColorVariableParams r;
    DString error;
    if (r.LeeBin(kt_fuzz::Nombre(ruta), error)) {
      // Feeds the ramp its own reported limits, so the look-ups below follow a range taken from
      // the input.
      r.SetExtremos(r.Minimo(), r.Maximo());
      r.ColorParam(100.0, TColorIG());
      r.ColorParamFi(100, TColorIG());
      r.ColorParam256inv(128);
    }
  });
  // Zero even when the load fails; libFuzzer takes -1 as keeping the input out of the corpus.
  return 0;
}
