// Shared by the dialog test fixtures: the program window's background and
// the rule by which a modal loop that would wait runs the next scripted
// step.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <utility>

#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_test {

// A checkerboard, so that a dialog's own painting shows against it.
inline intptr_t ProcFondoDialogos(kt_platform::VentanaHeadless* h, uint32_t m, uintptr_t w,
                                  intptr_t l) {
  if (m == kt_platform::kWmPaint) {
    kt_platform::PixelBuffer f = h->FrameBuffer();
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++)
        reinterpret_cast<uint16_t*>(f.Fila(y))[x] = ((x + y) / 8) % 2 ? 0x9EDD : 0xC71F;
    return 0;
  }
  return kt_platform::DefWindowProc(h, m, w, l);
}

// What a waiting modal loop does: let the back end's script finish, else
// run the next step; with no step left, false (a failure when `falla`).
inline bool Siguiente_Paso(kt_platform::BackEndHeadless* b,
                           std::deque<std::function<void()>>& pasos, bool falla = true) {
  if (!b->GuionTerminado()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
  }
  if (pasos.empty()) {
    if (falla) ADD_FAILURE() << "a dialog waits and no step is left";
    return false;
  }
  auto p = std::move(pasos.front());
  pasos.pop_front();
  p();
  return true;
}

}  // namespace kt_test
