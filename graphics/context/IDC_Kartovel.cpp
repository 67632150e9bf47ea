#include "graphics/context/IDC_Kartovel.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoCoordE.hpp"

namespace {

// The pixel error at which the view counts as pinned [pixels].
constexpr double kErrorAjuste = 0.01;
constexpr int kPasosAjuste = 10;
// Flat-view corrections tried when the perspective steps do not settle.
constexpr int kPasadasPlanas = 2;
// Stretches of each edge of a rectangle measured on the view's plane.
constexpr int kTramosContorno = 16;

bool Misma_Matriz(const TMatriz3& a, const TMatriz3& b) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      if (a.m[i][j] != b.m[i][j]) return false;
  return true;
}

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
  bool ancho = false, alto = false;
  if (entrada_proyectada) {
    w = std::fabs(r.p2.Get_x() - r.p1.Get_x());
    h = std::fabs(r.p2.Get_y() - r.p1.Get_y());
    ancho = w >= 1.0;
    alto = h >= 1.0;
  } else {
    // Sides under 1 m [ground metres] do not count; those that do are
    // measured on the view's plane, whose units are not ground metres on
    // every projection.
    w = r.Ancho();
    h = r.Alto();
    ancho = w >= 1.0;
    alto = h >= 1.0;
    Extension_En_Plano(r, c, w, h);
  }
  Calcula_Rect_Vista();
  const double W = rect_vista.Width(), H = rect_vista.Height();
  double s = 0.0;
  if (ancho && alto) {
    s = std::min(W / w, H / h);
  } else if (ancho) {
    s = W / w;
  } else if (alto) {
    s = H / h;
  } else {
    return;
  }
  if (!std::isfinite(s) || s <= 0.0) return;
  if (margin) s *= 0.9;
  Centra_En(c, s);
  Pide_Repintar(nullptr);
  ajuste = {r, margin, matriz, true};
}

bool IDC_Kartovel::Reajusta() {
  if (!ajuste.hecho || !Misma_Matriz(ajuste.matriz, matriz)) return false;
  const Ajuste a = ajuste;
  Zoom_A_Rect(a.rect, a.margen);
  return true;
}

// r's outline drawn on the view's plane: the size of the box that holds it
// [plane units] and the position of that box's centre. A lat/long plane
// counted in metres holds 1 / cos(latitude) of its units per ground metre
// east-west, a Mercator plane as many both ways, and the edges of a
// lat/long rectangle bend on a transverse Mercator plane. Nothing changes
// when the view has no projection or the outline does not convert.
void IDC_Kartovel::Extension_En_Plano(const TRectCoord& r, TPuntoCoord& centro, double& w, double& h) const {
  const TProyeccion* p = Proyeccion();
  if (!p) return;
  // The corners in their own kind when they share it (a UTM box stays a
  // box of eastings and northings), else as geographic positions.
  TPuntoCoordE a(r.p1), b(r.p2);
  const bool mismo_tipo =
      a.tipo == b.tipo && (a.tipo != PROY_UTM || a.zona.numero == b.zona.numero);
  if (!mismo_tipo) {
    a = r.p1.A_PuntoCoord();
    b = r.p2.A_PuntoCoord();
  }
  const double x1 = a.Get_x(), x2 = b.Get_x();
  const double y1 = a.Norte_Signado(), y2 = b.Norte_Signado();
  double minx = HUGE_VAL, maxx = -HUGE_VAL, miny = HUGE_VAL, maxy = -HUGE_VAL;
  int convertidos = 0;
  TPuntoCoordE e(a);
  auto toma = [&](double u, double v) {
    e.ref->x = x1 + u * (x2 - x1);
    e.Set_Norte_Signado(y1 + v * (y2 - y1));
    TPuntoCoord g;
    vector2D q;
    if (!e.A_PuntoCoord(g) || !p->Coords_a_Proyeccion2D(g, q, -1) || !std::isfinite(q.x) || !std::isfinite(q.y))
      return;
    minx = std::min(minx, q.x);
    maxx = std::max(maxx, q.x);
    miny = std::min(miny, q.y);
    maxy = std::max(maxy, q.y);
    convertidos++;
  };
  for (int i = 0; i < kTramosContorno; i++) {
    const double t = static_cast<double>(i) / kTramosContorno;
    toma(t, 0.0);
    toma(1.0, t);
    toma(1.0 - t, 1.0);
    toma(0.0, 1.0 - t);
  }
  if (convertidos < 4 * kTramosContorno) return;
  TPuntoCoord medio;
  if (!p->Proyeccion_a_Coords2D(vector2D((minx + maxx) * 0.5, (miny + maxy) * 0.5), medio, -1)) return;
  centro = medio;
  w = maxx - minx;
  h = maxy - miny;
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
