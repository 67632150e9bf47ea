// One path search of BusquedaCamino.hpp, shared by the files that make it:
// BusquedaCamino.cpp (the search and its general steps), BusquedaLigera.cpp
// (the lean search) and MemoriaBusqueda.cpp (the tables it takes from its
// thread and gives back). The settled flags, the nodes read and the records
// are here, inline: every step of either search uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/vector/CorredorRuta.hpp"
#include "maps/vector/ListaAbierta.hpp"
#include "maps/vector/MemoriaBusqueda.hpp"
#include "maps/vector/RedMapa.hpp"

namespace kt_busqueda {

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

// Ways of running a search, from the leanest: the lean search on the
// nodes of the table (Busca_Rapida), spent entries left out (Siguiente_Rapido,
// or Siguiente_Nodo with a monitor), the general one.
enum ModoBusqueda { kModoGeneral = 0, kModoGastadas = 1, kModoTabla = 2 };

// A search that must run again another way.
struct TReiniciaBusqueda {
  ModoBusqueda modo = kModoGeneral;
};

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

// The state of one search.
class TBusquedaCamino {
 public:
  TBusquedaCamino(TRedMapa& red_, int inicio_, int destino_, TCorredorRuta* corredor_,
                  double factor);
  // Hands the start of an outer search back to the network, and keeps the
  // thread's tables for its next search or gives them back
  // (MemoriaBusqueda.cpp).
  ~TBusquedaCamino();
  // Takes the thread's tables for this search (MemoriaBusqueda.cpp).
  void Prepara_Marcas();

  // --- the settled flags and the nodes read ---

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

  // --- the corridor's end boxes ---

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

  // --- the records of the general search ---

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

  // --- the general search's steps (BusquedaCamino.cpp) ---

  int Expande(TNodoBusqueda* r, int padre_nodo, double rumbo);
  int Expande_Rapido(TNodoBusqueda* r, NodoLeido* l, int padre_nodo);
  TNodoBusqueda* Registro_Paso(const TListaAbierta::Entrada& e, TNodoBusqueda* p);
  void Termina_Paso(const TListaAbierta::Entrada& e, TNodoBusqueda* r, TNodoBusqueda* p,
                    int empujados);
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
  void Trae_Adelante(bool desde);
  int Siguiente_Rapido();
  int Siguiente_Nodo();

  // --- the lean search (BusquedaLigera.cpp) ---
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
  RegistroRapido& Reg(uint32_t i);
  uint32_t Nuevo_R();
  void Efimero_R();
  void Crece_R();
  void Libera_R(uint32_t i);
  void Libera_Rama_R(uint32_t i);
  void Suelta_R(uint32_t i);
  NodoLeido* Leido_R(int nodo);
  int Expande_R(uint32_t ri, NodoLeido* l, int padre_nodo);
  void Adelante_R();
  bool Lleno_R(int nodo) const;
  int Paso_R();
  int Busca_Rapida(int limite, int& pasos);
  void Camino_R(std::vector<std::pair<int, uint32_t>>& camino) const;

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

}  // namespace kt_busqueda
