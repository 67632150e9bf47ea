// Starting and stopping the moving map of one port of the handheld document.
#include "document/DatosKartovelQuivet.hpp"
#include "data/waypoints/Balizas.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "movingmap/ControlFlota.hpp"

namespace {

// The main window's cell, which receives the device operation's progress.
void** Celda_Ventana_Principal() {
  TKartovelEngineInterface* i = Interfaz_Actual();
  return i && i->celda_ventana_principal ? *i->celda_ventana_principal : nullptr;
}

}  // namespace

void TDatos_Kartovel_Quivet::Inicia_Moving_Map(TVolGPS* track, bool usar_puerto, IDCcoord& dc, bool saltar,
                                               int puerto) {
  if (control_flota.EsActivo(puerto)) {
    control_flota.Desactivate(puerto, dc);
    return;
  }
  if (usar_puerto && !saltar) {
    TDispositivoDocumento* d = Dispositivo_Documento();
    if (!d || !d->Activa_TiempoReal(Celda_Ventana_Principal())) {
      control_flota.Desactivate(puerto, dc);
      return;
    }
  }
  control_flota.Activate(usar_puerto ? puerto : -1, evento, track);
}

void TDatos_Kartovel_Quivet::ActivaNavegacionWPT0() {
  // The user waypoint file (the first shown one, else the first), looked
  // up without making an empty one.
  TBalizas* user = nullptr;
  for (int i = 0; i < balizas.ficheros.Numero() && !user; ++i)
    if (balizas.ficheros[i].Tiene_Flag(ELEM_VISIBLE)) user = &balizas.ficheros[i];
  if (!user && balizas.ficheros.Numero() > 0) user = &balizas.ficheros[0];
  if (user && user->Numero() > 0) control_flota.Ini_Navegacion(&(*user)[0]);
}
