// Node lookups, arc accessors, settled flags and temporary nodes of a network.
#include <algorithm>
#include <new>

#include "data/routes/RutaOnRoad.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "maps/vector/AnticipoCeldas.hpp"
#include "maps/vector/RedMapa.hpp"
#include "maps/vector/RedMapaInternal.hpp"

using namespace kt_red;

// One temporary node: id, position and a full record with room for seven arcs.
struct TRedMapa::TNodoTemporal {
  // A copy slot with id -1 is free; Temporal turns other negative ids away before it looks at the
  // copies, so a free slot is never matched.
  int id = -1;
  float coords[2] = {0.0f, 0.0f};
  // All zero reads as a full record with no arcs. Copia_Registro and Pon_Nodo_Destino overwrite
  // it, and the arc limit passed to the former keeps writes inside the array.
  uint8_t registro[4 + 16 * kArcosCopia] = {};
};

namespace {
// Slots of the temporary nodes.
constexpr int kSlotInicio = 0;
constexpr int kSlotDestino = 1;
// Copies come last, so loops that start here leave the two fixed slots alone.
constexpr int kSlotCopia = 2;
constexpr int kSlots = kSlotCopia + TRedMapa::kCopias;
}  // namespace

// An entry is two 32-bit words, 8 bytes in all. An index outside the table reads as 0, so callers
// get zero fields instead of a stray read.
uint32_t TTablaTiposArco::W0(int i) const { return Contiene(i) ? Lee32(datos + 8 * i) : 0; }
uint32_t TTablaTiposArco::W1(int i) const { return Contiene(i) ? Lee32(datos + 8 * i + 4) : 0; }

TRedMapa::TRedMapa(bool cierra_arcos_)
    : cierra_arcos(cierra_arcos_),
      celdas(100, 100, true),
      temporales_(new TNodoTemporal[kSlots]),
      tipos_temporales_(new uint8_t[8 * kTiposTemporales]()),
      polilineas_(new TPolilineaCoords[kCopias]),
      asa_(std::make_shared<TAsaRed>()) {
  // The shared handle can outlive the network; the destructor nulls its back pointer, so another
  // holder finds null and not a dangling address.
  asa_->red = this;
  temporales_[kSlotInicio].id = kNodoTemporalInicio;
  temporales_[kSlotDestino].id = kNodoTemporalDestino;
}

TRedMapa::~TRedMapa() { asa_->red = nullptr; }

// The base network has no shapes of its own. Callers such as Longitud_Mitad take false as the cue
// to use the straight line.
bool TRedMapa::Obten_Geometria_Arco(int&, float, const TPuntoCoord&, const TPuntoCoord&,
                                    TPolilineaCoords&) {
  return false;
}

bool TRedMapa::Punto_Cercano_Arco(int, const TPuntoCoord&, const TPuntoCoord&, const TPuntoCoord&,
                                  double&, float&, TPuntoCoord&) {
  return false;
}

// The two fixed ids are tested before the sign check. A copy carries the id of the cell node it
// stands for, so a lookup that asks here first gets the copy in place of the cell's record.
const TRedMapa::TNodoTemporal* TRedMapa::Temporal(int id) const {
  if (id == kNodoTemporalInicio) return &temporales_[kSlotInicio];
  if (id == kNodoTemporalDestino) return &temporales_[kSlotDestino];
  if (id < 0) return nullptr;
  for (int k = kSlotCopia; k < kSlots; k++)
    if (temporales_[k].id == id) return &temporales_[k];
  return nullptr;
}

bool TRedMapa::Hay_Copias() const {
  for (int k = kSlotCopia; k < kSlots; k++)
    if (temporales_[k].id >= 0) return true;
  return false;
}

int TRedMapa::Celda_de_Nodo(int id) {
  TCriticalSectionQOREntra entra(bloqueo_);
  return Celda_de_Nodo_Tomado(id);
}

// Needs the lock held by the caller. Tries the last hit, then a binary search that relies on cells
// sorted by first node with ranges that don't overlap. It touches only the cell table and loads
// nothing.
int TRedMapa::Celda_de_Nodo_Tomado(int id) {
  if (ultima_encontrada >= 0 && ultima_encontrada < celdas.Numero() &&
      celdas[ultima_encontrada].Contiene_Nodo(id))
    return ultima_encontrada;
  int lo = 0, hi = celdas.Numero() - 1, encontrada = -1;
  while (encontrada < 0 && lo < hi) {
    const int mid = (lo + hi) / 2;
    if (id < celdas[mid].registro.primer_nodo)
      hi = mid - 1;
    else if (celdas[mid].Contiene_Nodo(id))
      encontrada = mid;
    else
      lo = mid + 1;
  }
  // The loop stops once one candidate is left, so that one is tested here. With three cells and a
  // node in the last, mid is 1, lo becomes 2 and equals hi. With no cells hi is -1 and nothing is
  // read.
  if (encontrada < 0 && lo == hi && celdas[lo].Contiene_Nodo(id)) encontrada = lo;
  ultima_encontrada = encontrada;
  return encontrada;
}

// The greatest x and y are excluded, so a point on an edge shared by two cells belongs to just one
// of them.
int TRedMapa::Celda_de_Punto(float x, float y) const {
  for (int i = 0; i < celdas.Numero(); i++) {
    const TCeldaNodos::Registro& r = celdas[i].registro;
    if (r.min_x <= x && x < r.max_x && r.min_y <= y && y < r.max_y) return i;
  }
  return -1;
}

// Velocidad_Arco calls this with the lock already taken, so the lock has to be one that a thread
// can take again.
const uint8_t* TRedMapa::Registro_Nodo(int id, TTablaTiposArco& tabla) {
  TCriticalSectionQOREntra entra(bloqueo_);
  return Registro_Nodo_Tomado(id, tabla);
}

// Looks among the temporary nodes, then in the last used cell, then loads the node's cell. For a
// cell node, success leaves ultima_usada at its cell, which Coordenadas_Nodo and Velocidad_Arco
// depend on. The pointer and table are borrowed: a later lookup may unload the cell behind them.
const uint8_t* TRedMapa::Registro_Nodo_Tomado(int id, TTablaTiposArco& tabla) {
  if (const TNodoTemporal* t = Temporal(id)) {
    tabla = TTablaTiposArco{tipos_temporales_.get(), num_tipos_temporales_};
    return t->registro;
  }
  tabla = TTablaTiposArco{};
  if (id < -1) return nullptr;
  if (ultima_usada >= 0 && celdas[ultima_usada].Contiene_Nodo(id) &&
      celdas[ultima_usada].Cargada()) {
    TCeldaNodos& c = celdas[ultima_usada];
    // The counter moves only when another cell was stamped since, so a run of lookups in one cell
    // costs one step.
    if (c.sello != contador_uso) c.sello = ++contador_uso;
  } else {
    const int i = Celda_de_Nodo_Tomado(id);
    if (i < 0) return nullptr;
    // Set even if the load then fails; the Cargada test above keeps a later call from reading the
    // empty cell.
    ultima_usada = i;
    if (!Carga_Celda(i)) return nullptr;
    // Must leave cell i loaded, since its table and record are read right after.
    Libera_Celda_Antigua();
  }
  const TCeldaNodos& c = celdas[ultima_usada];
  tabla = c.tipos;
  // Can be null for a node that has no record, even though its cell is loaded.
  return c.nodos[id - c.registro.primer_nodo];
}

const float* TRedMapa::Coordenadas_Nodo(int id) {
  TCriticalSectionQOREntra entra(bloqueo_);
  if (const TNodoTemporal* t = Temporal(id)) return t->coords;
  TTablaTiposArco tabla;
  // Called for its effect: it loads the cell and points ultima_usada at it. A node without a
  // record gives null here too.
  if (!Registro_Nodo_Tomado(id, tabla)) return nullptr;
  const TCeldaNodos& c = celdas[ultima_usada];
  return &c.coords[2 * static_cast<size_t>(id - c.registro.primer_nodo)];
}

TPuntoCoord TRedMapa::Punto_Nodo(int id) {
  TCriticalSectionQOREntra entra(bloqueo_);
  return Punto_Nodo_Tomado(id);
}

TPuntoCoord TRedMapa::Punto_Nodo_Tomado(int id) {
  const float* p = nullptr;
  if (const TNodoTemporal* t = Temporal(id)) {
    p = t->coords;
  } else {
    TTablaTiposArco tabla;
    if (Registro_Nodo_Tomado(id, tabla)) {
      const TCeldaNodos& c = celdas[ultima_usada];
      p = &c.coords[2 * static_cast<size_t>(id - c.registro.primer_nodo)];
    }
  }
  // An unknown node gives a default point, which the caller can't tell from a real answer by any
  // flag. The result is a value, so it stays good after the cell is unloaded.
  if (!p) return TPuntoCoord();
  return TPuntoCoord(p[0], p[1]);
}

double TRedMapa::Velocidad_Arco(int id, int clave) {
  // A negative id gets a fixed 60 km/h, about 16.67 m/s, with no lookup. Further down, -1.0 means
  // that the node or the key wasn't found.
  if (id < 0) return 60.0 / 3.6;
  TCriticalSectionQOREntra entra(bloqueo_);
  TTablaTiposArco tabla;
  if (!Registro_Nodo(id, tabla)) return -1.0;
  if (clave < 0) return -1.0;
  // Temporary nodes must take this path whatever the table size: their table isn't that of the
  // cell at ultima_usada, whose index is used below.
  if (tabla.num < 16 || Temporal(id)) {
    for (int i = 0; i < tabla.num; i++) {
      const uint32_t w0 = tabla.W0(i);
      if (static_cast<int>(w0 >> 8) == clave) return (w0 & 15u) * unidad_velocidad;
    }
    return -1.0;
  }
  // A cell's table can hold an entry per road: the first entry of each key
  // is looked up in the cell's index by key, made once per load.
  TCeldaNodos& c = celdas[ultima_usada];
  std::vector<std::pair<uint32_t, int32_t>>& indice = c.tipos_por_clave;
  if (indice.empty()) {
    indice.reserve(static_cast<size_t>(tabla.num));
    for (int i = 0; i < tabla.num; i++) indice.emplace_back(tabla.W0(i) >> 8, i);
    std::sort(indice.begin(), indice.end());
  }
  // Pairs sort by key, then by position, and -1 is below every position, so the search lands on
  // the key's first entry, as the plain scan would. With key 5 at positions 3 and 9, (5, -1) finds
  // (5, 3).
  const auto e = std::lower_bound(indice.begin(), indice.end(),
                                  std::make_pair(static_cast<uint32_t>(clave), int32_t{-1}));
  if (e == indice.end() || e->first != static_cast<uint32_t>(clave)) return -1.0;
  return (tabla.W0(e->second) & 15u) * unidad_velocidad;
}

// Arcs from a to b are tried first, and those from b to a only if there are none. Among parallel
// arcs the shortest wins and the first one keeps a tie; class 0 counts as length 0, so it beats
// any arc of positive length.
int TRedMapa::Busca_Arco_Entre(int a, int b) {
  TCriticalSectionQOREntra entra(bloqueo_);
  for (int paso = 0; paso < 2; paso++) {
    TCursorNodo c;
    if (!c.Carga(*this, paso == 0 ? a : b)) continue;
    const int destino = paso == 0 ? b : a;
    int mejor = -1;
    float longitud_mejor = 0.0f;
    for (int i = 0; i < c.Num_Arcos(); i++) {
      if (c.Destino(i) != destino) continue;
      const float l = c.Clase(i) == 0 ? 0.0f : c.Longitud(i);
      if (mejor < 0 || l < longitud_mejor) {
        mejor = i;
        longitud_mejor = l;
      }
    }
    if (mejor >= 0) return c.Clave(mejor);
  }
  return -1;
}

// --- settled flags ---

uint8_t* TRedMapa::Bytes_Cerrados_Arco(TCeldaNodos& c) {
  // Made on first use, zeroed, with one byte per node and one bit per arc. A failed allocation
  // gives null, and Fija_Cerrado_Tomado then marks the node instead.
  if (!c.cerrados_arco) c.cerrados_arco.reset(new (std::nothrow) uint8_t[c.Num_Nodos()]());
  return c.cerrados_arco.get();
}

uint8_t* TRedMapa::Bits_Cerrados_Nodo(TCeldaNodos& c) {
  // One bit per node, rounded up: 20 nodes take 3 bytes.
  if (!c.cerrados_nodo) c.cerrados_nodo.reset(new (std::nothrow) uint8_t[c.Num_Nodos() / 8 + 1]());
  return c.cerrados_nodo.get();
}

void TRedMapa::Fija_Cerrado(int nodo, int desde, int arco) {
  TCriticalSectionQOREntra entra(bloqueo_);
  Fija_Cerrado_Tomado(nodo, desde, arco);
}

// With cierra_arcos the mark goes on the arc that leaves desde, and the node itself stays open to
// other arcs. If the arc can't be marked, the node is. Node 13 of a cell is bit 5 of byte 1.
void TRedMapa::Fija_Cerrado_Tomado(int nodo, int desde, int arco) {
  if (nodo == kNodoTemporalInicio || nodo == kNodoTemporalDestino) return;
  if (cierra_arcos && desde >= 0 && arco >= 0 && arco <= 7) {
    const int ci = Celda_de_Nodo_Tomado(desde);
    if (ci >= 0) {
      TCeldaNodos& c = celdas[ci];
      if (uint8_t* bytes = Bytes_Cerrados_Arco(c)) {
        bytes[desde - c.registro.primer_nodo] |= static_cast<uint8_t>(1u << arco);
        return;
      }
    }
  }
  const int ci = Celda_de_Nodo_Tomado(nodo);
  if (ci < 0) return;
  TCeldaNodos& c = celdas[ci];
  if (uint8_t* bits = Bits_Cerrados_Nodo(c)) {
    const int k = nodo - c.registro.primer_nodo;
    bits[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
  }
}

bool TRedMapa::Esta_Cerrado(int nodo, int desde, int arco) {
  TCriticalSectionQOREntra entra(bloqueo_);
  return Esta_Cerrado_Tomado(nodo, desde, arco);
}

// The start always counts as closed and the destination never does, so neither needs a stored
// mark. An arc whose bit is clear still has the node's bit checked, because Fija_Cerrado_Tomado
// may have fallen back to it.
bool TRedMapa::Esta_Cerrado_Tomado(int nodo, int desde, int arco) {
  if (nodo == kNodoTemporalInicio) return true;
  if (nodo == kNodoTemporalDestino) return false;
  if (cierra_arcos && desde >= 0 && arco >= 0 && arco <= 7) {
    const int ci = Celda_de_Nodo_Tomado(desde);
    if (ci >= 0) {
      const TCeldaNodos& c = celdas[ci];
      if (c.cerrados_arco && (c.cerrados_arco[desde - c.registro.primer_nodo] >> arco & 1u))
        return true;
    }
  }
  const int ci = Celda_de_Nodo_Tomado(nodo);
  if (ci < 0) return false;
  const TCeldaNodos& c = celdas[ci];
  if (!c.cerrados_nodo) return false;
  const int k = nodo - c.registro.primer_nodo;
  return (c.cerrados_nodo[k / 8] >> (k % 8) & 1u) != 0;
}

void TRedMapa::Limpia_Marcas() {
  TCriticalSectionQOREntra entra(bloqueo_);
  for (int i = 0; i < celdas.Numero(); i++) celdas[i].Limpia_Marcas();
}

// --- temporary nodes ---

namespace {
// Accepts full records only, as the slots are laid out for 16-byte arcs. The length must cover the
// arcs the header claims: two arcs need 36 bytes. Nothing is written on refusal.
bool Copia_Registro(uint8_t* destino, int max_arcos, const uint8_t* registro, int bytes) {
  if (!registro || bytes < 4) return false;
  const uint32_t h = Lee32(registro);
  const int arcos = Arcos_Cabecera(h);
  if (Compacta_Cabecera(h) || arcos > max_arcos || bytes < 4 + 16 * arcos) return false;
  std::memcpy(destino, registro, 4 + 16 * static_cast<size_t>(arcos));
  return true;
}
}  // namespace

bool TRedMapa::Pon_Nodo_Inicio(const float coords_[2], const uint8_t* registro, int bytes) {
  TCriticalSectionQOREntra entra(bloqueo_);
  TNodoTemporal& t = temporales_[kSlotInicio];
  if (!Copia_Registro(t.registro, kArcosInicio, registro, bytes)) return false;
  t.coords[0] = coords_[0];
  t.coords[1] = coords_[1];
  return true;
}

// A zero header means no arcs, so nothing leads out of the destination; it is reached through the
// redirected arcs of the copies.
void TRedMapa::Pon_Nodo_Destino(const float coords_[2]) {
  TCriticalSectionQOREntra entra(bloqueo_);
  TNodoTemporal& t = temporales_[kSlotDestino];
  std::memset(t.registro, 0, sizeof t.registro);
  t.coords[0] = coords_[0];
  t.coords[1] = coords_[1];
}

bool TRedMapa::Pon_Copia(int k, int id, const float coords_[2], const uint8_t* registro,
                         int bytes) {
  if (k < 0 || k >= kCopias || id < 0) return false;
  TCriticalSectionQOREntra entra(bloqueo_);
  TNodoTemporal& t = temporales_[kSlotCopia + k];
  if (!Copia_Registro(t.registro, kArcosCopia, registro, bytes)) return false;
  // The id is set only after the record was accepted; from here on lookups of this node return the
  // copy.
  t.id = id;
  t.coords[0] = coords_[0];
  t.coords[1] = coords_[1];
  return true;
}

// Returns the new entry's index, or -1 when the table is full. Crea_Nodos_Temporales counts on its
// first two entries after a wipe being 0 and 1.
int TRedMapa::Anyade_Tipo_Temporal(uint32_t w0, uint32_t w1) {
  TCriticalSectionQOREntra entra(bloqueo_);
  if (num_tipos_temporales_ >= kTiposTemporales) return -1;
  uint8_t* p = tipos_temporales_.get() + 8 * num_tipos_temporales_;
  Pon32(p, w0);
  Pon32(p + 4, w1);
  return num_tipos_temporales_++;
}

void TRedMapa::Borra_Nodos_Temporales() {
  TCriticalSectionQOREntra entra(bloqueo_);
  // Only the copies lose their ids; the start and destination keep theirs, along with their old
  // records and positions.
  for (int k = kSlotCopia; k < kSlots; k++) temporales_[k].id = -1;
  clave_inicio = -1;
  clave_destino = -1;
  // The entries stay in memory but fall outside the table, so type indices in older temporary
  // records no longer resolve.
  num_tipos_temporales_ = 0;
}

// k must be from 0 to kCopias - 1. Crea_Nodos_Temporales puts the two halves at the start in 0 and
// 1 and those at the destination in 2 and 3.
TPolilineaCoords& TRedMapa::Polilinea_Temporal(int k) { return polilineas_[k]; }

// --- node cursor ---

bool TCursorNodo::Carga(TRedMapa& red_, int id) {
  red = &red_;
  nodo = id;
  formato7 = red_.formato7;
  // The cursor borrows the record and table, so it must not be used after a lookup that could
  // unload the cell.
  registro = red_.Registro_Nodo(id, tabla);
  return registro != nullptr;
}

bool TCursorNodo::Carga_Tomado(TRedMapa& red_, int id) {
  red = &red_;
  nodo = id;
  formato7 = red_.formato7;
  registro = red_.Registro_Nodo_Tomado(id, tabla);
  return registro != nullptr;
}

// Zero without a record; the other accessors need a loaded one and an arc index below this count.
int TCursorNodo::Num_Arcos() const { return registro ? Arcos_Cabecera(Palabra(0)) : 0; }

// Full arcs hold the target's id, compact ones its distance from this node: -256 at node 1000 is
// node 744. Distances equal to a temporary id are reserved and returned as that id.
int TCursorNodo::Destino(int i) const {
  if (!Compacto()) return static_cast<int32_t>(Palabra(4 + 16 * i));
  const int d = Desplazamiento_Compacto(Palabra(4 + 4 * i));
  if (d == kNodoTemporalInicio || d == kNodoTemporalDestino) return d;
  return nodo + d;
}

int TCursorNodo::Indice_Tipo(int i) const {
  if (Compacto()) return Indice_Compacto(Palabra(4 + 4 * i));
  if (formato7) return static_cast<int>(Palabra(4 + 16 * i + 4));
  // These records hold the road's key where format 7 holds an index.
  return -1;
}

int TCursorNodo::Clave(int i) const {
  if (!Compacto() && !formato7) return static_cast<int32_t>(Palabra(4 + 16 * i + 4));
  const int t = Indice_Tipo(i);
  return tabla.Contiene(t) ? static_cast<int>(tabla.W0(t) >> 8) : -1;
}

float TCursorNodo::Longitud(int i) const {
  if (!Compacto()) return LeeFloat(registro + 4 + 16 * i + 8);
  const uint32_t w1 = tabla.W1(Indice_Tipo(i));
  // A 16-bit value shifted by 0 to 3 bits: 50000 with shift 2 is 200000, and the greatest length
  // is 524280.
  return static_cast<float>((w1 & 0xffffu) << ((w1 >> 16) & 3u));
}

int TCursorNodo::Clase(int i) const {
  if (!Compacto()) return static_cast<int>(Palabra(4 + 16 * i + 12) & 31u);
  const uint32_t e = Palabra(4 + 4 * i);
  // Bit 30 of the entry switches the arc on in this direction; without it the class is 0 whatever
  // the shared table entry says.
  if (!(e >> 30 & 1u)) return 0;
  return static_cast<int>(tabla.W0(Indice_Compacto(e)) & 15u);
}

int TCursorNodo::Tipo(int i) const {
  if (!Compacto()) return static_cast<int>(Palabra(4 + 16 * i + 12) >> 5 & 7u);
  return static_cast<int>(tabla.W0(Indice_Tipo(i)) >> 4 & 7u);
}

// Two bits for each i, in the word of arc j, starting at bit 8: i = 2 reads bits 12 and 13.
// Compact records store none and answer 3.
int TCursorNodo::Giro(int i, int j) const {
  if (Compacto() || i < 0 || i > 7) return 3;
  return static_cast<int>(Palabra(4 + 16 * j + 12) >> (8 + 2 * i) & 3u);
}

int TCursorNodo::Barrera(int i) const {
  if (Compacto()) return 0;
  return static_cast<int>(Palabra(4 + 16 * i + 12) >> 24 & 15u);
}

bool TCursorNodo::Principal(int i) const {
  const int t = Indice_Tipo(i);
  // Without a type entry there is no flag to read, and the arc counts as principal; Abierto does
  // likewise.
  if (t < 0) return true;
  return (tabla.W0(t) >> 7 & 1u) != 0;
}

bool TCursorNodo::Abierto(int i) const {
  const int t = Indice_Tipo(i);
  if (t < 0) return true;
  return (tabla.W1(t) >> 18 & 1u) != 0;
}

// Builds for a compact arc the word a full one stores, so that Registro_Copia can write it into a
// full record. Turns are all 3 and the barrier is 0, matching Giro and Barrera. Class 5 and type 2
// give 0xffff45, plus bit 28 if bit 19 of the second type word is set.
uint32_t TCursorNodo::Atributos(int i) const {
  if (!Compacto()) return Palabra(4 + 16 * i + 12);
  const uint32_t w1 = tabla.W1(Indice_Tipo(i));
  return static_cast<uint32_t>(Clase(i)) | static_cast<uint32_t>(Tipo(i)) << 5 | 0xffffu << 8 |
         (w1 >> 19 & 1u) << 28;
}
