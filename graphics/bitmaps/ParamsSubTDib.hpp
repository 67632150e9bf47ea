// The zone request handed to the large-image viewers: where the rendered
// region goes (a bitmap or a drawing context), how cells still loading are
// treated, how each cell is placed in a turned or reprojected view, and what
// the rendering reports back.
//
// A plain value: copying a request copies every field (the error text as a
// copy of its characters); the pointers are borrowed, never owned.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class IDC;
class TColorIG;
class TDibIG;
class TMatriz3;
class TMonitorProc;
class TStringNomFitx;
class vector2D;

// Called by a viewer around the background load of a cell, from the loader
// thread, with the completeness reached (0 .. 1; negative when there is no
// figure); the answer is not used.
struct TNotificadorCarga {
  int (*funcion)(void* contexto, float valor) = nullptr;
  void* contexto = nullptr;
};

// Per-cell placement: takes a point of the image in level-0 pixels (rows
// counted from the bottom for a bottom-up image) and answers where it falls
// in the view [view pixels] and how many view pixels one image pixel spans
// around it; false when the point has no place in the view.
using TFuncionColocaCelda = bool (*)(void* contexto, const vector2D& punto_imagen, vector2D& punto_vista,
                                     double& escala);

class KT_API TParamsSubTDib {
public:
  TDibIG* dib = nullptr;        // output bitmap; created or replaced by the zone read
  IDC* dc = nullptr;            // when set, cells are drawn straight onto it
  int palabra1 = 0;
  bool plugin = false;          // handed to plug-in zone reads
  TMonitorProc* monitor = nullptr;  // progress and stop
  TNotificadorCarga* notificador = nullptr;  // the caller's, not owned
  const TColorIG* color_transparente = nullptr;
  bool multithread = true;      // the caller accepts cells that are still loading
  int palabra2 = 0;
  DString error;
  double completo = 1.0;        // out: mean completeness of the drawn cells
  int modo_resultado = 0;       // out: 0 nothing drawn, 1 into `dib`, 2 onto `dc`
  double valor_zona = -1.0;     // out: the value the inner viewer reported
  bool muestra_progreso = true; // draw progress indicators over loading cells
  const TStringNomFitx* nombre = nullptr;  // used by plug-in zone reads
  bool respuesta_plugin = false;  // set by plug-in zone reads
  bool solo_buscar = false;     // never create or load cells
  bool coloca_celdas = false;   // place each cell through `coloca`
  double rotacion = 0.0;        // [radians] the image's angle in the view
  double escala_vista = 0.0;    // view pixels per metre over the map's; the viewers do not read it
  double escala_estirado = 0.0; // per-cell scale of the advanced stretch, written by the zone drawing
  const TMatriz3* matriz = nullptr;  // level-0 image pixels to destination pixels; used with `coloca_celdas`
  TFuncionColocaCelda coloca = nullptr;  // per-cell placement
  void* contexto_coloca = nullptr;       // handed to `coloca`
};
