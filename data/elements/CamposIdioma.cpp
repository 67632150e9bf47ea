// The engine's language sections the field names come from.
#include "data/elements/CamposInternal.hpp"
#include "services/IdiomaGPS.hpp"

// Turns the section tag held in the catalogue's name tables into a reference to the engine's own
// language object, and picks the yes or no caption from the Windows section. A tag outside the
// enumeration falls back to Idioma_GPS.
TIdiomaSeccion& Seccion_Idioma_Campo(TSeccionCampo seccion) {
  switch (seccion) {
    case SEC_GPS: return Idioma_GPS;
    case SEC_VUELOS: return Idioma_Vuelos;
    case SEC_MOVINGMAP: return Idioma_MovingMap;
    case SEC_COMPETICION: return Idioma_Competicion;
    case SEC_BALIZAS: return Idioma_Balizas;
    case SEC_RUTAS: return Idioma_Rutas;
    case SEC_MAPAS: return Idioma_Mapas;
    case SEC_RELIEVES: return Idioma_Relieves;
    case SEC_MENU: return Idioma_Menu;
    case SEC_OPCIONES: return Idioma_Opciones;
    case SEC_WINDOWS: return Idioma_Windows;
  }
  return Idioma_GPS;
}

const char* Texto_Si_No(bool si) { return si ? *Idioma_Windows.Si : *Idioma_Windows.No; }
