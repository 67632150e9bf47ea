// The zone request handed to the large-image viewers: where the rendered
// region goes (a bitmap or a drawing context), how cells still loading are
// treated, and what the rendering reports back.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class IDC;
class TColorIG;
class TDibIG;
class TMonitorProc;
class TStringNomFitx;
struct TNotificadorCarga;  // a function and its context, called around background cell loads

class KT_API TParamsSubTDib {
public:
  TDibIG* dib = nullptr;        // output bitmap; created or replaced by the zone read
  IDC* dc = nullptr;            // when set, cells are drawn straight onto it
  int palabra1 = 0;
  bool plugin = false;          // handed to plug-in zone reads
  TMonitorProc* monitor = nullptr;
  TNotificadorCarga* notificador = nullptr;
  const TColorIG* color_transparente = nullptr;
  bool multithread = true;      // the caller accepts cells that are still loading
  int palabra2 = 0;
  DString error;
  double completo = 1.0;        // out: mean completeness of the drawn cells
  int modo_resultado = 0;       // out: 0 nothing drawn, 1 into `dib`, 2 onto `dc`
  double valor_zona = -1.0;     // out: the value the inner viewer reported
  bool muestra_progreso = true; // draw progress indicators over loading cells
  const TStringNomFitx* nombre = nullptr;  // used by plug-in zone reads
  bool respuesta_plugin = false;
  bool solo_buscar = false;     // never create or load cells
  bool coloca_celdas = false;   // place each cell through the placement callback
  double rotacion = 0.0;        // [radians] the image's angle in the view
  double escala_vista = 0.0;
};
