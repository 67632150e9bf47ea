// The track's construction, header, signature state and element operations.
#include "data/tracks/VolGPS.hpp"

#include <cmath>

#include "data/elements/Contenedor.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "data/tracks/TareaIGC.hpp"
#include "services/Config.hpp"
#include "graphics/context/ColorIG.hpp"

TVolGPS::TVolGPS(TElementoGPS* superior) : TVolGPS(superior, TSinColor{}) { Pon_Color_Defecto(); }

TVolGPS::TVolGPS(TElementoGPS* superior, TSinColor) : TTrackRutaBase(TIPO_VUELO, superior) {
  masa = config_global.Masa_Objeto;
  Quita_Flag(ELEM_SIN_FICHERO);
  if (config_global.Simple_File_Mode) Pon_Flag(ELEM_GUARDA_SIN_PREGUNTAR);
}

// The guard is a local of the body, so it lets go before the members and the base class are
// destroyed.
TVolGPS::~TVolGPS() {
  delete ficheros;
  delete tarea;
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  puntos.Vacia();
}

void TVolGPS::Nom__Elemento(DString& text) {
  text = Nombre_Piloto();
  if (text.IsEmpty()) text = nombre_mostrado;
}

void TVolGPS::Vacia() {
  {
    // The inner block ends both guards, the points lock first, before the base class empties its
    // part.
    TThreadBlockElem uso(this, true);
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    puntos.Vacia();
    nombre_corto.Vacia();
    descripcion.Vacia();
  }
  TTrackRutaBase::Vacia();
}

TStringNomFitx TVolGPS::Nombre_Fichero() {
  TStringNomFitx n(nombre);
  if (n.es_extension("PLT") || n.es_extension("CMP")) n.Cambia_Ext("TRK");
  return n;
}

// DWG and CSV are missing here although RequierePreguntarProy lists them: such names count as
// natural unless a plug-in claims them.
bool TVolGPS::NombreElemNatural() const {
  if (nombre.es_extension("DGN") || nombre.es_extension("DXF") || nombre.es_extension("SHP")) return false;
  return !EsFicheroTrack_PlugIn(nombre);
}

bool TVolGPS::RequierePreguntarProy(const TStringNomFitx& name) const {
  for (const char* ext : {"DGN", "DXF", "SHP", "DWG", "CSV"}) {
    if (name.es_extension(ext)) return true;
  }
  return false;
}

bool TVolGPS::Campo_Global_Editable(TEnumCampo campo) const {
  static const int kSiempre[] = {101, 102, 103, 106, 113, 128, 129, 140, 141, 142,
                                 149, 160, 169, 170, 172, 173, 175, 178, 179, 184};
  // These fields also need tiempos_editables. Field 104, the user's maximum vertical speed, is
  // refused while that flag is 0, whereas field 178, the mass, is accepted either way.
  static const int kConTiempos[] = {109, 104, 105, 107, 108, 110, 119, 121, 137, 138};
  for (int c : kSiempre) {
    if (campo == c) return true;
  }
  if (!tiempos_editables) return false;
  for (int c : kConTiempos) {
    if (campo == c) return true;
  }
  return false;
}

// Reads the state that Marca_Registro_G and Borra_Firma leave: the placeholder "G___" answers 1, a
// cleared signature 0.
int TVolGPS::Nivel_Proteccion() {
  if (!Tiene_Registro_G()) return 0;
  return firma_propia ? 1 : 2;
}

bool TVolGPS::Cambia_Proteccion(int comando) {
  if (comando == 1) Marca_Registro_G(true);
  if (comando == 2) Borra_Firma();
  return true;
}

bool TVolGPS::Busca_Elemento_GPS(const TElementoGPS& element) const { return &element == this; }

void TVolGPS::TeModifique() {
  ++ediciones;
  TeModifique_Anyadiendo();
}

// TeModifique ends here too, so both paths request a recalculation and differ only in the edit
// count.
void TVolGPS::TeModifique_Anyadiendo() {
  TTrackRutaBase::TeModifique();
  necesita_recalculo = 1;
}

bool TVolGPS::Aceptas_Drag(TElementoGPS& arrastrado, bool soltar) {
  if (!soltar) return false;
  return arrastrado.tipo == TIPO_VUELO || arrastrado.tipo == TIPO_BALIZA || arrastrado.tipo == TIPO_BALIZAS;
}

// The flag, not the value, tells whether the track has its own offset, so an own offset of 0 s
// still wins over the device's.
TDifTemps TVolGPS::Dif_Horaria() { return tiene_dif_horaria ? dif_horaria : hora_local_global; }

DString TVolGPS::Nombre_Piloto() { return piloto; }

void TVolGPS::Pon_Cabecera_Config() {
  despegue = config_global.Defecto_Nombre_Despegue.c_str();
  piloto = config_global.Defecto_Nombre_Piloto.c_str();
  tipo_planeador = config_global.Defecto_Glider_Type.c_str();
  id_planeador = config_global.Default_glider_id.c_str();
  id_concurso = config_global.Default_competition_id.c_str();
  clase_concurso = config_global.Default_competition_class.c_str();
  nombre_cabecera2.Vacia();
}

void TVolGPS::Pon_Color_Defecto() { color = TColoresIG::Siguiente_Color_Predeterminado_NoW().Word(); }

void TVolGPS::Set_Dif_Horaria(const TDifTemps& d) {
  dif_horaria = d;
  tiene_dif_horaria = 1;
  // Counted as an edit in place, so a copy under way starts again with the new offset.
  TeModifique();
}

void TVolGPS::Set_Datos_Descarga(const char* producto, const char* version, const char* serie,
                                 const char* piloto_dispositivo, const char* id) {
  descripcion_registrador = producto;
  descripcion_registrador << "  " << version;
  serie_registrador = serie;
  id_registrador = id;
  // A null or empty device pilot leaves the name already in the header.
  if (piloto_dispositivo && piloto_dispositivo[0]) piloto = piloto_dispositivo;
}

bool TVolGPS::Tiene_Registro_G() const {
  // tiene_g counts only while the text read is still held; once that is cleared, registro_g alone
  // decides.
  return !registro_g.IsEmpty() || (!texto_fichero.empty() && tiene_g);
}

bool TVolGPS::Tiene_Firma_Propia() const { return Tiene_Firma_Track(registro_g.c_str()); }

void TVolGPS::Marca_Registro_G(bool alternar) {
  if (alternar && !firma_propia) {
    Borra_Firma();
    return;
  }
  if (firma_fija) return;
  // The plain form leaves another signer's record alone: with tiene_g 1 and firma_propia 0 it
  // returns with the file text intact.
  if (!alternar && tiene_g && !firma_propia) return;
  // The verbatim text must go, or Guarda_IGC could write the old file's contents instead of a body
  // made from the current points.
  texto_fichero.clear();
  registro_a.Vacia();
  tiene_g = 1;
  firma_propia = 1;
  registro_g = "G___";
}

void TVolGPS::Borra_Firma() {
  texto_fichero.clear();
  registro_g.Vacia();
  registro_a.Vacia();
  tiene_g = 0;
  firma_propia = 0;
}

namespace {

// The user's value when the whole part of its magnitude lies in 1..9999.
double Valor_Usuario_O(float usuario, double calculado) {
  // Truncating makes the limits work on whole units: 0.9 gives 0 and falls back to the computed
  // value, 9999.5 gives 9999 and is accepted, 10000 is not. The magnitude is used only for the
  // test, so -3.7 passes as 3 and is returned with its sign, as the minimum needs. An unset 0 and
  // a NaN both yield the computed value.
  double entero = std::trunc(std::fabs(usuario));
  return entero >= 1 && entero <= 9999 ? usuario : calculado;
}

}  // namespace

double TVolGPS::Vario_Maximo() const { return Valor_Usuario_O(vario_max_usuario, vario_max); }

double TVolGPS::Vario_Minimo() const { return Valor_Usuario_O(vario_min_usuario, vario_min); }
