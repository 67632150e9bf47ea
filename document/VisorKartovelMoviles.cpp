// Commands of the handheld view on route navigation, waypoints made with the
// waypoint dialog, Home, and the mobiles of the fleet.

#include "base/DString.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/BalizaDllDlg.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/GeoCode.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

constexpr int kTituloInicioRuta = 8;  // "Balizas"
constexpr char kPrefijoWpt[] = "wpt";

// The fleet's mobile that the element is, or null.
TDatosMovilMovingMap* Movil_De(TControlFlota& flota, TElementoGPS* e) {
  // Elements are compared by address, after the cast to the base type that the caller's pointer
  // has. An element that is no mobile of the fleet gives null, so the popup commands can pass
  // whatever was under the pointer.
  if (!e) return nullptr;
  for (int i = 0; i < flota.Numero_Moviles(); ++i)
    if (static_cast<TElementoGPS*>(&flota[i]) == e) return &flota[i];
  return nullptr;
}

}  // namespace

// --- route navigation --------------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_Popup_Rutas_Activar(TElementoGPS* elemento) {
  TRuta* ruta = datos ? datos->Busca_Ruta(elemento) : nullptr;
  if (!ruta) return;
  // The answer is a point index, so 0 is a valid start and only a negative answer leaves the
  // navigation as it was.
  const int inicio = Pregunta_Baliza_Ruta(*ruta, Idioma_Balizas[kTituloInicioRuta]);
  if (inicio >= 0) datos->control_flota.Ini_Navegacion(ruta, inicio, false);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Navega_Ruta() {
  auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos);
  if (!doc) return;
  // With no route in the document the open command runs first. The count is read again below,
  // because the user may cancel it or the file may fail to load.
  if (doc->rutas.rutas.Numero() == 0) doc->Click_Command_Rutas_Abrir();
  VectorP<TRuta>& rutas = doc->rutas.rutas;
  if (rutas.Numero() == 0) return;
  TRuta* elegida = rutas.Numero() == 1 ? &rutas[0] : Pregunta_Ruta();
  // The choice is looked up in the document again before use, and a null answer from the question
  // ends the command here.
  if (elegida && doc->Busca_Ruta(elegida)) Click_Command_Popup_Rutas_Activar(elegida);
}

// Takes the first route of the list without asking which one, but the starting point is still
// asked for by the popup command it goes through.
void TVisor_KartovelQuivet::ActivaNavegacionRuta0() {
  if (datos && datos->rutas.rutas.Numero() > 0) Click_Command_Popup_Rutas_Activar(&datos->rutas.rutas[0]);
}

// --- waypoints through the waypoint dialog ---------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_Popup_Waypoints_Propiedades(TElementoGPS* elemento) {
  TBaliza* w = datos ? datos->Busca_Waypoint(elemento) : nullptr;
  if (w && Ejec_Dialog_Baliza(*w, 0)) Invalidate(nullptr);
}

// The waypoint is filled in completely, shown in the dialog and added to the user's container only
// when accepted. Until that call it belongs to this method, which must delete it on every way out.
void TVisor_KartovelQuivet::Click_Command_Popup_Waypoints_Create_Cursor() {
  if (!datos) return;
  TPuntoCoord c;
  // The popup point may have no coordinates in the current view. This is tested before anything is
  // allocated, so the early return has nothing to free.
  if (!dc_propio.cvar_inv(punto_popup, c)) return;
  TBalizas* user = datos->BalizasUserN();
  auto* w = new TBaliza(user);
  w->pos = c;
  TGeoCode direccion;
  // The address is optional: when the lookup fails the waypoint is made all the same, with its
  // description left as constructed.
  if (datos->Coords_a_Geocode(c, direccion, static_cast<int>(dc_propio.EscalaMpix()))) {
    DString texto;
    direccion.A_StrTot(texto);
    w->descripcion = texto;
  }
  // The default name is set before the dialog opens, so the user sees it there and can change it.
  user->Set_Nombre_porDefecto(*w, kPrefijoWpt);
  if (!Ejec_Dialog_Baliza(*w, 1)) {
    delete w;
    return;
  }
  user->Anyade(*w, -1, true);
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Crear_Marca_Pos_GPS_Dlg() {
  if (!datos || !datos->control_flota.EsActivo()) return;
  TBalizas* user = datos->BalizasUserN();
  auto* w = new TBaliza(user);
  // The position is the fleet's last one, read once before the dialog opens; a mobile that moves
  // on while the dialog is up does not shift the waypoint.
  w->pos = datos->control_flota.Ultimo();
  user->Set_Nombre_porDefecto(*w, nullptr);
  if (!Ejec_Dialog_Baliza(*w, 1)) {
    delete w;
    return;
  }
  user->Anyade(*w, -1, true);
  Modificado_Objetos(false, nullptr);
}

// Accepts either a waypoint or a route. For a route the victim is its selected point: with 5
// points, index 4 removes the last one, while -1 or 5 removes nothing.
void TVisor_KartovelQuivet::Click_Command_Popup_Waypoints_Eliminar(TElementoGPS* elemento) {
  if (!datos) return;
  TBaliza* w = datos->Busca_Waypoint(elemento);
  if (!w) {
    TRuta* ruta = datos->Busca_Ruta(elemento);
    if (ruta && punto_seleccionado >= 0 && punto_seleccionado < ruta->Numero_Balizas())
      w = &ruta->Punto(punto_seleccionado);
  }
  if (!w) return;
  // The optional waypoint library is told first.
  if (Carga_DllDlg(DllDlg_Programa())) Elimina_Baliza_DllDlg(DllDlg_Programa(), *w);
  // This comes last because w must not be used after it. Elimina_Objeto also clears the view's
  // pointers to the element and moves the selected point back when a route point at or before it
  // goes.
  Elimina_Objeto(w);
}

// --- Home and mobiles ----------------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_MovingMap_Create_Wpt_Home() {
  TDatosMovilMovingMap* m = datos ? datos->control_flota.MovilSeleccionado() : nullptr;
  if (!m) return;
  DString nombre_home("Home");
  // The short name of the mobile's current place replaces "Home" only if it can be written and is
  // not empty.
  if (m->lugar) {
    DString corto;
    if (m->lugar->A_StrCurt(corto) && !corto.IsEmpty()) nombre_home = corto;
  }
  SetHomePosition(m->Ultimo(), nombre_home.c_str(), true);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Set_Home_at_Destination() {
  TDatosMovilMovingMap* m = datos ? datos->control_flota.MovilSeleccionado() : nullptr;
  if (!m) return;
  const TBaliza* destino = nullptr;
  // A route being followed takes precedence over a single target waypoint, and its last point is
  // the destination: with 4 points, Punto(3). An empty route falls back to the target, and if that
  // is null too, Home stays unchanged.
  if (m->ruta_navegada && m->ruta_navegada->Numero_Balizas() > 0)
    destino = &m->ruta_navegada->Punto(m->ruta_navegada->Numero_Balizas() - 1);
  else
    destino = m->baliza_objetivo;
  if (destino) SetHomePosition(destino->pos, destino->nom.c_str(), true);
}

void TVisor_KartovelQuivet::Click_Command_Popup_MovingMap_Goto_a_El(TElementoGPS* elemento) {
  if (!datos) return;
  TDatosMovilMovingMap* m = Movil_De(datos->control_flota, elemento);
  if (!m) return;
  // Navigation needs a waypoint, so the mobile keeps one with no parent container, made on first
  // use and reused later. Each call moves it to the mobile's latest position before navigation
  // starts.
  if (!m->baliza_seguir) m->baliza_seguir = new TBaliza(nullptr);
  m->baliza_seguir->pos = m->Ultimo();
  datos->control_flota.Ini_Navegacion(m->baliza_seguir);
}

void TVisor_KartovelQuivet::Click_Command_Popup_MovingMap_Enviarle_SMS(TElementoGPS* elemento) {
  if (!datos) return;
  TDatosMovilMovingMap* m = Movil_De(datos->control_flota, elemento);
  // The prompt names the mobile by its matricula, so one without it is not asked about.
  if (!m || m->matricula.IsEmpty()) return;
  // Nothing is sent: the text is asked and dropped, as the device sends no SMS.
  DString texto;
  DString pregunta("Introduzca mensaje a enviar a ");
  pregunta << m->matricula.c_str();
  Execute_Dialog_Input(pregunta.c_str(), Idioma_GPS[1], texto);
}

void TVisor_KartovelQuivet::Click_Command_Popup_MovingMap_SelectMobile(TElementoGPS* elemento) {
  if (!datos) return;
  if (TDatosMovilMovingMap* m = Movil_De(datos->control_flota, elemento)) SetSelectedMovile(m);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Activar_Ploteo() {
  if (!datos || !datos->control_flota.EsActivo()) return;
  TDatosMovilMovingMap* m = datos->control_flota.MovilSeleccionado();
  if (!m) return;
  // Without recording and without a track the view would be asked for one;
  // this view supplies none.
  m->Activa_Desactiva_Ploteo(nullptr);
  // The flag is read after the switch above, so the repaint follows the state that call left; the
  // checks are refreshed either way.
  if (config_global.GravarTrack_MovingMap) Invalidate(nullptr);
  Actu_Checks_Global();
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Navegacion_Previa() {
  // Steps one point back, as its counterpart below steps one forward. No range is checked here;
  // the first and last points are left to the mobile's method.
  if (TDatosMovilMovingMap* m = datos ? datos->control_flota.MovilSeleccionado() : nullptr)
    m->Navegacion_Cambia_Baliza(-1);
}

void TVisor_KartovelQuivet::Click_Command_MovingMap_Navegacion_Siguiente() {
  if (TDatosMovilMovingMap* m = datos ? datos->control_flota.MovilSeleccionado() : nullptr)
    m->Navegacion_Cambia_Baliza(1);
}

void TVisor_KartovelQuivet::Click_Command_Popup_Archivo_Enviar_Email(TElementoGPS* elemento) {
  // Nothing is sent: the element is saved first when it needs it.
  if (elemento && elemento->Modificado()) Guarda_Elemento(*elemento);
}
