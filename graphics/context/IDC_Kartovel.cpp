#include "graphics/context/IDC_Kartovel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"

namespace {

// The pixel error at which the view counts as pinned [pixels].
constexpr double kErrorAjuste = 0.01;
constexpr int kPasosAjuste = 10;
// Flat-view corrections tried when the perspective steps do not settle.
constexpr int kPasadasPlanas = 2;

}  // namespace

IDC_Kartovel::IDC_Kartovel() { contexto = this; }

IDC_Kartovel::~IDC_Kartovel() = default;

void IDC_Kartovel::Obten_Tamany_View(int& w, int& h) const {
  w = rect_fijo.Width();
  h = rect_fijo.Height();
}

TRectIG IDC_Kartovel::GetClientRect() const {
  if (usa_rect_fijo) return rect_fijo;
  int w = 0, h = 0;
  Obten_Tamany_View(w, h);
  return TRectIG(0, 0, w, h);
}

void IDC_Kartovel::Cambio_Escala(double s) { escala_reportada = s; }

// The view transform.

bool IDC_Kartovel::Calcula_Matriz_Vista() {
  const TRectIG cliente = GetClientRect();
  const TPointIG centro = cliente.Centro();
  const double cx = centro.x, cy = centro.y;
  if (perspectiva) {
    // w = 1 - y sin(tilt) tan(pi/8) / cy: rows further up lie further away.
    const double t = inclinacion;
    TMatriz3 p;
    p.m[0][0] = std::cos(t);
    p.m[1][1] = std::cos(t) * std::cos(t);
    p.m[2][1] = -std::sin(t) * std::tan(std::numbers::pi / 8.0) / std::max(cy, 1.0);
    p.m[2][2] = 1.0;
    p.m[0][1] = p.m[0][2] = p.m[1][0] = p.m[1][2] = p.m[2][0] = 0.0;
    matriz_perspectiva = TMatriz3Desp(vector2D(cx, cy)) * p * TMatriz3Desp(vector2D(-cx, -cy));
    const double sobre = std::max((t - 0.5) * 2.7027027027027026, 0.0);
    y_horizonte = Pixel_Truncado(sobre * cliente.Height() * 0.1);
  }
  matriz_escala = TMatrizEscala(escala);
  rotacion = rumbo - rotacion_offset;
  matriz_rotacion = TMatriz3Giro(rotacion);
  matriz_origen = TMatriz3Desp(-origen);

  TMatriz3 t;
  if (perspectiva) t = t * matriz_perspectiva;
  t = t * matriz_correccion * matriz_origen * matriz_escala * matriz_rotacion * matriz_base;
  matriz = t;
  if (!Calcula_Inversa()) return false;

  if (perspectiva) {
    // Pixels per metre along the bottom and the top row.
    TPuntoCoord a, b, c, d;
    cvar_inv(vector2D(cx, 2 * cy), a);
    cvar_inv(vector2D(cx + 100, 2 * cy), b);
    cvar_inv(vector2D(cx, 0), c);
    cvar_inv(vector2D(cx + 100, 0), d);
    const double abajo = a.Distancia(b, DIST_ESFERA);
    const double arriba = c.Distancia(d, DIST_ESFERA);
    double s_arriba = escala, s_abajo = escala;
    if (abajo > 1e-6 && arriba > 1e-6) {
      s_arriba = 100.0 / arriba;
      s_abajo = 100.0 / abajo;
    }
    escala_persp_base = s_arriba;
    escala_persp_pendiente = (s_abajo - s_arriba) / std::max(2 * cy, 1.0);
  }
  return true;
}

void IDC_Kartovel::Zoom_Escala(double f, const TTipoInvalidate* request) {
  escala *= f;
  if (limita_escala) escala = std::clamp(escala, kEscalaMinima, kEscalaMaxima);
  // The place is settled on the flat view.
  const bool con_perspectiva = perspectiva;
  perspectiva = false;
  Calcula_Matriz_Vista();
  Recentra();
  Calcula_Matriz_Vista();
  Actualiza_Scrolls();
  perspectiva = con_perspectiva;
  if (perspectiva) Calcula_Matriz_Vista();
  repintar_pendiente = true;
  Pide_Repintar(request);
  Cambio_Escala(escala);
}

void IDC_Kartovel::Corrige(const vector2D& d) { matriz_correccion = matriz_correccion * TMatriz3Desp(-d); }

void IDC_Kartovel::Centra_En(const TPuntoCoord& c, double scale) {
  if (perspectiva) {
    Ajusta_Punto_A_Pixel(c, GetClientRect().Centro(), nullptr);
    return;
  }
  if (Escala() != 0.0) Zoom_Escala(scale / Escala(), nullptr);
  Calcula_Rect_Vista();
  vector2D p;
  cvar(c, p);
  const TPointIG centro = rect_vista.Centro();
  Corrige(p - vector2D(centro.x, centro.y));
  Calcula_Matriz_Vista();
  Calcula_Rect_Total();
  Actualiza_Scrolls();
  Pide_Repintar(nullptr);
  Cambio_Escala(scale);
}

void IDC_Kartovel::Zoom_A_Rect(const TRectCoord& r, bool margin) {
  TPuntoCoord c;
  if (!r.Centro(c)) return;
  double w = 0.0, h = 0.0;
  if (entrada_proyectada) {
    w = std::fabs(r.p2.Get_x() - r.p1.Get_x());
    h = std::fabs(r.p2.Get_y() - r.p1.Get_y());
  } else {
    w = r.Ancho();
    h = r.Alto();
    // A Mercator plane holds 1 / cos(latitude) of its units per ground
    // metre: measured in metres the rectangle would overflow the view.
    const TProyeccion* p = Proyeccion();
    TPuntoGrados g;
    if (p && p->GetTipo() == PROY_MERCATOR && c.A_Grados(g, -1) && std::fabs(g.y) < 89.0) {
      const double k = 1.0 / std::cos(g.y * std::numbers::pi / 180.0);
      w *= k;
      h *= k;
    }
  }
  Calcula_Rect_Vista();
  const double W = rect_vista.Width(), H = rect_vista.Height();
  double s = 0.0;
  if (w >= 1.0 && h >= 1.0) {
    s = std::min(W / w, H / h);
  } else if (w >= 1.0) {
    s = W / w;
  } else if (h >= 1.0) {
    s = H / h;
  } else {
    return;
  }
  if (margin) s *= 0.9;
  Centra_En(c, s);
  Pide_Repintar(nullptr);
}

// One correction: the error of c's pixel against the target, removed.
// False when the error was already within kErrorAjuste.
bool IDC_Kartovel::Paso_Ajuste(const TPuntoCoord& c, const TPointIG& target, vector2D& p) {
  cvar(c, p);  // a failed conversion leaves the previous pixel
  const vector2D d = p - vector2D(target.x, target.y);
  Corrige(d);
  Calcula_Matriz_Vista();
  return std::fabs(d.x) > kErrorAjuste || std::fabs(d.y) > kErrorAjuste;
}

void IDC_Kartovel::Ajusta_Punto_A_Pixel(const TPuntoCoord& c, const TPointIG& target,
                                        const TTipoInvalidate* request) {
  vector2D p(target.x, target.y);
  for (int pasada = 0;; pasada++) {
    bool llegado = false;
    for (int paso = 0; paso < kPasosAjuste && !llegado; paso++) {
      Calcula_Matriz_Vista();
      llegado = !Paso_Ajuste(c, target, p);
    }
    if (llegado || pasada == kPasadasPlanas) break;
    // The perspective correction did not settle: correct on the flat view,
    // then once more under perspective, and try again.
    const bool con_perspectiva = perspectiva;
    perspectiva = false;
    Calcula_Matriz_Vista();
    Paso_Ajuste(c, target, p);
    perspectiva = con_perspectiva;
    Calcula_Matriz_Vista();
    Paso_Ajuste(c, target, p);
  }
  Calcula_Rect_Total();
  Actualiza_Scrolls();
  Pide_Repintar(request);
  Cambio_Escala(escala);
}

bool IDC_Kartovel::Obten_Centro(TPuntoCoord& c, double& scale) const {
  const TProyeccion* p = Proyeccion();
  if (!p) {
    scale = 0.0;
    return false;
  }
  scale = Escala();
  return p->Proyeccion_a_Coords2D(punto_referencia, c, -1);
}

void IDC_Kartovel::Marca_Movido() {
  movido_usuario = true;
  quieta_hasta.Set_Ahora();
  quieta_hasta += TDifTemps(kSegundosQuieta);
}

void IDC_Kartovel::Inicia_Tiempo_Desplazado() { Marca_Movido(); }

// Gestures.

void IDC_Kartovel::Vista_Movida(const TPointIG&) {
  Calcula_Matriz_Vista();
  if (sigue_arrastre) {
    const TPointIG d(punto_actual - punto_pulsado);
    arrastre_x = d.x;
    arrastre_y = d.y;
  } else {
    repintar_pendiente = true;
  }
  moviendo = true;
  Pide_Repintar(nullptr);
  Marca_Movido();
}

void IDC_Kartovel::Gira_Arrastrando(const vector2D& d) {
  rumbo += d.x * 0.01;
  Zoom_Escala(1.0, nullptr);
}

void IDC_Kartovel::Inclina_Arrastrando(const vector2D& d) {
  if (!perspectiva) return;
  inclinacion = std::clamp(inclinacion + d.y * 0.001, 0.0, kInclinacionMaxima);
  Zoom_Escala(1.0, nullptr);
}

void IDC_Kartovel::Fin_Desplazamiento(bool repaint) {
  // The release may have moved the origin once more: the transform follows
  // before the view repaints.
  Calcula_Matriz_Vista();
  moviendo = false;
  arrastre_x = arrastre_y = 0;
  repintar_pendiente = true;
  if (repaint) Pide_Repintar(nullptr);
  Marca_Movido();
}

void IDC_Kartovel::Calcula_Rect_Vista() {
  rect_vista = usa_rect_fijo ? rect_fijo : GetClientRect();
  Pixel_a_Plano(rect_vista.Centro(), punto_referencia);
}

void IDC_Kartovel::Calcula_Rect_Total() {
  if (!rect_total_coord.rellenado) return;
  TPuntoCoord esquinas[4];
  rect_total_coord.Obten_Esquinas(esquinas);
  TPointIG p[4];
  for (int i = 0; i < 4; i++) {
    if (!cvar(esquinas[i], p[i])) p[i] = TPointIG(0, 0);
  }
  TRectIG r(p[0], p[1]);
  r.Crece_Incluyendo(p[2]);
  r.Crece_Incluyendo(p[3]);
  zona_total = r;
}
