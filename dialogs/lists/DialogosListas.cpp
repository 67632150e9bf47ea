// The engine's field selection and list forms, shown through the dialog
// toolkit once the user interface has registered its dialogs. The engine
// asks without naming its view: the forms work on the view of the current
// engine interface.
#include "data/routes/Ruta.hpp"
#include "data/waypoints/Baliza.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/FormSeleccionCampos.hpp"
#include "dialogs/lists/FormasLista.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"

namespace {

TVisor_KartovelQuivet* Visor() {
  TKartovelEngineInterface* i = Interfaz_Actual();
  return i ? static_cast<TVisor_KartovelQuivet*>(i->visor) : nullptr;
}

}  // namespace

bool TDialogosKartovel::Ejecuta_Barra_MovingMap(TstringConfig& campos) {
  return TForm_Seleccion_Campos::Ejecuta_Barra_MovingMap(campos);
}

int TDialogosKartovel::Pregunta_Baliza_Ruta(TRuta& ruta, const char* titulo) {
  return ::Pregunta_Baliza_Ruta(Visor(), &ruta, titulo);
}

bool TDialogosKartovel::Execute_Mapas_Disponibles(void* visor, TPuntoCoord& punto, TStringNomFitx& fichero) {
  // The caller is the common view; the form needs the handheld one.
  auto* quivet = visor ? dynamic_cast<TVisor_KartovelQuivet*>(static_cast<TVisor_Kartovel_Comun*>(visor)) : nullptr;
  if (!quivet) quivet = Visor();
  return quivet && ::Execute_Mapas_Disponibles(quivet, punto, fichero);
}
void TDialogosKartovel::Execute_Dialog_Lista_Waypoints() { ::Execute_Dialog_Lista_Waypoints(Visor()); }
void TDialogosKartovel::Execute_Dialog_Lista_Rutas() { ::Execute_Dialog_Lista_Rutas(Visor()); }
void TDialogosKartovel::Execute_Dialog_Lista_Vuelos() { ::Execute_Dialog_Lista_Vuelos(Visor()); }
void TDialogosKartovel::Execute_Dialog_Lista_Mapas() { ::Execute_Dialog_Lista_Mapas(Visor()); }
void TDialogosKartovel::Execute_Dialog_Lista_DEMs() { ::Execute_Dialog_Lista_DEMs(Visor()); }
void TDialogosKartovel::Execute_Dialog_Lista_Moviles() { ::Execute_Dialog_Lista_Moviles(Visor()); }
void TDialogosKartovel::Execute_Maps_Manager() { ::Execute_Maps_Manager(Visor()); }
void TDialogosKartovel::Execute_Dialog_Edit_Ruta(TRuta& ruta) { ::Execute_Dialog_Edit_Ruta(Visor(), &ruta); }
TBaliza* TDialogosKartovel::Pregunta_Balizas_Usuario() { return ::Pregunta_Balizas_Usuario(Visor()); }
TRuta* TDialogosKartovel::Pregunta_Ruta() { return ::Pregunta_Ruta(Visor()); }
