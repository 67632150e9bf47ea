// Skin sounds: the input as a WAV file read by the system player's reader
// (SDL's), as a sound named by a skin or an alarm is read before it plays.
// What it reads must be a format the player can ask a device for (rate,
// channels and sample size above 0); crashes, leaks, runaway memory and
// slow reads are the findings. Input: the file's bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.hpp"
#include "platform/Sonido.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("sonido.wav", data, size);
  kt_platform::InfoWav w;
  if (!kt_platform::Lee_Wav(ruta.c_str(), w)) return 0;
  if (w.frecuencia <= 0 || w.canales <= 0 || w.bits <= 0) {
    std::fprintf(stderr, "WAV read as %d Hz, %d channels, %d bits, %u bytes\n", w.frecuencia, w.canales, w.bits,
                 w.bytes);
    std::abort();
  }
  return 0;
}
