/*
 * Turns one tile (box, features with points and names, labels) into the bytes of a map block.
 * Escribe_Tesela appends the parts in a fixed order: header, box, all points, feature records,
 * names, labels. A first pass over the features collects the names and a value per feature, so
 * that the record pass can store it before the name bytes are written. Field widths depend on the
 * version, and compression, if asked for, wraps the finished block.
 */
#include "EscritorTesela.hpp"

#include <zlib.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace kt_mpvf {
namespace {

// Values go out in the host's memory order, so the layout holds only on a little-endian machine.
class Bytes {
 public:
  void Raw(const void* p, size_t n) {
    s_.append(static_cast<const char*>(p), n);
  }  // little-endian host
  void U8(uint8_t v) { Raw(&v, 1); }
  void I16(int16_t v) { Raw(&v, 2); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  // The 16-bit length leaves out the closing zero: "ab" gives 2, 'a', 'b', 0.
  void Texto(const std::string& t) {
    const uint16_t n = static_cast<uint16_t>(t.size());
    Raw(&n, 2);
    s_ += t;
    U8(0);
  }
  std::string& str() { return s_; }

 private:
  std::string s_;
};

// Record size in bytes. Escribe_Tesela calls it only for a block with contents, so an empty one
// never reaches the throw for an unknown version such as 3.
int Tam_Registro(int version) {
  switch (version) {
    case 1:
      return 22;
    case 2:
      return 31;
    case 4:
      return 33;
    case 5:
      return 34;
    case 6:
    case 7:
      return 35;
    case 8:
      return 16;
    case 9:
      return 7;
  }
  throw std::invalid_argument("block version must be 1, 2 or 4 to 9");
}

// Overwrites four bytes in place; pos + 4 must not pass the end of r.
void Pon32(std::string& r, size_t pos, uint32_t v) { std::memcpy(&r[pos], &v, 4); }

}  // namespace

// The box spans 4091 steps from code 2, so its middle gives lround(2047.5) = 2048. Values outside
// the box keep up to two steps of overshoot before the clamp to 0-4095. A box without extent gives
// 2 and avoids the division by zero.
int Codigo12(double v, double min, double max) {
  if (max <= min) return 2;
  const long c = std::lround(2 + (v - min) / (max - min) * 4091.0);
  return static_cast<int>(std::max(0L, std::min(4095L, c)));
}

std::string Escribe_Tesela(const Tesela& t, int version, bool presencia, bool comprimida,
                           bool vacia) {
  Bytes b;
  if (presencia) {
    // The presence byte replaces the 16-bit version word, and the version passed in is ignored.
    version = 9;
    b.U8(vacia ? 0 : 1);
  } else {
    b.I16(static_cast<int16_t>(version));
  }
  if (!vacia) {
    const int tam = Tam_Registro(version);
    if (version <= 8) {
      b.F64(t.min_x), b.F64(t.min_y), b.F64(t.max_x), b.F64(t.max_y);
    } else {
      b.F32(static_cast<float>(t.min_x)), b.F32(static_cast<float>(t.min_y));
      b.F32(static_cast<float>(t.max_x)), b.F32(static_cast<float>(t.max_y));
    }
    int32_t p = 0;
    for (const Rasgo& r : t.rasgos) p += static_cast<int32_t>(r.puntos.size());
    b.I32(p);
    for (const Rasgo& r : t.rasgos) {
      for (const auto& q : r.puntos) {
        if (version <= 8) {
          b.F32(static_cast<float>(q.first));
          b.F32(static_cast<float>(q.second));
        } else {
          // The bounds are rounded to float first, so the codes refer to the same box that the
          // header stores.
          const int x = Codigo12(q.first, static_cast<float>(t.min_x), static_cast<float>(t.max_x));
          const int y =
              Codigo12(q.second, static_cast<float>(t.min_y), static_cast<float>(t.max_y));
          // Two 12-bit codes share three bytes: x = 2 and y = 4093 (0xffd) give 02 d0 ff.
          b.U8(static_cast<uint8_t>(x & 0xff));
          b.U8(static_cast<uint8_t>((x >> 8 & 15) | (y & 15) << 4));
          b.U8(static_cast<uint8_t>(y >> 4));
        }
      }
    }
    // Names: versions 4-8 address them by offset (0 = none, so they start
    // at 1); version 9 by steps, each name two bytes after the previous end.
    std::string nombres;
    // One entry per feature, in feature order: a byte offset for versions 4-8, a step of 0 to 2
    // for version 9.
    std::vector<int32_t> offsets;
    std::string actual;
    bool alguno = false;
    for (const Rasgo& r : t.rasgos) {
      if (r.nombre.empty() || version < 4) {
        offsets.push_back(0);
        continue;
      }
      if (version == 9) {
        // Step 1 reuses the last name stored, even when unnamed features lie between. Only
        // neighbouring repeats are shared; a name that returns after another one is stored again.
        if (alguno && r.nombre == actual) {
          offsets.push_back(1);
          continue;
        }
        // The extra zero makes the two-byte gap: "A" then "B" is stored as A 0 0 B 0, with B two
        // bytes after A's terminator's predecessor end at index 1.
        if (alguno) nombres.push_back('\0');
        offsets.push_back(2);
        nombres += r.nombre;
        nombres.push_back('\0');
        actual = r.nombre;
        alguno = true;
      } else {
        if (nombres.empty()) nombres.push_back('\0');
        offsets.push_back(static_cast<int32_t>(nombres.size()));
        nombres += r.nombre;
        nombres.push_back('\0');
      }
    }
    b.I32(static_cast<int32_t>(t.rasgos.size()));
    // Index of the feature's first point in the shared point list. Versions 8 and 9 don't store
    // it, so there it follows from adding up the counts in record order.
    int32_t primero = 0;
    for (size_t i = 0; i < t.rasgos.size(); i++) {
      const Rasgo& r = t.rasgos[i];
      std::string reg(tam, '\0');
      const uint32_t n = static_cast<uint32_t>(r.puntos.size()) & 0x7ffu;
      const uint32_t id = static_cast<uint32_t>(r.id) & 0xffffffu;
      switch (version) {
        case 1:
        case 2:
          Pon32(reg, 0, static_cast<uint32_t>(primero));
          Pon32(reg, 4, n);
          reg[17] = static_cast<char>(r.tipo & 3);
          break;
        case 4:
        case 5:
        case 6:
        case 7:
          Pon32(reg, 0, static_cast<uint32_t>(primero));
          Pon32(reg, 4, n);
          Pon32(reg, 16, id);
          Pon32(reg, 20, static_cast<uint32_t>(offsets[i]));
          Pon32(reg, 24, static_cast<uint32_t>(r.capa) & 0x3fffu);
          reg[29] = static_cast<char>(r.tipo & 3);
          break;
        case 8: {
          Pon32(reg, 0, id | static_cast<uint32_t>(r.banderas & 15) << 28);
          Pon32(reg, 4, static_cast<uint32_t>(r.capa) & 0x3fffu);
          Pon32(reg, 8, static_cast<uint32_t>(offsets[i]));
          const uint16_t n16 = static_cast<uint16_t>(n);
          std::memcpy(&reg[12], &n16, 2);
          reg[15] = static_cast<char>(r.tipo & 3);
          break;
        }
        case 9: {
          // Layer in bits 0-13, point count in 14-24, type in 26-27, name step in 28-29 and flag
          // value 4 in bit 30. Layer 5 with 3 points, type 3, step 2 and flag 4 gives 0x6c00c005.
          const uint32_t w = (static_cast<uint32_t>(r.capa) & 0x3fffu) | n << 14 |
                             static_cast<uint32_t>(r.tipo & 3) << 26 |
                             static_cast<uint32_t>(offsets[i] & 3) << 28 |
                             (static_cast<uint32_t>(r.banderas) & 4u) << 28;
          Pon32(reg, 0, w);
          reg[4] = static_cast<char>(id & 0xff);
          reg[5] = static_cast<char>(id >> 8 & 0xff);
          reg[6] = static_cast<char>(id >> 16 & 0xff);
          break;
        }
      }
      b.Raw(reg.data(), reg.size());
      primero += static_cast<int32_t>(r.puntos.size());
    }
    if (version >= 4) {
      b.I32(static_cast<int32_t>(nombres.size()));
      b.Raw(nombres.data(), nombres.size());
    }
    b.I32(static_cast<int32_t>(t.etiquetas.size()));
    for (const Etiqueta& e : t.etiquetas) {
      b.F32(e.x);
      b.F32(e.y);
      b.Texto(e.texto);
      if (version >= 7) b.I32(e.capa);
    }
  }
  if (!comprimida) return b.str();
  const std::string& plano = b.str();
  // The buffer starts at zlib's worst-case size; compress sets n to the real length, and the
  // resize below drops the rest.
  uLongf n = compressBound(plano.size());
  std::string z(n, '\0');
  if (compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(plano.data()),
               plano.size()) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  z.resize(n);
  Bytes out;
  // Compressed length first, then plain length; neither counts these eight bytes.
  out.I32(static_cast<int32_t>(z.size()));
  out.I32(static_cast<int32_t>(plano.size()));
  out.str() += z;
  return out.str();
}

}  // namespace kt_mpvf
