// The headless window core: a client area of a given size with its frame
// buffer (the screen's format, 16-bit RGB565, top-down) and device contexts
// over it, handed out and taken back like the platform's window contexts.
// A display back end shows the frame buffer; tests read it directly.
//
// User-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/DeviceContext.hpp"
#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

// Bits per pixel of the screen.
constexpr int kBitsPantalla = 16;

class KT_API VentanaHeadless {
 public:
  // Client area of width x height pixels (negative sizes count as 0), white.
  VentanaHeadless(int width, int height);
  ~VentanaHeadless();
  VentanaHeadless(const VentanaHeadless&) = delete;
  VentanaHeadless& operator=(const VentanaHeadless&) = delete;

  void ClientSize(int& width, int& height) const;
  Rect GetClientRect() const { return Rect{0, 0, buffer_.width, buffer_.height}; }
  // New client size: a new white frame buffer; the contexts handed out draw
  // into it from now on.
  void Redimensiona(int width, int height);
  const PixelBuffer& FrameBuffer() const { return buffer_; }

  // A context over the frame buffer, owned by the window until ReleaseDC
  // (or the window's end). False from ReleaseDC for a context it did not
  // hand out.
  ContextoDispositivo* GetDC();
  bool ReleaseDC(ContextoDispositivo* dc);
  int ContextosAbiertos() const { return static_cast<int>(contextos_.size()); }

 private:
  std::vector<uint8_t> memoria_;
  PixelBuffer buffer_;
  std::vector<std::unique_ptr<ContextoDispositivo>> contextos_;
};

}  // namespace kt_platform
