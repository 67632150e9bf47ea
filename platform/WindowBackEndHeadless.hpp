// The headless display back end: nothing is shown. Its input is a script of
// actions, queued through the API below (tests) or read from the file named
// by KARTOVEL_HEADLESS_SCRIPT, and given to the window one action after the
// other as the message loop pumps the back end.
//
// Script text, one action a line (words separated by blanks; empty lines
// and lines starting with '#' are skipped; coordinates are client pixels):
//
//   tap X Y       pen down and up at the point
//   press X Y     pen down
//   move X Y      pen move (with the pen down when it is)
//   release X Y   pen up
//   rtap X Y      right button down and up
//   key CODE      key down and up of a virtual-key code (decimal or 0x..)
//   text WORDS    the rest of the line (UTF-8) as characters (CP1252)
//   wait MS       nothing more for MS milliseconds (0 to 600000)
//   quiet         nothing more until the window has no queued message and
//                 nothing to paint
//   close         the close box
//   snapshot FILE when quiet, the client area written as a PNG file
//   frame         prints "frame N T" on stdout: the frames shown so far and
//                 the milliseconds from the back end's start to the last
//
// User-interface thread only.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/WindowBackEnd.hpp"

namespace kt_platform {

struct AccionHeadless {
  enum Tipo { Tap, Press, Move, Release, RightTap, Key, Text, Wait, Quiet, Close, Snapshot, Frame };
  Tipo tipo = Quiet;
  int x = 0, y = 0;
  int valor = 0;      // key code, or milliseconds
  std::string texto;  // CP1252 text, or the PNG file (Linux path)
};

// Reads a script; false with "line N: ..." in error at the first bad line
// (acciones then holds the lines before it).
KT_API bool LeeGuionHeadless(const std::string& texto, std::vector<AccionHeadless>& acciones, std::string& error);

// Writes a 16-bit RGB565 frame buffer as a 24-bit PNG file.
KT_API bool EscribePNGFrame(const std::string& ruta, const PixelBuffer& frame, std::string& error);

class KT_API BackEndHeadless : public BackEndVentana {
 public:
  BackEndHeadless();
  const char* Nombre() const override { return "headless"; }
  void Muestra(const PixelBuffer& frame) override;
  void Bombea(VentanaHeadless& ventana) override;
  int EsperaMaxima() const override;

  // Queues actions behind those already queued.
  void Encola(const AccionHeadless& a) { guion_.push_back(a); }
  void Tap(int x, int y) { Encola({AccionHeadless::Tap, x, y, 0, {}}); }
  void Press(int x, int y) { Encola({AccionHeadless::Press, x, y, 0, {}}); }
  void Move(int x, int y) { Encola({AccionHeadless::Move, x, y, 0, {}}); }
  void Release(int x, int y) { Encola({AccionHeadless::Release, x, y, 0, {}}); }
  void RightTap(int x, int y) { Encola({AccionHeadless::RightTap, x, y, 0, {}}); }
  void Key(int vk) { Encola({AccionHeadless::Key, 0, 0, vk, {}}); }
  void Text(const std::string& cp1252) { Encola({AccionHeadless::Text, 0, 0, 0, cp1252}); }
  void Wait(int ms) { Encola({AccionHeadless::Wait, 0, 0, ms, {}}); }
  void Quiet() { Encola({AccionHeadless::Quiet, 0, 0, 0, {}}); }
  void Close() { Encola({AccionHeadless::Close, 0, 0, 0, {}}); }
  void Snapshot(const std::string& png) { Encola({AccionHeadless::Snapshot, 0, 0, 0, png}); }
  // Reads the file named by KARTOVEL_HEADLESS_SCRIPT (none: true, nothing
  // queued); false with error when it cannot be read or is bad.
  bool CargaGuionEntorno(std::string& error);

  bool GuionTerminado() const { return guion_.empty(); }
  // Called with every frame shown, on the user-interface thread (a caller
  // that records what the screen went through); empty: none.
  static void Set_Observador(std::function<void(const PixelBuffer&)> observador);
  // Errors of snapshots that could not be written.
  const std::vector<std::string>& Errores() const { return errores_; }

 private:
  // Runs the first action; false when it has to wait.
  bool Ejecuta(VentanaHeadless& v);

  std::deque<AccionHeadless> guion_;
  std::chrono::steady_clock::time_point inicio_;
  std::chrono::steady_clock::time_point ultimo_frame_;
  std::chrono::steady_clock::time_point fin_espera_;
  bool esperando_ = false;
  bool pluma_abajo_ = false;
  std::vector<std::string> errores_;
};

}  // namespace kt_platform
