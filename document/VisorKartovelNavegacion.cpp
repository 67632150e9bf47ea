// Navigation of the selected mobile from the view: to a waypoint, an
// address, Home or a popup's waypoint, straight or on road along the route
// "NavigationRoute.rte"; the off-road/on-road switch and the routing
// options, which restart an on-road navigation to the newest history
// waypoint; on every fix, the route recomputed in the background while the
// mobile is off it, and the turn instructions extended ahead of it.
#include "base/DString.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/ThreadRouting.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/vector/RedMapa.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

constexpr char kRutaNavegacion[] = "NavigationRoute.rte";
constexpr double kVelocidadSinRumbo = 1.0;  // [m/s] below: no course for the route
constexpr int kMaxLugares = 10;
constexpr double kEsperaFueraRuta = 4.0;       // [s] off the route before a new one is asked for
constexpr double kMargenInstrucciones = 5.0;   // [points] ahead of the mobile still instructed

bool En_Carretera() { return config_global.OffRoadOnRoadMode == 1; }

}  // namespace

void TVisor_Kartovel_Comun::Moving_Map_Goto_Waypoint(TBaliza* baliza) {
  if (!datos || !baliza) return;
  TControlFlota& flota = datos->control_flota;
  TDatosMovilMovingMap* movil = flota.MovilSeleccionado();
  if (!movil) return;
  // A new route being computed in the background leads to the old
  // destination.
  if (thread_routing) thread_routing->Olvida();
  if (En_Carretera() && Carga_Mapa_Vectorial_Routing()) {
    TRuta* ruta = movil->ruta_navegada;
    if (!(ruta && datos->Verifica_Objeto(ruta) && ruta->nombre == kRutaNavegacion))
      ruta = datos->rutas.Busca_Ruta_OnRoad();
    flota.Cancela_Navegacion();
    Invalidate(nullptr);
    const double rumbo = movil->velocidad < kVelocidadSinRumbo ? -1.0 : movil->rumbo;
    const bool nueva = ruta == nullptr;
    if (nueva) ruta = new TRuta(&datos->rutas);
    // The waypoint may be a point of the navigation route itself, which
    // the new route replaces: its place and name are taken first, and a
    // failed route leaves nothing to navigate to.
    const bool de_la_ruta = !nueva && ruta->Indice_Elemento(baliza) >= 0;
    const TPuntoCoord destino = baliza->pos;
    DString nombre(baliza->nom.c_str());
    if (Crea_Ruta_Routing(movil->Ultimo(), rumbo, destino, *ruta)) {
      ruta->nombre = kRutaNavegacion;
      ruta->TeGuarde();
      if (nueva) datos->rutas.Inserta(ruta, -1);
      if (!flota.EsActivo()) StartMovingMap_Silent();
      flota.Ini_Navegacion(ruta, 1, true);
      flota.CreaNuevoWptHistorico(destino, nombre);
      Modificado_Objetos(false, ruta);
      return;
    }
    if (nueva) delete ruta;
    if (de_la_ruta) return;
  }
  if (!flota.EsActivo()) StartMovingMap_Silent();
  flota.Ini_Navegacion(baliza);
}

void TVisor_Kartovel_Comun::Moving_Map_Goto_Geocode(const TGeoCode& geocode) {
  if (!datos) return;
  config_global.OffRoadOnRoadMode = 1;
  VectorP<TGeoCode> lugares(kMaxLugares, kMaxLugares, true);
  DString letras;
  datos->Geocode_a_Coords(geocode, lugares, 1, kMaxLugares, letras);
  const TGeoCode& lugar = lugares.Numero() > 0 ? lugares[0] : geocode;
  DString texto;
  lugar.A_StrCurt(texto);
  datos->control_flota.CreaNuevoWptHistorico(lugar.punto, texto);
  Moving_Map_Goto_Waypoint(datos->control_flota.GetUltimaBalizaHistorics());
}

bool TVisor_Kartovel_Comun::Carga_Mapa_Vectorial_Routing() {
  if (!datos) return false;
  if (datos->charts.Hay_Mapa_Routing()) return true;
  TPuntoCoord p = datos->control_flota.Ultimo();
  if (!p.Rellenado()) {
    double escala = 0.0;
    if (!dc.Obten_Centro(p, escala)) return false;
  }
  TStringNomFitx fichero;
  {
    TUsoIndiceMapas uso(datos->indice_mapas);
    if (!uso.Libre()) return false;
    const int i = datos->indice_mapas->Busca_Mejor_Mapa_En(p, true, -1.0, 1, 1);
    if (i < 0) return false;
    fichero = datos->indice_mapas->mapas[i].nombre;
  }
  Abrir_Chart(fichero.c_str(), 2, false, nullptr);
  return datos->charts.HayMapasGeocodes();
}

void TVisor_Kartovel_Comun::Click_Command_MovingMap_Goto_Home() {
  if (!datos) return;
  if (TBaliza* home = datos->control_flota.GetHome()) Moving_Map_Goto_Waypoint(home);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Waypoints_Goto(TElementoGPS* elemento) {
  if (!datos) return;
  if (TBaliza* w = datos->Busca_Waypoint(elemento)) Moving_Map_Goto_Waypoint(w);
}

void TVisor_Kartovel_Comun::Click_Command_MovingMap_OffRoad_OnRoad() {
  if (!datos) return;
  config_global.OffRoadOnRoadMode = config_global.OffRoadOnRoadMode == 0 ? 1 : 0;
  Actu_Checks_Global();
  TControlFlota& flota = datos->control_flota;
  TDatosMovilMovingMap* movil = flota.MovilSeleccionado();
  if (!movil || !movil->Navegacion_Activada()) return;
  if (En_Carretera()) {
    if (movil->baliza_objetivo && !movil->ruta_navegada) Moving_Map_Goto_Waypoint(movil->baliza_objetivo);
    return;
  }
  TBaliza* historico = flota.GetUltimaBalizaHistorics();
  if (!movil->ruta_navegada || !movil->opcion_en_carretera || !historico) return;
  TRuta* ruta = movil->ruta_navegada;
  flota.Cancela_Navegacion();
  Elimina_Objeto(ruta);
  Moving_Map_Goto_Waypoint(historico);
}

void TVisor_Kartovel_Comun::Click_Command_MovingMap_Routing_Options_x(int id) {
  static const struct {
    int id, bit;
  } kOpciones[] = {{2503, 1}, {2504, 2}, {2505, 16}, {2506, 8}, {2507, 64}};
  if (id == 2501 || id == 2502) {
    config_global.Algorithm_Shortest_Route = id - 2501;
  } else {
    bool hecho = false;
    for (const auto& o : kOpciones)
      if (o.id == id) {
        config_global.Params_Shortest_Route = config_global.Params_Shortest_Route ^ o.bit;
        hecho = true;
      }
    if (!hecho) return;
  }
  if (!datos) return;
  TControlFlota& flota = datos->control_flota;
  TDatosMovilMovingMap* movil = flota.MovilSeleccionado();
  TBaliza* historico = flota.GetUltimaBalizaHistorics();
  if (!movil || !movil->ruta_navegada || !movil->opcion_en_carretera || !En_Carretera() || !historico) return;
  TRuta* ruta = movil->ruta_navegada;
  flota.Cancela_Navegacion();
  Elimina_Objeto(ruta);
  Moving_Map_Goto_Waypoint(historico);
}

std::unique_ptr<TThreadRouting> TVisor_Kartovel_Comun::Crea_Thread_Routing() {
  return std::make_unique<TThreadRouting>(&datos->charts);
}

void TVisor_Kartovel_Comun::Actu_Thread_Routing(TDatosMovilMovingMap& movil) {
  if (!datos) return;
  TControlFlota& flota = datos->control_flota;
  bool pedido = false, recogido = false;
  if (movil.ruta_navegada && movil.cuenta_fuera_ruta >= 1 && movil.opcion_en_carretera) {
    TTempsUTC ahora;
    ahora.Set_Ahora();
    if ((ahora - movil.tiempo_fuera_ruta).segundos > kEsperaFueraRuta) {
      if (!thread_routing) thread_routing = Crea_Thread_Routing();
      thread_routing->Pide_Calculo(movil.ruta_navegada, movil.Ultimo(), movil.rumbo);
      pedido = true;
    }
  }
  if (thread_routing) {
    // A result for a route the mobile no longer follows (navigation
    // cancelled or moved to another route) is dropped.
    if (thread_routing->Ruta_Pedida() != movil.ruta_navegada) thread_routing->Olvida();
    if (TRuta* ruta = thread_routing->Recoge_Ruta()) {
      movil.tiempo_fuera_ruta.Set_Ahora();
      flota.Ini_Navegacion(nullptr, 0, true);
      flota.Ini_Navegacion(ruta, 1, true);
      apuntado = nullptr;
      Modificado_Objetos(false, ruta);
      recogido = true;
    }
  }
  if (pedido || recogido) return;
  TRuta* ruta = movil.ruta_navegada;
  if (!ruta || !ruta->puntos_onroad) return;
  const int procesados = ruta->puntos_onroad->puntos_procesados;
  if (procesados >= ruta->Numero_Balizas()) return;
  if (procesados < movil.indice_tramo_ruta + kMargenInstrucciones) Extiende_Instrucciones(*ruta, movil.indice_tramo_ruta);
}
