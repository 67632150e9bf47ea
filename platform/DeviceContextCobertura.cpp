// Coverage masks written by the text renderer: glyphs blended into
// true-colour targets, or written whole with the mix mode elsewhere, and
// the clip region copy that formatted text combines with its rectangle.
#include <algorithm>

#include "platform/DeviceContext.hpp"
#include "platform/PixelAccess.hpp"

namespace kt_platform {

namespace {

// 565 value spread so that each channel has room to be scaled by a 5-bit
// weight: green in the top half, red and blue in the bottom one.
inline uint32_t Separa565(uint32_t v) { return (v | v << 16) & 0x07E0F81Fu; }
inline uint16_t Junta565(uint32_t v) { return static_cast<uint16_t>(v | v >> 16); }

void Mezcla16(uint8_t* p, const uint8_t* a, int n, uint32_t fuente, uint16_t valor) {
  auto* q = reinterpret_cast<uint16_t*>(p);
  for (int i = 0; i < n; i++) {
    const unsigned c = a[i];
    if (c == 0) continue;
    if (c == 255) {
      q[i] = valor;
      continue;
    }
    const uint32_t peso = c * 33 >> 8;  // 0 to 32
    const uint32_t d = Separa565(q[i]);
    q[i] = Junta565((((fuente - d) * peso >> 5) + d) & 0x07E0F81Fu);
  }
}

// Blue, green, red bytes (the fourth byte of 32 bits is kept).
void MezclaBytes(uint8_t* p, int paso, const uint8_t* a, int n, const uint8_t bgr[3]) {
  for (int i = 0; i < n; i++, p += paso) {
    const unsigned c = a[i];
    if (c == 0) continue;
    for (int k = 0; k < 3; k++) p[k] = static_cast<uint8_t>((p[k] * (255 - c) + bgr[k] * c + 127) / 255);
  }
}

}  // namespace

int ContextoDispositivo::GetClipRgn(Region& r) const {
  if (!hay_clip_) {
    r.Vacia();
    return 0;
  }
  r = clip_;
  return 1;
}

void ContextoDispositivo::MezclaTramo(int y, int x0, int x1, ColorRef c) {
  SpanValor(y, x0, x1, ValorDeColor(Destino(), c), true);
}

bool ContextoDispositivo::PuedeMezclar() const {
  const int bits = Destino().bits;
  return (bits == 16 || bits == 24 || bits == 32) && rop2_ == kR2CopyPen;
}

void ContextoDispositivo::MezclaCobertura(int x, int y, int w, int h, const uint8_t* cobertura, int paso,
                                          ColorRef c, bool mezcla) {
  const PixelBuffer& d = Destino();
  if (!d.Valido() || w <= 0 || h <= 0) return;
  mezcla = mezcla && PuedeMezclar();
  const uint32_t valor = ValorDeColor(d, c);
  const uint32_t fuente16 = Separa565(valor);
  const uint8_t bgr[3] = {static_cast<uint8_t>(valor), static_cast<uint8_t>(valor >> 8),
                          static_cast<uint8_t>(valor >> 16)};
  auto pinta = [&](const Rect& r) {
    const int x0 = std::max(r.left, x), x1 = std::min(r.right, x + w);
    const int y0 = std::max(r.top, y), y1 = std::min(r.bottom, y + h);
    for (int fy = y0; fy < y1; fy++) {
      const uint8_t* a = cobertura + static_cast<ptrdiff_t>(fy - y) * paso + (x0 - x);
      if (mezcla && d.bits == 16) {
        Mezcla16(d.Fila(fy) + 2 * x0, a, x1 - x0, fuente16, static_cast<uint16_t>(valor));
      } else if (mezcla) {
        MezclaBytes(d.Fila(fy) + d.bits / 8 * x0, d.bits / 8, a, x1 - x0, bgr);
      } else {
        for (int fx = x0; fx < x1; fx++) {
          if (a[fx - x0] == 0) continue;
          PonValor(d, fx, fy, rop2_ == kR2CopyPen ? valor : Mezcla(valor, LeeValor(d, fx, fy)));
        }
      }
    }
  };
  const Rect todo{0, 0, d.width, d.height};
  if (!hay_clip_) return pinta(todo);
  for (const Rect& r : clip_.Rects()) pinta(Rect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, d.width),
                                                 std::min(r.bottom, d.height)});
}

}  // namespace kt_platform
