// The page sequence of the engine's property sheets: pages collected one by
// one (template, procedure, tab title, parameter) and run as one sheet; the
// options sheet built from it, and the two option pages that live beside
// it: the moving map and track recording (142) and the data and map
// folders (151).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/DString.hpp"
#include "base/DUString.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "platform/Export.hpp"

class TIndiceMapas;

// One page of a sequence.
struct KT_API TPageOpciones {
  int plantilla = 0;                                  // dialog template number
  kt_dialogos::ProcedimientoDialogo procedimiento;    // the page's procedure
  DString titulo;                                     // tab title as given
  DUString titulo_ancho{100};                         // the tab title as shown, filled by the run
  intptr_t parametro = 0;                             // handed to the page at its start
};

class KT_API TPaginasOpciones {
 public:
  TPaginasOpciones() { paginas.reserve(10); }
  TPaginasOpciones(const TPaginasOpciones&) = delete;
  TPaginasOpciones& operator=(const TPaginasOpciones&) = delete;

  // Appends an empty page (template 0, no procedure, no title, parameter
  // 0) for the caller to fill.
  TPageOpciones& Anyade_Pagina();
  // Runs the pages as one sheet over the current program window, in their
  // order (tab titles without "&", first letter upper case): the sheet's
  // end code (1 OK, 2 Cancel). Without pages nothing is shown and the answer
  // is 2; -1 when a page's template cannot be read or there is no window.
  int Ejecuta_Paginas();

  DString titulo;  // the sheet's caption
  std::vector<std::unique_ptr<TPageOpciones>> paginas;
};

// The map index the folders page rebuilds (the document's, set by the
// options sheet; null: none).
KT_API void Set_Indice_Mapas_Opciones(TIndiceMapas* indice);
KT_API TIndiceMapas* Indice_Mapas_Opciones();

KT_API intptr_t Dlg_Opciones_MovingMap(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
KT_API intptr_t Dlg_Opciones_Carpetas(kt_dialogos::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l);
