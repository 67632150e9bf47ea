// Dialog templates: the layout of a dialog read from a text file of the
// resource folder, one file per dialog number ("<number>.dlg").
//
// The file, one statement a line (blank lines and lines starting with '#'
// are skipped; words are separated by blanks; a text is the rest of the
// line in double quotes, with \" \\ and \n as escapes):
//
//   dialog NUMBER WIDTH HEIGHT          first statement, sizes in dialog units
//   style WORD...                       e.g. caption ok fullscreen, or popup
//                                       (no title bar)
//   font SIZE "FACE"                    the dialog font (points)
//   caption "TEXT"
//   control ID KIND X Y WIDTH HEIGHT [WORD...] ["TEXT"]
//
// KIND is one of static, button, ownerbutton, check, radio, group, edit,
// combo, list, progress, listview, treeview; a control with the word "hidden" starts
// hidden; an edit with the word "password" shows a '*' for each character. Numbers, counts and lengths are checked: a bad file answers false with
// "<file> line N: ..." and no template.
#pragma once

#include <string>
#include <vector>

#include "platform/Export.hpp"

namespace kt_dialogos {

// Limits of a template.
constexpr int kMaxControles = 200;
constexpr int kMaxTexto = 1024;        // bytes of a text
constexpr int kMaxCoordenada = 2000;   // dialog units
constexpr int kMaxIdControl = 65535;

enum class TipoControl {
  Static, Boton, BotonPropio, Casilla, Radio, Grupo, Edicion, Desplegable, Lista, Progreso,
  VistaLista, VistaArbol, Propio  // Propio: a control added by code (no template word)
};

struct KT_API ControlPlantilla {
  int id = 0;
  TipoControl tipo = TipoControl::Static;
  int x = 0, y = 0, ancho = 0, alto = 0;  // dialog units
  std::vector<std::string> estilos;
  std::string texto;
  bool TieneEstilo(const char* w) const;
};

struct KT_API PlantillaDialogo {
  int numero = 0;
  int ancho = 0, alto = 0;  // dialog units
  std::vector<std::string> estilos;
  std::string fuente = "MS Shell Dlg";
  int puntos_fuente = 8;
  std::string titulo;
  std::vector<ControlPlantilla> controles;
  bool TieneEstilo(const char* w) const;
};

// Reads a template from its text; `fichero` names it in errors.
KT_API bool LeePlantilla(const std::string& texto, const std::string& fichero, PlantillaDialogo& plantilla,
                         std::string& error);
// Reads "<carpeta>/<numero>.dlg"; the number in the file must agree.
KT_API bool CargaPlantilla(const std::string& carpeta, int numero, PlantillaDialogo& plantilla, std::string& error);

// The name of a kind in the file, and back (false for an unknown word).
KT_API const char* NombreTipo(TipoControl t);
KT_API bool TipoDeNombre(const std::string& w, TipoControl& t);

}  // namespace kt_dialogos
