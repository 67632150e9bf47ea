// SiRF binary messages: every "A0 A2 <length>" frame of the input (sums
// and end bytes not checked, so that damaged payloads reach the parsers)
// and the whole input as one payload go through the navigation and
// tracking message parsers. The frame reader itself needs a serial channel
// and is tested over a pseudo-terminal. Seeds (fuzz/corpus/sirf): gpsd's
// capture bu303-moving and our generated frames (tests/data/sirf).
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ProtocoloSirf.hpp"

namespace {

void Lee_Payload(const char* p, size_t n, TDatosGPSActual& d) {
  TMensajeSirf t;
  t.Longitud = uint16_t(n > 65535 ? 65535 : n);
  t.Datos.memcpy(p, int(t.Longitud));
  Lee_Navegacion_Sirf(t, d);
  Lee_Seguimiento_Sirf(t, d);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string b = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TDatosGPSActual d;
    for (size_t i = b.find("\xA0\xA2"); i != std::string::npos && i + 4 <= b.size(); i = b.find("\xA0\xA2", i + 2)) {
      const size_t n = size_t(uint8_t(b[i + 2])) << 8 | uint8_t(b[i + 3]);
      if (n > size_t(kMaxPayloadSirf)) continue;
      Lee_Payload(b.data() + i + 4, std::min(n, b.size() - i - 4), d);
    }
    Lee_Payload(b.data(), b.size(), d);
  });
  return 0;
}
