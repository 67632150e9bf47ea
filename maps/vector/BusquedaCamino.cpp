// The path search on a road network and the route requests built on it.
#include "maps/vector/BusquedaCamino.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "base/Cronometro.hpp"
#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/MemoriaGrande.hpp"
#include "services/Config.hpp"

namespace {

constexpr int kBloque = 1000;
// The handheld's tables: the least a search gets (see Limite_Tablas).
constexpr int kMaxBloques = 39;
constexpr int kMaxPasos = 1000000;
constexpr double kVelocidadDefecto = 60.0 / 3.6;
constexpr double kGradosMetro = 8.993216059187306e-6;

thread_local TEstadisticaBusqueda estadistica;

// Whether the routing options (`Params_Shortest_Route`) let a route take
// arc j of the node: its class, its kind, its open flag (counted only with
// option 64) and no barrier.
inline bool Arco_Permitido(const TCursorNodo& c, int j, int opciones) {
  const int clase = c.Clase(j), tipo = c.Tipo(j);
  const bool abierto = (opciones & 64) != 0 ? c.Abierto(j) : true;
  return !(clase == 0 && !(opciones & 32)) && !(!abierto && (opciones & 64)) &&
         !((tipo == 2 && !(opciones & 2)) || (tipo == 4 && !(opciones & 4)) ||
           (tipo == 5 && !(opciones & 8)) || (tipo == 7 && !(opciones & 16)) ||
           (tipo == 6 && !(opciones & 1))) &&
         c.Barrera(j) == 0;
}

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
// or Siguiente_Nodo with a monitor), the general one.
enum ModoBusqueda { kModoGeneral = 0, kModoGastadas = 1, kModoTabla = 2 };

// A search that must run again another way.
struct TReiniciaBusqueda {
  ModoBusqueda modo = kModoGeneral;
};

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

// The arc of a node's table that leads back to the node it was entered
// from, as a bit (0: none), when some arc of the node has a turn ban.
inline uint8_t Bit_Vuelta(const ArcoBusqueda* arcos_nodo, int n, bool giros, int padre_nodo) {
  if (giros)
    for (int i = 0; i < n; i++)
      if (arcos_nodo[i].destino == padre_nodo) return static_cast<uint8_t>(1u << i);
  return 0;
}

// The bits set in a byte, inline (the builtin calls a library function
// where the processor's instruction is not assumed).
inline uint8_t Bits_Byte(uint8_t x) {
  unsigned v = x - ((x >> 1) & 0x55u);
  v = (v & 0x33u) + ((v >> 2) & 0x33u);
  return static_cast<uint8_t>((v + (v >> 4)) & 0x0fu);
}

// An arc a lean step puts in, and which of them comes out last: the
// greatest value, the later of equal ones (values not below 0).
struct Candidato {
  float valor;
  uint8_t arco;
};
inline int Indice_Ultimo(const Candidato* candidatos, int num) {
  int ultimo = 0;
  for (int i = 1; i < num; i++)
    if (candidatos[i].valor >= candidatos[ultimo].valor) ultimo = i;
  return ultimo;
}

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

thread_local MemoriaBusqueda memoria_hilo;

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

// The entries of a thread's table of nodes read or of arcs read (an arc
// with its key) that it keeps for its next search: the handheld's 2^21 the
// least, an eighth of the memory available the most, so that the arcs of a
// country's network are read once. Larger tables are given back after
// each search.
size_t Maximo_Guardado(size_t bytes_entrada) {
  return std::max(size_t{1} << 21, static_cast<size_t>(Memoria_Disponible() / 8 / bytes_entrada));
}
size_t Max_Leidos_Guardados() {
  static const size_t n = Maximo_Guardado(sizeof(NodoLeido));
  return n;
}
size_t Max_Arcos_Guardados() {
  static const size_t n = Maximo_Guardado(sizeof(ArcoBusqueda) + sizeof(int32_t));
  return n;
}
constexpr size_t kArcosPorNodo = 4;

// The state of one search.
class TBusquedaCamino {
 public:
  TBusquedaCamino(TRedMapa& red_, int inicio_, int destino_, TCorredorRuta* corredor_,
                  double factor)
      : red(red_),
        inicio(inicio_),
        destino(destino_),
        corredor(corredor_),
        propia(memoria_hilo.en_uso ? std::make_unique<MemoriaBusqueda>() : nullptr),
        m(propia ? *propia : memoria_hilo),
        arcos(m.arcos),
        claves(m.claves),
        leidos(m.leidos),
        cerrados_nodo(m.cerrados_nodo),
        llenos(m.llenos),
        bloques(m.bloques),
        libres(m.libres),
        abiertos(m.abiertos) {
    m.en_uso = true;
    libres.clear();
    abiertos.Vacia();
    limite_registros = Limite_Tablas(red.num_nodos);
    abiertos.Pon_Limite(limite_registros);
    m.rapida.Pon_Limite(limite_registros);
    p_inicio = red.Punto_Nodo_Tomado(inicio);
    // The cells decoded ahead while it runs, from the destination's on,
    // are those nearest its start (a search within a search hands the
    // outer one's start back).
    hay_centro_fuera = red.Centro_Busqueda(centro_fuera);
    red.Pon_Centro_Busqueda(&p_inicio);
    p_destino = red.Punto_Nodo_Tomado(destino);
    D = p_inicio.Distancia(p_destino, DIST_ESFERA2);
    R = D;
    lejos = 2 * D;
    elipse = D * factor + 10000.0;
    largo = D > 200000.0;
    algoritmo = config_global.Algorithm_Shortest_Route;
    opciones = config_global.Params_Shortest_Route;
    if (corredor && corredor->polilinea.Numero_Puntos() > 0) {
      const int n = corredor->polilinea.Numero_Puntos();
      double m1 = 2000.0, m2 = 2000.0;
      if (n > 3) {
        m1 += 2 * p_inicio.Distancia(corredor->polilinea.puntos[0], DIST_ESFERA2);
        m2 += 2 * p_destino.Distancia(corredor->polilinea.puntos[n - 1], DIST_ESFERA2);
      }
      caja_inicio = Caja(p_inicio, m1 * kGradosMetro);
      caja_destino = Caja(p_destino, m2 * kGradosMetro);
    }
  }

  // The settled flags of this search, kept beside its records: one bit per
  // node and, when the network settles arcs, one byte per node (bit i: its
  // arc i, in the node's table entry: only a node read has settled arcs),
  // indexed from the first node of the first cell. They answer as the
  // network's own flags would; a network whose cells leave gaps in the
  // numbering keeps the flags itself.
  void Prepara_Marcas() {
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
  ~TBusquedaCamino() {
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
  bool En_Rango(int nodo) const {
    return marcas_propias && static_cast<unsigned>(nodo - primer_id) < static_cast<unsigned>(num_ids);
  }
  // Cerrado for an arc not settled.
  bool Nodo_Cerrado(int nodo) {
    if (!marcas_propias) return red.Esta_Cerrado_Tomado(nodo, -1, -1);
    if (nodo == kNodoTemporalInicio) return true;
    if (nodo == kNodoTemporalDestino) return false;
    const unsigned k = static_cast<unsigned>(nodo - primer_id);
    return k < static_cast<unsigned>(num_ids) && (cerrados_nodo[k >> 3] >> (k & 7u) & 1u) != 0;
  }
  bool Cerrado(int nodo, int desde, int arco) {
    if (!marcas_propias) return red.Esta_Cerrado_Tomado(nodo, desde, arco);
    if (nodo == kNodoTemporalInicio) return true;
    if (nodo == kNodoTemporalDestino) return false;
    if (red.cierra_arcos && desde >= 0 && arco >= 0 && arco <= 7) {
      const unsigned k = static_cast<unsigned>(desde - primer_id);
      if (k < static_cast<unsigned>(num_ids) && (leidos[k].cerrados >> arco & 1u)) return true;
    }
    const unsigned k = static_cast<unsigned>(nodo - primer_id);
    return k < static_cast<unsigned>(num_ids) && (cerrados_nodo[k >> 3] >> (k & 7u) & 1u) != 0;
  }
  void Cierra(int nodo, int desde, int arco) {
    if (!marcas_propias) {
      red.Fija_Cerrado_Tomado(nodo, desde, arco);
      return;
    }
    if (nodo == kNodoTemporalInicio || nodo == kNodoTemporalDestino) return;
    if (red.cierra_arcos && desde >= 0 && arco >= 0 && arco <= 7) {
      const unsigned k = static_cast<unsigned>(desde - primer_id);
      if (k < static_cast<unsigned>(num_ids)) {
        leidos[k].cerrados |= static_cast<uint8_t>(1u << arco);
        return;
      }
    }
    const unsigned k = static_cast<unsigned>(nodo - primer_id);
    if (k < static_cast<unsigned>(num_ids)) cerrados_nodo[k >> 3] |= static_cast<uint8_t>(1u << (k & 7u));
  }
  // Whether settling the arc from `desde` to `nodo` is remembered, so that
  // an entry of the arc behind a better or equal one is never settled.
  bool Cierre_Recordado(int nodo, int desde) const {
    if (!marcas_propias || nodo == kNodoTemporalInicio || nodo == kNodoTemporalDestino)
      return false;
    return (red.cierra_arcos && En_Rango(desde)) || En_Rango(nodo);
  }

  // Whether a step entering `nodo` can put nothing in, whenever it comes:
  // the node's permitted arcs are all in and the values never go down
  // (see Siguiente_Nodo). Such a "spent" entry is not put in at all: its
  // step would settle nothing but an arc whose entries are kept to one.
  bool Gastado(int nodo) const {
    const unsigned k = static_cast<unsigned>(nodo - primer_id);
    return nodo != destino && k < static_cast<unsigned>(num_ids) &&
           (llenos[k >> 6] >> (k & 63) & 1u);
  }
  // The node's permitted arcs are all in: its bit among the full ones.
  void Lleno(int nodo) {
    const unsigned k = static_cast<unsigned>(nodo - primer_id);
    if (k < static_cast<unsigned>(num_ids)) llenos[k >> 6] |= uint64_t{1} << (k & 63);
  }
  // After a step into `nodo` (its arcs read), where spent entries are left
  // out: when every permitted arc of it not put in yet enters a full node,
  // a later step into it could put in nothing but spent entries, so those
  // arcs count as put and the node as full (its later entries are spent).
  void Agota(NodoLeido* l, int nodo) {
    if (l->pendientes == 0 || l->primero < 0) return;
    const ArcoBusqueda* arcos_nodo = arcos.data() + l->primero;
    const uint32_t quedan = static_cast<uint32_t>(l->permitidos & ~l->puestos);
    for (uint32_t q = l->permitidos; q; q &= q - 1) {
      const int j = __builtin_ctz(q);
      const ArcoBusqueda& a = arcos_nodo[j];
      // An arc whose entries are not kept to one may always come again.
      if (!(a.banderas & kUnico)) return;
      if ((quedan >> j & 1u) && !Gastado(a.destino)) return;
    }
    l->puestos = static_cast<uint8_t>(l->puestos | quedan);
    l->pendientes = 0;
    Lleno(nodo);
  }

  // The node's entry among the nodes read; null for a node without arcs
  // to read (no record).
  NodoLeido* Leido(int nodo) {
    if (marcas_propias) {
      unsigned k = static_cast<unsigned>(nodo - primer_id);
      if (k >= static_cast<unsigned>(num_ids)) {
        if (nodo == kNodoTemporalInicio)
          k = static_cast<unsigned>(num_ids);
        else if (nodo == kNodoTemporalDestino)
          k = static_cast<unsigned>(num_ids) + 1;
        else
          return &leidos_sueltos[nodo];
      }
      NodoLeido* l = &leidos[k];
      if (l->sello != sello) Estrena(l, nodo);
      return l;
    }
    return &leidos_sueltos[nodo];
  }
  // A node's first touch in this search: its flags of an earlier search
  // cleared, its arcs read again when they came from a temporary node or
  // one is now in its place.
  // Without `copias` (the lean search), no copy of a node stands in now.
  void Estrena(NodoLeido* l, int nodo, bool copias = true) {
    // An entry no search touched yet is zero bytes (see EnCeros); one that
    // only searches before the tables last served anew touched, stale.
    if (l->sello < sello_base) *l = NodoLeido();
    l->sello = sello;
    l->cerrados = 0;
    if (l->primero < 0) return;
    if (l->temporal || (copias && red.Es_Temporal(nodo))) {
      l->primero = -1;
      return;
    }
    l->pendientes = Bits_Byte(l->permitidos);
    l->puestos = 0;
    if (l->pendientes == 0) Lleno(nodo);
    if (l->negativo) negativos = true;
  }
  // The node's arcs, read on its first expansion; answers the first slot.
  int Arcos_Nodo(NodoLeido* l, int nodo, int& n) {
    if (l->primero < 0) {
      l->num = 0;
      l->pendientes = l->permitidos = l->negativo = l->giros = 0;
      l->temporal = red.Es_Temporal(nodo) ? 1 : 0;
      TCursorNodo c;
      const bool cargado = c.Carga_Tomado(red, nodo);
      const size_t num = cargado ? static_cast<size_t>(static_cast<uint8_t>(c.Num_Arcos())) : 0;
      size_t base = arcos.size();
      const bool en_tabla = marcas_propias && (En_Rango(nodo) || nodo == kNodoTemporalInicio ||
                                               nodo == kNodoTemporalDestino);
      if (m.por_nodo && num <= kArcosPorNodo && en_tabla)
        base = static_cast<size_t>(l - leidos.data()) * kArcosPorNodo;
      else {
        arcos.resize(base + num);
        claves.resize(base + num);
      }
      l->primero = static_cast<int32_t>(base);
      if (cargado) {
        l->num = static_cast<uint8_t>(num);
        for (int j = 0; j < l->num; j++) {
          ArcoBusqueda a{};
          a.destino = c.Destino(j);
          a.longitud = c.Longitud(j);
          const int clase = c.Clase(j);
          if (Arco_Permitido(c, j, opciones)) a.banderas |= kPermitido;
          if (corredor ? c.Principal(j) : true) a.banderas |= kPrincipal;
          if (!c.Compacto()) {
            // Two bits per incoming arc from bit 8 of the attribute word.
            const uint32_t giros = c.Atributos(j) >> 8;
            for (int i = 0; i < 8; i++)
              if ((giros >> (2 * i) & 3u) == 0) a.prohibido |= static_cast<uint8_t>(1u << i);
          }
          if (algoritmo == 1) {
            int k = clase;
            if (k < 5) k--;
            if (k < 2) k = 2;
            a.divisor = static_cast<uint8_t>(k);
          }
          a.indice = static_cast<uint8_t>(j);
          if (Cierre_Recordado(a.destino, nodo)) a.banderas |= kUnico;
          if (a.banderas & kPermitido) l->permitidos |= static_cast<uint8_t>(1u << j);
          if (a.prohibido) l->giros = 1;
          if (!(a.Coste() >= 0.0)) l->negativo = 1;
          arcos[base + static_cast<size_t>(j)] = a;
          claves[base + static_cast<size_t>(j)] = c.Clave(j);
        }
      }
      l->pendientes = Bits_Byte(l->permitidos);
      l->puestos = 0;
      if (l->pendientes == 0) Lleno(nodo);
      if (l->negativo) negativos = true;
    }
    n = l->num;
    return l->primero;
  }

  static TRectCoordf Caja(const TPuntoCoord& p, double m) {
    TRectCoordf r;
    r.x1 = static_cast<float>(p.x - m);
    r.x2 = static_cast<float>(p.x + m);
    r.y1 = static_cast<float>(p.y - m);
    r.y2 = static_cast<float>(p.y + m);
    return r;
  }
  static bool Dentro(const TRectCoordf& r, const TPuntoCoord& p) {
    return p.x >= r.x1 && p.x <= r.x2 && p.y >= r.y1 && p.y <= r.y2;
  }

  TNodoBusqueda* Registro(uint32_t i) { return &bloques[i / kBloque][i % kBloque]; }
  TNodoBusqueda* Nuevo_Registro() {
    if (!libres.empty()) {
      TNodoBusqueda* r = Registro(libres.back());
      libres.pop_back();
      const uint32_t i = r->indice;
      *r = TNodoBusqueda();
      r->indice = i;
      vivos++;
      return r;
    }
    if (usados == limite_registros) throw TXErrorLimitesCaminoCorto();
    if (usados == static_cast<int>(bloques.size()) * kBloque)
      bloques.emplace_back(new TNodoBusqueda[kBloque]);
    TNodoBusqueda* r = Registro(static_cast<uint32_t>(usados));
    *r = TNodoBusqueda();
    r->indice = static_cast<uint32_t>(usados);
    usados++;
    vivos++;
    return r;
  }
  void Libera(TNodoBusqueda* r) {
    if (static_cast<int>(libres.size()) >= limite_registros) throw TXErrorLimitesCaminoCorto();
    r->nodo = -1;
    libres.push_back(r->indice);
    vivos--;
  }
  // The last entry of record r came out: r holds no entry any more.
  void Suelta(TNodoBusqueda* r) {
    r->abiertos = 0;
    Libera_Rama(r);
  }
  // Releases r and then its ancestors while they hold nothing alive.
  void Libera_Rama(TNodoBusqueda* r) {
    while (r && r->abiertos == 0 && r->hijos_cerrados == 0 && r->padre) {
      TNodoBusqueda* p = r->padre;
      Libera(r);
      if (p->hijos_cerrados > 0) p->hijos_cerrados--;
      r = p;
    }
  }

  // Pushes the permitted arcs of record r; answers how many. An arc already
  // in the open list with a value no worse is not put in again: that entry
  // comes out first and settles the arc, so the later one would be dropped.
  // `padre_nodo` is the node of r's parent record (-1 at the root).
  //
  // A node whose permitted arcs are all in already puts nothing in again
  // while the values taken out only grow (no negative cost read) and no
  // corridor, far limit or start heading applies: its arcs are not looked
  // at again.
  int Expande(TNodoBusqueda* r, int padre_nodo, double rumbo) {
    NodoLeido* l = Leido(r->nodo);
    if (l->primero >= 0 && l->pendientes == 0 && !negativos && !corredor && !largo &&
        rumbo <= -0.1)
      return 0;
    int n = 0;
    const int base = Arcos_Nodo(l, r->nodo, n);
    if (n == 0) return 0;
    // Spent entries (see Gastado) are left out while settling its arcs is
    // remembered beside the node.
    const bool gastadas_r = gastadas && !negativos && En_Rango(r->nodo);
    int vuelta = -1;
    if (r->padre)
      for (int i = 0; i < n && vuelta < 0; i++)
        if (arcos[base + i].destino == padre_nodo) vuelta = i;
    const uint8_t prohibe = vuelta >= 0 ? static_cast<uint8_t>(1u << vuelta) : 0;
    // The arcs to put in, found first.
    struct Candidato_Tramo {
      float valor;
      uint8_t arco;
      int16_t tramo;
      bool otra;  // the arc was put in already, with a worse value
    };
    Candidato_Tramo candidatos[8];
    int num_candidatos = 0;
    for (int j = 0; j < n; j++) {
      ArcoBusqueda& a = arcos[base + j];
      if (r->padre && a.destino == padre_nodo) continue;
      if (Cerrado(a.destino, r->nodo, j)) continue;
      int16_t tramo = r->corredor;
      bool fuera_cajas = false;
      if (corredor || largo) {
        const TPuntoCoord pt = red.Punto_Nodo_Tomado(a.destino);
        if (corredor) {
          const int t = corredor->Tramo_de_Punto(pt, r->corredor);
          fuera_cajas = !Dentro(caja_inicio, pt) && !Dentro(caja_destino, pt);
          if (t < 0 && fuera_cajas) {
            Cierra(a.destino, -1, -1);
            continue;
          }
          tramo = static_cast<int16_t>(t < 0 ? 0 : t);
        } else {
          if (pt.Distancia(p_inicio, DIST_PLANA) + pt.Distancia(p_destino, DIST_PLANA) > elipse) {
            Cierra(a.destino, -1, -1);
            continue;
          }
          if (cerca && pt.Distancia(p_destino, DIST_PLANA) > lejos) {
            Cierra(a.destino, -1, -1);
            continue;
          }
        }
      }
      if (!(a.banderas & kPermitido) || (a.prohibido & prohibe)) continue;
      if (corredor && fuera_cajas && !(a.banderas & kPrincipal)) continue;
      if (rumbo > -0.1) {
        TCursorNodo cj;
        if (cj.Carga_Tomado(red, r->nodo)) {
          double b = 0;
          DString nombre;
          int capa = 0;
          Geometria_Arco(cj, j, b, nombre, capa);
          if (std::fabs(Diferencia_Rumbos(rumbo, b)) > M_PI / 2) continue;
        }
      }
      const float valor = static_cast<float>(r->g + a.Coste());
      const bool otra = (a.banderas & kUnico) && (l->puestos >> j & 1u);
      if (otra && valor >= a.mejor) continue;
      candidatos[num_candidatos++] = {valor, static_cast<uint8_t>(j), tramo, false};
    }
    // The arcs count as put in, in turn; a spent one (its step would put
    // nothing in) stays out of the list.
    int num = 0;
    for (int i = 0; i < num_candidatos; i++) {
      Candidato_Tramo c = candidatos[i];
      ArcoBusqueda& a = arcos[base + c.arco];
      const bool puesto = (l->puestos >> c.arco & 1u) != 0;
      c.otra = (a.banderas & kUnico) && puesto;
      const bool gastada = !c.otra && gastadas_r && (a.banderas & kUnico) && Gastado(a.destino);
      if ((a.banderas & kUnico) && !puesto && --l->pendientes == 0) Lleno(r->nodo);
      l->puestos |= static_cast<uint8_t>(1u << c.arco);
      a.mejor = c.valor;
      if (gastada)
        hubo_gastadas = true;
      else
        candidatos[num++] = c;
    }
    if (num == 0) return 0;
    // The entry that comes out last among them (the greatest value, the
    // later of equal ones) carries the word that the record has no other
    // entry left: the others need not reach the record as they come out.
    int ultimo = 0;
    for (int i = 1; i < num; i++)
      if (TListaAbierta::Bits(candidatos[i].valor) >= TListaAbierta::Bits(candidatos[ultimo].valor))
        ultimo = i;
    for (int i = 0; i < num; i++) {
      const Candidato_Tramo& c = candidatos[i];
      const int j = c.arco;
      const ArcoBusqueda& a = arcos[base + j];
      abiertos.Inserta({c.valor, static_cast<uint32_t>(base + j), a.destino, r->nodo, r->indice,
                        c.tramo, static_cast<uint8_t>(j),
                        static_cast<uint8_t>((a.banderas & kUnico) && !c.otra),
                        static_cast<uint8_t>(i == ultimo ? 1 : 0)});
      if (c.otra) repuestos++;
      // The entry comes out a while later: its node's table entry is
      // fetched now, to wait in the cache.
      if (En_Rango(a.destino)) __builtin_prefetch(&leidos[static_cast<size_t>(a.destino - primer_id)]);
    }
    r->abiertos = static_cast<uint8_t>(r->abiertos + num);
    return num;
  }

  // Expande for a search on values that never go down, without corridor,
  // far limit or heading, on a network that settles arcs (`rapida`): an arc
  // put in already is never put in again (its entry comes out first), the
  // best values need no keeping and settling an arc that leaves a node of
  // the table is not written down (only entries of that arc would look).
  int Expande_Rapido(TNodoBusqueda* r, NodoLeido* l, int padre_nodo) {
    if (l->primero >= 0 && l->pendientes == 0) return 0;
    int n = 0;
    const int nodo = r->nodo;
    const int base = Arcos_Nodo(l, nodo, n);
    // A negative cost read: the search runs again the general way.
    if (negativos) throw TReiniciaBusqueda();
    if (n == 0) return 0;
    const ArcoBusqueda* arcos_nodo = arcos.data() + base;
    const uint8_t prohibe = Bit_Vuelta(arcos_nodo, n, l->giros != 0, padre_nodo);
    const bool en_rango = En_Rango(nodo);
    const double g = r->g;
    Candidato candidatos[8];
    int num = 0;
    const uint8_t puestos = l->puestos;
    for (int j = 0; j < n; j++) {
      const ArcoBusqueda& a = arcos_nodo[j];
      if (a.destino == padre_nodo || !(a.banderas & kPermitido) || (a.prohibido & prohibe)) continue;
      if (a.banderas & kUnico) {
        if ((puestos >> j & 1u) || Nodo_Cerrado(a.destino)) continue;
      } else if (Cerrado(a.destino, nodo, j)) {
        continue;
      }
      candidatos[num++] = {static_cast<float>(g + a.Coste()), static_cast<uint8_t>(j)};
    }
    // The arcs count as put in, in turn; a spent one stays out.
    int quedan = 0;
    for (int i = 0; i < num; i++) {
      const int j = candidatos[i].arco;
      const ArcoBusqueda& a = arcos_nodo[j];
      bool gastada = false;
      if (a.banderas & kUnico) {
        gastada = en_rango && Gastado(a.destino);
        if (--l->pendientes == 0) Lleno(nodo);
      }
      l->puestos |= static_cast<uint8_t>(1u << j);
      if (!gastada) candidatos[quedan++] = candidatos[i];
    }
    if (quedan == 0) return 0;
    const int ultimo = Indice_Ultimo(candidatos, quedan);
    const uint32_t indice = r->indice;
    for (int i = 0; i < quedan; i++) {
      const int j = candidatos[i].arco;
      const ArcoBusqueda& a = arcos_nodo[j];
      const uint8_t unico = (a.banderas & kUnico) ? 1 : 0;
      abiertos.Inserta(candidatos[i].valor, static_cast<uint32_t>(base + j), a.destino, nodo,
                       indice, r->corredor, static_cast<uint8_t>(j), unico,
                       static_cast<uint8_t>(i == ultimo ? 1 : 0));
      if (unico && En_Rango(a.destino))
        __builtin_prefetch(&leidos[static_cast<size_t>(a.destino - primer_id)]);
    }
    r->abiertos = static_cast<uint8_t>(r->abiertos + quedan);
    return quedan;
  }

  // The record of a step that puts arcs in, from its entry and the record
  // the entry left.
  TNodoBusqueda* Registro_Paso(const TListaAbierta::Entrada& e, TNodoBusqueda* p) {
    TNodoBusqueda* r = Nuevo_Registro();
    r->nodo = e.destino;
    r->g = e.valor;
    r->padre = p;
    r->arco = e.arco;
    r->corredor = e.corredor;
    return r;
  }
  // After the expansion: the parent holds no entry when this one was its
  // last; a record that put nothing in goes (the destination's stays).
  void Termina_Paso(const TListaAbierta::Entrada& e, TNodoBusqueda* r, TNodoBusqueda* p,
                    int empujados) {
    if (e.ultimo) p->abiertos = 0;
    if (empujados == 0 && e.destino != destino) {
      Libera(r);
      Libera_Rama(p);
    } else {
      p->hijos_cerrados++;
      if (e.destino == destino) final = r;
    }
  }
  // The table entry and arcs of node k of the table, fetched for a step
  // to come.
  void Trae_Nodo(size_t k) {
    __builtin_prefetch(&leidos[k]);
    if (m.por_nodo) {
      const ArcoBusqueda* a = arcos.data() + k * kArcosPorNodo;
      __builtin_prefetch(a);
      __builtin_prefetch(a + kArcosPorNodo - 1);
    }
  }
  // The node, arcs and parent record of an entry a few steps ahead are
  // fetched while this one is worked on; with `desde`, the node its arc
  // leaves too.
  void Trae_Adelante(bool desde) {
    const TListaAbierta::Entrada* s = abiertos.Proxima(TListaAbierta::kAdelante);
    if (!s) return;
    if (En_Rango(s->destino)) Trae_Nodo(static_cast<size_t>(s->destino - primer_id));
    if (desde && En_Rango(s->desde))
      __builtin_prefetch(&leidos[static_cast<size_t>(s->desde - primer_id)], 1);
    __builtin_prefetch(Registro(s->padre), 1);
  }

  // Siguiente_Nodo for a `rapida` search.
  int Siguiente_Rapido() {
    if (negativos) throw TReiniciaBusqueda();
    TListaAbierta::Entrada e;
    TNodoBusqueda* p;
    for (;;) {
      if (!abiertos.Extrae(e)) return -1;
      Trae_Adelante(false);
      p = Registro(e.padre);
      if (e.unico ? Nodo_Cerrado(e.destino) : Cerrado(e.destino, e.desde, e.indice)) {
        if (e.ultimo) Suelta(p);
        continue;
      }
      break;
    }
    const int nodo = e.destino;
    NodoLeido* l = Leido(nodo);
    // Settling an arc that leaves a node of the table is not written down.
    const bool cierra = !e.unico || !En_Rango(e.desde);
    if (nodo != destino && l->primero >= 0 && l->pendientes == 0) {
      Registro_Efimero();
      if (cierra) Cierra(nodo, e.desde, e.indice);
      if (e.ultimo) Suelta(p);
      return nodo;
    }
    TNodoBusqueda* r = Registro_Paso(e, p);
    const int empujados = Expande_Rapido(r, l, e.desde);
    if (En_Rango(nodo)) Agota(l, nodo);
    if (cierra) Cierra(nodo, e.desde, e.indice);
    Termina_Paso(e, r, p, empujados);
    return nodo;
  }

  // A step that puts nothing in: its record would be freed at once, so
  // only the record table's count moves.
  void Registro_Efimero() {
    if (!libres.empty()) return;
    if (usados == limite_registros) throw TXErrorLimitesCaminoCorto();
    if (usados == static_cast<int>(bloques.size()) * kBloque)
      bloques.emplace_back(new TNodoBusqueda[kBloque]);
    TNodoBusqueda* r = Registro(static_cast<uint32_t>(usados));
    *r = TNodoBusqueda();
    r->indice = static_cast<uint32_t>(usados);
    libres.push_back(r->indice);
    usados++;
  }

  // One step: the node settled, or -1 when nothing is open.
  int Siguiente_Nodo() {
    // Leaving spent entries out counts on values that never go down: a
    // negative cost read since means the search must run again with them.
    if (negativos && hubo_gastadas) throw TReiniciaBusqueda();
    TListaAbierta::Entrada e;
    TNodoBusqueda* p;
    for (;;) {
      if (!abiertos.Extrae(e)) return -1;
      // The step marks the arc settled on the node it leaves.
      Trae_Adelante(true);
      p = Registro(e.padre);
      // The parent record is wanted at the end of the step.
      __builtin_prefetch(p, 1);
      // The first entry of an arc whose entries are kept to one finds the
      // arc unsettled while no arc has been put in twice: only its node's
      // flag can stop it.
      if (e.unico && repuestos == 0 ? Nodo_Cerrado(e.destino)
                                    : Cerrado(e.destino, e.desde, e.indice)) {
        if (e.ultimo) Suelta(p);
        continue;
      }
      break;
    }
    const int nodo = e.destino;
    if (!con_resto && nodo != destino && !negativos && !corredor && !largo) {
      NodoLeido* l = Leido(nodo);
      if (l->primero >= 0 && l->pendientes == 0) {
        // The node puts nothing in (see Expande).
        Registro_Efimero();
        Cierra(nodo, e.desde, e.indice);
        if (e.ultimo) Suelta(p);
        return nodo;
      }
    }
    TNodoBusqueda* r = Registro_Paso(e, p);
    // The remaining distance serves the monitor and the far limit only.
    if (con_resto) {
      const double resto = red.Punto_Nodo_Tomado(r->nodo).Distancia(p_destino, DIST_ESTIMADA);
      if (resto < R) {
        R = resto;
        lejos = R + 200000.0;
      }
    }
    const int empujados = Expande(r, e.desde, -1.0);
    if (gastadas && !negativos && En_Rango(nodo)) Agota(Leido(nodo), nodo);
    Cierra(nodo, e.desde, e.indice);
    Termina_Paso(e, r, p, empujados);
    return nodo;
  }

  // --- the lean search ---
  //
  // A `rapida` search whose ends and arcs all lie in the table, on a
  // network without copies of nodes: every arc's entries are kept to one
  // and only the start is settled as a node, so a step needs no settled
  // flag at all; records live in one array and entries in sixteen bytes.
  // It takes the same steps, with the same records and open entries, as
  // Siguiente_Rapido. Anything else it meets (an arc not kept to one or
  // leaving the table, a negative cost) starts the search again another
  // way.
  bool Tabla_Sirve(double rumbo) const {
    return rapida && marcas_propias && rumbo <= -0.1 && En_Rango(inicio) && En_Rango(destino) &&
           !red.Hay_Copias();
  }
  RegistroRapido& Reg(uint32_t i) { return registros_p[i]; }
  uint32_t Nuevo_R() {
    if (!libres.empty()) {
      const uint32_t i = libres.back();
      libres.pop_back();
      return i;
    }
    if (usados == limite_registros) throw TXErrorLimitesCaminoCorto();
    if (static_cast<size_t>(usados) == m.rapidos.size()) Crece_R();
    return static_cast<uint32_t>(usados++);
  }
  void Efimero_R() {
    if (!libres.empty()) return;
    if (usados == limite_registros) throw TXErrorLimitesCaminoCorto();
    if (static_cast<size_t>(usados) == m.rapidos.size()) Crece_R();
    libres.push_back(static_cast<uint32_t>(usados++));
  }
  // The records' array grows by halves up to the limit; no reference to a
  // record is held across a new one.
  void Crece_R() {
    const size_t n = m.rapidos.size();
    m.rapidos.resize(std::min(n + n / 2 + 1, static_cast<size_t>(limite_registros)));
    registros_p = m.rapidos.data();
  }
  void Libera_R(uint32_t i) {
    if (static_cast<int>(libres.size()) >= limite_registros) throw TXErrorLimitesCaminoCorto();
    libres.push_back(i);
  }
  void Libera_Rama_R(uint32_t i) {
    for (;;) {
      RegistroRapido& r = Reg(i);
      if (r.abiertos != 0 || r.hijos_cerrados != 0 || r.padre == kSinPadre) return;
      const uint32_t p = r.padre;
      Libera_R(i);
      if (Reg(p).hijos_cerrados > 0) Reg(p).hijos_cerrados--;
      i = p;
    }
  }
  void Suelta_R(uint32_t i) {
    Reg(i).abiertos = 0;
    Libera_Rama_R(i);
  }
  // Leido for a node of the table.
  NodoLeido* Leido_R(int nodo) {
    NodoLeido* l = leidos_p + (nodo - primer_id);
    if (l->sello != sello) {
      Estrena(l, nodo, false);
      if (negativos) throw TReiniciaBusqueda{kModoGeneral};
    }
    return l;
  }
  // Expande_Rapido on the table.
  int Expande_R(uint32_t ri, NodoLeido* l, int padre_nodo) {
    if (l->primero >= 0 && l->pendientes == 0) return 0;
    const int nodo = Reg(ri).nodo;
    int n = l->num;
    int base = l->primero;
    if (base < 0) {
      base = Arcos_Nodo(l, nodo, n);
      if (negativos) throw TReiniciaBusqueda{kModoGeneral};
    }
    if (n == 0) return 0;
    const ArcoBusqueda* arcos_nodo = arcos.data() + base;
    const uint8_t prohibe = Bit_Vuelta(arcos_nodo, n, l->giros != 0, padre_nodo);
    const double g = Reg(ri).g;
    Candidato candidatos[8];
    int num = 0;
    // The permitted arcs not put in yet.
    for (uint32_t quedan = static_cast<uint32_t>(l->permitidos & ~l->puestos); quedan;
         quedan &= quedan - 1) {
      const int j = __builtin_ctz(quedan);
      const ArcoBusqueda& a = arcos_nodo[j];
      if (a.destino == padre_nodo || (a.prohibido & prohibe) || a.destino == inicio) continue;
      if (!(a.banderas & kUnico) || !En_Rango(a.destino)) throw TReiniciaBusqueda{kModoGastadas};
      candidatos[num++] = {static_cast<float>(g + a.Coste()), static_cast<uint8_t>(j)};
    }
    // The arcs count as put in, in turn; a spent one (its node full, see
    // Gastado) stays out.
    int quedan = 0;
    for (int i = 0; i < num; i++) {
      const int j = candidatos[i].arco;
      const int32_t d = arcos_nodo[j].destino;
      const unsigned k = static_cast<unsigned>(d - primer_id);
      const bool gastada = Lleno_R(d);
      if (--l->pendientes == 0) Lleno(nodo);
      l->puestos |= static_cast<uint8_t>(1u << j);
      if (!gastada) {
        __builtin_prefetch(leidos_p + k);
        candidatos[quedan++] = candidatos[i];
      }
    }
    if (quedan == 0) return 0;
    const int ultimo = Indice_Ultimo(candidatos, quedan);
    for (int i = 0; i < quedan; i++) {
      const int j = candidatos[i].arco;
      if (!m.rapida.Inserta(candidatos[i].valor, arcos_nodo[j].destino, ri,
                            static_cast<uint8_t>(j), i == ultimo ? TListaRapida::kUltima : 0))
        throw TReiniciaBusqueda{kModoGeneral};
    }
    Reg(ri).abiertos = static_cast<uint8_t>(Reg(ri).abiertos + quedan);
    return quedan;
  }
  // The node, arcs and parent record of an entry a few steps ahead.
  // An entry into a full node wants its record only when it is the last.
  void Adelante_R() {
    const TListaRapida::Entrada* s = m.rapida.Proxima(TListaRapida::kAdelante);
    if (!s) return;
    if (!Lleno_R(s->destino))
      Trae_Nodo(static_cast<size_t>(s->destino - primer_id));
    else if (!(s->banderas & TListaRapida::kUltima))
      return;
    __builtin_prefetch(&Reg(s->padre), 1);
  }
  // Gastado for a node of the table, from the full nodes' bits alone.
  bool Lleno_R(int nodo) const {
    const unsigned k = static_cast<unsigned>(nodo - primer_id);
    return nodo != destino && (llenos_p[k >> 6] >> (k & 63) & 1u);
  }
  // One step (Siguiente_Rapido).
  int Paso_R() {
    TListaRapida::Entrada e;
    if (!m.rapida.Extrae(e)) return -1;
    Adelante_R();
    const bool ultima = (e.banderas & TListaRapida::kUltima) != 0;
    const int nodo = e.destino;
    // A full node (read, with nothing left to put in) puts nothing in: its
    // table entry is not looked at.
    if (Lleno_R(nodo)) {
      Efimero_R();
      if (ultima) Suelta_R(e.padre);
      return nodo;
    }
    NodoLeido* l = Leido_R(nodo);
    const uint32_t ri = Nuevo_R();
    Reg(ri) = RegistroRapido{nodo, TListaRapida::Valor(e), e.padre, e.indice, 0, 0};
    const int empujados = Expande_R(ri, l, Reg(e.padre).nodo);
    Agota(l, nodo);
    RegistroRapido& p = Reg(e.padre);
    if (ultima) p.abiertos = 0;
    if (empujados == 0 && nodo != destino) {
      Libera_R(ri);
      Libera_Rama_R(e.padre);
    } else {
      p.hijos_cerrados++;
      if (nodo == destino) final_r = ri;
    }
    return nodo;
  }
  // The whole search from the root; answers the last node taken (-1:
  // nothing left) and counts the steps.
  int Busca_Rapida(int limite, int& pasos) {
    if (m.rapidos.size() < static_cast<size_t>(kMaxBloques * kBloque))
      m.rapidos.resize(static_cast<size_t>(kMaxBloques * kBloque));
    m.rapida.Vacia();
    por_tabla = true;
    // The tables keep their size through the search: their places are
    // taken once.
    registros_p = m.rapidos.data();
    leidos_p = leidos.data();
    llenos_p = llenos.data();
    const uint32_t raiz = Nuevo_R();
    Reg(raiz) = RegistroRapido{inicio, 0.0f, kSinPadre, 0, 0, 0};
    Expande_R(raiz, Leido_R(inicio), -1);
    int nodo;
    do {
      nodo = Paso_R();
      pasos++;
    } while (nodo != -1 && nodo != destino && pasos < limite);
    return nodo;
  }
  // The path found, destination first: node and arc slot of each record
  // but the root.
  void Camino_R(std::vector<std::pair<int, uint32_t>>& camino) const {
    for (uint32_t i = final_r; m.rapidos[i].padre != kSinPadre; i = m.rapidos[i].padre) {
      const RegistroRapido& r = m.rapidos[i];
      const int desde = m.rapidos[r.padre].nodo;
      const int base = leidos[static_cast<size_t>(desde - primer_id)].primero;
      camino.emplace_back(r.nodo, static_cast<uint32_t>(base) + r.indice);
    }
  }
  int Max_Abiertos() const { return por_tabla ? m.rapida.Maximo() : abiertos.Maximo(); }

  TRedMapa& red;
  int inicio, destino;
  TCorredorRuta* corredor;
  TPuntoCoord p_inicio, p_destino;
  double D, R, lejos, elipse;
  bool hay_centro_fuera = false;
  TPuntoCoord centro_fuera;
  bool largo, cerca = false;
  bool con_resto = true;
  int algoritmo, opciones;
  TRectCoordf caja_inicio, caja_destino;
  std::unique_ptr<MemoriaBusqueda> propia;  // when this thread's tables are in use
  MemoriaBusqueda& m;
  TablaArcos& arcos;
  TablaClaves& claves;
  TablaLeidos& leidos;
  std::vector<uint8_t>& cerrados_nodo;
  std::vector<uint64_t>& llenos;
  std::vector<std::unique_ptr<TNodoBusqueda[]>>& bloques;
  std::vector<uint32_t>& libres;
  TListaAbierta& abiertos;
  int usados = 0, vivos = 0;
  int limite_registros = kMaxBloques * kBloque;  // records, released ones and open entries
  TNodoBusqueda* final = nullptr;
  bool marcas_propias = false;
  bool negativos = false;  // an arc of a negative (or undefined) cost was read
  uint32_t sello = 0;      // this search's stamp
  uint32_t sello_base = 1;  // entries stamped below it are stale (MemoriaBusqueda)
  int repuestos = 0;       // entries put in for an arc already in
  bool gastadas = false;   // spent entries are left out (see Gastado)
  bool rapida = false;     // see Expande_Rapido
  bool hubo_gastadas = false;
  bool por_tabla = false;  // the lean search ran
  uint32_t final_r = UINT32_MAX;  // its destination's record
  RegistroRapido* registros_p = nullptr;
  NodoLeido* leidos_p = nullptr;
  uint64_t* llenos_p = nullptr;
  int primer_id = 0, num_ids = 0;
  std::unordered_map<int, NodoLeido> leidos_sueltos;
};

// Removes the temporary nodes on every way out.
struct Borra_Temporales {
  TRedMapa& red;
  ~Borra_Temporales() { red.Borra_Nodos_Temporales(); }
};

}  // namespace

void Libera_Params_Routing(TDadesCamiCurt& datos) { datos.error = DString(); }

const TEstadisticaBusqueda& Estadistica_Busqueda() { return estadistica; }

// --- open list ---

namespace {
inline float Valor_Orden(uint64_t orden) {
  // Orden undone, for the values of the buckets (not negative).
  const uint32_t b = static_cast<uint32_t>(orden >> 32) ^ 0x80000000u;
  float v;
  std::memcpy(&v, &b, 4);
  return v;
}
// The width of the buckets after `activados` of them were made current
// with `entradas` entries, while `insertados` entries were put in, of which
// `a_lejanos` beyond the ring and `en_orden` among the sorted ones:
// narrower when the buckets come too full, wider when too many values fall
// beyond the ring or the buckets come nearly empty.
double Otra_Anchura(double anchura, uint32_t activados, uint32_t entradas, uint32_t insertados,
                    uint32_t a_lejanos, uint32_t en_orden) {
  if (a_lejanos * 16 > insertados) return anchura * 4;
  if (en_orden * 8 > insertados || entradas > 48 * activados) return anchura / 2;
  if (entradas < 12 * activados) return anchura * 2;
  return anchura;
}
struct Antes {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.orden < b.orden;
  }
};
// A bucket in order: the few entries of most buckets by insertion, the
// others as std::sort does. The orders are all distinct.
template <class T>
void Ordena(std::vector<T>& v) {
  const size_t n = v.size();
  if (n > 32) {
    std::sort(v.begin(), v.end(), Antes{});
    return;
  }
  T* d = v.data();
  for (size_t i = 1; i < n; i++) {
    const T x = d[i];
    size_t j = i;
    for (; j > 0 && x.orden < d[j - 1].orden; j--) d[j] = d[j - 1];
    d[j] = x;
  }
}
struct Despues {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return a.orden > b.orden;
  }
};
}  // namespace

template <class T>
uint64_t TListaAbierta::Anillo<T>::Siguiente(uint32_t cubo_actual) const {
  uint64_t siguiente = UINT64_MAX;
  if (resumen) {
    const uint32_t p = (cubo_actual + 1) & (kCubos - 1);
    uint32_t w = p >> 6;
    uint64_t bits = ocupados[w] & (~uint64_t{0} << (p & 63));
    if (!bits) {
      const uint64_t r = w + 1 < kCubos / 64 ? resumen & (~uint64_t{0} << (w + 1)) : 0;
      w = static_cast<uint32_t>(__builtin_ctzll(r ? r : resumen));
      bits = ocupados[w];
    }
    const uint32_t i = (w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits));
    siguiente = static_cast<uint64_t>(cubo_actual) + ((i - cubo_actual) & (kCubos - 1));
  }
  if (!lejanos.empty() && lejano_minimo < siguiente) siguiente = lejano_minimo;
  return siguiente;
}

// Into the ring, or beyond it; the bucket is after the current one.
template <class T>
void TListaAbierta::Anillo<T>::Coloca(const T& c, uint32_t cubo, uint32_t cubo_actual) {
  if (static_cast<uint64_t>(cubo) < static_cast<uint64_t>(cubo_actual) + kCubos) {
    Cubo(cubo & (kCubos - 1)).push_back(c);
  } else {
    lejanos.push_back(c);
    lejano_minimo = std::min(lejano_minimo, cubo);
  }
}

// Among the sorted entries, in its place.
template <class T>
void TListaAbierta::Anillo<T>::Pon_En_Orden(const T& c) {
  if (actual.empty() || actual.back().orden < c.orden) {
    actual.push_back(c);
    return;
  }
  actual.insert(std::upper_bound(actual.begin() + static_cast<std::ptrdiff_t>(cabeza), actual.end(),
                                 c, Antes{}),
                c);
}

// Bucket `cubo` (the new current one) joins the sorted entries, with what
// waited beyond the ring and now falls within it.
template <class T>
template <class F>
void TListaAbierta::Anillo<T>::Trae(uint32_t cubo, F cubo_de) {
  const uint64_t fin = static_cast<uint64_t>(cubo) + kCubos;
  if (!lejanos.empty() && static_cast<uint64_t>(lejano_minimo) < fin) {
    uint32_t minimo = UINT32_MAX;
    size_t quedan = 0;
    for (const T& c : lejanos) {
      const uint32_t k = cubo_de(c.orden);
      if (static_cast<uint64_t>(k) < fin) {
        Coloca(c, k, cubo);
      } else {
        lejanos[quedan++] = c;
        minimo = std::min(minimo, k);
      }
    }
    lejanos.resize(quedan);
    lejano_minimo = minimo;
  }
  const uint32_t i = cubo & (kCubos - 1);
  if (!(ocupados[i >> 6] >> (i & 63) & 1u)) return;
  // What was taken out goes now and then; the bucket follows what is
  // left, sorted.
  if (cabeza == actual.size()) {
    actual.clear();
    cabeza = 0;
  } else if (cabeza >= 256) {
    actual.erase(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(cabeza));
    cabeza = 0;
  }
  std::vector<T>& v = cubos[i];
  Ordena(v);
  if (actual.empty())
    actual.swap(v);
  else
    actual.insert(actual.end(), v.begin(), v.end());
  v.clear();
  reserva.push_back(std::move(v));
  ocupados[i >> 6] &= ~(uint64_t{1} << (i & 63));
  if (!ocupados[i >> 6]) resumen &= ~(uint64_t{1} << (i >> 6));
}

template <class T>
void TListaAbierta::Anillo<T>::Saca_Todas(std::vector<T>& todas) {
  for (uint32_t w = 0; w < kCubos / 64; w++)
    for (uint64_t bits = ocupados[w]; bits; bits &= bits - 1) {
      std::vector<T>& v = cubos[(w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits))];
      todas.insert(todas.end(), v.begin(), v.end());
      v.clear();
    }
  todas.insert(todas.end(), lejanos.begin(), lejanos.end());
  lejanos.clear();
  std::fill(std::begin(ocupados), std::end(ocupados), 0);
  resumen = 0;
  lejano_minimo = UINT32_MAX;
}

// Every entry not sorted yet into the buckets of a new width.
template <class T>
template <class F>
void TListaAbierta::Anillo<T>::Reparte(uint32_t cubo_actual, F cubo_de) {
  std::vector<T> todas, mas;
  Saca_Todas(todas);
  for (const T& c : todas) {
    const uint32_t k = cubo_de(c.orden);
    if (k <= cubo_actual)
      mas.push_back(c);
    else
      Coloca(c, k, cubo_actual);
  }
  if (mas.empty()) return;
  std::sort(mas.begin(), mas.end(), Antes{});
  const size_t medio = actual.size();
  actual.insert(actual.end(), mas.begin(), mas.end());
  std::inplace_merge(actual.begin() + static_cast<std::ptrdiff_t>(cabeza),
                     actual.begin() + static_cast<std::ptrdiff_t>(medio), actual.end(), Antes{});
}

template <class T>
void TListaAbierta::Anillo<T>::Vacia() {
  for (uint32_t w = 0; w < kCubos / 64; w++)
    for (uint64_t bits = ocupados[w]; bits; bits &= bits - 1)
      cubos[(w << 6) + static_cast<uint32_t>(__builtin_ctzll(bits))].clear();
  std::fill(std::begin(ocupados), std::end(ocupados), 0);
  resumen = 0;
  lejanos.clear();
  lejano_minimo = UINT32_MAX;
  actual.clear();
  cabeza = 0;
}

TListaAbierta::TListaAbierta() = default;

uint32_t TListaAbierta::Cubo_Orden(uint64_t orden) const { return Cubo(Valor_Orden(orden)); }

void TListaAbierta::Inserta_Aparte(const Entrada& e) {
  if (numero_ >= limite_) throw TXErrorLimitesCaminoCorto();
  const Clave c{Orden(e.valor), e};
  Cuenta();
  if (!heap_ && !(e.valor >= ultimo_)) Pasa_a_Heap();
  if (heap_) {
    llenas_.actual.push_back(c);
    std::push_heap(llenas_.actual.begin(), llenas_.actual.end(), Despues{});
    return;
  }
  if (llenas_.Pon(c, Cubo(e.valor), cubo_actual_))
    en_orden_++;
  else
    a_lejanos_++;
}

// The next bucket holding entries joins the sorted ones; false when there
// is none.
bool TListaAbierta::Avanza() {
  // The width follows the values (Otra_Anchura).
  if (activados_ >= 64) {
    const double anchura = Otra_Anchura(anchura_.anchura, activados_, activados_entradas_,
                                        insertados_, a_lejanos_, en_orden_);
    activados_ = activados_entradas_ = insertados_ = a_lejanos_ = en_orden_ = 0;
    if (anchura != anchura_.anchura) Reparte(anchura);
  }
  const uint64_t siguiente = llenas_.Siguiente(cubo_actual_);
  if (siguiente == UINT64_MAX) return false;
  cubo_actual_ = static_cast<uint32_t>(siguiente);
  const size_t antes = llenas_.Quedan();
  llenas_.Trae(cubo_actual_, [this](uint64_t orden) { return Cubo_Orden(orden); });
  activados_++;
  activados_entradas_ += static_cast<uint32_t>(llenas_.Quedan() - antes);
  return true;
}

// Every entry not sorted yet into buckets of the new width.
void TListaAbierta::Reparte(double anchura) {
  if (!Anchura::Valida(anchura)) return;
  // The sorted entries stay; the buckets start after the last of them.
  float ultimo = ultimo_;
  if (llenas_.Quedan()) ultimo = std::max(ultimo, llenas_.actual.back().e.valor);
  anchura_.Pon(anchura);
  cubo_actual_ = Cubo(ultimo);
  llenas_.Reparte(cubo_actual_, [this](uint64_t orden) { return Cubo_Orden(orden); });
}

bool TListaAbierta::Extrae_Aparte(Entrada& e) {
  if (numero_ == 0) return false;
  numero_--;
  if (heap_) {
    std::vector<Clave>& h = llenas_.actual;
    std::pop_heap(h.begin(), h.end(), Despues{});
    e = h.back().e;
    h.pop_back();
    return true;
  }
  // A few entries stay sorted ahead of the one taken out.
  while (llenas_.Quedan() <= kAdelante && !llenas_.Anillo_Vacio())
    if (!Avanza()) break;
  e = llenas_.actual[llenas_.cabeza++].e;
  ultimo_ = e.valor;
  return true;
}

void TListaAbierta::Pasa_a_Heap() {
  std::vector<Clave> todas(llenas_.actual.begin() + static_cast<std::ptrdiff_t>(llenas_.cabeza),
                           llenas_.actual.end());
  llenas_.Saca_Todas(todas);
  std::make_heap(todas.begin(), todas.end(),
                 Despues{});
  llenas_.actual = std::move(todas);
  llenas_.cabeza = 0;
  heap_ = true;
}

void TListaAbierta::Vacia() {
  llenas_.Vacia();
  cubo_actual_ = 0;
  ultimo_ = 0.0f;
  heap_ = false;
  orden_ = 0;
  numero_ = 0;
  maximo_ = 0;
  activados_ = activados_entradas_ = insertados_ = a_lejanos_ = en_orden_ = 0;
}

// --- open list of the lean search ---

TListaRapida::TListaRapida() { Vacia(); }

void TListaRapida::Vacia() {
  anillo_.Vacia();
  cubo_actual_ = 0;
  ultimo_ = static_cast<uint64_t>(TListaAbierta::Bits(0.0f)) << 32;
  orden_ = 0;
  numero_ = 0;
  maximo_ = 0;
  activados_ = activados_entradas_ = orden_cuenta_ = a_lejanos_ = en_orden_ = 0;
}

bool TListaRapida::Inserta_Aparte(float valor, uint32_t cubo, Entrada e) {
  if (TListaAbierta::Bits(valor) < static_cast<uint32_t>(ultimo_ >> 32)) return false;
  if (numero_ >= limite_) throw TXErrorLimitesCaminoCorto();
  e.orden = Orden(valor);
  numero_++;
  if (numero_ > maximo_) maximo_ = numero_;
  if (anillo_.Pon(e, cubo, cubo_actual_))
    en_orden_++;
  else
    a_lejanos_++;
  return true;
}

bool TListaRapida::Avanza() {
  // The width follows the values (Otra_Anchura).
  if (activados_ >= 64) {
    const double anchura = Otra_Anchura(anchura_.anchura, activados_, activados_entradas_,
                                        orden_ - orden_cuenta_, a_lejanos_, en_orden_);
    activados_ = activados_entradas_ = a_lejanos_ = en_orden_ = 0;
    orden_cuenta_ = orden_;
    if (anchura != anchura_.anchura) Reparte(anchura);
  }
  const uint64_t siguiente = anillo_.Siguiente(cubo_actual_);
  if (siguiente == UINT64_MAX) return false;
  cubo_actual_ = static_cast<uint32_t>(siguiente);
  const size_t antes = anillo_.Quedan();
  anillo_.Trae(cubo_actual_, [this](uint64_t orden) { return Cubo(Valor_Orden(orden)); });
  activados_++;
  activados_entradas_ += static_cast<uint32_t>(anillo_.Quedan() - antes);
  return true;
}

void TListaRapida::Reparte(double anchura) {
  if (!TListaAbierta::Anchura::Valida(anchura)) return;
  float ultimo = Valor_Orden(ultimo_);
  if (anillo_.Quedan()) ultimo = std::max(ultimo, Valor_Orden(anillo_.actual.back().orden));
  anchura_.Pon(anchura);
  cubo_actual_ = Cubo(ultimo);
  anillo_.Reparte(cubo_actual_, [this](uint64_t orden) { return Cubo(Valor_Orden(orden)); });
}

bool TListaRapida::Extrae_Aparte(Entrada& e) {
  if (numero_ == 0) return false;
  numero_--;
  // A few entries stay sorted ahead of the one taken out.
  while (anillo_.Quedan() <= kAdelante && !anillo_.Anillo_Vacio())
    if (!Avanza()) break;
  e = anillo_.actual[anillo_.cabeza++];
  ultimo_ = e.orden;
  return true;
}

// --- corridor ---

TCorredorRuta::TCorredorRuta(TRuta& ruta, double margen) {
  Polilinea_De_Ruta(ruta, polilinea);
  if (polilinea.Numero_Puntos() >= 2) Calcula_Rectangulos(margen);
}

void TCorredorRuta::Calcula_Rectangulos(double margen) {
  rectangulos.clear();
  for (int k = 0; k + 1 < polilinea.Numero_Puntos(); k++) {
    const TPuntoCoord& a = polilinea.puntos[k];
    const TPuntoCoord& b = polilinea.puntos[k + 1];
    const double m = std::hypot(b.x - a.x, b.y - a.y) + margen;
    TRectCoordf r;
    r.x1 = static_cast<float>(std::min(a.x, b.x) - m);
    r.x2 = static_cast<float>(std::max(a.x, b.x) + m);
    r.y1 = static_cast<float>(std::min(a.y, b.y) - m);
    r.y2 = static_cast<float>(std::max(a.y, b.y) + m);
    rectangulos.push_back(r);
  }
}

int TCorredorRuta::Tramo_de_Punto(const TPuntoCoord& p, int pista) const {
  const int n = static_cast<int>(rectangulos.size());
  auto dentro = [&](int i) {
    const TRectCoordf& r = rectangulos[i];
    return p.x > r.x1 && p.x < r.x2 && p.y > r.y1 && p.y < r.y2;
  };
  if (pista >= 0 && pista < n && dentro(pista)) return pista;
  const int desde = pista < 0 ? 0 : std::max(pista - 1, 0);
  const int hasta = std::min(desde + 100, n - 1);
  for (int i = desde; i <= hasta; i++)
    if (dentro(i)) return i;
  return -1;
}

// --- the search ---

namespace {

bool Busca(TRedMapa& red, int inicio, int destino, double rumbo, TRuta& ruta, double& coste,
           TMonitorProc* monitor, TCorredorRuta* corredor, DString& error, double factor,
           ModoBusqueda modo) {
  estadistica = TEstadisticaBusqueda();
  coste = 0;
  if (inicio == destino) return true;
  TCriticalSectionQOREntra entra(red.Bloqueo());
  red.Limpia_Marcas();
  TBusquedaCamino b(red, inicio, destino, corredor, factor);
  b.Prepara_Marcas();
  // The peaks are noted once on every way out (the statistics live in
  // thread-local storage, dear to reach on every step).
  struct Anota_Picos {
    const TBusquedaCamino& b;
    ~Anota_Picos() {
      estadistica.max_abiertos = b.Max_Abiertos();
      estadistica.max_registros = b.usados;
    }
  } anota{b};
  b.cerca = factor < 1.4 && !corredor;
  b.con_resto = monitor || b.largo;
  // Spent entries are left out the same way with a monitor and without.
  b.gastadas = modo != kModoGeneral && b.marcas_propias && red.cierra_arcos && !b.largo &&
               !corredor;
  b.rapida = b.gastadas && !b.con_resto;
  b.Cierra(inicio, -1, -1);
  int limite = std::max(kMaxPasos, b.limite_registros);
  int pasos = 0;
  int nodo = 0;
  if (modo == kModoTabla && b.Tabla_Sirve(rumbo)) {
    nodo = b.Busca_Rapida(limite, pasos);
  } else {
    TNodoBusqueda* raiz = b.Nuevo_Registro();
    raiz->nodo = inicio;
    b.Expande(raiz, -1, rumbo);
    bool limite_puesto = false;
    if (monitor) monitor->Pon_Total(static_cast<int>(b.D));
    for (;;) {
      nodo = b.rapida ? b.Siguiente_Rapido() : b.Siguiente_Nodo();
      pasos++;
      if (monitor && pasos % 100 == 0) {
        monitor->Pon_Pos(std::max(0, static_cast<int>(b.D - b.R)));
        DString t;
        t << static_cast<int>(b.R * 0.001) << "Km " << b.vivos;
        monitor->Pon_Texto_Detalle(t.c_str());
        if (monitor->HayStop()) {
          estadistica.pasos = pasos;
          red.Limpia_Marcas();
          return false;
        }
        if (!limite_puesto && b.R * 0.001 < 1.0) {
          limite = pasos + 20000;
          limite_puesto = true;
          estadistica.limite_pasos = true;
        }
      }
      if (nodo == -1 || nodo == destino || pasos >= limite) break;
    }
  }
  estadistica.pasos = pasos;
  // The path, destination first: node and arc slot of each record but the
  // root, and its cost.
  std::vector<std::pair<int, uint32_t>> camino;
  bool hallado = false;
  if (nodo == destino && b.por_tabla && b.final_r != UINT32_MAX) {
    b.Camino_R(camino);
    coste = b.m.rapidos[b.final_r].g;
    hallado = true;
  } else if (nodo == destino && !b.por_tabla && b.final) {
    for (TNodoBusqueda* r = b.final; r->padre; r = r->padre) camino.emplace_back(r->nodo, r->arco);
    coste = b.final->g;
    hallado = true;
  }
  if (hallado) {
    ruta.Vacia();
    delete ruta.puntos_onroad;
    ruta.puntos_onroad = new TVectorOnRoad();
    TVectorOnRoad& tabla = *ruta.puntos_onroad;
    for (const auto& [nodo_r, arco] : camino) {
      const int clave = b.claves[arco];
      double v = red.Velocidad_Arco(nodo_r, clave);
      if (v < 1.0) v = kVelocidadDefecto;
      Anyade_Punto_OnRoad(tabla, nodo_r, clave, b.arcos[arco].longitud, static_cast<float>(v));
    }
    Anyade_Punto_OnRoad(tabla, inicio, -1, -1.0f, static_cast<float>(kVelocidadDefecto));
    Desplaza_Instrucciones_OnRoad(tabla);
    red.Limpia_Marcas();
    return tabla.Numero() >= 2;
  }
  red.Limpia_Marcas();
  error = "Error, could not calculate this short route.";
  return false;
}

}  // namespace

bool Busca_Camino(TRedMapa& red, int inicio, int destino, double rumbo, TRuta& ruta,
                  double& coste, TMonitorProc* monitor, TCorredorRuta* corredor, DString& error,
                  double factor) {
  // A search that meets what its way cannot take runs again a more
  // general way.
  ModoBusqueda modo = kModoTabla;
  for (;;) {
    try {
      return Busca(red, inicio, destino, rumbo, ruta, coste, monitor, corredor, error, factor, modo);
    } catch (const TReiniciaBusqueda& r) {
      modo = std::min(r.modo, static_cast<ModoBusqueda>(modo - 1));
    }
  }
}

bool Calcula_y_Construye(TRedMapa& red, TDadesCamiCurt& datos, int inicio, int destino,
                         TCorredorRuta* corredor, int modo) {
  double coste = 0;
  TRuta& ruta = *datos.ruta;
  if (inicio == destino) {
    // One node for both ends: the straight route.
    Crea_Ruta_Directa(datos.inicio_red, datos.destino_red, ruta);
    datos.en_carretera = 0;
    return true;
  }
  if (!Busca_Camino(red, inicio, destino, datos.rumbo, ruta, coste, datos.monitor, corredor,
                    datos.error, 1.05)) {
    if (datos.monitor && datos.monitor->HayStop()) return false;
    if (corredor) corredor->Calcula_Rectangulos(0.01);
    if (!Busca_Camino(red, inicio, destino, -1.0, ruta, coste, datos.monitor, corredor,
                      datos.error, 2.0))
      return false;
  }
  if (datos.monitor) datos.monitor->Pon_Texto_Proceso("Making the route...");
  Construye_Ruta(red, datos, modo);
  return true;
}

namespace {

// Whether the routing options let a route go from node `de` straight to
// node `a` along one of its arcs.
bool Permitido_Entre(TRedMapa& red, int de, int a) {
  TCursorNodo c;
  if (!c.Carga(red, de)) return false;
  const int opciones = config_global.Params_Shortest_Route;
  for (int j = 0; j < c.Num_Arcos(); j++)
    if (c.Destino(j) == a && Arco_Permitido(c, j, opciones)) return true;
  return false;
}

// Where p lies along the polyline: the index of the segment whose points
// are nearest it plus the fraction of that segment before its foot
// (plane geometry in degrees, enough to order points of one arc).
double Lugar_En(const TPolilineaCoords& poli, const TPuntoCoord& p) {
  double mejor = -1.0, lugar = 0.0;
  for (int i = 0; i + 1 < poli.Numero_Puntos(); i++) {
    const TPuntoCoord &a = poli.puntos[i], &b = poli.puntos[i + 1];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t =
        l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y, d2 = ex * ex + ey * ey;
    if (mejor < 0 || d2 < mejor) {
      mejor = d2;
      lugar = i + t;
    }
  }
  return lugar;
}

// The piece of `forma` (an arc's shape) from the point at l1 to the point
// at l2 (places of Lugar_En), from p1 to p2.
void Tramo_Forma(const TPolilineaCoords& forma, double l1, const TPuntoCoord& p1, double l2,
                 const TPuntoCoord& p2, TPolilineaCoords& poli) {
  const bool invertido = l2 < l1;
  if (invertido) std::swap(l1, l2);
  poli.Vacia_Puntos();
  *poli.puntos.Nuevo() = invertido ? p2 : p1;
  for (int i = static_cast<int>(l1) + 1; i <= static_cast<int>(l2) && i < forma.Numero_Puntos();
       i++)
    if (i > l1 && i < l2) *poli.puntos.Nuevo() = forma.puntos[i];
  *poli.puntos.Nuevo() = invertido ? p1 : p2;
  if (invertido) poli.Invierte();
  poli.Calcula_Extremos();
  poli.Calcula_Longitud();
}

}  // namespace

bool Calcula_Camino(TRedMapa& red, TDadesCamiCurt& datos, int inicio,
                    const TReferenciaRed& ref_inicio, int destino,
                    const TReferenciaRed& ref_destino, TCorredorRuta* corredor, int modo) {
  try {
    TCriticalSectionQOREntra entra(red.Bloqueo());
    if (inicio == -1 && destino == -1 && ref_inicio.clave == ref_destino.clave &&
        ((ref_inicio.desde == ref_destino.desde && ref_inicio.hasta == ref_destino.hasta) ||
         (ref_inicio.desde == ref_destino.hasta && ref_inicio.hasta == ref_destino.desde))) {
      // Both ends on one arc A - B. Which way the destination lies: along
      // the arc's shape from A, else by the straight distances from A.
      const int a = ref_inicio.desde, b = ref_inicio.hasta;
      const TPuntoCoord pa = red.Punto_Nodo(a);
      TPolilineaCoords forma;
      int clave_forma = ref_inicio.clave;
      const bool con_forma =
          red.Obten_Geometria_Arco(clave_forma, -1.0f, pa, red.Punto_Nodo(b), forma) &&
          forma.Numero_Puntos() >= 2;
      const double l_inicio = con_forma ? Lugar_En(forma, ref_inicio.punto)
                                        : pa.Distancia(ref_inicio.punto, DIST_ESFERA);
      const double l_destino = con_forma ? Lugar_En(forma, ref_destino.punto)
                                         : pa.Distancia(ref_destino.punto, DIST_ESFERA);
      const int de = l_destino > l_inicio ? a : b, hacia = de == a ? b : a;
      if (!Permitido_Entre(red, de, hacia) && Permitido_Entre(red, hacia, de)) {
        // A one-way road, the destination behind the start: the route
        // leaves from the arc's end ahead of the start (node `de`, which
        // the vehicle reaches first) and comes round to the destination.
        datos.inicio_ajustado = red.Punto_Nodo(de);
        int nodo_inicio = de, nodo_destino = -1;
        Borra_Temporales borra{red};
        red.Crea_Nodos_Temporales(nodo_inicio, TReferenciaRed(), datos.rumbo, nodo_destino,
                                  ref_destino);
        if (!Calcula_y_Construye(red, datos, nodo_inicio, nodo_destino, corredor, modo))
          return false;
        TRuta& ruta = *datos.ruta;
        if (con_forma && ruta.puntos_onroad && ruta.Numero_Balizas() >= 2 &&
            ruta.puntos_onroad->Numero() > 0 && (*ruta.puntos_onroad)[0].nodo == -1) {
          // The leg of a start off the route (to node `de`) along the road.
          auto* tramo = new TPolilineaCoords();
          Tramo_Forma(forma, l_inicio, ref_inicio.punto,
                      de == a ? 0.0 : forma.Numero_Puntos() - 1.0, datos.inicio_ajustado, *tramo);
          if (datos.inicio_red.Distancia(tramo->puntos[0], DIST_ESFERA) > 1.0) {
            tramo->puntos.Inserta(new TPuntoCoord(datos.inicio_red), 0);
            tramo->Calcula_Extremos();
            tramo->Calcula_Longitud();
          }
          ruta.Pon_Polilinea_Tramo(tramo, 0);
        }
        return true;
      }
      if (std::fabs(ref_inicio.posicion - ref_destino.posicion) < 0.9) {
        // Both ends at one place of the arc: the straight route.
        Crea_Ruta_Directa(datos.inicio_red, datos.destino_red, *datos.ruta);
        datos.en_carretera = 0;
        return true;
      }
      TPolilineaCoords poli;
      int clave = ref_inicio.clave;
      if (red.Obten_Geometria_Arco(clave, ref_inicio.posicion, ref_inicio.punto,
                                   ref_destino.punto, poli) &&
          poli.Numero_Puntos() >= 2) {
        Ruta_De_Polilinea(poli, *datos.ruta);
        return true;
      }
      // Both ends inside segments of the shape: the piece between them
      // (the search below cannot split one arc twice).
      if (con_forma) {
        Tramo_Forma(forma, l_inicio, ref_inicio.punto, l_destino, ref_destino.punto, poli);
        Ruta_De_Polilinea(poli, *datos.ruta);
        return true;
      }
    }
    Borra_Temporales borra{red};
    red.Crea_Nodos_Temporales(inicio, ref_inicio, datos.rumbo, destino, ref_destino);
    return Calcula_y_Construye(red, datos, inicio, destino, corredor, modo);
  } catch (...) {
    datos.error = "Undef exception TRedMapa::Calcula_Camino";
    return false;
  }
}

// --- building the route ---

void Crea_Ruta_Directa(const TPuntoCoord& inicio, const TPuntoCoord& destino, TRuta& ruta) {
  ruta.puntos->balizas.Borra_Todo(true);
  delete ruta.puntos_onroad;
  ruta.puntos_onroad = nullptr;
  ruta.Anyade_Punto_Nombre(inicio, DString("Start"));
  ruta.Anyade_Punto_Nombre(destino, DString("End"));
  ruta.Punto(0).radio = 0.001f;
  ruta.Punto(1).radio = 0.001f;
  ruta.TeModifique();
}

void Anyade_Tramo_Recto(TRuta& ruta, int i, int j) {
  if (j < 0 || j >= ruta.Numero_Balizas()) return;
  auto* tramo = new TPolilineaCoords();
  *tramo->puntos.Nuevo() = ruta.Punto(i).pos;
  *tramo->puntos.Nuevo() = ruta.Punto(j).pos;
  ruta.Pon_Polilinea_Tramo(tramo, i);
}

void Crea_Puntos_Ruta(TRedMapa& red, TDadesCamiCurt& datos) {
  TRuta& ruta = *datos.ruta;
  TVectorOnRoad& tabla = *ruta.puntos_onroad;
  const bool inicio_fuera =
      datos.inicio_red.Distancia(datos.inicio_ajustado, DIST_ESFERA) > datos.umbral_fuera;
  const bool fin_fuera =
      datos.destino_red.Distancia(datos.destino_ajustado, DIST_ESFERA) > datos.umbral_fuera;
  auto anyade = [&](const TPuntoCoord& p, const char* nombre, int codigo, float radio) {
    ruta.Anyade_Punto_Nombre(p, DString(nombre));
    TBaliza& b = ruta.Punto(ruta.Numero_Balizas() - 1);
    b.simbolo = codigo;
    b.radio = radio;
    return &b;
  };
  if (inicio_fuera) anyade(datos.inicio_red, "Start", 401, 0.001f);
  const int n = tabla.Numero();
  if (datos.monitor) datos.monitor->Pon_Total(n);
  for (int k = 0; k < n; k++) {
    if (datos.monitor) datos.monitor->Pon_Pos(k + 1);
    const bool primero = k == 0, ultimo = k == n - 1;
    const char* nombre = primero ? (inicio_fuera ? "OnRoadStart" : "Start")
                                 : ultimo ? (fin_fuera ? "OnRoadEnd" : "End") : "";
    int codigo = 1;
    if (primero) codigo = inicio_fuera ? 801 : 401;
    if (ultimo) codigo = fin_fuera ? 802 : 402;
    TBaliza* b = anyade(red.Punto_Nodo(tabla[k].nodo), nombre, codigo, 0.0f);
    b->icono = "";
    b->flags_presentacion = 4;
    if (k >= 1) tabla[k].nodo_anterior = tabla[k - 1].nodo;
  }
  datos.en_carretera = 1;
  datos.fin_fuera = 0;
  if (inicio_fuera) {
    TPuntRutaOnRoad r;
    r.nodo = -1;
    r.arco = -1;
    r.longitud = 0.0f;
    r.velocidad = 1.0f;
    r.tiempo = 1.0f;
    tabla.Inserta(&r, 0);
    Anyade_Tramo_Recto(ruta, 0, 1);
  }
  if (fin_fuera) {
    anyade(datos.destino_red, "End", 402, 0.001f);
    datos.fin_fuera = 1;
    TPuntRutaOnRoad r;
    r.velocidad = 1.0f;
    r.tiempo = 1.0f;
    tabla.Inserta(&r, -1);
    Anyade_Tramo_Recto(ruta, ruta.Numero_Balizas() - 2, ruta.Numero_Balizas() - 1);
  }
}

void Construye_Ruta(TRedMapa& red, TDadesCamiCurt& datos, int modo) {
  TRuta& ruta = *datos.ruta;
  if (!ruta.puntos_onroad) return;
  if (modo == 2) {
    const TVectorOnRoad& tabla = *ruta.puntos_onroad;
    for (int k = 0; k < tabla.Numero(); k++) {
      ruta.Anyade_Punto_Nombre(red.Punto_Nodo(tabla[k].nodo), DString());
      ruta.Punto(ruta.Numero_Balizas() - 1).radio = 0.001f;
    }
    return;
  }
  Crea_Puntos_Ruta(red, datos);
  int limite = ruta.Numero_Balizas() - 1;
  if (datos.limite_instrucciones > 0 && datos.limite_instrucciones < limite)
    limite = datos.limite_instrucciones;
  TRedesMapa::Genera_Instrucciones(red, ruta, limite);
  ruta.puntos_onroad->red = &red;
  ruta.puntos_onroad->asa_red = red.Asa();
}

bool Calcula_Ruta_Red(TRedMapa& red, TDadesCamiCurt& datos, double limite, TRuta* ruta_gruesa,
                      int modo, bool* sin_referencia) {
  if (sin_referencia) *sin_referencia = false;
  if (datos.monitor) {
    datos.monitor->Pon_Texto_Proceso("Searching...");
    datos.monitor->Pon_Pos(0);
  }
  TCriticalSectionQOREntra entra(red.Bloqueo());
  int nodo_destino = -1;
  TReferenciaRed ref_destino;
  if (!red.Busca_Referencia(datos.destino_red, limite, false, nodo_destino, ref_destino)) {
    datos.error = "Not found any reference at dest.!";
    if (sin_referencia) *sin_referencia = true;
    return false;
  }
  datos.destino_ajustado = nodo_destino >= 0 ? red.Punto_Nodo(nodo_destino) : ref_destino.punto;
  int nodo_inicio = -1;
  TReferenciaRed ref_inicio;
  if (!red.Busca_Referencia(datos.inicio_red, limite, false, nodo_inicio, ref_inicio) &&
      !red.Busca_Referencia(datos.inicio_red, limite, false, nodo_inicio, ref_inicio)) {
    datos.error = "Not found any reference at start!";
    if (sin_referencia) *sin_referencia = true;
    return false;
  }
  datos.inicio_ajustado = nodo_inicio >= 0 ? red.Punto_Nodo(nodo_inicio) : ref_inicio.punto;
  std::unique_ptr<TCorredorRuta> corredor;
  if (ruta_gruesa) corredor = std::make_unique<TCorredorRuta>(*ruta_gruesa, 0.001);
  const double y = datos.inicio_red.Distancia(datos.inicio_ajustado, DIST_ESFERA);
  const double z = datos.destino_red.Distancia(datos.destino_ajustado, DIST_ESFERA);
  const double x = datos.inicio_red.Distancia(datos.destino_red, DIST_ESFERA);
  if (x < y || x < z) {
    Crea_Ruta_Directa(datos.inicio_red, datos.destino_red, *datos.ruta);
    datos.en_carretera = 0;
    return true;
  }
  if (datos.monitor) datos.monitor->Pon_Texto_Proceso("Calculating the route...");
  return Calcula_Camino(red, datos, nodo_inicio, ref_inicio, nodo_destino, ref_destino,
                        corredor.get(), modo);
}
