// The engine's language sections that the foundation reads: "DodadEDI"
// (Idioma_GPS, letter E) and "Mapas" (Idioma_Mapas, letter K). Both are
// global objects of the engine library (engine/Globales.cpp); their texts
// come from the language file when the engine starts.
#pragma once

#include "base/IdiomaDef.hpp"
#include "platform/Export.hpp"

class KT_API TIdiomaGPS : public TIdiomaSeccion {
public:
  TIdiomaGPS();
  ~TIdiomaGPS() override;

  // Text of line 20, kept after a successful read for a dialog label.
  DString texto_linea20;
};

// Lines read by the base library and the geodesy:
//   Idioma_GPS 12 label of the UTM zone number, 50/51 formats for an XML
//   file that cannot be read/created ("%s": the file name), 56 start of the
//   error for an unknown datum in an elevation-model header;
//   Idioma_Mapas 19, 21, 22, 74 names of the UTM, latitude/longitude,
//   Mercator and automatic projections.
extern KT_API TIdiomaGPS Idioma_GPS;
extern KT_API TIdiomaMapas Idioma_Mapas;
