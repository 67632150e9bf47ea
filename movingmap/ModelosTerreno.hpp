// Ground altitude and terrain cross-sections for the moving map: the
// document's reliefs where one covers the position, else the elevation
// models the document's map index lists.
//
// Off the reliefs, the finest listed model whose grid holds data there
// answers. The index keeps models as headers; the first look-up at a
// model reads its cells once and keeps them (a few models at a time, the
// one used longest ago dropped first; a model read again when its file
// changed).
//
// Threads: the reliefs are read on the user-interface thread only (with no
// relief open, any thread); index look-ups are serialised, each under the
// index lists' shared lock (taken before the look-ups' own), so a build
// waits for them to end; while a build runs no model answers.
#pragma once

#include "platform/Export.hpp"

class TDatos_Kartovel;
class TPolilineaCoords;
class TPuntoCoord;

// Ground altitude [m] at `p`; `ninguna` without a document, a model or data.
KT_API double Altura_Suelo_Modelos(TDatos_Kartovel* doc, const TPuntoCoord& p, double ninguna);

// Samples every `paso` metres from `desde` towards `hasta` along the line
// of the UTM plane (both ends included when the length is a whole number
// of steps, to a millimetre), each a position
// with its ground altitude, appended to `corte`. The samples stop at the
// first position without ground data, so no sample is ever a guess; none
// at all when `desde` has none.
KT_API void Corte_Terreno_Modelos(TDatos_Kartovel* doc, const TPuntoCoord& desde, const TPuntoCoord& hasta,
                                  TPolilineaCoords& corte, double paso);

// Drops the models read so far (tests; a changed model is re-read anyway).
KT_API void Vacia_Modelos_Terreno();
