/*
 * Picks and builds the back end that shows a window, and works out the starting screen metrics,
 * both steered by environment variables. Crea_BackEnd_Ventana settles the choice first, then tries
 * SDL if chosen, and falls back to the headless back end whenever that gives nothing, so its
 * callers get a back end even without a display.
 */
#include "platform/WindowBackEnd.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Reloj.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowBackEndSDL.hpp"

namespace kt_platform {

namespace {

bool HayPantalla() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (w && *w);
}

// "WxH" with both parts from 1 to 32767; false otherwise.
bool LeeTamanyo(const char* texto, int& w, int& h) {
  if (!texto) return false;
  char* fin = nullptr;
  // For "800x600" the first parse stops at the x and the second must reach the end of the text, so
  // "800x", "x600" and "800x600px" all fail. The outputs are written only on success.
  const long a = std::strtol(texto, &fin, 10);
  if (fin == texto || (*fin != 'x' && *fin != 'X')) return false;
  const char* resto = fin + 1;
  const long b = std::strtol(resto, &fin, 10);
  if (fin == resto || *fin || a < 1 || b < 1 || a > 32767 || b > 32767) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

uint32_t BackEndVentana::Ahora() const { return reloj_ ? reloj_() : Milisegundos_Tick(); }

int PuntosPorPulgadaEntorno(int pantalla) {
  if (const char* texto = std::getenv("KARTOVEL_DPI")) {
    char* fin = nullptr;
    const long v = std::strtol(texto, &fin, 10);
    // Text such as "96dpi", or a number out of range, is ignored as if the variable were unset.
    if (fin != texto && !*fin && v >= 1 && v <= 2400) return static_cast<int>(v);
  }
  return pantalla > 0 ? pantalla : 96;
}

// Integer division rounds down: 191 gives 1, 192 gives 2 and 300 gives 3. The guard also turns
// values below 96 into 1 instead of 0.
int FactorPantalla(int ppp) { return ppp >= 192 ? ppp / 96 : 1; }

void TamanyoInicial(int ppp, int max_w, int max_h, int& w, int& h) {
  // A size from the environment is taken as it is, without fitting it to the display limits.
  if (LeeTamanyo(std::getenv("KARTOVEL_SCREEN"), w, h)) return;
  const int f = FactorPantalla(ppp);
  w = 480 * f;
  h = 640 * f;
  if (max_w > 0 && max_h > 0 && (w > max_w || h > max_h)) {
    // Keep the proportion of the handheld screen.
    const double k = std::min(static_cast<double>(max_w) / w, static_cast<double>(max_h) / h);
    w = static_cast<int>(w * k);
    h = static_cast<int>(h * k);
  }
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_Headless(std::function<uint32_t()> reloj) {
  auto b = std::make_unique<BackEndHeadless>();
  b->FijaReloj(std::move(reloj));
  return b;
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_SDL(const char* titulo, const char* clase, int width, int height,
                                                 std::string& error) {
  auto b = std::make_unique<BackEndSDL>(titulo, clase, width, height, error);
  if (!b->Abierta()) return nullptr;
  return b;
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_SDL(const char* titulo, int width, int height, std::string& error) {
  return Crea_BackEnd_SDL(titulo, nullptr, width, height, error);
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_Ventana(const char* titulo, const char* clase, int& width,
                                                     int& height) {
  const char* eleccion = std::getenv("KARTOVEL_BACKEND");
  const bool forzado = eleccion && *eleccion;
  // The match is exact and case-sensitive; any other non-empty value selects headless.
  const bool sdl = forzado ? std::strcmp(eleccion, "sdl") == 0 : HayPantalla();
  std::string error = "no display";
  if (sdl) {
    if (auto b = Crea_BackEnd_SDL(titulo, clase, width, height, error)) {
      // The cast holds because Crea_BackEnd_SDL builds no other type. The headless path leaves
      // width and height as the caller wished them.
      static_cast<BackEndSDL*>(b.get())->TamanyoCliente(width, height);
      return b;
    }
  }
  // Silent only when headless was forced, since that is no fallback.
  if (!forzado || sdl) std::fprintf(stderr, "kartovel: no window shown (%s): running headless\n", error.c_str());
  auto h = std::make_unique<BackEndHeadless>();
  std::string error_guion;
  // A script that fails to load is reported, but the back end is still returned.
  if (!h->CargaGuionEntorno(error_guion)) std::fprintf(stderr, "kartovel: %s\n", error_guion.c_str());
  return h;
}

std::unique_ptr<BackEndVentana> Crea_BackEnd_Ventana(const char* titulo, int width, int height) {
  // Works on local copies, so this overload's caller does not learn the size the window opened at.
  return Crea_BackEnd_Ventana(titulo, nullptr, width, height);
}

}  // namespace kt_platform
