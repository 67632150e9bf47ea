/*
 * Keeps the rows and columns of a list control, turns pen and key input into selection changes and
 * notifications, and paints the result. Painting and hit testing share Vista, AltoFila, primero_
 * and dx_, so a tap lands on the row that is seen there; a change to one side must be made on the
 * other. PenDown records what was touched and PenUp reports it, while Mantiene cancels the pending
 * tap. The selection lives in each item's state bits: user input goes through CambiaSeleccion,
 * which notifies the dialog, whereas Selecciona and SetItemState change the bits silently. Rows
 * are known by index, so inserting, deleting or sorting changes which item an index means.
 */
#include "dialogs/toolkit/ListView.hpp"

#include <algorithm>

#include "dialogs/toolkit/Dialogo.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DrawText.hpp"
#include "platform/Window.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

const TColorIG kNegro(0, 0, 0);
const TColorIG kBlanco(255, 255, 255);
const TColorIG kGris(128, 128, 128);
const TColorIG kCabecera(220, 220, 220);
const TColorIG kSeleccion(0, 90, 200);
const TColorIG kBarra(200, 200, 200);

// Right and bottom edges are outside, so adjoining rectangles never both claim a point.
bool Dentro(const kp::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Caja(IDC& dc, const kp::Rect& r, const TColorIG& borde, const TColorIG& relleno) {
  dc.SetPen(borde, 1, 0);
  dc.SetBrush(relleno);
  dc.Rectangle(TRectIG(r.left, r.top, r.right, r.bottom));
  dc.RestoreBrush();
  dc.RestorePen();
}

// Thickness of both bars: the width of the vertical one and the height of the horizontal one.
constexpr int kBarraAncho = 10;

}  // namespace

TListView::TListView(bool informe, bool cabecera, bool propio) : informe_(informe), cabecera_(cabecera), propio_(propio) {}

// A column put in at i > 0 also opens an empty text in the rows that reach that far: {a, b} with i
// = 1 becomes {a, "", b}. Shorter rows need nothing, since GetItemText answers an empty string
// past their end.
int TListView::InsertColumn(int i, const std::string& texto, int ancho, Alineacion a) {
  i = std::clamp(i, 0, static_cast<int>(columnas_.size()));
  columnas_.insert(columnas_.begin() + i, Columna{texto, std::max(0, ancho), a});
  for (Item& it : items_)
    if (i > 0 && i <= static_cast<int>(it.textos.size())) it.textos.insert(it.textos.begin() + i, std::string());
  Cambiado();
  return i;
}
int TListView::GetColumnWidth(int i) const {
  return i >= 0 && i < static_cast<int>(columnas_.size()) ? columnas_[i].ancho : 0;
}
bool TListView::SetColumnWidth(int i, int ancho) {
  if (i < 0 || i >= static_cast<int>(columnas_.size())) return false;
  columnas_[i].ancho = std::max(0, ancho);
  Cambiado();
  return true;
}
std::string TListView::GetColumnText(int i) const {
  return i >= 0 && i < static_cast<int>(columnas_.size()) ? columnas_[i].texto : std::string();
}

int TListView::InsertItem(int i, const std::string& texto, int imagen, intptr_t parametro) {
  i = std::clamp(i, 0, static_cast<int>(items_.size()));
  Item it;
  it.textos.push_back(texto);
  it.imagen = imagen;
  it.parametro = parametro;
  items_.insert(items_.begin() + i, std::move(it));
  Cambiado();
  return i;
}
// A row stores only the texts it was given and grows on demand: setting sub-item 3 on a row with
// one text leaves 1 and 2 empty. Without columns only sub-item 0 is accepted.
bool TListView::SetItemText(int item, int subitem, const std::string& texto) {
  if (item < 0 || item >= GetItemCount() || subitem < 0 || subitem > std::max(0, GetColumnCount() - 1)) return false;
  auto& t = items_[item].textos;
  if (subitem >= static_cast<int>(t.size())) t.resize(subitem + 1);
  t[subitem] = texto;
  Cambiado();
  return true;
}
std::string TListView::GetItemText(int item, int subitem) const {
  if (item < 0 || item >= GetItemCount() || subitem < 0) return {};
  const auto& t = items_[item].textos;
  return subitem < static_cast<int>(t.size()) ? t[subitem] : std::string();
}
bool TListView::SetItemImage(int item, int imagen) {
  if (item < 0 || item >= GetItemCount()) return false;
  items_[item].imagen = imagen;
  Cambiado();
  return true;
}
int TListView::GetItemImage(int item) const { return item >= 0 && item < GetItemCount() ? items_[item].imagen : -1; }
bool TListView::SetItemParam(int item, intptr_t parametro) {
  if (item < 0 || item >= GetItemCount()) return false;
  items_[item].parametro = parametro;
  return true;
}
// A bad index gives 0, the same as an item without a parameter; NotificaItem relies on this when a
// tap hits no row and item is -1.
intptr_t TListView::GetItemParam(int item) const { return item >= 0 && item < GetItemCount() ? items_[item].parametro : 0; }
// Deleting the selected row leaves no selection; none of the neighbours takes it over. Acota then
// pulls the view back if it hangs past the end: with 20 rows, 6 per page and primero_ at 14, one
// deletion brings it to 13.
bool TListView::DeleteItem(int item) {
  if (item < 0 || item >= GetItemCount()) return false;
  items_.erase(items_.begin() + item);
  if (ultimo_item_ == item) ultimo_item_ = -1;
  Acota();
  Cambiado();
  return true;
}
// Columns stay. The remembered press and last tap are dropped too, so a pen lifted afterwards
// cannot report a row that is gone.
void TListView::DeleteAllItems() {
  items_.clear();
  primero_ = 0;
  ultimo_item_ = -1;
  pulsado_ = -1;
  Cambiado();
}
// All the bits asked for must be set, so an estado of 0 matches the very next item.
int TListView::GetNextItem(int desde, unsigned estado) const {
  for (int i = std::max(0, desde + 1); i < GetItemCount(); i++)
    if ((items_[i].estado & estado) == estado) return i;
  return -1;
}
// Bits outside mascara are kept: state 1 with estado 2 and mascara 2 becomes 3. With item -1 the
// step that clears the other rows is skipped, so every row can end up selected, and GetSelected
// then answers the first. Nothing is notified.
bool TListView::SetItemState(int item, unsigned estado, unsigned mascara) {
  if (item < -1 || item >= GetItemCount()) return false;
  for (int i = item < 0 ? 0 : item; i < (item < 0 ? GetItemCount() : item + 1); i++) {
    unsigned& e = items_[i].estado;
    e = (e & ~mascara) | (estado & mascara);
    // One item at most has the focus, and one is selected (single selection
    // is the only kind the dialogs use).
    if (item >= 0 && (estado & mascara & (kLvisFocused | kLvisSelected)))
      for (int k = 0; k < GetItemCount(); k++)
        if (k != i) items_[k].estado &= ~(estado & mascara & (kLvisFocused | kLvisSelected));
  }
  Cambiado();
  return true;
}
unsigned TListView::GetItemState(int item) const { return item >= 0 && item < GetItemCount() ? items_[item].estado : 0; }
// Overwrites the whole state of every row, so an index out of range simply clears the selection.
// It does not scroll to the item; call EnsureVisible for that.
void TListView::Selecciona(int item) {
  for (int i = 0; i < GetItemCount(); i++)
    items_[i].estado = i == item ? (kLvisSelected | kLvisFocused) : 0;
  Cambiado();
}
int TListView::FindParam(intptr_t parametro) const {
  for (int i = 0; i < GetItemCount(); i++)
    if (items_[i].parametro == parametro) return i;
  return -1;
}

// compara must order the parameters consistently, as std::stable_sort requires of its comparison.
// State bits move with their items, so the selection follows the item and not the position.
void TListView::SortItems(const std::function<int(intptr_t, intptr_t)>& compara) {
  if (!compara) return;
  std::stable_sort(items_.begin(), items_.end(),
                   [&](const Item& a, const Item& b) { return compara(a.parametro, b.parametro) < 0; });
  // The index of the last tap may now belong to another item, which must not complete a double
  // tap.
  ultimo_item_ = -1;
  Cambiado();
}

// Geometry.

int TListView::AltoFila() const {
  const int icono = imagenes_ ? imagenes_->Ancho() : 0;
  return std::max({icono + 2, Unidades().Y(9), 8});
}
int TListView::AltoCabecera() const { return informe_ && cabecera_ ? std::max(Unidades().Y(10), 10) : 0; }
// Zero in list style, which rules out the horizontal bar and makes Acota hold dx_ at 0.
int TListView::AnchoTotal() const {
  if (!informe_) return 0;
  int w = 0;
  for (const Columna& c : columnas_) w += c.ancho;
  return w;
}
// Takes off the one-pixel border, the header and the bars in use. For a control of 200 by 100 at
// the origin with a header of 20, the rows get 1..199 by 21..99, and the right edge drops to 189
// with a vertical bar.
kp::Rect TListView::Vista() const {
  kp::Rect v{rect.left + 1, rect.top + 1 + AltoCabecera(), rect.right - 1, rect.bottom - 1};
  if (BarraV()) v.right -= kBarraAncho;
  if (BarraH()) v.bottom -= kBarraAncho;
  return v;
}
// Measured against the full inner width, without asking BarraV. BarraV does ask this method, so a
// question back would recurse without end.
bool TListView::BarraH() const { return informe_ && AnchoTotal() > rect.right - rect.left - 2; }
bool TListView::BarraV() const {
  const int alto = rect.bottom - rect.top - 2 - AltoCabecera() - (BarraH() ? kBarraAncho : 0);
  return GetItemCount() * AltoFila() > alto;
}
// Counts whole rows only, and at least 1 so that paging always moves even in a very low control.
int TListView::GetCountPerPage() const {
  const kp::Rect v = Vista();
  return std::max(1, (v.bottom - v.top) / AltoFila());
}
// Keeps both scroll positions in range. The last page stays full: 20 rows at 6 per page allow
// primero_ up to 14, and a list that fits allows only 0.
void TListView::Acota() {
  primero_ = std::clamp(primero_, 0, std::max(0, GetItemCount() - GetCountPerPage()));
  const kp::Rect v = Vista();
  dx_ = std::clamp(dx_, 0, std::max(0, AnchoTotal() - (v.right - v.left)));
}
// Scrolls no further than needed: with 5 rows per page and primero_ at 0, item 9 sets primero_ to
// 5 and becomes the bottom row.
bool TListView::EnsureVisible(int item) {
  if (item < 0 || item >= GetItemCount()) return false;
  const int n = GetCountPerPage();
  if (item < primero_) primero_ = item;
  else if (item >= primero_ + n) primero_ = item - n + 1;
  Acota();
  Cambiado();
  return true;
}
void TListView::Scroll(int dx, int filas) {
  dx_ += dx;
  primero_ += filas;
  Acota();
  Cambiado();
}

// A row scrolled out of sight still gets a rectangle, above or below the view; true means that the
// item exists, not that it is visible.
bool TListView::GetItemRect(int item, kp::Rect& r) const {
  if (item < 0 || item >= GetItemCount()) return false;
  const kp::Rect v = Vista();
  const int h = AltoFila();
  r = kp::Rect{v.left, v.top + (item - primero_) * h, v.right, v.top + (item - primero_ + 1) * h};
  return true;
}
// Cells shift left by dx_ and are not cut to the view. In list style the answer is the whole row.
// r may already have been written when a bad sub-item makes the answer false.
bool TListView::GetSubItemRect(int item, int subitem, kp::Rect& r) const {
  if (!GetItemRect(item, r) || subitem < 0 || subitem >= std::max(1, GetColumnCount())) return false;
  if (!informe_) return true;
  int x = r.left - dx_;
  for (int k = 0; k < subitem; k++) x += columnas_[k].ancho;
  r.left = x;
  r.right = x + columnas_[subitem].ancho;
  if (subitem == 0 && GetColumnCount() > 1) r.left = Vista().left - dx_;
  return true;
}
// A row partly visible at the bottom counts as hit; the space below the last item gives -1.
int TListView::HitTest(int x, int y) const {
  const kp::Rect v = Vista();
  if (!Dentro(v, x, y)) return -1;
  const int i = primero_ + (y - v.top) / AltoFila();
  return i < GetItemCount() ? i : -1;
}

// Notifications and input.

void TListView::NotificaItem(int codigo, int item, int x, int y) {
  NotificacionLista n;
  n.codigo = codigo;
  n.item = item;
  n.x = x;
  n.y = y;
  n.parametro = GetItemParam(item);
  Notifica(n);
}

// Moves selection and focus to one row, telling the dialog first about the row that loses it and
// then about the one that gains it. Going from row 2 to row 5 sends item 2 with states 3 to 1,
// then item 5 with 0 to 3.
void TListView::CambiaSeleccion(int item, bool notifica) {
  const int antes = GetSelected();
  // A row that is selected but lacks the focus still goes through, so that it gains the focus bit.
  if (item == antes && (item < 0 || (items_[item].estado & kLvisFocused))) return;
  if (antes >= 0) {
    const unsigned viejo = items_[antes].estado;
    items_[antes].estado &= ~kLvisSelected;
    if (notifica) {
      NotificacionLista n;
      n.codigo = kLvnItemChanged;
      n.item = antes;
      n.estado_anterior = viejo;
      n.estado_nuevo = items_[antes].estado;
      n.parametro = items_[antes].parametro;
      Notifica(n);
    }
  }
  // Checked here, after the first notification, because the dialog's handler may have removed rows
  // meanwhile.
  if (item >= 0 && item < GetItemCount()) {
    for (Item& it : items_) it.estado &= ~kLvisFocused;
    const unsigned viejo = items_[item].estado;
    items_[item].estado |= kLvisSelected | kLvisFocused;
    // Scrolled before notifying, so the handler finds the row already in view.
    EnsureVisible(item);
    if (notifica) {
      NotificacionLista n;
      n.codigo = kLvnItemChanged;
      n.item = item;
      n.estado_anterior = viejo;
      n.estado_nuevo = items_[item].estado;
      n.parametro = items_[item].parametro;
      Notifica(n);
    }
  }
  Cambiado();
}

// Tries the bars, then the header, then the rows. Only a touch that reaches the last step sets
// hubo_toque_, so PenUp sends no click after paging.
void TListView::PenDown(int x, int y, uint32_t ms) {
  pulsado_ = -1;
  columna_pulsada_ = -1;
  hubo_toque_ = false;
  ms_abajo_ = ms;
  const kp::Rect v = Vista();
  // The scroll bars page.
  if (BarraV() && x >= v.right && y >= v.top && y < v.bottom) {
    const int n = GetCountPerPage();
    const int total = std::max(1, GetItemCount());
    const int alto = v.bottom - v.top;
    // Top of the thumb, by the formula Pinta uses. With a track of 100 pixels, 40 rows and
    // primero_ at 10 it lies 25 pixels down: a tap above that pages back, any other pages forward.
    const int pulgar = v.top + alto * primero_ / total;
    Scroll(0, y < pulgar ? -n : n);
    return;
  }
  if (BarraH() && y >= v.bottom && x >= v.left && x < v.right) {
    const int ancho = v.right - v.left;
    const int pulgar = v.left + ancho * dx_ / std::max(1, AnchoTotal());
    // Moves three quarters of the view, so a quarter of the old columns stays in sight.
    Scroll(x < pulgar ? -ancho * 3 / 4 : ancho * 3 / 4, 0);
    return;
  }
  if (AltoCabecera() > 0 && y >= rect.top && y < v.top) {
    int cx = v.left - dx_;
    for (int k = 0; k < GetColumnCount(); k++) {
      if (x >= cx && x < cx + columnas_[k].ancho) columna_pulsada_ = k;
      cx += columnas_[k].ancho;
    }
    return;
  }
  const int i = HitTest(x, y);
  // Set before the row test: a tap on the empty area also gives a click, with item -1, and leaves
  // the selection as it is.
  hubo_toque_ = true;
  if (i < 0) return;
  pulsado_ = i;
  CambiaSeleccion(i, true);
}

// The click names the row or column the pen went down on, wherever it was lifted; x and y are the
// point of lifting.
void TListView::PenUp(int x, int y) {
  if (columna_pulsada_ >= 0) {
    const int k = columna_pulsada_;
    columna_pulsada_ = -1;
    NotificacionLista n;
    n.codigo = kLvnColumnClick;
    n.subitem = k;
    n.x = x;
    n.y = y;
    Notifica(n);
    return;
  }
  if (!hubo_toque_) return;
  hubo_toque_ = false;
  const int i = pulsado_;
  pulsado_ = -1;
  // Decided before the click is notified, since a handler may alter ultimo_item_. Times are those
  // of the two pen-downs, and the unsigned difference stays right when the counter wraps.
  const bool doble = i >= 0 && i == ultimo_item_ && ms_abajo_ - ultimo_ms_ <= kMsDobleToque;
  NotificaItem(kNmClick, i, x, y);
  if (doble) {
    NotificaItem(kNmDblClk, i, x, y);
    // Forgetting the row makes a third quick tap start a new pair instead of a second double tap.
    ultimo_item_ = -1;
  } else {
    ultimo_item_ = i;
    ultimo_ms_ = ms_abajo_;
  }
}

// The pending press is dropped first, so lifting the pen afterwards sends no click, and the hold
// cannot serve as the first half of a double tap. Outside the rows the notification goes out with
// item -1.
void TListView::Mantiene(int x, int y) {
  pulsado_ = -1;
  hubo_toque_ = false;
  columna_pulsada_ = -1;
  const int i = HitTest(x, y);
  if (i >= 0) CambiaSeleccion(i, true);
  ultimo_item_ = -1;
  // The point in screen pixels: the dialog's place in the window (which
  // fills the screen) plus the surface point.
  NotificaItem(kNmTapAndHold, i, dialogo->posicion.left + x, dialogo->posicion.top + y);
}

// Without a selection either key picks row 0. At the ends the key still counts as used, though the
// selection stays; an empty list leaves it to the caller.
bool TListView::Key(uintptr_t vk) {
  const int n = GetItemCount();
  if (n == 0 || (vk != kp::kVkUp && vk != kp::kVkDown)) return false;
  const int sel = GetSelected();
  const int i = sel < 0 ? 0 : std::clamp(sel + (vk == kp::kVkDown ? 1 : -1), 0, n - 1);
  CambiaSeleccion(i, true);
  return true;
}

void TListView::GanaFoco() { Notifica(kNmSetFocus); }

// Drawing.

void TListView::PintaFila(IDC& dc, int i, const kp::Rect& fila, const TColorIG& texto, const TColorIG& fondo) {
  const Item& it = items_[i];
  const bool sel = (it.estado & kLvisSelected) != 0;
  const int icono = imagenes_ ? imagenes_->Ancho() : 0;
  const int h = fila.bottom - fila.top;
  const kp::Rect v = Vista();
  auto Texto = [&](const std::string& s, int x0, int x1, Alineacion a) {
    // Clipped to the cell within the rows' area.
    const int l = std::max(x0 + 2, static_cast<int>(v.left)), r = std::min(x1 - 2, static_cast<int>(v.right));
    if (r <= l || s.empty()) return;
    // The clip is the part of the cell inside the view, while the text is laid out in the full
    // cell, so alignment does not shift as the list scrolls.
    dc.SelectClipRect(TRectIG(l, std::max(fila.top, v.top), r, std::min(fila.bottom, v.bottom)));
    TRectIG t(x0 + 2, fila.top, x1 - 2, fila.bottom);
    const int al = a == Alineacion::Derecha ? kp::kDtRight : a == Alineacion::Centro ? kp::kDtCenter : kp::kDtLeft;
    dc.DrawTextW(s.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix | al);
    dc.SelectClipRect(TRectIG(v.left, v.top, v.right, v.bottom));
  };
  const int ancho0 = informe_ && GetColumnCount() > 0 ? columnas_[0].ancho : fila.right - fila.left;
  const int x0 = fila.left - dx_;
  // Background: the row (full-row selection) or the label of the first cell.
  int fin_etiqueta = x0 + ancho0;
  if (!informe_ || !fila_entera_) {
    // The mark ends with the text unless the column ends first: with an icon of 16, a text of 40
    // and a column of 100 it stops 62 pixels from the row's start.
    fin_etiqueta = std::min(x0 + ancho0, x0 + icono + 6 + static_cast<int>(dc.GetTextExtent(GetItemText(i).c_str()).cx));
  }
  const kp::Rect marca = sel && fila_entera_ && informe_ ? kp::Rect{fila.left, fila.top, fila.right, fila.bottom}
                                                         : kp::Rect{x0 + icono + 2, fila.top, fin_etiqueta, fila.bottom};
  // White is skipped because Pinta has already filled the control with it.
  if (fondo.color != kBlanco.color && !sel) Caja(dc, kp::Rect{x0 + icono + 2, fila.top, x0 + std::max(ancho0, AnchoTotal()), fila.bottom}, fondo, fondo);
  if (sel) Caja(dc, marca, kSeleccion, kSeleccion);
  if (imagenes_ && it.imagen >= 0) imagenes_->Dibuja(dc, it.imagen, x0 + 1, fila.top + (h - icono) / 2);
  dc.SetTextColor(sel ? kBlanco : texto);
  Texto(GetItemText(i), x0 + icono + 2, x0 + ancho0, informe_ && !columnas_.empty() ? columnas_[0].alineacion : Alineacion::Izquierda);
  if (informe_) {
    int x = x0 + ancho0;
    // Only the first label is highlighted here, so the other cells return from white to their own
    // colour to stay legible.
    if (sel && !fila_entera_) dc.SetTextColor(texto);
    for (int k = 1; k < GetColumnCount(); k++) {
      Texto(GetItemText(i, k), x, x + columnas_[k].ancho, columnas_[k].alineacion);
      x += columnas_[k].ancho;
    }
  }
  dc.SetTextColor(kNegro);
}

// Clamps the scroll first, because changes such as SetColumnWidth leave dx_ unchecked. Then come
// frame, header, rows and bars, with the dialog consulted in between.
void TListView::Pinta(IDC& dc, bool foco) {
  Acota();
  Caja(dc, rect, foco ? kSeleccion : kNegro, kBlanco);
  const kp::Rect v = Vista();
  const int h = AltoFila();
  // Header.
  if (AltoCabecera() > 0) {
    const kp::Rect cab{rect.left + 1, rect.top + 1, v.right, v.top};
    dc.SelectClipRect(TRectIG(cab.left, cab.top, cab.right, cab.bottom));
    int x = v.left - dx_;
    for (const Columna& c : columnas_) {
      Caja(dc, kp::Rect{x, cab.top, x + c.ancho, cab.bottom}, kGris, kCabecera);
      const int l = std::max(x + 1, static_cast<int>(cab.left)), rr = std::min(x + c.ancho - 1, static_cast<int>(cab.right));
      if (rr > l) {
        dc.SelectClipRect(TRectIG(l, cab.top, rr, cab.bottom));
        TRectIG t(x + 3, cab.top, x + c.ancho - 2, cab.bottom);
        dc.DrawTextW(c.texto.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
        dc.SelectClipRect(TRectIG(cab.left, cab.top, cab.right, cab.bottom));
      }
      x += c.ancho;
    }
    dc.Fin_SelectClipRgn();
  }
  dc.SelectClipRect(TRectIG(v.left, v.top, v.right, v.bottom));
  DibujoPersonalizado cd;
  cd.codigo = kNmCustomDraw;
  cd.etapa = kCddsPrePaint;
  cd.dc = &dc;
  cd.rect = rect;
  // Owner-drawn lists skip this question; r stays 0, which turns off the later custom-draw stages
  // as well.
  const intptr_t r = propio_ ? 0 : Notifica(cd);
  // One row more than fits whole, to fill the strip left at the bottom; the clip cuts it off.
  const int filas = GetCountPerPage() + 1;
  for (int k = 0; k < filas && primero_ + k < GetItemCount(); k++) {
    const int i = primero_ + k;
    const kp::Rect fila{v.left, v.top + k * h, v.right, v.top + (k + 1) * h};
    if (propio_) {
      DibujoItem d{id, &dc, fila, false};
      d.item = i;
      d.seleccionado = (items_[i].estado & kLvisSelected) != 0;
      d.dato = items_[i].parametro;
      // The record is a local of this loop, so its address is good only during the call.
      dialogo->Envia(kWmDrawItem, static_cast<uintptr_t>(id), reinterpret_cast<intptr_t>(&d));
      continue;
    }
    TColorIG texto = kNegro, fondo = fondo_texto_;
    intptr_t ri = 0;
    if (r & kCdrfNotifyItemDraw) {
      DibujoPersonalizado ci;
      ci.codigo = kNmCustomDraw;
      ci.etapa = kCddsItemPrePaint;
      ci.dc = &dc;
      ci.rect = fila;
      ci.item = i;
      ci.parametro = items_[i].parametro;
      // The default colours go out in the record and are read back after the call, so a handler
      // recolours the row by changing these two fields.
      ci.texto = texto;
      ci.fondo = fondo;
      ri = Notifica(ci);
      texto = ci.texto;
      fondo = ci.fondo;
    }
    PintaFila(dc, i, fila, texto, fondo);
    if (ri & kCdrfNotifyPostPaint) {
      DibujoPersonalizado cp;
      cp.codigo = kNmCustomDraw;
      cp.etapa = kCddsItemPostPaint;
      cp.dc = &dc;
      cp.rect = fila;
      cp.item = i;
      cp.parametro = items_[i].parametro;
      Notifica(cp);
    }
  }
  if (r & kCdrfNotifyPostPaint) {
    DibujoPersonalizado cp;
    cp.codigo = kNmCustomDraw;
    cp.etapa = kCddsPostPaint;
    cp.dc = &dc;
    cp.rect = rect;
    Notifica(cp);
  }
  // The bars lie outside the rows' area and would be cut away if the clip stayed.
  dc.Fin_SelectClipRgn();
  // Scroll bars: the track and the thumb.
  if (BarraV()) {
    const kp::Rect b{v.right, v.top, v.right + kBarraAncho, v.bottom};
    Caja(dc, b, kGris, kBarra);
    const int alto = v.bottom - v.top, total = std::max(1, GetItemCount());
    const int a = v.top + alto * primero_ / total;
    const int z = v.top + alto * std::min(total, primero_ + GetCountPerPage()) / total;
    // The thumb spans the visible share but keeps at least 4 pixels in long lists. With a track of
    // 100, 40 rows, 10 per page and primero_ at 10 it runs from 25 to 50.
    Caja(dc, kp::Rect{b.left + 1, a, b.right - 1, std::max(a + 4, z)}, kGris, kGris);
  }
  if (BarraH()) {
    const kp::Rect b{v.left, v.bottom, v.right, v.bottom + kBarraAncho};
    Caja(dc, b, kGris, kBarra);
    const int ancho = v.right - v.left, total = std::max(1, AnchoTotal());
    const int a = v.left + ancho * dx_ / total;
    const int z = v.left + ancho * std::min(total, dx_ + ancho) / total;
    Caja(dc, kp::Rect{a, b.top + 1, std::max(a + 4, z), b.bottom - 1}, kGris, kGris);
  }
}

}  // namespace kt_dialogos
