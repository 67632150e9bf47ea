// The SDL2 display back end (see WindowBackEnd.hpp). Declared here for the
// tests, which look at the window SDL shows.
#pragma once

#include <string>

#include "platform/WindowBackEnd.hpp"

struct SDL_Window;

namespace kt_platform {

class KT_API BackEndSDL : public BackEndVentana {
 public:
  // Opens a resizable window of width x height; Abierta() tells whether it
  // worked, error why not.
  BackEndSDL(const char* titulo, int width, int height, std::string& error);
  ~BackEndSDL() override;
  BackEndSDL(const BackEndSDL&) = delete;
  BackEndSDL& operator=(const BackEndSDL&) = delete;

  const char* Nombre() const override { return "sdl"; }
  void Muestra(const PixelBuffer& frame) override;
  void Bombea(VentanaHeadless& ventana) override;

  bool Abierta() const { return ventana_ != nullptr; }
  SDL_Window* VentanaSDL() const { return ventana_; }

 private:
  SDL_Window* ventana_ = nullptr;
  bool iniciado_ = false;
};

}  // namespace kt_platform
