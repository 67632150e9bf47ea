// The tables of the path search (BusquedaCamino.hpp): what a search reads
// of the network's nodes and arcs, its records and its open lists, kept by
// each thread for its next search, and how large a search may make them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "maps/vector/ListaAbierta.hpp"
#include "maps/vector/RedMapa.hpp"
#include "platform/MemoriaGrande.hpp"

// One settled node of a search. The key and length of the arc it was
// reached by are those of its arc slot `arco`.
struct TNodoBusqueda {
  TNodoBusqueda* padre = nullptr;
  int32_t nodo = -1;
  float g = 0.0f;
  int16_t corredor = -1;
  uint8_t hijos_cerrados = 0;
  uint8_t abiertos = 0;
  uint32_t indice = 0;  // the record's place in its search's table
  uint32_t arco = 0;    // the search's slot of the arc it was reached by
};

namespace kt_busqueda {

constexpr int kBloque = 1000;
// The handheld's tables: the least a search gets (see Limite_Tablas).
constexpr int kMaxBloques = 39;
constexpr size_t kArcosPorNodo = 4;

// One arc of a node a search has reached, read once (see NodoLeido): what
// the road rules and the turn table allow, and the best key value it was
// put in the open list with. Sixteen bytes, so that the arcs of a node
// share a cache line or two; the arcs' keys wait apart until the route is
// built.
struct ArcoBusqueda {
  int32_t destino;
  float longitud;
  float mejor;        // the best key value it was put in with
  uint8_t indice;     // its index on its node
  uint8_t banderas;   // kPermitido, kPrincipal, kUnico
  uint8_t prohibido;  // bit i: banned when the node was entered by arc i
  uint8_t divisor;    // of the length by the cost algorithm; 0: the length
  // The cost of the arc [m, or m over the class's divisor].
  double Coste() const {
    return divisor ? static_cast<double>(longitud / static_cast<float>(divisor)) : longitud;
  }
};
constexpr uint8_t kPermitido = 1;  // class, kind, open flag and barrier allow it
constexpr uint8_t kPrincipal = 2;
constexpr uint8_t kUnico = 8;      // a later, not better entry could never be settled

// One node of the search's table (zero bytes until a search first touches
// it, see Estrena): the first slot of its arcs (-1: not read yet), their
// number and, when the network settles arcs, the settled ones (bit i: arc
// i), together so that a step reads one place for them. The
// arcs read stay for the thread's next search on the same network with the
// same settings; the rest belongs to the search whose stamp it bears.
struct NodoLeido {
  int32_t primero = -1;
  uint32_t sello = 0;      // the search that last touched it
  uint8_t num = 0;
  uint8_t cerrados = 0;
  // Permitted arcs that a later expansion might still put in: those not
  // put in yet, and every arc whose entries are not kept to one.
  uint8_t pendientes = 0;
  uint8_t permitidos = 0;  // bit j: arc j is permitted
  uint8_t temporal = 0;    // read from a temporary node: read again next time
  uint8_t negativo = 0;    // an arc of a negative (or undefined) cost
  uint8_t puestos = 0;     // bit i: arc i was put in the open list
  uint8_t giros = 0;       // an arc is banned after some incoming arc
};

// Ways of running a search, from the leanest: the lean search on the
// nodes of the table (Busca_Rapida), spent entries left out (Siguiente_Rapido,

// A record of the lean search: TNodoBusqueda without what it does not use.
// The arc it was reached by is the parent's node's arc `indice`.
struct RegistroRapido {
  int32_t nodo;
  float g;
  uint32_t padre;  // kSinPadre at the root
  uint8_t indice;
  uint8_t hijos_cerrados;
  uint8_t abiertos;
};
constexpr uint32_t kSinPadre = 0xffffffffu;

// A table on cache lines (the four arc slots of a node of the table, see
// MemoriaBusqueda::por_nodo, share one line) whose new elements are zero
// bytes without being written: a large table's room is pages of zeros
// straight from the system (kt_platform::Pide_Ceros), which only become
// memory as a search touches them, a small one's comes from calloc. A
// search of a country's network touches few of its nodes: the tables of a
// million nodes (96 MB) cost no more than what is used, on the network's
// first search as after another network's.
// Only types for which zero bytes are a fresh element live in it.
template <class T>
struct EnCeros {
  using value_type = T;
  static constexpr size_t kLinea = 64;
  EnCeros() = default;
  template <class U>
  EnCeros(const EnCeros<U>&) {}
  // A large table's pages; else the line-aligned place, with the block
  // calloc gave just before it.
  T* allocate(size_t n) {
    if (n > (SIZE_MAX - 2 * kLinea) / sizeof(T)) throw std::bad_alloc();
    if (n * sizeof(T) >= kt_platform::kBytesCerosSistema) {
      void* ceros = kt_platform::Pide_Ceros(n * sizeof(T));
      if (!ceros) throw std::bad_alloc();
      return static_cast<T*>(ceros);
    }
    void* bloque = std::calloc(n * sizeof(T) + 2 * kLinea, 1);
    if (!bloque) throw std::bad_alloc();
    const uintptr_t p = (reinterpret_cast<uintptr_t>(bloque) + kLinea) & ~uintptr_t{kLinea - 1};
    std::memcpy(reinterpret_cast<void*>(p - sizeof(void*)), &bloque, sizeof(void*));
    return reinterpret_cast<T*>(p);
  }
  void deallocate(T* p, size_t n) {
    if (n * sizeof(T) >= kt_platform::kBytesCerosSistema) {
      kt_platform::Devuelve_Ceros(p, n * sizeof(T));
      return;
    }
    void* bloque;
    std::memcpy(&bloque, reinterpret_cast<char*>(p) - sizeof(void*), sizeof(void*));
    std::free(bloque);
  }
  // A new element is the zero bytes calloc gave; copies are made as usual.
  template <class U>
  void construct(U*) {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const EnCeros<U>&) const { return true; }
};
using TablaArcos = std::vector<ArcoBusqueda, EnCeros<ArcoBusqueda>>;
using TablaLeidos = std::vector<NodoLeido, EnCeros<NodoLeido>>;
using TablaClaves = std::vector<int32_t, EnCeros<int32_t>>;

// The tables of a search, kept by each thread for its next search so that
// a search allocates nothing once the thread has searched the network.
struct MemoriaBusqueda {
  TablaArcos arcos;
  TablaClaves claves;  // of the arcs, by slot
  TablaLeidos leidos;
  std::vector<uint8_t> cerrados_nodo;
  std::vector<uint64_t> llenos;  // bit: the node's permitted arcs are all in
  // What the arcs read were read for: the network (its handle outlives it
  // and then names none), its reading, the settings and the numbering.
  std::shared_ptr<TAsaRed> asa;
  uint32_t generacion = 0;
  int opciones = -1, algoritmo = -1;
  bool con_corredor = false;
  int primer_id = 0, num_ids = -1;
  // The arcs of the node of table entry k (up to kArcosPorNodo of them)
  // wait at slot k * kArcosPorNodo, so that a step can fetch them by the
  // node alone; the other nodes' arcs follow the table.
  bool por_nodo = false;
  size_t plazas = 0;  // the arc slots of the table's nodes, when por_nodo
  uint32_t sello = 0;
  // Entries stamped below it were touched before the tables last served
  // another network or other settings: they count as never touched.
  uint32_t sello_base = 1;
  std::vector<std::unique_ptr<TNodoBusqueda[]>> bloques;
  std::vector<uint32_t> libres;
  TListaAbierta abiertos;
  TListaRapida rapida;
  std::vector<RegistroRapido> rapidos;  // the lean search's records, all at once
  bool en_uso = false;
};

// Records (and released records, open entries and steps) a search may take
// on a network of `nodos` nodes (MemoriaBusqueda.cpp).
int Limite_Tablas(int64_t nodos);
// The entries of a thread's table of nodes read, and of arcs read, that
// it keeps for its next search.
size_t Max_Leidos_Guardados();
size_t Max_Arcos_Guardados();

}  // namespace kt_busqueda
