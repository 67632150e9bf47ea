// Shared inside the field catalogue: the language sections its names come
// from, and what the catalogue asks of the registered fields.
#pragma once

#include "base/DString.hpp"
#include "data/elements/EnumCampo.hpp"

class TIdiomaSeccion;

enum TSeccionCampo {
  SEC_GPS,          // "DodadEDI"
  SEC_VUELOS,       // "Vuelos"
  SEC_MOVINGMAP,    // "MovingMap"
  SEC_COMPETICION,  // "Competicion"
  SEC_BALIZAS,      // "Balizas"
  SEC_RUTAS,        // "Rutas"
  SEC_MAPAS,        // "Mapas"
  SEC_RELIEVES,     // "Relieves"
  SEC_MENU,         // "Menu"
  SEC_OPCIONES,     // "Opciones"
  SEC_WINDOWS,      // "Windows"
};

// The engine's language section.
TIdiomaSeccion& Seccion_Idioma_Campo(TSeccionCampo seccion);

// The kind a registered code was registered with, 0 when not registered.
int Tipo_Magnitud_Registrado(TEnumCampo codigo);
// The display name of a registered code, "" when not registered.
DString Nombre_Display_Registrado(TEnumCampo codigo);

// The "&Si" or "&No" caption of the language section "Windows".
const char* Texto_Si_No(bool si);
