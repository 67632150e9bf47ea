// The waypoint's records of the own waypoint text format (CR LF ended):
//   W  <name> <zone> <x> <y> 27-MAR-62 00:00:00 <altitude> <description>
//   w <icon>,<label pos>,<visibility>,<background>,<colour>,<transparent>,<flags>,<link>,<radius>,
//   t "<face>",<height>,<italic>,<underline>,<pitch and family>, <weight>
//   m,<name>,<description>,<zone>,<x>,<y>,<altitude>,<icon>,<label pos>,... (read only)
// Names are padded with blanks to 6 characters and blanks written as "_";
// "VOID" reads as an empty name.
#include <cstdlib>
#include <cstring>

#include "base/FicheroQOR.hpp"
#include "base/PalabrasStr.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"

namespace {

const char* const kErrorWPT = "Error in WPT file";

// The largest waypoint radius read [m]: half the earth's circumference.
constexpr double kRadioMaximo = 20037508.0;

// The flags that count for the default presentation (bits 6 and 7 do not).
constexpr uint8_t kMascaraFlags = 0x3F;

// Cuts a line at its first LF and first CR.
DString Corta_Linea(const char* linea) {
  DString s(linea ? linea : "");
  const int lf = s.strchr('\n');
  if (lf >= 0) s = s.SubString(0, lf);
  const int cr = s.strchr('\r');
  if (cr >= 0) s = s.SubString(0, cr);
  return s;
}

long long Entero(const DString& s) { return std::strtoll(s.c_str(), nullptr, 10); }

DString Nombre_Escrito(const DString& nombre) {
  DString n = Una_Linea_Propia(nombre);
  // The reader splits the record at blanks and tabs: a tab left in the name
  // would cut it and shift the position's words.
  n.Sustituye('\t', ' ');
  while (n.strlen() < 6) n += ' ';
  n.Sustituye(' ', '_');
  return n;
}

}  // namespace

bool TBaliza::Presentacion_No_Defecto() const {
  return !icono.IsEmpty() || visibilidad > 0 || pos_texto != 0 ||
         color_fondo != static_cast<uint32_t>(static_cast<int>(config_global.Color_Fondo)) ||
         color != static_cast<uint32_t>(static_cast<int>(config_global.Color)) ||
         texto_transp != static_cast<bool>(config_global.Texto_Transp) || !link.IsEmpty() ||
         (flags_presentacion & kMascaraFlags) != WPT_VER_DEFECTO || radio > 0.0001f;
}

void TBaliza::Grava_Linea_WPT(DString& text, EProyeccion kind, int datum) const {
  TPuntoCoord p = pos;
  if (datum != -1) p.Convierte_Datum(-1, datum);
  DString coords;
  p.Graba_Str(coords, " ", kind);
  const double altura = Altura_Conocida(pos.altura) ? pos.altura : WPT_SIN_ALTURA;
  text.Vacia();
  text.Dsprintf("W  %s %s 27-MAR-62 00:00:00 %lf %s\r\n", Nombre_Escrito(nom).c_str(),
                coords.c_str(), altura, Una_Linea_Propia(descripcion).c_str());
  if (Presentacion_No_Defecto()) {
    DString w("w ");
    w.SetPrecision_Floats(6);  // the C "%lf" form
    w << Una_Linea(DString(icono.c_str())) << "," << pos_texto << "," << static_cast<double>(visibilidad) << ","
      << color_fondo << "," << color << "," << (texto_transp ? 1 : 0) << ","
      << static_cast<int>(flags_presentacion) << "," << Una_Linea(link) << ","
      << static_cast<double>(radio) << ",\r\n";
    text << w;
  }
  if (fuente) {
    DString cara(fuente->nombre);
    DString t;
    t.Dsprintf("t \"%s\",%d,%d,%d,%d, %d\r\n", cara.c_str(), fuente->alto, fuente->cursiva, fuente->subrayado,
               fuente->paso_familia, fuente->peso);
    text << t;
  }
}

void TBaliza::Grava_Linea_WPT(TFicheroQOR& f, EProyeccion kind, int datum) const {
  DString text;
  Grava_Linea_WPT(text, kind, datum);
  f.PonTokenBin(text.c_str(), text.strlen());
  if (contenedor) contenedor->Graba_Lineas_Fichero(f);
}

bool TBaliza::Lee_Linea_WPT(const char* linea, int datum, DString& error, EProyeccion kind) {
  DString texto = Corta_Linea(linea);
  TPalabrasStr w(texto, " \t", 20);
  const int n = w.Numero();
  if (n < 7) {
    error = kErrorWPT;
    return false;
  }
  const int o = n == 7 ? 1 : 0;
  DString leido(w.Trozo(1 + o));
  if (leido == "VOID") leido.Vacia();
  leido.Sustituye('_', ' ');
  leido.Saca_Espacios_AntesDespues();
  TPuntoCoord p = pos;
  if (!p.Lee_Str(w, 2 + o, kind)) return false;
  nom = leido;
  pos.x = p.x;
  pos.y = p.y;
  if (n > 7 + o) pos.altura = static_cast<float>(Datof(w.Trozo(7 + o)));
  descripcion.Vacia();
  if (n > 8 + o) {
    descripcion = w.Trozo(8 + o);
    for (int i = 9 + o; i < n; ++i) descripcion << " " << w.Trozo(i);
  }
  pos.Convierte_Datum(datum, -1);
  return true;
}

void TBaliza::Lee_Linea_WPT_Ext(const char* linea) {
  if (!linea || linea[0] == 't' || std::strlen(linea) < 2) return;
  DString resto(linea + 2);
  Vector<DString> c(20, 10);
  resto.Separa_En_Palabras(",", c, 20, true);
  const int n = c.Numero();
  if (n > 0) {
    DString nombre_icono = c[0];
    nombre_icono.Saca_EspaciosTabs_AntesDespues();
    icono = nombre_icono;
    Resetea_Icono();
  }
  if (n > 1) pos_texto = static_cast<int32_t>(Entero(c[1]));
  if (n > 2) visibilidad = static_cast<float>(Entero(c[2]));
  if (n > 3) color_fondo = static_cast<uint32_t>(Entero(c[3]));
  if (n > 4) color = static_cast<uint32_t>(Entero(c[4]));
  if (n > 5) texto_transp = Entero(c[5]) != 0;
  if (n > 6) flags_presentacion = static_cast<uint8_t>(Entero(c[6]) & 0xFF);
  if (n > 7) {
    link = c[7];
    link.Saca_Espacios_AntesDespues();
  }
  if (n > 8) {
    // A radius beyond half the earth's circumference means nothing (and
    // widens the route's box past any degree): not taken.
    const double r = Datof(c[8].c_str());
    if (r >= 0 && r <= kRadioMaximo) radio = static_cast<float>(r);
  }
  if (flags_presentacion == 0) {
    const int modo = config_global.PresentationMode;
    flags_presentacion = static_cast<uint8_t>(modo >= 0 ? modo : WPT_VER_DEFECTO);
  }
}

bool TBaliza::Lee_Linea_m(const char* linea, int datum, DString& error, EProyeccion kind) {
  DString texto = Corta_Linea(linea);
  Vector<DString> c(20, 20);
  texto.Separa_En_Palabras(",", c, 100, true);
  const int n = c.Numero();
  if (n < 7) {
    error = kErrorWPT;
    return false;
  }
  TPuntoCoord p = pos;
  if (!p.Lee_Str(c, 3, kind)) return false;
  nom = c[1] == "VOID" ? DString() : c[1];
  descripcion = c[2];
  pos.x = p.x;
  pos.y = p.y;
  pos.altura = static_cast<float>(Datof(c[6].c_str()));
  pos.Convierte_Datum(datum, -1);
  if (n > 7) {
    icono = c[7];
    Resetea_Icono();
  }
  if (n > 8) pos_texto = static_cast<int32_t>(Entero(c[8]));
  if (n > 9) visibilidad = static_cast<float>(Entero(c[9]));
  if (n > 10) color_fondo = static_cast<uint32_t>(Entero(c[10]));
  if (n > 11) color = static_cast<uint32_t>(Entero(c[11]));
  if (n > 12) texto_transp = Entero(c[12]) != 0;
  if (n > 13) flags_presentacion = static_cast<uint8_t>(Entero(c[13]) & 0xFF);
  return true;
}

bool TBaliza::Lee_Linea_WPT_W_w(const DString& text, int datum, DString& error, EProyeccion kind) {
  Vector<DString> lineas(8, 8);
  text.Separa_En_Palabras("\r\n", lineas, -1, false);
  bool hay_w = false, resultado = false;
  for (int i = 0; i < lineas.Numero(); ++i) {
    const DString& l = lineas[i];
    if (l.IsEmpty()) continue;
    if (l[0] == 'W') {
      hay_w = true;
      resultado = Lee_Linea_WPT(l.c_str(), datum, error, kind);
    } else if (l[0] == 'w') {
      Lee_Linea_WPT_Ext(l.c_str());
    }
  }
  return hay_w && resultado;
}
