/*
 * Holds the transform between plane and pixels and the drawing built on it. matriz goes forward
 * and inversa back, and the two must change together: pushing and popping recompute the inverse,
 * while Guarda_Vista and Restaura_Vista copy the pair. With perspectiva set, points are
 * homogeneous and are divided by z, whose sign tells whether they lie in front of the eye. The
 * double-coordinate contexts at the end convert through their own cvar before they draw.
 */
#include "graphics/context/IDCvar.hpp"

#include <cmath>
#include <vector>

// Stack.

TPilaMatrices& TPilaMatrices::operator=(const TPilaMatrices& o) {
  // Without this test Borra_Todo would empty the source before it is copied.
  if (this == &o) return *this;
  Borra_Todo(true);
  for (int i = 0; i < o.Numero(); i++) Empila(o[i]);
  return *this;
}

void TPilaMatrices::Empila(const TMatriz3& m) {
  TMatriz3* copia = new (std::nothrow) TMatriz3(m);
  Verifica_Ptr(copia);
  Inserta_En_VectorP(copia, -1);
}

TMatriz3 TPilaMatrices::Desempila() {
  const int ultimo = Numero() - 1;
  const TMatriz3 m = (*this)[ultimo];  // container error 7 when empty
  Quita(ultimo);
  return m;
}

// Pixel parts.

namespace {

TPointIG Pixel(const vector2D& q) { return TPointIG(Pixel_Redondeado(q.x), Pixel_Redondeado(q.y)); }

}  // namespace

// Transform part.

TInterfaceGraficoCVAR::~TInterfaceGraficoCVAR() = default;

bool TInterfaceGraficoCVAR::cvar_matrix(const vector2D& p, vector2D& q) const {
  if (!perspectiva) {
    q = matriz * p;
    return true;
  }
  const vector3D h = matriz * vector3D(p.x, p.y, 1.0);
  // Written even when the answer is false: h = (200, 100, -2) gives (-100, -50), the mirror image
  // of a point behind the eye, so test the answer before using q.
  q = vector2D(h.x / h.z, h.y / h.z);
  return h.z > 0.0;
}

bool TInterfaceGraficoCVAR::cvar_matrix(const vector2D& p, TPointIG& q) const {
  vector2D r;
  const bool ok = cvar_matrix(p, r);
  q = Pixel(r);
  return ok;
}

bool TInterfaceGraficoCVAR::cvar_matrix(const vector3D& p, vector2D& q) const {
  cvar_matrix(vector2D(p.x, p.y), q);
  return true;
}

bool TInterfaceGraficoCVAR::cvar_matrix(const vector3D& p, TPointIG& q) const {
  cvar_matrix(vector2D(p.x, p.y), q);
  return true;
}

bool TInterfaceGraficoCVAR::cvar_matrix(const vector2Df& p, vector2D& q) const {
  cvar_matrix(vector2D(p.x, p.y), q);
  return true;
}

bool TInterfaceGraficoCVAR::cvar_matrix(const vector2Df& p, TPointIG& q) const {
  cvar_matrix(vector2D(p.x, p.y), q);
  return true;
}

bool TInterfaceGraficoCVAR::cvar_inv_matrix(const vector2D& p, vector2D& q) const {
  if (!perspectiva) {
    q = inversa * p;
    return true;
  }
  const vector3D h = inversa * vector3D(p.x, p.y, 1.0);
  q = vector2D(h.x / h.z, h.y / h.z);
  return true;
}

bool TInterfaceGraficoCVAR::cvar_inv_matrix(const TPointIG& p, vector3D& q) const {
  const double u = p.x, v = p.y;
  if (!perspectiva) {
    const vector2D r = inversa * vector2D(u, v);
    q = vector3D(r.x, r.y, 0.0);
    return true;
  }
  // s scales the pixel so that the product comes out with z = 1 and needs no later divide: a third
  // row of (0, 0.001, 1) at v = 1000 gives s = 0.5, and 0.001 * 500 + 0.5 = 1. The branch above
  // sets z to 0, so only x and y have the same meaning in both modes.
  const double s = 1.0 / (inversa.m[2][0] * u + inversa.m[2][1] * v + inversa.m[2][2]);
  q = inversa * vector3D(u * s, v * s, s);
  return true;
}

bool TInterfaceGraficoCVAR::cvar_inv_matrix(const TPointIG& p, vector2D& q) const {
  vector3D h;
  cvar_inv_matrix(p, h);
  q = vector2D(h.x, h.y);
  return true;
}

double TInterfaceGraficoCVAR::EscalaPuntY(int) const { return Escala(); }

void TInterfaceGraficoCVAR::Empila_Transformacion(const TMatriz3& t, bool antes) {
  matrices_guardadas.Empila(matriz);
  // With antes set, t acts after matriz, on pixels; otherwise it acts first, on plane points. For
  // a scale of 2 and a shift t of 10, x = 5 becomes 2 * 5 + 10 = 20 or 2 * (5 + 10) = 30.
  matriz = antes ? t * matriz : matriz * t;
  Calcula_Inversa();
}

void TInterfaceGraficoCVAR::Desempila_Transformacion() {
  matriz = matrices_guardadas.Desempila();
  Calcula_Inversa();
}

void TInterfaceGraficoCVAR::Restaura_Vista(TVistaIDC& v) {
  matriz = v.matriz;
  inversa = v.inversa;
}

void TInterfaceGraficoCVAR::Guarda_Vista(TVistaIDC& v) {
  v.matriz = matriz;
  v.inversa = inversa;
}

bool TInterfaceGraficoCVAR::cvarw_matrix(const vector2D& p, vector3D& q) const {
  if (perspectiva) {
    q = matriz * vector3D(p.x, p.y, 1.0);
  } else {
    const vector2D r = matriz * p;
    q = vector3D(r.x, r.y, 1.0);
  }
  return true;
}

// The context family.

IDCvar::~IDCvar() = default;
IDCvector2D::~IDCvector2D() = default;
IDCdir::~IDCdir() = default;
IDCmatrix::~IDCmatrix() = default;

int IDCvar::ClipLineW(const vector3D& a, const vector3D& b, TPointIG& pa, TPointIG& pb) {
  if (!perspectiva) {
    pa = TPointIG(Pixel_Truncado(a.x), Pixel_Truncado(a.y));
    pb = TPointIG(Pixel_Truncado(b.x), Pixel_Truncado(b.y));
    return 1;
  }
  // Answers 0, with pa and pb left as they were, only when both ends are behind the eye.
  if (a.z < 0.0 && b.z < 0.0) return 0;
  pa = TPointIG(Pixel_Truncado(a.x / a.z), Pixel_Truncado(a.y / a.z));
  pb = TPointIG(Pixel_Truncado(b.x / b.z), Pixel_Truncado(b.y / b.z));
  return 1;
}

namespace {

// p moved along the line p-q (q valid) onto the row.
void Lleva_A_Fila(TPointIG& p, const TPointIG& q, int row) {
  if (p.x == q.x) {
    p.y = row;
  } else if (p.y != q.y) {
    // For q = (100, 300), p = (200, 100) and row 200, x = 100 + (-100) * 100 / (-200) = 150. The
    // test above keeps the divisor from being zero.
    const double x = q.x + static_cast<double>(row - q.y) * (p.x - q.x) / static_cast<double>(p.y - q.y);
    p = TPointIG(Pixel_Truncado(x), row);
  }
}

}  // namespace

void IDCvar::BuffersClipPerspectiveYDownW(int n, int row, bool closed) {
  if (n <= 0) return;
  TPointIG* pts = SetBufferPoints(n);
  // Both buffers must already hold the points and their flags, as nothing here fills them. A moved
  // point keeps its zero flag, so it never becomes the anchor of a neighbour.
  const char* valido = SetBufferAuxW(n);
  for (int i = 0; i < n; i++) {
    if (valido[i]) continue;
    const int prev = i > 0 ? i - 1 : (closed ? n - 1 : -1);
    const int next = i < n - 1 ? i + 1 : (closed ? 0 : -1);
    if (prev >= 0 && valido[prev]) {
      Lleva_A_Fila(pts[i], pts[prev], row);
    } else if (next >= 0 && valido[next]) {
      Lleva_A_Fila(pts[i], pts[next], row);
    } else {
      pts[i].y = row;
    }
  }
}

void IDCvar::PolylineGvar(TPointIG* pts, int n, double width, int minWidth) {
  if (n < 2) return;
  auto ancho = [&](const TPointIG& p) {
    // Taken at each end's own row, so a line narrows with distance. A width of 8 gives 4 pixels at
    // scale 0.5; at 0.05 it gives 0.4, which is raised to minWidth and to at least 1.
    double w = EscalaPuntY(p.y) * width;
    if (w < minWidth) w = minWidth;
    if (w < 1.0) w = 1.0;
    return Pixel_Truncado(w);
  };
  const int horizonte = GetYHorizonte();
  for (int i = 0; i + 1 < n; i++) {
    const TPointIG& a = pts[i];
    const TPointIG& b = pts[i + 1];
    // Rows grow downwards, so the larger y is the lower end: a segment is skipped only if neither
    // end lies below the horizon.
    if ((a.y > b.y ? a.y : b.y) <= horizonte) continue;
    LineTrapezoid(a, ancho(a), b, ancho(b));
  }
}

// Double coordinates.

std::vector<TPointIG> IDCvector2D::Convierte(const vector2D* pts, int n) const {
  std::vector<TPointIG> out(static_cast<size_t>(n));
  for (int i = 0; i < n; i++) cvar(pts[i], out[static_cast<size_t>(i)]);
  return out;
}

void IDCvector2D::MoveToD(double x, double y) {
  TPointIG p;
  cvar(vector2D(x, y), p);
  MoveTo(p);
}

void IDCvector2D::LineToD(double x, double y) {
  TPointIG p;
  cvar(vector2D(x, y), p);
  LineTo(p);
}

void IDCvector2D::PolylineD(const vector2D* pts, int n, const TColorIG* colours, int w) {
  if (n < 1) return;
  // A temporary array: Polyline works in the scratch point buffer itself.
  const std::vector<TPointIG> puntos = Convierte(pts, n);
  Polyline(puntos.data(), n, colours, w);
}

void IDCvector2D::PolygonD(const vector2D* pts, int n) {
  if (n < 1) return;
  const std::vector<TPointIG> puntos = Convierte(pts, n);
  Polygon(puntos.data(), n);
}

// Pixels with y up.

void IDCdir::Obten_Tamany_View(int& w, int& h) const {
  w = Pixel_Truncado(ancho);
  h = Pixel_Truncado(alto);
}

bool IDCdir::cvar(const vector2D& p, vector2D& q) const {
  // y is flipped about alto: with alto = 600, y = 100 becomes row 500, and cvar_inv takes 500 back
  // to 100.
  q = vector2D(Pixel_Truncado(p.x), Pixel_Truncado(alto - p.y));
  return true;
}

bool IDCdir::cvar(const vector2D& p, TPointIG& q) const {
  q = TPointIG(Pixel_Truncado(p.x), Pixel_Truncado(alto - p.y));
  return true;
}

bool IDCdir::cvar_inv(const TPointIG& p, vector2D& q) const {
  q = vector2D(p.x, alto - p.y);
  return true;
}
