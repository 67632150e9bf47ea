// The engine's language sections: global objects of the engine library
// (document/Globales.cpp), one per section of the language file, each with
// the letter by which texts refer to it ("{M12}" is line 12 of
// "Comunicaciones"). Their texts come from the language file when the engine
// starts; before that only "Windows" holds lines (its built-in captions).
#pragma once

#include "base/IdiomaDef.hpp"
#include "platform/Export.hpp"

// "DodadEDI" (E): the engine's general texts.
class KT_API TIdiomaGPS : public TIdiomaSeccion {
public:
  TIdiomaGPS();
  ~TIdiomaGPS() override;

  // Text of line 20, kept after a successful read for a dialog label.
  DString texto_linea20;
};

// One class per section, each bound to its title and letter.
class KT_API TIdiomaVanto : public TIdiomaSeccion {
public:
  TIdiomaVanto() : TIdiomaSeccion("Competicion", 'F') {}
  ~TIdiomaVanto() override;
};

class KT_API TIdiomaOpciones : public TIdiomaSeccion {
public:
  TIdiomaOpciones() : TIdiomaSeccion("Opciones", 'G') {}
  ~TIdiomaOpciones() override;
};

class KT_API TIdiomaMenu : public TIdiomaSeccion {
public:
  TIdiomaMenu() : TIdiomaSeccion("Menu", 'H') {}
  ~TIdiomaMenu() override;
};

class KT_API TIdiomaVuelos : public TIdiomaSeccion {
public:
  TIdiomaVuelos() : TIdiomaSeccion("Vuelos", 'I') {}
  ~TIdiomaVuelos() override;
};

class KT_API TIdiomaRutas : public TIdiomaSeccion {
public:
  TIdiomaRutas() : TIdiomaSeccion("Rutas", 'J') {}
  ~TIdiomaRutas() override;
};

class KT_API TIdiomaBalizas : public TIdiomaSeccion {
public:
  TIdiomaBalizas() : TIdiomaSeccion("Balizas", 'L') {}
  ~TIdiomaBalizas() override;
};

class KT_API TIdiomaComm : public TIdiomaSeccion {
public:
  TIdiomaComm() : TIdiomaSeccion("Comunicaciones", 'M') {}
  ~TIdiomaComm() override;
};

class KT_API TIdiomaRelieves : public TIdiomaSeccion {
public:
  TIdiomaRelieves() : TIdiomaSeccion("Relieves", 'N') {}
  ~TIdiomaRelieves() override;
};

class KT_API TIdiomaRace : public TIdiomaSeccion {
public:
  TIdiomaRace() : TIdiomaSeccion("Race", 'O') {}
  ~TIdiomaRace() override;
};

class KT_API TIdiomaOLC : public TIdiomaSeccion {
public:
  TIdiomaOLC() : TIdiomaSeccion("OLC", 'P') {}
  ~TIdiomaOLC() override;
};

class KT_API TIdiomaTrackServer : public TIdiomaSeccion {
public:
  TIdiomaTrackServer() : TIdiomaSeccion("TrackServer", 'Q') {}
  ~TIdiomaTrackServer() override;
};

class KT_API TIdiomaMovingmap : public TIdiomaSeccion {
public:
  TIdiomaMovingmap() : TIdiomaSeccion("MovingMap", 'R') {}
  ~TIdiomaMovingmap() override;
};

class KT_API TIdiomaGraficas : public TIdiomaSeccion {
public:
  TIdiomaGraficas() : TIdiomaSeccion("Graphs", 'S') {}
  ~TIdiomaGraficas() override;
};

class KT_API TIdiomaQuivetVantoComm : public TIdiomaSeccion {
public:
  TIdiomaQuivetVantoComm() : TIdiomaSeccion("VantoQuivetComm", 'T') {}
  ~TIdiomaQuivetVantoComm() override;
};

class KT_API TIdiomaCapas : public TIdiomaSeccion {
public:
  TIdiomaCapas() : TIdiomaSeccion("Layers", 'U') {}
  ~TIdiomaCapas() override;
};

class KT_API TIdioma3D : public TIdiomaSeccion {
public:
  TIdioma3D() : TIdiomaSeccion("3D", 'V') {}
  ~TIdioma3D() override;
};

class KT_API TIdiomaFotos : public TIdiomaSeccion {
public:
  TIdiomaFotos() : TIdiomaSeccion("Fotos", 'W') {}
  ~TIdiomaFotos() override;
};

class KT_API TIdiomaVideo : public TIdiomaSeccion {
public:
  TIdiomaVideo() : TIdiomaSeccion("Video", 'X') {}
  ~TIdiomaVideo() override;
};

// The sections in the order of the language file ("Idiomas", A, belongs to
// the language definition itself). Lines the foundation reads:
//   Idioma_GPS 1 message title, 7 the distance axis title of graphs,
//   8 and 52 the save question, 12 label of the
//   UTM zone number, 50/51 formats for an XML file that cannot be
//   read/created ("%s": the file name), 56 start of the error for an unknown
//   datum, 81 a task stopped by the user, 82/122 loading/saving progress
//   ("%s": the file name), 100 the automatic port search;
//   Idioma_Mapas 17 map save title, 19, 21, 22, 74 names of the UTM,
//   latitude/longitude, Mercator and automatic projections;
//   Idioma_Menu 3, 6, 12, 16, 18, 62 file-dialog titles, 32 a group title;
//   Idioma_Vuelos 8 track save title, 34 the download name pattern
//   (counter, time, date), 102 the text of a track without dates, 113 the
//   time axis title of graphs, 248 to 252 and 296 group titles;
//   Idioma_Balizas 26 the empty choice of the symbol list;
//   Idioma_Comm 25 a port's description ("%s": the protocol);
//   Idioma_Windows the standard captions ("&Si", "&No"…).
extern KT_API TIdiomaWindows Idioma_Windows;              // B "Windows"
extern KT_API TIdiomaPrinter Idioma_Printer;              // C "Printer"
extern KT_API TIdiomaSeccion Idioma_Macros;               // D "Macros"
extern KT_API TIdiomaGPS Idioma_GPS;                      // E "DodadEDI"
extern KT_API TIdiomaVanto Idioma_Competicion;            // F "Competicion"
extern KT_API TIdiomaOpciones Idioma_Opciones;            // G "Opciones"
extern KT_API TIdiomaMenu Idioma_Menu;                    // H "Menu"
extern KT_API TIdiomaVuelos Idioma_Vuelos;                // I "Vuelos"
extern KT_API TIdiomaRutas Idioma_Rutas;                  // J "Rutas"
extern KT_API TIdiomaMapas Idioma_Mapas;                  // K "Mapas"
extern KT_API TIdiomaBalizas Idioma_Balizas;              // L "Balizas"
extern KT_API TIdiomaComm Idioma_Comm;                    // M "Comunicaciones"
extern KT_API TIdiomaRelieves Idioma_Relieves;            // N "Relieves"
extern KT_API TIdiomaRace Idioma_Race;                    // O "Race"
extern KT_API TIdiomaOLC Idioma_OLC;                      // P "OLC"
extern KT_API TIdiomaTrackServer Idioma_TrackServer;      // Q "TrackServer"
extern KT_API TIdiomaMovingmap Idioma_MovingMap;          // R "MovingMap"
extern KT_API TIdiomaGraficas Idioma_Graficas;            // S "Graphs"
extern KT_API TIdiomaQuivetVantoComm Idioma_QuivetVantoComm;  // T "VantoQuivetComm"
extern KT_API TIdiomaCapas Idioma_Capas;                  // U "Layers"
extern KT_API TIdioma3D Idioma_3D;                        // V "3D"
extern KT_API TIdiomaFotos Idioma_Fotos;                  // W "Fotos"
extern KT_API TIdiomaVideo Idioma_Video;                  // X "Video"

// Every engine section in the order of the language file (B to X).
KT_API void Secciones_Idioma_Motor(VectorP<TIdiomaSeccion>& out);
