// The open command, the recent files and the close and save commands of the
// common view. Every change ends with the data-extent update, so the view
// follows the data.
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "data/containers/VecBalizas.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

constexpr int kTituloAbrir = 138;  // "Menu" line of the open command's chooser

// The chooser's list filler: the offered files pass through the map index.
void Filtra_Por_Indice(void* usuario, VectorP<TStringNomFitx>& ficheros) {
  // usuario is the datos pointer that FileOpen gives the chooser as its last argument. When it is
  // null the list is left unfiltered.
  auto* datos = static_cast<TDatos_Kartovel*>(usuario);
  if (!datos) return;
  // While a build refills the index the files are offered as they are.
  TUsoIndiceMapas uso(datos->indice_mapas);
  if (uso.Libre()) datos->indice_mapas->FiltraArchivosDlgAbrir(ficheros);
}

}  // namespace

// A null name counts as an empty one, and either brings up the chooser. False means that the
// chooser gave no name; true means that a name was passed on to Abre_Archivo.
bool TVisor_Kartovel_Comun::FileOpen(const char* nombre) {
  TStringNomFitx fichero(nombre ? nombre : "");
  if (fichero.IsEmpty() &&
      !Get_Nombre_Archivo(ARCHIVO_CUALQUIERA, fichero, MODO_ABRIR, Idioma_Menu[kTituloAbrir], nullptr, nullptr,
                          nullptr, Filtra_Por_Indice, nullptr, datos)) {
    return false;
  }
  Abre_Archivo(fichero, true, nullptr, nullptr);
  return true;
}

void TVisor_Kartovel_Comun::Click_Command_Archivo_RecentFiles_n(int n) {
  TConfigRecentFiles& recientes = config_global.Recent;
  // n counts from 1: with four recent files, 1 opens entry 0, 4 opens entry 3, and 0 or 5 does
  // nothing.
  if (n < 1 || n > recientes.Numero()) return;
  // A copy: opening may change the list.
  const DString nombre = recientes[n - 1];
  if (nombre.IsEmpty()) return;
  TStringNomFitx fichero(nombre.c_str());
  Abre_Archivo(fichero, true, nullptr, nullptr);
  // The copied name is used again here because, after the opening, position n - 1 may hold another
  // file.
  Anyade_Archivo_Reciente(nombre.c_str());
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Vuelos_Guardar(TElementoGPS* elemento) {
  TVolGPS* track = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  // The update runs only after a save that returned true, and it is told which track was saved.
  if (track && Guarda_Elemento(*track)) Modificado_Objetos(false, track);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Vuelos_Guardar_Como(TElementoGPS* elemento) {
  TVolGPS* track = datos ? datos->Busca_Vuelo(elemento) : nullptr;
  if (track && Guarda_Elemento_Como(*track)) Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Rutas_Guardar(TElementoGPS* elemento) {
  // A plain save works on the element as it comes. Save-as below needs the TRuta itself, to reach
  // its formato_ajeno field.
  if (elemento && Guarda_Elemento(*elemento)) Modificado_Objetos(false, elemento);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Rutas_Guardar_Como(TElementoGPS* elemento) {
  TRuta* ruta = datos ? datos->Busca_Ruta(elemento) : nullptr;
  if (!ruta) return;
  // Cleared before the call, so that Guarda_Elemento_Como already finds the flag off.
  ruta->formato_ajeno = false;
  if (Guarda_Elemento_Como(*ruta)) Modificado_Objetos(false, nullptr);
}

// An element that leads to a waypoint file saves that file alone; otherwise each open file is
// saved in turn.
void TVisor_Kartovel_Comun::Click_Command_Waypoints_Save(TElementoGPS* elemento) {
  if (!datos) return;
  if (TBalizas* fichero = datos->Busca_Balizas(elemento)) {
    Guarda_Elemento(*fichero);
  } else {
    VectorP<TBalizas>& ficheros = datos->balizas.ficheros;
    // The list can have empty slots, so each one is tested before it is indexed.
    for (int i = 0; i < ficheros.Numero(); ++i)
      if (ficheros.Ocupado(i)) Guarda_Elemento(ficheros[i]);
  }
  Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Waypoints_Save_As(TElementoGPS* elemento) {
  if (!datos) return;
  TBalizas* fichero = datos->Busca_Balizas(elemento);
  // With no file found for the element, the command works on the user's list.
  if (!fichero) fichero = datos->BalizasUserN();
  fichero->leido_ozi = false;
  Guarda_Elemento_Como(*fichero);
  Modificado_Objetos(false, nullptr);
}

void TVisor_Kartovel_Comun::Click_Command_Waypoints_Cerrar_Todos() {
  if (!datos) return;
  VectorP<TBalizas>& ficheros = datos->balizas.ficheros;
  // The questions come first and nothing is closed until each file has passed. With three files
  // and a refusal at the second, the third is not asked about and all three stay open.
  for (int i = 0; i < ficheros.Numero(); ++i)
    if (ficheros.Ocupado(i) && !Pregunta_Guardar_Elemento(ficheros[i], true)) return;
  // The user's list is one of the open files: it goes with them.
  datos->balizas.Vacia();
  Modificado_Objetos(false, nullptr);
  Actu_Checks_Global();
}

void TVisor_Kartovel_Comun::Click_Command_Waypoints_Cerrar(TElementoGPS* elemento) {
  if (!datos) return;
  // With multiple files turned off, or at most one in the list, closing one is the same as closing
  // all, and the element is not looked at.
  if (!config_global.Multiples_WaypointFiles || datos->balizas.ficheros.Numero() <= 1) {
    Click_Command_Waypoints_Cerrar_Todos();
    return;
  }
  TBalizas* fichero = datos->Busca_Balizas(elemento);
  if (!fichero) fichero = datos->BalizasUserN();
  if (!Pregunta_Guardar_Elemento(*fichero, true)) return;
  // The file must leave the set before it is deleted, or the set would keep a pointer to freed
  // memory. If it cannot be taken out, it is not deleted.
  if (!datos->balizas.Saca_Hijo(*fichero)) return;
  // The view's own pointers to the file are dropped too, since the delete below would leave them
  // dangling.
  if (apuntado == fichero) apuntado = nullptr;
  if (seleccionado == fichero) seleccionado = nullptr;
  Modificado_Objetos(false, nullptr);
  // Deleted last, so that the update above runs while the object still exists.
  delete fichero;
}

void TVisor_Kartovel_Comun::Click_Command_Waypoints_Archivo_Nuevo() {
  if (!datos) return;
  auto* nuevo = new TBalizas(&datos->balizas, BALIZAS_NORMAL);
  nuevo->TeModifique();
  // A refused list still belongs to this method, which deletes it; an accepted one stays with the
  // data.
  if (!datos->Anyade_Archivo_Balizas(nuevo)) {
    delete nuevo;
    return;
  }
  Modificado_Objetos(false, nuevo);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Archivo_Guardar(TElementoGPS* elemento) {
  if (elemento && Guarda_Elemento(*elemento)) Modificado_Objetos(false, elemento);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Archivo_Guardar_Como(TElementoGPS* elemento) {
  if (elemento && Guarda_Elemento_Como(*elemento)) Modificado_Objetos(false, elemento);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapas_Cerrar(TElementoGPS* elemento) {
  if (!datos) return;
  // With exactly one map open there is nothing to choose, so that map closes whatever the element
  // is.
  if (datos->charts.Numero_Abiertos() == 1) {
    Cerrar_Todos_Mapas();
    return;
  }
  TMapa* mapa = datos->Busca_Mapa(elemento);
  if (!mapa) {
    TPuntoCoord punto;
    // When the element leads to no map, the one under the clicked point is taken. If there is none
    // there either, nothing closes.
    if (GetClickCoord(punto)) mapa = datos->charts.Busca_Mapa_En(punto, 0);
  }
  if (mapa) Cierra_Mapa(mapa);
}
