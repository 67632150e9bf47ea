/*
 * Runs a property sheet as one modal dialog holding a single control that fills the area under the
 * title bar. That control owns one TDialogo per page, each with its own surface, and draws the tab
 * strip below them. Showing a page tells the old one it is left, starts the new one on its first
 * showing and then tells it that it is active. Pen and key input reaches the sheet's control,
 * which turns sheet coordinates into page coordinates and passes them on; the page's surface is
 * then copied over the sheet's without its title bar. The sheet ends with 1 for OK and 2 for
 * Cancel.
 */
#include "dialogs/toolkit/HojaPropiedades.hpp"

#include <algorithm>
#include <cstring>

#include "dialogs/toolkit/ControlesComunes.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DrawText.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

const TColorIG kNegro(0, 0, 0);
const TColorIG kBlanco(255, 255, 255);
const TColorIG kGris(128, 128, 128);
const TColorIG kFondo(236, 236, 236);
const TColorIG kPestana(210, 210, 210);

constexpr int kAltoPestanas = 14;  // dialog units

void Caja(IDC& dc, const TRectIG& r, const TColorIG& borde, const TColorIG& relleno) {
  dc.SetPen(borde, 1, 0);
  dc.SetBrush(relleno);
  dc.Rectangle(r);
  dc.RestoreBrush();
  dc.RestorePen();
}

}  // namespace

// The pages' area and the tab strip under it: the one control of the sheet.
class TPestanasHoja : public TControlPropio {
 public:
  TPestanasHoja(std::vector<PaginaHoja> paginas, int dpi) : registros_(std::move(paginas)), dpi_(dpi) {
    // All the page dialogs are built here, but none is started: Muestra sends a page its init
    // message the first time it is shown.
    for (const PaginaHoja& p : registros_) paginas_.push_back(std::make_unique<TDialogo>(p.plantilla, dpi_, p.procedimiento));
    iniciadas_.assign(registros_.size(), false);
  }

  int Cuenta() const { return static_cast<int>(paginas_.size()); }
  int activa = -1;

  const PaginaHoja* Registro(int i) const { return i >= 0 && i < Cuenta() ? &registros_[i] : nullptr; }
  // Null until the page has been shown once, so a caller never gets a dialog whose procedure has
  // not had its init message.
  TDialogo* Pagina(int i) { return i >= 0 && i < Cuenta() && iniciadas_[i] ? paginas_[i].get() : nullptr; }

  void NotificaPagina(int i, int codigo) {
    // The notification lives on this stack frame, so a page procedure must not keep the pointer
    // after it returns. The procedure's answer is dropped: a page cannot refuse to be left.
    NotificacionLista n;
    n.id = 0;
    n.codigo = codigo;
    paginas_[i]->Envia(kWmNotify, 0, reinterpret_cast<intptr_t>(&n));
  }

  bool Muestra(int i) {
    if (i < 0 || i >= Cuenta()) return false;
    // Showing the active page again sends it no second pair of notifications.
    if (i == activa) return true;
    if (activa >= 0) NotificaPagina(activa, kPsnKillActive);
    activa = i;
    ver_activa_ = true;
    // The page gets its position before it starts, so its init code already sees the right place
    // in the window.
    Coloca();
    if (!iniciadas_[i]) {
      // Marked before Inicia so that Pagina(i) already answers this page while its init message is
      // being handled.
      iniciadas_[i] = true;
      // The page receives a pointer to its own record. It stays valid because registros_ is not
      // resized after the constructor.
      paginas_[i]->Inicia(reinterpret_cast<intptr_t>(&registros_[i]));
    }
    NotificaPagina(i, kPsnSetActive);
    Cambiado();
    return true;
  }
  // Used by OK: only the shown page still needs the notice, since the others got theirs when the
  // sheet moved off them.
  void Deja() {
    if (activa >= 0) NotificaPagina(activa, kPsnKillActive);
  }

  // Keeps the page's place in the window up to date (its list views
  // report screen points from it).
  void Coloca() {
    if (activa < 0) return;
    TDialogo& p = *paginas_[activa];
    p.posicion.left = dialogo->posicion.left + rect.left;
    // The page's surface starts with a title bar that is not shown, so it is placed that much
    // higher and its client area lands on rect.top.
    p.posicion.top = dialogo->posicion.top + rect.top - p.AltoTitulo();
    p.posicion.right = p.posicion.left + p.Ancho();
    p.posicion.bottom = p.posicion.top + p.Alto();
    // The page is seen down to the tabs: its open drop-down stays above them.
    p.LimitaAltoVisible(FondoPaginas() - rect.top + p.AltoTitulo());
  }
  // With base_y 16 the strip is (14 * 16 + 4) / 8 = 28 pixels high; very small fonts still get 10.
  int AltoTira() const { return std::max(10, Unidades().Y(kAltoPestanas)); }
  int FondoPaginas() const { return rect.bottom - AltoTira(); }
  TDialogo* Actual() { return activa >= 0 ? paginas_[activa].get() : nullptr; }

  // The tabs' rectangles (the strip scrolls when they do not fit: arrows
  // at its right end).
  std::vector<TRectIG> Pestanas(IDC* dc, bool& flechas) {
    // Also changes state: it can move primera_ and clears ver_activa_, so even a call that only
    // asks for rectangles may scroll the strip. Tabs that are not shown keep an empty rectangle.
    std::vector<int> anchos;
    int total = 0;
    for (int i = 0; i < Cuenta(); i++) {
      const std::string t = Texto(i);
      const int w = (dc ? static_cast<int>(dc->GetTextExtent(t.c_str()).cx) : static_cast<int>(t.size()) * 6) + 10;
      anchos.push_back(w);
      total += w;
    }
    // Widths measured while drawing are kept, so that a tap, which has no drawing context, meets
    // the tabs where they were drawn. Before the first drawing the estimate of 6 pixels a
    // character plus 10 is used.
    if (dc) anchos_ = anchos;
    else if (anchos_.size() == anchos.size()) anchos = anchos_;
    total = 0;
    for (int w : anchos) total += w;
    const int h = AltoTira();
    flechas = total > rect.right - rect.left;
    if (!flechas) primera_ = 0;
    std::vector<TRectIG> r(Cuenta(), TRectIG(0, 0, 0, 0));
    int x = rect.left;
    // The two arrows are squares of the strip's height. With a strip 200 wide, 20 high and three
    // tabs of 80, the total 240 does not fit and the tabs end at 160.
    const int fin = rect.right - (flechas ? 2 * h : 0);
    // A page just shown has its tab among those shown.
    if (ver_activa_ && activa >= 0) {
      // Done once per page shown; otherwise the arrows could never scroll the active tab out of
      // view.
      ver_activa_ = false;
      if (activa < primera_) primera_ = activa;
      auto hasta_activa = [&] {
        int w = 0;
        for (int i = primera_; i <= activa; i++) w += anchos[i];
        return w;
      };
      while (activa > primera_ && rect.left + hasta_activa() > fin) primera_++;
    }
    // Only whole tabs are shown (the arrows bring the others): a tab cut
    // at the arrows would show part of its name. A first tab wider than
    // the whole strip is the one shown cut.
    for (int i = primera_; i < Cuenta(); i++) {
      if (x >= fin || (i > primera_ && x + anchos[i] > fin)) break;
      r[i] = TRectIG(x, FondoPaginas(), std::min(x + anchos[i], fin), rect.bottom);
      x += anchos[i];
    }
    return r;
  }
  std::string Texto(int i) const {
    return registros_[i].titulo.empty() ? registros_[i].plantilla.titulo : registros_[i].titulo;
  }

  void Pinta(IDC& dc, bool) override {
    Coloca();
    const TRectIG tira(rect.left, FondoPaginas(), rect.right, rect.bottom);
    Caja(dc, tira, kGris, kFondo);
    bool flechas = false;
    const std::vector<TRectIG> r = Pestanas(&dc, flechas);
    for (int i = 0; i < Cuenta(); i++) {
      if (r[i].right <= r[i].left) continue;
      TRectIG t = r[i];
      if (i == activa) t.top -= 1;
      Caja(dc, t, kNegro, i == activa ? kFondo : kPestana);
      dc.SelectClipRect(TRectIG(t.left + 1, t.top, t.right - 1, t.bottom));
      TRectIG tt(t.left + 5, t.top, t.right - 2, t.bottom);
      dc.DrawTextW(Texto(i).c_str(), -1, tt, kp::kDtSingleLine | kp::kDtVCenter | kp::kDtNoPrefix);
      dc.Fin_SelectClipRgn();
    }
    if (flechas) {
      const int h = AltoTira();
      for (int k = 0; k < 2; k++) {
        const TRectIG b(rect.right - (2 - k) * h, FondoPaginas(), rect.right - (1 - k) * h, rect.bottom);
        Caja(dc, b, kNegro, kBlanco);
        const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2, d = h / 4;
        TPointIG f[3] = {TPointIG(cx + (k ? -d : d), cy - d), TPointIG(cx + (k ? -d : d), cy + d),
                         TPointIG(cx + (k ? d : -d), cy)};
        dc.SetPen(kNegro, 1, 0);
        dc.SetBrush(kNegro);
        dc.Polygon(f, 3);
        dc.RestoreBrush();
        dc.RestorePen();
      }
    }
  }

  // The shown page drawn over the sheet's surface, without its title bar.
  void PintaEncima() override {
    TDialogo* p = Actual();
    if (!p) return;
    if (p->cambiado) p->Pinta();
    const kp::PixelBuffer& s = p->Superficie();
    const kp::PixelBuffer& d = dialogo->Superficie();
    // The copy below counts two bytes a pixel, so both surfaces must be 16-bit.
    if (!s.Valido() || !d.Valido() || s.bits != 16 || d.bits != 16) return;
    const int w = std::min<int>(s.width, std::min<int>(rect.right, d.width) - rect.left);
    for (int y = 0; y < FondoPaginas() - rect.top; y++) {
      // Skips the page's title bar rows. A page shorter than the area ends the loop early and
      // leaves the sheet's own drawing below it.
      const int ys = y + p->AltoTitulo();
      const int yd = rect.top + y;
      if (ys >= s.height || yd >= d.height || w <= 0) break;
      std::memcpy(d.Fila(yd) + 2 * rect.left, s.Fila(ys), 2 * w);
    }
  }

  void PenDown(int x, int y, uint32_t ms) override {
    en_pagina_ = false;
    if (y >= FondoPaginas()) {
      bool flechas = false;
      const std::vector<TRectIG> r = Pestanas(nullptr, flechas);
      const int h = AltoTira();
      if (flechas && x >= rect.right - 2 * h) {
        // The right arrow moves one tab on and the left one back. The clamp keeps primera_ a valid
        // index.
        primera_ = std::clamp(primera_ + (x >= rect.right - h ? 1 : -1), 0, Cuenta() - 1);
        Cambiado();
        return;
      }
      // Hidden tabs have empty rectangles, so no x falls in them.
      for (int i = 0; i < Cuenta(); i++)
        if (x >= r[i].left && x < r[i].right) Muestra(i);
      return;
    }
    TDialogo* p = Actual();
    if (!p) return;
    Coloca();
    en_pagina_ = true;
    p->PenDown(x - rect.left, y - rect.top + p->AltoTitulo(), ms);
    Cambiado();
  }
  void PenUp(int x, int y) override {
    TDialogo* p = Actual();
    // A pen up is passed on only if the pen went down on the page, not after a tap on the tabs or
    // a tap-and-hold.
    if (!p || !en_pagina_) return;
    en_pagina_ = false;
    p->PenUp(x - rect.left, y - rect.top + p->AltoTitulo());
    Cambiado();
  }
  void Mantiene(int x, int y) override {
    TDialogo* p = Actual();
    en_pagina_ = false;
    if (!p || y >= FondoPaginas()) return;
    Coloca();
    p->Mantiene(x - rect.left, y - rect.top + p->AltoTitulo());
    Cambiado();
  }
  bool Key(uintptr_t vk) override {
    // Enter and Escape are not given to the page; false reports them as not taken here.
    if (vk == kp::kVkReturn || vk == kp::kVkEscape) return false;
    if (TDialogo* p = Actual()) p->Key(vk);
    Cambiado();
    return true;
  }
  void Char(unsigned char c) override {
    if (TDialogo* p = Actual()) p->Char(c);
    Cambiado();
  }

 private:
  std::vector<PaginaHoja> registros_;
  std::vector<std::unique_ptr<TDialogo>> paginas_;
  std::vector<bool> iniciadas_;
  std::vector<int> anchos_;
  int dpi_;
  int primera_ = 0;  // first tab shown
  bool ver_activa_ = false;  // the strip is to show the active page's tab
  bool en_pagina_ = false;
};

THojaPropiedades::THojaPropiedades(const std::string& titulo, std::vector<PaginaHoja> paginas, int dpi, int inicial) {
  PlantillaDialogo sheet;
  sheet.numero = 0;
  sheet.titulo = titulo;
  sheet.estilos = {"caption", "ok"};
  if (!paginas.empty()) {
    sheet.fuente = paginas.front().plantilla.fuente;
    sheet.puntos_fuente = paginas.front().plantilla.puntos_fuente;
  }
  // The sheet takes the largest width and height among the pages: pages of 130 x 80 and 120 x 100
  // units give 130 x 114 with the tabs. This must run before the pages are moved into the control.
  int ancho = 60, alto = 20;
  for (const PaginaHoja& p : paginas) {
    ancho = std::max(ancho, p.plantilla.ancho);
    alto = std::max(alto, p.plantilla.alto);
  }
  sheet.ancho = ancho;
  sheet.alto = alto + kAltoPestanas;
  auto pestanas = std::make_unique<TPestanasHoja>(std::move(paginas), dpi);
  // A plain pointer kept for the sheet's calls; the dialog owns the control once AnadeControl
  // takes it.
  pestanas_ = pestanas.get();
  const int n = pestanas_->Cuenta();
  inicial = std::clamp(inicial, 0, std::max(0, n - 1));
  // The procedure holds this, so the sheet must stay at the same address while its dialog lives.
  dialogo_ = std::make_unique<TDialogo>(sheet, dpi, [this, inicial](TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kWmInitDialog) {
      Inicia_Dialogo(d);
      d.SetFoco(1);
      pestanas_->Muestra(inicial);
      return 1;
    }
    if (m != kp::kWmCommand || (w >> 16) != 0) return 0;
    const int id = static_cast<int>(w & 0xFFFF);
    if (id == kIdOk) {
      // OK lets the shown page handle being left before the sheet ends; Cancel ends it without
      // that notice.
      pestanas_->Deja();
      d.EndDialog(1);
    } else if (id == kIdCancel) {
      d.EndDialog(2);
    }
    return 1;
  });
  // The control fills the template's area below the title bar.
  TDialogo& d = *dialogo_;
  const kp::Rect r{0, d.AltoTitulo(), d.Ancho(), d.Alto()};
  d.AnadeControl(1, std::move(pestanas), r);
}

THojaPropiedades::~THojaPropiedades() = default;

int THojaPropiedades::Paginas() const { return pestanas_->Cuenta(); }
int THojaPropiedades::Activa() const { return pestanas_->activa; }
bool THojaPropiedades::Activa(int i) { return pestanas_->Muestra(i); }
TDialogo* THojaPropiedades::Pagina(int i) { return pestanas_->Pagina(i); }
const PaginaHoja* THojaPropiedades::Registro(int i) const { return pestanas_->Registro(i); }
// Empty for an unknown index and for a tab scrolled out of the strip.
kp::Rect THojaPropiedades::RectPestana(int i) const {
  if (i < 0 || i >= pestanas_->Cuenta()) return kp::Rect{};
  bool flechas = false;
  const TRectIG r = pestanas_->Pestanas(nullptr, flechas)[i];
  return kp::Rect{r.left, r.top, r.right, r.bottom};
}

namespace {
THojaPropiedades* hoja_en_curso = nullptr;
}  // namespace

THojaPropiedades* Hoja_En_Curso() { return hoja_en_curso; }

// Answers 1 for OK, 2 for Cancel, 0 when the program ended first, and -1 when there are no pages
// or no window, or when the modal driver gave up.
int Ejecuta_Hoja_Propiedades(const std::string& titulo, std::vector<PaginaHoja> paginas, int inicial) {
  kp::VentanaHeadless* v = Ventana_Programa();
  if (paginas.empty() || !v || !kp::IsWindow(v)) return -1;
  void* anterior = Ventana_Padre_Dialogos();
  THojaPropiedades hoja(titulo, std::move(paginas), kp::PuntosPorPulgada(v), inicial);
  // Saved and put back so that a sheet opened from a page of another leaves the outer one current
  // when it ends. The pointer is to a local, valid only during this call.
  THojaPropiedades* exterior = hoja_en_curso;
  hoja_en_curso = &hoja;
  const int fin = DialogoModal(v, hoja.Dialogo());
  hoja_en_curso = exterior;
  Set_Ventana_Padre_Dialogos(anterior);
  return fin;
}

// On false the procedure and parameter of pagina are left untouched and the loader's error text is
// dropped. The tab title is not set here; while it is empty the tab shows the template's caption.
bool Pagina_Recurso(int numero, ProcedimientoDialogo procedimiento, intptr_t parametro, PaginaHoja& pagina) {
  std::string error;
  const std::string carpeta = Carpeta_Recursos();
  if (carpeta.empty() || !CargaPlantilla(carpeta, numero, pagina.plantilla, error)) return false;
  pagina.procedimiento = std::move(procedimiento);
  pagina.parametro = parametro;
  return true;
}

}  // namespace kt_dialogos
