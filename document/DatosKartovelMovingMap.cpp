// Starting and stopping the moving map of one port of the handheld document.
#include "document/DatosKartovelQuivet.hpp"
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
