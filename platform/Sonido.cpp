#include "platform/Sonido.hpp"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace kt_platform {

namespace {

std::atomic<ReproductorSonido*> instalado{nullptr};

// SDL's audio subsystem is initialised once; false when there is no audio
// device to play on.
bool Audio_Disponible() {
  static std::once_flag una;
  static bool disponible = false;
  std::call_once(una, [] { disponible = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; });
  return disponible;
}

}  // namespace

ReproductorSonido::~ReproductorSonido() = default;

ReproductorSonido* Instala_Reproductor(ReproductorSonido* reproductor) { return instalado.exchange(reproductor); }

void Reproduce_Wav(const char* fichero) {
  if (ReproductorSonido* r = instalado.load()) {
    r->Reproduce(fichero);
    return;
  }
  Reproduce_Wav_Sistema(fichero);
}

void Reproduce_Wav_Sistema(const char* fichero) {
  if (!fichero || !*fichero || !Audio_Disponible()) return;
  SDL_AudioSpec formato;
  Uint8* datos = nullptr;
  Uint32 largo = 0;
  if (!SDL_LoadWAV(fichero, &formato, &datos, &largo)) return;
  formato.callback = nullptr;
  const SDL_AudioDeviceID dispositivo = SDL_OpenAudioDevice(nullptr, 0, &formato, nullptr, 0);
  if (dispositivo != 0) {
    if (SDL_QueueAudio(dispositivo, datos, largo) == 0) {
      SDL_PauseAudioDevice(dispositivo, 0);
      // The queue drains at the file's own rate; then the last buffer of
      // the device still plays.
      while (SDL_GetQueuedAudioSize(dispositivo) > 0) SDL_Delay(10);
      if (formato.freq > 0) SDL_Delay(Uint32(1000ull * formato.samples / Uint32(formato.freq)) + 20);
    }
    SDL_CloseAudioDevice(dispositivo);
  }
  SDL_FreeWAV(datos);
}

}  // namespace kt_platform
