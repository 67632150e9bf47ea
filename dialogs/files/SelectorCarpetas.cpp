/*
 * Lets the user choose a folder from a tree that is read from disk level by level.
 * Ejecuta_Select_Dir keeps an Estado on its stack, points `estado` at it and runs Procedimiento as
 * the dialog. At the start Lee_Camino reads the root and the levels leading to the given folder;
 * other folders are read by Lee_Hijos when they are expanded. Each folder item carries a pointer
 * to its full name in `nombres`, which OK copies out as the result.
 */
#include "dialogs/files/SelectorCarpetas.hpp"

#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "base/IteradorFitx.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "dialogs/toolkit/TreeView.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

constexpr int kDialogo = 150;
constexpr int kArbol = 1076;

std::string raiz_dispositivo = "\\";

// The dialog's state, one dialog at a time.
struct Estado {
  DString carpeta;  // in: the folder to preselect; out: the chosen one
  DString titulo;
  TTreeView* arbol = nullptr;
  // Tree items hold raw pointers to these names. The unique_ptr keeps each name at its address
  // while the vector grows, and the names must last as long as the tree.
  std::vector<std::unique_ptr<TStringNomFitx>> nombres;  // full names of the folders in the tree
  std::set<HTreeItem> leidos;                             // folders whose children are in the tree
  HTreeItem raiz = kTviNinguno;
  HTreeItem elegido = kTviNinguno;  // the item of the given folder
};
// Separate from the file chooser's own `estado`, which is still in use while its folder button
// runs this dialog.
Estado* estado = nullptr;

// Ignores case. A text shorter than the prefix fails at its NUL, so nothing is read past its end.
bool Empieza_Por(const char* texto, const char* prefijo) {
  for (; *prefijo; ++texto, ++prefijo)
    if (std::tolower(static_cast<unsigned char>(*texto)) != std::tolower(static_cast<unsigned char>(*prefijo))) return false;
  return true;
}

// Puts the folders of `carpeta` under `padre`, each as the first child.
void Lee_Hijos(HTreeItem padre, const char* carpeta) {
  Estado& e = *estado;
  // A second reading of the same folder would insert its children twice.
  if (!e.leidos.insert(padre).second) return;
  TStringNomFitx patron;
  patron.Set_Path_y_Fitx(carpeta, "*.*");
  TIteradorFitx it(patron);
  bool alguno = false;
  while (it.Siguiente()) {
    if (!it.es_carpeta) continue;
    const DString nombre_completo(it.nom.c_str());
    const char* corto = it.nom.nom_fitx_ext();
    if (!strcmp(corto, ".") || !strcmp(corto, "..")) continue;
    DString texto;
    for (const char* p = corto; *p; ++p)
      if (*p != '\\') texto += *p;
    e.nombres.push_back(std::make_unique<TStringNomFitx>(nombre_completo.c_str()));
    const HTreeItem h = e.arbol->InsertItem(padre, kTviFirst, texto.c_str(), 0, 1,
                                            reinterpret_cast<intptr_t>(e.nombres.back().get()));
    // Marked as having children before anyone has looked, so that the item can be expanded. The
    // last line of this function corrects the mark once the folder is read: without subfolders it
    // goes away.
    e.arbol->SetTieneHijos(h, true);
    alguno = true;
    if (*e.nombres.back() == e.carpeta.c_str()) e.elegido = h;
  }
  if (padre != e.raiz) e.arbol->SetTieneHijos(padre, alguno);
}

// Reads down the path of the given folder from the root.
void Lee_Camino() {
  Estado& e = *estado;
  Lee_Hijos(e.raiz, raiz_dispositivo.c_str());
  HTreeItem nivel = e.raiz;
  // For "\Maps\Old" the root's children are searched for one whose name plus '\' starts that path.
  // "\Maps\" does, so its children are read and "\Maps\Old" sets `elegido`. The added '\' keeps
  // "\Map" from matching. If no child fits, the search stops with `elegido` unset and the root
  // gets selected. The counter bounds the descent to 256 levels.
  for (int guarda = 0; guarda < 256 && !e.elegido; guarda++) {
    HTreeItem siguiente = kTviNinguno;
    for (HTreeItem h : e.arbol->Hijos(nivel)) {
      const auto* n = reinterpret_cast<const TStringNomFitx*>(e.arbol->GetItemData(h));
      DString prefijo(n->c_str());
      prefijo += '\\';
      if (Empieza_Por(e.carpeta.c_str(), prefijo.c_str())) {
        siguiente = h;
        break;
      }
    }
    if (!siguiente) break;
    Lee_Hijos(siguiente, reinterpret_cast<const TStringNomFitx*>(e.arbol->GetItemData(siguiente))->c_str());
    nivel = siguiente;
  }
}

intptr_t Procedimiento(TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  Estado& e = *estado;
  switch (m) {
    case kWmInitDialog: {
      kp::CursorEspera(true);
      Inicia_Dialogo(d);
      d.SetTitulo(e.titulo.c_str());
      e.arbol = d.TreeView(kArbol);
      if (!e.arbol) {
        kp::CursorEspera(false);
        return 1;
      }
      e.arbol->SetImageList(Iconos_Pequenos());
      e.raiz = e.arbol->InsertItem(kTviRoot, kTviLast, "root");
      e.nombres.clear();
      e.leidos.clear();
      Lee_Camino();
      const HTreeItem sel = e.elegido ? e.elegido : e.raiz;
      e.arbol->SelectItem(sel);
      e.arbol->SelectSetFirstVisible(sel);
      if (sel == e.raiz) e.arbol->Expand(e.raiz, Expansion::Abre);
      d.SetFoco(kArbol);
      kp::CursorEspera(false);
      return 1;
    }
    case kWmNotify: {
      const auto* n = reinterpret_cast<const NotificacionLista*>(l);
      // The root was already read by Lee_Camino. For other folders the parameter is the pointer to
      // the full name, and `leidos` makes later expansions cost no disk access.
      if (n->id == kArbol && n->codigo == kTvnItemExpanding && n->item != e.raiz && n->parametro) {
        kp::CursorEspera(true);
        Lee_Hijos(n->item, reinterpret_cast<const TStringNomFitx*>(n->parametro)->c_str());
        kp::CursorEspera(false);
      }
      return 0;
    }
    case kp::kWmCommand: {
      // A code other than 0 in the upper bits is not a plain button press and is ignored.
      if ((w >> 16) != 0) return 0;
      const int id = static_cast<int>(w & 0xFFFF);
      if (id == kIdOk) {
        const HTreeItem h = e.arbol ? e.arbol->GetSelection() : kTviNinguno;
        const auto* n = h ? reinterpret_cast<const TStringNomFitx*>(e.arbol->GetItemData(h)) : nullptr;
        if (!n) return 1;  // no folder chosen: the dialog stays
        e.carpeta = n->c_str();
        d.EndDialog(1);
      } else if (id == kIdCancel) {
        d.EndDialog(2);
      }
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

// An empty root becomes "\", so the tree has a folder to start from.
void Set_Raiz_Dispositivo(const std::string& raiz) { raiz_dispositivo = raiz.empty() ? "\\" : raiz; }
std::string Raiz_Dispositivo() { return raiz_dispositivo; }

// `carpeta` is both the folder to preselect and the result; it changes only when the dialog ends
// with 1. '&' characters are left out of the title, and a null title counts as empty.
bool Ejecuta_Select_Dir(const char* titulo, DString& carpeta) {
  Estado e;
  for (const char* p = titulo ? titulo : ""; *p; ++p)
    if (*p != '&') e.titulo += *p;
  e.carpeta = carpeta;
  Estado* anterior = estado;
  estado = &e;
  const int fin = Lanza_Dialogo(kDialogo, Procedimiento);
  estado = anterior;
  if (fin != 1) return false;
  carpeta = e.carpeta;
  return true;
}

}  // namespace kt_dialogos
