// Text encodings of a track point: the "T" and "t " lines of the own track
// format, and the point line of OziExplorer track files (.plt).
#include <cstdlib>

#include "base/PalabrasStr.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"

namespace {

// Decimals of the floats of "T" and "t " lines.
const int kDecimalesTRK = 2;
// At most this many words of a "T" line are looked at.
const int kMaxPalabrasTRK = 100;
// Altitude of an OziExplorer track point that has none [feet or m].
const double kAlturaNulaOzi = -777.0;

// A decimal word into 32 bits: "4294967295" reads as all bits set, as the
// writer prints colours unsigned. Empty gives 0.
uint32_t Palabra_32(const char* s) {
  return static_cast<uint32_t>(std::strtoll(s ? s : "", nullptr, 10));
}

float Palabra_Float(const char* s) { return static_cast<float>(Datof(s ? s : "")); }

DString Texto_Float(double v) {
  DString s;
  s.SetPrecision_Floats(kDecimalesTRK);
  s << v;
  return s;
}

}  // namespace

// T  <zone> <x> <y> <dd-MMM-yy> <hh:mm:ss> <s|N> <alt> <speed> <airspeed>
//    <wind speed> <wind dir> <vario> <temperature> <satellites> -1 <course>
void TPuntVol::Graba_Linea_TRK(DString& out, EProyeccion sistema) const {
  out += "T  ";
  DString pos;
  coord.Graba_Str(pos, " ", sistema);
  out += pos;
  DString fecha;
  tiempo.A_str_dd_mmm_aa__hora(fecha);
  out << " " << fecha << (continua ? " s" : " N") << " ";
  const float alt = Altitud_Preferida();
  if (alt < -1000.0f)
    out += "-9999";
  else
    out += Texto_Float(alt);
  out << " " << Texto_Float(velocidad) << " " << Texto_Float(velocidad_aire) << " "
      << Texto_Float(velocidad_viento) << " " << static_cast<int>(direccion_viento) << " " << Texto_Float(vario)
      << " " << Texto_Float(temperatura) << " " << static_cast<int>(satelites) << " -1 " << Texto_Float(rumbo);
  if (tramo && !tramo->Vacio()) {
    DString nombre(Una_Linea_Propia(tramo->nombre));
    // '|' separates the fields of the line: a name holding one would move
    // the width, style and value.
    nombre.Sustituye('|', ' ');
    out << "\r\nt " << static_cast<unsigned int>(tramo->color) << "|" << nombre << "|"
        << static_cast<int>(tramo->ancho) << "|" << static_cast<int>(tramo->estilo) << "|"
        << Texto_Float(tramo->valor);
    if (tramo->ficheros) {
      DString lineas;
      tramo->ficheros->Graba_Lineas(lineas, true);
      if (!lineas.is_null()) out << "\r\n" << lineas;
    }
  }
  if (ficheros) {
    DString lineas;
    ficheros->Graba_Lineas(lineas, false);
    if (!lineas.is_null()) out << "\r\n" << lineas;
  }
}

bool TPuntVol::Lee_Linea_TRK(const DString& linea, EProyeccion sistema) {
  DString copia(linea);
  TPalabrasStr w(copia, " ", kMaxPalabrasTRK, false);
  if (w.Numero() < 6) return false;
  TPuntoCoord p(coord);
  if (!p.Lee_Str(w, 1, sistema) || !Posicion_Leible(p.x, p.y)) return false;
  // A date its reader refuses (garbage in a field, an unknown month) makes
  // the line unreadable, before any member is set. The time of day's answer
  // is not asked: a refused time keeps the fields it read.
  TTemps t(tiempo);
  if (!t.Lee_Fecha_mmm_aa(w.Trozo(4))) return false;
  t.Lee_Hora(w.Trozo(5));
  coord.x = p.x;
  coord.y = p.y;
  tiempo = t;
  continua = (w.Numero() > 6 && w.Trozo(6)[0] == 'N') ? 0 : 1;
  const int n = w.Numero();
  if (n > 7) Set_Altitudes(Palabra_Float(w.Trozo(7)));
  if (n > 8) {
    velocidad = Palabra_Float(w.Trozo(8));
    if (velocidad < -1.0f) velocidad = -1.0f;
  }
  if (n > 9) velocidad_aire = Palabra_Float(w.Trozo(9));
  if (n > 10) velocidad_viento = Palabra_Float(w.Trozo(10));
  if (n > 11) direccion_viento = std::atoi(w.Trozo(11));
  if (n > 12) vario = Palabra_Float(w.Trozo(12));
  if (n > 13) temperatura = Palabra_Float(w.Trozo(13));
  if (n > 14) satelites = static_cast<int8_t>(std::atoi(w.Trozo(14)));
  if (n > 16) rumbo = Palabra_Float(w.Trozo(16));
  flags_fix |= FIX_POSICION;
  return true;
}

// t <colour>|<name>|<width>|<style>|<value>
bool TPuntVol::Lee_Linea_Tramo(const DString& linea) {
  if (linea.strlen() < 2) return true;
  DString resto(linea.c_str() + 2);
  Vector<DString> f(8, 8);
  resto.Separa_En_Palabras("|", f, -1, true);
  if (f.Numero() < 1) return true;
  Asegura_Tramo();
  tramo->color = Palabra_32(f[0].c_str());
  if (f.Numero() > 1) tramo->nombre = f[1];
  if (f.Numero() > 2) tramo->ancho = static_cast<int16_t>(std::atoi(f[2].c_str()));
  if (f.Numero() > 3) tramo->estilo = static_cast<int16_t>(std::atoi(f[3].c_str()));
  if (f.Numero() > 4) tramo->valor = Palabra_Float(f[4].c_str());
  return true;
}

// OziExplorer track point: latitude, longitude [degrees], break flag,
// altitude [feet], date as a day number, date text, time text.
bool TPuntVol::Lee_Linea_PLT(const DString& linea, bool pies, int datum, int version) {
  Vector<DString> f(8, 8);
  linea.Separa_En_Palabras(",", f, -1, true);
  for (int i = 0; i < f.Numero(); i++) f[i].Saca_Espacios_AntesDespues();
  if (f.Numero() < 2) return false;
  TPuntoGrados g(Datof(f[1].c_str()), Datof(f[0].c_str()));
  if (!Posicion_Leible(g.x, g.y)) return false;
  DString error;
  if (!Transforma_Grados_Datum(g, datum, -1, error)) return false;
  coord.x = g.x;
  coord.y = g.y;
  if (version == 10) {
    Set_Altitudes(kAlturaNula);
    return true;
  }
  float alt = kAlturaNula;
  if (f.Numero() > 3 && !f[3].is_null()) {
    const double v = Datof(f[3].c_str());
    // OziExplorer writes -777 for "altitude not valid".
    if (v != kAlturaNulaOzi) alt = static_cast<float>(pies ? v * 0.3048 : v);
  }
  Set_Altitudes(alt);
  continua = (f.Numero() > 2 && !f[2].is_null() && f[2] != "0") ? 0 : 1;
  return true;
}
