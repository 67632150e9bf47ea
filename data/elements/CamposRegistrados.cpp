// Fields registered at run time: codes from 10000, learnt from elements and
// from the "LXQK FIELD:" lines of IGC files. Entries are never removed, so a
// code keeps its meaning until the library unloads. Files read on worker
// threads register fields while the user-interface thread names them: every
// access takes the list's lock.
#include <cstdlib>
#include <cstring>

#include "base/CriticalSectionQOR.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/CamposInternal.hpp"

namespace {

struct TCampoRegistrado {
  TEnumCampo codigo;
  DString nombre;          // the key it is registered under
  DString nombre_display;
  int tipo_magnitud;
  int tipo_propietario;    // element type the name's prefix names, -1 none
};

struct TRegistroCampos {
  TCriticalSectionQOR bloqueo;
  VectorP<TCampoRegistrado> campos{10, 10, true};
};

TRegistroCampos& Registro() {
  static TRegistroCampos registro;
  return registro;
}

// Under the lock.
TCampoRegistrado* Busca(TEnumCampo codigo) {
  VectorP<TCampoRegistrado>& v = Registro().campos;
  const int i = codigo - CAMPO_PRIMER_REGISTRADO;
  return i >= 0 && i < v.Numero() ? &v[i] : nullptr;
}

int Propietario_De_Nombre(const char* nombre) {
  const char* dos_puntos = std::strchr(nombre, ':');
  if (!dos_puntos || dos_puntos == nombre) return -1;
  const std::size_t n = static_cast<std::size_t>(dos_puntos - nombre);
  const struct {
    const char* prefijo;
    int tipo;
  } prefijos[] = {{"TrkPnt", 33}, {"Wpt", 2}, {"Trk", 0}};
  for (const auto& p : prefijos)
    if (std::strlen(p.prefijo) == n && std::strncmp(p.prefijo, nombre, n) == 0) return p.tipo;
  return -1;
}

// Kinds the units know; another kind (from a file) would make every later
// formatting of the field raise an error, so it is kept as a plain value.
int Tipo_Valido(int tipo) { return tipo >= 0 && tipo <= 24 && tipo != 16 ? tipo : 0; }

// The leading decimal number of a text (0 when none; clamped to int).
int Entero_Texto(const char* s) {
  const long v = std::strtol(s, nullptr, 10);
  if (v > 2147483647L) return 2147483647;
  if (v < -2147483647L - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

TEnumCampo Registra_Campo(const char* nombre, const char* nombre_display, int tipo_magnitud) {
  if (!nombre) nombre = "";
  tipo_magnitud = Tipo_Valido(tipo_magnitud);
  TRegistroCampos& r = Registro();
  TCriticalSectionQOREntra entra(r.bloqueo);
  for (int i = 0; i < r.campos.Numero(); ++i) {
    TCampoRegistrado& c = r.campos[i];
    if (c.nombre == nombre) {
      c.tipo_magnitud = tipo_magnitud;
      return c.codigo;
    }
  }
  auto* c = new TCampoRegistrado{CAMPO_PRIMER_REGISTRADO + r.campos.Numero(), nombre, nombre_display,
                                 tipo_magnitud, Propietario_De_Nombre(nombre)};
  r.campos.Inserta_En_VectorP(c, -1);
  return c->codigo;
}

DString Nombre_Registrado_Campo(TEnumCampo codigo) {
  TCriticalSectionQOREntra entra(Registro().bloqueo);
  const TCampoRegistrado* c = Busca(codigo);
  return c ? c->nombre : DString();
}

DString Nombre_Display_Registrado(TEnumCampo codigo) {
  TCriticalSectionQOREntra entra(Registro().bloqueo);
  const TCampoRegistrado* c = Busca(codigo);
  return c ? c->nombre_display : DString();
}

int Tipo_Magnitud_Registrado(TEnumCampo codigo) {
  TCriticalSectionQOREntra entra(Registro().bloqueo);
  const TCampoRegistrado* c = Busca(codigo);
  return c ? c->tipo_magnitud : 0;
}

int Tipo_Propietario_Campo(TEnumCampo codigo) {
  TCriticalSectionQOREntra entra(Registro().bloqueo);
  const TCampoRegistrado* c = Busca(codigo);
  return c ? c->tipo_propietario : -1;
}

int Numero_Campos_Registrados() {
  TCriticalSectionQOREntra entra(Registro().bloqueo);
  return Registro().campos.Numero();
}

void Graba_Linea_Campo_IGC(TEnumCampo codigo, DString& linea) {
  DString display;
  Nombre_Campo(codigo, display);
  linea = "LXQK FIELD:";
  linea << Nombre_Registrado_Campo(codigo) << "," << display << "," << static_cast<int>(Tipo_Unidad_Campo(codigo));
}

TEnumCampo Lee_Linea_Campo_IGC(const DString& linea) {
  const int prefijo = 11;  // "LXQK FIELD:", not compared
  if (linea.strlen() <= prefijo) return -1;
  DString partes[3];
  int n = 0;
  for (const char* p = linea.c_str() + prefijo; *p && n < 3;) {
    const char* fin = std::strchr(p, ',');
    const int largo = fin ? static_cast<int>(fin - p) : static_cast<int>(std::strlen(p));
    if (largo > 0) partes[n++].strncpy(p, largo);
    p += largo + (fin ? 1 : 0);
  }
  if (n < 3) return -1;
  return Registra_Campo(partes[0], partes[1], Entero_Texto(partes[2]));
}
