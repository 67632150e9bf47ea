// The path search between two nodes of a road network (uniform cost, with
// road permissions, turn bans, an optional corridor around a coarse route,
// pruning of long trips and hard table limits): the general steps, and the
// search that runs them, or the lean search when it serves, and runs again
// a more general way when a way cannot take what it meets.
#include "maps/vector/BusquedaCamino.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "maps/vector/BusquedaCaminoInternal.hpp"
#include "services/Config.hpp"

namespace kt_busqueda {

namespace {

constexpr int kMaxPasos = 1000000;
constexpr double kVelocidadDefecto = 60.0 / 3.6;
constexpr double kGradosMetro = 8.993216059187306e-6;

thread_local TEstadisticaBusqueda estadistica;
// The tables each thread keeps for its next search.
thread_local MemoriaBusqueda memoria_hilo;

}  // namespace

inline TBusquedaCamino::TBusquedaCamino(TRedMapa& red_, int inicio_, int destino_,
                                        TCorredorRuta* corredor_, double factor)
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

// Pushes the permitted arcs of record r; answers how many. An arc already
// in the open list with a value no worse is not put in again: that entry
// comes out first and settles the arc, so the later one would be dropped.
// `padre_nodo` is the node of r's parent record (-1 at the root).
//
// A node whose permitted arcs are all in already puts nothing in again
// while the values taken out only grow (no negative cost read) and no
// corridor, far limit or start heading applies: its arcs are not looked
// at again.
inline int TBusquedaCamino::Expande(TNodoBusqueda* r, int padre_nodo, double rumbo) {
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
inline int TBusquedaCamino::Expande_Rapido(TNodoBusqueda* r, NodoLeido* l, int padre_nodo) {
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
inline TNodoBusqueda* TBusquedaCamino::Registro_Paso(const TListaAbierta::Entrada& e,
                                                     TNodoBusqueda* p) {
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
inline void TBusquedaCamino::Termina_Paso(const TListaAbierta::Entrada& e, TNodoBusqueda* r,
                                          TNodoBusqueda* p, int empujados) {
  if (e.ultimo) p->abiertos = 0;
  if (empujados == 0 && e.destino != destino) {
    Libera(r);
    Libera_Rama(p);
  } else {
    p->hijos_cerrados++;
    if (e.destino == destino) final = r;
  }
}

// The node, arcs and parent record of an entry a few steps ahead are
// fetched while this one is worked on; with `desde`, the node its arc
// leaves too.
inline void TBusquedaCamino::Trae_Adelante(bool desde) {
  const TListaAbierta::Entrada* s = abiertos.Proxima(TListaAbierta::kAdelante);
  if (!s) return;
  if (En_Rango(s->destino)) Trae_Nodo(static_cast<size_t>(s->destino - primer_id));
  if (desde && En_Rango(s->desde))
    __builtin_prefetch(&leidos[static_cast<size_t>(s->desde - primer_id)], 1);
  __builtin_prefetch(Registro(s->padre), 1);
}

// Siguiente_Nodo for a `rapida` search.
inline int TBusquedaCamino::Siguiente_Rapido() {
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

// One step: the node settled, or -1 when nothing is open. Inlined into its
// one caller's loop (see the lean search's Paso_R).
[[gnu::always_inline]] inline int TBusquedaCamino::Siguiente_Nodo() {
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

}  // namespace kt_busqueda

const TEstadisticaBusqueda& Estadistica_Busqueda() { return kt_busqueda::estadistica; }

bool Busca_Camino(TRedMapa& red, int inicio, int destino, double rumbo, TRuta& ruta,
                  double& coste, TMonitorProc* monitor, TCorredorRuta* corredor, DString& error,
                  double factor) {
  // A search that meets what its way cannot take runs again a more
  // general way.
  kt_busqueda::ModoBusqueda modo = kt_busqueda::kModoTabla;
  for (;;) {
    try {
      return kt_busqueda::Busca(red, inicio, destino, rumbo, ruta, coste, monitor, corredor, error,
                                factor, modo);
    } catch (const kt_busqueda::TReiniciaBusqueda& r) {
      modo = std::min(r.modo, static_cast<kt_busqueda::ModoBusqueda>(modo - 1));
    }
  }
}
