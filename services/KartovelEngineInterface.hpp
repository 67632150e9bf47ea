// The engine interface: the one object through which the application
// reaches the engine. Its constructor fills a table of pointers to the
// engine's global objects; two start-up phases, called in order on the
// application's thread, load the language, the datums and the projections,
// make the data folders, and learn the main window.
//
// The table is plain: thirty pointer-wide fields (the last one the tag 904,
// a 32-bit int), no virtual operations, nothing owned. Fields whose objects
// belong to parts of the engine not built yet (overview window) stay null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/DString.hpp"
#include "platform/Export.hpp"
#include "platform/Modules.hpp"

class TConfig;
class TRegistra;
class TIdiomaDefGPS;
class TIdiomaMapas;
class TIdiomaGPS;
class TIdiomaMenu;
class TIdiomaMovingmap;
class TIdiomaWindows;
class TIdiomaOpciones;
class TIdiomaVuelos;
class TIdiomaBalizas;
class TIdiomaComm;
class TUnidades;
class TVectorComandas;
class TListaProyecciones;
class TListaDatums;
class TListaMapasPlugIn;
struct TCeldaMensajesMotor;

class KT_API TKartovelEngineInterface {
public:
  // The tag that marks a built table.
  static constexpr int32_t kEtiqueta = 904;

  // Fills fields 3 to 29 and the tag; this table becomes the current one.
  TKartovelEngineInterface();
  // The table stops being the current one when it goes.
  ~TKartovelEngineInterface();
  TKartovelEngineInterface(const TKartovelEngineInterface&) = delete;
  TKartovelEngineInterface& operator=(const TKartovelEngineInterface&) = delete;

  // False at once (error untouched) unless the tag holds 904; else the
  // first phase.
  bool Inicializa(DString& error);
  // First phase: language ("num_idioma"), datum table, projection
  // catalogue, data folders, default colours ("Basic_Colors"), local-time
  // offset, resource library. False
  // with the error text when the language file or the datum table cannot be
  // read; nothing after the failing step runs.
  bool Inicializa1(DString& error);
  // Second phase: the main window becomes the window of the engine's
  // messages and the parent of its dialogs, and the main-window cell is
  // made.
  bool Inicializa2(void* ventana_principal, void* instancia, void* ventana_vista);
  // Whether an open map has an address index; false without a document.
  bool HayMapasGeocodes() const;

  void* visor = nullptr;                          // 1 the main view (TVisor_KartovelQuivet, by Inicializa1)
  void* datos = nullptr;                          // 2 the document (TDatos_Kartovel_Quivet, by Inicializa1)
  TConfig* config;                                // 3
  TRegistra* log;                                 // 4 "kartovel_log.txt"
  TIdiomaDefGPS* idioma_def;                      // 5
  TIdiomaMapas* idioma_mapas;                     // 6 "Mapas"
  TIdiomaGPS* idioma_gps;                         // 7 "DodadEDI"
  TIdiomaMenu* idioma_menu;                       // 8 "Menu"
  TIdiomaMovingmap* idioma_movingmap;             // 9 "MovingMap"
  TIdiomaWindows* idioma_windows;                 // 10 "Windows"
  TIdiomaOpciones* idioma_opciones;               // 11 "Opciones"
  TIdiomaVuelos* idioma_vuelos;                   // 12 "Vuelos"
  TIdiomaBalizas* idioma_balizas;                 // 13 "Balizas"
  TIdiomaComm* idioma_comm;                       // 14 "Comunicaciones"
  void*** celda_ventana_principal;                // 15 set by Inicializa2
  TListaMapasPlugIn* mapas_plugin;                // 16 the map plug-in manager
  TVectorComandas* comandas_menu;                 // 17 "QvMenuPPC.vnx"
  TVectorComandas* comandas_teclas;               // 18 "QvKeysPPC.vnx"
  TVectorComandas* comandas_botones;              // 19 "QvButtonsPPC.vnx"
  TVectorComandas* comandas_botones2;             // 20 "QvButtons2PPC.vnx"
  TVectorComandas* comandas_botones3;             // 21 "QvButtons3PPC.vnx"
  TVectorComandas* comandas_menu2;                // 22 "QvMenuPPC2.vnx"
  void* vista_total;                              // 23 overview window
  void* protocolos;                               // 24 the device command facade (TProtocolos)
  TUnidades* unidades;                            // 25
  TListaProyecciones* proyecciones;               // 26
  TListaDatums* datums;                           // 27
  void* seleccion_campos;                         // 28 field selection form
  TCeldaMensajesMotor* celda_mensajes;            // 29 engine message cell
  int32_t etiqueta;                               // 30 kEtiqueta
};

static_assert(offsetof(TKartovelEngineInterface, etiqueta) == 29 * sizeof(void*));
static_assert(sizeof(TKartovelEngineInterface) == 30 * sizeof(void*));

// The most recently built interface (null before the first).
KT_API TKartovelEngineInterface* Interfaz_Actual();
// The main window once Inicializa2 has run (null before): the parent of the
// engine's dialogs and the window its own messages go to.
KT_API void* Ventana_Padre_Dialogos();
// A running engine dialog makes itself the parent (TPropietarioDialogos).
KT_API void Set_Ventana_Padre_Dialogos(void* ventana);
KT_API void* Ventana_Mensajes();
// The resource library "VantoResources.dll" loaded by Inicializa1 (null
// when it is missing).
KT_API kt_platform::Modulo Instancia_Recursos();

// Shows the help page "VantoHelp.html" of the executable folder in the
// user's browser. Neither argument is used.
KT_API void Abre_Ayuda(void* ajuste, const char* tema);

// Kept by the table and its start-up phases (document/KartovelEngineInterface.cpp):
// a table becomes the current one when built and stops being it when it goes
// (only if it still is); the message window and the resource library.
void Set_Interfaz_Actual(TKartovelEngineInterface* interfaz);
void Deja_Interfaz_Actual(TKartovelEngineInterface* interfaz);
void Set_Ventana_Mensajes(void* ventana);
void Set_Instancia_Recursos(kt_platform::Modulo modulo);
