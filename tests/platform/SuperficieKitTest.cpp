// The kit's blits over borrowed 16-bit and alpha memory: placement, keys,
// mirrors, clipping, blending, turning, and refused rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/SuperficieKit.hpp"

namespace kp = kt_platform;

namespace {

// w x h RGB565 words, top-down, filled with v.
struct Memoria16 {
  int w, h;
  std::vector<uint16_t> px;
  Memoria16(int w_, int h_, uint16_t v) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_, v) {}
  // Lends out the memory of px without copying, so the buffer is good while this object lives and
  // px is not resized. The stride is in bytes with no padding: 16 for a width of 8.
  kp::PixelBuffer Buffer() {
    kp::PixelBuffer b;
    b.pixels = reinterpret_cast<uint8_t*>(px.data());
    b.width = w, b.height = h, b.stride = w * 2, b.bits = 16;
    return b;
  }
  // Rows are stored one after another: in a 3-wide image (2, 1) is word 5. Coordinates are not
  // checked.
  uint16_t& At(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};

constexpr uint16_t kBlanco = 0xFFFF, kRojo = 0xF800, kVerde = 0x07E0, kMagenta = 0xF81F;

// A white 8 x 8 destination and a 3 x 2 source whose rows are red, red, magenta and green, red,
// red; the odd pixels reveal where each corner lands. The memories are declared before the
// surfaces bound to them, so they are destroyed after them.
struct Lienzo {
  Memoria16 destino{8, 8, kBlanco};
  Memoria16 fuente{3, 2, kRojo};
  kp::SuperficieKit s_destino, s_fuente;
  Lienzo() {
    fuente.At(0, 1) = kVerde;
    fuente.At(2, 0) = kMagenta;
    EXPECT_TRUE(s_destino.Ata(destino.Buffer()));
    EXPECT_TRUE(s_fuente.Ata(fuente.Buffer()));
  }
  kp::DestinoKit D() { return kp::DestinoDe(s_destino); }
};

TEST(SuperficieKit, AttachNeedsValidMemoryOfItsDepth) {
  Memoria16 m(2, 2, 0);
  kp::SuperficieKit s;
  kp::SuperficieKitAlfa a;
  EXPECT_TRUE(s.Ata(m.Buffer()));
  EXPECT_FALSE(a.Ata(m.Buffer()));
  kp::PixelBuffer corto = m.Buffer();
  // Two 16-bit pixels need 4 bytes a row, so a stride of 2 is too short.
  corto.stride = 2;
  EXPECT_FALSE(s.Ata(corto));
  // The refused attach also undoes the earlier successful one, and a blit from the unattached
  // surface reports an error.
  EXPECT_FALSE(s.Atada());
  Memoria16 destino(2, 2, 0);
  kp::SuperficieKit d;
  ASSERT_TRUE(d.Ata(destino.Buffer()));
  EXPECT_EQ(kp::BltFast(kp::DestinoDe(d), 0, 0, s, nullptr, 0), kp::kBltErrSuperficie);
}

TEST(SuperficieKit, UnstretchedCopiesWithKeyMirrorAndClip) {
  struct Caso {
    const char* legend;
    uint32_t flags;
    bool con_clave;
    kp::Rect clip;
    int x, y;
    uint16_t esperado;
  } casos[] = {
      {"plain copy at (2, 3)", 0, false, {0, 0, 8, 8}, 4, 3, kMagenta},
      {"key left out", kp::kBltClave, true, {0, 0, 8, 8}, 4, 3, kBlanco},
      {"key flag without a key copies", kp::kBltClave, false, {0, 0, 8, 8}, 4, 3, kMagenta},
      {"key set, flag absent copies", 0, true, {0, 0, 8, 8}, 4, 3, kMagenta},
      {"mirrored rows", kp::kBltEspejoV, false, {0, 0, 8, 8}, 2, 3, kVerde},
      {"clipped away", 0, false, {0, 0, 3, 8}, 4, 3, kBlanco},
      {"inside the clip", 0, false, {0, 0, 3, 8}, 2, 4, kVerde},
  };
  // Placed at (2, 3), the copy puts source (2, 0) at (4, 3) and source (0, 1) at (2, 4); with the
  // rows mirrored, source (0, 1) lands at (2, 3) instead.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Lienzo l;
    // The key is a 24-bit colour while the pixels are 16-bit words: FF00FF has to match F81F.
    if (c.con_clave) l.s_fuente.SetColorKey(0xFF00FF);
    kp::DestinoKit d = l.D();
    d.clip = c.clip;
    EXPECT_EQ(kp::BltFast(d, 2, 3, l.s_fuente, nullptr, c.flags), kp::kBltOk);
    EXPECT_EQ(l.destino.At(c.x, c.y), c.esperado);
    // The copy covers x 2..4 and y 3..4, so this corner must stay white in each case.
    EXPECT_EQ(l.destino.At(7, 7), kBlanco);
  }
}

TEST(SuperficieKit, RectanglesOutsideTheSourceAreRefused) {
  Lienzo l;
  // The first rectangle ends at x 4 in a source 3 wide; the second has no width.
  const kp::Rect fuera{1, 0, 4, 2}, vacio{1, 1, 1, 2};
  EXPECT_EQ(kp::BltFast(l.D(), 0, 0, l.s_fuente, &fuera, 0), kp::kBltErrRect);
  EXPECT_EQ(kp::Blt(l.D(), nullptr, l.s_fuente, &vacio, 0, nullptr), kp::kBltErrRect);
  const kp::Rect destino_vacio{3, 3, 3, 5};
  EXPECT_EQ(kp::Blt(l.D(), &destino_vacio, l.s_fuente, nullptr, 0, nullptr), kp::kBltErrRect);
  // A destination far outside is clipped, not an error.
  const kp::Rect lejos{-1000000, -1000000, -999990, -999990};
  EXPECT_EQ(kp::Blt(l.D(), &lejos, l.s_fuente, nullptr, 0, nullptr), kp::kBltOk);
  for (uint16_t v : l.destino.px) ASSERT_EQ(v, kBlanco);
}

TEST(SuperficieKit, StretchTurnAndBlend) {
  {
    SCOPED_TRACE("stretched to 6 x 4: each source pixel 2 x 2");
    Lienzo l;
    const kp::Rect r{0, 0, 6, 4};
    EXPECT_EQ(kp::Blt(l.D(), &r, l.s_fuente, nullptr, 0, nullptr), kp::kBltOk);
    // Halving the coordinates gives the source pixel: (5, 1) comes from (2, 0) and (1, 3) from (0,
    // 1). Column 6 is the first one outside.
    EXPECT_EQ(l.destino.At(5, 1), kMagenta);
    EXPECT_EQ(l.destino.At(1, 3), kVerde);
    EXPECT_EQ(l.destino.At(6, 0), kBlanco);
  }
  {
    SCOPED_TRACE("a quarter turn about the middle of the surface");
    Lienzo l;
    kp::EfectosBlit fx;
    // The angle is in hundredths of a degree.
    fx.rotacion = 9000;
    EXPECT_EQ(kp::Blt(l.D(), nullptr, l.s_fuente, nullptr, kp::kBltRotacion, &fx), kp::kBltOk);
    // The 3 x 2 source centred at (4, 4) covers x 2.5..5.5, y 3..5; turned
    // (x, y) -> (-y, x) about (4, 4) it covers x 3..5, y 2.5..5.5: pixel
    // centres in columns 3, 4 and rows 2 to 4.
    EXPECT_EQ(l.destino.At(3, 2), kVerde);    // source (0, 1)
    // Turned back, the centre (4.5, 4.5) falls at (4.5, 3.5), which is 2.0 across and 0.5 down the
    // source, hence pixel (2, 0).
    EXPECT_EQ(l.destino.At(4, 4), kMagenta);  // source (2, 0)
    EXPECT_EQ(l.destino.At(4, 2), kRojo);     // source (0, 0)
    EXPECT_EQ(l.destino.At(2, 4), kBlanco);
    // The centre (4.5, 5.5) lies exactly on the lower edge, which is exclusive.
    EXPECT_EQ(l.destino.At(4, 5), kBlanco);
  }
  {
    SCOPED_TRACE("alpha words blend by their alpha and the opacity");
    Memoria16 destino(2, 1, 0x0000);
    std::vector<uint32_t> alfa = {kp::PalabraAlfa(0xFFFF, 255), kp::PalabraAlfa(0xFFFF, 0)};
    kp::PixelBuffer b;
    b.pixels = reinterpret_cast<uint8_t*>(alfa.data());
    b.width = 2, b.height = 1, b.stride = 8, b.bits = 32;
    kp::SuperficieKitAlfa a;
    kp::SuperficieKit d;
    ASSERT_TRUE(a.Ata(b));
    ASSERT_TRUE(d.Ata(destino.Buffer()));
    kp::EfectosBlit fx;
    fx.opacidad = 0;
    EXPECT_EQ(kp::BltFast(kp::DestinoDe(d), 0, 0, a, nullptr, 0), kp::kBltOk);
    EXPECT_EQ(destino.At(0, 0), 0xFFFF);
    EXPECT_EQ(destino.At(1, 0), 0x0000);
    // Back to black, so that the second blend does not start from the white just written.
    destino.At(0, 0) = 0;
    const kp::Rect r{0, 0, 2, 1};
    fx.opacidad = 128;
    EXPECT_EQ(kp::Blt(kp::DestinoDe(d), &r, a, nullptr, kp::kBltOpacidad, &fx), kp::kBltOk);
    // The shift leaves the five red bits, whose full value is 31.
    EXPECT_EQ(destino.At(0, 0) >> 11, 16);  // half of 31, rounded
  }
}

}  // namespace
