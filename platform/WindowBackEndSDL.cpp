#include "platform/WindowBackEndSDL.hpp"

#include <SDL.h>

#include "platform/Window.hpp"

namespace kt_platform {

namespace {

// SDL keys as the virtual key codes of the window messages; 0 for keys the
// program does not use.
uintptr_t TeclaVirtual(SDL_Keycode k) {
  switch (k) {
    case SDLK_LEFT: return kVkLeft;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_UP: return kVkUp;
    case SDLK_DOWN: return kVkDown;
    case SDLK_RETURN: return kVkReturn;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return ' ';
    default: break;
  }
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uintptr_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uintptr_t>('0' + (k - SDLK_0));
  return 0;
}

void Evento_Ventana(const SDL_WindowEvent& e, VentanaHeadless& v) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      v.Redimensiona(e.data1, e.data2);
      v.PostMessage(kWmSize, 0, LParamPunto(e.data1, e.data2));
      v.InvalidateRect(nullptr, true);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      v.InvalidateRect(nullptr, false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      v.PostMessage(kWmClose, 0, 0);
      break;
    default:
      break;
  }
}

}  // namespace

BackEndSDL::BackEndSDL(const char* titulo, int width, int height, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return;
  }
  iniciado_ = true;
  ventana_ = SDL_CreateWindow(titulo ? titulo : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              height, SDL_WINDOW_RESIZABLE);
  if (!ventana_) error = SDL_GetError();
}

BackEndSDL::~BackEndSDL() {
  if (ventana_) SDL_DestroyWindow(ventana_);
  if (iniciado_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackEndSDL::Muestra(const PixelBuffer& frame) {
  if (!ventana_ || !frame.Valido() || frame.bits != 16) return;
  SDL_Surface* destino = SDL_GetWindowSurface(ventana_);
  if (!destino) return;
  SDL_Surface* origen = SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels, frame.width, frame.height, 16,
                                                           frame.stride, SDL_PIXELFORMAT_RGB565);
  if (!origen) return;
  SDL_BlitSurface(origen, nullptr, destino, nullptr);
  SDL_FreeSurface(origen);
  SDL_UpdateWindowSurface(ventana_);
  mostrados_++;
}

void BackEndSDL::Bombea(VentanaHeadless& v) {
  const Uint32 id = ventana_ ? SDL_GetWindowID(ventana_) : 0;
  SDL_Event e;
  while (ventana_ && SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        v.PostMessage(kWmClose, 0, 0);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == id) Evento_Ventana(e.window, v);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        v.PostMessage(e.type == SDL_MOUSEBUTTONDOWN ? kWmLButtonDown : kWmLButtonUp,
                      e.type == SDL_MOUSEBUTTONDOWN ? kMkLButton : 0, LParamPunto(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        v.PostMessage(kWmMouseMove, (e.motion.state & SDL_BUTTON_LMASK) ? kMkLButton : 0,
                      LParamPunto(e.motion.x, e.motion.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const uintptr_t k = TeclaVirtual(e.key.keysym.sym)) {
          v.PostMessage(e.type == SDL_KEYDOWN ? kWmKeyDown : kWmKeyUp, k, 0);
        }
        break;
      default:
        break;
    }
  }
  v.DisparaTemporizadores(Ahora());
}

}  // namespace kt_platform
