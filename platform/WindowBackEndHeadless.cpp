/*
 * Plays a script of user actions against a window that has no display, and turns the frames into
 * counts, times and PNG files. Script text is parsed line by line into actions, which wait in a
 * queue. A pump runs actions from the front until one is not ready; that one stays in front and is
 * tried again at the next pump, so it holds back those behind it. Input goes in as posted
 * messages, so the window sees it when the message loop delivers it.
 */
#include "platform/WindowBackEndHeadless.hpp"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/PixelAccess.hpp"
#include "platform/Text.hpp"
#include "platform/Window.hpp"

namespace kt_platform {

namespace {

// Base 0 lets strtol take decimal, 0x hex and leading-zero octal, so "010" is 8. Trailing
// characters ("12a") fail on *fin, and a number too big for long comes back clamped and fails the
// range test.
bool LeeEntero(const std::string& palabra, long min, long max, int& v) {
  if (palabra.empty()) return false;
  char* fin = nullptr;
  const long n = std::strtol(palabra.c_str(), &fin, 0);
  if (*fin || n < min || n > max) return false;
  v = static_cast<int>(n);
  return true;
}

struct Orden {
  const char* nombre;
  AccionHeadless::Tipo tipo;
  int enteros;  // 2: a point, 1: a number, 0: none, -1: the rest of the line
};

constexpr Orden kOrdenes[] = {
    {"tap", AccionHeadless::Tap, 2},         {"press", AccionHeadless::Press, 2},
    {"move", AccionHeadless::Move, 2},       {"release", AccionHeadless::Release, 2},
    {"rtap", AccionHeadless::RightTap, 2},   {"key", AccionHeadless::Key, 1},
    {"text", AccionHeadless::Text, -1},      {"wait", AccionHeadless::Wait, 1},
    {"quiet", AccionHeadless::Quiet, 0},     {"close", AccionHeadless::Close, 0},
    {"snapshot", AccionHeadless::Snapshot, -1}, {"frame", AccionHeadless::Frame, 0},
};

// One line into an action; an error text when it is bad.
std::string LeeLinea(const std::string& linea, AccionHeadless& a) {
  std::istringstream in(linea);
  std::string nombre;
  in >> nombre;
  const Orden* orden = nullptr;
  for (const Orden& o : kOrdenes) {
    if (nombre == o.nombre) orden = &o;
  }
  if (!orden) return "unknown action \"" + nombre + "\"";
  a = AccionHeadless{};
  a.tipo = orden->tipo;
  if (orden->enteros == -1) {
    std::string resto;
    // std::ws drops the blanks after the action's name; blanks inside and at the end of the text
    // are kept.
    std::getline(in >> std::ws, resto);
    if (resto.empty()) return nombre + " needs a text";
    // Typed text becomes one byte per character here, because Ejecuta posts one message per byte.
    a.texto = a.tipo == AccionHeadless::Text ? Utf8ToCp1252(resto) : resto;
    return {};
  }
  // A third word is read to catch one number too many: "tap 1 2 3" counts 3 against 2 and is
  // refused.
  std::string p[3];
  in >> p[0] >> p[1] >> p[2];
  const int dados = !p[0].empty() + !p[1].empty() + !p[2].empty();
  if (dados != orden->enteros) return nombre + " takes " + std::to_string(orden->enteros) + " numbers";
  if (orden->enteros == 2 && !(LeeEntero(p[0], -32768, 32767, a.x) && LeeEntero(p[1], -32768, 32767, a.y)))
    return "bad point";
  if (orden->enteros == 1) {
    const long max = a.tipo == AccionHeadless::Key ? 0xFE : 600000;
    if (!LeeEntero(p[0], a.tipo == AccionHeadless::Key ? 1 : 0, max, a.valor)) return "bad number \"" + p[0] + "\"";
  }
  return {};
}

}  // namespace

bool LeeGuionHeadless(const std::string& texto, std::vector<AccionHeadless>& acciones, std::string& error) {
  std::istringstream in(texto);
  std::string linea;
  int n = 0;
  while (std::getline(in, linea)) {
    n++;
    // A file with CRLF line ends would otherwise leave the '\r' in a text or a file name.
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    const size_t inicio = linea.find_first_not_of(" \t");
    if (inicio == std::string::npos || linea[inicio] == '#') continue;
    AccionHeadless a;
    const std::string fallo = LeeLinea(linea.substr(inicio), a);
    if (!fallo.empty()) {
      error = "line " + std::to_string(n) + ": " + fallo;
      return false;
    }
    acciones.push_back(a);
  }
  return true;
}

bool EscribePNGFrame(const std::string& ruta, const PixelBuffer& frame, std::string& error) {
  if (!frame.Valido()) {
    error = "empty frame";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(frame.width) * frame.height * 3);
  for (int y = 0; y < frame.height; y++) {
    for (int x = 0; x < frame.width; x++) {
      const ColorRef c = ColorDeValor(frame, LeeValor(frame, x, y));
      uint8_t* p = &rgb[(static_cast<size_t>(y) * frame.width + x) * 3];
      // ColorRef keeps red in its low byte: 0x8C3C00 is written as 0, 60, 140.
      p[0] = static_cast<uint8_t>(c & 0xFF);
      p[1] = static_cast<uint8_t>((c >> 8) & 0xFF);
      p[2] = static_cast<uint8_t>((c >> 16) & 0xFF);
    }
  }
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(frame.width);
  img.height = static_cast<png_uint_32>(frame.height);
  img.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&img, ruta.c_str(), 0, rgb.data(), frame.width * 3, nullptr)) {
    error = ruta + ": " + img.message;
    return false;
  }
  return true;
}

BackEndHeadless::BackEndHeadless()
    : inicio_(std::chrono::steady_clock::now()), ultimo_frame_(inicio_), fin_espera_(inicio_) {}

namespace {
std::function<void(const PixelBuffer&)>& Observador() {
  static std::function<void(const PixelBuffer&)> observador;
  return observador;
}
}  // namespace

void BackEndHeadless::Set_Observador(std::function<void(const PixelBuffer&)> observador) {
  Observador() = std::move(observador);
}

void BackEndHeadless::Muestra(const PixelBuffer& frame) {
  mostrados_++;
  ultimo_frame_ = std::chrono::steady_clock::now();
  if (Observador()) Observador()(frame);
}

// With a bad line the actions before it are queued all the same, though false is returned.
bool BackEndHeadless::CargaGuionEntorno(std::string& error) {
  const char* ruta = std::getenv("KARTOVEL_HEADLESS_SCRIPT");
  if (!ruta || !*ruta) return true;
  std::ifstream f(ruta, std::ios::binary);
  if (!f) {
    error = std::string(ruta) + ": cannot be read";
    return false;
  }
  std::ostringstream texto;
  texto << f.rdbuf();
  std::vector<AccionHeadless> acciones;
  const bool ok = LeeGuionHeadless(texto.str(), acciones, error);
  if (!ok) error = std::string(ruta) + ", " + error;
  for (const AccionHeadless& a : acciones) Encola(a);
  return ok;
}

// Ejecuta works on a reference to the front action, so the pop comes after it returns true. Timers
// are served on each pump, even while the script waits.
void BackEndHeadless::Bombea(VentanaHeadless& v) {
  while (!guion_.empty() && Ejecuta(v)) guion_.pop_front();
  v.DisparaTemporizadores(Ahora());
}

// -1 means the script sets no limit. A wait not yet started gives 0, so that the next pump starts
// its clock; another action in front is tried again after 5 ms; a running wait gives what is left
// of it.
int BackEndHeadless::EsperaMaxima() const {
  if (guion_.empty()) return -1;
  if (!esperando_) return guion_.front().tipo == AccionHeadless::Wait ? 0 : 5;
  const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(fin_espera_ - std::chrono::steady_clock::now());
  return falta.count() > 0 ? static_cast<int>(falta.count()) : 0;
}

bool BackEndHeadless::Ejecuta(VentanaHeadless& v) {
  const AccionHeadless& a = guion_.front();
  const intptr_t punto = LParamPunto(a.x, a.y);
  const bool quieta = v.MensajesEnCola() == 0 && !v.Invalidada();
  switch (a.tipo) {
    case AccionHeadless::Tap:
      v.PostMessage(kWmLButtonDown, kMkLButton, punto);
      v.PostMessage(kWmLButtonUp, 0, punto);
      pluma_abajo_ = false;
      break;
    case AccionHeadless::Press:
      v.PostMessage(kWmLButtonDown, kMkLButton, punto);
      pluma_abajo_ = true;
      break;
    case AccionHeadless::Move:
      // The button flag follows the last press, tap or release, so a move after a press is a drag.
      v.PostMessage(kWmMouseMove, pluma_abajo_ ? kMkLButton : 0, punto);
      break;
    case AccionHeadless::Release:
      v.PostMessage(kWmLButtonUp, 0, punto);
      pluma_abajo_ = false;
      break;
    case AccionHeadless::RightTap:
      v.PostMessage(kWmRButtonDown, 0, punto);
      v.PostMessage(kWmRButtonUp, 0, punto);
      break;
    case AccionHeadless::Key:
      v.PostMessage(kWmKeyDown, static_cast<uintptr_t>(a.valor), 1);
      v.PostMessage(kWmKeyUp, static_cast<uintptr_t>(a.valor), 1);
      break;
    case AccionHeadless::Text:
      // unsigned char keeps bytes above 0x7F positive: 0xE9 is posted as 233.
      for (unsigned char c : a.texto) v.PostMessage(kWmChar, c, 1);
      break;
    case AccionHeadless::Wait:
      // The first try starts the clock, so the time runs from when the action reaches the front,
      // not from when it was queued.
      if (!esperando_) {
        esperando_ = true;
        fin_espera_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(a.valor);
      }
      if (std::chrono::steady_clock::now() < fin_espera_) return false;
      esperando_ = false;
      break;
    case AccionHeadless::Quiet:
      return quieta;
    case AccionHeadless::Close:
      v.PostMessage(kWmClose, 0, 0);
      break;
    case AccionHeadless::Snapshot: {
      // The picture waits until the messages of earlier actions are handled and painted. A failed
      // write is kept in errores_ and the script goes on.
      if (!quieta) return false;
      std::string error;
      if (!EscribePNGFrame(a.texto, v.FrameBuffer(), error)) errores_.push_back(error);
      break;
    }
    case AccionHeadless::Frame: {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(ultimo_frame_ - inicio_).count();
      std::printf("frame %d %lld\n", mostrados_, static_cast<long long>(ms));
      std::fflush(stdout);
      break;
    }
  }
  return true;
}

}  // namespace kt_platform
