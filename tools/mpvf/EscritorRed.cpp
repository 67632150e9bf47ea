/*
 * Serialises road networks into the network section of a map, reads graphs from text and divides
 * positions into cells. Escribe_Seccion calls Escribe_Red for each network, which cuts the nodes
 * into runs of consecutive identifiers, has Escribe_Celda encode each run and compresses the
 * result. Block positions in the cell directory are absolute, so the file position is handed down
 * from the section to the network. Celdas_Por_Cortes is a separate step that comes first: it
 * yields a node order and cells, and the cells fit a graph only if its nodes are stored in that
 * order.
 */
#include "EscritorRed.hpp"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace kt_mpvf {
namespace {

// Builds every number byte by byte from shifts, lowest byte first, so the output does not depend
// on the host's byte order.
class Bytes {
 public:
  void U8(uint8_t v) { s_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; i++) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) {
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
  }
  void F32(float f) {
    uint32_t w;
    std::memcpy(&w, &f, 4);
    U32(w);
  }
  void F64(double d) {
    uint64_t w;
    std::memcpy(&w, &d, 8);
    I64(static_cast<int64_t>(w));
  }
  void Anyade(const std::string& b) { s_ += b; }
  const std::string& str() const { return s_; }
  size_t size() const { return s_.size(); }

 private:
  std::string s_;
};

// Length as mantissa and exponent (m << e); false when not exact.
bool Longitud_Exacta(float l, uint32_t& w) {
  // Written as a negated comparison so that NaN is refused too. The upper limit, 524280, is the
  // largest mantissa shifted by the largest exponent.
  if (!(l >= 0.0f) || l != std::floor(l) || l > 65535.0f * 8.0f) return false;
  const uint32_t v = static_cast<uint32_t>(l);
  // The smallest exponent that fits wins, so equal lengths give equal words. 100000 is too large
  // for e = 0 and becomes 50000 with e = 1; 65537 is odd and loses its last bit in any shift, so
  // it is not exact.
  for (uint32_t e = 0; e < 4; e++) {
    if ((v >> e) < 65536u && ((v >> e) << e) == v) {
      w = (v >> e) | e << 16;
      return true;
    }
  }
  return false;
}

// Bits 0-3 hold the class, 4-6 the kind, 7 the main-road mark and 8-31 the low 24 bits of the key.
// A class above 15 is capped here, but Compactable refuses such an arc, and the long form keeps
// five bits of class in Atributos.
uint32_t W0(const Arco& a) {
  return static_cast<uint32_t>(std::min(a.clase, 15)) | static_cast<uint32_t>(a.tipo & 7) << 4 |
         (a.principal ? 1u : 0u) << 7 | (a.clave & 0xffffffu) << 8;
}

uint32_t W1(const Arco& a) {
  uint32_t w = 0;
  // The length takes bits 0-17. When it is not exact, w stays 0 and the real length is found only
  // in the long form, which Compactable forces for that arc.
  Longitud_Exacta(a.longitud, w);
  return w | (a.abierto ? 1u : 0u) << 18 | (a.bandera ? 1u : 0u) << 19;
}

// Attribute word of the long form: class in bits 0-4, kind 5-7, turns 8-23, barrier 24-27, flag
// 28. The main and open marks are not here; they travel in the arc-type table, which format 7
// alone has.
uint32_t Atributos(const Arco& a) {
  return static_cast<uint32_t>(a.clase & 31) | static_cast<uint32_t>(a.tipo & 7) << 5 |
         static_cast<uint32_t>(a.giros) << 8 | static_cast<uint32_t>(a.barrera & 15) << 24 |
         (a.bandera ? 1u : 0u) << 28;
}

// The cell's arc-type table, one entry per distinct (W0, W1).
class TablaTipos {
 public:
  // Returns the index of an existing pair or appends a new one. Indexes follow the order of first
  // use, which is also the order Escribe writes, so entries must not be sorted or removed
  // afterwards.
  int Indice(uint32_t w0, uint32_t w1) {
    const auto k = std::make_pair(w0, w1);
    auto it = indices_.find(k);
    if (it != indices_.end()) return it->second;
    const int i = static_cast<int>(entradas_.size());
    entradas_.push_back(k);
    indices_[k] = i;
    return i;
  }
  int Num() const { return static_cast<int>(entradas_.size()); }
  void Escribe(Bytes& b) const {
    for (const auto& e : entradas_) {
      b.U32(e.first);
      b.U32(e.second);
    }
  }

 private:
  std::vector<std::pair<uint32_t, uint32_t>> entradas_;
  std::map<std::pair<uint32_t, uint32_t>, int> indices_;
};

// Tells whether an arc loses nothing in the 4-byte form. That form has no place for turns or a
// barrier, so these must hold 0xffff and 0, and the distance between node identifiers must fit 18
// signed bits. Differences of -510 and -511 are also kept out of it.
bool Compactable(const Arco& a, int id) {
  uint32_t w;
  const int64_t d = static_cast<int64_t>(a.destino) - id;
  return a.giros == 0xffff && a.barrera == 0 && a.clase <= 15 && d >= -131072 && d <= 131071 &&
         d != -510 && d != -511 && Longitud_Exacta(a.longitud, w);
}

struct Limites {
  float min_x, min_y, max_x, max_y;
};

// Abajo and Arriba round a cell's limits outwards, since a plain conversion to float could leave a
// node outside its own cell. The float nearest to 0.1 is slightly larger than 0.1, so Abajo steps
// to the next one below.
float Abajo(double v) {
  float f = static_cast<float>(v);
  if (f > v) f = std::nextafter(f, -INFINITY);
  return f;
}
float Arriba(double v) {
  float f = static_cast<float>(v);
  if (f < v) f = std::nextafter(f, INFINITY);
  return f;
}

uint32_t Codigo(double v, float min, float max, double n) {
  const double span = static_cast<double>(max) - min;
  if (span <= 0.0) return 0;
  const double c = std::llround((v - min) / span * n);
  return static_cast<uint32_t>(std::clamp(c, 0.0, n));
}

// One encoded cell. The identifiers primero and ultimo are both included, bloque is not yet
// compressed, and the two offsets count from its start.
struct Celda {
  Limites lim;
  int primero, ultimo;
  std::string bloque;
  int num_tipos = 0, ofs_tipos = 0, ofs_bajos = 0;
};

Celda Escribe_Celda(const Grafo& g, const OpcionesRed& o, int desde, int hasta, const CeldaDada* dada) {
  Celda c{};
  c.primero = g.primer_id + desde;
  c.ultimo = g.primer_id + hasta - 1;
  double mnx = 1e300, mny = 1e300, mxx = -1e300, mxy = -1e300;
  for (int k = desde; k < hasta; k++) {
    mnx = std::min(mnx, g.nodos[k].x);
    mny = std::min(mny, g.nodos[k].y);
    mxx = std::max(mxx, g.nodos[k].x);
    mxy = std::max(mxy, g.nodos[k].y);
  }
  // A given box may be larger than its nodes need but not smaller, and it replaces the computed
  // limits, so codes are then relative to the given box.
  if (dada) {
    if (dada->min_x > mnx || dada->min_y > mny || dada->max_x < mxx || dada->max_y < mxy)
      throw std::invalid_argument("a given cell does not hold its nodes");
    mnx = dada->min_x, mny = dada->min_y, mxx = dada->max_x, mxy = dada->max_y;
  }
  c.lim = {Abajo(mnx), Abajo(mny), Arriba(mxx), Arriba(mxy)};
  const bool f7 = o.formato == '7';
  const bool bajos = f7 && o.bajos;
  // 16382 fits the 14 bits of a node word's coordinate. The finer scale is 256 times that, so its
  // upper part still fits the same 14 bits and the low byte goes to a separate list.
  const double n = bajos ? 4193792.0 : 16382.0;
  TablaTipos tabla;
  Bytes b;
  std::string bytes_bajos;
  for (int k = desde; k < hasta; k++) {
    const Nodo& nodo = g.nodos[k];
    const int id = g.primer_id + k;
    // The count has three bits in the node word.
    if (nodo.arcos.size() > 7) throw std::invalid_argument("a node has more than 7 arcs");
    const uint32_t cx = Codigo(nodo.x, c.lim.min_x, c.lim.max_x, n);
    const uint32_t cy = Codigo(nodo.y, c.lim.min_y, c.lim.max_y, n);
    if (bajos) {
      bytes_bajos.push_back(static_cast<char>(cx & 0xff));
      bytes_bajos.push_back(static_cast<char>(cy & 0xff));
    }
    const uint32_t hx = bajos ? cx >> 8 : cx, hy = bajos ? cy >> 8 : cy;
    // One arc that does not qualify puts the whole node in the long form, because the node word
    // has a single mark for all its arcs.
    bool compacto = f7 && o.compactos;
    for (const Arco& a : nodo.arcos) compacto = compacto && Compactable(a, id);
    std::vector<int> indices;
    // Long-form nodes register their arcs as well, since in format 7 their second word is the type
    // index instead of the key. This must come before the node word, whose compact mark depends on
    // the indexes fitting 12 bits.
    if (f7)
      for (const Arco& a : nodo.arcos) indices.push_back(tabla.Indice(W0(a), W1(a)));
    for (int i : indices) compacto = compacto && i < 4096;
    b.U32(hx | hy << 14 | static_cast<uint32_t>(nodo.arcos.size()) << 28 |
          (compacto ? 1u : 0u) << 31);
    for (size_t i = 0; i < nodo.arcos.size(); i++) {
      const Arco& a = nodo.arcos[i];
      if (compacto) {
        // Keeps the low 18 bits of the signed difference: from node 1000 to node 990 it is -10,
        // stored as 262134. The index follows in bits 18-29.
        const uint32_t d = static_cast<uint32_t>(a.destino - id) & 0x3ffffu;
        b.U32(d | static_cast<uint32_t>(indices[i]) << 18 | (a.clase > 0 ? 1u : 0u) << 30);
      } else {
        b.I32(a.destino);
        b.U32(f7 ? static_cast<uint32_t>(indices[i]) : a.clave);
        b.F32(a.longitud);
        b.U32(Atributos(a));
      }
    }
  }
  // The table goes after the nodes because it is complete only when the last arc has been
  // registered.
  if (f7 && tabla.Num() > 0) {
    c.num_tipos = tabla.Num();
    c.ofs_tipos = static_cast<int>(b.size());
    tabla.Escribe(b);
  }
  if (bajos) {
    c.ofs_bajos = static_cast<int>(b.size());
    b.Anyade(bytes_bajos);
  }
  c.bloque = b.str();
  return c;
}

std::string Comprime(const std::string& s) {
  uLongf n = compressBound(s.size());
  std::string out(n, '\0');
  if (compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(s.data()),
               s.size()) != Z_OK)
    throw std::runtime_error("zlib compress failed");
  out.resize(n);
  return out;
}

// Writes one network; `pos` is the file position of its first byte.
std::string Escribe_Red(const Red& red, int64_t pos) {
  const Grafo& g = red.grafo;
  const OpcionesRed& o = red.opciones;
  if (o.formato < '4' || o.formato > '7') throw std::invalid_argument("format must be 4 to 7");
  if (g.nodos.empty()) throw std::invalid_argument("a network needs nodes");
  // At least 1, or the loop that steps by por_celda would never advance.
  const int por_celda = std::max(1, o.nodos_por_celda);
  std::vector<Celda> celdas;
  std::vector<std::string> comprimidos;
  const int total = static_cast<int>(g.nodos.size());
  if (!o.celdas.empty()) {
    for (size_t i = 0; i < o.celdas.size(); i++) {
      const int desde = o.celdas[i].desde;
      // A given cell ends where the next begins and the last one at the final node. Starts 0 and
      // 40 over 100 nodes give [0, 40) and [40, 100); empty or descending cells are refused.
      const int hasta = i + 1 < o.celdas.size() ? o.celdas[i + 1].desde : total;
      if (desde < 0 || hasta <= desde || hasta > total || (i == 0 && desde != 0))
        throw std::invalid_argument("given cells must cover the nodes in order");
      celdas.push_back(Escribe_Celda(g, o, desde, hasta, &o.celdas[i]));
      comprimidos.push_back(Comprime(celdas.back().bloque));
    }
  }
  for (int k = 0; o.celdas.empty() && k < total; k += por_celda) {
    celdas.push_back(Escribe_Celda(g, o, k, std::min<int>(k + por_celda, total), nullptr));
    comprimidos.push_back(Comprime(celdas.back().bloque));
  }
  const bool f7 = o.formato == '7';
  // Sizes of the fixed fields written below; any field added there must be counted here, or the
  // block positions shift. Format 7 with two cells has 30 header bytes and 2 x 52 of directory, so
  // a network at position 1000 has its first block at 1134.
  int64_t cabecera = 1 + 4 + 4 + 4 + 1;
  if (o.formato >= '5') cabecera += 8 + 4;
  if (o.formato >= '6') cabecera += 4;
  int64_t bloque = pos + cabecera + static_cast<int64_t>(celdas.size()) * (f7 ? 52 : 40);
  int64_t datos = 0;
  for (const auto& z : comprimidos) datos += static_cast<int64_t>(z.size());
  Bytes b;
  b.U8(static_cast<uint8_t>(o.formato));
  b.I32(static_cast<int32_t>(g.nodos.size()));
  b.I32(static_cast<int32_t>(datos));
  b.I32(static_cast<int32_t>(celdas.size()));
  b.U8(0);
  if (o.formato >= '5') {
    b.F64(o.tolerancia);
    b.I32(0);
  }
  if (o.formato >= '6') b.I32(0);
  for (size_t i = 0; i < celdas.size(); i++) {
    const Celda& c = celdas[i];
    b.F32(c.lim.min_x);
    b.F32(c.lim.min_y);
    b.F32(c.lim.max_x);
    b.F32(c.lim.max_y);
    b.I32(c.primero);
    b.I32(c.ultimo);
    b.I32(static_cast<int32_t>(c.bloque.size()));
    b.I32(static_cast<int32_t>(comprimidos[i].size()));
    b.I64(bloque);
    if (f7) {
      b.I32(c.num_tipos);
      b.I32(c.ofs_tipos);
      b.I32(c.ofs_bajos);
    }
    // Blocks are stored in directory order without gaps, so the next one starts where this one
    // ends.
    bloque += static_cast<int64_t>(comprimidos[i].size());
  }
  for (const auto& z : comprimidos) b.Anyade(z);
  return b.str();
}

}  // namespace

// posicion_base is the file position of the section's first byte. Each network starts at that base
// plus what is already written, so the first lies 12 bytes in.
std::string Escribe_Seccion(const std::vector<Red>& redes, int version,
                            const std::string& extension, int64_t posicion_base) {
  if (redes.empty() || redes.size() > 2) throw std::invalid_argument("one or two networks");
  Bytes b;
  b.U32(0xff894512u);
  b.I32(version);
  b.I32(static_cast<int32_t>(redes.size()));
  for (const Red& r : redes)
    b.Anyade(Escribe_Red(r, posicion_base + static_cast<int64_t>(b.size())));
  if (version >= 2) {
    b.I32(static_cast<int32_t>(extension.size()));
    b.Anyade(extension);
  }
  return b.str();
}

// Reads one record per line, with # starting a remark. Nodes are numbered from primer_id in the
// order of their N lines. Records are added to what grafo already holds, and those read before an
// error stay in it.
bool Lee_Grafo_Texto(std::istream& in, Grafo& grafo, std::string& error) {
  std::string linea;
  int num = 0;
  while (std::getline(in, linea)) {
    num++;
    const size_t hash = linea.find('#');
    if (hash != std::string::npos) linea.resize(hash);
    std::istringstream s(linea);
    std::string tipo;
    if (!(s >> tipo)) continue;
    if (tipo == "N") {
      Nodo n;
      if (!(s >> n.x >> n.y)) {
        error = "line " + std::to_string(num) + ": N <lon> <lat>";
        return false;
      }
      grafo.nodos.push_back(n);
    } else if (tipo == "A") {
      int desde = 0;
      Arco a;
      if (!(s >> desde >> a.destino >> a.longitud >> a.clase >> a.tipo >> a.clave)) {
        error = "line " + std::to_string(num) + ": A <from> <to> <length> <class> <kind> <key> ...";
        return false;
      }
      std::string extra;
      while (s >> extra) {
        if (extra.rfind("turns=", 0) == 0)
          a.giros = static_cast<uint16_t>(std::stoul(extra.substr(6), nullptr, 16));
        else if (extra.rfind("barrier=", 0) == 0)
          a.barrera = std::stoi(extra.substr(8));
        else if (extra == "main")
          a.principal = true;
        else if (extra == "closed")
          a.abierto = false;
        else if (extra == "flag")
          a.bandera = true;
        else {
          error = "line " + std::to_string(num) + ": unknown option " + extra;
          return false;
        }
      }
      // The start node must already have been read, as the arc is stored inside it. The
      // destination is not checked, so it may be a node that comes later.
      const int k = desde - grafo.primer_id;
      if (k < 0 || k >= static_cast<int>(grafo.nodos.size())) {
        error = "line " + std::to_string(num) + ": arc from an unknown node";
        return false;
      }
      grafo.nodos[k].arcos.push_back(a);
    } else {
      error = "line " + std::to_string(num) + ": unknown record " + tipo;
      return false;
    }
  }
  return true;
}

namespace {

// State of the recursive division. It holds references to the caller's vectors: Parte permutes
// orden in place and appends the finished cells to celdas.
struct Corte {
  const std::vector<std::pair<double, double>>& puntos;
  int por_celda;
  std::vector<int>& orden;
  std::vector<CeldaDada>& celdas;

  // Number of the horizontal strip, 0.005 degrees high, that holds y: 41.387 lies in strip 8277.
  // Rounding down keeps strips equally high on both sides of the equator.
  static long Banda(double y) { return std::lround(std::floor(y / 0.005)); }

  // The positions orden[lo, hi) in the box b.
  void Parte(int lo, int hi, const double b[4]) {
    const int n = hi - lo;
    if (n > por_celda) {
      const double medio = (b[1] + b[3]) / 2.0;
      // Degrees of longitude shrink with latitude, so the width is scaled before comparing. At
      // latitude 60, a box 1 degree wide and 0.6 high counts as 0.5 wide and is cut across its
      // height.
      const double ancho = (b[2] - b[0]) * std::cos(medio * M_PI / 180.0), alto = b[3] - b[1];
      // The longer side first; the other when every position shares the
      // median value along it.
      for (const int eje : {ancho >= alto ? 0 : 1, ancho >= alto ? 1 : 0}) {
        auto valor = [&](int i) {
          const auto& p = puntos[static_cast<size_t>(i)];
          return eje == 0 ? p.first : p.second;
        };
        auto* inicio = orden.data() + lo;
        std::nth_element(inicio, inicio + n / 2, inicio + n,
                         [&](int a, int c) { return valor(a) < valor(c); });
        const double corte = valor(orden[static_cast<size_t>(lo + n / 2)]);
        // Strictly smaller values go left, so equal ones are never separated. Values 1, 2, 2, 5
        // have the cut at 2 and split into {1} and {2, 2, 5}; with 3, 3, 3, 7 nothing is below the
        // cut, and the other axis is tried.
        const int m = static_cast<int>(
            std::partition(inicio, inicio + n, [&](int i) { return valor(i) < corte; }) - orden.data());
        if (m == lo || m == hi) continue;
        double izquierda[4] = {b[0], b[1], b[2], b[3]}, derecha[4] = {b[0], b[1], b[2], b[3]};
        izquierda[eje + 2] = corte;
        derecha[eje] = corte;
        // Left before right, so that cells are appended with rising start positions that cover
        // orden without gaps, as Escribe_Red demands.
        Parte(lo, m, izquierda);
        Parte(m, hi, derecha);
        return;
      }
    }
    // Reached when the run is small enough or neither axis can split it, so a cell may exceed
    // por_celda, for instance with many identical positions. The final comparison by index makes
    // the order complete, whatever order the partitions left.
    std::sort(orden.begin() + lo, orden.begin() + hi, [&](int a, int c) {
      const auto& p = puntos[static_cast<size_t>(a)];
      const auto& q = puntos[static_cast<size_t>(c)];
      const long ba = Banda(p.second), bc = Banda(q.second);
      return ba != bc ? ba < bc : p.first != q.first ? p.first < q.first : a < c;
    });
    CeldaDada c;
    c.desde = lo;
    c.min_x = b[0], c.min_y = b[1], c.max_x = b[2], c.max_y = b[3];
    celdas.push_back(c);
  }
};

}  // namespace

// On return orden[k] is the index in puntos of the k-th position, and each cell's desde refers to
// that order. caja must hold all the positions, since the outer cells take their limits from it.
// Without positions there are no cells.
std::vector<CeldaDada> Celdas_Por_Cortes(const std::vector<std::pair<double, double>>& puntos,
                                         const double caja[4], int por_celda, std::vector<int>& orden) {
  std::vector<CeldaDada> celdas;
  orden.resize(puntos.size());
  std::iota(orden.begin(), orden.end(), 0);
  if (puntos.empty()) return celdas;
  Corte c{puntos, std::max(1, por_celda), orden, celdas};
  c.Parte(0, static_cast<int>(puntos.size()), caja);
  return celdas;
}

}  // namespace kt_mpvf
