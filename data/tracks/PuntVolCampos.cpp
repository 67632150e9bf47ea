// Data fields of a track point, and the IGC extension values and layouts
// (I record) that carry them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/Unidades.hpp"

namespace {

// Field codes a track point answers or accepts.
enum : int {
  C_FECHA = 1,
  C_HORA = 2,
  C_VELOCIDAD = 3,
  C_VELOCIDAD_AIRE = 4,
  C_CONTINUA = 5,
  C_ALTURA = 6,
  C_VELOCIDAD_VIENTO = 8,
  C_DIRECCION_VIENTO = 9,
  C_VARIO = 10,
  C_TEMPERATURA = 11,
  C_SATELITES = 13,
  C_DISTANCIA = 14,
  C_RUMBO = 16,
  C_POSICION = 24,
  C_FIX_VALIDO = 38,
  C_ALTURA_GPS = 43,
  C_ALTURA_BARO = 44,
  C_FICHEROS = 717
};

const TEnumUnidades kUnidadGrados = 40;
// Byte positions of the I record have two digits; extensions follow the
// B record's 35 fixed bytes.
const int kUltimoByteIGC = 99;
const int kPrimerByteExtension = 36;
const int kLargoGrupoI = 7;

float Altura_Campo(float a) { return a < -1000.0f ? -1000.0f : a; }

// The unit a point keeps a field's magnitude in: the internal one, except
// angles, which track points keep in degrees as IGC files carry them.
TEnumUnidades Unidad_Punto(int kind) {
  return kind == MAG_ANGULO ? kUnidadGrados : Unidades().Unidad_Internacional(kind);
}

// Most digits an extension value may have: a long long holds 18 whole.
const int kMaxCifrasExtension = 18;

// The extension bytes as a number: optional blanks, an optional sign, then
// up to 18 digits (a decimal point allowed). False for anything else.
bool Numero_Extension(const char* s, int n, double& v) {
  char buf[128];
  if (n <= 0 || n >= static_cast<int>(sizeof buf)) return false;
  std::memcpy(buf, s, n);
  buf[n] = 0;
  int i = 0;
  while (buf[i] == ' ') i++;
  const bool negativo = buf[i] == '-';
  if (buf[i] == '+' || buf[i] == '-') i++;
  bool digito = false;
  bool punto = false;
  int64_t entero = 0;
  int cifras = 0;
  for (; buf[i]; i++) {
    if (buf[i] >= '0' && buf[i] <= '9') {
      digito = true;
      if (++cifras <= 15) entero = entero * 10 + (buf[i] - '0');
    } else if (buf[i] == '.') {
      punto = true;
    } else {
      return false;
    }
  }
  if (!digito || cifras > kMaxCifrasExtension) return false;
  // Digits alone, up to 15 of them: the integer is exact in a double, as
  // strtod gives it ("-0" too: the sign kept).
  if (!punto && cifras <= 15) {
    v = negativo ? -static_cast<double>(entero) : static_cast<double>(entero);
    return true;
  }
  v = std::strtod(buf, nullptr);
  return true;
}

// Truncation toward zero that forgives the float error of a converted
// value (49.9999996 km/h, written from 13.888889 m/s, is 50). Beyond the
// 18 digits a field can hold, the nearest end of them (NaN is 0).
long long Trunca(double v) {
  constexpr double kMax = 999999999999999999.0;
  if (!(v == v)) return 0;
  if (v >= kMax) return 999999999999999999LL;
  if (v <= -kMax) return -999999999999999999LL;
  return static_cast<long long>(v + (v >= 0 ? 1e-4 : -1e-4));
}

long long Limita(long long v, int digitos) {
  long long max = 1;
  for (int i = 0; i < digitos && i < 18; i++) max *= 10;
  max -= 1;
  return v > max ? max : (v < -max ? -max : v);
}

}  // namespace

bool TPuntVol::Retorna_Val_Campo(TEnumCampo campo, TValCampo& v, bool) const {
  switch (campo) {
    case C_VELOCIDAD_AIRE:
      v.SetDouble(velocidad_aire);
      break;
    case C_ALTURA:
      v.SetDouble(Altitud_Preferida());
      break;
    case C_TEMPERATURA:
      if (temperatura > -1.0f) {
        v.SetDouble(temperatura);
      } else {
        v.SetDouble(0);
        v.SetString("-");
      }
      break;
    case C_SATELITES:
      v.SetDouble(satelites);
      if (satelites < 0) {
        v.SetString("-");
      } else {
        DString t;
        t << static_cast<int>(satelites);
        v.SetString(t.c_str());
      }
      break;
    case C_POSICION: {
      DString t;
      coord.Coord_a_String(t, false);
      v.SetString(t.c_str());
      break;
    }
    case C_ALTURA_GPS:
      v.SetDouble(Altura_Campo(altura_gps));
      break;
    case C_ALTURA_BARO:
      v.SetDouble(Altura_Campo(altura_baro));
      break;
    default:
      break;
  }
  return true;
}

bool TPuntVol::Modifica_Campo(TEnumCampo campo, const TValCampo& v) {
  const float f = static_cast<float>(v.numero);
  switch (campo) {
    case C_FECHA:
      if (v.texto.is_null()) {
        if (v.numero > 1.0) {
          TTemps t;
          t.SetSegs1970(v.numero);
          tiempo.Set_Fecha(t);
        }
      } else if (!tiempo.Lee_Fecha_aaaa_mm_dd_hora(v.texto.c_str()) && !tiempo.Lee_Fecha_aaaa_mm_dd(v.texto.c_str())) {
        tiempo.Lee_Fecha_mm_aa(v.texto.c_str());
      }
      break;
    case C_HORA:
      tiempo.Lee_Hora(v.texto.c_str());
      break;
    case C_VELOCIDAD:
      velocidad = f;
      break;
    case C_VELOCIDAD_AIRE:
      velocidad_aire = f;
      break;
    case C_CONTINUA:
      continua = v.numero == 0 ? 0 : 1;
      break;
    case C_ALTURA:
    case C_ALTURA_GPS:
      altura_gps = f;
      break;
    case C_VELOCIDAD_VIENTO:
      velocidad_viento = f;
      break;
    case C_DIRECCION_VIENTO:
      direccion_viento = v.AsInteger();
      break;
    case C_VARIO:
      vario = f;
      break;
    case C_TEMPERATURA:
      temperatura = f;
      break;
    case C_SATELITES:
      satelites = static_cast<int8_t>(v.AsInteger());
      break;
    case C_RUMBO:
      rumbo = f;
      break;
    case C_FIX_VALIDO:
      flags_fix = (flags_fix & ~FIX_POSICION) | (static_cast<uint32_t>(v.AsInteger()) & 1u);
      break;
    case C_ALTURA_BARO:
      altura_baro = f;
      break;
    default:
      break;
  }
  return true;
}

double TPuntVol::Valor_Extension(TEnumCampo campo) const {
  switch (campo) {
    case C_VELOCIDAD:
      return velocidad;
    case C_VELOCIDAD_AIRE:
      return velocidad_aire;
    case C_VELOCIDAD_VIENTO:
      return velocidad_viento >= 0 ? velocidad_viento : 0;
    case C_DIRECCION_VIENTO:
      return direccion_viento >= 0 ? direccion_viento : 0;
    case C_VARIO:
      return vario > -100.0f ? vario : 0;
    case C_TEMPERATURA:
      return temperatura > -1.0f ? temperatura : 0;
    case C_SATELITES:
      return satelites >= 0 ? satelites : 0;
    case C_RUMBO:
      return rumbo > -0.5f && rumbo < 360.1f ? rumbo : 0;
    default: {
      TValCampo v;
      Retorna_Val_Campo(campo, v, true);
      return v.numero;
    }
  }
}

// ---------------------------------------------------------------------------
// Extension values of a B record

double TPuntVol::Lee_Extension_IGC(const TCampoPuntVol& e, const DString& linea) {
  if (e.campo < 0 || e.primero < 1 || e.ultimo < e.primero || e.ultimo > linea.strlen()) return 0;
  double v;
  if (!Numero_Extension(linea.c_str() + e.primero - 1, e.ultimo - e.primero + 1, v)) return 0;
  const int kind = Tipo_Unidad_Campo(e.campo);
  // Distances stay in metres both ways, as the writer puts them.
  if (e.campo != C_DISTANCIA) v = Unidades().Convierte(v, kind, Unidades().Unidad_Standard_IGC(kind), Unidad_Punto(kind));
  if (kind == MAG_VARIO) v *= 0.1;
  return v;
}

void TPuntVol::Graba_Extension_IGC(const TCampoPuntVol& e, double v, DString& linea) {
  const int ancho = e.ultimo - e.primero + 1;
  if (e.primero < 1 || ancho < 1) return;
  const int kind = Tipo_Unidad_Campo(e.campo);
  if (e.campo != C_DISTANCIA) v = Unidades().Convierte(v, kind, Unidad_Punto(kind), Unidades().Unidad_Standard_IGC(kind));
  DString texto;
  if (kind == MAG_VARIO) {
    const long long d = Limita(std::llabs(Trunca(v * 10)), ancho - 1);
    texto.Dsprintf("%c%0*lld", v * 10 >= 0 ? '+' : '-', ancho - 1, d);
  } else {
    texto.Dsprintf("%0*lld", ancho, Limita(Trunca(v), Trunca(v) < 0 ? ancho - 1 : ancho));
  }
  // The line up to the field, padded when shorter, then exactly the field.
  DString r = linea.SubString(0, e.primero - 1);
  while (r.strlen() < e.primero - 1) r += '0';
  r += texto.SubString(0, ancho);
  linea = r;
}

bool TPuntVol::Anyade_Campo_IGC(const DString& linea, TCampos& campos) {
  const int campo = Lee_Linea_Campo_IGC(linea);
  if (campo < 0) return false;
  campos.Anyade(campo);
  return true;
}

// ---------------------------------------------------------------------------
// Layouts

void Anyade_Campo_IGC(TLayoutIGC& layout, TEnumCampo campo, int largo) {
  if (largo < 0) {
    if (campo != C_DISTANCIA) return;
    largo = 8;
  }
  if (largo < 1) return;
  for (int i = 0; i < layout.Numero(); i++)
    if (layout[i].campo == campo) return;
  TCampoPuntVol e;
  e.campo = campo;
  e.primero = layout.Numero() == 0 ? kPrimerByteExtension : layout[layout.Numero() - 1].ultimo + 1;
  e.ultimo = e.primero + largo - 1;
  // The I record writes byte positions with two digits.
  if (e.ultimo > kUltimoByteIGC) return;
  layout.Inserta(&e);
}

// Whether the bytes of e overlap those of a field of the layout.
static bool Solapa(const TLayoutIGC& layout, const TCampoPuntVol& e) {
  for (int i = 0; i < layout.Numero(); i++)
    if (e.primero <= layout[i].ultimo && layout[i].primero <= e.ultimo) return true;
  return false;
}

static bool Dos_Digitos(const char* s, int& v) {
  if (s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
  v = (s[0] - '0') * 10 + (s[1] - '0');
  return true;
}

void Lee_Registro_I_IGC(TLayoutIGC& layout, const DString& linea, TCampos* registrados) {
  layout.Borra_Todo(true);
  const char* s = linea.c_str();
  const int largo = linea.strlen();
  int cuenta;
  if (largo < 3 || !Dos_Digitos(s + 1, cuenta)) return;
  for (int i = 0; i < cuenta; i++) {
    const int a = 3 + i * kLargoGrupoI;
    if (a + kLargoGrupoI > largo) break;
    TCampoPuntVol e;
    if (!Dos_Digitos(s + a, e.primero) || !Dos_Digitos(s + a + 2, e.ultimo)) continue;
    // Only bytes after the fixed part, each field its own: the writer puts
    // every field at its bytes, over whatever an overlapping one holds.
    if (e.primero < kPrimerByteExtension || e.ultimo < e.primero || Solapa(layout, e)) continue;
    char codigo[4] = {s[a + 4], s[a + 5], s[a + 6], 0};
    int n;
    if (codigo[0] == '>' && Dos_Digitos(codigo + 1, n)) {
      e.campo = registrados && n < registrados->Numero() ? (*registrados)[n].codigo : -1;
    } else {
      e.campo = Campo_de_Sensor(codigo);
    }
    layout.Inserta(&e);
  }
}

void Graba_Registro_I_IGC(const TLayoutIGC& layout, DString& out) {
  Vector<int> lineas(10, 10);  // per entry: its description line, -1 when none
  int escritas = 0;
  for (int i = 0; i < layout.Numero(); i++) {
    int n = -1;
    DString linea;
    if (!Nombre_Registrado_Campo(layout[i].campo).is_null()) {
      Graba_Linea_Campo_IGC(layout[i].campo, linea);
      out << linea << "\r\n";
      n = escritas++;
    }
    lineas.Inserta(&n);
  }
  DString i_rec;
  i_rec.Dsprintf("I%02d", layout.Numero());
  for (int i = 0; i < layout.Numero(); i++) {
    DString grupo, codigo;
    Sensor_de_Campo(layout[i].campo, codigo);
    if (codigo == "XXX" && lineas[i] >= 0) codigo.Dsprintf(">%02d", lineas[i]);
    grupo.Dsprintf("%02d%02d%s", layout[i].primero, layout[i].ultimo, codigo.c_str());
    i_rec += grupo;
  }
  out += i_rec;
}
