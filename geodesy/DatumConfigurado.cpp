// The configured datum: the settings variable "Datum" of section
// "Coordenadas" that the engine hands over at start-up, written under one
// lock and read without it (an atomic value).
#include <atomic>

#include "base/Configuracion.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

// Until the engine installs its settings variable: a variable that is not
// stored, value 0 (the base datum). The pointer is atomic so that the
// conversions read the configured datum without the lock (they do at every
// point); it only ever points at this variable or at the engine's, both of
// static lifetime, and changes under the lock.
TintConfig* Propia() {
  static TintConfig* propia = new TintConfig(0);
  return propia;
}

std::atomic<TintConfig*>& Variable_Actual() {
  static std::atomic<TintConfig*> actual{Propia()};
  return actual;
}

TintConfig* Variable(TintConfig* nueva = nullptr, bool poner = false) {
  if (poner) Variable_Actual().store(nueva ? nueva : Propia());
  return Variable_Actual().load();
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

int TListaDatums::Indice_Configurado() { return Variable_Actual().load()->GetValor(); }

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
