/*
 * Runs a dialog from a template: units become pixels, controls become records with text, items and
 * state, and the result is drawn on an in-memory surface. Pen and key input updates a control and
 * then tells the dialog's procedure through Envia. Focus, pressed control and open drop-down are
 * positions in controles_, shared by input and drawing, so controls are appended and never
 * reordered. A pen press goes first to an open menu, then to an open drop-down, then to the title
 * bar and the controls. `cambiado` says that the surface is out of date until Pinta has run.
 */
#include "dialogs/toolkit/Dialogo.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/IconoMensaje.hpp"
#include "dialogs/toolkit/ListView.hpp"
#include "dialogs/toolkit/TreeView.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DrawText.hpp"
#include "platform/Window.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

const TColorIG kFondo(236, 236, 236);
const TColorIG kTitulo(0, 60, 140);
const TColorIG kBlanco(255, 255, 255);
const TColorIG kNegro(0, 0, 0);
const TColorIG kGris(128, 128, 128);
const TColorIG kSeleccion(0, 90, 200);
const TColorIG kBarra(0, 150, 60);

// Labels, group frames and progress bars are passed over by Tab and don't take the focus on a tap.
bool Enfocable(TipoControl t) {
  return t != TipoControl::Static && t != TipoControl::Grupo && t != TipoControl::Progreso;
}

// Right and bottom edges are outside, so two controls that touch never both claim a point: a width
// of 10 from 0 covers 0 to 9.
bool Dentro(const kp::Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TRectIG R(const kp::Rect& r) { return TRectIG(r.left, r.top, r.right, r.bottom); }

// Reads the text limit from a style such as "limit=20"; the first such style wins. A value that
// isn't a number reads as 0, and the box then accepts no typed character.
int Limite(const ControlPlantilla& t) {
  for (const std::string& e : t.estilos)
    if (e.rfind("limit=", 0) == 0) return std::clamp(std::atoi(e.c_str() + 6), 0, kMaxTexto);
  return kMaxTexto;
}

}  // namespace

UnidadesDialogo CalculaUnidades(const std::string& fuente, int puntos, int dpi) {
  // Measured at 96 dpi through the text renderer, then scaled.
  kp::VentanaHeadless lienzo(64, 64);
  IDC dc;
  kp::ContextoDispositivo* hdc = lienzo.GetDC();
  dc.BeginPaint(hdc);
  // A negative height asks for the character height in pixels. Points become pixels at 96 dpi with
  // rounding: 8 points give (768 + 36) / 72 = 11.
  dc.SetFont(fuente.c_str(), -(puntos * 96 + 36) / 72);
  const char* alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const TSizeIG s = dc.GetTextExtent(alfabeto);
  // Undone in the reverse order of the set-up: font, painting, then the device context.
  dc.RestoreFont();
  dc.EndPaint();
  lienzo.ReleaseDC(hdc);
  UnidadesDialogo u;
  // The mean width of the 52 letters, rounded: 338 pixels give 338 / 26 = 13, then (13 + 1) / 2 =
  // 7 for a true mean of 6.5.
  const int ancho = (s.cx / 26 + 1) / 2;
  // Scaled with rounding, and never below 1, so that no control shrinks to nothing on a tiny font.
  // A width of 7 at 144 dpi gives (1008 + 48) / 96 = 11.
  u.base_x = std::max(1, (ancho * dpi + 48) / 96);
  u.base_y = std::max(1, (static_cast<int>(s.cy) * dpi + 48) / 96);
  return u;
}

// The live state of one control beside its template entry. Which fields matter depends on the
// kind: items and sel for lists, sel_a and sel_b for edits, marcado for boxes and radios.
struct TDialogo::Control {
  ControlPlantilla t;
  kp::Rect r;
  std::string texto;
  bool marcado = false;
  bool activo = true;
  bool visible = true;
  // Text and caller's data travel as a pair, so a sorted insertion can't separate them.
  std::vector<std::pair<std::string, intptr_t>> items;
  int sel = -1;
  int primero = 0;  // first item shown
  // The selection's ends, in either order; GetSel puts them in order. The caret is drawn at sel_b.
  int sel_a = 0, sel_b = 0;
  int desde = 0;  // first character shown of a one-line edit
  int limite = kMaxTexto;
  int minimo = 0, maximo = 100, pos = 0;
  // Null for the kinds the dialog handles itself; otherwise input and drawing are passed on to
  // this object.
  std::unique_ptr<TControlPropio> propio;

  bool Ordenada() const { return t.TieneEstilo("sort"); }
  // Used as a divisor when rows are counted, hence at least 1.
  int AltoItem(const UnidadesDialogo& u) const { return std::max(1, u.Y(10)); }
};

// The open list of a drop-down: below its box when all its items fit
// there, else above when they fit there, else on the roomier side with the
// rows that fit and a scroll bar at its right (an arrow at each end, the
// thumb between), as a drop-down list limits its height.
struct TDialogo::ListaDesplegada {
  TRectIG r = TRectIG(0, 0, 0, 0);  // the list, border included
  int filas = 0;                    // items shown
  int alto = 1;                     // of an item
  int barra = 0;                    // width of the scroll bar; 0: none
  // The thumb's rows in the bar's track, for the first item shown.
  std::pair<int, int> Pulgar(int primero, int n) const {
    const int pista = r.bottom - r.top - 2 * barra;
    // The thumb's share of the track is the share of items in view, but at least 4 pixels. With a
    // height of 102, a bar of 10 and 10 of 40 items shown, the track is 82 and the thumb 20; at
    // first item 30 it starts at 10 + 62 = 72 and ends at 92, just above the lower arrow.
    const int largo = std::clamp(pista * filas / std::max(1, n), 4, std::max(4, pista));
    const int y = r.top + barra + (n > filas ? (pista - largo) * primero / (n - filas) : 0);
    return {y, y + largo};
  }
};

namespace {

// Gives a control's items the list interface the pages use. It works directly on the control's
// record and sends no message, so filling or selecting from code doesn't set off the procedure's
// change handling.
class ListaDeControl : public TControlLista {
 public:
  explicit ListaDeControl(TDialogo::Control& c) : c_(c) {}
  void Vacia() override {
    c_.items.clear();
    c_.sel = -1;
    c_.primero = 0;
  }
  int Anade(const wchar_t* texto) override {
    std::string s;
    // Items are kept as single bytes; a character from 256 up is stored as "?". A null text adds
    // an empty item.
    for (const wchar_t* p = texto; p && *p; ++p) s += *p < 256 ? static_cast<char>(*p) : '?';
    int i = static_cast<int>(c_.items.size());
    if (c_.Ordenada()) {
      auto menor = [](const std::string& a, const std::string& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
      };
      // A sorted list takes the new item after those equal to it, ignoring case: "b" put into A,
      // B, C lands at 2. The answer is the real position, which the caller needs for SetItemData.
      i = 0;
      while (i < static_cast<int>(c_.items.size()) && !menor(s, c_.items[i].first)) i++;
      // Keeps the same item selected after the shift: with C selected at 2, inserting at 2 moves
      // the selection to 3.
      if (c_.sel >= i) c_.sel++;
    }
    c_.items.insert(c_.items.begin() + i, {s, 0});
    return i;
  }
  void Selecciona(int item) override {
    // A position outside the items, -1 included, clears the selection.
    c_.sel = item >= 0 && item < static_cast<int>(c_.items.size()) ? item : -1;
    // A closed drop-down draws `texto`, not the item, so the two must be kept equal wherever sel
    // changes.
    if (c_.t.tipo == TipoControl::Desplegable) c_.texto = c_.sel >= 0 ? c_.items[c_.sel].first : "";
  }
  int Seleccionado() const override { return c_.sel; }
  // `max` counts the closing zero, so a size of 2 yields one character. A cut text still answers
  // true; false means there's no such item or no room, which is how callers find the end of the
  // list.
  bool Texto(int item, wchar_t* buf, int max) const override {
    if (item < 0 || item >= static_cast<int>(c_.items.size()) || !buf || max <= 0) return false;
    const std::string& s = c_.items[item].first;
    int n = 0;
    // Through unsigned char, so that bytes above 127 become 128 to 255 and not huge or negative
    // values.
    for (; n < max - 1 && n < static_cast<int>(s.size()); n++) buf[n] = static_cast<unsigned char>(s[n]);
    buf[n] = 0;
    return true;
  }

 private:
  TDialogo::Control& c_;
};

}  // namespace

TDialogo::TDialogo(const PlantillaDialogo& plantilla, int dpi, ProcedimientoDialogo procedimiento)
    : plantilla_(plantilla), dpi_(dpi > 0 ? dpi : 96), procedimiento_(std::move(procedimiento)) {
  // The units come first, because the title height, the dialog's size and the layout are computed
  // from them.
  unidades_ = CalculaUnidades(plantilla_.fuente, plantilla_.puntos_fuente, dpi_);
  // A "popup" dialog has no title bar: a height of 0 also switches off the title zones in PenDown.
  alto_titulo_ = plantilla_.TieneEstilo("popup") ? 0 : unidades_.Y(12);
  ok_ = plantilla_.TieneEstilo("ok");
  for (const ControlPlantilla& t : plantilla_.controles) {
    auto c = std::make_unique<Control>();
    c->t = t;
    c->texto = t.texto;
    c->limite = Limite(t);
    c->visible = !t.TieneEstilo("hidden");
    // The caret starts behind the given text.
    if (t.tipo == TipoControl::Edicion) c->sel_a = c->sel_b = static_cast<int>(c->texto.size());
    if (t.tipo == TipoControl::VistaLista)
      c->propio = std::make_unique<TListView>(t.TieneEstilo("report"), !t.TieneEstilo("noheader"), t.TieneEstilo("ownerdraw"));
    else if (t.tipo == TipoControl::VistaArbol)
      c->propio = std::make_unique<TTreeView>();
    if (c->propio) {
      // The control needs its dialog and id before any notification; Notifica of the base does
      // nothing without them.
      c->propio->dialogo = this;
      c->propio->id = t.id;
    }
    controles_.push_back(std::move(c));
  }
  ancho_ = unidades_.X(plantilla_.ancho);
  alto_ = unidades_.Y(plantilla_.alto) + alto_titulo_;
  // Last, since it needs the controls and the size, and creates the surface that later calls use.
  Layout();
}

TDialogo::~TDialogo() = default;

// Rectangles are worked out anew from the template, so a place given by MueveItem lasts until the
// next layout.
void TDialogo::Layout() {
  for (auto& c : controles_) {
    c->r.left = unidades_.X(c->t.x);
    c->r.top = unidades_.Y(c->t.y) + alto_titulo_;
    c->r.right = c->r.left + unidades_.X(c->t.ancho);
    c->r.bottom = c->r.top + unidades_.Y(c->t.alto);
    if (c->propio) c->propio->rect = c->r;
  }
  // The surface is made once and later resized in place. Its procedure captures this dialog, so
  // the dialog must stay at its address while the surface exists.
  if (superficie_) {
    superficie_->Redimensiona(ancho_, alto_);
  } else {
    superficie_ = std::make_unique<kp::VentanaHeadless>(ancho_, alto_);
    superficie_->SetProcedimiento(
        [this](kp::VentanaHeadless&, uint32_t m, uintptr_t w, intptr_t l) { return Envia(m, w, l); });
  }
  cambiado = true;
}

// A resize asked for by code: the size is in pixels, title included, and `recentrar` asks for the
// dialog to be placed again. Sizes of zero or less are ignored.
void TDialogo::CambiaTamanyo(int w, int h) {
  if (w <= 0 || h <= 0) return;
  ancho_ = w;
  alto_ = h;
  Layout();
  recentrar = true;
}

kp::Rect TDialogo::RectCliente() const { return kp::Rect{0, alto_titulo_, ancho_, alto_}; }

int TDialogo::AtiendeCola(uint32_t ahora) {
  superficie_->DisparaTemporizadores(ahora);
  int n = 0;
  kp::MensajeVentana m;
  // A message may end the dialog, and the rest of the queue is then left unread. The answer counts
  // the messages delivered, the ending one included.
  while (!terminado_ && superficie_->PeekMessage(m, true)) {
    Envia(m.mensaje, m.wParam, m.lParam);
    n++;
  }
  return n;
}

// For "fullscreen" dialogs alone; the others keep their size. Unlike CambiaTamanyo it doesn't ask
// for a new placement.
void TDialogo::Redimensiona(int w, int h) {
  if (!plantilla_.TieneEstilo("fullscreen") || w <= 0 || h <= 0) return;
  ancho_ = w;
  alto_ = h;
  Layout();
}

const kp::PixelBuffer& TDialogo::Superficie() const { return superficie_->FrameBuffer(); }

// The one way to the dialog's procedure. It marks the dialog as changed beforehand, since the
// procedure may alter anything; without a procedure the answer is 0.
intptr_t TDialogo::Envia(uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  cambiado = true;
  return procedimiento_ ? procedimiento_(*this, mensaje, wParam, lParam) : 0;
}

void TDialogo::Inicia(intptr_t parametro) {
  // The first control able to take the focus gets it before the start message, so the procedure
  // can still move it with SetFoco. It's set directly, so GanaFoco isn't called here.
  for (size_t i = 0; i < controles_.size(); i++)
    if (Enfocable(controles_[i]->t.tipo) && controles_[i]->activo && controles_[i]->visible) {
      foco_ = static_cast<int>(i);
      break;
    }
  Envia(kWmInitDialog, 0, parametro);
}

// With a repeated id the first control in template order is the one found; the others can't be
// reached by id.
TDialogo::Control* TDialogo::Busca(int id) {
  for (auto& c : controles_)
    if (c->t.id == id) return c.get();
  return nullptr;
}
const TDialogo::Control* TDialogo::Busca(int id) const { return const_cast<TDialogo*>(this)->Busca(id); }

bool TDialogo::Existe(int id) const { return Busca(id) != nullptr; }
kp::Rect TDialogo::RectItem(int id) const {
  const Control* c = Busca(id);
  return c ? c->r : kp::Rect{};
}
std::string TDialogo::GetDlgItemText(int id) const {
  const Control* c = Busca(id);
  return c ? c->texto : std::string();
}
bool TDialogo::SetDlgItemText(int id, const std::string& texto) {
  Control* c = Busca(id);
  if (!c) return false;
  // Edit boxes are cut to their own limit, the rest to kMaxTexto. No change notification is sent,
  // so a procedure may set a text while it handles one.
  c->texto = texto.substr(0, c->t.tipo == TipoControl::Edicion ? c->limite : kMaxTexto);
  c->sel_a = c->sel_b = static_cast<int>(c->texto.size());
  // Goes back to the first character; the drawing scrolls again if the caret at the end would be
  // out of sight.
  c->desde = 0;
  cambiado = true;
  return true;
}
int TDialogo::IsDlgButtonChecked(int id) const {
  const Control* c = Busca(id);
  return c && c->marcado ? 1 : 0;
}
// Sets this one control. Unlike a tap it neither clears the other radios of a group nor notifies
// the procedure.
bool TDialogo::CheckDlgButton(int id, int estado) {
  Control* c = Busca(id);
  if (!c) return false;
  c->marcado = estado != 0;
  cambiado = true;
  return true;
}
// A disabled control is skipped by taps and by Tab, but it keeps the focus if it has it.
bool TDialogo::EnableItem(int id, bool si) {
  Control* c = Busca(id);
  if (!c) return false;
  c->activo = si;
  cambiado = true;
  return true;
}
bool TDialogo::ShowItem(int id, bool si) {
  Control* c = Busca(id);
  if (!c) return false;
  c->visible = si;
  cambiado = true;
  return true;
}
bool TDialogo::SetProgreso(int id, int minimo, int maximo, int pos) {
  Control* c = Busca(id);
  // An empty range is refused because the drawing divides by maximo - minimo.
  if (!c || maximo <= minimo) return false;
  c->minimo = minimo;
  c->maximo = maximo;
  c->pos = std::clamp(pos, minimo, maximo);
  cambiado = true;
  return true;
}
bool TDialogo::ItemActivo(int id) const {
  const Control* c = Busca(id);
  return c && c->activo;
}
bool TDialogo::ItemVisible(int id) const {
  const Control* c = Busca(id);
  return c && c->visible;
}
void TDialogo::SetTitulo(const std::string& titulo) {
  plantilla_.titulo = titulo;
  cambiado = true;
}
bool TDialogo::MueveItem(int id, const kp::Rect& r) {
  Control* c = Busca(id);
  if (!c) return false;
  c->r = r;
  if (c->propio) c->propio->rect = r;
  cambiado = true;
  return true;
}
int TDialogo::Progreso(int id) const {
  const Control* c = Busca(id);
  return c ? c->pos : 0;
}

// Null for an unknown id and for kinds other than lists and drop-downs, so callers must know their
// template.
TControlLista* TDialogo::Lista(int id) {
  Control* c = Busca(id);
  if (!c || (c->t.tipo != TipoControl::Lista && c->t.tipo != TipoControl::Desplegable)) return nullptr;
  // One adapter per control, kept with the dialog.
  static thread_local std::vector<std::pair<Control*, std::unique_ptr<ListaDeControl>>> adaptadores;
  for (auto& a : adaptadores)
    if (a.first == c) return a.second.get();
  // Before a new adapter is added, just the latest 16 are kept. Ask for the list again instead of
  // holding the pointer over a longer time.
  adaptadores.erase(adaptadores.begin(), adaptadores.end() - std::min<size_t>(adaptadores.size(), 16));
  adaptadores.emplace_back(c, std::make_unique<ListaDeControl>(*c));
  cambiado = true;
  return adaptadores.back().second.get();
}
bool TDialogo::SetItemData(int id, int item, intptr_t dato) {
  Control* c = Busca(id);
  if (!c || item < 0 || item >= static_cast<int>(c->items.size())) return false;
  c->items[item].second = dato;
  return true;
}
// 0 may be the stored value or the sign of a missing control or item; use Cuenta to tell them
// apart.
intptr_t TDialogo::GetItemData(int id, int item) const {
  const Control* c = Busca(id);
  if (!c || item < 0 || item >= static_cast<int>(c->items.size())) return 0;
  return c->items[item].second;
}
int TDialogo::Cuenta(int id) const {
  const Control* c = Busca(id);
  return c ? static_cast<int>(c->items.size()) : 0;
}
bool TDialogo::SetSel(int id, int a, int b) {
  Control* c = Busca(id);
  if (!c || c->t.tipo != TipoControl::Edicion) return false;
  const int n = static_cast<int>(c->texto.size());
  // A negative end means the end of the text: SetSel(id, 0, -1) selects it whole and leaves the
  // caret behind it.
  if (b < 0) b = n;
  c->sel_a = std::clamp(a, 0, n);
  c->sel_b = std::clamp(b, 0, n);
  cambiado = true;
  return true;
}
bool TDialogo::GetSel(int id, int& a, int& b) const {
  const Control* c = Busca(id);
  if (!c || c->t.tipo != TipoControl::Edicion) return false;
  a = std::min(c->sel_a, c->sel_b);
  b = std::max(c->sel_a, c->sel_b);
  return true;
}
int TDialogo::Foco() const { return foco_ >= 0 ? controles_[foco_]->t.id : 0; }
bool TDialogo::SetFoco(int id) {
  for (size_t i = 0; i < controles_.size(); i++)
    if (controles_[i]->t.id == id) {
      CambiaFoco(static_cast<int>(i));
      return true;
    }
  return false;
}
void TDialogo::CambiaFoco(int i) {
  cambiado = true;
  // GanaFoco is called on a real change of focus, not when the same control is tapped again.
  if (i == foco_) return;
  foco_ = i;
  if (i >= 0 && controles_[i]->propio) controles_[i]->propio->GanaFoco();
}
TControlPropio* TDialogo::Propio(int id) {
  Control* c = Busca(id);
  return c ? c->propio.get() : nullptr;
}
// Null when the control is missing or is of another kind.
TListView* TDialogo::ListView(int id) { return dynamic_cast<TListView*>(Propio(id)); }
TTreeView* TDialogo::TreeView(int id) { return dynamic_cast<TTreeView*>(Propio(id)); }
// Takes over the control and places it by pixels, without dialog units. Being last in the list
// it's drawn over the earlier ones and is the first to be hit by a tap.
TControlPropio* TDialogo::AnadeControl(int id, std::unique_ptr<TControlPropio> control, const kp::Rect& r) {
  if (!control) return nullptr;
  auto c = std::make_unique<Control>();
  c->t.id = id;
  c->t.tipo = TipoControl::Propio;
  c->r = r;
  control->dialogo = this;
  control->id = id;
  control->rect = r;
  c->propio = std::move(control);
  controles_.push_back(std::move(c));
  cambiado = true;
  return controles_.back()->propio.get();
}
void TDialogo::MuestraOk(bool si) {
  ok_ = si;
  cambiado = true;
}
void TDialogo::EndDialog(int resultado) {
  // The first end code stands; later calls are ignored. The dialog is only marked as ended, and
  // its runner has to look at the mark.
  if (terminado_) return;
  terminado_ = true;
  resultado_ = resultado;
}

void TDialogo::Notifica(const Control& c, int codigo) {
  // Id in the low 16 bits, code above: id 1017 with code 1 gives 65536 + 1017 = 66553.
  Envia(kp::kWmCommand, static_cast<uintptr_t>(c.t.id & 0xFFFF) | (static_cast<uintptr_t>(codigo) << 16), 0);
}

// A completed click or its key. The state changes before the notification, so the procedure reads
// the new one.
void TDialogo::Pulsa(Control& c) {
  switch (c.t.tipo) {
    case TipoControl::Casilla:
      c.marcado = !c.marcado;
      break;
    case TipoControl::Radio: {
      // The group: from the nearest radio above with "group" (or the first
      // of a run of radios) down to the next one with "group".
      const int i = static_cast<int>(std::find_if(controles_.begin(), controles_.end(),
                                                  [&](const auto& p) { return p.get() == &c; }) -
                                     controles_.begin());
      // For radios A (group), B, C (group), D, a tap on B goes back to A, marks B, clears A and
      // stops at C. D keeps its state.
      int a = i;
      while (a > 0 && !controles_[a]->t.TieneEstilo("group") && controles_[a - 1]->t.tipo == TipoControl::Radio) a--;
      for (int k = a; k < static_cast<int>(controles_.size()) && controles_[k]->t.tipo == TipoControl::Radio; k++) {
        if (k > a && controles_[k]->t.TieneEstilo("group")) break;
        controles_[k]->marcado = k == i;
      }
      break;
    }
    default:
      break;
  }
  Notifica(c, kBnClicked);
}

// Searched from the last control, because later ones are drawn on top. Group frames are left out,
// as they surround other controls and would catch taps meant for the procedure.
int TDialogo::Indice(int x, int y) const {
  for (int i = static_cast<int>(controles_.size()) - 1; i >= 0; i--) {
    const Control& c = *controles_[i];
    if (c.visible && c.activo && c.t.tipo != TipoControl::Grupo && Dentro(c.r, x, y)) return i;
  }
  return -1;
}

void TDialogo::PenDown(int x, int y, uint32_t ms) {
  cambiado = true;
  pulsado_ = -1;
  zona_titulo_ = 0;
  ms_abajo_ = ms;
  if (PenDownMenu(x, y)) return;
  if (abierto_ >= 0) {
    PenDownDesplegada(x, y);
    return;
  }
  if (y < alto_titulo_) {
    // The close box is a square as wide as the bar is high, and "OK" takes the two squares to its
    // left. With a width of 240 and a bar of 20, x from 220 closes and 180 to 219 is "OK". The
    // command itself waits for PenUp.
    const int b = alto_titulo_;
    if (x >= ancho_ - b) zona_titulo_ = 2;
    else if (ok_ && x >= ancho_ - 3 * b) zona_titulo_ = 1;
    return;
  }
  const int i = Indice(x, y);
  if (i < 0) {
    // A tap on bare ground, or on a disabled control there, belongs to the procedure.
    Envia(kp::kWmLButtonDown, 0, kp::LParamPunto(x, y));
    return;
  }
  Control& c = *controles_[i];
  // The focus moves before the control acts, so a notification handler that asks Foco gets this
  // control.
  if (Enfocable(c.t.tipo)) CambiaFoco(i);
  pulsado_ = i;
  if (c.propio) {
    c.propio->PenDown(x, y, ms);
  } else if (c.t.tipo == TipoControl::Lista) {
    const int h = c.AltoItem(unidades_);
    // The 1 is the border. With rows of 10, a top at 50 and first item 3, y = 71 gives 3 + 20 / 10
    // = 5.
    const int item = c.primero + (y - c.r.top - 1) / h;
    if (item >= 0 && item < static_cast<int>(c.items.size())) {
      // A double tap needs the same list, the same item and a short enough gap. The selection
      // change is sent both times, before the double-tap code.
      const bool doble = ultimo_control_ == i && ultimo_item_ == item && ms - ultimo_ms_ <= kMsDobleToque;
      c.sel = item;
      Notifica(c, kSelChange);
      if (doble) {
        Notifica(c, kDblClk);
        // Forgets the pair, so a third quick tap starts a new one instead of counting as another
        // double tap.
        ultimo_control_ = -1;
      } else {
        ultimo_control_ = i;
        ultimo_item_ = item;
        ultimo_ms_ = ms;
      }
    }
    // The list has already answered on the press; without this PenUp would send a click as well.
    pulsado_ = -1;
  } else if (c.t.tipo == TipoControl::Desplegable) {
    if (!c.items.empty()) {
      // Set before Desplegada is called, since that measures the control which abierto_ names and
      // answers an empty list for -1.
      abierto_ = i;
      const int filas = Desplegada().filas;
      // Opens with the selected item near the middle: item 20 of 40 with 10 rows starts at 15. The
      // clamp to 30 keeps the last page full.
      c.primero = std::clamp(c.sel >= 0 ? c.sel - filas / 2 : 0, 0, static_cast<int>(c.items.size()) - filas);
    }
    pulsado_ = -1;
  } else if (c.t.tipo == TipoControl::Edicion) {
    c.sel_a = c.sel_b = static_cast<int>(c.texto.size());
    pulsado_ = -1;
  }
}

void TDialogo::PenUp(int x, int y, uint32_t ms) {
  cambiado = true;
  if (zona_titulo_) {
    const int z = zona_titulo_;
    zona_titulo_ = 0;
    // The release must still be on the title bar and on the same side of the close box's left edge
    // as the press; otherwise nothing happens.
    if (y < alto_titulo_ && ((z == 2 && x >= ancho_ - alto_titulo_) || (z == 1 && x < ancho_ - alto_titulo_)))
      Envia(kp::kWmCommand, z == 1 ? kIdOk : kIdCancel, 0);
    return;
  }
  const int i = pulsado_;
  pulsado_ = -1;
  if (i >= 0 && controles_[i]->propio) {
    TControlPropio& p = *controles_[i]->propio;
    // A press held long enough and released inside the control counts as tap-and-hold. A time of 0
    // means that no time is known, and it's then a plain release.
    if (ms != 0 && ms - ms_abajo_ >= kMsMantenido && Dentro(controles_[i]->r, x, y))
      p.Mantiene(x, y);
    else
      p.PenUp(x, y);
    return;
  }
  // Sliding off a control before lifting the pen cancels the click.
  if (i >= 0 && Dentro(controles_[i]->r, x, y)) Pulsa(*controles_[i]);
}

void TDialogo::Mantiene(int x, int y) {
  cambiado = true;
  // The press is used up by the gesture; a PenUp that follows must not click as well.
  pulsado_ = -1;
  if (menu_) {
    CierraMenu();
    return;
  }
  const int i = Indice(x, y);
  if (i < 0 || !controles_[i]->propio) return;
  CambiaFoco(i);
  controles_[i]->propio->Mantiene(x, y);
}

void TDialogo::MueveFoco(int paso) {
  const int n = static_cast<int>(controles_.size());
  for (int k = 1; k <= n; k++) {
    // n * k keeps the sum from going negative for steps of -1: with 5 controls, 0 - 1 + 5 = 4.
    // Without a focus, a forward step starts at control 0. The search ends after one full round,
    // so a dialog with nothing to focus stays as it is.
    const int i = ((foco_ < 0 ? (paso > 0 ? -1 : 0) : foco_) + paso * k + n * k) % n;
    const Control& c = *controles_[i];
    if (Enfocable(c.t.tipo) && c.activo && c.visible) {
      CambiaFoco(i);
      return;
    }
  }
}

void TDialogo::Key(uintptr_t vk) {
  cambiado = true;
  if (menu_) {
    // While a menu is open the keys don't reach the controls; Escape closes the menu and the rest
    // are dropped.
    if (vk == kp::kVkEscape) CierraMenu();
    return;
  }
  Control* f = foco_ >= 0 ? controles_[foco_].get() : nullptr;
  // A control of its own kind sees the key first and may keep Tab, Enter or Escape for itself.
  if (f && f->propio && f->activo && f->propio->Key(vk)) return;
  switch (vk) {
    case kp::kVkTab:
      MueveFoco(1);
      return;
    case kp::kVkEscape:
      // The first Escape closes an open list; a further one cancels the dialog.
      if (abierto_ >= 0) {
        abierto_ = -1;
        return;
      }
      Envia(kp::kWmCommand, kIdCancel, 0);
      return;
    case kp::kVkReturn: {
      if (f && (f->t.tipo == TipoControl::Boton || f->t.tipo == TipoControl::BotonPropio)) {
        Pulsa(*f);
        return;
      }
      // Enter away from a button stands for the "default" button, the last one if several carry
      // the style, or for OK if there is none. Just the command is sent; the button isn't pressed.
      int id = kIdOk;
      for (auto& c : controles_)
        if (c->t.tipo == TipoControl::Boton && c->t.TieneEstilo("default")) id = c->t.id;
      Envia(kp::kWmCommand, static_cast<uintptr_t>(id & 0xFFFF), 0);
      return;
    }
    default:
      break;
  }
  if (!f) return;
  const int n = static_cast<int>(f->items.size());
  if (f->t.tipo == TipoControl::Edicion) {
    const int len = static_cast<int>(f->texto.size());
    // An arrow drops the selection and steps out of it: with 2 to 5 selected, Left puts the caret
    // at 1 and Right at 6, within the text.
    if (vk == kp::kVkLeft) f->sel_a = f->sel_b = std::max(0, std::min(f->sel_a, f->sel_b) - 1);
    if (vk == kp::kVkRight) f->sel_a = f->sel_b = std::min(len, std::max(f->sel_a, f->sel_b) + 1);
    if (vk == kp::kVkDelete && !f->t.TieneEstilo("readonly")) {
      int a, b;
      GetSel(f->t.id, a, b);
      // Without a selection the character after the caret is removed; at the end of the text
      // nothing happens and nothing is notified.
      if (b == a && b < len) b++;
      if (b > a) {
        f->texto.erase(a, b - a);
        f->sel_a = f->sel_b = a;
        Notifica(*f, kEnChange);
      }
    }
  } else if ((f->t.tipo == TipoControl::Lista || f->t.tipo == TipoControl::Desplegable) && n > 0 &&
             (vk == kp::kVkUp || vk == kp::kVkDown)) {
    // From no selection (-1) both arrows arrive at item 0.
    const int s = std::clamp(f->sel + (vk == kp::kVkDown ? 1 : -1), 0, n - 1);
    // At either end the item stays the same, and no notification is sent.
    if (s != f->sel) {
      f->sel = s;
      if (f->t.tipo == TipoControl::Desplegable) f->texto = f->items[s].first;
      Notifica(*f, kSelChange);
    }
  } else if ((f->t.tipo == TipoControl::Casilla || f->t.tipo == TipoControl::Radio) && vk == ' ') {
    Pulsa(*f);
  }
}

void TDialogo::Char(unsigned char ch) {
  cambiado = true;
  if (foco_ < 0 || menu_) return;
  Control& f = *controles_[foco_];
  if (f.propio) {
    f.propio->Char(ch);
    return;
  }
  if (f.t.tipo == TipoControl::Edicion) {
    if (f.t.TieneEstilo("readonly")) return;
    int a, b;
    GetSel(f.t.id, a, b);
    if (ch == kp::kVkBack) {
      // Backspace without a selection widens it by one to the left; at the start of the text it
      // stays empty and the key is dropped.
      if (a == b && a > 0) a--;
      if (b == a) return;
      f.texto.erase(a, b - a);
    } else if (ch == '\r' || ch == '\n') {
      if (!f.t.TieneEstilo("multiline")) return;
      if (static_cast<int>(f.texto.size()) - (b - a) >= f.limite) return;
      f.texto.replace(a, b - a, 1, '\n');
      a++;
    } else if (ch >= 0x20) {
      // The selected characters are about to go, so they don't count: a full box of 20 with 2
      // selected has 18 and takes the new one.
      if (static_cast<int>(f.texto.size()) - (b - a) >= f.limite) return;
      f.texto.replace(a, b - a, 1, static_cast<char>(ch));
      a++;
    } else {
      return;
    }
    // The caret goes behind the new character and the selection ends.
    f.sel_a = f.sel_b = a;
    Notifica(f, kEnChange);
  } else if ((f.t.tipo == TipoControl::Desplegable || f.t.tipo == TipoControl::Lista) && ch > 0x20) {
    // The next item starting with the letter, after the selected one.
    const int n = static_cast<int>(f.items.size());
    // Starts after the selected item and wraps round, trying the selected one last, so repeating a
    // letter walks through its items. With no selection, -1 + 1 + n leads to item 0.
    for (int k = 1; k <= n; k++) {
      const int i = (f.sel + k + n) % n;
      const std::string& s = f.items[i].first;
      if (!s.empty() && std::tolower(static_cast<unsigned char>(s[0])) == std::tolower(ch)) {
        f.sel = i;
        if (f.t.tipo == TipoControl::Desplegable) f.texto = s;
        Notifica(f, kSelChange);
        return;
      }
    }
  }
}

// Drawing.

void TDialogo::PintaControl(IDC& dc, Control& c) {
  const TRectIG r = R(c.r);
  const bool foco = foco_ >= 0 && controles_[foco_].get() == &c;
  dc.SetTextColor(c.activo ? kNegro : kGris);
  const int caja = std::max(6, unidades_.Y(8));
  switch (c.t.tipo) {
    case TipoControl::Static: {
      if (c.t.TieneEstilo("icon")) {
        // The first character of the text picks the icon; an empty text means "i".
        Pinta_Icono_Mensaje(dc, r, c.texto.empty() ? 'i' : c.texto[0]);
        break;
      }
      int flags = kp::kDtNoPrefix | (c.t.TieneEstilo("center") ? kp::kDtCenter : c.t.TieneEstilo("right") ? kp::kDtRight : kp::kDtLeft);
      if (c.t.TieneEstilo("wordbreak") || !c.t.TieneEstilo("simple")) flags |= kp::kDtWordBreak;
      TRectIG t = r;
      dc.DrawTextW(c.texto.c_str(), -1, t, flags);
      break;
    }
    case TipoControl::Boton:
    case TipoControl::BotonPropio: {
      const bool pulsado = pulsado_ >= 0 && controles_[pulsado_].get() == &c;
      if (c.t.tipo == TipoControl::BotonPropio) {
        // The procedure draws the button itself. The record lives on the stack, so its address is
        // good just during the call.
        DibujoItem d{c.t.id, &dc, c.r, pulsado};
        Envia(kWmDrawItem, static_cast<uintptr_t>(c.t.id), reinterpret_cast<intptr_t>(&d));
        break;
      }
      dc.SetPen(kNegro, c.t.TieneEstilo("default") ? 2 : 1, 0);
      dc.SetBrush(pulsado ? kGris : kBlanco);
      dc.Rectangle(r);
      dc.RestoreBrush();
      dc.RestorePen();
      TRectIG t = r;
      dc.DrawTextW(c.texto.c_str(), -1, t, kp::kDtCenter | kp::kDtVCenter | kp::kDtSingleLine | kp::kDtNoPrefix);
      break;
    }
    case TipoControl::Casilla:
    case TipoControl::Radio: {
      // The box or circle is centred on the control's height, not on its text.
      const int y0 = (r.top + r.bottom - caja) / 2;
      dc.SetPen(kNegro, 1, 0);
      dc.SetBrush(kBlanco);
      if (c.t.tipo == TipoControl::Casilla) {
        dc.Rectangle(TRectIG(r.left, y0, r.left + caja, y0 + caja));
        if (c.marcado) {
          dc.SetPen(kNegro, 2, 0);
          dc.Line(r.left + 2, y0 + caja / 2, r.left + caja / 2 - 1, y0 + caja - 3);
          dc.Line(r.left + caja / 2 - 1, y0 + caja - 3, r.left + caja - 2, y0 + 2);
          dc.RestorePen();
        }
      } else {
        dc.Circle(TPointIG(r.left + caja / 2, y0 + caja / 2), caja / 2.0);
        if (c.marcado) {
          dc.SetBrush(kNegro);
          dc.CircleSolid(TPointIG(r.left + caja / 2, y0 + caja / 2), caja / 4.0);
          dc.RestoreBrush();
        }
      }
      dc.RestoreBrush();
      dc.RestorePen();
      TRectIG t(r.left + caja + 3, r.top, r.right, r.bottom);
      dc.DrawTextW(c.texto.c_str(), -1, t,
                   kp::kDtNoPrefix | (c.t.TieneEstilo("multiline") ? kp::kDtWordBreak : kp::kDtSingleLine | kp::kDtVCenter));
      if (foco) {
        dc.SetPen(kGris, 1, 2);
        dc.Rectangle_Vacio(TRectIG(t.left - 1, r.top, r.right, r.bottom));
        dc.RestorePen();
      }
      break;
    }
    case TipoControl::Grupo: {
      const int m = unidades_.Y(4);
      dc.SetPen(kGris, 1, 0);
      // The frame's top is lowered by 4 units so that the line runs behind the caption, whose
      // filled background then breaks it.
      dc.Rectangle_Vacio(TRectIG(r.left, r.top + m, r.right, r.bottom));
      dc.RestorePen();
      dc.SetBkColor(kFondo);
      const int modo = dc.SetBkMode(2);
      dc.TextOut(r.left + 6, r.top, c.texto.c_str());
      dc.SetBkMode(modo);
      break;
    }
    case TipoControl::Edicion: {
      dc.SetPen(foco ? kSeleccion : kNegro, 1, 0);
      dc.SetBrush(c.t.TieneEstilo("readonly") ? kFondo : kBlanco);
      dc.Rectangle(r);
      dc.RestoreBrush();
      dc.RestorePen();
      dc.SelectClipRect(TRectIG(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
      int a, b;
      GetSel(c.t.id, a, b);
      // A password box shows one '*' for each character, never the text.
      const std::string mostrado = c.t.TieneEstilo("password") ? std::string(c.texto.size(), '*') : c.texto;
      if (c.t.TieneEstilo("multiline")) {
        TRectIG t(r.left + 2, r.top + 1, r.right - 2, r.bottom - 1);
        dc.DrawTextW(mostrado.c_str(), -1, t, kp::kDtWordBreak | kp::kDtNoPrefix);
      } else {
        // One line scrolled so that the caret stays in sight.
        const int ancho = r.right - r.left - 4;
        // Follows the caret to the left first; then characters are dropped from the front until
        // the text up to the caret fits the width.
        c.desde = std::min(c.desde, c.sel_b);
        while (c.desde < c.sel_b && dc.GetTextExtent(mostrado.c_str() + c.desde, c.sel_b - c.desde).cx > ancho) c.desde++;
        const int x0 = r.left + 2;
        // The pixel column of character k, measured from the first one shown; anything scrolled
        // off to the left lands on x0.
        auto X = [&](int k) { return x0 + (k > c.desde ? static_cast<int>(dc.GetTextExtent(mostrado.c_str() + c.desde, k - c.desde).cx) : 0); };
        const int alto = static_cast<int>(dc.GetTextExtent("Ay").cy);
        const int y = (r.top + r.bottom - alto) / 2;
        // Drawn before the text, which would otherwise be covered by the highlight.
        if (b > a && foco) {
          dc.SetPen(kSeleccion, 1, 0);
          dc.SetBrush(kSeleccion);
          dc.Rectangle(TRectIG(X(std::max(a, c.desde)), y, X(b), y + alto));
          dc.RestoreBrush();
          dc.RestorePen();
        }
        dc.TextOut(x0, y, mostrado.c_str() + c.desde);
        if (foco && !c.t.TieneEstilo("readonly")) {
          dc.SetPen(kNegro, 1, 0);
          dc.Line(X(c.sel_b), y, X(c.sel_b), y + alto);
          dc.RestorePen();
        }
      }
      dc.Fin_SelectClipRgn();
      break;
    }
    case TipoControl::Desplegable: {
      // The closed box is 12 units high whatever height the template gives. Desplegada uses the
      // same figure to hang the list right below it.
      const int h = unidades_.Y(12);
      const TRectIG caja_r(r.left, r.top, r.right, r.top + h);
      dc.SetPen(foco ? kSeleccion : kNegro, 1, 0);
      dc.SetBrush(kBlanco);
      dc.Rectangle(caja_r);
      dc.RestoreBrush();
      dc.RestorePen();
      TRectIG t(r.left + 2, r.top, r.right - h, r.top + h);
      // Clipped before the arrow.
      dc.SelectClipRect(TRectIG(r.left + 1, r.top + 1, r.right - h, r.top + h - 1));
      dc.DrawTextW(c.texto.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
      dc.Fin_SelectClipRgn();
      // The arrow.
      const int cx = r.right - h / 2, cy = r.top + h / 2;
      TPointIG flecha[3] = {TPointIG(cx - h / 4, cy - h / 8), TPointIG(cx + h / 4, cy - h / 8), TPointIG(cx, cy + h / 6)};
      dc.SetPen(kNegro, 1, 0);
      dc.SetBrush(kNegro);
      dc.Polygon(flecha, 3);
      dc.RestoreBrush();
      dc.RestorePen();
      break;
    }
    case TipoControl::Lista: {
      dc.SetPen(foco ? kSeleccion : kNegro, 1, 0);
      dc.SetBrush(kBlanco);
      dc.Rectangle(r);
      dc.RestoreBrush();
      dc.RestorePen();
      const int h = c.AltoItem(unidades_);
      const int filas = std::max(1, (r.bottom - r.top - 2) / h);
      // Scrolls just enough to show the selection: item 12 with 5 rows and first item 0 gives 8,
      // so 8 to 12 are shown. Without a selection the first item stays.
      if (c.sel >= 0) c.primero = std::clamp(c.primero, std::max(0, c.sel - filas + 1), c.sel);
      for (int k = 0; k < filas && c.primero + k < static_cast<int>(c.items.size()); k++) {
        const int i = c.primero + k;
        TRectIG t(r.left + 1, r.top + 1 + k * h, r.right - 1, r.top + 1 + (k + 1) * h);
        if (c.t.TieneEstilo("ownerdraw")) {
          // The procedure gets the row's place, item number, selection and data, and draws the
          // whole row, highlight included.
          DibujoItem d{c.t.id, &dc, kp::Rect{t.left, t.top, t.right, t.bottom}, false, i, i == c.sel, c.items[i].second};
          Envia(kWmDrawItem, static_cast<uintptr_t>(c.t.id), reinterpret_cast<intptr_t>(&d));
          continue;
        }
        if (i == c.sel) {
          dc.SetPen(kSeleccion, 1, 0);
          dc.SetBrush(kSeleccion);
          dc.Rectangle(t);
          dc.RestoreBrush();
          dc.RestorePen();
          dc.SetTextColor(kBlanco);
        }
        t.left += 2;
        dc.DrawTextW(c.items[i].first.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
        // The selected row was written in white; the next one needs black again.
        dc.SetTextColor(kNegro);
      }
      break;
    }
    case TipoControl::VistaLista:
    case TipoControl::VistaArbol:
    case TipoControl::Propio:
      if (c.propio) {
        dc.SetTextColor(kNegro);
        c.propio->Pinta(dc, foco);
        // The control may have left its own clipping behind, which would cut the controls drawn
        // after it.
        dc.Fin_SelectClipRgn();
        dc.SetTextColor(kNegro);
      }
      break;
    case TipoControl::Progreso: {
      dc.SetPen(kNegro, 1, 0);
      dc.SetBrush(kBlanco);
      dc.Rectangle(r);
      dc.RestoreBrush();
      // The product is taken in 64 bits so that a wide bar with a large range doesn't overflow. A
      // width of 102 at 50 of 200 fills 100 * 50 / 200 = 25 pixels.
      const int lleno = static_cast<int>(static_cast<int64_t>(r.right - r.left - 2) * (c.pos - c.minimo) / (c.maximo - c.minimo));
      if (lleno > 0) {
        dc.SetPen(kBarra, 1, 0);
        dc.SetBrush(kBarra);
        dc.Rectangle(TRectIG(r.left + 1, r.top + 1, r.left + 1 + lleno, r.bottom - 1));
        dc.RestoreBrush();
        dc.RestorePen();
      }
      dc.RestorePen();
      break;
    }
  }
}

TDialogo::ListaDesplegada TDialogo::Desplegada() const {
  ListaDesplegada l;
  // Nothing open: an empty rectangle with no rows, which holds no point.
  if (abierto_ < 0) return l;
  const Control& c = *controles_[abierto_];
  l.alto = c.AltoItem(unidades_);
  const int n = static_cast<int>(c.items.size());
  const int caja = c.r.top + unidades_.Y(12);
  // When only the upper part of the dialog is in view, the list must end within that part.
  const int fondo = alto_visible_ > 0 ? std::min(alto_, alto_visible_) : alto_;
  // Whole rows between the box and the lower edge, less the list's border: with the edge at 200,
  // the box ending at 92 and rows of 10, (200 - 1 - 92 - 2) / 10 = 10.
  const int debajo = (fondo - 1 - caja - 2) / l.alto;
  const int encima = (c.r.top - alto_titulo_ - 2) / l.alto;
  // With 10 items, room for 4 below and 12 above opens upwards. With 40 items, 10 below and 6
  // above opens downwards and scrolls.
  const bool abajo = n <= debajo || (n > encima && debajo >= encima);
  // At least one row is shown, even where there's no room for one.
  l.filas = std::clamp(abajo ? debajo : encima, 1, std::max(1, n));
  const int h = l.filas * l.alto + 2;
  l.r = abajo ? TRectIG(c.r.left, caja, c.r.right, caja + h) : TRectIG(c.r.left, c.r.top - h, c.r.right, c.r.top);
  l.barra = l.filas < n ? std::max(8, l.alto) : 0;
  return l;
}

kp::Rect TDialogo::RectListaAbierta() const {
  const ListaDesplegada l = Desplegada();
  return kp::Rect{l.r.left, l.r.top, l.r.right, l.r.bottom};
}

int TDialogo::PrimeroListaAbierta() const { return abierto_ >= 0 ? controles_[abierto_]->primero : 0; }

// A tap while the list is open: on an item it chooses it, on the bar it
// scrolls (an arrow by a row, the track by a page), anywhere else it closes
// the list.
void TDialogo::PenDownDesplegada(int x, int y) {
  Control& c = *controles_[abierto_];
  // Taken before abierto_ is cleared below, as the list has no measures once it's closed.
  const ListaDesplegada l = Desplegada();
  const int n = static_cast<int>(c.items.size());
  const bool dentro = x >= l.r.left && x < l.r.right && y >= l.r.top && y < l.r.bottom;
  if (dentro && l.barra > 0 && x >= l.r.right - l.barra) {
    const auto [arriba, abajo] = l.Pulgar(c.primero, n);
    // Stays 0 for a tap on the thumb itself. Whatever part of the bar is tapped, the list remains
    // open.
    int paso = 0;
    if (y < l.r.top + l.barra) paso = -1;
    else if (y >= l.r.bottom - l.barra) paso = 1;
    else if (y < arriba) paso = 1 - l.filas;
    else if (y >= abajo) paso = l.filas - 1;
    // A page is one row less than the list shows, so one row stays in view as a guide: 10 rows
    // scroll by 9.
    c.primero = std::clamp(c.primero + paso, 0, n - l.filas);
    return;
  }
  // Closed before the notification, so the procedure finds the list shut and may refill it.
  abierto_ = -1;
  const int k = (y - l.r.top - 1) / l.alto;
  // The upper border needs its own test: there y - top - 1 is -1, and -1 / alto is rounded to 0,
  // which would choose the first row.
  if (!dentro || y < l.r.top + 1 || k >= l.filas || c.primero + k >= n) return;
  c.sel = c.primero + k;
  c.texto = c.items[c.sel].first;
  Notifica(c, kSelChange);
}

void TDialogo::PintaDesplegada(IDC& dc) {
  const Control& c = *controles_[abierto_];
  const ListaDesplegada l = Desplegada();
  const int n = static_cast<int>(c.items.size());
  dc.SetPen(kNegro, 1, 0);
  dc.SetBrush(kBlanco);
  dc.Rectangle(l.r);
  dc.RestoreBrush();
  dc.RestorePen();
  for (int k = 0; k < l.filas && c.primero + k < n; k++) {
    const int i = c.primero + k;
    // Rows end where the scroll bar begins, and the 1 leaves the border free.
    TRectIG f(l.r.left + 3, l.r.top + 1 + k * l.alto, l.r.right - 1 - l.barra, l.r.top + 1 + (k + 1) * l.alto);
    dc.SetTextColor(i == c.sel ? kSeleccion : kNegro);
    dc.DrawTextW(c.items[i].first.c_str(), -1, f, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
  }
  dc.SetTextColor(kNegro);
  if (l.barra == 0) return;
  const int izq = l.r.right - l.barra;
  dc.SetPen(kNegro, 1, 0);
  dc.SetBrush(kFondo);
  dc.Rectangle(TRectIG(izq, l.r.top, l.r.right, l.r.bottom));
  const auto [arriba, abajo] = l.Pulgar(c.primero, n);
  dc.SetBrush(kGris);
  dc.Rectangle(TRectIG(izq + 2, arriba, l.r.right - 2, abajo));
  dc.SetBrush(kNegro);
  const int cx = (izq + l.r.right) / 2, d = l.barra / 4;
  // One pass for the upper arrow and one for the lower, which differ just in where the point goes.
  for (const int sube : {1, 0}) {
    const int cy = sube ? l.r.top + l.barra / 2 : l.r.bottom - l.barra / 2;
    const int punta = sube ? cy - d : cy + d, base = sube ? cy + d : cy - d;
    TPointIG flecha[3] = {TPointIG(cx - d, base), TPointIG(cx + d, base), TPointIG(cx, punta)};
    dc.Polygon(flecha, 3);
  }
  dc.RestoreBrush();
  dc.RestorePen();
}

// Paints from the back to the front: background and title, the procedure's own drawing, controls,
// open list, frame, hosted drawing and at last the menu.
void TDialogo::Pinta() {
  IDC dc;
  kp::ContextoDispositivo* hdc = superficie_->GetDC();
  dc.BeginPaint(hdc);
  dc.Clear(kFondo);
  dc.SetFont(plantilla_.fuente.c_str(), -(plantilla_.puntos_fuente * dpi_ + 36) / 72);
  dc.SetBkMode(1);
  // The title bar: caption, "OK", close box.
  const int b = alto_titulo_;
  dc.SetPen(kTitulo, 1, 0);
  dc.SetBrush(kTitulo);
  dc.Rectangle(TRectIG(0, 0, ancho_, b));
  dc.RestoreBrush();
  dc.RestorePen();
  dc.SetTextColor(kBlanco);
  // The caption stops short of the close box, and of "OK" too when that's shown.
  TRectIG t(4, 0, ancho_ - (ok_ ? 3 * b : b), b);
  dc.DrawTextW(plantilla_.titulo.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
  if (ok_) {
    TRectIG o(ancho_ - 3 * b, 0, ancho_ - b, b);
    dc.DrawTextW("OK", -1, o, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtCenter | kp::kDtNoPrefix);
  }
  dc.SetPen(kBlanco, std::max(1, b / 10), 0);
  const int m = b / 3;
  dc.Line(ancho_ - b + m, m, ancho_ - m, b - m);
  dc.Line(ancho_ - m, m, ancho_ - b + m, b - m);
  dc.RestorePen();
  // Id 0 marks the client area, handed over with the open context. It comes before the controls,
  // which therefore lie over whatever the procedure draws.
  DibujoItem cliente{0, &dc, kp::Rect{0, b, ancho_, alto_}, false};
  Envia(kp::kWmPaint, 0, reinterpret_cast<intptr_t>(&cliente));
  dc.SetTextColor(kNegro);
  for (auto& c : controles_)
    if (c->visible) PintaControl(dc, *c);
  if (abierto_ >= 0) PintaDesplegada(dc);
  dc.SetPen(kNegro, 1, 0);
  dc.Rectangle_Vacio(TRectIG(0, 0, ancho_ - 1, alto_ - 1));
  dc.RestorePen();
  dc.RestoreFont();
  dc.EndPaint();
  superficie_->ReleaseDC(hdc);
  // After the context has been released, because hosted content draws on the surface by itself.
  for (auto& c : controles_)
    if (c->visible && c->propio) c->propio->PintaEncima();
  // The menu must cover the hosted drawing as well, so it's painted last with a context of its
  // own.
  if (menu_) {
    IDC dm;
    kp::ContextoDispositivo* h2 = superficie_->GetDC();
    dm.BeginPaint(h2);
    dm.SetFont(plantilla_.fuente.c_str(), -(plantilla_.puntos_fuente * dpi_ + 36) / 72);
    dm.SetBkMode(1);
    PintaMenu(dm);
    dm.RestoreFont();
    dm.EndPaint();
    superficie_->ReleaseDC(h2);
  }
  // Has to be the last step: the paint and draw-item messages sent above pass through Envia, which
  // sets the mark again.
  cambiado = false;
}

// The common controls' base.

TControlPropio::~TControlPropio() = default;
void TControlPropio::GanaFoco() {}
intptr_t TControlPropio::Notifica(NotificacionControl& n) {
  // Callers fill in the code and details; the id is stamped here, so a record can't name another
  // control.
  n.id = id;
  return dialogo ? dialogo->Envia(kWmNotify, static_cast<uintptr_t>(id), reinterpret_cast<intptr_t>(&n)) : 0;
}
intptr_t TControlPropio::Notifica(int codigo) {
  // The list record, so that a procedure reading it as one reads no further
  // than the record.
  NotificacionLista n;
  n.codigo = codigo;
  return Notifica(n);
}
void TControlPropio::Cambiado() {
  if (dialogo) dialogo->cambiado = true;
}
const UnidadesDialogo& TControlPropio::Unidades() const {
  // Shared by controls that aren't in a dialog yet, so the reference is valid then too.
  static const UnidadesDialogo ninguna{4, 8};
  return dialogo ? dialogo->Unidades() : ninguna;
}

// The pop-up menu.

namespace {

// An entry copied with its submenu's entries, so the open menu doesn't depend on the caller's
// handle.
struct NodoMenu {
  kp::EntradaMenu e;
  std::vector<NodoMenu> hijos;
};

void CopiaMenu(kp::HMENU m, std::vector<NodoMenu>& destino, int profundidad) {
  const int n = kp::GetMenuItemCount(m);
  for (int k = 0; k < n; k++) {
    NodoMenu nodo;
    if (!kp::GetMenuItem(m, k, nodo.e)) continue;
    // The depth limit ends the copy of a menu that contains itself. Deeper pop-up entries are
    // kept, but without children.
    if ((nodo.e.flags & kp::kMfPopup) && profundidad < 16) CopiaMenu(nodo.e.submenu, nodo.hijos, profundidad + 1);
    destino.push_back(std::move(nodo));
  }
}

}  // namespace

// The levels point into `raiz` and its children, so that tree must stay unchanged while the menu
// is open.
struct TDialogo::MenuAbiertoDlg {
  std::vector<NodoMenu> raiz;
  struct Nivel {
    const std::vector<NodoMenu>* entradas;
    kp::Rect r;
    // Counted from the top of the level's rectangle, not of the dialog.
    std::vector<int> tops;  // top of each entry
    int abierta = -1;       // entry whose submenu is open
  };
  std::vector<Nivel> niveles;
};

namespace {

constexpr int kAltoSeparador = 5;

}  // namespace

// Opens the menu and returns at once; the choice arrives later as a command from PenDownMenu. An
// empty menu answers false and leaves a menu that's already open in place.
bool TDialogo::TrackPopupMenu(kp::HMENU menu, int x, int y) {
  auto m = std::make_unique<MenuAbiertoDlg>();
  CopiaMenu(menu, m->raiz, 0);
  if (m->raiz.empty()) return false;
  menu_ = std::move(m);
  MenuAbiertoDlg::Nivel n;
  // Taken after the move into menu_, so it points at the tree that stays.
  n.entradas = &menu_->raiz;
  // The point comes in screen coordinates and is turned into the dialog's own.
  n.r = kp::Rect{x - posicion.left, y - posicion.top, 0, 0};
  menu_->niveles.push_back(n);
  // The sizes need the font: measured through the surface.
  IDC dc;
  kp::ContextoDispositivo* hdc = superficie_->GetDC();
  dc.BeginPaint(hdc);
  dc.SetFont(plantilla_.fuente.c_str(), -(plantilla_.puntos_fuente * dpi_ + 36) / 72);
  const int alto = std::max(8, unidades_.Y(10));
  MenuAbiertoDlg::Nivel& nv = menu_->niveles.back();
  // Height starts below a margin of 2. For an entry, a separator and an entry with rows of 20, the
  // tops are 2, 22 and 27, and the height is 47 + 2 = 49.
  int w = 0, h = 2;
  for (const NodoMenu& e : *nv.entradas) {
    nv.tops.push_back(h);
    h += (e.e.flags & kp::kMfSeparator) ? kAltoSeparador : alto;
    w = std::max(w, static_cast<int>(dc.GetTextExtent(e.e.texto.c_str()).cx));
  }
  dc.RestoreFont();
  dc.EndPaint();
  superficie_->ReleaseDC(hdc);
  // A square as wide as a row is high on each side: the left one for the check mark, the right one
  // for the submenu arrow.
  w += 2 * alto + 4;
  h += 2;
  // Pushed back inside the dialog. The inner max keeps the upper bound from going below 0 for a
  // menu larger than the dialog, which then starts at the edge.
  nv.r.left = std::clamp(static_cast<int>(nv.r.left), 0, std::max(0, ancho_ - w));
  nv.r.top = std::clamp(static_cast<int>(nv.r.top), 0, std::max(0, alto_ - h));
  nv.r.right = nv.r.left + w;
  nv.r.bottom = nv.r.top + h;
  cambiado = true;
  return true;
}

bool TDialogo::MenuAbierto() const { return menu_ != nullptr; }
kp::Rect TDialogo::RectMenu(int nivel) const {
  if (!menu_ || nivel < 0 || nivel >= static_cast<int>(menu_->niveles.size())) return kp::Rect{};
  return menu_->niveles[nivel].r;
}
void TDialogo::CierraMenu() {
  menu_.reset();
  cambiado = true;
}

// True means that the tap was used by the menu, so PenDown stops there. The deepest level is tried
// first because it lies on top.
bool TDialogo::PenDownMenu(int x, int y) {
  if (!menu_) return false;
  auto& nv = menu_->niveles;
  for (int l = static_cast<int>(nv.size()) - 1; l >= 0; l--) {
    if (!Dentro(nv[l].r, x, y)) continue;
    const std::vector<NodoMenu>& es = *nv[l].entradas;
    int k = -1;
    for (int j = 0; j < static_cast<int>(es.size()); j++) {
      // An entry reaches to the next one's top; the last ends at the lower margin.
      const int bajo = j + 1 < static_cast<int>(es.size()) ? nv[l].tops[j + 1] : nv[l].r.bottom - nv[l].r.top - 2;
      if (y - nv[l].r.top >= nv[l].tops[j] && y - nv[l].r.top < bajo) k = j;
    }
    // A tap on the margin keeps the menu open, as does one on a separator or a greyed entry.
    if (k < 0) return true;
    const kp::EntradaMenu& e = es[k].e;
    if ((e.flags & kp::kMfSeparator) || (e.flags & kp::kMfGrayed)) return true;
    if (e.flags & kp::kMfPopup) {
      // Closes the levels beyond this one before another submenu opens. `es` stays good, as it
      // refers to the copied tree and not to the levels.
      nv.resize(l + 1);
      nv[l].abierta = k;
      if (es[k].hijos.empty()) return true;
      // The submenu beside the entry, inside the dialog.
      const int alto = std::max(8, unidades_.Y(10));
      MenuAbiertoDlg::Nivel s;
      s.entradas = &es[k].hijos;
      IDC dc;
      kp::ContextoDispositivo* hdc = superficie_->GetDC();
      dc.BeginPaint(hdc);
      dc.SetFont(plantilla_.fuente.c_str(), -(plantilla_.puntos_fuente * dpi_ + 36) / 72);
      int w = 0, h = 2;
      for (const NodoMenu& n : *s.entradas) {
        s.tops.push_back(h);
        h += (n.e.flags & kp::kMfSeparator) ? kAltoSeparador : alto;
        w = std::max(w, static_cast<int>(dc.GetTextExtent(n.e.texto.c_str()).cx));
      }
      dc.RestoreFont();
      dc.EndPaint();
      superficie_->ReleaseDC(hdc);
      w += 2 * alto + 4;
      h += 2;
      int left = nv[l].r.right - 2;
      // No room on the right, so it goes to the left with an overlap of 2: a parent from 100 to
      // 200 in a width of 240 and a submenu of 80 gives 198 + 80 > 240, hence 100 - 80 + 2 = 22.
      if (left + w > ancho_) left = std::max(0, static_cast<int>(nv[l].r.left) - w + 2);
      const int top = std::clamp(static_cast<int>(nv[l].r.top) + nv[l].tops[k], 0, std::max(0, alto_ - h));
      s.r = kp::Rect{left, top, left + w, top + h};
      nv.push_back(s);
      cambiado = true;
      return true;
    }
    // Copied first, since `e` belongs to the menu that's closed on the next line. The menu is gone
    // before the command is sent, so the procedure may open another.
    const int id = e.id;
    CierraMenu();
    Envia(kp::kWmCommand, static_cast<uintptr_t>(id & 0xFFFF), 0);
    return true;
  }
  // A tap outside closes the menu and is used up; the control below doesn't get it.
  CierraMenu();
  return true;
}

void TDialogo::PintaMenu(IDC& dc) {
  const int alto = std::max(8, unidades_.Y(10));
  // From the root outwards, so that a submenu covers the level it came from.
  for (const auto& nv : menu_->niveles) {
    const kp::Rect& r = nv.r;
    dc.SetPen(kNegro, 1, 0);
    dc.SetBrush(kBlanco);
    dc.Rectangle(TRectIG(r.left, r.top, r.right, r.bottom));
    dc.RestoreBrush();
    dc.RestorePen();
    const std::vector<NodoMenu>& es = *nv.entradas;
    for (int k = 0; k < static_cast<int>(es.size()); k++) {
      const kp::EntradaMenu& e = es[k].e;
      const int top = r.top + nv.tops[k];
      if (e.flags & kp::kMfSeparator) {
        dc.SetPen(kGris, 1, 0);
        dc.Line(r.left + 2, top + kAltoSeparador / 2, r.right - 2, top + kAltoSeparador / 2);
        dc.RestorePen();
        continue;
      }
      if (k == nv.abierta) {
        dc.SetPen(kSeleccion, 1, 0);
        dc.SetBrush(kSeleccion);
        dc.Rectangle(TRectIG(r.left + 1, top, r.right - 1, top + alto));
        dc.RestoreBrush();
        dc.RestorePen();
      }
      // The open entry is written in white on its highlight; its check mark and arrow take the
      // same colour.
      const TColorIG color = k == nv.abierta ? kBlanco : (e.flags & kp::kMfGrayed) ? kGris : kNegro;
      dc.SetTextColor(color);
      TRectIG t(r.left + alto, top, r.right - alto, top + alto);
      dc.DrawTextW(e.texto.c_str(), -1, t, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
      if (e.flags & kp::kMfChecked) {
        dc.SetPen(color, 2, 0);
        const int cx = r.left + alto / 2, cy = top + alto / 2, d = std::max(2, alto / 5);
        dc.Line(cx - d, cy, cx - d / 2, cy + d);
        dc.Line(cx - d / 2, cy + d, cx + d, cy - d);
        dc.RestorePen();
      }
      if (e.flags & kp::kMfPopup) {
        const int cx = r.right - alto / 2, cy = top + alto / 2, d = std::max(2, alto / 5);
        TPointIG f[3] = {TPointIG(cx - d / 2, cy - d), TPointIG(cx - d / 2, cy + d), TPointIG(cx + d / 2, cy)};
        dc.SetPen(color, 1, 0);
        dc.SetBrush(color);
        dc.Polygon(f, 3);
        dc.RestoreBrush();
        dc.RestorePen();
      }
    }
    dc.SetTextColor(kNegro);
  }
}

}  // namespace kt_dialogos
