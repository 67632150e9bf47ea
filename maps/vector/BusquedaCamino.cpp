// The path search on a road network and the route requests built on it.
#include "maps/vector/BusquedaCamino.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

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

// The heap's order: the smallest key value on top, the earlier insertion
// first among equal values.
struct Mayor {
  bool operator()(const TListaAbierta::Entrada& a, const TListaAbierta::Entrada& b) const {
    if (a.valor != b.valor) return a.valor > b.valor;
    return a.orden > b.orden;
  }
};

// The state of one search.
class TBusquedaCamino {
 public:
  TBusquedaCamino(TRedMapa& red_, int inicio_, int destino_, TCorredorRuta* corredor_,
                  double factor)
      : red(red_), inicio(inicio_), destino(destino_), corredor(corredor_) {
    p_inicio = red.Punto_Nodo(inicio);
    p_destino = red.Punto_Nodo(destino);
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

  TNodoBusqueda* Nuevo_Registro() {
    if (!libres.empty()) {
      TNodoBusqueda* r = libres.back();
      libres.pop_back();
      *r = TNodoBusqueda();
      vivos++;
      return r;
    }
    if (usados == static_cast<int>(bloques.size()) * kBloque) {
      if (static_cast<int>(bloques.size()) >= kMaxBloques) throw TXErrorLimitesCaminoCorto();
      bloques.emplace_back(new TNodoBusqueda[kBloque]);
    }
    TNodoBusqueda* r = &bloques[usados / kBloque][usados % kBloque];
    usados++;
    *r = TNodoBusqueda();
    vivos++;
    estadistica.max_registros = std::max(estadistica.max_registros, usados);
    return r;
  }
  void Libera(TNodoBusqueda* r) {
    if (static_cast<int>(libres.size()) >= kMaxLiberados) throw TXErrorLimitesCaminoCorto();
    r->nodo = -1;
    libres.push_back(r);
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

  // Pushes the permitted arcs of record r; answers how many.
  int Expande(TNodoBusqueda* r, double rumbo) {
    TCursorNodo c;
    if (!c.Carga(red, r->nodo)) return 0;
    const int n = c.Num_Arcos();
    int padre_nodo = r->padre ? r->padre->nodo : -1;
    int vuelta = -1;
    if (r->padre)
      for (int i = 0; i < n && vuelta < 0; i++)
        if (c.Destino(i) == padre_nodo) vuelta = i;
    // The arcs are read first: the lookups below may unload this cell.
    struct Arco {
      int destino, clase, tipo, giro, barrera;
      bool abierto, principal;
      int clave;
      float longitud;
    };
    // The open flag counts only with option 64, the main-road flag only
    // inside a corridor.
    const bool con_abierto = (opciones & 64) != 0;
    Arco arcos[8];
    for (int j = 0; j < n; j++)
      arcos[j] = {c.Destino(j), c.Clase(j), c.Tipo(j), vuelta >= 0 ? c.Giro(vuelta, j) : 3,
                  c.Barrera(j), con_abierto ? c.Abierto(j) : true,
                  corredor ? c.Principal(j) : true, c.Clave(j), c.Longitud(j)};
    int empujados = 0;
    for (int j = 0; j < n; j++) {
      const Arco& a = arcos[j];
      if (r->padre && a.destino == padre_nodo) continue;
      if (red.Esta_Cerrado(a.destino, r->nodo, j)) continue;
      int16_t tramo = r->corredor;
      bool fuera_cajas = false;
      if (corredor || largo) {
        const TPuntoCoord pt = red.Punto_Nodo(a.destino);
        if (corredor) {
          const int t = corredor->Tramo_de_Punto(pt, r->corredor);
          fuera_cajas = !Dentro(caja_inicio, pt) && !Dentro(caja_destino, pt);
          if (t < 0 && fuera_cajas) {
            red.Fija_Cerrado(a.destino, -1, -1);
            continue;
          }
          tramo = static_cast<int16_t>(t < 0 ? 0 : t);
        } else {
          if (pt.Distancia(p_inicio, DIST_PLANA) + pt.Distancia(p_destino, DIST_PLANA) > elipse) {
            red.Fija_Cerrado(a.destino, -1, -1);
            continue;
          }
          if (cerca && pt.Distancia(p_destino, DIST_PLANA) > lejos) {
            red.Fija_Cerrado(a.destino, -1, -1);
            continue;
          }
        }
      }
      if (a.clase == 0 && !(opciones & 32)) continue;
      if (!a.abierto && (opciones & 64)) continue;
      if ((a.tipo == 2 && !(opciones & 2)) || (a.tipo == 4 && !(opciones & 4)) ||
          (a.tipo == 5 && !(opciones & 8)) || (a.tipo == 7 && !(opciones & 16)) ||
          (a.tipo == 6 && !(opciones & 1)))
        continue;
      if (a.giro == 0) continue;
      if (a.barrera != 0) continue;
      if (corredor && fuera_cajas && !a.principal) continue;
      if (rumbo > -0.1) {
        TCursorNodo cj;
        if (cj.Carga(red, r->nodo)) {
          double b = 0;
          DString nombre;
          int capa = 0;
          Geometria_Arco(cj, j, b, nombre, capa);
          if (std::fabs(Diferencia_Rumbos(rumbo, b)) > M_PI / 2) continue;
        }
      }
      double coste = a.longitud;
      if (algoritmo == 1) {
        int k = a.clase;
        if (k < 5) k--;
        if (k < 2) k = 2;
        coste = a.longitud / k;
      }
      abiertos.Inserta({r, a.destino, static_cast<uint32_t>(a.clave),
                        static_cast<float>(r->g + coste), a.longitud, tramo,
                        static_cast<uint8_t>(j), 0});
      estadistica.max_abiertos = std::max(estadistica.max_abiertos, abiertos.Numero());
      r->abiertos++;
      empujados++;
    }
    return empujados;
  }

  // One step: the node settled, or -1 when nothing is open.
  int Siguiente_Nodo() {
    TListaAbierta::Entrada e;
    for (;;) {
      if (!abiertos.Extrae(e)) return -1;
      TNodoBusqueda* p = e.padre;
      if (red.Esta_Cerrado(e.destino, p->nodo, e.arco)) {
        p->abiertos--;
        Libera_Rama(p);
        continue;
      }
      break;
    }
    TNodoBusqueda* r = Nuevo_Registro();
    r->nodo = e.destino;
    r->g = e.valor;
    r->padre = e.padre;
    r->clave = e.clave;
    r->longitud = e.longitud;
    r->corredor = e.corredor;
    // The remaining distance serves the monitor and the far limit only.
    if (con_resto) {
      const double resto = red.Punto_Nodo(r->nodo).Distancia(p_destino, DIST_ESTIMADA);
      if (resto < R) {
        R = resto;
        lejos = R + 200000.0;
      }
    }
    const int empujados = Expande(r, -1.0);
    red.Fija_Cerrado(r->nodo, e.padre->nodo, e.arco);
    e.padre->abiertos--;
    if (empujados == 0 && r->nodo != destino) {
      Libera(r);
      Libera_Rama(e.padre);
    } else {
      e.padre->hijos_cerrados++;
      if (r->nodo == destino) final = r;
    }
    return e.destino;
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
  TListaAbierta abiertos;
  std::vector<std::unique_ptr<TNodoBusqueda[]>> bloques;
  std::vector<TNodoBusqueda*> libres;
  int usados = 0, vivos = 0;
  TNodoBusqueda* final = nullptr;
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

void TListaAbierta::Inserta(const Entrada& e) {
  if (static_cast<int>(heap_.size()) >= kMaxEntradas) throw TXErrorLimitesCaminoCorto();
  heap_.push_back(e);
  heap_.back().orden = orden_++;
  std::push_heap(heap_.begin(), heap_.end(), Mayor());
  maximo_ = std::max(maximo_, static_cast<int>(heap_.size()));
}

bool TListaAbierta::Extrae(Entrada& e) {
  if (heap_.empty()) return false;
  std::pop_heap(heap_.begin(), heap_.end(), Mayor());
  e = heap_.back();
  heap_.pop_back();
  return true;
}

void TListaAbierta::Vacia() {
  heap_.clear();
  orden_ = 0;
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
  b.cerca = factor < 1.4 && !corredor;
  b.con_resto = monitor || b.largo;
  red.Fija_Cerrado(inicio, -1, -1);
  TNodoBusqueda* raiz = b.Nuevo_Registro();
  raiz->nodo = inicio;
  b.Expande(raiz, rumbo);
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
