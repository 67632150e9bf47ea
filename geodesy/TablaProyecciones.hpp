// The built-in projection classes: one line per class, with its type, a
// factory and whether TProyeccion::SetTipo builds it directly (the others
// come from the catalogue's prototypes). The catalogue builds its
// prototypes from the same table.
#pragma once

#include "geodesy/EProyeccion.hpp"
#include "platform/Export.hpp"

class TProyeccionVirtual;

struct TEntradaProyeccion {
  EProyeccion tipo;
  TProyeccionVirtual* (*crea)();  // a new object, owned by the caller
  bool directa;                   // SetTipo builds it without the catalogue
};

// The table and its length.
KT_API const TEntradaProyeccion* Tabla_Proyecciones(int& n);
// The table's entry of a type, null when none.
KT_API const TEntradaProyeccion* Entrada_Proyeccion(EProyeccion t);
