// The one formatter of field values, and an element's fields as one line.
#include <cmath>
#include <cstdint>

#include "data/elements/Campos.hpp"
#include "data/elements/CamposInternal.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"

namespace {

constexpr TEnumUnidades kUnidadMetros = 10;
constexpr TEnumUnidades kUnidadKm = 11;
constexpr TEnumUnidades kUnidadEscalaPantalla = 81;  // "1:" scales from the screen resolution

bool Es_Campo_Distancia_Ruta(TEnumCampo codigo) { return codigo == 300 || codigo == 301; }

// The integer part for printing; NaN gives 0, and beyond the int range the
// nearest end of it.
int Parte_Entera(double v) {
  // NaN is the one value unequal to itself. It has to be caught first, since it would pass both
  // range tests below and reach a cast that is undefined for it.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  // Written as a subtraction because 2147483648 does not fit an int before the minus sign is
  // applied.
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

// A number held as a colour word (red in the low byte).
uint32_t Palabra_Color(double v) {
  // The bounds lie just inside the int64_t range, so the cast below is defined. Going through
  // int64_t also lets a negative number wrap: -1 becomes 0xFFFFFFFF.
  if (!(v == v) || v >= 9.2e18 || v <= -9.2e18) return 0;
  return static_cast<uint32_t>(static_cast<int64_t>(v));
}

// Picks the number of decimals and may also round v, which is why v is a reference. Later rules
// override earlier ones: the unit default, then distances, route distances and field 152.
int Decimales(TEnumCampo codigo, TEnumTipoMagnitudes tipo, TEnumUnidades unidad, double& v) {
  int decimales = Unidades().Decimales_Display(tipo);
  if ((tipo == MAG_DISTANCIA || tipo == MAG_DISTANCIA_CORTA) && v > 1.0) {
    // Aims at four significant digits: 12.3 has two integer digits and gets 2 decimals, 1234.5 has
    // four and gets none, and 12345 would give -1, raised to 0. Values up to 1.0 keep the unit's
    // default.
    const int cifras = static_cast<int>(std::log10(v)) + 1;
    decimales = 4 - cifras;
    if (decimales < 0) decimales = 0;
    if (decimales > 3) decimales = 3;
  }
  if (Es_Campo_Distancia_Ruta(codigo)) {
    decimales = v < 2.0 ? 1 : 0;
    // Long route distances in metres are cut down to whole hundreds: 850 prints as 800.
    if (unidad == kUnidadMetros && v > 99.0) v = std::trunc(v / 100.0) * 100.0;
  }
  if (codigo == 152) decimales = 0;
  return decimales;
}

// Appends to texto, so a prefix such as "1:" survives. A magnitude with a fixed digit count prints
// as a zero-padded integer and ignores decimales: 7.9 with three digits gives "007".
void Escribe_Numero(TEnumTipoMagnitudes tipo, double v, int decimales, DString& texto) {
  DString numero;
  const int cifras = Unidades().Cifras_Display(tipo);
  if (cifras > 0) {
    numero.Dsprintf("%0*d", cifras, Parte_Entera(v));
    texto << numero;
    return;
  }
  // Small scales get more decimals so that they stay distinguishable: 0.25 keeps two and 2.5 keeps
  // one.
  if (tipo == MAG_ESCALA_MAPA) {
    if (v < 1.0)
      decimales = 2;
    else if (v < 10.0)
      decimales = 1;
  }
  numero.Dsprintf("%.*f", decimales, v);
  texto << numero;
  const int n = texto.strlen();
  // Drops a lone ".0", so "1:5.0" becomes "1:5". Only the one-decimal case is trimmed; "2.00"
  // stays. The length test keeps both indexes inside the text.
  if (decimales == 1 && n >= 3 && texto[n - 2] == '.' && texto[n - 1] == '0') texto = texto.SubString(0, n - 2);
}

}  // namespace

// Builds valor.texto from valor.numero, which itself stays unchanged because conversion and
// rounding work on a copy.
void Texto_Valor_Campo(TEnumCampo codigo, TValCampo& valor, bool metrico, bool con_unidad) {
  const TEnumTipoMagnitudes tipo = Tipo_Unidad_Campo(codigo);
  // These magnitudes are left alone: whatever text and unit valor already has remain.
  if (tipo == MAG_SEGUNDOS || tipo == 18 || tipo == MAG_NINGUNA) return;
  if (tipo == MAG_NUMERO2) {
    const uint32_t w = Palabra_Color(valor.numero);
    // The low byte is printed first: 33023 is 0x80FF and gives "rgb=255,128,0".
    valor.texto.Dsprintf("rgb=%u,%u,%u", w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
    return;
  }
  if (tipo == 22) {
    valor.texto = Texto_Si_No(valor.numero > 0.5);
    valor.texto.Elimina_Caracteres_Todos("&");
    return;
  }
  const TUnidades& u = Unidades();
  double v = valor.numero;
  TEnumUnidades unidad;
  if (metrico) {
    // The number stays internal: name the internal unit, not the user's.
    unidad = u.Unidad_Internacional(tipo);
  } else {
    unidad = Unidad_Campo(codigo);
    // The limit is tested on the internal value, before conversion. If that is in metres, 1500
    // switches to km and prints as 1.5, while 2300 prints as 2.
    if (Es_Campo_Distancia_Ruta(codigo) && unidad == kUnidadMetros && v > 1000.0) unidad = kUnidadKm;
    v = u.Convierte(v, tipo, u.Unidad_Internacional(tipo), unidad);
  }
  valor.unidad = unidad;
  const char* nombre_unidad = u.Nombre_Unidad(unidad);

  valor.texto.Vacia();
  // Has to come before the number, which is appended to the text.
  if (tipo == MAG_ESCALA_MAPA && u.Unidad_Por_Defecto(MAG_ESCALA_MAPA) == kUnidadEscalaPantalla)
    valor.texto = "1:";
  // Kept as its own statement: it may change v, and Escribe_Numero must receive the changed value.
  const int decimales = Decimales(codigo, tipo, unidad, v);
  Escribe_Numero(tipo, v, decimales, valor.texto);
  if (con_unidad) valor.texto << " " << nombre_unidad;
}

// Each field present gives "name: value" and two spaces, the last one included, so a non-empty
// line ends in blanks.
void Texto_Campos_Elemento(TElementoGPS& elemento, DString& text, TCampos& campos, bool cortos) {
  text.Vacia();
  for (int i = 0; i < campos.Numero(); ++i) {
    if (!campos.Existe(i)) continue;
    const TEnumCampo codigo = campos[i].codigo;
    DString nombre;
    if (cortos)
      Abreviacion_Campo(codigo, nombre);
    else
      Nombre_Campo(codigo, nombre);
    TValCampo valor;
    elemento.Retorna_Val_Campo_Global(codigo, valor, false, true);
    text << nombre << ": " << valor.texto << "  ";
  }
}
