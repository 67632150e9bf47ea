// What the port and rate scan receives from an unknown device: the bytes of
// one read go through the NMEA text test and the SiRF frame count.
// Seeds (fuzz/corpus/deteccion_receptor): a SiRF capture, an NMEA capture
// and a short text.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "gps/ThreadComm.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1000) size = 1000;  // one read takes at most 1000 bytes
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  DString protocolo;
  TThreadComm::Reconoce_Receptor(bytes.data(), int(bytes.size()), protocolo);
  TThreadComm::Parece_NMEA(bytes.data(), int(bytes.size()));
  return 0;
}
