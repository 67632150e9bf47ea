// The photo viewer (dialog 173): one picture file shown as large as fits
// 230 x 230 pixels (small pictures at most 1.04 times their size), centred
// on the screen. One viewer at a time: a request while it is open loads the
// new picture into it.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/DialogosKartovel.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/DrawText.hpp"
#include "platform/Window.hpp"

namespace kd = kt_dialogos;
namespace kp = kt_platform;

namespace {

// (Re)loads the picture named in the state.
constexpr uint32_t kWmCargaFoto = 13905;
constexpr int kLadoVisor = 230;  // [pixels] of the largest window
constexpr int kLadoMinimo = 50;  // [pixels] of the smallest window side
constexpr double kAmpliacionMaxima = 1.04;
const TColorIG kFondoVisor(0, 0, 0);

struct EstadoVisorFotos {
  TStringNomFitx nombre;
  std::unique_ptr<TDibIGformat> foto = std::make_unique<TDibIGformat>();
  kp::VentanaHeadless* ventana = nullptr;
  bool abierto = false;
  DString error;
};
EstadoVisorFotos& Estado() {
  static EstadoVisorFotos* e = new EstadoVisorFotos;
  return *e;
}

void Carga(kd::TDialogo& d) {
  EstadoVisorFotos& e = Estado();
  e.error.Vacia();
  e.foto = std::make_unique<TDibIGformat>();
  int ancho = kLadoVisor, alto = kLadoVisor;
  if (e.foto->Lee(e.nombre, e.error, nullptr) && e.foto->Width() > 0 && e.foto->AHeight() > 0) {
    const int w = e.foto->Width(), h = e.foto->AHeight();
    double fx = static_cast<double>(kLadoVisor) / w, fy = static_cast<double>(kLadoVisor) / h;
    if (fx > 1.0) fx = kAmpliacionMaxima;
    if (fy > 1.0) fy = kAmpliacionMaxima;
    const double f = std::min(fx, fy);
    ancho = std::max(kLadoMinimo, static_cast<int>(w * f));
    alto = std::max(kLadoMinimo, static_cast<int>(h * f));
  } else if (e.error.IsEmpty()) {
    e.error = e.nombre.c_str();
  }
  d.CambiaTamanyo(ancho, alto);
}

void Pinta(const kd::DibujoItem& p) {
  EstadoVisorFotos& e = Estado();
  IDC& dc = *p.dc;
  const TRectIG cliente(p.rect.left, p.rect.top, p.rect.right, p.rect.bottom);
  dc.SetPen(kFondoVisor, 1, 0);
  dc.SetBrush(kFondoVisor);
  dc.Rectangle(cliente);
  dc.RestoreBrush();
  dc.RestorePen();
  if (!e.error.IsEmpty()) {
    TRectIG r = cliente;
    dc.SetTextColor(TColorIG(255, 255, 255));
    dc.DrawTextW(e.error.c_str(), -1, r, kp::kDtWordBreak | kp::kDtNoPrefix);
    return;
  }
  // Without a picture (a request came before its reload) only the
  // background: its zero width must not be divided by.
  const int w = e.foto->Width(), h = e.foto->AHeight();
  if (w <= 0 || h <= 0) return;
  const int cw = cliente.Width(), ch = cliente.Height();
  const double sx = static_cast<double>(cw) / w, sy = static_cast<double>(ch) / h;
  TRectIG destino = cliente;
  if (sx > sy) {
    const int dw = static_cast<int>(w * sy);
    destino.left = cliente.left + (cw - dw) / 2;
    destino.right = destino.left + dw;
  } else {
    const int dh = static_cast<int>(h * sx);
    destino.top = cliente.top + (ch - dh) / 2;
    destino.bottom = destino.top + dh;
  }
  dc.StretchDIBits(destino, TRectIG(0, 0, w, h), *e.foto, kp::kSrcCopy);
}

intptr_t Procedimiento(kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) {
  switch (m) {
    case kd::kWmInitDialog:
      kd::Inicia_Dialogo(d);
      d.MuestraOk(false);
      Estado().ventana = d.Ventana();
      d.Ventana()->PostMessage(kWmCargaFoto, 0, 0);
      return 1;
    case kWmCargaFoto:
      Carga(d);
      return 0;
    case kp::kWmPaint:
      Pinta(*reinterpret_cast<const kd::DibujoItem*>(l));
      return 0;
    case kp::kWmLButtonDown:
      d.EndDialog(kd::kIdCancel);
      return 0;
    case kp::kWmCommand: {
      const int id = static_cast<int>(w & 0xFFFF);
      if ((w >> 16) == kd::kBnClicked && (id == kd::kIdOk || id == kd::kIdCancel)) d.EndDialog(id);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

void TDialogosKartovel::Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx& fichero) {
  EstadoVisorFotos& e = Estado();
  e.nombre = fichero;
  e.foto = std::make_unique<TDibIGformat>();
  if (e.abierto) {
    if (e.ventana) e.ventana->PostMessage(kWmCargaFoto, 0, 0);
    return;
  }
  e.abierto = true;
  kd::Lanza_Dialogo(173, Procedimiento);
  e.abierto = false;
  e.ventana = nullptr;
}
