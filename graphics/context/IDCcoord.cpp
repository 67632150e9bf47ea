/*
 * Carries map positions to pixels and back in two steps. Plano projects a position to plane
 * metres, or takes its x and y as they are when entrada_proyectada is set, and the matrices of the
 * base class do the rest; cvar_inv runs the same steps in reverse. Scales, the visibility test and
 * dimension lines build on these conversions. A replaced projection moves to retiradas_, so its
 * address stays usable for a while.
 */
#include "graphics/context/IDCcoord.hpp"

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/RectCoord.hpp"
#include "geodesy/Unidades.hpp"

namespace {

// Positions are held in the working datum.
constexpr int kDatumTrabajo = -1;
constexpr double kFallo = -10000.0;
constexpr int kRetiradasMax = 10;

}  // namespace

IDCcoord::IDCcoord() : retiradas_(10, 10, true) {}

IDCcoord::~IDCcoord() { delete proyeccion_; }

void IDCcoord::Pide_Repintar(const TTipoInvalidate*) {}
void IDCcoord::Pide_Repintar2(const TTipoInvalidate*) {}
void IDCcoord::Envia_Mensaje(unsigned int, uintptr_t) {}

// Projection.

TProyeccion* IDCcoord::Proyeccion() const {
  return proyeccion_ && !proyeccion_->Esta_Vacia() ? proyeccion_ : nullptr;
}

void IDCcoord::Set_Proyeccion(TProyeccion& p) {
  if (proyeccion_ && proyeccion_->Misma_Proyeccion(p)) return;
  // Copied before the old projection is retired, because retiring can drop the oldest entry of the
  // list and p may be that very object. The copy is set to metres because the scales here are in
  // pixels per metre.
  auto* copia = new TProyeccion(p);
  copia->SetUnidadMetros(true);
  CondenaProeccion(proyeccion_);
  proyeccion_ = copia;
}

void IDCcoord::Proyeccion_NULL() {
  delete proyeccion_;
  proyeccion_ = nullptr;
}

void IDCcoord::CondenaProeccion(TProyeccion* p) {
  if (!p) return;
  if (retiradas_.Numero() >= kRetiradasMax) retiradas_.Quita(0);
  retiradas_.Inserta_En_VectorP(p, -1);
}

// Forward conversions.

bool IDCcoord::Plano(const TPuntoCoord& c, vector3D& plano) const {
  if (entrada_proyectada) {
    plano = vector3D(c.x, c.y, 0.0);
    return true;
  }
  const TProyeccion* p = Proyeccion();
  return c.Rellenado() && p && p->Coords_a_Proyeccion3D(c, plano, kDatumTrabajo);
}

bool IDCcoord::cvar(const TPuntoCoord& c, vector2D& q) const {
  vector3D plano;
  if (!Plano(c, plano)) {
    q = vector2D(kFallo, kFallo);
    return false;
  }
  cvar_matrix(plano, q);
  return true;
}

bool IDCcoord::cvar(const TPuntoCoord& c, TPointIG& q) const {
  vector2D r;
  if (!cvar(c, r)) return false;
  q = TPointIG(Pixel_Truncado(r.x), Pixel_Truncado(r.y));
  return true;
}

bool IDCcoord::cvar(const TPuntoGrados& g, TPointIG& q) const {
  TPuntoCoord c;
  c = g;
  return cvar(c, q);
}

bool IDCcoord::cvarw(const TPuntoCoord& c, vector3D& q) const {
  vector3D plano;
  if (!Plano(c, plano)) {
    q = vector3D(kFallo, kFallo, 1.0);
    return false;
  }
  return cvarw_matrix(vector2D(plano.x, plano.y), q);
}

bool IDCcoord::cvar2(const vector2D& plane, TPointIG& q) const {
  // The projection is only tested for, not applied. Unlike cvar, this fails without one even when
  // entrada_proyectada is set.
  if (!Proyeccion()) {
    q = TPointIG(static_cast<int>(kFallo), static_cast<int>(kFallo));
    return false;
  }
  return cvar_matrix(vector3D(plane.x, plane.y, 0.0), q);
}

bool IDCcoord::cvar(const TRectCoord& r, TRectIG& out) const {
  if (!r.rellenado) return false;
  try {
    TPointIG a, b;
    // Only the corners p1 and p2 are converted, so in a rotated view the result need not enclose
    // all of r.
    if (!cvar(r.p1.A_PuntoCoord(), a)) a = TPointIG(0, 0);
    if (!cvar(r.p2.A_PuntoCoord(), b)) b = TPointIG(0, 0);
    out = TRectIG(a, b);
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

// Inverse conversions.

bool IDCcoord::cvar_inv(const vector2D& pixel, TPuntoCoord& c) const {
  vector2D plano;
  const bool ok = cvar_inv_matrix(pixel, plano);
  const TProyeccion* p = Proyeccion();
  if (ok && (!p || entrada_proyectada)) {
    c.Set_xy(plano);
    return true;
  }
  // p is not null here: a true ok with a null p has returned above, and a false ok ends the test
  // before p is used.
  if (ok && p->Proyeccion_a_Coords2D(plano, c, kDatumTrabajo)) return c.Verifica_NoAberrante();
  c = TPuntoUTM();
  return false;
}

bool IDCcoord::cvar_inv(const TPointIG& pixel, TPuntoCoord& c) const {
  return cvar_inv(vector2D(pixel.x, pixel.y), c);
}

bool IDCcoord::cvar_inv(const TRectIG& r, TRectCoord& out) const {
  try {
    TPuntoCoord a, b;
    cvar_inv(TPointIG(r.left, r.top), a);
    cvar_inv(TPointIG(r.right, r.bottom), b);
    out.Vacia();
    out.Incre_Punto(a, 0.0, false);
    out.Incre_Punto(b, 0.0, false);
    return true;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    return false;
  }
}

// Scale.

double IDCcoord::EscalaMpix() const {
  const double e = Escala();
  return e < 1e-5 ? 0.0 : 1.0 / e;
}

double IDCcoord::EscalaPuntY(int row) const {
  if (!perspectiva) return Escala();
  // With base 0.2 and slope 0.001, row 300 has 0.2 + 300 * 0.001 = 0.5 pixels per metre.
  return escala_persp_base + row * escala_persp_pendiente;
}

double IDCcoord::EscalaPunt(const TPuntoCoord& c) const {
  if (!perspectiva) return Escala();
  vector2D q;
  if (!cvar(c, q)) return -1.0;
  return escala_persp_base + q.y * escala_persp_pendiente;
}

// Visibility and measuring.

bool IDCcoord::Rect_Visible(const TRectCoord& r) const {
  if (!r.rellenado) return false;
  TPuntoCoord esquinas[4];
  r.Obten_Esquinas(esquinas);
  TPointIG p[4];
  bool alguna = false;
  // The |= does not short-circuit, so all four corners are converted even after one succeeds; the
  // side tests below read every p[i].
  for (int i = 0; i < 4; i++) alguna |= cvar(esquinas[i], p[i]);
  if (perspectiva) return alguna;
  const TRectIG cliente = GetClientRect();
  auto todas = [&p](auto cond) { return cond(p[0]) && cond(p[1]) && cond(p[2]) && cond(p[3]); };
  // r is ruled out only when all four corners lie beyond the same side, as x values 800, 850, 900
  // and 950 do for right = 800. A rotated r that passes just outside a corner of the client area
  // still answers true, so the test errs towards drawing.
  if (todas([&](const TPointIG& q) { return q.x >= cliente.right; })) return false;
  if (todas([&](const TPointIG& q) { return q.x <= cliente.left; })) return false;
  if (todas([&](const TPointIG& q) { return q.y <= cliente.top; })) return false;
  if (todas([&](const TPointIG& q) { return q.y >= cliente.bottom; })) return false;
  return true;
}

void IDCcoord::GetRectProyView(TRectCoordf& r) const {
  int w = 0, h = 0;
  Obten_Tamany_View(w, h);
  // All four corners are needed, since in a rotated view any of them can hold the extreme x or y.
  const TPointIG esquinas[4] = {TPointIG(0, 0), TPointIG(w, 0), TPointIG(0, h), TPointIG(w, h)};
  for (const TPointIG& e : esquinas) {
    TPuntoCoord c;
    cvar_inv(e, c);
    r.Incre_Punto(c);
  }
}

void IDCcoord::CotaDistancia(const TPuntoCoord& a, const TPuntoCoord& b, int head, int i, bool filled, int offset) {
  TPointIG pa, pb;
  if (!cvar(a, pa)) pa = TPointIG(0, 0);
  if (!cvar(b, pb)) pb = TPointIG(0, 0);
  // Measured between the positions, not the pixels, so the label stays right even for an end that
  // was put at (0, 0).
  double metros = a.Distancia(b, DIST_ESFERA);
  TEnumUnidades unidad{};
  DString texto;
  Unidades().Convierte_a_Longitud_Oportuna(metros, unidad, texto, true, 0, true);
  CotaLineal(pa, pb, head, i, filled, texto.c_str(), offset, true);
}
