// The file chooser: asks the user for a file name to open or to save, shown
// by whatever user interface registered itself. Without one (tests, tools, a
// headless run) the chooser answers at once as if the user had cancelled.
#pragma once

#include "platform/Export.hpp"

class TStringNomFitx;
class TFileThumbPaint;
template <class T>
class Vector;
template <class T>
class VectorP;

// File kinds: each one stands for a list of formats (filters, default
// extension and start folder) that the chooser knows. Values are stored
// (last folder by kind), so they never change; kinds without a name here
// are passed by number.
enum ETipoArchivo : int {
  ARCHIVO_NINGUNO = -1,              // no file kind
  ARCHIVO_VUELOS = 0,                // tracks
  ARCHIVO_MAPAS = 2,                 // maps
  ARCHIVO_BALIZAS = 4,               // waypoint files
  ARCHIVO_RUTAS = 5,                 // routes
  ARCHIVO_RELIEVES_3DR = 15,         // elevation models of the "3dr" kind
  ARCHIVO_RELIEVES = 16,             // elevation models and grids
  ARCHIVO_BALIZAS2 = 20,             // waypoint files of the second kind
  ARCHIVO_MAPAS_VECTORIALES = 25,    // fast vector maps ("mpv")
  ARCHIVO_POLARES = 34,              // glider polars
  ARCHIVO_CUALQUIERA = 42,           // any file (the generic open command)
  ARCHIVO_CAPAS_POLILINEAS = 54,     // polyline-layer sets
};

// How the chooser is shown.
enum EModo_Get_Nombre_Archivo : int {
  MODO_ABRIR = 0,           // one existing file
  MODO_ABRIR_VARIOS = 1,    // open, and append each chosen name to the list
  MODO_ABRIR_2 = 2,         // as MODO_ABRIR
  MODO_GUARDAR = 3,         // the user may type a new name
  MODO_GUARDAR_ABRIR = 4,   // formats chosen as for saving, shown as for opening
};

// The format chosen within a kind (the chooser's subtype codes).
enum ESubtipoArchivo : int;

// Removes entries from the list of offered files before it is shown.
typedef void (*TFiltroArchivos)(void* usuario, VectorP<TStringNomFitx>& archivos);

// Implemented by the user interface, which registers it once at start-up.
class KT_API TSelectorArchivos {
public:
  virtual ~TSelectorArchivos();
  // Shows the chooser modally; the arguments are those of
  // Get_Nombre_Archivo. True when the user confirmed a name, which is then
  // in `nombre` (full name); false on cancel.
  virtual bool Elige(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo,
                     const char* titulo, Vector<TStringNomFitx>* lista, const char* carpeta,
                     ESubtipoArchivo* subtipo, TFiltroArchivos filtro, TFileThumbPaint* miniaturas,
                     void* usuario, bool* marca) = 0;
};

// Registers the interface's chooser; null goes back to the headless answer.
// The caller keeps ownership.
KT_API void Set_Selector_Archivos(TSelectorArchivos* selector);

// Asks a file name. `nombre` in: the proposed name or a folder; out: the
// chosen full name. `lista` receives the chosen names in MODO_ABRIR_VARIOS;
// `carpeta` replaces the kind's start folder; `subtipo` in: the preferred
// format, out: the chosen one; `filtro` and `usuario` may drop offered files;
// `miniaturas` paints previews; `marca` receives the chooser's zoom-to flag.
// Every pointer may be null. True when the user confirmed a name.
KT_API bool Get_Nombre_Archivo(ETipoArchivo tipo, TStringNomFitx& nombre,
                               EModo_Get_Nombre_Archivo modo, const char* titulo,
                               Vector<TStringNomFitx>* lista = nullptr,
                               const char* carpeta = nullptr, ESubtipoArchivo* subtipo = nullptr,
                               TFiltroArchivos filtro = nullptr,
                               TFileThumbPaint* miniaturas = nullptr, void* usuario = nullptr,
                               bool* marca = nullptr);
