// What the two language targets share: a definition with the section list
// of the system's own language file (languages, button captions, printer,
// then the program's sections in order), as the engine builds it.
#pragma once

#include <memory>
#include <vector>

#include "base/IdiomaDef.hpp"

namespace kt_fuzz {

class Definicion : public TIdiomaDef {
public:
  Definicion() : TIdiomaDef("idioma.def") {
    static const char* const kTitulos[] = {
        "Macros", "DodadEDI", "Competicion", "Opciones", "Menu", "Vuelos", "Rutas", "Mapas",
        "Balizas", "Comunicaciones", "Relieves", "Race", "OLC", "TrackServer", "MovingMap",
        "Graphs", "VantoQuivetComm", "Layers", "3D", "Fotos", "Video"};
    Anyade_Seccion(idiomas);
    Anyade_Seccion(windows);
    Anyade_Seccion(printer);
    char letra = 'D';
    for (const char* titulo : kTitulos) {
      otras.push_back(std::make_unique<TIdiomaSeccion>(titulo, letra++));
      Anyade_Seccion(*otras.back());
    }
  }
  TIdiomaWindows windows;
  TIdiomaPrinter printer;
  std::vector<std::unique_ptr<TIdiomaSeccion>> otras;
};

// Reads the definition (or the cache) for a language and asks for every
// text, as the interface does (a missing line gives the placeholder and a
// log line), with the references between sections replaced.
inline void Lee_Idioma(int idioma) {
  Definicion d;
  DString sin_uso, error;
  d.Init2(idioma, sin_uso, 0);
  if (!d.Lee(error, true)) return;
  std::vector<TIdiomaSeccion*> secciones = {&d.idiomas, &d.windows, &d.printer};
  for (auto& s : d.otras) secciones.push_back(s.get());
  for (TIdiomaSeccion* seccion : secciones) {
    for (int i = 0; i < seccion->Numero_Lineas() && i < 200; ++i) {
      DString texto((*seccion)[i]);
      d.Sustituye_Id_Idioma(texto);
    }
  }
}

}  // namespace kt_fuzz
