// The tables of the path search: how large a search may make them, which
// of them a thread keeps for its next search, and a search's taking and
// giving back of its thread's tables.
#include "maps/vector/MemoriaBusqueda.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/routes/RutaOnRoad.hpp"
#include "maps/vector/BusquedaCaminoInternal.hpp"
#include "platform/Dispositivo.hpp"

namespace kt_busqueda {

namespace {

// The memory available when the first search began [bytes] (1 GiB when
// the system does not say).
uint64_t Memoria_Disponible() {
  static const uint64_t bytes = [] {
    uint64_t kib = 0;
    if (!kt_platform::Lee_Memoria_Disponible(kib) || kib == 0) kib = uint64_t{1} << 20;
    return kib * 1024;
  }();
  return bytes;
}

// The entries of a thread's table of nodes read or of arcs read (an arc
// with its key) that it keeps for its next search: the handheld's 2^21 the
// least, an eighth of the memory available the most, so that the arcs of a
// country's network are read once. Larger tables are given back after
// each search.
size_t Maximo_Guardado(size_t bytes_entrada) {
  return std::max(size_t{1} << 21, static_cast<size_t>(Memoria_Disponible() / 8 / bytes_entrada));
}

}  // namespace

// Records (and released records, open entries and steps) a search may take
// on a network of `nodos` nodes. Every record but the root settles an arc
// of its own, every step takes out one entry, and a lean search puts each
// arc in once; a node has at most 31 arcs, so 32 a node (the temporary nodes
// and the start counted) is never reached on a sound network. The
// handheld's fixed tables (39 blocks of 1000 records, 10000 open entries)
// stay the least; half the memory available bounds the records, so that a
// search too large for the machine fails with its table error rather than
// exhausting the memory.
int Limite_Tablas(int64_t nodos) {
  static const int64_t por_memoria =
      static_cast<int64_t>(Memoria_Disponible() / 2 / sizeof(TNodoBusqueda));
  int64_t limite = 32 * (std::max<int64_t>(nodos, 0) + 8);
  limite = std::min({limite, por_memoria, int64_t{INT32_MAX / 2}});
  return static_cast<int>(std::max<int64_t>(limite, kMaxBloques * kBloque));
}

size_t Max_Leidos_Guardados() {
  static const size_t n = Maximo_Guardado(sizeof(NodoLeido));
  return n;
}
size_t Max_Arcos_Guardados() {
  static const size_t n = Maximo_Guardado(sizeof(ArcoBusqueda) + sizeof(int32_t));
  return n;
}

// The settled flags of this search, kept beside its records: one bit per
// node and, when the network settles arcs, one byte per node (bit i: its
// arc i, in the node's table entry: only a node read has settled arcs),
// indexed from the first node of the first cell. They answer as the
// network's own flags would; a network whose cells leave gaps in the
// numbering keeps the flags itself.
void TBusquedaCamino::Prepara_Marcas() {
  const int n = red.Num_Celdas();
  int primero = 0, siguiente = 0;
  bool contiguas = n > 0;
  if (contiguas) {
    primero = siguiente = red.Celda(0).registro.primer_nodo;
    for (int i = 0; i < n && contiguas; i++) {
      const TCeldaNodos::Registro& r = red.Celda(i).registro;
      contiguas = r.primer_nodo == siguiente && r.ultimo_nodo >= r.primer_nodo;
      siguiente = r.ultimo_nodo + 1;
    }
  }
  const bool misma = contiguas && m.asa && m.asa == red.Asa() && m.asa->red == &red &&
                     m.generacion == red.generacion && m.opciones == opciones &&
                     m.algoritmo == algoritmo && m.con_corredor == (corredor != nullptr) &&
                     m.primer_id == primero && m.num_ids == siguiente - primero &&
                     m.sello + 1 != 0;
  // Tables made for as many nodes or more serve another network or
  // other settings (a whole request searches the coarse network and the
  // detailed one by turns): every entry an earlier search touched counts
  // as never touched from this search on (Estrena), and a node's arc
  // slots are written again when it is read. Fresh tables would cost a
  // page fault for every page the search touches, and a block of the
  // heap that served before would be cleared whole.
  const size_t ids = contiguas ? static_cast<size_t>(siguiente - primero) : 0;
  const bool por_nodo = (ids + 2) * kArcosPorNodo <= Max_Arcos_Guardados() / 2;
  const bool mismas_tablas = !misma && contiguas && m.num_ids >= 0 && m.sello + 1 != 0 &&
                             leidos.size() >= ids + 2 &&
                             (m.por_nodo ? por_nodo && m.plazas >= (ids + 2) * kArcosPorNodo : !por_nodo);
  if (mismas_tablas) {
    m.sello_base = m.sello + 1;
    if (m.por_nodo) {
      // The slots of the table, without the arcs of nodes outside it.
      arcos.resize(m.plazas);
      claves.resize(m.plazas);
    } else {
      arcos.clear();
      claves.clear();
    }
  } else if (!misma) {
    // Nothing read before serves: another network or other settings.
    arcos.clear();
    claves.clear();
    m.asa.reset();
    m.num_ids = -1;
    m.sello = 0;
    m.sello_base = 1;
    m.por_nodo = false;
  }
  sello = ++m.sello;
  sello_base = m.sello_base;
  if (!contiguas) return;
  primer_id = primero;
  num_ids = siguiente - primero;
  cerrados_nodo.assign(static_cast<size_t>(num_ids) / 8 + 1, 0);
  llenos.assign(static_cast<size_t>(num_ids) / 64 + 1, 0);
  marcas_propias = true;
  // The nodes read, by id, then the temporary start and destination.
  if (!misma && !mismas_tablas) {
    // Fresh tables of zeros (see EnCeros): a node's entry is made on its
    // first touch (Estrena), an arc slot when its node is read.
    TablaLeidos().swap(leidos);
    leidos.resize(ids + 2);
    m.por_nodo = por_nodo;
    m.plazas = 0;
    if (m.por_nodo) {
      m.plazas = (ids + 2) * kArcosPorNodo;
      TablaArcos().swap(arcos);
      TablaClaves().swap(claves);
      arcos.resize(m.plazas);
      claves.resize(m.plazas);
    }
  }
  if (!misma) {
    m.asa = red.Asa();
    m.generacion = red.generacion;
    m.opciones = opciones;
    m.algoritmo = algoritmo;
    m.con_corredor = corredor != nullptr;
    m.primer_id = primer_id;
    m.num_ids = num_ids;
  }
}

TBusquedaCamino::~TBusquedaCamino() {
  red.Pon_Centro_Busqueda(hay_centro_fuera ? &centro_fuera : nullptr);
  if (!marcas_propias || leidos.size() > Max_Leidos_Guardados() ||
      arcos.size() > Max_Arcos_Guardados()) {
    // Not kept: the next search reads afresh.
    m.asa.reset();
    m.num_ids = -1;
    if (leidos.size() > Max_Leidos_Guardados()) TablaLeidos().swap(leidos);
    if (arcos.size() > Max_Arcos_Guardados()) {
      TablaArcos().swap(arcos);
      TablaClaves().swap(claves);
    }
  }
  m.en_uso = false;
}

}  // namespace kt_busqueda
