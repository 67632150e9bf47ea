/*
 * Turns the limits and sound of a field's alarm into one comma-separated setting and back, and
 * tests values against the limits. Lee remembers the field number that Guarda later uses as the
 * key, so Lee must come first.
 */
#include "movingmap/panels/AlarmaCampo.hpp"

#include "base/Configuracion.hpp"
#include "base/VectorI.hpp"
#include "services/Config.hpp"

namespace {

// The stored setting of the field's alarm (read at once; a missing value
// is stored with the empty default).
DString Clave(TEnumCampo campo) {
  DString c;
  c.Dsprintf("%d", campo);
  return c;
}

bool Bandera(const DString& palabra) { return palabra.atoi() != 0; }

}  // namespace

Alarma_Campo::Alarma_Campo(const char* seccion_) : seccion(seccion_) {}

void Alarma_Campo::Lee(TEnumCampo campo_) {
  // Remembered before the early returns, so Guarda writes to this field even when there was
  // nothing to read.
  campo = campo_;
  TstringConfig ajuste(true, seccion.c_str(), Clave(campo).c_str(), config_global, "");
  const DString texto = ajuste.Copia();
  if (texto.IsEmpty()) return;
  Vector<DString> palabras(8, 8);
  texto.Separa_En_Palabras(",", palabras, -1, true);
  if (palabras.Numero() < 5) return;
  maximo_activo = Bandera(palabras[1]);
  maximo = palabras[2].atof();
  minimo_activo = Bandera(palabras[3]);
  minimo = palabras[4].atof();
  if (palabras.Numero() >= 7) {
    sonido_activo = Bandera(palabras[5]);
    fichero_sonido = palabras[6];
  } else {
    // A text without the two sound words switches the sound off but leaves the file name as it
    // was.
    sonido_activo = false;
  }
}

DString Alarma_Campo::Texto() const {
  DString t;
  t.Dsprintf("1,%d,%.8f,%d,%.8f,%d,%s", maximo_activo ? 1 : 0, maximo, minimo_activo ? 1 : 0, minimo,
             sonido_activo ? 1 : 0, fichero_sonido.c_str());
  return t;
}

void Alarma_Campo::Guarda() {
  TstringConfig ajuste(true, seccion.c_str(), Clave(campo).c_str(), config_global, "");
  ajuste = Texto();
}

bool Alarma_Campo::Fuera_Limites(double valor) const {
  // A value equal to a limit is still inside: with a maximum of 100, 100.0 raises no alarm and
  // 100.1 does.
  if (maximo_activo && valor > maximo) return true;
  return minimo_activo && valor < minimo;
}
