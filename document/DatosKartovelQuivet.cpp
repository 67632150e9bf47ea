/*
 * Joins the document to its view, the visor: it reports changed areas, passes on repaint requests,
 * reads the scale, opens route and waypoint files and paints the fixed elements. A waypoint file
 * that is opened goes through Modificado_Objetos, which works out the extent to hand to the visor.
 * With no visor set, the notifications do nothing and both scale queries give 0.
 */
#include "document/DatosKartovelQuivet.hpp"

#include <new>

#include "base/CriticalSectionQOR.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "gps/EventoGPShWin.hpp"
#include "movingmap/ControlFlota.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/TipoInvalidate.hpp"

TDatos_Kartovel_Quivet::TDatos_Kartovel_Quivet(TElementoGPS* padre) : TDatos_Kartovel(padre) {}

TDatos_Kartovel_Quivet::~TDatos_Kartovel_Quivet() = default;

void TDatos_Kartovel_Quivet::Init(void* ventana, void* instancia) {
  hWnd = ventana;
  hInstance = instancia;
  // Needed before Inicia_Moving_Map, which hands evento to the fleet control. A failed allocation
  // leaves it null instead of throwing.
  evento = new (std::nothrow) TEventoGPShWin(ventana);
}

void TDatos_Kartovel_Quivet::Modificado_Objetos(bool flag, TElementoGPS* elemento) {
  if (!visor) return;
  TRectCoord extension;
  // The area starts empty and grows to cover the one element or, when that is null, the whole
  // document.
  if (elemento)
    elemento->Incre_Extremos(extension);
  else
    Incre_Extremos(extension, false);
  visor->Modificado_Objetos(extension, flag, elemento);
}

void TDatos_Kartovel_Quivet::Invalidate(unsigned tipo) {
  if (!visor) return;
  // The kind's two bytes: the kind, then the immediate flag.
  TTipoInvalidate t;
  // For example, 0x0102 gives kind 2 with the immediate flag 1; bits above the low 16 are dropped.
  t.tipo = static_cast<uint8_t>(tipo & 0xFF);
  t.inmediato = static_cast<uint8_t>((tipo >> 8) & 0xFF);
  visor->Invalidate(&t);
}

void TDatos_Kartovel_Quivet::InvalidateAll(unsigned tipo) { Invalidate(tipo); }

double TDatos_Kartovel_Quivet::GetEscalaPorcent() { return visor ? visor->GetEscalaPorcent() : 0.0; }

double TDatos_Kartovel_Quivet::GetEscalaMPix() {
  if (!visor || visor->EstaVacio()) return 0.0;
  // Pixels per metre, inverted below: 0.5 * 0.2 = 0.1 pixels per metre gives 10 metres per pixel.
  const double pixels_metro = visor->GetEscalaPorcent() * charts.Escala_Primario();
  return pixels_metro > 0.00001 ? 1.0 / pixels_metro : pixels_metro;
}

void TDatos_Kartovel_Quivet::Click_Command_Rutas_Abrir() {
  TStringNomFitx nombre;
  if (!Get_Nombre_Archivo(ARCHIVO_RUTAS, nombre, MODO_ABRIR, Idioma_Menu[18])) return;
  Abrir_Ruta(nombre.c_str());
}

void TDatos_Kartovel_Quivet::Click_Command_Waypoints_Abrir() {
  if (!config_global.Multiples_WaypointFiles) {
    TBalizas* user = BalizasUserN();
    // The load goes into the list already open, so its changes are offered for saving first.
    if (!Pregunta_Guardar_Elemento(*user, true)) return;
    // A failed load that still leaves waypoints in the list goes on to notify the view.
    if (!Abre_Elemento_Preguntando(*user, nullptr) && user->Numero() == 0) return;
    Modificado_Objetos(true, user);
    return;
  }
  TBalizas* nuevo = new TBalizas(&balizas, BALIZAS_NORMAL);
  // The new list belongs to this method until Anyade_Archivo_Balizas accepts it, so either failure
  // deletes it here.
  if (!Abre_Elemento_Preguntando(*nuevo, nullptr) || !Anyade_Archivo_Balizas(nuevo)) {
    delete nuevo;
    return;
  }
  Modificado_Objetos(true, nuevo);
}

void TDatos_Kartovel_Quivet::Pinta_Elementos_Fijos(IDCcoord& dc, bool flag) {
  // The reliefs' surfaces clear the background; the maps then go over them.
  const bool relieves_pintados = config_global.Pintar_Grid_Todo__DEM;
  if (relieves_pintados) Pinta_Relieve_Surf(dc, nullptr);
  Pinta_Charts(dc, !relieves_pintados, nullptr);
  for (int i = 0; i < rutas.rutas.Numero(); ++i) rutas.rutas[i].Pinta_Elemento(dc, 0, 0, nullptr);
  {
    // A port thread inserts a new mobile's track into the list under the
    // fleet lock: the list is walked under it (the track locks come after).
    TBloqueoFlota guarda(control_flota);
    // While the simulation is active, the track at index 0 is not painted here.
    const int primero = control_flota.EsActivoSim() ? 1 : 0;
    for (int i = primero; i < vuelos.vuelos.Numero(); ++i) {
      // Each point keeps its pixel for the pen's track search.
      TVolGPS& v = vuelos.vuelos[i];
      v.Pinta_Vuelo(0, dc, 0, -1, nullptr, true);
      TCriticalSectionQOREntra bloqueo(v.Bloqueo_Puntos());
      // The last point's index, read under the track's points lock: 100 points give 99, an empty
      // track -1.
      v.ultimo_punto_pintado = v.puntos.Numero() - 1;
    }
  }
  if (pois) pois->Pinta_Elemento(dc, 0, 0, nullptr);
  // Mode 4 is the one in which a waypoint file draws its waypoints.
  for (int i = 0; i < balizas.ficheros.Numero(); ++i) balizas.ficheros[i].Pinta_Elemento(dc, 4, 0, nullptr);
  // Drawn last, so the frames lie over everything else.
  if (!flag) Pintar_Marcos_Charts(dc);
}
