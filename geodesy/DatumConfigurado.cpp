// The configured datum: the settings variable "Datum" of section
// "Coordenadas" that the engine hands over at start-up, read and written
// under one lock.
#include "base/Configuracion.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

// Until the engine installs its settings variable: a variable that is not
// stored, value 0 (the base datum).
TintConfig* Variable(TintConfig* nueva = nullptr, bool poner = false) {
  static TintConfig* propia = new TintConfig(0);
  static TintConfig* actual = propia;
  if (poner) actual = nueva ? nueva : propia;
  return actual;
}

}  // namespace

const TCriticalSectionQOR& TListaDatums::Seccion_Configurado() {
  // Never destroyed: worker threads may still shift positions while the
  // library unloads.
  static const TCriticalSectionQOR* seccion = new TCriticalSectionQOR;
  return *seccion;
}

void TListaDatums::Set_Variable_Datum(TintConfig* variable) {
  TCriticalSectionQOREntra guard(Seccion_Configurado());
  Variable(variable, true);
}

int TListaDatums::Indice_Configurado() {
  TCriticalSectionQOREntra guard(Seccion_Configurado());
  return Variable()->GetValor();
}

void TListaDatums::Pon_Indice_Configurado(int i) {
  TCriticalSectionQOREntra guard(Seccion_Configurado());
  *Variable() = i;
}

TListaDatums& Lista_Datums() {
  // Built at the first use, which is engine start-up (after the settings
  // object has fixed the program folder).
  static TListaDatums* lista = new TListaDatums;
  return *lista;
}
