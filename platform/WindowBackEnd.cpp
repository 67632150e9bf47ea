#include "platform/WindowBackEnd.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/Reloj.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndSDL.hpp"

namespace kt_platform {

namespace {

class BackEndHeadless : public BackEndVentana {
 public:
  const char* Nombre() const override { return "headless"; }
  void Muestra(const PixelBuffer&) override { mostrados_++; }
  void Bombea(VentanaHeadless& v) override { v.DisparaTemporizadores(Ahora()); }
};

bool HayPantalla() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

}  // namespace

uint32_t BackEndVentana::Ahora() const { return reloj_ ? reloj_() : Milisegundos_Tick(); }

std::unique_ptr<BackEndVentana> Crea_BackEnd_Headless(std::function<uint32_t()> reloj) {
  auto b = std::make_unique<BackEndHeadless>();
  b->FijaReloj(std::move(reloj));
  return b;
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_SDL(const char* titulo, int width, int height, std::string& error) {
  auto b = std::make_unique<BackEndSDL>(titulo, width, height, error);
  if (!b->Abierta()) return nullptr;
  return b;
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_Ventana(const char* titulo, int width, int height) {
  const char* eleccion = std::getenv("KARTOVEL_VENTANA");
  const bool sdl = eleccion && *eleccion ? std::strcmp(eleccion, "sdl") == 0 : HayPantalla();
  if (sdl) {
    std::string error;
    if (auto b = Crea_BackEnd_SDL(titulo, width, height, error)) return b;
  }
  return Crea_BackEnd_Headless();
}

}  // namespace kt_platform
