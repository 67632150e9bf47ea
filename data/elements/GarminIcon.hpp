// The waypoint symbol table: one fixed row per symbol, linking the icon name
// the program uses to the numbers and codes of receivers and file formats:
//   Garmin symbol numbers (Garmin device interface),
//   OziExplorer .wpt symbol numbers,
//   MLR one-character codes (NMEA-family waypoint sentences),
//   Magellan one- or two-letter codes,
//   GPX <sym> display names (the second name).
// Every lookup walks the rows in order and takes the first match; names
// compare without case unless a lookup says otherwise. The table is built
// once and never changed; lookups may run on any thread.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

template <class T>
class VectorP;

struct TGarminIcon {
  int numero_garmin;           // -1 when none
  int numero_ozi;              // -1 when none
  int numero_alt;              // MLR character code, -1 when none
  int numero_propio;           // the program's own icon number, -1 when none
  const char* segundo_nombre;  // GPX display name (the name when no other)
  const char* nombre;          // icon name, the key of the table
  const char* codigo_corto;    // Magellan code, null when none
};

// The rows in table order (first index 0). Texts are program constants.
KT_API const VectorP<TGarminIcon>& Tabla_Iconos_Garmin();

// Garmin number of the icon name; 18 ("Waypoint") when no row has it.
KT_API int Numero_Icono_Garmin(const char* nombre);
// Own icon number of the icon name; 0 when no row has it or the row has none.
KT_API int Numero_Propio_Icono_Garmin(const char* nombre);
// Icon name of a Garmin number; "_garminID<number>" when no row has it.
KT_API DString Nombre_Icono_Garmin(int numero);
// Icon name of an own icon number; "" when none.
KT_API const char* Nombre_Icono_Por_Numero_Propio(int numero);
// Icon name of an OziExplorer number; "" when none.
KT_API const char* Nombre_Icono_Por_Numero_Ozi(int numero);
// Icon name of a GPX display name; the argument itself when no row has it.
KT_API const char* Nombre_Icono_Por_Segundo_Nombre(const char* segundo);
// MLR code of the icon name; 53 ('5', "Waypoint") when no row has it.
KT_API int Numero_Alt_Icono_Garmin(const char* nombre);
// Icon name of an MLR code; when no row has it, a one-character text of the
// code's low byte, in a per-thread buffer that the next call overwrites
// (copy it at once).
KT_API const char* Nombre_Icono_Por_Numero_Alt(int codigo);
// Magellan code of the first row with that name that has one; "ai" when
// none.
KT_API const char* Codigo_Corto_Icono_Garmin(const char* nombre);
// Icon name of a Magellan code, compared exactly (case counts); "" when none.
KT_API const char* Nombre_Icono_Por_Codigo_Corto(const char* codigo);
