// The track's property field tree: groups of fields, each group a
// registered field whose title is a line of the language file.
#include <initializer_list>

#include "data/elements/Campos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "engine/IdiomaGPS.hpp"

namespace {

bool Layout_Tiene(const TLayoutIGC& layout, int campo) {
  for (int i = 0; i < layout.Numero(); ++i) {
    if (layout[i].campo == campo) return true;
  }
  return false;
}

TDatosCampo* Grupo(TCampos& campos, const char* clave, const char* titulo, std::initializer_list<int> ids) {
  TDatosCampo* g = campos.Anyade(Registra_Campo(clave, titulo, 0));
  for (int id : ids) g->Anyade_Sub(id);
  return g;
}

}  // namespace

void TVolGPS::Obten_Campos_Props(TCampos& campos) {
  Grupo(campos, "Trk:Track Data", Idioma_Opciones[90], {133, 101, 106, 102, 173, 113, 185});
  Grupo(campos, "Trk:Time", Idioma_Vuelos[251], {109, 110, 111, 108, 103, 161, 162, 163});
  Grupo(campos, "Trk:Points", Idioma_Vuelos[252], {116, 117, 171});
  Grupo(campos, "Trk:View", Idioma_Menu[32], {160, 172, 169, 175, 149, 170});
  Grupo(campos, "Trk:GPS", "GPS", {114, 157, 115, 139});
  Grupo(campos, "Trk:Dist", Idioma_Vuelos[250], {112, 153, 107, 164});
  TDatosCampo* vels = Grupo(campos, "Trk:Vels", Idioma_Vuelos[248], {127, 126, 165});
  if (Layout_Tiene(layout, 94)) {  // RPM
    vels->Anyade_Sub(180);
    vels->Anyade_Sub(181);
  }
  Grupo(campos, "Trk:Alts", Idioma_Vuelos[249],
        {118, 119, 121, 137, 138, 125, 122, 123, 124, 186, 104, 105, 158, 159});
  Grupo(campos, "Trk:igc", "IGC", {128, 129, 141, 142});
  TDatosCampo* energia = Grupo(campos, "Trk:energy", Idioma_Vuelos[296], {178, 179, 174, 176, 177});
  if (Layout_Tiene(layout, 56)) {  // PUL
    energia->Anyade_Sub(182);
    energia->Anyade_Sub(183);
  }
}
