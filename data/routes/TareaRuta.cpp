// The route task of flight records and its maker, installed when the
// library loads.
#include "data/routes/TareaRuta.hpp"

#include "data/tracks/VolGPS.hpp"

TTareaRuta::TTareaRuta(TVolGPS& track) : ruta(&track) {}

bool TTareaRuta::Lee_Linea_C_IGC(const DString& linea, bool primera) {
  ruta.Lee_Linea_C_IGC(linea, primera);
  return true;
}

void TTareaRuta::Guarda_Tarea_IGC(DString& out, const TTempsLocal& fecha) { ruta.Guarda_Tarea_IGC(out, fecha); }

namespace {

TTareaIGC* Crea_Tarea_Ruta(TVolGPS& track) { return new TTareaRuta(track); }

// The maker's slot is constant-initialised, so this runs safely among the
// library's other initialisers.
const bool tarea_instalada = [] {
  Set_Fabrica_Tarea_IGC(&Crea_Tarea_Ruta);
  return true;
}();

}  // namespace
