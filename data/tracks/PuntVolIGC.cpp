// IGC flight-record encodings of a track point: the B fix record, the own
// L records of segments ("LXQK     TRC" name lines, "LXQK     TRX"
// attributes) and linked files ("LXQK     TRA"/"LXQK     TTA").
//
// B record of an IGC flight record (the FAI format), bytes 1-based:
//   1 'B', 2-7 hhmmss UTC, 8-15 DDMMmmmN, 16-24 DDDMMmmmE, 25 validity
//   letter, 26-30 pressure altitude [m], 31-35 GNSS altitude [m], then the
//   extensions of the I record from byte 36.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ErrorQOR.hpp"
#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TextoCoord.hpp"
#include "geodesy/TransformaDatum.hpp"

namespace {

const int kLargoFijoB = 35;
const char kClaveTRC[] = "LXQK     TRC";
const char kClaveTRX[] = "LXQK     TRX";
const double kDoceHoras = 43200.0;     // [s]
const double kCasiUnDia = 82800.0;     // [s]
const double kUnDia = 86400.0;         // [s]

// Decimal integer of bytes [a, a + n) (0-based, n below 10) of a line known
// to be long enough, read as strtol reads them: blanks first, a sign ("-0042"),
// then the digits up to the first other byte; 0 without digits.
int Entero(const char* s, int a, int n) {
  const char* p = s + a;
  const char* fin = p + n;
  while (p < fin && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negativo = false;
  if (p < fin && (*p == '-' || *p == '+')) negativo = *p++ == '-';
  int v = 0;
  for (; p < fin && *p >= '0' && *p <= '9'; ++p) v = v * 10 + (*p - '0');
  return negativo ? -v : v;
}

// An altitude of the fixed part in its 5 characters: signed from -999
// ("-0012"), 0 for none (below -999), at most 99999.
int Altitud_B(int v) { return v < -999 ? 0 : (v > 99999 ? 99999 : v); }

// An altitude [m] in whole metres, none (below -999, or no number) as -1000,
// held to what the field can show before it is cut to an int.
int Metros(float a) {
  if (!(a >= -999.0f)) return -1000;
  return a > 99999.0f ? 99999 : static_cast<int>(a);
}

// The pressure and GNSS altitudes of the point's B record, before
// Altitud_B: a point with neither gives its own altitude of 0 or more as
// the GNSS one.
void Alturas_Registro(const TPuntVol& p, int& baro, int& gps) {
  baro = Metros(p.altura_baro);
  gps = Metros(p.altura_gps);
  if (baro < -999 && gps < -999 && p.coord.altura >= 0) gps = Metros(p.coord.altura);
}

// Characters [a, a + n) of the line are decimal digits.
bool Digitos(const char* s, int a, int n) {
  for (int i = a; i < a + n; i++)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

char TPuntVol::Validez_IGC(float altura) const {
  if (validez) return validez;
  const uint32_t f = flags_fix;
  const bool altura_ok = (f & (FIX_ALTURA | FIX_CALIDAD_2)) || altura > -100.0f;
  return (f & FIX_POSICION) && altura_ok && (f & FIX_CALIDAD_3) && (f & FIX_CALIDAD_4) ? 'A' : 'V';
}

unsigned TPuntVol::Alturas_Dadas_IGC() const {
  int baro, gps;
  Alturas_Registro(*this, baro, gps);
  return (Altitud_B(baro) != 0 ? ALTURA_IGC_BARO : 0u) | (Altitud_B(gps) != 0 ? ALTURA_IGC_GPS : 0u);
}

bool TPuntVol::Guarda_IGC(DString& out, const TLayoutIGC& layout, TTempsUTC& anterior, DString* error,
                          unsigned dadas) const {
  int paso = 1;
  try {
    out.Vacia();
    // Every B record dates a fix: a point without a time has none to
    // write, and leaves the date of the records written before it.
    if (!tiempo.Es_Valido()) return true;
    // No H date record among the fixes: other readers of IGC files take the
    // date from the header alone and carry it on as the times wrap past
    // midnight. Where the day changes, or 12 h have passed (which our own
    // reader would not take for a wrap), an own L record, which they skip,
    // gives our reader the date.
    // Any other date than the last one written needs the record (a fix
    // dated back to the same day of another month or year too), and so
    // does a step of 12 h either way.
    paso = 2;
    const bool otra_fecha = tiempo.dia != anterior.dia || tiempo.mes != anterior.mes || tiempo.anyo != anterior.anyo;
    if (anterior.Es_Valido() && (otra_fecha || std::fabs((tiempo - anterior).segundos) >= kDoceHoras)) {
      DString h;
      h.Dsprintf("%s%02d%02d%02d\r\n", ficheros_track::kClaveFechaIGC, tiempo.dia, tiempo.mes,
                 tiempo.anyo % 100);
      out += h;
    }
    paso = 3;
    anterior = tiempo;
    paso = 4;
    DString b;
    b.Dsprintf("B%02d%02d%02d", tiempo.hora, tiempo.minuto, static_cast<int>(tiempo.segundos));
    paso = 5;
    TPuntoCoord p(coord);
    p.Convierte_Datum(-1, 0);
    DString pos;
    Coord_a_String_IGC(p, pos);
    b += pos;
    paso = 6;
    b += Validez_IGC(Altitud_Preferida());
    paso = 7;
    int baro, gps;
    Alturas_Registro(*this, baro, gps);
    DString alts;
    alts.Dsprintf("%05d%05d", Altitud_B(baro), Altitud_B(gps));
    b += alts;
    paso = 8;
    for (int i = 0; i < layout.Numero(); i++)
      Graba_Extension_IGC(layout[i], Valor_Extension(layout[i].campo), b);
    paso = 9;
    out << b << "\r\n";
    // None is 0 in the B record: where other fixes give the field, the own
    // L record tells our reader that this 0 is none.
    const bool sin_baro = (dadas & ALTURA_IGC_BARO) && baro < -999;
    const bool sin_gps = (dadas & ALTURA_IGC_GPS) && gps < -999;
    if (sin_baro || sin_gps)
      out << ficheros_track::kClaveSinAlturaIGC << (sin_baro ? "P" : "") << (sin_gps ? "G" : "") << "\r\n";
    paso = 10;
    Graba_Lineas_L_IGC(out);
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    if (error) {
      error->Vacia();
      *error << "UndefError in TPuntVol::Guarda_IGC tr=" << paso;
    }
    return false;
  }
}

// The segment's own L records and the linked files of segment and point.
void TPuntVol::Graba_Lineas_L_IGC(DString& out) const {
  if (tramo) {
    if (!tramo->nombre.is_null()) {
      Vector<DString> lineas(4, 4);
      tramo->nombre.Separa_En_Palabras("\r\n", lineas, -1, false);
      for (int i = 0; i < lineas.Numero(); i++)
        if (!lineas[i].is_null()) out << kClaveTRC << lineas[i] << "\r\n";
    }
    if (!(tramo->color == 0xFFFFFFFFu && tramo->ancho < 1 && !(tramo->valor > 0) && tramo->estilo < 0)) {
      DString valor;
      valor.SetPrecision_Floats(2);
      valor << tramo->valor;
      out << kClaveTRX << static_cast<int>(continua) << "," << static_cast<unsigned int>(tramo->color) << ","
          << static_cast<int>(tramo->ancho) << "," << static_cast<int>(tramo->estilo) << "," << valor << "\r\n";
    } else if (!continua) {
      // A segment of no attributes of its own still starts a new piece.
      out << kClaveTRX << "0\r\n";
    }
    if (tramo->ficheros) {
      DString lineas;
      tramo->ficheros->Graba_Lineas_IGC(lineas, true);
      if (!lineas.is_null()) out << lineas << "\r\n";
    }
  } else if (!continua) {
    out << kClaveTRX << "0\r\n";
  }
  if (ficheros) {
    DString lineas;
    ficheros->Graba_Lineas_IGC(lineas, false);
    if (!lineas.is_null()) out << lineas << "\r\n";
  }
}

bool TPuntVol::Lee_Registro_B_IGC(const DString& linea, TTempsUTC& anterior, const TLayoutIGC& layout) {
  const char* s = linea.c_str();
  if (linea.strlen() < kLargoFijoB) return false;
  if (!Digitos(s, 1, 6)) return false;
  if ((s[14] != 'N' && s[14] != 'S') || (s[23] != 'E' && s[23] != 'W')) return false;
  TPuntoCoord leido;
  if (!Lee_Coord_IGC(leido, s + 7) || !Posicion_Leible(leido.x, leido.y)) return false;
  TPuntoGrados g(leido.x, leido.y);
  DString error;
  if (!Transforma_Grados_Datum(g, 0, -1, error)) return false;

  // A fix without a valid time (hour 30, or the date of an impossible
  // HFDTE) is refused as a short record is: the writer could not write it.
  TTempsUTC t(anterior);
  t.hora = Entero(s, 1, 2);
  t.minuto = Entero(s, 3, 2);
  t.segundos = static_cast<float>(Entero(s, 5, 2));
  if (!t.Es_Valido()) return false;
  // A fix more than 23 h before the previous one is past midnight.
  if (anterior.Es_Valido() && (anterior - t).segundos > kCasiUnDia) t += TDifTemps(kUnDia);

  coord.x = g.x;
  coord.y = g.y;
  altura_baro = static_cast<float>(Entero(s, 25, 5));
  altura_gps = static_cast<float>(Entero(s, 30, 5));
  coord.altura = Altitud_Preferida();
  anterior = t;
  tiempo = t;

  validez = s[24];
  if (validez == 'A') {
    flags_fix |= 0x1F;
  } else {
    flags_fix &= ~0x1Fu;
    flags_fix |= FIX_CALIDAD_3 | FIX_CALIDAD_4;
  }
  continua = 1;
  for (int i = 0; i < layout.Numero(); i++) {
    TValCampo v;
    v.SetDouble(Lee_Extension_IGC(layout[i], linea));
    Modifica_Campo(layout[i].campo, v);
  }
  return true;
}

// <continuation>,<colour>,<width>,<style>,<value>
bool TPuntVol::Lee_Linea_TRX(const DString& texto) {
  Vector<DString> f(8, 8);
  texto.Separa_En_Palabras(",", f, -1, true);
  continua = (f.Numero() > 0 && std::strtol(f[0].c_str(), nullptr, 10) != 0) ? 1 : 0;
  if (f.Numero() < 2) return true;
  Asegura_Tramo();
  tramo->color = static_cast<uint32_t>(std::strtoll(f[1].c_str(), nullptr, 10));
  if (f.Numero() > 2) tramo->ancho = static_cast<int16_t>(std::atoi(f[2].c_str()));
  if (f.Numero() > 3) tramo->estilo = static_cast<int16_t>(std::atoi(f[3].c_str()));
  if (f.Numero() > 4) tramo->valor = static_cast<float>(Datof(f[4].c_str()));
  return true;
}
