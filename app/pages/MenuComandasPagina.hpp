// Builds a page's popup menu from a command list: one menu item per
// command (separators for id 10), labels from the command names, icons
// from the command icon strip of the skin, states from the view, sub-menus
// for sub-lists.
#pragma once

#include "base/DString.hpp"

class TPDAUIEngineElementBox;
class TVectorComandas;
class TVistaApp;

struct TOpcionesMenuComandas {
  DString comando;              // the items' oncommand
  bool soloIconos = false;      // top-level items with an icon lose their label
  bool excepcionAAA = true;     // an item labelled "AAA" gets no icon
  bool sinColumnaCheck = true;  // top-level items get no check column
};

// Appends the items of the list to the menu (depth 0 for a page's menu),
// then hides separators that follow another separator or end the menu.
// The states come from the view (null: the empty view's answers).
void ConstruyeMenuComandas(TPDAUIEngineElementBox& menu, const TVectorComandas& lista,
                           int profundidad, const TOpcionesMenuComandas& opciones,
                           TVistaApp* vista);
