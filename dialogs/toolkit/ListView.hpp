// The list view of the dialogs: rows of items, each with a text, an image
// of the small-icon list and a parameter, and in report style sub-item
// texts under header columns.
//
// Template kind "listview"; its words: "report" (header and columns, else
// a list of small icons and texts), "noheader", "singlesel", "ownerdraw"
// (each visible row is drawn by the dialog procedure through kWmDrawItem),
// "border".
//
// Input: a tap on a row selects and focuses it (kLvnItemChanged, then
// kNmClick); a second tap on the same row within kMsDobleToque is a double
// tap (kNmDblClk); a tap-and-hold (the right button, or the pen held for
// kMsMantenido) sends kNmTapAndHold with the screen point; a tap on the
// header sends kLvnColumnClick with the column; the scroll bars (right,
// and bottom when the columns are wider than the view) page by a tap.
// Up and Down move the selection; the focus from another control sends
// kNmSetFocus. Drawing asks kNmCustomDraw at the pre-paint stage; the
// answer kCdrfNotifyItemDraw brings an item pre-paint per visible row and
// an item pre-paint answer with kCdrfNotifyPostPaint an item post-paint.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/ListaImagenes.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {

// Item states.
constexpr unsigned kLvisFocused = 0x1;
constexpr unsigned kLvisSelected = 0x2;
// Column alignments.
enum class Alineacion { Izquierda, Derecha, Centro };

class KT_API TListView : public TControlPropio {
 public:
  TListView(bool informe, bool cabecera, bool propio);

  bool Informe() const { return informe_; }
  // Columns (report style): inserted at `i` (clamped), width in pixels.
  int InsertColumn(int i, const std::string& texto, int ancho, Alineacion a = Alineacion::Izquierda);
  int GetColumnCount() const { return static_cast<int>(columnas_.size()); }
  int GetColumnWidth(int i) const;
  bool SetColumnWidth(int i, int ancho);
  std::string GetColumnText(int i) const;

  // Items: inserted at `i` (clamped; past the end appends); answers the index.
  int InsertItem(int i, const std::string& texto, int imagen = -1, intptr_t parametro = 0);
  bool SetItemText(int item, int subitem, const std::string& texto);
  std::string GetItemText(int item, int subitem = 0) const;
  bool SetItemImage(int item, int imagen);
  int GetItemImage(int item) const;
  bool SetItemParam(int item, intptr_t parametro);
  intptr_t GetItemParam(int item) const;
  bool DeleteItem(int item);
  void DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(items_.size()); }
  // The first item after `desde` (-1: from the start) with all the state
  // bits of `estado`; -1 when none.
  int GetNextItem(int desde, unsigned estado) const;
  int GetSelected() const { return GetNextItem(-1, kLvisSelected); }
  // Sets the bits of `mascara` to those of `estado`; item -1: every item.
  bool SetItemState(int item, unsigned estado, unsigned mascara);
  unsigned GetItemState(int item) const;
  // Selects and focuses one item alone (-1: none), without notifying.
  void Selecciona(int item);
  // The item whose parameter is `parametro`; -1 when none.
  int FindParam(intptr_t parametro) const;

  void SetImageList(std::shared_ptr<TListaImagenes> lista) { imagenes_ = std::move(lista); }
  const TListaImagenes* GetImageList() const { return imagenes_.get(); }
  void SetFullRowSelect(bool si) { fila_entera_ = si; }
  bool FullRowSelect() const { return fila_entera_; }
  void SetTextBkColor(const TColorIG& c) { fondo_texto_ = c; }
  TColorIG GetTextBkColor() const { return fondo_texto_; }

  // Scrolling: the first row shown, and the horizontal offset [px].
  int GetTopIndex() const { return primero_; }
  int GetCountPerPage() const;
  bool EnsureVisible(int item);
  void Scroll(int dx, int filas);
  int DesplazamientoX() const { return dx_; }

  // Sorts the items by a comparison of their parameters (< 0: first before
  // second); the order of equal ones is kept.
  void SortItems(const std::function<int(intptr_t, intptr_t)>& compara);

  // Rectangles on the dialog surface: a row, a sub-item's cell (column 0:
  // the whole row from the left edge to column 1); false when the row or
  // column does not exist.
  bool GetItemRect(int item, kt_platform::Rect& r) const;
  bool GetSubItemRect(int item, int subitem, kt_platform::Rect& r) const;
  // The item at a surface point, -1 when none.
  int HitTest(int x, int y) const;
  int AltoFila() const;
  int AltoCabecera() const;

  void Pinta(IDC& dc, bool foco) override;
  void PenDown(int x, int y, uint32_t ms) override;
  void PenUp(int x, int y) override;
  void Mantiene(int x, int y) override;
  bool Key(uintptr_t vk) override;
  void GanaFoco() override;

 private:
  struct Columna {
    std::string texto;
    int ancho = 60;
    Alineacion alineacion = Alineacion::Izquierda;
  };
  struct Item {
    std::vector<std::string> textos;
    int imagen = -1;
    intptr_t parametro = 0;
    unsigned estado = 0;
  };
  kt_platform::Rect Vista() const;  // the rows' area
  int AnchoTotal() const;
  bool BarraV() const;
  bool BarraH() const;
  void Acota();
  void CambiaSeleccion(int item, bool notifica);
  void NotificaItem(int codigo, int item, int x, int y);
  void PintaFila(IDC& dc, int i, const kt_platform::Rect& fila, const TColorIG& texto, const TColorIG& fondo);

  bool informe_, cabecera_, propio_;
  std::vector<Columna> columnas_;
  std::vector<Item> items_;
  std::shared_ptr<TListaImagenes> imagenes_;
  bool fila_entera_ = false;
  TColorIG fondo_texto_{255, 255, 255};
  int primero_ = 0;
  int dx_ = 0;
  int pulsado_ = -1;        // row the pen went down on
  int columna_pulsada_ = -1;
  uint32_t ms_abajo_ = 0;
  int ultimo_item_ = -1;
  uint32_t ultimo_ms_ = 0;
  bool hubo_toque_ = false;
};

}  // namespace kt_dialogos
