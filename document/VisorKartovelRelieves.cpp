// The view's relief commands: the index's best elevation model at a point,
// and elevation models opened by name or with the file chooser.
#include "base/SelectorArchivos.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "graphics/context/TipoInvalidate.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Relieve.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// The chooser's kind and title for elevation models.
constexpr int kArchivoModelos = 14;
constexpr int kTituloAbrirModelos = 62;
// A small extent is shown with this margin [m].
constexpr double kMargenPequenyo = 100.0;

}  // namespace

bool TVisor_Kartovel_Comun::Click_Command_Popup_Mapa3D_Buscar_Mejor(const TPuntoCoord& p) {
  if (!datos) return false;
  TIndiceMapas* indice = datos->indice_mapas;
  TStringNomFitx fichero;
  {
    TUsoIndiceMapas uso(indice);
    if (!uso.Libre()) return false;
    const int i = indice->Busca_Mejor_DEM(p);
    if (i < 0) return false;
    fichero = indice->dems[i].Nombre_Fichero();
  }
  if (Abrir_Relieve(fichero, false)) {
    Anyade_Archivo_Reciente(fichero.c_str());
    return true;
  }
  // In memory only: it is not tried again.
  TUsoIndiceMapas uso(indice, true);
  for (int i = uso.Libre() ? indice->dems.Numero() - 1 : -1; i >= 0; --i)
    if (indice->dems[i].Nombre_Fichero() == fichero) {
      indice->dems.Quita(i);
      break;
    }
  return true;
}

TRelieve* TVisor_Kartovel_Comun::Abrir_Relieve(const TStringNomFitx& nombre, bool mostrar_error) {
  if (!datos) return nullptr;
  TRelieve* relieve = datos->AbrirRelieve(nombre, mostrar_error);
  // The map that shows the model tells this view when its image loads.
  if (relieve && relieve->Modelo() && relieve->Modelo()->Mapa()) relieve->Modelo()->Mapa()->contexto_aviso = &dc;
  return relieve;
}

bool TVisor_Kartovel_Comun::Abrir_Relieve(TFileThumbPaint* miniaturas) {
  if (!datos || !datos->Guardar_Relieves_Preguntando(true)) return false;
  TStringNomFitx nombre;
  Vector<TStringNomFitx> lista(4, 4);
  bool acercar = false;
  if (!Get_Nombre_Archivo(static_cast<ETipoArchivo>(kArchivoModelos), nombre, MODO_ABRIR_VARIOS,
                          Idioma_Menu[kTituloAbrirModelos], &lista, nullptr, nullptr, nullptr, miniaturas, nullptr,
                          &acercar))
    return false;
  // A chooser that hands back a single name leaves the list empty.
  if (lista.Numero() == 0 && !nombre.IsEmpty()) lista.Inserta(&nombre);
  datos->relieves.Vacia();
  TRectCoord extension;
  for (int i = 0; i < lista.Numero(); ++i) {
    TRelieve* relieve = Abrir_Relieve(lista[i], true);
    if (!relieve) return false;
    relieve->Incre_Extremos(extension);
  }
  if (acercar && extension.rellenado) {
    TRectCoord zona = extension;
    if (zona.Es_Pequenyo()) zona.Amplia(kMargenPequenyo);
    dc.Zoom_A_Rect(zona, true);
    Invalidate(nullptr);
  }
  return true;
}

void TVisor_Kartovel_Comun::Click_Command_MovingMap_Recalcula_Corte_DEM() {
  if (!datos) return;
  TControlFlota& flota = datos->control_flota;
  TPuntoCoord posicion;
  {
    TBloqueoFlota guarda(flota);
    TDatosMovilMovingMap* movil = flota.MovilSeleccionado();
    if (!movil) return;
    posicion = movil->Ultimo();
  }
  Carga_Mejor_DEM_Aqui(posicion);
  if (TProyeccion* proyeccion = dc.Proyeccion()) flota.Recalcula_Corte_DEM(*proyeccion);
}

void TVisor_Kartovel_Comun::Click_Command_Popup_Mapa3D_Cerrar(TElementoGPS* elemento) {
  if (!datos) return;
  TRelieve* relieve = datos->Busca_Relieve(elemento);
  if (!relieve) return;
  apuntado = seleccionado = nullptr;
  Elimina_Objeto(relieve);
  Modificado_Objetos(false, nullptr);
  static const TTipoInvalidate defecto{};
  Invalidate(&defecto);
}
