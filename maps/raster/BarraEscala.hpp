// The scale bar of the map view: a black-and-white ruler in a lower corner
// spanning exactly a rounded ground distance in the user's length units,
// with that distance written above it. Sizes are pixels times the drawing
// context's pixel factor f: the bar starts 10 f from the left edge (corner
// flag) or 60 f from the right edge, 14 f above the bottom, is tentatively
// 50 f long and 8 f high (two rows of four cells).
#pragma once

#include "platform/Export.hpp"

class DString;
class IDCcoord;
class TPointIG;

// Paints the bar when the setting "Map_Scale_Roler" is on.
KT_API void Pinta_Barra_Escala_Visor(IDCcoord& dc, bool esquina);
KT_API void Pinta_Barra_Escala(IDCcoord& dc, bool esquina);
// The rounded length for a tentative bar from `inicio` to `fin`: its label
// ("1500 m") and metres; `fin` moves along x to span it. False when no bar
// can be shown (points at the same place, no coordinates).
KT_API bool Calcula_Barra_Escala(DString& texto, double& metros, const TPointIG& inicio,
                                 TPointIG& fin, IDCcoord& dc);
