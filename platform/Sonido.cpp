#include "platform/Sonido.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <vector>
#include <mutex>

namespace kt_platform {

namespace {

std::atomic<ReproductorSonido*> instalado{nullptr};

// ALSA's messages: none. ALSA prints a dozen lines to stderr for every
// device it cannot open (a machine without a sound card); a failed sound is
// silent here, as on the device.
void Sin_Mensajes_ALSA(const char*, int, const char*, int, const char*, ...) {}

// SDL loads ALSA by this name and so gets the library loaded here, whose
// message handler is then ours.
void Silencia_ALSA() {
  using Manejador = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Instala = int (*)(Manejador);
  if (auto instala = reinterpret_cast<Instala>(dlsym(alsa, "snd_lib_error_set_handler"))) instala(Sin_Mensajes_ALSA);
}

// SDL's audio subsystem runs only while a sound plays: started for each
// play and stopped after it, so that no thread of SDL's audio runs while
// nothing sounds (the ALSA back end's device watcher wakes ten times a
// second and opens every /dev/snd device; without a sound card, in vain).
// Plays are serialised. False when there is no audio driver to play on.
std::mutex& Mutex_Audio() {
  static std::mutex m;
  return m;
}

template <class F>
void Con_Audio(F&& tocar) {
  static std::once_flag una;
  std::call_once(una, &Silencia_ALSA);
  std::lock_guard<std::mutex> guarda(Mutex_Audio());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  tocar();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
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

void Pitido_Aviso() {
  if (ReproductorSonido* r = instalado.load()) {
    r->Pitido();
    return;
  }
  Pitido_Sistema();
}

namespace {

// Queues the samples on a device of that format and waits until played.
void Toca(const SDL_AudioSpec& formato, const Uint8* datos, Uint32 largo) {
  SDL_AudioSpec pedido = formato;
  pedido.callback = nullptr;
  const SDL_AudioDeviceID dispositivo = SDL_OpenAudioDevice(nullptr, 0, &pedido, nullptr, 0);
  if (dispositivo == 0) return;
  if (SDL_QueueAudio(dispositivo, datos, largo) == 0) {
    SDL_PauseAudioDevice(dispositivo, 0);
    // The queue drains at the sound's own rate; then the device's last
    // buffer still plays.
    while (SDL_GetQueuedAudioSize(dispositivo) > 0) SDL_Delay(10);
    if (pedido.freq > 0) SDL_Delay(Uint32(1000ull * pedido.samples / Uint32(pedido.freq)) + 20);
  }
  SDL_CloseAudioDevice(dispositivo);
}

}  // namespace

void Pitido_Sistema() {
  constexpr int kFrecuencia = 22050;
  std::vector<Sint16> muestras(size_t(kFrecuencia) * 120 / 1000);
  for (size_t i = 0; i < muestras.size(); ++i)
    muestras[i] = Sint16(8000.0 * std::sin(2.0 * M_PI * 880.0 * double(i) / kFrecuencia));
  SDL_AudioSpec formato{};
  formato.freq = kFrecuencia;
  formato.format = AUDIO_S16SYS;
  formato.channels = 1;
  formato.samples = 1024;
  Con_Audio([&] { Toca(formato, reinterpret_cast<const Uint8*>(muestras.data()), Uint32(muestras.size() * sizeof(Sint16))); });
}

void Reproduce_Wav_Sistema(const char* fichero) {
  if (!fichero || !*fichero) return;
  Con_Audio([&] {
    SDL_AudioSpec formato;
    Uint8* datos = nullptr;
    Uint32 largo = 0;
    if (!SDL_LoadWAV(fichero, &formato, &datos, &largo)) return;
    Toca(formato, datos, largo);
    SDL_FreeWAV(datos);
  });
}

}  // namespace kt_platform
