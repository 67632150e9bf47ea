/*
 * Keeps the two cursor functions that the user interface installs and lets a guard call them.
 * Activa needs both functions and Desactiva just the setter, so before they are installed a guard
 * does nothing.
 */
#include "base/RelojTierra.hpp"

#include <atomic>

namespace {
std::atomic<TFuncPonCursor> pon_cursor{nullptr};
std::atomic<TFuncCursorEspera> cursor_espera{nullptr};
}  // namespace

void Set_Hook_Cursor(TFuncPonCursor pon, TFuncCursorEspera espera) {
  pon_cursor.store(pon);
  cursor_espera.store(espera);
}

TRelojTierra::TRelojTierra(bool show) : cursor_anterior_(nullptr) {
  if (show) Activa();
}

void TRelojTierra::Activa() {
  const TFuncPonCursor pon = pon_cursor.load();
  const TFuncCursorEspera espera = cursor_espera.load();
  if (pon && espera) cursor_anterior_ = pon(espera());
}

void TRelojTierra::Desactiva() {
  if (const TFuncPonCursor pon = pon_cursor.load()) pon(nullptr);
}
