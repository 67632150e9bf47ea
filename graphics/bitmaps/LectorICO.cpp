/*
 * Decodes one picture of an icon file held in memory into a colour bitmap and a transparency mask.
 * Decodifica_ICO validates the directory, picks an entry and confirms that its data lie inside the
 * buffer; the first eight bytes of those data then select the PNG or the DIB decoder. Both
 * decoders fill the same plain Pixeles, so Vuelca writes the two bitmaps without knowing the
 * source format. The bitmaps are emptied at the start and created only after decoding has
 * succeeded.
 */
#include "graphics/bitmaps/LectorICO.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGInternal.hpp"
#include "platform/ImageFile.hpp"

using kt_dib::Lee16;
using kt_dib::Lee32;

namespace {

constexpr int kCabecera = 6;
constexpr int kEntrada = 16;
constexpr int kLadoMaximo = 256;  // [pixels]

// One image decoded to plain pixels: rows top-down, red, green, blue and
// whether the pixel is transparent.
struct Pixeles {
  int ancho = 0, alto = 0;
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> transparente;
};

struct Entrada {
  int ancho, alto, bits;
  uint32_t tam, desplazamiento;
};

// The caller must have checked that 16 bytes can be read at e. The sides and depth serve only to
// choose an entry; the decoders take the real ones from the image itself.
Entrada LeeEntrada(const uint8_t* e) {
  Entrada r;
  r.ancho = e[0] ? e[0] : 256;
  r.alto = e[1] ? e[1] : 256;
  r.bits = Lee16(e + 6);
  r.tam = Lee32(e + 8);
  r.desplazamiento = Lee32(e + 12);
  return r;
}

// The entry nearest 32 × 32; of equals, the deepest.
int Elige(const uint8_t* datos, int n) {
  // A 16 × 16 and a 48 × 48 entry both lie at distance 32, so the deeper one wins; when the depths
  // are equal too, the earlier entry stays.
  int mejor = 0, mejor_dist = 1 << 30, mejor_bits = -1;
  for (int i = 0; i < n; ++i) {
    const Entrada e = LeeEntrada(datos + kCabecera + i * kEntrada);
    const int dist = std::abs(e.ancho - 32) + std::abs(e.alto - 32);
    if (dist < mejor_dist || (dist == mejor_dist && e.bits > mejor_bits)) {
      mejor = i;
      mejor_dist = dist;
      mejor_bits = e.bits;
    }
  }
  return mejor;
}

bool DecodificaPNG(const uint8_t* d, size_t n, Pixeles& p, DString& error) {
  kt_platform::ImagenDecodificada img;
  std::string motivo;
  if (!kt_platform::DecodificaImagen(d, n, img, motivo)) return error = "PNG icon image: ", error += motivo.c_str(), false;
  if (img.ancho > kLadoMaximo || img.alto > kLadoMaximo) return error = "Icon image too large", false;
  p.ancho = img.ancho;
  p.alto = img.alto;
  const int paso = img.bits / 8;
  const size_t total = static_cast<size_t>(img.ancho) * img.alto;
  p.rgb.resize(total * 3);
  p.transparente.assign(total, 0);
  for (size_t i = 0; i < total; ++i) {
    const uint8_t* s = &img.pixeles[i * paso];
    p.rgb[3 * i] = s[2], p.rgb[3 * i + 1] = s[1], p.rgb[3 * i + 2] = s[0];
    if (paso == 4) p.transparente[i] = s[3] < 128;
  }
  return true;
}

// The colour of pixel x of a stored row of `bits` per pixel.
void Color(const uint8_t* fila, int x, int bits, const uint8_t* tabla, int n_tabla, uint8_t* rgb) {
  // Depths of 24 and 32 leave here; further down 8 / bits would be 0 for them and x would be
  // divided by it.
  if (bits >= 24) {
    const uint8_t* s = fila + x * (bits / 8);
    rgb[0] = s[2], rgb[1] = s[1], rgb[2] = s[0];
    return;
  }
  const int por_byte = 8 / bits;
  // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 reads byte 1 with shift 4 and x
  // = 3 reads the same byte with shift 0.
  const int desplaza = (por_byte - 1 - x % por_byte) * bits;
  const int indice = (fila[x / por_byte] >> desplaza) & ((1 << bits) - 1);
  if (indice >= n_tabla) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  const uint8_t* t = tabla + 4 * indice;
  rgb[0] = t[2], rgb[1] = t[1], rgb[2] = t[0];
}

bool DecodificaDIB(const uint8_t* d, size_t n, Pixeles& p, DString& error) {
  if (n < 40) return error = "Icon image header cut short", false;
  const uint32_t cab = Lee32(d);
  const int32_t ancho = static_cast<int32_t>(Lee32(d + 4));
  const int32_t alto_doble = static_cast<int32_t>(Lee32(d + 8));
  const int bits = Lee16(d + 14);
  const uint32_t compresion = Lee32(d + 16);
  const uint32_t usados = Lee32(d + 32);
  if (cab < 40 || cab > n) return error = "Icon image header size", false;
  if (ancho < 1 || ancho > kLadoMaximo || alto_doble < 2 || alto_doble / 2 > kLadoMaximo)
    return error = "Icon image size", false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return error = "Icon image depth", false;
  if (compresion != kDibRGB) return error = "Compressed icon images are not supported", false;
  const int alto = alto_doble / 2;
  // A used-colour count below the full table is taken as it is; 0 or a larger count gives the full
  // size. At 8 bits, 16 gives 16 entries, while 0 and 300 both give 256.
  const int n_tabla = bits <= 8 ? (usados && usados < (1u << bits) ? static_cast<int>(usados) : 1 << bits) : 0;
  const size_t fila = static_cast<size_t>(kt_dib::ScanBytes64(ancho, bits));
  const size_t fila_mascara = static_cast<size_t>(kt_dib::ScanBytes64(ancho, 1));
  const size_t inicio = cab + 4 * static_cast<size_t>(n_tabla);
  const size_t fin_color = inicio + fila * alto;
  if (fin_color > n) return error = "Icon image cut short", false;
  // 32-bit images may leave the AND mask out; then the alpha alone counts.
  const bool con_mascara = fin_color + fila_mascara * alto <= n;
  if (!con_mascara && bits != 32) return error = "Icon mask cut short", false;
  p.ancho = ancho;
  p.alto = alto;
  p.rgb.resize(static_cast<size_t>(ancho) * alto * 3);
  p.transparente.assign(static_cast<size_t>(ancho) * alto, 0);
  // One non-zero alpha byte anywhere switches the whole image to alpha. When all are zero the mask
  // decides, and without a mask the image stays opaque.
  bool alfa = false;
  for (int y = 0; bits == 32 && y < alto; ++y)
    for (int x = 0; x < ancho && !alfa; ++x) alfa = d[inicio + y * fila + 4 * x + 3] != 0;
  for (int y = 0; y < alto; ++y) {
    // Stored rows run bottom-up and Pixeles runs top-down, so y = 0 reads the last stored row of
    // both colours and mask.
    const uint8_t* f = d + inicio + (alto - 1 - y) * fila;
    const uint8_t* m = d + fin_color + (alto - 1 - y) * fila_mascara;
    for (int x = 0; x < ancho; ++x) {
      const size_t i = static_cast<size_t>(y) * ancho + x;
      Color(f, x, bits, d + cab, n_tabla, &p.rgb[3 * i]);
      if (alfa) p.transparente[i] = f[4 * x + 3] < 128;
      else if (con_mascara) p.transparente[i] = (m[x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return true;
}

bool Vuelca(const Pixeles& p, TDibIG& imagen, TDibIG& mascara) {
  static const uint32_t blanco_y_negro[2] = {0x000000, 0xFFFFFF};
  // The negative height asks for top-down rows, matching Pixeles. If the second Crea fails the
  // first bitmap already exists, which is why the caller empties both.
  if (!imagen.Crea(p.ancho, -p.alto, 24) || !mascara.Crea(p.ancho, -p.alto, 1, 2, blanco_y_negro)) return false;
  mascara.SetAllBytes(0);
  for (int y = 0; y < p.alto; ++y) {
    uint8_t* fila = imagen.Fila(y);
    for (int x = 0; x < p.ancho; ++x) {
      const size_t i = static_cast<size_t>(y) * p.ancho + x;
      const bool t = p.transparente[i];
      fila[3 * x] = t ? 0 : p.rgb[3 * i + 2];
      fila[3 * x + 1] = t ? 0 : p.rgb[3 * i + 1];
      fila[3 * x + 2] = t ? 0 : p.rgb[3 * i];
      if (t) mascara.SetPixel(x, y, 1u);
    }
  }
  return true;
}

}  // namespace

bool Decodifica_ICO(const uint8_t* datos, size_t n, TDibIG& imagen, TDibIG& mascara, DString& error) {
  imagen.Deletea();
  mascara.Deletea();
  if (n < kCabecera || Lee16(datos) != 0 || Lee16(datos + 2) != 1) return error = "Not an icon file", false;
  const int cuantas = Lee16(datos + 4);
  if (cuantas < 1 || kCabecera + static_cast<size_t>(cuantas) * kEntrada > n)
    return error = "Icon directory cut short", false;
  const Entrada e = LeeEntrada(datos + kCabecera + Elige(datos, cuantas) * kEntrada);
  // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids a 32-bit
  // sum that could overflow. The minimum of 8 bytes lets the signature comparison below read its
  // full length.
  if (e.desplazamiento > n || e.tam > n - e.desplazamiento || e.tam < 8) return error = "Icon image outside the file", false;
  const uint8_t* d = datos + e.desplazamiento;
  static const uint8_t kFirmaPNG[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Pixeles p;
  const bool png = std::equal(kFirmaPNG, kFirmaPNG + 8, d);
  if (!(png ? DecodificaPNG(d, e.tam, p, error) : DecodificaDIB(d, e.tam, p, error))) return false;
  if (!Vuelca(p, imagen, mascara)) {
    imagen.Deletea();
    mascara.Deletea();
    return error = "Icon image: no memory", false;
  }
  return true;
}
