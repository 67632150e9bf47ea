// The satellite sky view: turns the satellite sentences a receiver sends
// (GSV and GSA, or the own satellite sentence the binary protocols compose)
// into a list of satellites and paints it: a sky plot over a background
// picture, a panel of signal bars and a line with the fix state and PDOP.
//
// Used on the user-interface thread only.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "platform/Export.hpp"

class IDC;
class TRectIG;

// One satellite in view.
struct KT_API TInfoSatelite {
  int numero = 0;
  double elevacion = 0.0;  // [degrees]
  double azimut = 0.0;     // [degrees]
  double senyal = 0.0;     // 0 to 100
  bool usado = false;      // used in the fix
};

class KT_API TMapaSatelites : public TDibIG {
 public:
  TMapaSatelites();
  ~TMapaSatelites() override;

  // Replaces the list and the state from a text that may hold several
  // sentences.
  void Lee_Satelites(const char* texto, bool fix, bool recibiendo);

  // Paints the three areas laid out over `rect` (the flag is not used).
  void Pinta(IDC& dc, const TRectIG& rect, bool flag);
  void Pinta_Cielo_Satelites(IDC& dc, const TRectIG& rect);
  void Pinta_Barras_Intensidad(IDC& dc, const TRectIG& rect);
  void Pintar_Visor_Valores(IDC& dc, const TRectIG& rect);
  // The text of the values line: the fix state and the PDOP.
  DString Texto_Valores() const;

  // The satellites in reading order.
  VectorP<TInfoSatelite> satelites;
  bool recibiendo = false;  // data are being received
  bool fix = false;         // a fix of at least two dimensions
  bool fix_3d = false;
  double pdop = 0.0;
  bool fallo_carga = false;  // loading the background picture failed

  // How many times the background picture was looked for, all views.
  static int Lecturas_Fondo();
};
