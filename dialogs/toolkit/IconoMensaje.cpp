/*
 * Draws the sign of a message box from plain shapes and one character, scaled to the rectangle
 * given. Pinta_Icono_Mensaje takes the shorter side as the size, then either hands over to Aviso
 * or paints Disco first and the cross or letter on top of it. Each helper restores the pen and
 * brush it sets, but the text colour stays changed on return.
 */
#include "dialogs/toolkit/IconoMensaje.hpp"

#include <algorithm>

#include "graphics/context/IDC.hpp"
#include "platform/DrawText.hpp"

namespace kp = kt_platform;

namespace {

const TColorIG kBlanco(255, 255, 255);
const TColorIG kNegro(0, 0, 0);
const TColorIG kRojo(200, 30, 30);
const TColorIG kAzul(40, 90, 200);
const TColorIG kAmarillo(250, 210, 40);

void Aviso(IDC& dc, const TRectIG& r, int lado) {
  const int cx = (r.left + r.right) / 2, arriba = (r.top + r.bottom - lado) / 2;
  // In a 32 by 32 rectangle at the origin the apex is (16, 0) and the base runs from (32, 32) to
  // (0, 32).
  const TPointIG triangulo[3] = {{cx, arriba}, {cx + lado / 2, arriba + lado}, {cx - lado / 2, arriba + lado}};
  dc.SetPen(kNegro, 1, 0);
  dc.SetBrush(kAmarillo);
  dc.Polygon(triangulo, 3);
  dc.RestoreBrush();
  dc.RestorePen();
  // The mark is centred in the lower two thirds, where the triangle is wide enough to hold it.
  TRectIG t(cx - lado / 2, arriba + lado / 3, cx + lado / 2, arriba + lado);
  dc.SetTextColor(kNegro);
  dc.DrawTextW("!", -1, t, kp::kDtCenter | kp::kDtVCenter | kp::kDtSingleLine | kp::kDtNoPrefix);
}

void Disco(IDC& dc, const TRectIG& r, int lado, const TColorIG& fondo) {
  const TPointIG c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  dc.SetPen(fondo, 1, 0);
  dc.SetBrush(fondo);
  dc.CircleSolid(c, lado / 2.0);
  dc.RestoreBrush();
  dc.RestorePen();
}

void Cruz(IDC& dc, const TRectIG& r, int lado) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, d = lado / 4;
  // The stroke grows with the sign but stays at least 2 pixels wide: 4 for a side of 32.
  dc.SetPen(kBlanco, std::max(2, lado / 8), 0);
  dc.Line(cx - d, cy - d, cx + d, cy + d);
  dc.Line(cx - d, cy + d, cx + d, cy - d);
  dc.RestorePen();
}

}  // namespace

void Pinta_Icono_Mensaje(IDC& dc, const TRectIG& r, char tipo) {
  const int lado = std::min(r.Width(), r.Height());
  // Below 4 pixels nothing is drawn; this also covers empty rectangles.
  if (lado < 4) return;
  if (tipo == '!') {
    Aviso(dc, r, lado);
    return;
  }
  Disco(dc, r, lado, tipo == 'X' ? kRojo : kAzul);
  if (tipo == 'X') {
    Cruz(dc, r, lado);
    return;
  }
  // DrawTextW gets a copy because r is const.
  TRectIG t = r;
  dc.SetTextColor(kBlanco);
  dc.DrawTextW(tipo == '?' ? "?" : "i", -1, t, kp::kDtCenter | kp::kDtVCenter | kp::kDtSingleLine | kp::kDtNoPrefix);
}
