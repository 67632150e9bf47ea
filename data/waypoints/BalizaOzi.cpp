// One waypoint line of an OziExplorer waypoint file (.wpt, versions 1.0 and
// 1.1): comma-separated fields, each trimmed of blanks:
//   0 number, 1 name, 2 latitude, 3 longitude [decimal degrees], 4 date,
//   5 symbol, 6 status, 7 map display format, 8 foreground colour,
//   9 background colour, 10 description, 11 pointer direction, 12 Garmin
//   display format, 13 proximity distance [m], 14 altitude [feet],
//   15 font size, 16 font style, 17 symbol size, ... 21-23 attachments.
// The altitude -777 means "not valid".
#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/VectorI.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/GarminIcon.hpp"
#include "data/waypoints/Baliza.hpp"
#include "platform/Text.hpp"
#include "services/Config.hpp"

namespace {

// OziExplorer's altitude for "not valid" [feet].
constexpr double kAlturaNoValidaOzi = -777.0;
constexpr double kMetrosPorPie = 0.3048;

uint8_t Flags_Formato_Mapa(const DString& f) {
  switch (f.atoi()) {
    case 4: return WPT_VER_NOMBRE | WPT_VER_ICONO;
    case 5: return WPT_VER_ICONO;
    case 6: return WPT_VER_DESCRIPCION | WPT_VER_ICONO;
    default: return WPT_VER_NOMBRE;
  }
}

// A colour field (0x00BBGGRR written in decimal); a value no colour word
// holds (negative, too large, not a number) leaves the colour as it was.
void Lee_Color(const DString& campo, uint32_t& color) {
  const double v = Datof(campo.c_str());
  if (v >= 0.0 && v <= static_cast<double>(UINT32_MAX)) color = static_cast<uint32_t>(v);
}

}  // namespace

bool TBaliza::Lee_OZI(DString& linea, int datum, DString& error) {
  Vector<DString> c(24, 8);
  linea.Separa_En_Palabras(",", c, -1, true);
  const int n = c.Numero();
  for (int i = 0; i < n; ++i) c[i].Saca_Espacios_AntesDespues();
  if (n < 4) {
    error = "Error in OziExplorer waypoint format";
    return false;
  }
  // The file's 8-bit texts as the system's (platform/Text.hpp): a byte 0x81
  // of the file is the character U+0081, never the start of a kept one.
  nom = kt_platform::FromCp1252File(c[1].c_str()).c_str();
  if (n > 10) descripcion = kt_platform::FromCp1252File(c[10].c_str()).c_str();
  pos = TPuntoCoord(Datof(c[3].c_str()), Datof(c[2].c_str()));
  pos.Convierte_Datum(datum, -1);
  pos.altura = WPT_SIN_ALTURA;
  if (n > 14) {
    const double pies = Datof(c[14].c_str());
    if (pies != kAlturaNoValidaOzi) pos.altura = static_cast<float>(pies * kMetrosPorPie);
  }
  if (n > 5) {
    icono = Nombre_Icono_Por_Numero_Ozi(c[5].atoi());
    Resetea_Icono();
  }
  if (n > 7) flags_presentacion = Flags_Formato_Mapa(c[7]);
  if (n >= 10) {
    Lee_Color(c[8], color);
    Lee_Color(c[9], color_fondo);
  }
  if (n > 11) {
    const DString& d = c[11];
    if (d.IsEmpty() || d.atoi() == 0) {
      if (d.IsEmpty() || d == "0") pos_texto = WPT_TEXTO_ABAJO;
    } else if (d.atoi() == 1) {
      pos_texto = WPT_TEXTO_ARRIBA;
    } else if (d.atoi() == 2) {
      pos_texto = WPT_TEXTO_IZQUIERDA;
    } else if (d.atoi() == 3) {
      pos_texto = WPT_TEXTO_DERECHA;
    }
  }
  if (n > 13) radio = static_cast<float>(c[13].atoi());
  if (n > 16) {
    const int tam = c[15].atoi(), estilo = c[16].atoi();
    if (!(tam == 6 && estilo == 0)) {
      if (!fuente) fuente = new TLogFont();
      *fuente = config_global.Fuente_Balizas.f();
      // Held where twice the size is still an int (the drawing caps a
      // height far below that anyway).
      fuente->alto = std::clamp(tam, INT_MIN / 2, INT_MAX / 2) * 2;
      fuente->peso = estilo != 0 ? 700 : 0;
    }
  }
  texto_transp = false;
  if (n > 20) {
    const bool nuevo = contenedor == nullptr;
    if (nuevo) contenedor = new TContenedor(this);
    if (!contenedor->Lee_Campos_OZI(c) && nuevo) {
      delete contenedor;
      contenedor = nullptr;
    }
  }
  return true;
}
