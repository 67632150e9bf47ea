/*
 * Lists a folder's bitmap names in a dialog's drop-down and reads the chosen one back as plain
 * text. Both functions find the list by its id and do nothing to it when the dialog has none.
 */
#include "dialogs/ComboBMP.hpp"

#include <cstring>
#include <string>

#include "base/IteradorFitx.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "engine/IdiomaGPS.hpp"
#include "geodesy/ControlLista.hpp"

void Init_Combo_BMP(kt_dialogos::TDialogo& d, int id, const char* carpeta, const char* seleccion, bool con_ninguno) {
  TControlLista* lista = d.Lista(id);
  if (!lista) return;
  lista->Vacia();
  if (con_ninguno) kt_dialogos::AnadeTexto(*lista, Idioma_Balizas[26]);
  std::string elegido = seleccion ? seleccion : "";
  // List entries carry no extension, so "boat.bmp" must become "boat" to match; a null selection
  // becomes an empty text.
  elegido = elegido.substr(0, elegido.find('.'));
  TStringNomFitx patron;
  patron.Set_Path_y_Fitx(carpeta ? carpeta : "", "*.BMP");
  TIteradorFitx it(patron);
  while (it.Siguiente()) {
    if (it.es_carpeta) continue;
    const DString nombre = it.nom.nom_fitx_sinext();
    const int pos = kt_dialogos::AnadeTexto(*lista, nombre.c_str());
    if (nombre.c_str() == elegido) lista->Selecciona(pos);
  }
}

void Lee_Combo_BMP(kt_dialogos::TDialogo& d, int id, DString& nombre) {
  // Cleared first, so a missing list or no selection leaves it empty.
  nombre = "";
  TControlLista* lista = d.Lista(id);
  if (!lista || lista->Seleccionado() < 0) return;
  nombre = kt_dialogos::TextoEntrada(*lista, lista->Seleccionado()).substr(0, 100).c_str();
}
