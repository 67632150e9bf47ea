// The ladder of map scales offered when a field that holds a scale (metres
// per pixel, e.g. the scale from which a waypoint is drawn) is edited: the
// "no value" entry, the field's own value, the main view's scale and twelve
// levels from 1:5000000 to 1:1000. Each entry's text begins with its metres
// per pixel, which is what an element reads back from a chosen entry.
#pragma once

#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class DString;
class TInterfaceGraficoCVAR;
class TValCampo;

// The text of the level 1:s: its metres per pixel (s x 0.0001: a screen
// pixel stands for 0.1 mm of paper) and " m/pix   ", then either the short
// mark of the view's own scale or "1:s" followed, when the reference r
// [m/pixel] is above 1e-5, by whether the level shows more or less detail
// than r (swapped by `invertido`).
KT_API void Texto_Nivel_Escala(int s, DString& texto, double r, bool invertido, bool corto);

// Fills `lista` for a field holding `valor` [m/pixel] (0: no value) seen
// from the view whose transform is `dc`; `indice` becomes the entry of the
// field's value (0, the "no value" entry, when it has none).
KT_API void Rellena_Niveles_Escala(const TInterfaceGraficoCVAR& dc, VectorP<TValCampo>& lista, int& indice,
                                   double valor, bool invertido);

// Empties a list of field values, deleting the entries when it owns them.
KT_API void Vacia_Valores(VectorP<TValCampo>& lista);
