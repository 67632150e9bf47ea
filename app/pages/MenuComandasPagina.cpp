/*
 * Turns a command list into the items of a popup menu, descending into sub-lists by recursion.
 * Each entry becomes a separator or an item whose label, icon, colours and states are set here,
 * and the separators are tidied once a level is complete. An item keeps a pointer to its list
 * entry in userData, so the list must outlive the menu.
 */
#include "app/pages/MenuComandasPagina.hpp"

#include "app/WayrixApp.hpp"
#include "app/uiengine/PDAUIEngine.hpp"
#include "app/uiengine/PDAUIEngineElementMenu.hpp"
#include "app/uiengine/PDAUIEngineResource.hpp"
#include "app/uiengine/PDAUIEngineWidgets.hpp"
#include "services/Comandas.hpp"
#include "document/EstadoBoton.hpp"
#include "services/VectorComandas.hpp"

namespace {

void Estados(TVistaApp* vista, int id, bool& marcado, bool& visible, bool& activo) {
  // The three outputs arrive preset by the caller, so whatever the call leaves untouched keeps
  // that preset.
  if (vista) {
    vista->Estado_Comanda(id, marcado, visible, activo);
  } else {
    int tipo = 1;
    Obten_Estado_Boton(static_cast<TComandasKartovel>(id), tipo, marcado, visible, activo, nullptr,
                       nullptr, nullptr);
  }
}

// Hidden entries are skipped, so separators count as adjacent when only hidden items stand between
// them. For item, separator, hidden item, separator, the second separator is hidden in the loop
// and the first, now the last visible child, after it.
void OcultaSeparadoresSobrantes(TPDAUIEngineElementBox& menu) {
  TPDAUIEngineElement* ultimo = nullptr;
  for (int i = 0; i < menu.children.Numero(); i++) {
    TPDAUIEngineElement& c = menu.children[i];
    if (!c.visible) continue;
    const bool separador = dynamic_cast<TPDAUIEngineElementSeparator*>(&c) != nullptr;
    if (separador && ultimo && dynamic_cast<TPDAUIEngineElementSeparator*>(ultimo)) {
      c.visible = false;
      continue;
    }
    ultimo = &c;
  }
  if (ultimo && dynamic_cast<TPDAUIEngineElementSeparator*>(ultimo)) ultimo->visible = false;
}

}  // namespace

void ConstruyeMenuComandas(TPDAUIEngineElementBox& menu, const TVectorComandas& lista,
                           int profundidad, const TOpcionesMenuComandas& opciones,
                           TVistaApp* vista) {
  const int f = UIEngineScreenFactor;
  // Null when the box is not a menu; the pressed and disabled colours then keep their defaults.
  auto* como_menu = dynamic_cast<TPDAUIEngineElementMenu*>(&menu);
  for (int i = 0; i < lista.Numero(); i++) {
    const TItemComanda& entrada = lista[i];
    if (entrada.id == COMANDA_SEPARADOR) {
      auto* s = new TPDAUIEngineElementSeparator;
      s->foreground = menu.foreground;
      s->marginLeft = 22 * f;
      s->marginRight = 8 * f;
      menu.AddChild(s, nullptr);
      continue;
    }
    auto* item = new TPDAUIEngineElementMenuItem;
    item->label = entrada.Nombre();
    if (menu.engine) menu.engine->TranslateTextInPlace(item->label);
    item->label.Elimina_Umpersand();
    // The accelerator sign has to go first, or it would be taken for the first letter: "&open"
    // becomes "open", then "Open".
    item->label.Primera_Letra_Mayusculas();
    item->command = opciones.comando;
    item->userData = const_cast<TItemComanda*>(&entrada);
    item->foreground = menu.foreground;
    item->font = menu.font;
    item->background = menu.background;
    if (como_menu) {
      item->pressedForeground = como_menu->pressedForeground;
      item->disabledForeground = como_menu->disabledForeground;
      item->pressedFill = como_menu->menuPressedBackground;
      item->disabledFill = como_menu->disabledBackground;
    }
    const int icono = IDiconComanda(entrada.id, false);
    if (icono != -1 && (!opciones.excepcionAAA || !(item->label == "AAA"))) {
      item->image =
          GetImageListItem(menu.ResourceCache(), "toolbar_vanto_qv.png", icono, 16 * f, 16 * f);
      // The label is dropped only once an image has really been loaded, so an item without its
      // picture still shows its text.
      if (item->image && opciones.soloIconos && profundidad == 0) item->label = "";
    }
    if (profundidad == 0 && opciones.sinColumnaCheck) item->showCheck = false;
    menu.AddChild(item, nullptr);
    // These presets mean unchecked, shown and enabled.
    bool marcado = false, visible = true, activo = true;
    Estados(vista, entrada.id, marcado, visible, activo);
    item->checked = marcado;
    item->visible = visible;
    item->enabled = activo;
    if (entrada.sublista && entrada.sublista->Numero() > 0) {
      auto* sub = new TPDAUIEngineElementMenu;
      // The colours are set before the recursion because the nested call copies them from this
      // sub-menu to its own items.
      sub->foreground = menu.foreground;
      sub->font = menu.font;
      sub->background = menu.background;
      if (como_menu) {
        sub->pressedForeground = como_menu->pressedForeground;
        sub->disabledForeground = como_menu->disabledForeground;
        sub->menuPressedBackground = como_menu->menuPressedBackground;
        sub->disabledBackground = como_menu->disabledBackground;
      }
      sub->border.style = TPDAUIEngineBorder::Solid;
      sub->border.width = 1;
      sub->border.color = menu.foreground;
      sub->visible = false;
      item->AddChild(sub, nullptr);
      ConstruyeMenuComandas(*sub, *entrada.sublista, profundidad + 1, opciones, vista);
    }
  }
  // Runs after the loop because it depends on the visibility given to each item above.
  OcultaSeparadoresSobrantes(menu);
}
