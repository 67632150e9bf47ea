// Where the geodesy finds the definitions of ECW projection names that its
// own name table does not know: a lookup the raster maps install (their
// tables "projections\ecw"). Without one, such names are not accepted.
#pragma once

#include "platform/Export.hpp"

class DString;

// The definition line of an ECW projection name ("name,<projection line>");
// false with the lookup's error text.
using TBuscaProyeccionECW = bool (*)(const DString& nombre, DString& linea, DString& error);

// Installs the lookup (null removes it).
KT_API void Set_Busca_Proyeccion_ECW(TBuscaProyeccionECW busca);
KT_API TBuscaProyeccionECW Busca_Proyeccion_ECW();
