// The SDL2 display back end (see WindowBackEnd.hpp). Declared here for the
// tests, which look at the window SDL shows.
//
// Input: the left button (and touch, which SDL turns into the left button)
// as pen messages, the right button as right-button messages, the wheel as
// wheel messages at the pointer's point, moves with
// wParam 1 while the left button is down, keys as virtual-key codes, typed
// text as character messages (CP1252) while text input is on, size changes,
// focus (activate, wParam 1 gained, 0 lost) and the close box.
// SDL's own signal handlers stay off, so Ctrl-C ends the process.
#pragma once

#include <string>

#include "platform/WindowBackEnd.hpp"

struct SDL_Window;
struct SDL_Cursor;

namespace kt_platform {

class KT_API BackEndSDL : public BackEndVentana {
 public:
  // Opens a resizable window of width x height (0 x 0: the first size of
  // the display's metrics) whose X11 class is `clase` (null: SDL's own);
  // Abierta() tells whether it worked, error why not.
  BackEndSDL(const char* titulo, const char* clase, int width, int height, std::string& error);
  BackEndSDL(const char* titulo, int width, int height, std::string& error)
      : BackEndSDL(titulo, nullptr, width, height, error) {}
  ~BackEndSDL() override;
  BackEndSDL(const BackEndSDL&) = delete;
  BackEndSDL& operator=(const BackEndSDL&) = delete;

  const char* Nombre() const override { return "sdl"; }
  void Muestra(const PixelBuffer& frame) override;
  void Bombea(VentanaHeadless& ventana) override;
  // On X11 the loop sleeps on the display connection until it has input;
  // on other displays SDL's events are looked at every few milliseconds.
  int EsperaMaxima() const override { return conexion_ >= 0 ? -1 : 10; }
  int Descriptor() const override { return conexion_; }
  int PuntosPorPulgadaPantalla() const override;
  void Eleva() override;
  void EntradaTexto(bool activa) override;
  bool DaTexto() const override { return entrada_texto_; }
  void CursorEspera(bool espera) override;

  bool Abierta() const { return ventana_ != nullptr; }
  SDL_Window* VentanaSDL() const { return ventana_; }
  // The window's client size now.
  void TamanyoCliente(int& width, int& height) const;
  // The usable size of the display the window is on (0 when unknown).
  static void TamanyoPantalla(int& width, int& height);

 private:
  SDL_Window* ventana_ = nullptr;
  SDL_Cursor* cursor_espera_sdl_ = nullptr;
  bool iniciado_ = false;
  int conexion_ = -1;  // the X11 display connection
};

}  // namespace kt_platform
