// Writes test pictures as PNG files (8-bit RGB, deflated at zlib's best
// compression) so that a failing drawing test leaves an image to look at and
// a regenerated golden picture stays small in the tree. The few bytes of
// the PNG framing are written here; zlib makes the image data.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <zlib.h>

namespace kt_test {

inline uint32_t Crc32Png(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c;
}

// Writes a w x h picture whose pixel (x, y) has the colour word rgb(x, y)
// (red in the low byte, green in the second, blue in the third). False when
// the file cannot be written.
inline bool EscribePNG(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& rgb) {
  std::vector<uint8_t> crudo;
  for (int y = 0; y < h; y++) {
    crudo.push_back(0);  // filter: none
    for (int x = 0; x < w; x++) {
      const uint32_t c = rgb(x, y);
      crudo.insert(crudo.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    }
  }
  uLongf largo = compressBound(static_cast<uLong>(crudo.size()));
  std::vector<uint8_t> z(largo);
  if (compress2(z.data(), &largo, crudo.data(), static_cast<uLong>(crudo.size()), Z_BEST_COMPRESSION) != Z_OK)
    return false;
  z.resize(largo);

  std::ofstream f(path, std::ios::binary);
  auto be32 = [&f](uint32_t v) {
    const char q[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    f.write(q, 4);
  };
  auto trozo = [&](const char* tipo, const std::vector<uint8_t>& datos) {
    be32(static_cast<uint32_t>(datos.size()));
    std::vector<uint8_t> t(tipo, tipo + 4);
    t.insert(t.end(), datos.begin(), datos.end());
    f.write(reinterpret_cast<const char*>(t.data()), static_cast<std::streamsize>(t.size()));
    be32(Crc32Png(t.data(), t.size()) ^ 0xFFFFFFFFu);
  };
  f.write("\x89PNG\r\n\x1a\n", 8);
  trozo("IHDR", {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w), uint8_t(h >> 24),
                 uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h), 8, 2, 0, 0, 0});
  trozo("IDAT", z);
  trozo("IEND", {});
  return static_cast<bool>(f);
}

// A PNG chunk: length, type, data, CRC.
inline void Fragmento_PNG(std::string& png, const char* tipo, const std::string& datos) {
  for (int s = 24; s >= 0; s -= 8) png += static_cast<char>(datos.size() >> s);
  const std::string cuerpo = std::string(tipo, 4) + datos;
  png += cuerpo;
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(cuerpo.data()), static_cast<uInt>(cuerpo.size()));
  for (int s = 24; s >= 0; s -= 8) png += static_cast<char>(crc >> s);
}

// The bytes of an 8-bit RGB PNG of one colour (`rgb` as for EscribePNG:
// red in the low byte), its rows deflated one by one: a few hundred
// kilobytes for an image of hundreds of megabytes.
inline std::string Png_Liso(int ancho, int alto, uint32_t rgb = 0) {
  std::string png = "\x89PNG\r\n\x1a\n", ihdr;
  for (int v : {ancho, alto})
    for (int s = 24; s >= 0; s -= 8) ihdr += static_cast<char>(v >> s);
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  Fragmento_PNG(png, "IHDR", ihdr);
  z_stream z{};
  deflateInit(&z, Z_BEST_COMPRESSION);
  std::vector<unsigned char> fila(1 + 3 * static_cast<size_t>(ancho), 0), salida(1 << 16);
  for (size_t i = 1; i < fila.size(); i += 3) {
    fila[i] = static_cast<unsigned char>(rgb);
    fila[i + 1] = static_cast<unsigned char>(rgb >> 8);
    fila[i + 2] = static_cast<unsigned char>(rgb >> 16);
  }
  std::string idat;
  for (int y = 0; y <= alto; ++y) {
    z.next_in = y < alto ? fila.data() : nullptr;
    z.avail_in = y < alto ? static_cast<uInt>(fila.size()) : 0;
    do {
      z.next_out = salida.data();
      z.avail_out = static_cast<uInt>(salida.size());
      deflate(&z, y < alto ? Z_NO_FLUSH : Z_FINISH);
      idat.append(reinterpret_cast<const char*>(salida.data()), salida.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  Fragmento_PNG(png, "IDAT", idat);
  Fragmento_PNG(png, "IEND", "");
  return png;
}

}  // namespace kt_test
