#include "platform/Window.hpp"

#include <algorithm>

namespace kt_platform {

VentanaHeadless::VentanaHeadless(int width, int height) { Redimensiona(width, height); }

VentanaHeadless::~VentanaHeadless() = default;

void VentanaHeadless::ClientSize(int& width, int& height) const {
  width = buffer_.width;
  height = buffer_.height;
}

void VentanaHeadless::Redimensiona(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const int32_t fila = BytesFila(width, kBitsPantalla);
  memoria_.assign(static_cast<size_t>(fila) * height, 0xFF);
  buffer_ = PixelBuffer{};
  buffer_.pixels = memoria_.empty() ? nullptr : memoria_.data();
  buffer_.width = width;
  buffer_.height = height;
  buffer_.stride = fila;
  buffer_.bits = kBitsPantalla;
  for (auto& dc : contextos_) dc->Redirige(buffer_);
}

ContextoDispositivo* VentanaHeadless::GetDC() {
  contextos_.push_back(std::make_unique<ContextoDispositivo>(buffer_));
  return contextos_.back().get();
}

bool VentanaHeadless::ReleaseDC(ContextoDispositivo* dc) {
  auto it = std::find_if(contextos_.begin(), contextos_.end(), [dc](const auto& p) { return p.get() == dc; });
  if (it == contextos_.end()) return false;
  contextos_.erase(it);
  return true;
}

}  // namespace kt_platform
