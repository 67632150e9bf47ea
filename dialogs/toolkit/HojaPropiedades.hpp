// Property sheets: one dialog with a tab per page, each page a dialog
// template with its own procedure, shown one at a time above the tabs.
//
// A page is made when it is first shown: its procedure then gets
// kWmInitDialog with the address of its PaginaHoja record (the page's
// parameter in its `parametro` field), and kWmNotify with kPsnSetActive
// each time it becomes the shown page and kPsnKillActive each time it is
// left (a tab change, and before OK ends the sheet); the answers change
// nothing. OK (the title bar's, or Enter) ends the sheet with 1, Cancel
// (the close box, or Escape) with 2. Keys other than Enter and Escape, and
// taps above the tabs, go to the shown page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/toolkit/Dialogo.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {

struct KT_API PaginaHoja {
  PlantillaDialogo plantilla;
  ProcedimientoDialogo procedimiento;
  intptr_t parametro = 0;
  std::string titulo;  // the tab's text; empty: the template's caption
};

class TPestanasHoja;

class KT_API THojaPropiedades {
 public:
  // `inicial`: the page shown first (clamped).
  THojaPropiedades(const std::string& titulo, std::vector<PaginaHoja> paginas, int dpi, int inicial = 0);
  ~THojaPropiedades();
  THojaPropiedades(const THojaPropiedades&) = delete;
  THojaPropiedades& operator=(const THojaPropiedades&) = delete;

  // The sheet's dialog, to run with DialogoModal.
  TDialogo& Dialogo() { return *dialogo_; }
  int Paginas() const;
  int Activa() const;
  // Shows page i (the one shown is left first); false for a bad index.
  bool Activa(int i);
  // A page's dialog; null until it has been shown.
  TDialogo* Pagina(int i);
  const PaginaHoja* Registro(int i) const;
  // Where tab i is shown (sheet surface pixels); empty when scrolled away.
  kt_platform::Rect RectPestana(int i) const;

 private:
  std::unique_ptr<TDialogo> dialogo_;
  TPestanasHoja* pestanas_ = nullptr;
};

// Runs a sheet over the program window as a launcher does (Lanza_Dialogo:
// the current dialog window saved and put back); its end code, -1 without
// a window or pages.
KT_API int Ejecuta_Hoja_Propiedades(const std::string& titulo, std::vector<PaginaHoja> paginas, int inicial = 0);
// A page from template `numero` of the resource folder; false when it
// cannot be read.
KT_API bool Pagina_Recurso(int numero, ProcedimientoDialogo procedimiento, intptr_t parametro, PaginaHoja& pagina);

}  // namespace kt_dialogos
