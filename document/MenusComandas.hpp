// Pop-up menus built from command lists: separators, submenus, grey and
// ticked entries after the command states, and the recent-files submenu.
// Commands that carry a parameter get a menu id of their own (from 20000
// upwards, for the rest of the run), so that one command can appear with
// several parameters; LeeComandaParams turns the menu id back.
//
// Every menu built is remembered in a global list of pop-up records, kept
// until the library unloads.
//
// User-interface thread only; the registry and the list have no lock.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"
#include "platform/MenuPopup.hpp"

class TDatos_Kartovel_Quivet;
class TVectorComandas;
class TVisorEstados;

// One menu built: its handle and the command ids of its items in item
// order (separators included).
struct KT_API TPopupMen {
  TPopupMen() : ids(10, 10) {}
  kt_platform::HMENU menu = kt_platform::kMenuNulo;
  Vector<int> ids;
};

// One registered parameterised entry.
struct KT_API TComParam {
  int id = 0;
  DString parametro;
  int menu_id = 0;
};

// The first menu id given to a parameterised entry.
inline constexpr int kPrimerMenuParametro = 20000;
// The recent-files item and the first command of its entries.
inline constexpr int kComandaRecientes = 509;
inline constexpr int kPrimerReciente = 510;

// Builds the menu of a list. Commands the states call not visible are left
// out when `oculta` is set.
KT_API kt_platform::HMENU Crea_Submenu(TVectorComandas& lista, TVisorEstados* visor, TDatos_Kartovel_Quivet* datos,
                                       bool oculta);
// The menu id of a command with this parameter: the id itself without a
// parameter, else the registered (or newly registered) menu id.
KT_API int RegistraComandaMenu(int id, const char* parametro);
// The command id registered for a menu id, its parameter into `parametro`;
// an unregistered menu id is answered unchanged and `parametro` untouched.
KT_API int LeeComandaParams(int menu_id, DString& parametro);
KT_API VectorP<TPopupMen>& GetMenusGlobal();
// Each language reference "{" letter number "}" of the text ("{H28}": line
// 28 of section "Menu") replaced by that line; unknown ones stay.
KT_API void Sustituye_Referencias_Idioma(DString& texto);

// The global list and registry (built with the engine's global objects).
extern KT_API VectorP<TPopupMen> Menus_Popup_Globales;
extern KT_API Vector<TComParam> Comandas_Menu_Params;
