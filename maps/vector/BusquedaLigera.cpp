// The lean search (see TBusquedaCamino::Tabla_Sirve): the steps of a
// search whose ends and arcs all lie in the search's table of nodes, on
// records of one array and open entries of sixteen bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "maps/vector/BusquedaCaminoInternal.hpp"

namespace kt_busqueda {

inline RegistroRapido& TBusquedaCamino::Reg(uint32_t i) { return registros_p[i]; }

inline uint32_t TBusquedaCamino::Nuevo_R() {
  if (!libres.empty()) {
    const uint32_t i = libres.back();
    libres.pop_back();
    return i;
  }
  if (usados == limite_registros) throw TXErrorLimitesCaminoCorto();
  if (static_cast<size_t>(usados) == m.rapidos.size()) Crece_R();
  return static_cast<uint32_t>(usados++);
}

inline void TBusquedaCamino::Efimero_R() {
  if (!libres.empty()) return;
  if (usados == limite_registros) throw TXErrorLimitesCaminoCorto();
  if (static_cast<size_t>(usados) == m.rapidos.size()) Crece_R();
  libres.push_back(static_cast<uint32_t>(usados++));
}

// The records' array grows by halves up to the limit; no reference to a
// record is held across a new one.
inline void TBusquedaCamino::Crece_R() {
  const size_t n = m.rapidos.size();
  m.rapidos.resize(std::min(n + n / 2 + 1, static_cast<size_t>(limite_registros)));
  registros_p = m.rapidos.data();
}

inline void TBusquedaCamino::Libera_R(uint32_t i) {
  if (static_cast<int>(libres.size()) >= limite_registros) throw TXErrorLimitesCaminoCorto();
  libres.push_back(i);
}

inline void TBusquedaCamino::Libera_Rama_R(uint32_t i) {
  for (;;) {
    RegistroRapido& r = Reg(i);
    if (r.abiertos != 0 || r.hijos_cerrados != 0 || r.padre == kSinPadre) return;
    const uint32_t p = r.padre;
    Libera_R(i);
    if (Reg(p).hijos_cerrados > 0) Reg(p).hijos_cerrados--;
    i = p;
  }
}

inline void TBusquedaCamino::Suelta_R(uint32_t i) {
  Reg(i).abiertos = 0;
  Libera_Rama_R(i);
}

// Leido for a node of the table.
inline NodoLeido* TBusquedaCamino::Leido_R(int nodo) {
  NodoLeido* l = leidos_p + (nodo - primer_id);
  if (l->sello != sello) {
    Estrena(l, nodo, false);
    if (negativos) throw TReiniciaBusqueda{kModoGeneral};
  }
  return l;
}

// Expande_Rapido on the table.
inline int TBusquedaCamino::Expande_R(uint32_t ri, NodoLeido* l, int padre_nodo) {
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
inline void TBusquedaCamino::Adelante_R() {
  const TListaRapida::Entrada* s = m.rapida.Proxima(TListaRapida::kAdelante);
  if (!s) return;
  if (!Lleno_R(s->destino))
    Trae_Nodo(static_cast<size_t>(s->destino - primer_id));
  else if (!(s->banderas & TListaRapida::kUltima))
    return;
  __builtin_prefetch(&Reg(s->padre), 1);
}

// Gastado for a node of the table, from the full nodes' bits alone.
inline bool TBusquedaCamino::Lleno_R(int nodo) const {
  const unsigned k = static_cast<unsigned>(nodo - primer_id);
  return nodo != destino && (llenos_p[k >> 6] >> (k & 63) & 1u);
}

// One step (Siguiente_Rapido). Inlined into its one caller's loop: a member
// function the compiler sees from other files is not inlined as called
// once, as it was while the search was one file.
[[gnu::always_inline]] inline int TBusquedaCamino::Paso_R() {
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
int TBusquedaCamino::Busca_Rapida(int limite, int& pasos) {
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
void TBusquedaCamino::Camino_R(std::vector<std::pair<int, uint32_t>>& camino) const {
  for (uint32_t i = final_r; m.rapidos[i].padre != kSinPadre; i = m.rapidos[i].padre) {
    const RegistroRapido& r = m.rapidos[i];
    const int desde = m.rapidos[r.padre].nodo;
    const int base = leidos[static_cast<size_t>(desde - primer_id)].primero;
    camino.emplace_back(r.nodo, static_cast<uint32_t>(base) + r.indice);
  }
}

}  // namespace kt_busqueda
