/*
 * Serialises a whole map into one byte string, front to back, with the version deciding which
 * header fields exist. Networks, address index and tiles go in as finished bytes. Positions that
 * are not known yet are written as zeros and patched through Pon64 once the level or tile they
 * point to is reached, so a zero left behind marks an absent one.
 */
#include "EscritorMapa.hpp"

#include <cstring>

namespace kt_mpvf {
namespace {

class Bytes {
 public:
  void U8(uint8_t v) { s_.push_back(static_cast<char>(v)); }
  void I32(int32_t v) { Raw(&v, 4); }
  void I64(int64_t v) { Raw(&v, 8); }
  void F64(double v) { Raw(&v, 8); }
  // Text token: 16-bit length, the characters and a NUL.
  void Texto(const std::string& t) {
    const uint16_t n = static_cast<uint16_t>(t.size());
    Raw(&n, 2);
    s_ += t;
    U8(0);
  }
  void Raw(const void* p, size_t n) {
    s_.append(static_cast<const char*>(p), n);
  }  // little-endian host
  void Anyade(const std::string& b) { s_ += b; }
  // Overwrites 8 bytes already written; pos + 8 must not pass the end.
  void Pon64(size_t pos, int64_t v) { std::memcpy(&s_[pos], &v, 8); }
  size_t size() const { return s_.size(); }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

}  // namespace

std::string Escribe_Mapa(const Mapa& m) {
  Bytes b;
  const int v = m.version;
  b.I32(v);
  b.Texto(m.datum);
  for (double d : m.esquina_a) b.F64(d);
  for (double d : m.esquina_b) b.F64(d);
  b.Texto(m.proyeccion);
  b.F64(m.x0);
  b.F64(m.y0);
  b.F64(m.x1);
  b.F64(m.y1);
  if (v >= 11) b.F64(m.resolucion);
  if (v >= 14) b.I32(m.atributos);
  if (v >= 6) {
    b.Anyade(m.capas);
    b.U8(m.redes.empty() ? 0 : 1);
    if (!m.redes.empty()) {
      b.I64(0);
      // The section stores absolute file positions, so it must be told where it starts: here, just
      // after the 8-byte zero.
      b.Anyade(Escribe_Seccion(m.redes, 2, "", static_cast<int64_t>(b.size())));
    }
  }
  if (v >= 7) b.I32(m.almacenamiento);
  if (v >= 9) {
    b.I32(m.reservado);
    b.Texto(m.texto_reservado);
  }
  if (v >= 10) {
    b.U8(m.con_geocodes ? 1 : 0);
    if (m.con_geocodes) {
      // The stored size counts its own four bytes.
      b.I32(static_cast<int32_t>(m.geocodes.size() + 4));
      b.Anyade(m.geocodes);
    }
  }
  b.I32(m.num_niveles >= 0 ? m.num_niveles : static_cast<int32_t>(m.niveles.size()));
  const size_t offsets = b.size();
  // One slot per element of niveles, even when num_niveles forces another count.
  for (size_t i = 0; i < m.niveles.size(); i++) b.I64(0);
  for (size_t i = 0; i < m.niveles.size(); i++) {
    const Nivel& n = m.niveles[i];
    if (n.ausente) continue;
    b.Pon64(offsets + 8 * i, static_cast<int64_t>(b.size()));
    b.I32(n.columnas);
    b.I32(n.filas);
    b.F64(n.umbral);
    const size_t directorio = b.size();
    const size_t teselas = static_cast<size_t>(n.columnas) * static_cast<size_t>(n.filas);
    for (size_t t = 0; t < teselas; t++) b.I64(0);
    // Tiles missing from the list keep position 0, and those beyond columnas x filas are not
    // written. With 3 columns and 2 rows, the last tile is t = 5, its slot 40 bytes into the
    // directory.
    for (size_t t = 0; t < teselas && t < n.teselas.size(); t++) {
      if (n.teselas[t].empty()) continue;
      b.Pon64(directorio + 8 * t, static_cast<int64_t>(b.size()));
      b.Anyade(n.teselas[t]);
    }
  }
  return b.str();
}

}  // namespace kt_mpvf
