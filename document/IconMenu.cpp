#include "document/IconMenu.hpp"

#include <algorithm>
#include <cmath>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "document/EstadoBoton.hpp"
#include "document/MenusComandas.hpp"
#include "services/VectorComandas.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"
#include "platform/Sonido.hpp"

namespace {

namespace kp = kt_platform;

// Layout units (pixels at 96 dpi, times the scales).
constexpr int kAltoTitulo = 44;
constexpr int kAltoFila = 52;
constexpr int kAnchoTitulo = 102;
constexpr int kMargenMinimo = 15;
constexpr int kAltoFuente = 15;
constexpr int kPesoNegrita = 700;
// The command icon strip: 16 pixels a side per icon; its area at the outer
// side of a button.
constexpr int kLadoIcono = 16;
constexpr int kZonaIcono = 24;
constexpr int kTeclaIzquierda = 37, kTeclaArriba = 38, kTeclaDerecha = 39, kTeclaAbajo = 40, kTeclaEnter = 13;

const TColorIG kResalte(0xC56A31);       // highlight fill (blue)
const TColorIG kTextoResalte(0xFFFFFF);
const TColorIG kTexto(0x000000);
const TColorIG kMarcoMarcado(0x8080FF);  // light red
const TColorIG kBorde(0x705850);

// The command icon strip, loaded once for the whole run: 0 not tried, 1
// loaded, 2 failed (no icon is drawn).
struct TTiraIconos {
  TDibIG dib;
  int estado = 0;
};

TTiraIconos& Tira_Iconos() {
  static TTiraIconos* tira = new TTiraIconos;
  if (tira->estado == 0) {
    TStringNomFitx nombre("IconosComandas.bmp");
    nombre.Set_Path_Exe();
    DString error;
    tira->estado = tira->dib.ReadFile_BMP(nombre, error, nullptr) && tira->dib.AHeight() >= kLadoIcono ? 1 : 2;
  }
  return *tira;
}

// A copy of the bitmap mirrored left to right.
void Espejo(const TDibIG& origen, TDibIG& destino) {
  const int w = origen.Width(), h = origen.AHeight();
  destino.Crea(w, h, 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) destino.SetPixel(w - 1 - x, y, origen.GetPixel(x, y));
}

void Pinta_Dib(IDC& dc, const TRectIG& r, const TDibIG& dib) {
  dc.StretchDIBits(r, TRectIG(0, 0, dib.Width(), dib.AHeight()), dib, kp::kSrcCopy);
}

// The caption shown: language references replaced, first letter upper
// case, accelerator marks removed ("&&" stays one "&").
DString Texto_Item(const TItemComanda& item) {
  DString t = item.Nombre();
  Sustituye_Referencias_Idioma(t);
  DString sin;
  for (int i = 0; i < t.strlen(); ++i) {
    if (t[i] == '&' && t[i + 1] == '&') {
      sin += '&';
      ++i;
    } else if (t[i] != '&') {
      sin += t[i];
    }
  }
  sin.Primera_Letra_Mayusculas();
  return sin;
}

void Pitido() { kp::Pitido_Aviso(); }

// A filled rectangle with a one-pixel border in the pen's colour.
void Rectangulo(IDC& dc, const TRectIG& r, const TColorIG& relleno) {
  dc.SetBrush(relleno);
  dc.SetPen(kBorde, 1, 0);
  dc.Rectangle(r);
  dc.Rectangle_Vacio(TRectIG(r.left, r.top, r.right - 1, r.bottom - 1));
}

}  // namespace

TIconMenu::TIconMenu() : comandas_celdas(20, 20), color_fondo(0xC7C7CF) {}

TIconMenu::~TIconMenu() = default;

void TIconMenu::Init() {
  resaltado = ICONMENU_TITULO;
  pulsado = ICONMENU_NINGUNO;
  comanda_elegida = -1;
  primera_fila = 0;
  celdas_visibles = 0;
  margen_lateral = 0;
  tecla_abajo = 0;
  comandas_celdas.Borra_Todo(true);
}

void TIconMenu::Carga_Bitmaps() {
  if (estado_bitmaps != 0) return;
  struct {
    const char* nombre;
    TDibIG* dib;
  } ficheros[] = {{"center_on.bmp", &center_on}, {"center_sel.bmp", &center_sel}, {"right_on.bmp", &right_on},
                  {"right_sel.bmp", &right_sel}, {"bot_on.bmp", &bot_on},       {"bot_sel.bmp", &bot_sel}};
  estado_bitmaps = 1;
  for (auto& f : ficheros) {
    TStringNomFitx nombre;
    nombre.Set_Path_y_Fitx((TStringNomFitx::Ret_Path_Exe() + "\\symbols\\internal").c_str(), f.nombre);
    DString error;
    if (!f.dib->ReadFile_BMP(nombre, error, nullptr) || f.dib->Width() <= 0) estado_bitmaps = 2;
  }
  if (estado_bitmaps == 1) {
    Espejo(right_on, left_on_);
    Espejo(right_sel, left_sel_);
    Espejo(bot_on, bot_on_der_);
    Espejo(bot_sel, bot_sel_der_);
  }
}

int TIconMenu::Alto_Titulo() const { return static_cast<int>(kAltoTitulo * escala_celda); }

int TIconMenu::Numero_Paginas() const { return lista ? lista->Numero() : 0; }

void TIconMenu::Pinta(IDC& dc) {
  const int ppp = dc.Obten_hdc() ? dc.Obten_hdc()->PixelesPorPulgada() : 96;
  const int escala = std::max(1, ppp / 96);
  dc.multiplicador = escala;
  escala_pantalla = escala;
  escala_celda = escala_pantalla > 1.5 && rect.Height() < 500 ? 1.3 : escala_pantalla;

  dc.SetBrush(color_fondo);
  dc.SetPen(color_fondo, 1, 0);
  dc.Rectangle(rect);
  if (!lista || pagina < 0 || pagina >= lista->Numero() || !lista->Ocupado(pagina)) return;
  Carga_Bitmaps();
  dc.SetFont("Arial", kAltoFuente * escala, 0, 0, 0, kPesoNegrita);
  dc.SetBkMode(kp::kTransparente);

  const TItemComanda& item = (*lista)[pagina];
  const int alto_titulo = Alto_Titulo();
  margen_lateral = std::max(kMargenMinimo, static_cast<int>((rect.Width() - kAnchoTitulo * escala_pantalla) / 2));
  const TRectIG titulo(rect.left + margen_lateral, rect.top, rect.right - margen_lateral, rect.top + alto_titulo);
  Pinta_Titulo(dc, titulo);
  dc.SetTextColor(resaltado == ICONMENU_TITULO && estado_bitmaps == 2 ? kTextoResalte : kTexto);
  Pinta_Texto(dc, Texto_Item(item).c_str(), titulo, true);
  Pinta_Flecha(dc, TRectIG(rect.left, rect.top, titulo.left, titulo.bottom), true, resaltado == ICONMENU_IZQUIERDA);
  Pinta_Flecha(dc, TRectIG(titulo.right, rect.top, rect.right, titulo.bottom), false,
               resaltado == ICONMENU_DERECHA);

  comandas_celdas.Borra_Todo(true);
  int k = 0;
  const int medio = (rect.left + rect.right) / 2;
  if (item.sublista) {
    for (int i = 0; i < item.sublista->Numero(); ++i) {
      if (!item.sublista->Ocupado(i)) continue;
      const int id = (*item.sublista)[i].id;
      int tipo = 1;
      bool marcado = false, visible = true, activo = true;
      if (visor && datos)
        Obten_Estado_Boton(static_cast<TComandasKartovel>(id), tipo, marcado, visible, activo, visor, datos,
                           nullptr);
      if (id == COMANDA_SEPARADOR || !visible || !activo) continue;
      const int fila = k / 2 - primera_fila;
      const bool derecha = k % 2 == 1;
      const int arriba = rect.top + static_cast<int>((kAltoTitulo + kAltoFila * fila) * escala_celda);
      const TRectIG r(derecha ? medio : rect.left, arriba, derecha ? rect.right : medio,
                      arriba + static_cast<int>(kAltoFila * escala_celda));
      Pinta_Boton(dc, r, id, derecha, resaltado == k, marcado);
      dc.SetTextColor(resaltado == k && estado_bitmaps == 2 ? kTextoResalte : kTexto);
      const TRectIG texto = derecha ? TRectIG(r.left + 3, r.top, r.right - 27, r.bottom)
                                    : TRectIG(r.left + 27, r.top, r.right - 2, r.bottom);
      Pinta_Texto(dc, Texto_Item((*item.sublista)[i]).c_str(), texto, false);
      comandas_celdas.Inserta(&id);
      ++k;
    }
  }
  celdas_visibles = k;
  dc.RestoreFont();
  dc.RestorePen();
  dc.RestoreBrush();
}

void TIconMenu::Pinta_Titulo(IDC& dc, const TRectIG& titulo) {
  const bool resaltado_titulo = resaltado == ICONMENU_TITULO;
  if (estado_bitmaps == 1) {
    Pinta_Dib(dc, titulo, resaltado_titulo ? center_sel : center_on);
    return;
  }
  Rectangulo(dc, titulo, resaltado_titulo ? kResalte : color_fondo);
}

void TIconMenu::Pinta_Flecha(IDC& dc, const TRectIG& r, bool izquierda, bool resaltada) {
  if (r.Width() <= 0) return;
  if (estado_bitmaps == 1) {
    Pinta_Dib(dc, r, izquierda ? (resaltada ? left_sel_ : left_on_) : (resaltada ? right_sel : right_on));
    return;
  }
  Rectangulo(dc, r, resaltada ? kResalte : color_fondo);
  // A four-point arrow outline pointing out of the title.
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int w = std::max(3, std::min(r.Width(), r.Height()) / 4), s = izquierda ? -1 : 1;
  const TPointIG p[4] = {{cx + s * w, cy}, {cx - s * w, cy - w}, {cx - s * w / 3, cy}, {cx - s * w, cy + w}};
  dc.SetPen(resaltada ? kTextoResalte : kTexto, 1, 0);
  for (int i = 0; i < 4; ++i) dc.Line(p[i], p[(i + 1) % 4]);
}

void TIconMenu::Pinta_Boton(IDC& dc, const TRectIG& r, int id, bool derecha, bool resaltado_boton, bool marcado) {
  if (estado_bitmaps == 1) {
    const TDibIG& fondo =
        derecha ? (resaltado_boton ? bot_sel_der_ : bot_on_der_) : (resaltado_boton ? bot_sel : bot_on);
    Pinta_Dib(dc, r, fondo);
  } else if (resaltado_boton) {
    dc.SetBrush(kResalte);
    dc.SetPen(kResalte, 1, 0);
    dc.Rectangle(r);
  }
  const int icono = IDiconComanda(id, marcado);
  TTiraIconos& tira = Tira_Iconos();
  if (icono < 0 || tira.estado != 1 || (icono + 1) * kLadoIcono > tira.dib.Width()) return;
  const int zona = derecha ? r.right - 3 - kZonaIcono : r.left + 3;
  const int x = zona + (kZonaIcono - kLadoIcono) / 2;
  const int y = (r.top + r.bottom - kLadoIcono) / 2;
  const TRectIG destino(x, y, x + kLadoIcono, y + kLadoIcono);
  dc.StretchDIBits(destino, TRectIG(icono * kLadoIcono, 0, (icono + 1) * kLadoIcono, kLadoIcono), tira.dib,
                   kp::kSrcCopy);
  if (marcado) {
    dc.SetPen(kMarcoMarcado, 1, 0);
    for (int m = 1; m <= 2; ++m) {
      const TRectIG f(destino.left - m, destino.top - m, destino.right + m - 1, destino.bottom + m - 1);
      dc.Line(f.left, f.top, f.right, f.top);
      dc.Line(f.right, f.top, f.right, f.bottom);
      dc.Line(f.right, f.bottom, f.left, f.bottom);
      dc.Line(f.left, f.bottom, f.left, f.top);
    }
  }
}

void TIconMenu::Pinta_Texto(IDC& dc, const char* texto, TRectIG r, bool centrado_simple) {
  const TSizeIG extension = dc.GetTextExtent(texto);
  if (centrado_simple || extension.cx <= r.Width()) {
    dc.DrawTextW(texto, -1, r, kp::kDtCenter | kp::kDtVCenter | kp::kDtSingleLine | kp::kDtNoPrefix);
    return;
  }
  TRectIG medida = r;
  dc.DrawTextW(texto, -1, medida, kp::kDtCenter | kp::kDtWordBreak | kp::kDtCalcRect | kp::kDtNoPrefix);
  const int alto_texto = medida.Height();
  TRectIG centrado(r.left, r.top + std::max(0, (r.Height() - alto_texto) / 2), r.right, r.bottom);
  dc.DrawTextW(texto, -1, centrado, kp::kDtCenter | kp::kDtWordBreak | kp::kDtNoPrefix);
}

void TIconMenu::Repintate() {
  if (!Obten_hdc() || rect.Width() <= 0 || rect.Height() <= 0) return;
  IDCdir temporal;
  temporal.BeginPaintDib(TRectIG(0, 0, rect.Width(), rect.Height()), Obten_hwnd());
  if (temporal.Obten_hdc()) temporal.Obten_hdc()->PonPixelesPorPulgada(Obten_hdc()->PixelesPorPulgada());
  const TRectIG propio = rect;
  rect = TRectIG(0, 0, propio.Width(), propio.Height());
  Pinta(temporal);
  rect = propio;
  multiplicador = temporal.multiplicador;
  TRectIG destino = rect;
  temporal.EndPaintDib(*this, destino);
}

int TIconMenu::Elemento(const TPointIG& p) const {
  if (p.y < rect.top + Alto_Titulo()) {
    if (p.x < rect.left + margen_lateral) return ICONMENU_IZQUIERDA;
    if (p.x > rect.right - margen_lateral) return ICONMENU_DERECHA;
    return ICONMENU_TITULO;
  }
  // The title row's height is rounded down: a point on its last fraction
  // of a pixel belongs to the first row of buttons.
  const int fila = std::max(
      0, static_cast<int>(std::floor((p.y - rect.top - kAltoTitulo * escala_celda) / (kAltoFila * escala_celda))));
  return fila * 2 + (p.x >= (rect.left + rect.right) / 2 ? 1 : 0);
}

void TIconMenu::MouseDown(const TPointIG& p) {
  resaltado = pulsado = Elemento(p);
  Repintate();
}

void TIconMenu::MouseMove(const TPointIG& p) {
  const int e = Elemento(p);
  if (e == resaltado) return;
  resaltado = e;
  pulsado = ICONMENU_NINGUNO;
  Repintate();
}

void TIconMenu::MouseUp(const TPointIG& p, bool& cerrar) {
  cerrar = false;
  const int e = Elemento(p);
  if (e != resaltado) {
    resaltado = e;
    pulsado = ICONMENU_NINGUNO;
    Repintate();
    return;
  }
  if (e == pulsado) Click(e, cerrar);
}

void TIconMenu::Cambia_Pagina(int paso) {
  const int n = Numero_Paginas();
  if (n <= 0) return;
  pagina = ((pagina + paso) % n + n) % n;
  Repintate();
}

void TIconMenu::Click(int elemento, bool& cerrar) {
  cerrar = false;
  if (elemento >= 0) {
    comanda_elegida = elemento < comandas_celdas.Numero() ? comandas_celdas[elemento] : -1;
    // The asterisk sound, or the default one for command 11: both are the
    // platform's one warning beep.
    Pitido();
    cerrar = true;
  } else if (elemento == ICONMENU_IZQUIERDA || elemento == ICONMENU_DERECHA) {
    Pitido();
    Cambia_Pagina(elemento == ICONMENU_IZQUIERDA ? -1 : 1);
  }
}

void TIconMenu::Resalta(int elemento) {
  resaltado = elemento;
  Repintate();
}

void TIconMenu::TeclaDown(int tecla) { tecla_abajo = tecla; }

void TIconMenu::TeclaUp(int tecla, bool& cerrar) {
  if (tecla_abajo == 0) return;
  tecla_abajo = 0;
  pulsado = ICONMENU_NINGUNO;
  cerrar = false;
  const bool boton = resaltado >= 0;
  switch (tecla) {
    case kTeclaAbajo:
      Pitido();
      if (!boton && celdas_visibles > 0) Resalta(0);
      else if (boton && resaltado + 2 < celdas_visibles) Resalta(resaltado + 2);
      break;
    case kTeclaArriba:
      Pitido();
      if (boton && resaltado >= 2) Resalta(resaltado - 2);
      else if (resaltado != ICONMENU_TITULO) Resalta(ICONMENU_TITULO);
      break;
    case kTeclaDerecha:
      Pitido();
      if (resaltado == ICONMENU_NINGUNO) resaltado = 0;
      else if (resaltado == ICONMENU_TITULO || resaltado == ICONMENU_DERECHA) Cambia_Pagina(1);
      else if (resaltado == ICONMENU_IZQUIERDA) Resalta(ICONMENU_TITULO);
      else if (resaltado + 1 < celdas_visibles) Resalta(resaltado + 1);
      break;
    case kTeclaIzquierda:
      Pitido();
      if (resaltado == ICONMENU_NINGUNO) resaltado = 0;
      else if (resaltado == ICONMENU_TITULO || resaltado == ICONMENU_IZQUIERDA) Cambia_Pagina(-1);
      else if (resaltado == ICONMENU_DERECHA) Resalta(ICONMENU_TITULO);
      else if (resaltado > 0) Resalta(resaltado - 1);
      break;
    case kTeclaEnter:
      if (boton) Click(resaltado, cerrar);
      else if (resaltado == ICONMENU_IZQUIERDA || resaltado == ICONMENU_DERECHA) Cambia_Pagina(resaltado == ICONMENU_IZQUIERDA ? -1 : 1);
      break;
    default:
      break;
  }
}
