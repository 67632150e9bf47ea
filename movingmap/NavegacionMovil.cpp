// Navigation of a mobile to a waypoint or along a route: the targets the
// user sets, the navigation step after every fix (distances, bearing,
// approach speed, time estimates, the off-route count, the target moving
// on from route point to route point) and the waypoint alarms.
//
// Threads: Calcula_Navegacion runs on the port thread inside the per-fix
// update, under the fleet lock; the user-interface operations here run
// under it too. The navigated route is walked under its points lock.
#include <cmath>

#include "base/ErrorQOR.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "services/Config.hpp"
#include "gps/ThreadPitidos.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

constexpr double kFueraDeRuta = 50.0;         // [m] from the route path
constexpr double kCercaDeRuta = 20.0;         // [m] approach alarms only this near the path
constexpr double kProximoEncadenado = 250.0;  // [m] a next point this near sounds with this one
constexpr double kAvisoDistanciaMinimo = 55.0;  // [m] no distance prompt below
constexpr double kSegundosPrevision = 5.0;    // [s] alarms look this far ahead
constexpr int kPeticionWAV = 3;               // TContenedor::Nombre_Fitx_Tipo
constexpr int kPeticionImagen = 10;

// The guidance manoeuvre a waypoint carries: its symbol number when that
// is a manoeuvre code, else none (0).
int Codigo_Maniobra(const TBaliza& b) {
  int n = 0;
  const TManiobra* tabla = Tabla_Maniobras(n);
  for (int i = 0; i < n; i++)
    if (tabla[i].codigo == b.simbolo) return b.simbolo;
  return 0;
}

// Routes computed on a road network carry spoken guidance.
bool Con_Guia(const TRuta& r) { return r.puntos_onroad != nullptr; }

int Trunca(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

void TDatosMovilMovingMap::Ini_Navegacion(TBaliza* b) {
  baliza_objetivo = b;
  if (!ruta_navegada) return;
  const int j = ruta_navegada->Busca(b);
  if (j >= 0)
    indice_tramo_ruta = j - 1;
  else
    ruta_navegada = nullptr;
}

void TDatosMovilMovingMap::Ini_Navegacion(TRuta* ruta, int inicio) {
  if (ruta == ruta_navegada) return;
  if (!ruta) baliza_objetivo = nullptr;
  ruta_navegada = ruta;
  indice_tramo_ruta = inicio - 1;
}

bool TDatosMovilMovingMap::Puede_Navegar_Atras() const { return ruta_navegada && indice_tramo_ruta >= 0; }

bool TDatosMovilMovingMap::Puede_Navegar_Siguiente() const {
  return ruta_navegada && indice_tramo_ruta < ruta_navegada->Numero_Balizas() - 2;
}

void TDatosMovilMovingMap::Navegacion_Cambia_Baliza(int pasos) {
  if (!ruta_navegada) return;
  indice_tramo_ruta += pasos;
  if (indice_tramo_ruta < -1.0) indice_tramo_ruta = -1.0;
  Calcula_Navegacion();
}

void TDatosMovilMovingMap::Crea_Wpt_Home() {
  if (!baliza_home) baliza_home = new TBaliza(this);
  baliza_home->pos = Ultimo();
  baliza_home->nom = "Home";
  baliza_home->icono = "Residence 2";
  baliza_objetivo = baliza_home;
  ruta_navegada = nullptr;
  Calcula_Navegacion();
}

void TDatosMovilMovingMap::Pon_Valor_Navegacion(double valor) {
  TCriticalSectionQOREntra bloqueo(buffer.Bloqueo_Puntos());
  const int n = buffer.puntos.Numero();
  if (n > 0 && buffer.puntos.Existe(n - 1)) buffer.puntos[n - 1].acumulado = static_cast<float>(valor);
}

void TDatosMovilMovingMap::Fuera_De_Ruta() {
  if (cuenta_fuera_ruta == 0) tiempo_fuera_ruta.Set_Ahora();
  cuenta_fuera_ruta++;
}

void TDatosMovilMovingMap::Calcula_Navegacion() {
  const int n = buffer.Numero_Puntos();
  if (n < 2) return;
  const TPuntoCoord u = Ultimo();
  // The distance along the terrain cut.
  if (corte.ruta) {
    double progreso = 0.0;
    bool en_corte = false;
    TPuntoCoord cercano;
    TCriticalSectionQOREntra bloqueo(corte.ruta->Bloqueo_Puntos());
    corte.ruta->Calcula_Navegacion_Ruta(progreso, corte.distancia_recorrida, u, en_corte, cercano, &proyeccion);
  }
  // The navigated route is read under its points lock to the end of the
  // step (user-interface edits take it too).
  TCriticalSectionQOREntra bloqueo_ruta(ruta_navegada ? &ruta_navegada->Bloqueo_Puntos() : nullptr);
  double restante = 0;
  bool en_camino = false;
  int i = -1;
  if (!ruta_navegada) {
    if (baliza_objetivo) {
      distancia_objetivo = u.Distancia(baliza_objetivo->pos, 1);
      Pon_Valor_Navegacion(-distancia_objetivo);
    }
  } else {
    TRuta& r = *ruta_navegada;
    distancia_fuera_ruta = 0;
    TPuntoCoord cercano;
    const bool pasada =
        r.Calcula_Navegacion_Ruta(indice_tramo_ruta, distancia_en_ruta, u, en_camino, cercano, &proyeccion);
    Pon_Valor_Navegacion(distancia_en_ruta);
    restante = r.Distancia_Desde(Trunca(indice_tramo_ruta + 1));
    i = Trunca(indice_tramo_ruta);
    const int k = r.Numero_Balizas();
    if (i + 1 < k) {
      TBaliza& siguiente = r.Punto(i + 1);
      baliza_objetivo = &siguiente;
      if (!en_camino) {
        Fuera_De_Ruta();
      } else {
        siguiente_baliza_ruta.pos = cercano;
        siguiente_baliza_ruta.nom = siguiente.nom;
        siguiente_baliza_ruta.icono = siguiente.icono;
        siguiente_baliza_ruta.simbolo = siguiente.simbolo;
        if (TContenedor* c = siguiente.GetContenedor(0)) {
          const TStringNomFitx imagen = c->Nombre_Fitx_Tipo(kPeticionImagen);
          if (!imagen.IsEmpty()) {
            siguiente_baliza_ruta.icono = imagen.c_str();
            siguiente_baliza_ruta.simbolo = 0;
          }
        }
        baliza_objetivo = &siguiente_baliza_ruta;
        distancia_objetivo = r.Distancia_Hasta(i + 1) - distancia_en_ruta;
        distancia_fuera_ruta = u.Distancia(cercano, 1);
        if (distancia_fuera_ruta >= kFueraDeRuta)
          Fuera_De_Ruta();
        else
          cuenta_fuera_ruta = 0;
      }
      if (!pasada && r.Existe(i + 1) && distancia_fuera_ruta < kCercaDeRuta && indice_tramo_ruta > 0.001)
        Alarma_Pasando_Baliza(r.Punto(i + 1), false, distancia_objetivo);
      if (pasada && !Con_Guia(r) && r.Existe(i)) Alarma_Pasando_Baliza(r.Punto(i), true, 0);
    } else {
      if (pasada && r.Existe(i)) Alarma_Pasando_Baliza(r.Punto(i), true, 0);
      indice_tramo_ruta = rumbo_objetivo = velocidad_aproximacion = distancia_objetivo = distancia_total = -1.0;
      tiempo_objetivo = tiempo_fin_ruta = distancia_en_ruta = -1.0;
      ruta_navegada = nullptr;
      baliza_objetivo = nullptr;
    }
  }
  if (!baliza_objetivo) return;
  TBaliza* destino = baliza_objetivo;
  if (ruta_navegada && ruta_navegada->Existe(i + 1)) destino = &ruta_navegada->Punto(i + 1);
  if (!en_camino) distancia_objetivo = u.Distancia(destino->pos, 1);
  rumbo_objetivo = u.Calcula_Rumbo(destino->pos);
  distancia_total = distancia_objetivo + restante;
  velocidad_aproximacion = buffer.Ritmo_Valor_Acumulado(n - 1);
  if (ruta_navegada) {
    TDifTemps tramo, total;
    if (ruta_navegada->Tiempo_Restante(i, distancia_objetivo, tramo, total)) {
      tiempo_objetivo = tramo.segundos;
      tiempo_fin_ruta = total.segundos;
      return;
    }
  }
  if (std::fabs(velocidad_aproximacion) < 0.0001) {
    tiempo_objetivo = tiempo_fin_ruta = -1.0;
  } else {
    tiempo_objetivo = distancia_objetivo / velocidad_aproximacion;
    tiempo_fin_ruta = distancia_total / velocidad_aproximacion;
  }
}

void TDatosMovilMovingMap::Alarma_Pasando_Baliza(TBaliza& b, bool pasada, double distancia) {
  TListaSonidos lista(8, 8);
  int c = Codigo_Maniobra(b);
  if (ruta_navegada && !Con_Guia(*ruta_navegada)) c = 0;
  TStringNomFitx sonido;
  bool disparada = false;
  TContenedor* contenedor = b.GetContenedor(0);
  if (contenedor) {
    sonido = contenedor->Nombre_Fitx_Tipo(kPeticionWAV);
    if (!pasada) {
      const double t = distancia - kSegundosPrevision * velocidad;
      disparada = contenedor->Purga_Distancias(t);
      if (disparada && t > kAvisoDistanciaMinimo) Genera_Aviso_Distancia(t, lista);
    }
  } else {
    disparada = pasada;
  }
  if ((!contenedor || !pasada) && !disparada) return;
  if (sonido.IsEmpty() && c == 0) sonido = config_global.Nombre_Fitx_Alarma.Copia().c_str();
  if (!sonido.IsEmpty() && c == 0) lista.Inserta(&sonido);
  if (sonido.IsEmpty() && c == 0) return;
  if (sonido.IsEmpty() || c != 0) Genera_Aviso_Voz_Rotonda(c, lista);
  if (ruta_navegada) {
    TRuta& r = *ruta_navegada;
    const int j = r.Busca(&b);
    if (j >= 0 && r.Existe(j + 1) && r.Distancia_Entre(j, j + 1) < kProximoEncadenado) {
      TContenedor* otro = r.Punto(j + 1).GetContenedor(0);
      const TStringNomFitx siguiente = otro ? otro->Nombre_Fitx_Tipo(kPeticionWAV) : TStringNomFitx();
      if (!siguiente.IsEmpty()) {
        TStringNomFitx luego;
        if (Genera_Aviso_Voz(MANIOBRA_LUEGO, luego)) lista.Inserta(&luego);
        lista.Inserta(&siguiente);
      }
    }
  }
  if (sonido.es_extension("WAV")) Pitidos().Pon_Lista_Sonidos(lista, false);
}
