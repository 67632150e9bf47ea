// What the system sound player reads of a WAV file: whole files, and files
// whose chunk sizes reach past their end (cut to it, without taking the
// memory a size states), against files that are no WAV; and what it plays,
// through SDL's disk audio driver, in this process with the engine's
// libraries loaded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.hpp"
#include "platform/Sonido.hpp"

namespace {

void Pon32(std::string& b, size_t i, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[i + k] = static_cast<char>(v >> (8 * k));
}

// A 16-bit mono PCM file at 22050 Hz with `muestras` bytes of samples;
// `riff` and `data` replace the sizes the header states (0: the true ones).
std::string Wav(const std::string& muestras, uint32_t riff = 0, uint32_t data = 0) {
  std::string b("RIFF....WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data....", 44);
  Pon32(b, 4, riff ? riff : static_cast<uint32_t>(36 + muestras.size()));
  Pon32(b, 40, data ? data : static_cast<uint32_t>(muestras.size()));
  return b + muestras;
}

TEST(Sonido, WavFilesReadAndChunkSizesPastTheEndAreCut) {
  const std::string ocho("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Caso {
    const char* legend;
    std::string bytes;
    bool lee;
    uint32_t bytes_muestras;
  } casos[] = {
      {"whole file", Wav(ocho), true, 8},
      {"data chunk stating 2.8 GB in a 52-byte file", Wav(ocho, 0, 0xA6A6A6A6u), true, 8},
      {"RIFF size beyond the file", Wav(ocho, 0x7FFFFFF0u), true, 8},
      {"both, and an odd byte cut off", Wav(ocho + "\x09", 0xFFFFFFF0u, 0x52000014u), true, 8},
      {"no WAV", "RIFX" + Wav(ocho).substr(4), false, 0},
      {"empty", "", false, 0},
  };
  kt_test::TempDir dir;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const std::string f = dir.file("s.wav");
    kt_test::WriteFile(f, c.bytes);
    kt_platform::InfoWav w;
    ASSERT_EQ(c.lee, kt_platform::Lee_Wav(f.c_str(), w));
    if (!c.lee) continue;
    EXPECT_EQ(22050, w.frecuencia);
    EXPECT_EQ(1, w.canales);
    EXPECT_EQ(16, w.bits);
    EXPECT_EQ(c.bytes_muestras, w.bytes);
  }
  kt_platform::InfoWav w;
  EXPECT_FALSE(kt_platform::Lee_Wav(dir.file("missing.wav").c_str(), w));
}

// SDL's disk audio driver writes the samples it plays into a file: silence
// while the device waits to be started (more of it on a busy machine), the
// whole sound, then silence to the end of the device's last buffer. A
// buffer each millisecond keeps the silence short.
TEST(Sonido, WavPlayedThroughTheAudioDriver) {
  std::string muestras;
  for (int i = 0; i < 2205; ++i) muestras += std::string{static_cast<char>(i * 7), static_cast<char>(i / 9)};
  kt_test::TempDir dir;
  const std::string wav = dir.file("s.wav"), oido = dir.file("oido.raw");
  kt_test::WriteFile(wav, Wav(muestras));
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", oido.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  kt_platform::Reproduce_Wav_Sistema(wav.c_str());
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  const std::string oidas = kt_test::ReadFile(oido);
  const size_t inicio = oidas.find(muestras);
  ASSERT_NE(inicio, std::string::npos) << "the sound was not played whole (" << oidas.size() << " bytes heard)";
  EXPECT_EQ(std::string(inicio, '\0'), oidas.substr(0, inicio));
  EXPECT_EQ(std::string(oidas.size() - inicio - muestras.size(), '\0'), oidas.substr(inicio + muestras.size()));
}

}  // namespace
