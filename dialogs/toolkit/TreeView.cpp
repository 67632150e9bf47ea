/*
 * Keeps the items in one vector addressed by handle, with child lists made of handles, and draws
 * and operates them as a scrollable tree. The visible rows are not stored: Filas walks the open
 * items each time, and painting, hit testing, scrolling and the keys all work on that list, with
 * primero_ as the index of the top row. Whatever changes the number of rows must therefore be
 * followed by Acota. Pen and key input ends in SelectItem and Expand, which notify the dialog
 * procedure; that procedure may insert items meanwhile, so node pointers must not be kept across a
 * notification.
 */
#include "dialogs/toolkit/TreeView.hpp"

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
const TColorIG kSeleccion(0, 90, 200);
const TColorIG kBarraFondo(200, 200, 200);
constexpr int kBarraAncho = 10;

bool Dentro(const kp::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

void Caja(IDC& dc, const kp::Rect& r, const TColorIG& borde, const TColorIG& relleno) {
  dc.SetPen(borde, 1, 0);
  dc.SetBrush(relleno);
  dc.Rectangle(TRectIG(r.left, r.top, r.right, r.bottom));
  dc.RestoreBrush();
  dc.RestorePen();
}

}  // namespace

TTreeView::TTreeView() = default;

// Handles start at 1, which leaves 0 for no item; the negative constants such as kTviRoot also
// give null here.
const TTreeView::Nodo* TTreeView::N(HTreeItem h) const {
  return h > 0 && h <= static_cast<int>(nodos_.size()) && nodos_[h - 1].vivo ? &nodos_[h - 1] : nullptr;
}
TTreeView::Nodo* TTreeView::N(HTreeItem h) { return const_cast<Nodo*>(static_cast<const TTreeView*>(this)->N(h)); }

HTreeItem TTreeView::InsertItem(HTreeItem padre, HTreeItem donde, const std::string& texto, int imagen, int imagen_sel,
                                intptr_t dato) {
  std::vector<HTreeItem>* hermanos = nullptr;
  if (padre == kTviRoot || padre == kTviNinguno) hermanos = &raiz_;
  else if (Nodo* p = N(padre)) hermanos = &p->hijos;
  if (!hermanos) return kTviNinguno;
  Nodo n;
  n.texto = texto;
  n.imagen = imagen;
  n.imagen_sel = imagen_sel;
  n.dato = dato;
  // Top-level items store 0 as their parent, which is what ends the climbing loops in Nivel and
  // EnsureVisible.
  n.padre = padre == kTviRoot ? kTviNinguno : padre;
  nodos_.push_back(std::move(n));
  const HTreeItem h = static_cast<HTreeItem>(nodos_.size());
  // `hermanos` may have moved with the vector: look it up again.
  std::vector<HTreeItem>& lista = nodos_[h - 1].padre ? nodos_[nodos_[h - 1].padre - 1].hijos : raiz_;
  // Every value other than kTviFirst appends, including the handle of a sibling.
  if (donde == kTviFirst) lista.insert(lista.begin(), h);
  else lista.push_back(h);
  Cambiado();
  return h;
}

void TTreeView::DeleteAllItems() {
  // Numbering starts again at 1 afterwards, so a handle kept from before may name a different new
  // item. The selection is cleared without a notification.
  nodos_.clear();
  raiz_.clear();
  seleccion_ = 0;
  primero_ = 0;
  pulsado_ = ultimo_ = 0;
  Cambiado();
}

int TTreeView::GetCount() const { return static_cast<int>(nodos_.size()); }
bool TTreeView::Existe(HTreeItem h) const { return N(h) != nullptr; }
std::string TTreeView::GetItemText(HTreeItem h) const { return N(h) ? N(h)->texto : std::string(); }
bool TTreeView::SetItemText(HTreeItem h, const std::string& texto) {
  if (!N(h)) return false;
  N(h)->texto = texto;
  Cambiado();
  return true;
}
intptr_t TTreeView::GetItemData(HTreeItem h) const { return N(h) ? N(h)->dato : 0; }
int TTreeView::GetItemImage(HTreeItem h, bool seleccionada) const {
  if (!N(h)) return -1;
  return seleccionada ? N(h)->imagen_sel : N(h)->imagen;
}
bool TTreeView::SetTieneHijos(HTreeItem h, bool si) {
  if (!N(h)) return false;
  N(h)->tiene_hijos = si;
  Cambiado();
  return true;
}

HTreeItem TTreeView::GetRoot() const { return raiz_.empty() ? kTviNinguno : raiz_.front(); }
HTreeItem TTreeView::GetParent(HTreeItem h) const { return N(h) ? N(h)->padre : kTviNinguno; }
HTreeItem TTreeView::GetChild(HTreeItem h) const {
  if (h == kTviRoot) return GetRoot();
  return N(h) && !N(h)->hijos.empty() ? N(h)->hijos.front() : kTviNinguno;
}
HTreeItem TTreeView::GetNextSibling(HTreeItem h) const {
  if (!N(h)) return kTviNinguno;
  const std::vector<HTreeItem>& l = N(h)->padre ? N(N(h)->padre)->hijos : raiz_;
  auto it = std::find(l.begin(), l.end(), h);
  return it != l.end() && it + 1 != l.end() ? *(it + 1) : kTviNinguno;
}
std::vector<HTreeItem> TTreeView::Hijos(HTreeItem h) const {
  if (h == kTviRoot) return raiz_;
  return N(h) ? N(h)->hijos : std::vector<HTreeItem>();
}

int TTreeView::Nivel(HTreeItem h) const {
  int n = 0;
  for (HTreeItem p = GetParent(h); p; p = GetParent(p)) n++;
  return n;
}

std::vector<HTreeItem> TTreeView::Filas() const {
  std::vector<HTreeItem> filas;
  // An explicit stack filled in reverse, so that the first child is popped first. With top-level
  // items 1 and 2, and 1 open with children 3 and 4, the result is 1, 3, 4, 2.
  std::vector<HTreeItem> pila(raiz_.rbegin(), raiz_.rend());
  while (!pila.empty()) {
    const HTreeItem h = pila.back();
    pila.pop_back();
    filas.push_back(h);
    const Nodo* n = N(h);
    if (n && n->abierto) pila.insert(pila.end(), n->hijos.rbegin(), n->hijos.rend());
  }
  return filas;
}

bool TTreeView::SelectItem(HTreeItem h) {
  if (h != kTviNinguno && !N(h)) return false;
  const HTreeItem antes = seleccion_;
  seleccion_ = h;
  Cambiado();
  // Selecting the same item again sends nothing. The new selection is already in place when the
  // procedure runs, and subitem carries the previous one.
  if (antes != h) {
    NotificacionLista n;
    n.codigo = kTvnSelChanged;
    n.item = h;
    n.subitem = antes;
    n.parametro = GetItemData(h);
    Notifica(n);
  }
  return true;
}

bool TTreeView::Expand(HTreeItem h, Expansion e) {
  Nodo* n = N(h);
  if (!n) return false;
  const bool abrir = e == Expansion::Abre || (e == Expansion::Alterna && !n->abierto);
  // Only a change from closed to open is announced, and before the flag is set, so that children
  // can be added in time to appear.
  if (abrir && !n->abierto) {
    NotificacionLista nt;
    nt.codigo = kTvnItemExpanding;
    nt.item = h;
    nt.parametro = n->dato;
    Notifica(nt);
    n = N(h);  // the procedure may have added items
  }
  // Descendants keep their own flags, so closing and reopening an item brings back the same
  // subtree.
  n->abierto = abrir;
  Acota();
  Cambiado();
  return true;
}
bool TTreeView::IsExpanded(HTreeItem h) const { return N(h) && N(h)->abierto; }

kp::Rect TTreeView::Vista() const {
  kp::Rect v{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  if (Barra()) v.right -= kBarraAncho;
  return v;
}
int TTreeView::AltoFila() const {
  const int icono = imagenes_ ? imagenes_->Ancho() : 0;
  // The minimum of 8 also protects the divisions by the row height from a zero.
  return std::max({icono + 2, Unidades().Y(9), 8});
}
bool TTreeView::Barra() const {
  // Uses rect less its two border pixels instead of Vista, which itself calls Barra and would
  // recurse endlessly. With an inner height of 100 and rows of 16, 6 rows fit and the 7th brings
  // up the bar.
  return static_cast<int>(Filas().size()) * AltoFila() > rect.bottom - rect.top - 2;
}
int TTreeView::GetCountPerPage() const {
  const kp::Rect v = Vista();
  return std::max(1, (v.bottom - v.top) / AltoFila());
}
void TTreeView::Acota() {
  const int n = static_cast<int>(Filas().size());
  // With 10 rows and 4 to a page, the top row stays within 0 to 6.
  primero_ = std::clamp(primero_, 0, std::max(0, n - GetCountPerPage()));
}

bool TTreeView::EnsureVisible(HTreeItem h) {
  if (!N(h)) return false;
  // The ancestors come first: an item under a closed one is missing from Filas and would have no
  // row index.
  for (HTreeItem p = GetParent(h); p; p = GetParent(p))
    if (!IsExpanded(p)) Expand(p, Expansion::Abre);
  const std::vector<HTreeItem> f = Filas();
  const int i = static_cast<int>(std::find(f.begin(), f.end(), h) - f.begin());
  const int n = GetCountPerPage();
  // Scrolls as little as possible: with 5 rows to a page and row 0 on top, asking for row 7 makes
  // row 3 the first.
  if (i < primero_) primero_ = i;
  else if (i >= primero_ + n) primero_ = i - n + 1;
  Acota();
  Cambiado();
  return true;
}
bool TTreeView::SelectSetFirstVisible(HTreeItem h) {
  if (!EnsureVisible(h)) return false;
  const std::vector<HTreeItem> f = Filas();
  primero_ = static_cast<int>(std::find(f.begin(), f.end(), h) - f.begin());
  // The clamp wins near the end: with 10 rows and 4 to a page, asking for row 8 leaves row 6 on
  // top. The selection does not change.
  Acota();
  return true;
}
HTreeItem TTreeView::GetFirstVisible() const {
  const std::vector<HTreeItem> f = Filas();
  return primero_ < static_cast<int>(f.size()) ? f[primero_] : kTviNinguno;
}

HTreeItem TTreeView::HitTest(int x, int y, bool* caja) const {
  const kp::Rect v = Vista();
  if (caja) *caja = false;
  if (!Dentro(v, x, y)) return kTviNinguno;
  const std::vector<HTreeItem> f = Filas();
  const int i = primero_ + (y - v.top) / AltoFila();
  if (i >= static_cast<int>(f.size())) return kTviNinguno;
  const int sangria = AltoFila();
  const int x_caja = v.left + Nivel(f[i]) * sangria;
  // The box zone is one row height wide, set in by the level: with rows of 18, a level 2 item has
  // it from 36 to 53 pixels inside the view. It is reported for childless items too, so PenDown
  // checks for children itself.
  if (caja) *caja = x >= x_caja && x < x_caja + sangria;
  return f[i];
}
bool TTreeView::GetItemRect(HTreeItem h, kp::Rect& r) const {
  const std::vector<HTreeItem> f = Filas();
  auto it = std::find(f.begin(), f.end(), h);
  if (it == f.end()) return false;
  const kp::Rect v = Vista();
  // Negative for a row scrolled off above; the rectangle then lies outside the view, and the
  // answer is still true.
  const int k = static_cast<int>(it - f.begin()) - primero_;
  r = kp::Rect{v.left, v.top + k * AltoFila(), v.right, v.top + (k + 1) * AltoFila()};
  return true;
}

void TTreeView::NotificaItem(int codigo, HTreeItem h, int x, int y) {
  NotificacionLista n;
  n.codigo = codigo;
  n.item = h;
  n.x = x;
  n.y = y;
  n.parametro = GetItemData(h);
  Notifica(n);
}

void TTreeView::PenDown(int x, int y, uint32_t ms) {
  pulsado_ = 0;
  hubo_toque_ = false;
  ms_abajo_ = ms;
  const kp::Rect v = Vista();
  if (Barra() && x >= v.right && y >= v.top && y < v.bottom) {
    const int total = std::max(1, static_cast<int>(Filas().size()));
    // Top of the thumb, as Pinta computes it: a view 100 high with 20 rows and row 10 on top puts
    // it 50 pixels down. A press above it goes back a page, any other goes forward.
    const int pulgar = v.top + (v.bottom - v.top) * primero_ / total;
    primero_ += y < pulgar ? -GetCountPerPage() : GetCountPerPage();
    Acota();
    Cambiado();
    return;
  }
  bool caja = false;
  const HTreeItem h = HitTest(x, y, &caja);
  hubo_toque_ = true;
  en_caja_ = caja;
  pulsado_ = h;
  if (!h) return;
  const Nodo* n = N(h);
  if (caja && (!n->hijos.empty() || n->tiene_hijos)) {
    Expand(h, Expansion::Alterna);
    // The press is used up here, so PenUp sends no click for it.
    hubo_toque_ = false;
    return;
  }
  SelectItem(h);
}

void TTreeView::PenUp(int x, int y) {
  if (!hubo_toque_) return;
  hubo_toque_ = false;
  const HTreeItem h = pulsado_;
  pulsado_ = 0;
  // The interval runs from press to press, not from release to press. A tap on empty space has
  // handle 0 and can't be half of a double tap, though its click is still sent.
  const bool doble = h && h == ultimo_ && ms_abajo_ - ultimo_ms_ <= kMsDobleToque;
  NotificaItem(kNmClick, h, x, y);
  if (doble) {
    NotificaItem(kNmDblClk, h, x, y);
    // Checked again because the notifications may have emptied the tree. Clearing ultimo_ makes a
    // third quick tap start a new pair.
    if (N(h)) Expand(h, Expansion::Alterna);
    ultimo_ = 0;
  } else {
    ultimo_ = h;
    ultimo_ms_ = ms_abajo_;
  }
}

void TTreeView::Mantiene(int x, int y) {
  // Keeps the release that follows from counting as a click, while clearing ultimo_ keeps the next
  // tap from completing a double one.
  hubo_toque_ = false;
  const HTreeItem h = HitTest(x, y);
  if (h) SelectItem(h);
  ultimo_ = 0;
  NotificaItem(kNmTapAndHold, h, dialogo->posicion.left + x, dialogo->posicion.top + y);
}

bool TTreeView::Key(uintptr_t vk) {
  const std::vector<HTreeItem> f = Filas();
  if (f.empty()) return false;
  const int i = static_cast<int>(std::find(f.begin(), f.end(), seleccion_) - f.begin());
  switch (vk) {
    case kp::kVkUp:
    case kp::kVkDown: {
      const int n = static_cast<int>(f.size());
      // i equals n when nothing is selected or the selection is hidden under a closed item; either
      // arrow then goes to the first row. At both ends the clamp keeps the row.
      const int j = i >= n ? 0 : std::clamp(i + (vk == kp::kVkDown ? 1 : -1), 0, n - 1);
      SelectItem(f[j]);
      EnsureVisible(f[j]);
      return true;
    }
    case kp::kVkRight:
      if (seleccion_) Expand(seleccion_, Expansion::Abre);
      return true;
    case kp::kVkLeft:
      if (seleccion_) Expand(seleccion_, Expansion::Cierra);
      return true;
    default:
      return false;
  }
}

void TTreeView::Pinta(IDC& dc, bool foco) {
  Acota();
  Caja(dc, rect, foco ? kSeleccion : kNegro, kBlanco);
  const kp::Rect v = Vista();
  dc.SelectClipRect(TRectIG(v.left, v.top, v.right, v.bottom));
  const std::vector<HTreeItem> f = Filas();
  const int h = AltoFila();
  const int icono = imagenes_ ? imagenes_->Ancho() : 0;
  // The <= allows one row beyond the full page, to fill the partial space at the bottom; the clip
  // region cuts it off.
  for (int k = 0; primero_ + k < static_cast<int>(f.size()) && k <= GetCountPerPage(); k++) {
    const HTreeItem it = f[primero_ + k];
    const Nodo& n = *N(it);
    const int top = v.top + k * h;
    const int x = v.left + Nivel(it) * h;
    // Lines to the parent and the expand box.
    const int cx = x + h / 2, cy = top + h / 2;
    dc.SetPen(kGris, 1, 0);
    dc.Line(cx, cy, x + h, cy);
    dc.RestorePen();
    if (!n.hijos.empty() || n.tiene_hijos) {
      const int b = std::max(3, h / 4);
      Caja(dc, kp::Rect{cx - b, cy - b, cx + b + 1, cy + b + 1}, kGris, kBlanco);
      dc.SetPen(kNegro, 1, 0);
      dc.Line(cx - b + 2, cy, cx + b - 1, cy);
      // The vertical stroke turns the minus into a plus while the item is closed.
      if (!n.abierto) dc.Line(cx, cy - b + 2, cx, cy + b - 1);
      dc.RestorePen();
    }
    int tx = x + h;
    const bool sel = it == seleccion_;
    // A selected item without an image of its own for that state falls back to the normal one.
    const int img = sel && n.imagen_sel >= 0 ? n.imagen_sel : n.imagen;
    if (imagenes_ && img >= 0) {
      imagenes_->Dibuja(dc, img, tx, top + (h - icono) / 2);
      tx += icono + 2;
    }
    const int ancho = static_cast<int>(dc.GetTextExtent(n.texto.c_str()).cx) + 4;
    if (sel) Caja(dc, kp::Rect{tx, top, tx + ancho, top + h}, kSeleccion, kSeleccion);
    dc.SetTextColor(sel ? kBlanco : kNegro);
    TRectIG t(tx + 2, top, v.right, top + h);
    dc.DrawTextW(n.texto.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
    dc.SetTextColor(kNegro);
  }
  // The bar lies to the right of the clipped view, so the clip must be lifted before drawing it.
  dc.Fin_SelectClipRgn();
  if (Barra()) {
    const kp::Rect b{v.right, v.top, v.right + kBarraAncho, v.bottom};
    Caja(dc, b, kGris, kBarraFondo);
    const int alto = v.bottom - v.top, total = std::max(1, static_cast<int>(f.size()));
    // With a height of 100, 20 rows, 5 to a page and row 5 on top, the thumb runs from 25 to 50.
    // Long lists still get a thumb at least 4 pixels high.
    const int a = v.top + alto * primero_ / total;
    const int z = v.top + alto * std::min(total, primero_ + GetCountPerPage()) / total;
    Caja(dc, kp::Rect{b.left + 1, a, b.right - 1, std::max(a + 4, z)}, kGris, kGris);
  }
}

}  // namespace kt_dialogos
