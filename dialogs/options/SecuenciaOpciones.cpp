// The page sequence and the options sheet built from it.
#include "dialogs/options/SecuenciaOpciones.hpp"

#include <utility>

#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/options/PaginasOpciones.hpp"
#include "dialogs/toolkit/HojaPropiedades.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"

namespace kd = kt_dialogos;

namespace {

// Borrowed, not owned. It's set just while the options sheet runs and is null otherwise.
TIndiceMapas* indice_opciones = nullptr;

}  // namespace

void Set_Indice_Mapas_Opciones(TIndiceMapas* indice) { indice_opciones = indice; }
TIndiceMapas* Indice_Mapas_Opciones() { return indice_opciones; }

// The reference stays good when later pages are added: the vector holds pointers, so its growth
// doesn't move the pages.
TPageOpciones& TPaginasOpciones::Anyade_Pagina() {
  paginas.push_back(std::make_unique<TPageOpciones>());
  return *paginas.back();
}

int TPaginasOpciones::Ejecuta_Paginas() {
  // A sheet of no pages would be an empty frame: nothing is shown, and it
  // counts as cancelled.
  if (paginas.empty()) return 2;
  std::vector<kd::PaginaHoja> hoja;
  hoja.reserve(paginas.size());
  for (const auto& p : paginas) {
    // The clean-up changes the page's own title, so it has to come before the copies in
    // titulo_ancho and h.titulo.
    p->titulo.Elimina_Umpersand();
    p->titulo.Primera_Letra_Mayusculas();
    p->titulo_ancho = p->titulo.c_str();
    kd::PaginaHoja h;
    // One unreadable template gives up the whole sheet before anything is shown.
    if (!kd::Pagina_Recurso(p->plantilla, p->procedimiento, p->parametro, h)) return -1;
    h.titulo = p->titulo.c_str();
    hoja.push_back(std::move(h));
  }
  // The sheet's runner keeps the current dialog window and puts it back.
  return kd::Ejecuta_Hoja_Propiedades(titulo.c_str(), std::move(hoja));
}

// Mode 0 shows the eight pages, mode 1 communications alone. Any other mode adds no page, so
// Ejecuta_Paginas shows nothing.
void TDialogosKartovel::Dialog_Opciones(TDatos_Kartovel& datos, int modo) {
  // Set before the pages run, since the folders page takes the index from here, and cleared at the
  // end so that no pointer into the document outlives the sheet.
  Set_Indice_Mapas_Opciones(datos.indice_mapas);
  struct Fila {
    int plantilla;
    intptr_t (*procedimiento)(kd::TDialogo&, uint32_t, uintptr_t, intptr_t);
    const char* titulo;
  };
  const Fila comunicaciones{123, Dlg_Opciones_Comunicaciones, Idioma_Menu[39]};
  // The order of the rows is the order of the tabs.
  const Fila todas[] = {
      {148, Dlg_Opciones_Mapas, Idioma_Opciones[17]},
      {153, Dlg_Opciones_Vista, Idioma_Opciones[90]},
      comunicaciones,
      {122, Dlg_Opciones_Coordenadas, Idioma_Opciones[1]},
      {142, Dlg_Opciones_MovingMap, Idioma_MovingMap[53]},
      {151, Dlg_Opciones_Carpetas, Idioma_Opciones[13]},
      {121, Dlg_Opciones_Idioma, Idioma_Opciones[14]},
      {182, Dlg_Opciones_Relieve, Idioma_Menu[61]},
  };
  TPaginasOpciones secuencia;
  auto anyade = [&secuencia](const Fila& f) {
    TPageOpciones& p = secuencia.Anyade_Pagina();
    p.plantilla = f.plantilla;
    p.procedimiento = f.procedimiento;
    p.titulo = f.titulo;
  };
  if (modo == 0)
    for (const Fila& f : todas) anyade(f);
  else if (modo == 1)
    anyade(comunicaciones);
  secuencia.titulo = Idioma_Opciones[0];
  secuencia.Ejecuta_Paginas();
  Set_Indice_Mapas_Opciones(nullptr);
}
