/*
 * Keeps the window and instance handles, and turns menu commands into the loading of route and
 * waypoint files. Opening a route passes the chosen name to Abrir_Ruta. Opening waypoints either
 * reuses the user set or adds a new one, depending on Multiples_WaypointFiles.
 */
#include "engine/DatosKartovelQuivet.hpp"

#include <new>

#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/waypoints/Balizas.hpp"
#include "engine/Config.hpp"
#include "engine/EventoGPShWin.hpp"
#include "engine/IdiomaGPS.hpp"

TDatos_Kartovel_Quivet::TDatos_Kartovel_Quivet(TElementoGPS* padre) : TDatos_Kartovel(padre) {}

TDatos_Kartovel_Quivet::~TDatos_Kartovel_Quivet() = default;

void TDatos_Kartovel_Quivet::Init(void* ventana, void* instancia) {
  hWnd = ventana;
  hInstance = instancia;
  evento = new (std::nothrow) TEventoGPShWin(ventana);
}

// The main view joins the document with its own subsystem; until then
// there is nothing to tell and no scale to give.
void TDatos_Kartovel_Quivet::Modificado_Objetos(bool, TElementoGPS*) {}
void TDatos_Kartovel_Quivet::Invalidate(unsigned) {}
void TDatos_Kartovel_Quivet::InvalidateAll(unsigned) {}
double TDatos_Kartovel_Quivet::GetEscalaPorcent() { return 0.0; }
double TDatos_Kartovel_Quivet::GetEscalaMPix() { return 0.0; }

void TDatos_Kartovel_Quivet::Click_Command_Rutas_Abrir() {
  TStringNomFitx nombre;
  if (!Get_Nombre_Archivo(ARCHIVO_RUTAS, nombre, MODO_ABRIR, Idioma_Menu[18])) return;
  Abrir_Ruta(nombre.c_str());
}

void TDatos_Kartovel_Quivet::Click_Command_Waypoints_Abrir() {
  if (!config_global.Multiples_WaypointFiles) {
    TBalizas* user = BalizasUserN();
    if (!Pregunta_Guardar_Elemento(*user, true)) return;
    // A failed open still goes on to the notification if the set holds waypoints: with 3 in it
    // Modificado_Objetos is called, with 0 the command ends here.
    if (!Abre_Elemento_Preguntando(*user, nullptr) && user->Numero() == 0) return;
    Modificado_Objetos(true, user);
    return;
  }
  TBalizas* nuevo = new TBalizas(&balizas, BALIZAS_NORMAL);
  // Short-circuiting keeps a set that did not open out of the list. Anyade_Archivo_Balizas must
  // not retain a set it refuses, because it is deleted here.
  if (!Abre_Elemento_Preguntando(*nuevo, nullptr) || !Anyade_Archivo_Balizas(nuevo)) {
    delete nuevo;
    return;
  }
  Modificado_Objetos(true, nuevo);
}
