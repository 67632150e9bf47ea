/*
 * Turns command lists into pop-up menus, calling itself for sublists and asking the command states
 * for grey, ticked and hidden entries. While a menu is built, a command with a parameter is
 * swapped for a number from a registry shared by the whole run; the same registry later turns the
 * chosen number back into command and parameter. Each menu built also leaves a record in the
 * global list, the outer menu before its submenus.
 */
#include "document/MenusComandas.hpp"

#include "base/ConfigRecent.hpp"
#include "services/Config.hpp"
#include "document/EstadoBoton.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/VectorComandas.hpp"

namespace {

using namespace kt_platform;

// Only counts up, so a number handed out is not given to a second pair: the first parameterised
// entry gets 20000, the next new one 20001.
int siguiente_menu_id = kPrimerMenuParametro;

// The recent-files list fills the last recent submenu built through this
// adapter; it lives for the whole run, as the list keeps it.
class TMenuRecientesPopup : public TMenuRecientes {
public:
  void Quita_Item(int id) override { DeleteMenuCommand(menu, id); }
  void Anyade_Item(int id, const char* texto) override { AppendMenu(menu, 0, id, texto); }
  HMENU menu = kMenuNulo;
};

TMenuRecientesPopup& Menu_Recientes() {
  static TMenuRecientesPopup* adaptador = new TMenuRecientesPopup;
  return *adaptador;
}

// The line of the engine's section with that letter ("{H28}": "Menu" line
// 28); false when there is no such line.
bool Linea_Referencia(char letra, int linea, DString& texto) {
  VectorP<TIdiomaSeccion> secciones(30, 10, false);
  Secciones_Idioma_Motor(secciones);
  for (int i = 0; i < secciones.Numero(); ++i) {
    if (!secciones.Ocupado(i) || secciones[i].Letra() != letra) continue;
    if (linea < 0 || linea >= secciones[i].Numero_Lineas()) return false;
    texto = secciones[i][linea];
    return true;
  }
  return false;
}

}  // namespace

void Sustituye_Referencias_Idioma(DString& texto) {
  DString salida;
  const int n = texto.strlen();
  int i = 0;
  while (i < n) {
    const int fin = texto[i] == '{' ? texto.strchr(i, '}') : -1;
    DString linea;
    if (fin > i + 2 && Linea_Referencia(texto[i + 1], DString(texto.SubString(i + 2, fin)).atoi(), linea)) {
      salida += linea;
      i = fin + 1;
    } else {
      salida += texto[i];
      ++i;
    }
  }
  texto = salida;
}

namespace {

DString Titulo(const TItemComanda& item) {
  DString t = item.Nombre();
  Sustituye_Referencias_Idioma(t);
  // Comes after the replacement, since the first letter may belong to the inserted line.
  t.Primera_Letra_Mayusculas();
  return t;
}

}  // namespace

VectorP<TPopupMen>& GetMenusGlobal() { return Menus_Popup_Globales; }

int RegistraComandaMenu(int id, const char* parametro) {
  if (!parametro || !*parametro) return id;
  // A pair already registered keeps its number, so rebuilding a menu does not lengthen the
  // registry.
  for (int i = 0; i < Comandas_Menu_Params.Numero(); ++i) {
    const TComParam& c = Comandas_Menu_Params[i];
    if (c.id == id && c.parametro == parametro) return c.menu_id;
  }
  TComParam nuevo;
  nuevo.id = id;
  nuevo.parametro = parametro;
  nuevo.menu_id = siguiente_menu_id++;
  Comandas_Menu_Params.Inserta(&nuevo);
  return nuevo.menu_id;
}

int LeeComandaParams(int menu_id, DString& parametro) {
  for (int i = 0; i < Comandas_Menu_Params.Numero(); ++i) {
    const TComParam& c = Comandas_Menu_Params[i];
    if (c.menu_id != menu_id) continue;
    parametro = c.parametro;
    return c.id;
  }
  return menu_id;
}

HMENU Crea_Submenu(TVectorComandas& lista, TVisorEstados* visor, TDatos_Kartovel_Quivet* datos, bool oculta) {
  const HMENU menu = CreatePopupMenu();
  TPopupMen* registro = new TPopupMen;
  registro->menu = menu;
  Menus_Popup_Globales.Inserta_En_VectorP(registro, -1);

  // The positions holding items, to know the first and the last.
  int primero = -1, ultimo = -1;
  for (int i = 0; i < lista.Numero(); ++i) {
    if (!lista.Ocupado(i)) continue;
    if (primero < 0) primero = i;
    ultimo = i;
  }
  int anterior = -1;
  for (int i = 0; i < lista.Numero(); ++i) {
    if (!lista.Ocupado(i)) continue;
    TItemComanda& item = lista[i];
    registro->ids.Inserta(&item.id);
    const DString titulo = Titulo(item);
    if (item.id == COMANDA_SEPARADOR) {
      // Judged by list position: in separator, A, separator, separator, B only the one right after
      // A draws a line.
      if (anterior != COMANDA_SEPARADOR && i != primero && i != ultimo) AppendMenu(menu, kMfSeparator, 0, nullptr);
    } else if (item.id == kComandaRecientes) {
      const HMENU recientes = CreatePopupMenu();
      AppendMenu(menu, kMfPopup, 0, Idioma_Menu.Numero_Lineas() > 123 ? Idioma_Menu[123] : "", recientes);
      // The adapter must hold the new handle before SetMenu1, as its calls act on whichever menu
      // it holds.
      Menu_Recientes().menu = recientes;
      config_global.Recent.SetMenu1(&Menu_Recientes(), 0, kPrimerReciente);
    } else {
      const int menu_id = RegistraComandaMenu(item.id, item.parametro.c_str());
      int tipo;
      bool marcado, visible, activo;
      Obten_Estado_Boton(static_cast<TComandasKartovel>(item.id), tipo, marcado, visible, activo, visor, datos,
                         nullptr);
      const unsigned flags = (activo ? 0 : kMfGrayed) | (marcado ? kMfChecked : 0);
      if (visible || !oculta) {
        // An empty sublist makes an ordinary command; a submenu gets the state flags too, but no
        // menu number.
        if (item.sublista && item.sublista->Numero() > 0) {
          const HMENU sub = Crea_Submenu(*item.sublista, visor, datos, oculta);
          AppendMenu(menu, flags | kMfPopup, 0, titulo.c_str(), sub);
        } else {
          AppendMenu(menu, flags, menu_id, titulo.c_str());
        }
      }
    }
    anterior = item.id;
  }
  return menu;
}
