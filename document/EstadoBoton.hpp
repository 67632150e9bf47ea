// Command states: how a menu entry, an icon cell or a button shows a command
// at this moment (greyed, ticked, shown, and a kind number), worked out
// afresh on every call from the main view, the document, the settings, the
// current device protocol and the fleet control. Nothing is cached.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "services/Comandas.hpp"
#include "platform/Export.hpp"

class TControlFlota;
class TDatos_Kartovel_Quivet;
class TElementoGPS;

// What the command states read of the main view and of the map set it
// shows. The handheld main view answers them.
class KT_API TVisorEstados {
public:
  virtual ~TVisorEstados();
  // The view shows nothing (no projection, or no active mobile and no open
  // map).
  virtual bool EstaVacio() = 0;
  // The document holds no data.
  virtual bool Datos_Vacio() = 0;
  // The selected element; null when none.
  virtual TElementoGPS* Elemento_Seleccionado() = 0;
  // Whether the selected element has one of `bits` set: false when nothing
  // is selected. The main view answers while what frees the element waits;
  // this default reads Elemento_Seleccionado.
  virtual bool Seleccion_Con_Flag(uint32_t bits, bool& tiene);
  // What a pen drag does: 0 zoom window, 1 pan, 5 rotate by pen (also 3, 4
  // and 6).
  virtual int Modo_Raton() = 0;
  // The view's edit-state word; 0 when not editing.
  virtual int Estado_Edicion() = 0;
  virtual bool Peticion_Popup() = 0;
  virtual bool Esta_Editando_Ruta() = 0;
  // The 3-D switch: the tilt step (+0.1 switching on, -0.1 off, 0 idle) and
  // the drawing context's perspective flag.
  virtual double Paso_Inclinacion() = 0;
  virtual bool Perspectiva() = 0;
  // The replay state (TVisor_Kartovel_Comun::Estado_Play).
  virtual int Estado_Play() = 0;
  // The map set: open maps, shown maps, and its own questions.
  virtual int Mapas_Abiertos() = 0;
  virtual int Mapas_Mostrados() = 0;
  virtual bool Mapas_Vacio() = 0;
  virtual bool Hay_Mapa_Vectorial() = 0;
  virtual int Numero_Mapas_Visibles() = 0;
  virtual bool Ninguno_Marcado() = 0;
};

// The defaults (kind 1, unchecked, visible, enabled), then the command's
// row. `texto` is read only for the recent entries 510 to 519 (its first
// letter picks the recent list: X general, T tracks, M maps, W waypoints,
// R routes). A null view answers as an empty view; a null document has no
// data and no fleet.
KT_API void Obten_Estado_Boton(TComandasKartovel id, int& tipo, bool& marcado, bool& visible, bool& activo,
                               TVisorEstados* visor, TDatos_Kartovel_Quivet* datos, const char* texto);
// The same reading the fleet from `flota` instead of the document's.
KT_API void Obten_Estado_Boton(TComandasKartovel id, int& tipo, bool& marcado, bool& visible, bool& activo,
                               TVisorEstados* visor, TDatos_Kartovel_Quivet* datos, TControlFlota* flota,
                               const char* texto);
