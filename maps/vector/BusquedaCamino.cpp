// The path search on a road network and the route requests built on it.
#include "maps/vector/BusquedaCamino.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "base/Cronometro.hpp"
#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "engine/Config.hpp"

namespace {

constexpr int kBloque = 1000;
constexpr int kMaxBloques = 39;
constexpr int kMaxLiberados = 20000;
constexpr double kVelocidadDefecto = 60.0 / 3.6;
constexpr double kGradosMetro = 8.993216059187306e-6;

thread_local TEstadisticaBusqueda estadistica;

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
  uint8_t banderas;   // kPermitido, kPrincipal, kPuesto, kUnico
  uint8_t prohibido;  // bit i: banned when the node was entered by arc i
  uint8_t divisor;    // of the length by the cost algorithm; 0: the length
  // The cost of the arc [m, or m over the class's divisor].
  double Coste() const {
    return divisor ? static_cast<double>(longitud / static_cast<float>(divisor)) : longitud;
  }
};
constexpr uint8_t kPermitido = 1;  // class, kind, open flag and barrier allow it
constexpr uint8_t kPrincipal = 2;
constexpr uint8_t kPuesto = 4;     // in the open list once at least
constexpr uint8_t kUnico = 8;      // a later, not better entry could never be settled

// One node of the search's table: the first slot of its arcs (-1: not read
// yet), their number and, when the network settles arcs, the settled ones
// (bit i: arc i), together so that a step reads one place for them. The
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
  uint8_t permitidos = 0;  // pendientes before the search
  uint8_t temporal = 0;    // read from a temporary node: read again next time
  uint8_t negativo = 0;    // an arc of a negative (or undefined) cost
};

// The tables of a search, kept by each thread for its next search so that
// a search allocates nothing once the thread has searched the network.
struct MemoriaBusqueda {
  std::vector<ArcoBusqueda> arcos;
  std::vector<int32_t> claves;  // of the arcs, by slot
  std::vector<NodoLeido> leidos;
  std::vector<uint8_t> cerrados_nodo;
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
  uint32_t sello = 0;
  std::vector<std::unique_ptr<TNodoBusqueda[]>> bloques;
  std::vector<uint32_t> libres;
  TListaAbierta abiertos;
  bool en_uso = false;
};

thread_local MemoriaBusqueda memoria_hilo;

// Larger tables are given back after each search.
constexpr size_t kMaxLeidosGuardados = size_t{1} << 21;
constexpr size_t kMaxArcosGuardados = size_t{1} << 21;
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
        bloques(m.bloques),
        libres(m.libres),
        abiertos(m.abiertos) {
    m.en_uso = true;
    libres.clear();
    abiertos.Vacia();
    p_inicio = red.Punto_Nodo_Tomado(inicio);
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
    if (!misma) {
      // Nothing read before serves: another network or other settings.
      arcos.clear();
      claves.clear();
      m.asa.reset();
      m.num_ids = -1;
      m.sello = 0;
      m.por_nodo = false;
    }
    sello = ++m.sello;
    if (!contiguas) return;
    primer_id = primero;
    num_ids = siguiente - primero;
    cerrados_nodo.assign(static_cast<size_t>(num_ids) / 8 + 1, 0);
    marcas_propias = true;
    // The nodes read, by id, then the temporary start and destination.
    if (!misma) {
      leidos.assign(static_cast<size_t>(num_ids) + 2, NodoLeido());
      m.asa = red.Asa();
      m.generacion = red.generacion;
      m.opciones = opciones;
      m.algoritmo = algoritmo;
      m.con_corredor = corredor != nullptr;
      m.primer_id = primer_id;
      m.num_ids = num_ids;
      const size_t plazas = (static_cast<size_t>(num_ids) + 2) * kArcosPorNodo;
      m.por_nodo = plazas <= kMaxArcosGuardados / 2;
      if (m.por_nodo) {
        arcos.assign(plazas, ArcoBusqueda{});
        claves.assign(plazas, 0);
      }
    }
  }
  ~TBusquedaCamino() {
    if (!marcas_propias || leidos.size() > kMaxLeidosGuardados ||
        arcos.size() > kMaxArcosGuardados) {
      // Not kept: the next search reads afresh.
      m.asa.reset();
      m.num_ids = -1;
      if (leidos.size() > kMaxLeidosGuardados) std::vector<NodoLeido>().swap(leidos);
      if (arcos.size() > kMaxArcosGuardados) {
        std::vector<ArcoBusqueda>().swap(arcos);
        std::vector<int32_t>().swap(claves);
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
  void Estrena(NodoLeido* l, int nodo) {
    l->sello = sello;
    l->cerrados = 0;
    if (l->primero < 0) return;
    if (l->temporal || red.Es_Temporal(nodo)) {
      l->primero = -1;
      return;
    }
    l->pendientes = l->permitidos;
    if (l->negativo) negativos = true;
    for (int j = 0; j < l->num; j++) arcos[l->primero + j].banderas &= static_cast<uint8_t>(~kPuesto);
  }
  // The node's arcs, read on its first expansion; answers the first slot.
  int Arcos_Nodo(NodoLeido* l, int nodo, int& n) {
    if (l->primero < 0) {
      l->num = 0;
      l->pendientes = l->permitidos = l->negativo = 0;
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
        // The open flag counts only with option 64.
        const bool con_abierto = (opciones & 64) != 0;
        for (int j = 0; j < l->num; j++) {
          ArcoBusqueda a{};
          a.destino = c.Destino(j);
          a.longitud = c.Longitud(j);
          const int clase = c.Clase(j), tipo = c.Tipo(j);
          const bool abierto = con_abierto ? c.Abierto(j) : true;
          if (!(clase == 0 && !(opciones & 32)) && !(!abierto && (opciones & 64)) &&
              !((tipo == 2 && !(opciones & 2)) || (tipo == 4 && !(opciones & 4)) ||
                (tipo == 5 && !(opciones & 8)) || (tipo == 7 && !(opciones & 16)) ||
                (tipo == 6 && !(opciones & 1))) &&
              c.Barrera(j) == 0)
            a.banderas |= kPermitido;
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
          if (a.banderas & kPermitido) l->permitidos++;
          if (!(a.Coste() >= 0.0)) l->negativo = 1;
          arcos[base + static_cast<size_t>(j)] = a;
          claves[base + static_cast<size_t>(j)] = c.Clave(j);
        }
      }
      l->pendientes = l->permitidos;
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
    if (usados == kMaxBloques * kBloque) throw TXErrorLimitesCaminoCorto();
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
    if (static_cast<int>(libres.size()) >= kMaxLiberados) throw TXErrorLimitesCaminoCorto();
    r->nodo = -1;
    libres.push_back(r->indice);
    vivos--;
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
    int vuelta = -1;
    if (r->padre)
      for (int i = 0; i < n && vuelta < 0; i++)
        if (arcos[base + i].destino == padre_nodo) vuelta = i;
    const uint8_t prohibe = vuelta >= 0 ? static_cast<uint8_t>(1u << vuelta) : 0;
    int empujados = 0;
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
      const bool otra = (a.banderas & (kUnico | kPuesto)) == (kUnico | kPuesto);
      if (otra && valor >= a.mejor) continue;
      abiertos.Inserta({valor, static_cast<uint32_t>(base + j), a.destino, r->nodo,
                        static_cast<uint16_t>(r->indice), tramo, static_cast<uint8_t>(j),
                        static_cast<uint8_t>((a.banderas & kUnico) && !otra)});
      if (otra) repuestos++;
      // The entry comes out a while later: its node's table entry is
      // fetched now, to wait in the cache.
      if (En_Rango(a.destino)) __builtin_prefetch(&leidos[static_cast<size_t>(a.destino - primer_id)]);
      if ((a.banderas & (kUnico | kPuesto)) == kUnico) l->pendientes--;
      a.banderas |= kPuesto;
      a.mejor = valor;
      r->abiertos++;
      empujados++;
    }
    return empujados;
  }

  // One step: the node settled, or -1 when nothing is open.
  int Siguiente_Nodo() {
    TListaAbierta::Entrada e;
    TNodoBusqueda* p;
    for (;;) {
      if (!abiertos.Extrae(e)) return -1;
      // The next entry's node and parent record are fetched while this
      // one is worked on.
      if (const TListaAbierta::Entrada* s = abiertos.Proxima()) {
        if (En_Rango(s->destino)) {
          const size_t k = static_cast<size_t>(s->destino - primer_id);
          __builtin_prefetch(&leidos[k]);
          if (m.por_nodo) {
            const ArcoBusqueda* a = arcos.data() + k * kArcosPorNodo;
            __builtin_prefetch(a);
            __builtin_prefetch(a + kArcosPorNodo - 1);
          }
        }
        // The step marks the arc settled on the node it leaves.
        if (En_Rango(s->desde)) __builtin_prefetch(&leidos[static_cast<size_t>(s->desde - primer_id)], 1);
        __builtin_prefetch(Registro(s->padre));
      }
      p = Registro(e.padre);
      // The parent record is wanted at the end of the step.
      __builtin_prefetch(p, 1);
      // The first entry of an arc whose entries are kept to one finds the
      // arc unsettled while no arc has been put in twice: only its node's
      // flag can stop it.
      if (e.unico && repuestos == 0 ? Nodo_Cerrado(e.destino)
                                    : Cerrado(e.destino, e.desde, e.indice)) {
        p->abiertos--;
        Libera_Rama(p);
        continue;
      }
      break;
    }
    const int nodo = e.destino;
    if (!con_resto && nodo != destino && !negativos && !corredor && !largo) {
      NodoLeido* l = Leido(nodo);
      if (l->primero >= 0 && l->pendientes == 0) {
        // The node puts nothing in (see Expande): its record would be
        // freed at once, so only the record table's count moves.
        if (libres.empty()) {
          if (usados == kMaxBloques * kBloque) throw TXErrorLimitesCaminoCorto();
          if (usados == static_cast<int>(bloques.size()) * kBloque)
            bloques.emplace_back(new TNodoBusqueda[kBloque]);
          TNodoBusqueda* r = Registro(static_cast<uint32_t>(usados));
          *r = TNodoBusqueda();
          r->indice = static_cast<uint32_t>(usados);
          libres.push_back(r->indice);
          usados++;
        }
        Cierra(nodo, e.desde, e.indice);
        p->abiertos--;
        Libera_Rama(p);
        return nodo;
      }
    }
    TNodoBusqueda* r = Nuevo_Registro();
    r->nodo = nodo;
    r->g = e.valor;
    r->padre = p;
    r->arco = e.arco;
    r->corredor = e.corredor;
    // The remaining distance serves the monitor and the far limit only.
    if (con_resto) {
      const double resto = red.Punto_Nodo_Tomado(r->nodo).Distancia(p_destino, DIST_ESTIMADA);
      if (resto < R) {
        R = resto;
        lejos = R + 200000.0;
      }
    }
    const int empujados = Expande(r, e.desde, -1.0);
    Cierra(nodo, e.desde, e.indice);
    p->abiertos--;
    if (empujados == 0 && nodo != destino) {
      Libera(r);
      Libera_Rama(p);
    } else {
      p->hijos_cerrados++;
      if (nodo == destino) final = r;
    }
    return nodo;
  }

  TRedMapa& red;
  int inicio, destino;
  TCorredorRuta* corredor;
  TPuntoCoord p_inicio, p_destino;
  double D, R, lejos, elipse;
  bool largo, cerca = false;
  bool con_resto = true;
  int algoritmo, opciones;
  TRectCoordf caja_inicio, caja_destino;
  std::unique_ptr<MemoriaBusqueda> propia;  // when this thread's tables are in use
  MemoriaBusqueda& m;
  std::vector<ArcoBusqueda>& arcos;
  std::vector<int32_t>& claves;
  std::vector<NodoLeido>& leidos;
  std::vector<uint8_t>& cerrados_nodo;
  std::vector<std::unique_ptr<TNodoBusqueda[]>>& bloques;
  std::vector<uint32_t>& libres;
  TListaAbierta& abiertos;
  int usados = 0, vivos = 0;
  TNodoBusqueda* final = nullptr;
  bool marcas_propias = false;
  bool negativos = false;  // an arc of a negative (or undefined) cost was read
  uint32_t sello = 0;      // this search's stamp
  int repuestos = 0;       // entries put in for an arc already in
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
// A float's bits as an unsigned number of the same order (a zero of
// either sign equal).
inline uint32_t Bits_Orden(float v) {
  v += 0.0f;
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return (b & 0x80000000u) ? ~b : (b | 0x80000000u);
}
}  // namespace

void TListaAbierta::Inserta(const Entrada& e) {
  if (numero_ >= kMaxEntradas) throw TXErrorLimitesCaminoCorto();
  uint32_t hueco;
  if (!libres_.empty()) {
    hueco = libres_.back();
    libres_.pop_back();
    huecos_[hueco] = e;
  } else {
    hueco = static_cast<uint32_t>(huecos_.size());
    huecos_.push_back(e);
  }
  if (ordenes_.size() <= hueco) ordenes_.resize(hueco + 1);
  ordenes_[hueco] = orden_++;
  const Clave c{Bits_Orden(e.valor), hueco};
  numero_++;
  maximo_ = std::max(maximo_, numero_);
  if (!heap_ && c.valor < ultimo_) Pasa_a_Heap();
  if (heap_) {
    cubos_[0].push_back(c);
    std::push_heap(cubos_[0].begin(), cubos_[0].end(), [this](const Clave& a, const Clave& b) {
      return a.valor != b.valor ? a.valor > b.valor : ordenes_[a.hueco] > ordenes_[b.hueco];
    });
    return;
  }
  if (c.valor == ultimo_) {
    cubos_[0].push_back(c);
    return;
  }
  const int i = 32 - __builtin_clz(c.valor ^ ultimo_);
  if (!(ocupados_ >> i & 1u) || c.valor < minimos_[i]) {
    minimos_[i] = c.valor;
    minimos_hueco_[i] = hueco;
  }
  cubos_[i].push_back(c);
  ocupados_ |= uint64_t{1} << i;
}

bool TListaAbierta::Extrae(Entrada& e) {
  if (numero_ == 0) return false;
  numero_--;
  std::vector<Clave>& cero = cubos_[0];
  if (heap_) {
    std::pop_heap(cero.begin(), cero.end(), [this](const Clave& a, const Clave& b) {
      return a.valor != b.valor ? a.valor > b.valor : ordenes_[a.hueco] > ordenes_[b.hueco];
    });
    const Clave& c = cero.back();
    e = huecos_[c.hueco];
    libres_.push_back(c.hueco);
    cero.pop_back();
    return true;
  }
  if (cabeza_ == cero.size()) {
    // Bucket 0 is spent: the lowest bucket holding entries gives the new
    // last value and spreads over the buckets below it.
    cero.clear();
    cabeza_ = 0;
    const int i = __builtin_ctzll(ocupados_);
    std::vector<Clave>& cubo = cubos_[i];
    const uint32_t minimo = minimos_[i];
    ultimo_ = minimo;
    for (const Clave& c : cubo) {
      if (c.valor == minimo) {
        cero.push_back(c);
        continue;
      }
      const int j = 32 - __builtin_clz(c.valor ^ minimo);
      if (!(ocupados_ >> j & 1u) || c.valor < minimos_[j]) {
        minimos_[j] = c.valor;
        minimos_hueco_[j] = c.hueco;
      }
      cubos_[j].push_back(c);
      ocupados_ |= uint64_t{1} << j;
    }
    cubo.clear();
    ocupados_ &= ~(uint64_t{1} << i);
    // Equal values in their insertion order.
    if (cero.size() > 1)
      std::sort(cero.begin(), cero.end(),
                [this](const Clave& a, const Clave& b) { return ordenes_[a.hueco] < ordenes_[b.hueco]; });
  }
  const Clave& c = cero[cabeza_++];
  e = huecos_[c.hueco];
  libres_.push_back(c.hueco);
  return true;
}

void TListaAbierta::Pasa_a_Heap() {
  std::vector<Clave> todas(cubos_[0].begin() + static_cast<std::ptrdiff_t>(cabeza_),
                           cubos_[0].end());
  for (int i = 1; i <= 32; i++) {
    todas.insert(todas.end(), cubos_[i].begin(), cubos_[i].end());
    cubos_[i].clear();
  }
  std::make_heap(todas.begin(), todas.end(), [this](const Clave& a, const Clave& b) {
    return a.valor != b.valor ? a.valor > b.valor : ordenes_[a.hueco] > ordenes_[b.hueco];
  });
  cubos_[0] = std::move(todas);
  cabeza_ = 0;
  ocupados_ = 0;
  heap_ = true;
}

void TListaAbierta::Vacia() {
  for (std::vector<Clave>& c : cubos_) c.clear();
  huecos_.clear();
  libres_.clear();
  cabeza_ = 0;
  ocupados_ = 0;
  ultimo_ = 0;
  heap_ = false;
  orden_ = 0;
  numero_ = 0;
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

bool Busca_Camino(TRedMapa& red, int inicio, int destino, double rumbo, TRuta& ruta,
                  double& coste, TMonitorProc* monitor, TCorredorRuta* corredor, DString& error,
                  double factor) {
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
      estadistica.max_abiertos = b.abiertos.Maximo();
      estadistica.max_registros = b.usados;
    }
  } anota{b};
  b.cerca = factor < 1.4 && !corredor;
  b.con_resto = monitor || b.largo;
  b.Cierra(inicio, -1, -1);
  TNodoBusqueda* raiz = b.Nuevo_Registro();
  raiz->nodo = inicio;
  b.Expande(raiz, -1, rumbo);
  int limite = 1000000;
  bool limite_puesto = false;
  if (monitor) monitor->total = static_cast<int>(b.D);
  int pasos = 0;
  int nodo = 0;
  for (;;) {
    nodo = b.Siguiente_Nodo();
    pasos++;
    if (monitor && pasos % 100 == 0) {
      monitor->pos = std::max(0, static_cast<int>(b.D - b.R));
      DString t;
      t << static_cast<int>(b.R * 0.001) << "Km " << b.vivos;
      monitor->texto_detalle = t;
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
  estadistica.pasos = pasos;
  if (nodo == destino && b.final) {
    ruta.Vacia();
    delete ruta.puntos_onroad;
    ruta.puntos_onroad = new TVectorOnRoad();
    TVectorOnRoad& tabla = *ruta.puntos_onroad;
    coste = b.final->g;
    for (TNodoBusqueda* r = b.final; r->padre; r = r->padre) {
      r->clave = static_cast<uint32_t>(b.claves[r->arco]);
      r->longitud = b.arcos[r->arco].longitud;
      double v = red.Velocidad_Arco(r->nodo, static_cast<int>(r->clave));
      if (v < 1.0) v = kVelocidadDefecto;
      Anyade_Punto_OnRoad(tabla, r->nodo, static_cast<int>(r->clave), r->longitud,
                          static_cast<float>(v));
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
  if (datos.monitor) datos.monitor->texto_proceso = "Making the route...";
  Construye_Ruta(red, datos, modo);
  return true;
}

bool Calcula_Camino(TRedMapa& red, TDadesCamiCurt& datos, int inicio,
                    const TReferenciaRed& ref_inicio, int destino,
                    const TReferenciaRed& ref_destino, TCorredorRuta* corredor, int modo) {
  try {
    TCriticalSectionQOREntra entra(red.Bloqueo());
    if (inicio == -1 && destino == -1 && ref_inicio.clave == ref_destino.clave &&
        ((ref_inicio.desde == ref_destino.desde && ref_inicio.hasta == ref_destino.hasta) ||
         (ref_inicio.desde == ref_destino.hasta && ref_inicio.hasta == ref_destino.desde))) {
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
  if (datos.monitor) datos.monitor->total = n;
  for (int k = 0; k < n; k++) {
    if (datos.monitor) datos.monitor->pos = k + 1;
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
                      int modo) {
  if (datos.monitor) {
    datos.monitor->texto_proceso = "Searching...";
    datos.monitor->pos = 0;
  }
  TCriticalSectionQOREntra entra(red.Bloqueo());
  int nodo_destino = -1;
  TReferenciaRed ref_destino;
  if (!red.Busca_Referencia(datos.destino_red, limite, false, nodo_destino, ref_destino)) {
    datos.error = "Not found any reference at dest.!";
    return false;
  }
  datos.destino_ajustado = nodo_destino >= 0 ? red.Punto_Nodo(nodo_destino) : ref_destino.punto;
  int nodo_inicio = -1;
  TReferenciaRed ref_inicio;
  if (!red.Busca_Referencia(datos.inicio_red, limite, false, nodo_inicio, ref_inicio) &&
      !red.Busca_Referencia(datos.inicio_red, limite, false, nodo_inicio, ref_inicio)) {
    datos.error = "Not found any reference at start!";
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
  if (datos.monitor) datos.monitor->texto_proceso = "Calculating the route...";
  return Calcula_Camino(red, datos, nodo_inicio, ref_inicio, nodo_destino, ref_destino,
                        corredor.get(), modo);
}
