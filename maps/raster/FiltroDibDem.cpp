/*
 * Recolours bitmaps for display. The height filter reads each 16-bit cell, rounds it to the colour
 * step, looks it up in the shared ramp and writes a 5-6-5 pixel, optionally shaded by the slope. A
 * second pass blackens contour cells, using a work grid whose border comes from the neighbouring
 * bitmaps. The night filter is separate and halves the brightness of 8-bit and 24-bit images. Both
 * follow the global settings at the time of the call, and the ramp is used under its own lock.
 */
#include "maps/raster/FiltroDibDem.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "data/graphs/ColorVariable.hpp"

namespace {

// The colour step in height units: the setting truncated to 16 bits.
int Salto_Color() { return static_cast<int16_t>(static_cast<int>(config_global.Salto_Color_Todo_DEM)); }

// Contours need a step above 5 as well as the setting. Quiere_Vecinos and Aplica share this test,
// so neighbours are requested exactly when they are used.
bool Con_Curvas(int salto) { return config_global.Pintar_Curvas_Nivel_DEM && salto > 5; }

// The raw 16-bit value of a cell in the filter's byte order.
int16_t Valor(const uint8_t* p, bool little_endian) {
  return static_cast<int16_t>(little_endian ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]);
}

// A neighbour that can continue the contours: 16 bits per pixel and the
// same length along the shared edge (`ancho` columns, or `alto` rows).
const TDibIG* Vecino(const TDibIG* const* vecinos, int i, int ancho, int alto) {
  if (!vecinos || !vecinos[i]) return nullptr;
  const TDibIG* v = vecinos[i];
  if (v->Bits_Per_Pixel() != 16 || v->AHeight() < 1 || v->Width() < 1) return nullptr;
  if (ancho > 0 && v->Width() != ancho) return nullptr;
  if (alto > 0 && v->AHeight() != alto) return nullptr;
  return v;
}

}  // namespace

int TFiltroDibDem::Altura(const uint8_t* celda) const {
  const int v = Valor(celda, little_endian_ != 0);
  return v == no_data_ ? -1 : v;
}

// Rounds towards zero to a multiple of the step. With step 50, 137 gives 100 and -30 gives 0,
// while 30 is lifted to 1 and then 2, which keeps low positive ground apart from 0. The result is
// never 1.
int TFiltroDibDem::Cuantiza(int v, int salto) const {
  int q = v;
  if (salto > 1) {
    q = (v / salto) * salto;
    if (q < 1 && v >= 1) q = 1;
  }
  return q == 1 ? 2 : q;
}

// Maps a height difference to a factor of 0 to 256, where 156 is level ground. With a = 100, b =
// 200 and divisor 500 the quotient is -51, giving 207: ground that rises down the image is
// lighter.
int TFiltroDibDem::Brillo(int a, int b, int divisor) {
  if (divisor == 0) return 156;
  return 256 - std::clamp((256 * (a - b)) / divisor + 100, 0, 256);
}

bool TFiltroDibDem::Quiere_Vecinos() const { return Con_Curvas(Salto_Color()); }

bool TFiltroDibDem::Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const* vecinos) {
  if (origen.Bits_Per_Pixel() != 16) return false;
  const int salto = Salto_Color();
  const bool sombreado = config_global.Sombreado_Todo_DEM;
  const bool curvas = Con_Curvas(salto);
  TColorVariableParams& rampa = Colores_Hipsometricos;
  // Held until the function returns, as the ramp is shared and is consulted for each pixel.
  TCriticalSectionQOREntra dentro(rampa.bloqueo);

  const int w = origen.Width(), h = origen.AHeight();
  if (w < 1 || h < 1 || !destino.Crea(w, origen.Height(), 16)) return false;
  const bool le = little_endian_ != 0;
  // Work grid of quantised heights with a one-cell border, row-major.
  const int ancho_t = w + 2;
  std::vector<int> trabajo;
  // Filled only when contours are drawn; T must not be called otherwise, because the vector is
  // empty.
  if (curvas) trabajo.assign(static_cast<size_t>(ancho_t) * (h + 2), 0);
  auto T = [&](int x, int y) -> int& { return trabajo[static_cast<size_t>(y) * ancho_t + x]; };
  // Heights for the shading: below -9998 counts as -1.
  auto sombra = [le](const uint8_t* p) {
    const int v = Valor(p, le);
    return v < -9998 ? -1 : v;
  };

  for (int y = 0; y < h; y++) {
    const uint8_t* fila = origen.Fila(y);
    const uint8_t* arriba = origen.Fila(y > 0 ? y - 1 : y);
    const uint8_t* abajo = origen.Fila(y < h - 1 ? y + 1 : y);
    // The first and last rows have a neighbour on one side only, so their difference spans one row
    // instead of two; halving the divisor keeps the shading even.
    const int divisor = (y == 0 || y == h - 1) ? divisor_ / 2 : divisor_;
    auto* salida = reinterpret_cast<uint16_t*>(destino.Fila(y));
    for (int x = 0; x < w; x++) {
      const int q = Cuantiza(Altura(fila + 2 * x), salto);
      const TColorIG c = rampa.ColorParamFi(q, TColorIG(0));
      // Without shading a flat 230/256, about 90% of full brightness, is used.
      int f = 230;
      if (sombreado) {
        f = Brillo(sombra(arriba + 2 * x), sombra(abajo + 2 * x), divisor);
      }
      const int r = c.Red() * f / 256, g = c.Green() * f / 256, bl = c.Blue() * f / 256;
      // Packs to 5-6-5: red 200, green 100 and blue 50 become 25, 25 and 6, or 52006.
      salida[x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3));
      if (curvas) T(x + 1, y + 1) = q;
    }
  }
  if (!curvas) return true;

  const TDibIG* sobre = Vecino(vecinos, kVecinoArriba, w, 0);
  const TDibIG* bajo = Vecino(vecinos, kVecinoAbajo, w, 0);
  const TDibIG* izq = Vecino(vecinos, kVecinoIzquierda, 0, h);
  const TDibIG* der = Vecino(vecinos, kVecinoDerecha, 0, h);
  if (sobre) {
    // The upper neighbour's last row touches this bitmap. The border's four corners stay 0, which
    // is harmless because the contour test looks only at the four direct neighbours.
    const uint8_t* fila = sobre->Fila(sobre->AHeight() - 1);
    for (int x = 0; x < w; x++) T(x + 1, 0) = Cuantiza(Altura(fila + 2 * x), salto);
  }
  if (bajo) {
    const uint8_t* fila = bajo->Fila(0);
    for (int x = 0; x < w; x++) T(x + 1, h + 1) = Cuantiza(Altura(fila + 2 * x), salto);
  }
  if (izq) {
    const int ultima = izq->Width() - 1;
    for (int y = 0; y < h; y++) T(0, y + 1) = Cuantiza(Altura(izq->Fila(y) + 2 * ultima), salto);
  }
  if (der) {
    for (int y = 0; y < h; y++) T(w + 1, y + 1) = Cuantiza(Altura(der->Fila(y)), salto);
  }

  // A side without a usable neighbour is left out: its border still holds zeros, which would look
  // like lower ground and draw a false contour along the edge.
  const int y0 = sobre ? 0 : 1, y1 = bajo ? h - 1 : h - 2;
  const int x0 = izq ? 0 : 1, x1 = der ? w - 1 : w - 2;
  for (int y = y0; y <= y1; y++) {
    auto* salida = reinterpret_cast<uint16_t*>(destino.Fila(y));
    for (int x = x0; x <= x1; x++) {
      if ((y == y0 || y == y1) && (x == x0 || x == x1)) continue;
      const int q = T(x + 1, y + 1);
      // Marks the higher side only, so a contour is not doubled: where 150 meets 100, the 150 cell
      // turns black and the 100 cell keeps its colour.
      if (q > T(x + 1, y) || q > T(x + 1, y + 2) || q > T(x, y + 1) || q > T(x + 2, y + 1)) salida[x] = 0;
    }
  }
  return true;
}

// Answers -1 when night vision is off, otherwise the source's own depth, since the filter does not
// change it.
int TFiltroDibNocturno::Test_Salida(const TDibIG& origen) const {
  return config_global.Vision_Nocturna ? origen.Bits_Per_Pixel() : -1;
}

// Returns false for depths other than 8 and 24 bits, and when the setting is off.
bool TFiltroDibNocturno::Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const*) {
  if (!config_global.Vision_Nocturna) return false;
  const int bits = origen.Bits_Per_Pixel();
  const int w = origen.Width(), h = origen.AHeight();
  if (bits == 8) {
    // For 8-bit images only the palette is darkened and the pixel indices are copied unchanged.
    // Entries beyond the source's palette stay black.
    uint32_t paleta[256] = {};
    const TRgbQuadIG* p = origen.GetPallete();
    for (int i = 0; i < std::min(256, origen.NumColoresPaleta()); i++) {
      paleta[i] = ((p[i].rgbRed >> 1) << 16) | ((p[i].rgbGreen >> 1) << 8) | (p[i].rgbBlue >> 1);
    }
    if (!destino.Crea(w, origen.Height(), 8, 256, paleta)) return false;
    for (int y = 0; y < h; y++) std::copy(origen.Fila(y), origen.Fila(y) + w, destino.Fila(y));
    return true;
  }
  if (bits == 24) {
    if (!destino.Crea(w, origen.Height(), 24)) return false;
    const int bytes = TDibIG::ScanBytes(w, 24);
    for (int y = 0; y < h; y++) {
      const uint8_t* a = origen.Fila(y);
      uint8_t* b = destino.Fila(y);
      // Halving each byte treats the three channels alike, so their order does not matter: 200
      // becomes 100.
      for (int i = 0; i < bytes; i++) b[i] = a[i] >> 1;
    }
    return true;
  }
  return false;
}
