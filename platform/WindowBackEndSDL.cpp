#include "platform/WindowBackEndSDL.hpp"

#include "platform/SDLCargado.hpp"

#include "platform/RuedaRaton.hpp"
#include "platform/Text.hpp"
#include "platform/Window.hpp"

namespace kt_platform {

namespace {

struct TeclaSDL {
  SDL_Keycode sdl;
  uintptr_t vk;
};

constexpr TeclaSDL kTeclas[] = {
    {SDLK_LEFT, kVkLeft},     {SDLK_RIGHT, kVkRight},   {SDLK_UP, kVkUp},         {SDLK_DOWN, kVkDown},
    {SDLK_RETURN, kVkReturn}, {SDLK_KP_ENTER, kVkReturn}, {SDLK_ESCAPE, kVkEscape}, {SDLK_SPACE, ' '},
    {SDLK_BACKSPACE, kVkBack}, {SDLK_TAB, kVkTab},      {SDLK_DELETE, kVkDelete}, {SDLK_LSHIFT, kVkShift},
    {SDLK_RSHIFT, kVkShift},  {SDLK_LCTRL, kVkControl}, {SDLK_RCTRL, kVkControl}, {SDLK_HOME, 0x24},
    {SDLK_END, 0x23},         {SDLK_PAGEUP, 0x21},      {SDLK_PAGEDOWN, 0x22},
};

// SDL keys as the virtual key codes of the window messages; 0 for keys the
// program does not use.
uintptr_t TeclaVirtual(SDL_Keycode k) {
  for (const TeclaSDL& t : kTeclas) {
    if (t.sdl == k) return t.vk;
  }
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<uintptr_t>('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uintptr_t>('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return kVkF1 + static_cast<uintptr_t>(k - SDLK_F1);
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
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      v.PostMessage(kWmActivate, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      v.PostMessage(kWmActivate, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      v.PostMessage(kWmClose, 0, 0);
      break;
    default:
      break;
  }
}

void Boton(const SDL_MouseButtonEvent& e, VentanaHeadless& v) {
  const bool abajo = e.type == SDL_MOUSEBUTTONDOWN;
  const intptr_t punto = LParamPunto(e.x, e.y);
  if (e.button == SDL_BUTTON_LEFT) {
    v.PostMessage(abajo ? kWmLButtonDown : kWmLButtonUp, abajo ? kMkLButton : 0, punto);
  } else if (e.button == SDL_BUTTON_RIGHT) {
    v.PostMessage(abajo ? kWmRButtonDown : kWmRButtonUp, 0, punto);
  }
}

// The descriptor of the window's X11 display connection; -1 on other
// displays. SDL reads every event of the window from it.
int ConexionX11(SDL_Window* ventana) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!Sdl().SDL_GetWindowWMInfo(ventana, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return -1;
  return ConnectionNumber(info.info.x11.display);
}

// A wheel turn at the pointer's point; y of SDL is positive away from the
// user, as the message's.
void Rueda(const SDL_MouseWheelEvent& e, VentanaHeadless& v) {
  int pasos = e.y;
  if (e.direction == SDL_MOUSEWHEEL_FLIPPED) pasos = -pasos;
  if (pasos == 0) return;
  int x = 0, y = 0;
  Sdl().SDL_GetMouseState(&x, &y);
  const uintptr_t giro = static_cast<uint16_t>(static_cast<int16_t>(pasos * kWheelDelta));
  v.PostMessage(kWmMouseWheel, giro << 16, LParamPunto(x, y));
}

}  // namespace

BackEndSDL::BackEndSDL(const char* titulo, const char* clase, int width, int height, std::string& error) {
  if (!Sdl().cargadas) {
    error = Sdl().error;
    return;
  }
  Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The frames are our own pixels shown through the window surface: SDL
  // is kept from putting an OpenGL renderer behind it (a software one takes
  // most of a second to load where there is no GPU).
  Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (clase && *clase) Sdl().SDL_setenv("SDL_VIDEO_X11_WMCLASS", clase, 1);
  // Unless a driver is chosen (SDL_VIDEODRIVER), SDL is held to the drivers
  // that show a window on the display: left to itself, a display connection
  // that fails to open makes it fall back on its off-screen driver, and the
  // program would run on without a window and without a word. Such a
  // failure can pass (a display still starting, a busy machine): two more
  // tries follow.
  if (!Sdl().SDL_GetHint(SDL_HINT_VIDEODRIVER)) Sdl().SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  for (int intento = 1; Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0; intento++) {
    if (intento == 3) {
      error = Sdl().SDL_GetError();
      return;
    }
    Sdl().SDL_Delay(200);
  }
  iniciado_ = true;
  if (width <= 0 || height <= 0) {
    float ppp = 0.0f;
    if (Sdl().SDL_GetDisplayDPI(0, nullptr, &ppp, nullptr) != 0) ppp = 0.0f;
    int max_w = 0, max_h = 0;
    TamanyoPantalla(max_w, max_h);
    TamanyoInicial(PuntosPorPulgadaEntorno(static_cast<int>(ppp)), max_w, max_h, width, height);
  }
  ventana_ = Sdl().SDL_CreateWindow(titulo ? Cp1252ToUtf8(titulo).c_str() : "", SDL_WINDOWPOS_UNDEFINED,
                              SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_RESIZABLE);
  if (!ventana_) {
    error = Sdl().SDL_GetError();
    return;
  }
  // Text input stays off until the input panel is raised.
  Sdl().SDL_StopTextInput();
  conexion_ = ConexionX11(ventana_);
}

BackEndSDL::~BackEndSDL() {
  if (cursor_espera_sdl_) Sdl().SDL_FreeCursor(cursor_espera_sdl_);
  if (ventana_) Sdl().SDL_DestroyWindow(ventana_);
  if (iniciado_) Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void BackEndSDL::TamanyoCliente(int& width, int& height) const {
  if (ventana_) Sdl().SDL_GetWindowSize(ventana_, &width, &height);
}

void BackEndSDL::TamanyoPantalla(int& width, int& height) {
  width = height = 0;
  SDL_Rect r;
  if (Sdl().cargadas && Sdl().SDL_WasInit(SDL_INIT_VIDEO) && Sdl().SDL_GetDisplayUsableBounds(0, &r) == 0) {
    width = r.w;
    height = r.h;
  }
}

int BackEndSDL::PuntosPorPulgadaPantalla() const {
  float h = 0.0f;
  if (!ventana_) return 0;
  const int pantalla = Sdl().SDL_GetWindowDisplayIndex(ventana_);
  if (pantalla < 0 || Sdl().SDL_GetDisplayDPI(pantalla, nullptr, &h, nullptr) != 0 || h < 1.0f) return 0;
  return static_cast<int>(h);
}

void BackEndSDL::Eleva() {
  BackEndVentana::Eleva();
  if (!ventana_) return;
  Sdl().SDL_ShowWindow(ventana_);
  Sdl().SDL_RaiseWindow(ventana_);
}

void BackEndSDL::EntradaTexto(bool activa) {
  BackEndVentana::EntradaTexto(activa);
  if (!ventana_) return;
  if (activa) Sdl().SDL_StartTextInput();
  else Sdl().SDL_StopTextInput();
}

void BackEndSDL::CursorEspera(bool espera) {
  BackEndVentana::CursorEspera(espera);
  if (!ventana_) return;
  if (espera && !cursor_espera_sdl_) cursor_espera_sdl_ = Sdl().SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  Sdl().SDL_SetCursor(espera && cursor_espera_sdl_ ? cursor_espera_sdl_ : Sdl().SDL_GetDefaultCursor());
}

void BackEndSDL::Muestra(const PixelBuffer& frame) {
  if (!ventana_ || !frame.Valido() || frame.bits != 16) return;
  SDL_Surface* destino = Sdl().SDL_GetWindowSurface(ventana_);
  if (!destino) return;
  SDL_Surface* origen = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels, frame.width, frame.height, 16,
                                                           frame.stride, SDL_PIXELFORMAT_RGB565);
  if (!origen) return;
  Sdl().SDL_UpperBlit(origen, nullptr, destino, nullptr);
  Sdl().SDL_FreeSurface(origen);
  Sdl().SDL_UpdateWindowSurface(ventana_);
  mostrados_++;
}

void BackEndSDL::Bombea(VentanaHeadless& v) {
  const Uint32 id = ventana_ ? Sdl().SDL_GetWindowID(ventana_) : 0;
  SDL_Event e;
  // Closing the last window brings its close event and then a quit event:
  // one request, asked once.
  bool cierre_pedido = false;
  while (ventana_ && Sdl().SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (!cierre_pedido) v.PostMessage(kWmClose, 0, 0);
        cierre_pedido = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == id) {
          Evento_Ventana(e.window, v);
          cierre_pedido = e.window.event == SDL_WINDOWEVENT_CLOSE;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        Boton(e.button, v);
        break;
      case SDL_MOUSEWHEEL:
        Rueda(e.wheel, v);
        break;
      case SDL_MOUSEMOTION:
        v.PostMessage(kWmMouseMove, (e.motion.state & SDL_BUTTON_LMASK) ? kMkLButton : 0,
                      LParamPunto(e.motion.x, e.motion.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (const uintptr_t k = TeclaVirtual(e.key.keysym.sym)) {
          v.PostMessage(e.type == SDL_KEYDOWN ? kWmKeyDown : kWmKeyUp, k, 1);
        }
        break;
      case SDL_TEXTINPUT:
        if (entrada_texto_) {
          for (unsigned char c : Utf8ToCp1252(e.text.text)) v.PostMessage(kWmChar, c, 1);
        }
        break;
      default:
        break;
    }
  }
  v.DisparaTemporizadores(Ahora());
}

}  // namespace kt_platform
