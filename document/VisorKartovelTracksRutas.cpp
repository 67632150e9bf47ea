// Object commands that edit a track or convert between tracks and routes,
// and the command that runs what is linked to the selected waypoint.
//
// Track edits hold the track's points lock while they change the points; a
// segment of the track a mobile is recording is removed by that mobile,
// which keeps its own recording state in step.
#include <cstdlib>

#include "base/CriticalSectionQOR.hpp"
#include "base/RelojTierra.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovel.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelComun.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// Invalidate takes a pointer, so the handlers below share this one constant instead of each
// building its own.
const TTipoInvalidate kInvalidaDefecto{};

// Language lines.
constexpr int kMensajeParados = 120;        // "Vuelos": stops removed
constexpr int kPreguntaEliminaTramo = 215;  // "Vuelos": delete the segment?
constexpr int kPreguntaPuntos = 232;        // "Vuelos": number of points
constexpr int kPreguntaTolerancia = 36;     // "Rutas": reduction tolerance
constexpr int kTituloMensajes = 1;          // "DodadEDI"

constexpr unsigned kInformacion = 64;
constexpr unsigned kPreguntaSiNo = 36;
// Floor for the tolerance typed in the track-to-route command: smaller numbers are raised to it.
constexpr int kToleranciaMinima = 3;

// The element itself when it is a track.
TVolGPS* Como_Track(TElementoGPS* elemento) { return dynamic_cast<TVolGPS*>(elemento); }

}  // namespace

// --- segments ---

void TVisor_Kartovel_Comun::Set_Cambio_Tramo_Aqui() {
  // Works from the last click, not from an element: the nearest track point decides both the track
  // and the place of the change.
  if (!datos) return;
  // Seeded as "nothing found": if the search leaves them alone, punto stays -1 and the test below
  // ends the command.
  double distancia = -1.0;
  int indice_track = -1, punto = -1;
  Localiza_Punto_Track_Proximo(ultimo_click, distancia, indice_track, punto);
  TVolGPS* encontrado = datos->vuelos.Vuelo(indice_track);
  if (!encontrado || punto < 0) return;
  TVolGPS& track = *encontrado;
  // Asked before the lock is taken, so the track's points are not held while a dialog waits for
  // the user.
  if (!datos->Pregunta_Track_Editable(track, false)) return;
  {
    TCriticalSectionQOREntra bloqueo(track.Bloqueo_Puntos());
    track.Reparte_Tramos(punto);
  }
  Modificado_Objetos(false, &track);
}

// The element is ignored, and the view is invalidated even when the change was refused or no point
// was found.
void TVisor_Kartovel_Comun::Click_Command_Popup_Tramos_Cambiar_Aqui(TElementoGPS*) {
  Set_Cambio_Tramo_Aqui();
  Invalidate(&kInvalidaDefecto);
}

// The track comes from the last click, as in Set_Cambio_Tramo_Aqui; elemento only serves to rule
// out type 17. With preguntar false the segment goes without a question.
void TVisor_Kartovel_Comun::Click_Command_Popup_Tramos_Eliminar(TElementoGPS* elemento,
                                                                bool preguntar) {
  // An element of type 17 gives no point to work on: nothing to delete.
  if (!datos || (elemento && elemento->tipo == 17)) return;
  double distancia = -1.0;
  int indice_track = -1, punto = -1;
  Localiza_Punto_Track_Proximo(ultimo_click, distancia, indice_track, punto);
  TVolGPS* encontrado = datos->vuelos.Vuelo(indice_track);
  if (!encontrado || punto < 0) return;
  TVolGPS& track = *encontrado;
  if (preguntar && datos->MessageBoxGPS(Idioma_Vuelos[kPreguntaEliminaTramo],
                                        Idioma_GPS[kTituloMensajes], kPreguntaSiNo) != kIDYES)
    return;
  TControlFlota& flota = datos->control_flota;
  const int movil = flota.VueloPropio(&track);
  // All three tests must hold before the mobile does the removal; the last one also keeps
  // flota[movil] inside the fleet. In any other case the track is edited directly, under its own
  // lock.
  if (movil >= 0 && flota.EsActivo() && movil < flota.Numero_Moviles()) {
    flota[movil].Eliminando_Tramo(punto);
  } else {
    TCriticalSectionQOREntra bloqueo(track.Bloqueo_Puntos());
    track.Elimina_Tramo(punto);
  }
  Modificado_Objetos(false, nullptr);
}

// --- linked files ---

void TVisor_Kartovel_Comun::Click_Command_Pupup_Vistas_EjecutaAsociado(TElementoGPS*,
                                                                       const char* texto) {
  // The element argument is ignored: what runs belongs to the selected element, which has to be of
  // type 2.
  if (!datos || !seleccionado || seleccionado->tipo != 2) return;
  TBaliza* baliza = datos->Busca_Waypoint(seleccionado);
  TContenedor* contenedor = baliza ? baliza->GetContenedor(-1) : nullptr;
  if (!contenedor) return;
  // A text that names no file in the container falls through, like a null or empty one, to the
  // call at the end with index -1.
  if (texto && *texto) {
    if (TFitxCont* fichero = contenedor->Busca(texto)) {
      Ejecuta_Contenedor(*contenedor, 5, contenedor->Busca_Indice(fichero), nullptr, nullptr);
      return;
    }
  }
  Ejecuta_Contenedor(*contenedor, 5, -1, nullptr, nullptr);
}

// --- conversions ---

void TVisor_Kartovel_Comun::Click_Command_Popup_Vuelos_Convert_Ruta(TElementoGPS* elemento) {
  TVolGPS* track = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  if (!track) return;
  // The default offered in the dialog; cancelling leaves the track and the routes as they were.
  DString texto("10");
  if (!Execute_Dialog_Input(Idioma_Rutas[kPreguntaTolerancia], Idioma_GPS[kTituloMensajes], texto))
    return;
  // atoi gives 0 for text that does not start with a number, so "abc", "2" and "-7" all end up as
  // 3, while "12.5" becomes 12.
  int tolerancia = std::atoi(texto.c_str());
  if (tolerancia < kToleranciaMinima) tolerancia = kToleranciaMinima;
  {
    TRelojTierra reloj;
    datos->Convierte_Track_a_Ruta(*track, 0, tolerancia);
  }
  Modificado_Objetos(false, nullptr);
  Invalidate(&kInvalidaDefecto);
}

void TVisor_Kartovel_Comun::Copia_Ruta_a_Tracks(TRuta& ruta) {
  if (!datos) return;
  // Owned by this method until Anyadir_Vuelo_GPS accepts it.
  auto* track = new TVolGPS(&datos->vuelos);
  // A route file north.rte gives "Track from north.trk". The name is set before the conversion
  // because TDatos_Kartovel::Convierte_Ruta_a_Track keeps a name it finds and makes one up only
  // for an unnamed track.
  DString nombre("Track from ");
  nombre << ruta.nombre.nom_fitx_sinext().c_str() << ".trk";
  track->nombre = nombre.c_str();
  datos->Convierte_Ruta_a_Track(ruta, *track, true);
  // A track of that file name is open already: the new one goes.
  if (!Anyadir_Vuelo_GPS(track)) {
    delete track;
    return;
  }
  // Done only for an accepted track: it counts as modified and as having no file yet, although its
  // name looks like a file name.
  track->TeModifique();
  track->Pon_Flag(ELEM_SIN_FICHERO);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Rutas_Convert_a_Track(TElementoGPS* elemento) {
  if (TRuta* ruta = datos ? datos->Busca_Ruta(elemento) : nullptr) Copia_Ruta_a_Tracks(*ruta);
}

// --- track filters ---

void TVisor_Kartovel_Comun::Click_Command_Popup_Vuelos_Reducir_Puntos(TElementoGPS* elemento) {
  // Null for a null element and for anything that is not a track; the test below relies on this
  // before it dereferences track.
  TVolGPS* track = Como_Track(elemento);
  if (!datos || !track || !datos->Pregunta_Track_Editable(*track, false)) return;
  // The current count is offered as the default, so accepting the dialog unchanged changes
  // nothing: with 5000 points, an answer of 5000 or more returns below and 1200 goes on.
  const int actuales = track->Numero_Puntos();
  DString texto;
  texto.Dsprintf("%d", actuales);
  if (!Execute_Dialog_Input(Idioma_Vuelos[kPreguntaPuntos], Idioma_GPS[kTituloMensajes], texto))
    return;
  const int deseados = std::atoi(texto.c_str());
  if (deseados >= actuales) return;
  {
    TRelojTierra reloj;
    TCriticalSectionQOREntra bloqueo(track->Bloqueo_Puntos());
    // Each step feeds the next: the origin is set up from the track, the list from the origin, and
    // the reduction works on the list. The list is released while the points are still locked.
    TOrigenReduce origen;
    Inicia_Reduccion(origen, track);
    TListaReduce lista;
    Inicia_Lista_Reduccion(lista, origen);
    Reduce_Puntos(lista, deseados);
    Libera_Lista_Reduccion(lista);
  }
  Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Vuelos_Eliminar_Parados_Inicio_Fin(
    TElementoGPS* elemento) {
  TVolGPS* track = Como_Track(elemento);
  if (!datos || !track || !datos->Pregunta_Track_Editable(*track, false)) return;
  {
    TRelojTierra reloj;
    // Taken after the question and dropped before the message below, so no dialog is open while
    // the points are locked.
    TCriticalSectionQOREntra bloqueo(track->Bloqueo_Puntos());
    track->Elimina_Parados(false);
  }
  Modificado_Objetos(false, nullptr);
  // Shown after every run that gets this far; no count of removed points is consulted.
  datos->MessageBoxGPS(Idioma_Vuelos[kMensajeParados], Idioma_GPS[kTituloMensajes], kInformacion);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_vuelos_Eliminar_Aberrantes(TElementoGPS* elemento) {
  TVolGPS* track = Como_Track(elemento);
  if (!datos || !track) return;
  {
    TRelojTierra reloj;
    TCriticalSectionQOREntra bloqueo(track->Bloqueo_Puntos());
    track->Elimina_Aberrantes();
  }
  Modificado_Objetos(false, nullptr);
}

// --- waypoints ---

void TVisor_Kartovel_Comun::Click_Command_Waypoints_Calcular_Alt_Todos() {
  if (!datos) return;
  // Only the one list that BalizasUserN picks gets its heights, not every open waypoint file.
  TBalizas* usuario = datos->BalizasUserN();
  if (!usuario) return;
  DString error;
  if (!datos->CalculaAlturasWaypoints(*usuario, error))
    datos->MessageBoxGPS(error.c_str(), Idioma_GPS[kTituloMensajes], 16);
}
