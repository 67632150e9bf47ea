// Plays a WAV file to its end on the default audio output (SDL2 audio,
// started for each play and stopped after it: no audio thread of SDL runs
// while nothing sounds).
//
// Every play goes through the installed player; the system one is used
// when none is installed (tests install a recording one). Without an audio
// device, or for a file that cannot be read, a play returns at once.
//
// The system player reads WAV files with SDL's reader, from a copy in
// memory: a file above 64 MiB is not played, and chunk sizes that reach
// past the file's end are cut to it first (SDL would take memory for the
// size a chunk states before reading it).
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

namespace kt_platform {

class KT_API ReproductorSonido {
public:
  virtual ~ReproductorSonido();
  // Returns when the sound has finished (or at once when it cannot play).
  virtual void Reproduce(const char* fichero) = 0;
  // The short warning beep; returns when it has sounded.
  virtual void Pitido() = 0;
};

// Installs a player (null: the system one); answers the one installed
// before, which no thread uses any more once this returns (it waits for
// the plays in progress). The player is not owned and must outlive its
// installation.
KT_API ReproductorSonido* Instala_Reproductor(ReproductorSonido* reproductor);

// Plays through the installed player; `fichero` is a system path.
KT_API void Reproduce_Wav(const char* fichero);

// The warning beep through the installed player.
KT_API void Pitido_Aviso();

// The system player's own play and beep (SDL2, a 120 ms tone of 880 Hz),
// whatever player is installed.
KT_API void Reproduce_Wav_Sistema(const char* fichero);

// What the system player reads of a WAV file (SDL's reader): its format and
// the bytes of its samples. False for a file SDL does not read.
struct InfoWav {
  int frecuencia = 0;  // [Hz]
  int canales = 0;
  int bits = 0;        // per sample
  uint32_t bytes = 0;  // of samples, after SDL's own decoding (ADPCM, A-law...)
};
KT_API bool Lee_Wav(const char* fichero, InfoWav& info);
KT_API void Pitido_Sistema();

}  // namespace kt_platform
