// The projection catalogue: one prototype of every projection offered, the
// built-in classes and the transverse-Mercator variants of the projection
// files "projections\VantoTMProy_*.dat" in the program folder (format in
// ProyeccionTransversalMercator.hpp). The file variants get the types 100,
// 101, ... in the directory iterator's order (sorted by name ignoring
// case), so a type number is stable as long as the folder is unchanged;
// they are known across runs by name.
//
// Prototypes are never used to convert: callers copy them (Duplica).
// No lock: filled once by Init at engine start-up, before worker threads
// run, and only read afterwards.
#pragma once

#include "base/VectorI.hpp"
#include "geodesy/EProyeccion.hpp"
#include "platform/Export.hpp"

class DString;
class TintConfig;
class TProyeccionVirtual;

class KT_API TListaProyecciones {
public:
  TListaProyecciones();
  virtual ~TListaProyecciones();
  TListaProyecciones(const TListaProyecciones&) = delete;
  TListaProyecciones& operator=(const TListaProyecciones&) = delete;

  // The 20 built-in prototypes, then the projection files; a bad file is
  // skipped with one line in the global log. Called once.
  void Init();

  int Numero() const { return proyecciones.Numero(); }
  // An index outside 0..Numero()-1 raises the container error.
  const char* NomProyeccion(int i) const;
  EProyeccion GetEProyeccion(int i) const;
  bool Proyeccion_Con_Sistema_Publico(int i) const;
  bool Proyeccion_Publica(int i, bool flag) const;

  // The first prototype of that type / its index; null or -1 when none.
  TProyeccionVirtual* Proyeccion_Tipo(EProyeccion t);
  const TProyeccionVirtual* Proyeccion_Tipo(EProyeccion t) const;
  int PosVec_EProyeccion(EProyeccion t) const;
  // The first prototype whose short or display name equals name ignoring
  // case (null name: the empty text).
  TProyeccionVirtual* Proyeccion_Nombre(const char* name);
  // The prototype of the coordinate system the settings select ("Sistema"
  // of section "Coordenadas").
  TProyeccionVirtual* Proyeccion_Config();

  // The settings variable "Sistema" ("Coordenadas"), installed by the
  // engine; null goes back to an unstored variable holding 1. The variable
  // must outlive its use here.
  static void Set_Variable_Sistema(TintConfig* variable);

  VectorP<TProyeccionVirtual> proyecciones;  // owned

private:
  void Lee_Ficheros();
};

// The engine's catalogue (built by the engine's static initialisation in
// document/Globales.cpp, which installs it here); null before and after.
KT_API TListaProyecciones* Lista_Proyecciones();
KT_API void Set_Lista_Proyecciones(TListaProyecciones* lista);
