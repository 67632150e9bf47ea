// Surfaces of the display kit over a bitmap's own pixel memory, and the
// kit's blits onto a back buffer or onto another bitmap's surface.
//
// A surface never owns its memory: it is a view of the rows as they lie in
// memory (first row on top, so a bottom-up bitmap is seen upside down and
// its blits ask for a vertical mirror). Two kinds:
//   SuperficieKit      16-bit RGB565 words, with an optional colour key;
//   SuperficieKitAlfa  32-bit words, RGB565 in the top 16 bits and the
//                      alpha (0 transparent .. 255 opaque) in the low 8.
//
// Blits answer 0 on success and a non-zero code otherwise. Every write stays
// inside the destination and its clip rectangle.
//
// One thread at a time (the one that paints).
#pragma once

#include <cstdint>

#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

class SuperficieGapi;

// Blit flags (a bit set built per call).
enum : uint32_t {
  kBltClave = 0x1,       // leave out source pixels of the source's colour key
  kBltOpacidad = 0x4,    // blend with EfectosBlit::opacidad
  kBltEspejoV = 0x20,    // read the source rows bottom to top
  kBltRotacion = 0x100,  // turn by EfectosBlit::rotacion
  kBltEscala = 0x200,    // size by EfectosBlit::escala
  kBltCentro = 0x400,    // turn about EfectosBlit::centro_x/y
};

// Error codes of the blits.
enum : int { kBltOk = 0, kBltErrSuperficie = 1, kBltErrRect = 2 };

struct EfectosBlit {
  int32_t opacidad = 255;  // 0 (invisible) .. 255 (opaque)
  int32_t rotacion = 0;    // [hundredths of a degree]: (x, y) goes to (x c - y s, x s + y c), y down
  uint32_t escala = 100;   // [hundredths] of the source size
  int32_t centro_x = 0;    // [pixels] of the destination: where the turned image's centre goes
  int32_t centro_y = 0;
};

class KT_API SuperficieKit {
 public:
  SuperficieKit() = default;
  virtual ~SuperficieKit() { Suelta(); }
  SuperficieKit(const SuperficieKit&) = delete;
  SuperficieKit& operator=(const SuperficieKit&) = delete;

  // Views the memory of `p` (its row order is ignored: rows as in memory);
  // false, leaving the surface unattached, unless it holds valid pixels of
  // the surface's depth.
  bool Ata(const PixelBuffer& p);
  // Forgets the memory (nothing is freed).
  void Suelta() { pixeles_ = PixelBuffer(); }
  bool Atada() const { return pixeles_.Valido(); }
  const PixelBuffer& Pixeles() const { return pixeles_; }
  int Width() const { return pixeles_.width; }
  int Height() const { return pixeles_.height; }

  void SetColorKey(ColorRef c) {
    clave_ = Color565(c);
    hay_clave_ = true;
  }
  void QuitaColorKey() { hay_clave_ = false; }
  bool TieneClave() const { return hay_clave_; }
  uint16_t Clave() const { return clave_; }

 protected:
  explicit SuperficieKit(int bits) : bits_(bits) {}

 private:
  int bits_ = 16;
  PixelBuffer pixeles_;
  bool hay_clave_ = false;
  uint16_t clave_ = 0;
};

class KT_API SuperficieKitAlfa : public SuperficieKit {
 public:
  SuperficieKitAlfa() : SuperficieKit(32) {}
};

// The word of an alpha surface.
constexpr uint32_t PalabraAlfa(uint16_t c565, int alfa) { return static_cast<uint32_t>(c565) << 16 | (alfa & 0xFF); }

// Where a blit writes: 16-bit memory rows and the rectangle it may touch.
struct DestinoKit {
  PixelBuffer pixeles;
  Rect clip;
};
KT_API DestinoKit DestinoDe(const SuperficieGapi& s);
KT_API DestinoKit DestinoDe(const SuperficieKit& s);

// Unstretched copy of the source rectangle (null: the whole source) with its
// top-left corner at (x, y).
KT_API int BltFast(const DestinoKit& d, int x, int y, const SuperficieKit& s, const Rect* origen, uint32_t flags);
// Copy of the source rectangle (null: the whole source) into the
// destination rectangle, nearest pixel. Without a destination rectangle the
// source keeps its size (times the scale) and is centred on the destination
// surface, or on the rotation centre with kBltCentro. With kBltEscala the
// image is sized about its centre; with kBltRotacion it is turned about it.
KT_API int Blt(const DestinoKit& d, const Rect* destino, const SuperficieKit& s, const Rect* origen, uint32_t flags,
               const EfectosBlit* fx);

}  // namespace kt_platform
