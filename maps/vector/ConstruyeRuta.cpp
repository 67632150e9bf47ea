// Route requests on a road network around the path search: snapping both
// ends, the straight route, both ends on one arc, the search with its
// relaxed retry, and the building of the route from its guidance table.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/MonitorProc.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/BusquedaCaminoInternal.hpp"
#include "maps/vector/CorredorRuta.hpp"
#include "services/Config.hpp"

void Libera_Params_Routing(TDadesCamiCurt& datos) { datos.error = DString(); }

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

// Removes the temporary nodes on every way out.
struct Borra_Temporales {
  TRedMapa& red;
  ~Borra_Temporales() { red.Borra_Nodos_Temporales(); }
};

// Whether the routing options let a route go from node `de` straight to
// node `a` along one of its arcs.
bool Permitido_Entre(TRedMapa& red, int de, int a) {
  TCursorNodo c;
  if (!c.Carga(red, de)) return false;
  const int opciones = config_global.Params_Shortest_Route;
  for (int j = 0; j < c.Num_Arcos(); j++)
    if (c.Destino(j) == a && kt_busqueda::Arco_Permitido(c, j, opciones)) return true;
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
