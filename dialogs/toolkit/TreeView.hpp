// The tree view of the dialogs: items with a text, an image, a selected
// image and data, under a parent (kTviRoot for the top level), inserted as
// the first or last child; one selected item, which is also the caret.
//
// Template kind "treeview". Input: a tap on the expand box of an item with
// children opens or closes it; a tap on an item selects it; a double tap
// opens or closes it; Up and Down move the selection, Right opens, Left
// closes. Notifications (NotificacionLista, `item` the handle):
// kTvnItemExpanding before an item opens (children may be added then),
// kTvnSelChanged after the selection changed (also through SelectItem), and
// kNmClick, kNmDblClk, kNmTapAndHold as the list view sends them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {

// Item handles: 0 is no item.
using HTreeItem = int;
constexpr HTreeItem kTviNinguno = 0;
constexpr HTreeItem kTviRoot = -0x10000;
constexpr HTreeItem kTviFirst = -0x0FFFF;
constexpr HTreeItem kTviLast = -0x0FFFE;
constexpr int kTvnItemExpanding = -405;
enum class Expansion { Abre, Cierra, Alterna };

class KT_API TTreeView : public TControlPropio {
 public:
  TTreeView();

  // Inserts under `padre` (kTviRoot: top level) as its first or last child
  // (`donde` kTviFirst or kTviLast); 0 for an unknown parent.
  HTreeItem InsertItem(HTreeItem padre, HTreeItem donde, const std::string& texto, int imagen = -1,
                       int imagen_sel = -1, intptr_t dato = 0);
  void DeleteAllItems();
  int GetCount() const;
  bool Existe(HTreeItem h) const;
  std::string GetItemText(HTreeItem h) const;
  bool SetItemText(HTreeItem h, const std::string& texto);
  intptr_t GetItemData(HTreeItem h) const;
  int GetItemImage(HTreeItem h, bool seleccionada = false) const;
  // Whether the item shows an expand box before its children are known.
  bool SetTieneHijos(HTreeItem h, bool si);

  HTreeItem GetRoot() const;  // the first top-level item
  HTreeItem GetParent(HTreeItem h) const;
  HTreeItem GetChild(HTreeItem h) const;  // kTviRoot: the first top-level item
  HTreeItem GetNextSibling(HTreeItem h) const;
  std::vector<HTreeItem> Hijos(HTreeItem h) const;

  // Selection (the caret item); SelectItem(0) clears it.
  bool SelectItem(HTreeItem h);
  HTreeItem GetSelection() const { return seleccion_; }
  bool Expand(HTreeItem h, Expansion e);
  bool IsExpanded(HTreeItem h) const;
  // Opens its ancestors and scrolls it into sight.
  bool EnsureVisible(HTreeItem h);
  // Scrolls so that the item is the first row shown.
  bool SelectSetFirstVisible(HTreeItem h);
  HTreeItem GetFirstVisible() const;
  // The rows shown (items whose ancestors are all open), in order.
  std::vector<HTreeItem> Filas() const;
  int GetCountPerPage() const;

  void SetImageList(std::shared_ptr<TListaImagenes> lista) { imagenes_ = std::move(lista); }
  const TListaImagenes* GetImageList() const { return imagenes_.get(); }

  // The item at a surface point, 0 when none; `caja` true on its expand box.
  HTreeItem HitTest(int x, int y, bool* caja = nullptr) const;
  bool GetItemRect(HTreeItem h, kt_platform::Rect& r) const;
  int AltoFila() const;

  void Pinta(IDC& dc, bool foco) override;
  void PenDown(int x, int y, uint32_t ms) override;
  void PenUp(int x, int y) override;
  void Mantiene(int x, int y) override;
  bool Key(uintptr_t vk) override;

 private:
  struct Nodo {
    std::string texto;
    int imagen = -1, imagen_sel = -1;
    intptr_t dato = 0;
    HTreeItem padre = 0;
    std::vector<HTreeItem> hijos;
    bool abierto = false;
    bool tiene_hijos = false;
    bool vivo = true;
  };
  const Nodo* N(HTreeItem h) const;
  Nodo* N(HTreeItem h);
  int Nivel(HTreeItem h) const;
  kt_platform::Rect Vista() const;
  bool Barra() const;
  void Acota();
  void NotificaItem(int codigo, HTreeItem h, int x, int y);

  std::vector<Nodo> nodos_;  // handle h is nodos_[h - 1]
  std::vector<HTreeItem> raiz_;
  std::shared_ptr<TListaImagenes> imagenes_;
  HTreeItem seleccion_ = 0;
  int primero_ = 0;  // first row shown
  HTreeItem pulsado_ = 0;
  bool en_caja_ = false;
  bool hubo_toque_ = false;
  uint32_t ms_abajo_ = 0;
  HTreeItem ultimo_ = 0;
  uint32_t ultimo_ms_ = 0;
};

}  // namespace kt_dialogos
