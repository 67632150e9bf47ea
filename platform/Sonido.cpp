#include "platform/Sonido.hpp"

#include "platform/SDLCargado.hpp"
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>
#include <mutex>
#include <shared_mutex>

namespace kt_platform {

namespace {

std::atomic<ReproductorSonido*> instalado{nullptr};
// Held shared while an installed player plays, exclusively while one is
// installed: a player taken out is no longer in use once that returns.
std::shared_mutex uso_instalado;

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
  if (!Sdl().cargadas) return;
  std::call_once(una, &Silencia_ALSA);
  std::lock_guard<std::mutex> guarda(Mutex_Audio());
  if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  tocar();
  Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

ReproductorSonido::~ReproductorSonido() = default;

ReproductorSonido* Instala_Reproductor(ReproductorSonido* reproductor) {
  std::unique_lock<std::shared_mutex> guarda(uso_instalado);
  return instalado.exchange(reproductor);
}

void Reproduce_Wav(const char* fichero) {
  {
    std::shared_lock<std::shared_mutex> guarda(uso_instalado);
    if (ReproductorSonido* r = instalado.load()) {
      r->Reproduce(fichero);
      return;
    }
  }
  Reproduce_Wav_Sistema(fichero);
}

void Pitido_Aviso() {
  {
    std::shared_lock<std::shared_mutex> guarda(uso_instalado);
    if (ReproductorSonido* r = instalado.load()) {
      r->Pitido();
      return;
    }
  }
  Pitido_Sistema();
}

namespace {

// The samples a device's callback takes, from the thread of SDL's audio.
struct Pendiente {
  const Uint8* datos;
  Uint32 largo;
  Uint8 silencio;
  std::atomic<Uint32> dados{0};
};

void Da_Muestras(void* contexto, Uint8* salida, int pedidos) {
  auto* p = static_cast<Pendiente*>(contexto);
  const Uint32 dados = p->dados.load();
  const Uint32 n = std::min(Uint32(pedidos), p->largo - dados);
  if (n > 0) std::memcpy(salida, p->datos + dados, n);
  if (Uint32(pedidos) > n) std::memset(salida + n, p->silencio, size_t(pedidos) - n);
  p->dados.store(dados + n);
}

// Plays the samples on a device of that format and waits until played.
// The samples go through a callback of ours, not SDL's queue: for a queue
// SDL makes its audio thread with a 64 KiB stack, which a process whose
// libraries hold more thread-local storage than that (this library does)
// cannot create ("Couldn't create audio thread"), and nothing sounded; with
// a callback the thread takes the default stack.
void Toca(const SDL_AudioSpec& formato, const Uint8* datos, Uint32 largo) {
  Pendiente pendiente{datos, largo, 0};
  SDL_AudioSpec pedido = formato, obtenido{};
  pedido.callback = &Da_Muestras;
  pedido.userdata = &pendiente;
  const SDL_AudioDeviceID dispositivo = Sdl().SDL_OpenAudioDevice(nullptr, 0, &pedido, &obtenido, 0);
  if (dispositivo == 0) return;
  pendiente.silencio = obtenido.silence;
  Sdl().SDL_PauseAudioDevice(dispositivo, 0);
  // The samples are taken at the sound's own rate; then the device's last
  // buffer still plays.
  while (pendiente.dados.load() < largo) Sdl().SDL_Delay(10);
  if (obtenido.freq > 0) Sdl().SDL_Delay(Uint32(1000ull * obtenido.samples / Uint32(obtenido.freq)) + 20);
  Sdl().SDL_CloseAudioDevice(dispositivo);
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

namespace {

// The largest WAV file played [bytes].
constexpr long kMaxBytesWav = 64L * 1024 * 1024;

uint32_t Lee32(const std::string& b, size_t i) {
  return uint32_t(uint8_t(b[i])) | uint32_t(uint8_t(b[i + 1])) << 8 | uint32_t(uint8_t(b[i + 2])) << 16 |
         uint32_t(uint8_t(b[i + 3])) << 24;
}

void Pon32(std::string& b, size_t i, uint32_t v) {
  for (int k = 0; k < 4; ++k) b[i + k] = char(v >> (8 * k));
}

// SDL's reader takes memory for a chunk as large as the chunk says before
// it reads it: a 200-byte file whose data chunk claims 2.8 GB takes that
// much (and seconds to fill). Sizes beyond the file's end are cut to it
// here, which is what SDL does with a file cut short, without the memory.
void Recorta_Tamanyos(std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0) return;
  if (Lee32(b, 4) > b.size() - 8) Pon32(b, 4, uint32_t(b.size() - 8));
  size_t i = 12;
  while (i + 8 <= b.size()) {
    const size_t resto = b.size() - i - 8;
    uint32_t n = Lee32(b, i + 4);
    if (n > resto) Pon32(b, i + 4, n = uint32_t(resto));
    i += 8 + size_t(n) + (n & 1);
  }
}

// The file's bytes, up to kMaxBytesWav; false beyond it or unreadable.
bool Lee_Fichero(const char* fichero, std::string& b) {
  FILE* f = std::fopen(fichero, "rb");
  if (!f) return false;
  b.clear();
  char trozo[65536];
  size_t n;
  while ((n = std::fread(trozo, 1, sizeof trozo, f)) > 0 && long(b.size() + n) <= kMaxBytesWav) b.append(trozo, n);
  const bool entero = n == 0 && !std::ferror(f);
  std::fclose(f);
  return entero;
}

// A WAV file's samples as SDL's reader gives them, freed with the object.
class Wav {
public:
  explicit Wav(const char* fichero) {
    std::string bytes;
    if (!fichero || !*fichero || !Sdl().cargadas || !Lee_Fichero(fichero, bytes)) return;
    Recorta_Tamanyos(bytes);
    SDL_RWops* rw = Sdl().SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw || !Sdl().SDL_LoadWAV_RW(rw, 1, &formato, &datos, &largo)) datos = nullptr;
  }
  ~Wav() {
    if (datos) Sdl().SDL_FreeWAV(datos);
  }
  Wav(const Wav&) = delete;
  Wav& operator=(const Wav&) = delete;

  SDL_AudioSpec formato{};
  Uint8* datos = nullptr;
  Uint32 largo = 0;
};

}  // namespace

bool Lee_Wav(const char* fichero, InfoWav& info) {
  const Wav w(fichero);
  if (!w.datos) return false;
  info.frecuencia = w.formato.freq;
  info.canales = w.formato.channels;
  info.bits = SDL_AUDIO_BITSIZE(w.formato.format);
  info.bytes = w.largo;
  return true;
}

void Reproduce_Wav_Sistema(const char* fichero) {
  if (!fichero || !*fichero) return;
  const Wav w(fichero);
  if (w.datos) Con_Audio([&] { Toca(w.formato, w.datos, w.largo); });
}

}  // namespace kt_platform
