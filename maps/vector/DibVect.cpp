/*
 * Turns the stored bytes of a map tile into points, features, names and labels, and keeps recently
 * used tiles in a shared cache. A request enters at Obten_Celda_MPVF, which finds the block under
 * the cache lock and then the file lock; Lee_Bloque_Vectorial inflates it if needed and
 * Parsea_Bloque_Vectorial rewrites any record version into one in-memory form. The queries on a
 * tile index its arrays without further checks, relying on the ranges the parse has verified, so a
 * tile must be parsed successfully before it is queried.
 */
#include "maps/vector/DibVect.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/ErrorQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/Zlibce.hpp"
#include "base/segmento2D.hpp"
#include "base/vector2D.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

namespace {

// Largest block zlib inflates from its compressed length.
constexpr int64_t kRazonZlib = 1032;

// Bounded reads over a file or a memory file.
class Lector {
 public:
  explicit Lector(TFicheroQOR& f) : f_(f) {}
  int64_t Queda() { return f_.FileSize64() - f_.PosActual64(); }
  bool Bytes(void* p, int64_t n) {
    // The length is compared with the bytes left before reading, so a truncated block fails here.
    // Length 0 succeeds without a read, which lets callers pass the data() of an empty vector.
    return n >= 0 && n <= Queda() && (n == 0 || f_.LeeTokenBin(p, static_cast<int>(n)));
  }
  template <class T>
  bool Valor(T& v) {
    return Bytes(&v, sizeof(T));  // little-endian host
  }
  bool Texto(DString& s) {
    uint16_t n = 0;
    // The sum is done in int, so a length of 65535 asks for 65536 bytes instead of wrapping to 0.
    if (!Valor(n) || n + 1 > Queda()) return false;
    std::vector<char> buf(n + 1);
    if (!Bytes(buf.data(), n + 1)) return false;
    buf[n] = '\0';
    s = buf.data();
    return true;
  }

 private:
  TFicheroQOR& f_;
};

int32_t Lee32(const uint8_t* p) {
  int32_t v;
  // Records are packed to sizes such as 35 or 7 bytes, so a field can start at any address;
  // copying avoids an unaligned read.
  std::memcpy(&v, p, 4);
  return v;
}

// Record size of each block version; 0 = not accepted.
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
    default:
      return 0;
  }
}

// Each part is masked to its width so that an oversized value cannot spill into its neighbour.
// Layer 5, 3 points and kind 3 give 5 + 3 x 2^14 + 3 x 2^26 = 201375749.
uint32_t Palabra(int capa, int puntos, int tipo) {
  return (static_cast<uint32_t>(capa) & RASGO_CAPA) |
         (static_cast<uint32_t>(puntos) & 0x7ffu) << RASGO_DESPL_PUNTOS |
         (static_cast<uint32_t>(tipo) & 3u) << RASGO_DESPL_TIPO;
}

int32_t Id24(uint32_t v) {
  // The top byte is dropped first, so a caller may pass a word that carries flags there. Bit 23 is
  // the sign: 0xffffff becomes 16777215 - 16777216 = -1, while 0x7fffff stays 8388607.
  v &= 0xffffffu;
  return v & 0x800000u ? static_cast<int32_t>(v) - 0x1000000 : static_cast<int32_t>(v);
}

// Rewrites record k of any version into the in-memory form.
void Decodifica_Registro(const uint8_t* r, int version, TRasgoFast& s) {
  switch (version) {
    case 1:
    case 2:
      s.primer_punto = Lee32(r);
      // These versions supply no layer, identifier or name here: the layer is set to 0, and id and
      // nombre keep their defaults 0 and -1.
      s.palabra = Palabra(0, Lee32(r + 4) & 0x7ff, r[17] & 3);
      break;
    case 4:
    case 5:
    case 6:
    case 7:
      s.primer_punto = Lee32(r);
      s.palabra = Palabra(Lee32(r + 24), Lee32(r + 4) & 0x7ff, r[29] & 3);
      s.id = Id24(static_cast<uint32_t>(Lee32(r + 16)));
      s.nombre = Lee32(r + 20);
      // A stored 0 means no name in versions 4 to 8, whereas in memory 0 is a valid offset that
      // version 9 uses for its first name; hence the change to -1.
      if (s.nombre == 0) s.nombre = -1;
      break;
    case 8: {
      uint16_t n;
      std::memcpy(&n, r + 12, 2);
      const uint32_t w0 = static_cast<uint32_t>(Lee32(r));
      // The first word holds the identifier in its low 24 bits and flags in its top four. Palabra
      // leaves bits 28-31 clear, so the flags, RASGO_RESALTE among them, can be merged in
      // directly.
      s.palabra = Palabra(Lee32(r + 4), n & 0x7ff, r[15] & 3) | (w0 & 0xf0000000u);
      s.id = Id24(w0);
      s.nombre = Lee32(r + 8);
      if (s.nombre == 0) s.nombre = -1;
      break;
    }
    case 9:
      // Version 9 stores the word already packed. The name and first point are not in the record;
      // the parse derives them afterwards from the order of the features.
      s.palabra = static_cast<uint32_t>(Lee32(r));
      s.id = Id24(static_cast<uint32_t>(r[4]) | static_cast<uint32_t>(r[5]) << 8 |
                  static_cast<uint32_t>(r[6]) << 16);
      break;
  }
}

}  // namespace

bool TDibVect::Parsea_Bloque_Vectorial(TFicheroQOR& f, TCapasPolilineas* capas, int version) {
  Lector l(f);
  if (version == 9) {
    uint8_t presente = 0;
    if (!l.Valor(presente)) return false;
    if (!presente) {
      vacia = true;
      return true;
    }
  } else {
    int16_t v = 0;
    if (!l.Valor(v)) return false;
    version = v;
  }
  const int tam = Tam_Registro(version);
  if (!tam) return false;
  if (version <= 8) {
    double e[4];
    if (!l.Bytes(e, sizeof e)) return false;
    min_x = e[0], min_y = e[1], max_x = e[2], max_y = e[3];
  } else {
    float e[4];
    if (!l.Bytes(e, sizeof e)) return false;
    min_x = e[0], min_y = e[1], max_x = e[2], max_y = e[3];
  }
  // One 4000th of the width, so a tile 4000 units wide gets 1 unit. Codigo_Borde applies this same
  // value to both axes.
  tolerancia = static_cast<float>((max_x - min_x) * 0.00025);
  int32_t p = 0;
  // Dividing the bytes left, rather than multiplying the count, avoids overflow and bounds the
  // allocation below: with 80 bytes left, 8-byte points allow p up to 10.
  if (!l.Valor(p) || p < 0 || p > l.Queda() / (version == 9 ? 3 : 8)) return false;
  puntos.resize(2 * static_cast<size_t>(p));
  if (version <= 8) {
    if (!l.Bytes(puntos.data(), 8 * static_cast<int64_t>(p))) return false;
  } else {
    std::vector<uint8_t> b(3 * static_cast<size_t>(p));
    if (!l.Bytes(b.data(), static_cast<int64_t>(b.size()))) return false;
    for (int32_t k = 0; k < p; k++) {
      const uint8_t* q = &b[3 * static_cast<size_t>(k)];
      // The middle byte is shared: its low half holds the top bits of x and its high half the
      // bottom bits of y. Bytes 52, 82, 7 give x12 = 52 + 256 x 2 = 564 and y12 = 16 x 7 + 5 =
      // 117.
      const int x12 = q[0] + 256 * (q[1] & 15);
      const int y12 = 16 * q[2] + (q[1] >> 4);
      puntos[2 * k] = static_cast<float>(min_x + (x12 - 2) * (max_x - min_x) / 4091.0);
      puntos[2 * k + 1] = static_cast<float>(min_y + (y12 - 2) * (max_y - min_y) / 4091.0);
    }
  }
  int32_t n = 0;
  if (!l.Valor(n) || n < 0 || n > l.Queda() / tam) return false;
  std::vector<uint8_t> registros(static_cast<size_t>(n) * tam);
  if (!l.Bytes(registros.data(), static_cast<int64_t>(registros.size()))) return false;
  if (version >= 4) {
    int32_t bytes = 0;
    if (!l.Valor(bytes) || bytes < 0 || bytes > l.Queda()) return false;
    nombres.resize(bytes);
    if (!l.Bytes(nombres.data(), bytes)) return false;
  }
  rasgos.resize(n);
  for (int32_t k = 0; k < n; k++)
    Decodifica_Registro(&registros[static_cast<size_t>(k) * tam], version, rasgos[k]);
  if (version == 9) {
    // Name steps: 1 the current name again, 2 the next one.
    int64_t actual = 0;
    bool primero = true, parado = false;
    for (TRasgoFast& r : rasgos) {
      const int paso = static_cast<int>(r.palabra >> RASGO_DESPL_PASO_NOMBRE & 3u);
      if (parado || paso == 0 || nombres.empty()) continue;
      if (paso == 2) {
        // The first step of 2 stays at offset 0, since no name has been used yet; later ones move
        // past the current name.
        if (!primero) {
          const void* fin = std::memchr(&nombres[actual], 0, nombres.size() - actual);
          const int64_t largo = fin ? static_cast<const char*>(fin) - &nombres[actual]
                                    : static_cast<int64_t>(nombres.size());
          // Skips the name, its NUL and one more byte: a 2-character name at offset 0 puts the
          // next at 4, so steps 2, 1, 2 give 0, 0, 4. Without a NUL, largo is the whole size,
          // which ends the walk, and the remaining features stay unnamed.
          actual += largo + 2;
          if (actual >= static_cast<int64_t>(nombres.size())) {
            parado = true;
            continue;
          }
        }
        primero = false;
      } else if (paso != 1) {
        continue;
      }
      r.nombre = static_cast<int32_t>(actual);
    }
  }
  int64_t siguiente = 0;
  for (TRasgoFast& r : rasgos) {
    // From version 8 the features share out the points in order: counts 3 and 4 start at points 0
    // and 3. Older versions keep their stored start.
    if (version >= 8) r.primer_punto = static_cast<int32_t>(siguiente);
    // Subtracting the count from p avoids overflow with a huge stored start. This check must come
    // before the box loop, which indexes puntos directly.
    if (r.primer_punto < 0 || r.primer_punto > p - r.Num_Puntos()) return false;
    // Tested before the closing NUL is appended, so an offset must fall on a stored byte. Negative
    // offsets pass and mean no name.
    if (r.nombre >= static_cast<int32_t>(nombres.size())) return false;
    siguiente = static_cast<int64_t>(r.primer_punto) + r.Num_Puntos();
    if (r.Num_Puntos() > 0) {
      r.min_x = r.max_x = puntos[2 * r.primer_punto];
      r.min_y = r.max_y = puntos[2 * r.primer_punto + 1];
      for (int k = r.primer_punto; k < r.primer_punto + r.Num_Puntos(); k++) {
        r.min_x = std::min<double>(r.min_x, puntos[2 * k]);
        r.max_x = std::max<double>(r.max_x, puntos[2 * k]);
        r.min_y = std::min<double>(r.min_y, puntos[2 * k + 1]);
        r.max_y = std::max<double>(r.max_y, puntos[2 * k + 1]);
      }
    }
    r.capa = capas ? Busca_Capa(*capas, r.Capa()) : nullptr;
  }
  // Names are read within their bytes: the last one ends at the end.
  if (!nombres.empty()) nombres.push_back('\0');
  int32_t num_etiquetas = 0;
  // 11 bytes is the smallest label: two floats, the 16-bit length and the NUL of an empty text.
  if (!l.Valor(num_etiquetas) || num_etiquetas < 0 || num_etiquetas > l.Queda() / 11) return false;
  etiquetas.resize(num_etiquetas);
  for (TLabelFast& e : etiquetas) {
    int32_t capa = 0;
    if (!l.Valor(e.x) || !l.Valor(e.y) || !l.Texto(e.texto)) return false;
    if (version >= 7 && !l.Valor(capa)) return false;
    e.capa = capas ? Busca_Capa(*capas, capa) : nullptr;
  }
  return true;
}

bool TDibVect::Lee_Bloque_Vectorial(TFicheroQOR& f, int almacenamiento, TCapasPolilineas* capas,
                                    int version) {
  if (almacenamiento == 0) return Parsea_Bloque_Vectorial(f, capas, version);
  if (almacenamiento != 1) return false;
  Lector l(f);
  int32_t comprimido = 0, inflado = 0;
  if (!l.Valor(comprimido) || !l.Valor(inflado)) return false;
  // The ratio is a 64-bit constant, so the product cannot overflow. 100 compressed bytes may claim
  // up to 103200 inflated ones, which limits the allocation before it is made.
  if (comprimido < 1 || comprimido > l.Queda() || inflado < 0 || inflado > kRazonZlib * comprimido)
    return false;
  std::unique_ptr<unsigned char[]> z(new (std::nothrow) unsigned char[comprimido + 20]);
  std::unique_ptr<unsigned char[]> b(
      new (std::nothrow) unsigned char[static_cast<size_t>(inflado) + 20]);
  if (!z || !b || !l.Bytes(z.get(), comprimido)) return false;
  unsigned long largo = static_cast<unsigned long>(inflado) + 20;
  if (Zlib_Uncompress(b.get(), &largo, z.get(), static_cast<unsigned long>(comprimido)) != 0)
    return false;
  // The memory file gets the length inflation returned, not the one claimed, so the parse is
  // bounded by real data. The buffer b is declared earlier and thus outlives it; the tile reads
  // into its own vectors.
  TFicheroQORdatos memoria(FQ_READ | FQ_BINARY, b.get(), static_cast<int>(largo));
  return Parsea_Bloque_Vectorial(memoria, capas, version);
}

// Vertices are tried first, then segments, against one best distance carried over from feature to
// feature, so ties keep the earlier find. mejor is squared, starting at 100 x 100. For (5, 3) and
// a line from (0, 0) to (10, 0), a vertex gives 34, then the segment gives distance 3, so mejor
// becomes 9 and posicion -1.
int TDibVect::Rasgo_Mas_Cercano(double x, double y, double& posicion) const {
  double mejor = 10000.0;
  int encontrado = -1;
  posicion = -1.0;
  const vector2D q(x, y);
  for (size_t i = 0; i < rasgos.size(); i++) {
    const TRasgoFast& r = rasgos[i];
    if (r.id < 0 || r.Tipo() == 3 || r.Num_Puntos() == 0) continue;
    // Features whose box, widened by 10 units, does not hold the point are passed over, however
    // large the current best distance is.
    if (x < r.min_x - 10.0 || x > r.max_x + 10.0 || y < r.min_y - 10.0 || y > r.max_y + 10.0)
      continue;
    for (int k = 0; k < r.Num_Puntos(); k++) {
      const int j = r.primer_punto + k;
      const double dx = puntos[2 * j] - x, dy = puntos[2 * j + 1] - y;
      if (dx * dx + dy * dy < mejor) {
        mejor = dx * dx + dy * dy;
        encontrado = static_cast<int>(i);
        posicion = k;
      }
    }
    double radio = std::sqrt(mejor);
    for (int k = 1; k < r.Num_Puntos(); k++) {
      const int j = r.primer_punto + k;
      const vector2D a(puntos[2 * j - 2], puntos[2 * j - 1]), b(puntos[2 * j], puntos[2 * j + 1]);
      // A segment whose box is farther away than the best distance cannot win, so the exact
      // distance is not computed.
      if (x < std::min(a.x, b.x) - radio || x > std::max(a.x, b.x) + radio ||
          y < std::min(a.y, b.y) - radio || y > std::max(a.y, b.y) + radio)
        continue;
      const double d = Distancia_Punto_Segmento(q, a, b, nullptr);
      if (d < radio && d > -0.0001) {
        radio = d;
        mejor = d * d;
        encontrado = static_cast<int>(i);
        posicion = -1.0;
      }
    }
  }
  return encontrado;
}

// Combines the codes of the two end points; points in between do not count. A line from the left
// edge to the right one gives 8 | 4 = 12, and one end in a corner sets two bits by itself. The
// index must be valid.
int TDibVect::Codigo_Borde(int rasgo) const {
  const TRasgoFast& r = rasgos[rasgo];
  if (r.Num_Puntos() < 2) return 0;
  auto codigo = [&](int j) {
    const double x = puntos[2 * j], y = puntos[2 * j + 1], t = tolerancia;
    int c = 0;
    if (x - t <= min_x) c |= 8;
    if (x + t >= max_x) c |= 4;
    if (y - t <= min_y) c |= 1;
    if (y + t >= max_y) c |= 2;
    return c;
  };
  return codigo(r.primer_punto) | codigo(r.primer_punto + r.Num_Puntos() - 1);
}

// Identifiers may repeat: passing the last result plus 1 as desde finds the next feature with the
// same one.
int TDibVect::Busca_Rasgo(int id, int desde) const {
  for (int i = std::max(desde, 0); i < static_cast<int>(rasgos.size()); i++)
    if (rasgos[i].id == id) return i;
  return -1;
}

const char* TDibVect::Nombre_Rasgo(int rasgo) const {
  const TRasgoFast& r = rasgos[rasgo];
  if (r.nombre < 0 || nombres.empty()) return nullptr;
  // Points into the tile's own bytes, so the caller must keep the tile alive while using the name.
  return &nombres[r.nombre];
}

int TDibVect::Memoria() const {
  // Labels are not counted. 1000 name bytes, 100 features and 500 points give 1000 + 8 x (700 +
  // 500 + 15) = 10720.
  return static_cast<int>(nombres.size()) +
         8 * (7 * static_cast<int>(rasgos.size()) + static_cast<int>(puntos.size() / 2) + 15);
}

// --- the cache ---

std::shared_ptr<TDibVect> TCacheCeldasMPVF::Obten_Celda_MPVF(TCapaVectorialFast& nivel, int fila,
                                                             int columna) {
  // Held through the load, so two threads asking for the same cell do not both read it.
  std::lock_guard<std::recursive_mutex> entra(bloqueo_);
  for (Entrada& e : entradas_) {
    if (e.nivel == &nivel && e.fila == fila && e.columna == columna) {
      e.sello = contador_++;
      return e.tesela;
    }
  }
  TMapaVectorialFast& mapa = *nivel.mapa;
  // Taken after the cache lock. A thread that held the file lock and then asked the cache would
  // take them in the opposite order and could deadlock. It stays held so that nobody moves the
  // position between seek and read.
  TCriticalSectionQOREntra entra_fichero(mapa.fichero.Bloqueo());
  const int64_t pos = nivel.Posicion_Tesela(columna, fila);
  if (pos <= 0 || pos >= mapa.fichero.FileSize64()) return nullptr;
  // Room is made before loading, so a failed load can still cost the oldest tile its place.
  // Erasing drops the cache's reference alone.
  if (static_cast<int>(entradas_.size()) >= kMaxTeselas) {
    size_t viejo = 0;
    for (size_t i = 1; i < entradas_.size(); i++)
      if (entradas_[i].sello < entradas_[viejo].sello) viejo = i;
    entradas_.erase(entradas_.begin() + static_cast<std::ptrdiff_t>(viejo));
  }
  auto tesela = std::make_shared<TDibVect>(nivel.indice, columna, fila);
  cargas_++;
  bool ok = false;
  try {
    mapa.fichero.Posicionate64(pos);
    ok = tesela->Lee_Bloque_Vectorial(mapa.fichero, mapa.almacenamiento, &mapa.capas,
                                      mapa.version >= 13 ? 9 : 0);
  } catch (const TErrorQOR&) {
    // File errors go on to the caller; any other exception, such as a failed allocation, counts as
    // a bad block.
    throw;
  } catch (...) {
    ok = false;
  }
  // A failure is not remembered: the next request for the cell reads the block again and adds to
  // cargas_ again.
  if (!ok) return nullptr;
  entradas_.push_back(Entrada{tesela, &nivel, columna, fila, contador_++});
  return tesela;
}

void TCacheCeldasMPVF::Elimina_Celdas_Nivel(const TCapaVectorialFast* nivel) {
  std::lock_guard<std::recursive_mutex> entra(bloqueo_);
  // Entries are matched by the level's address, so a level must drop its tiles before it goes
  // away; another level created at that address would otherwise be given them.
  entradas_.erase(std::remove_if(entradas_.begin(), entradas_.end(),
                                 [&](const Entrada& e) { return e.nivel == nivel; }),
                  entradas_.end());
}

int TCacheCeldasMPVF::Memoria() const {
  std::lock_guard<std::recursive_mutex> entra(bloqueo_);
  int total = 0;
  for (const Entrada& e : entradas_) total += e.tesela->Memoria();
  return total;
}

int TCacheCeldasMPVF::Numero() const {
  std::lock_guard<std::recursive_mutex> entra(bloqueo_);
  return static_cast<int>(entradas_.size());
}

int TCacheCeldasMPVF::Cargas() const {
  std::lock_guard<std::recursive_mutex> entra(bloqueo_);
  return cargas_;
}

// Never destroyed: a map level held by an object with static storage (a
// program's or a benchmark's map kept for the process) drops its tiles here
// from its destructor, which may run after every other static object is
// gone; the memory goes back with the process.
TCacheCeldasMPVF& Cache_Celdas_MPVF() {
  static TCacheCeldasMPVF* const cache = new TCacheCeldasMPVF;
  return *cache;
}

int Memoria_Cache_Vectorial() { return Cache_Celdas_MPVF().Memoria(); }
