/*
 * Answers position, distance and intersection questions about directed plane segments, circles and
 * intervals of the line. Many of the tests first work out a point on a segment's infinite line and
 * then let Punto_Entre_Medio say whether it lies inside, at an end or outside. Collinear overlap
 * is instead reduced to intervals measured along the first segment. No state is kept between
 * calls; results go into the caller's output arguments, some of which stay untouched on failure.
 */
#include "base/segmento2D.hpp"

#include <algorithm>
#include <cmath>

namespace {

double Norma1(const vector2D& v) { return std::fabs(v.x) + std::fabs(v.y); }

// Parallel segments meet only at a shared end closer than tol; out gets the
// end of s1 of the first such pair, in the order the pairs are tried.
int Extremo_Comun(const segmento2D& s1, const segmento2D& s2, vector2D& out, double tol) {
  const vector2D a1 = s1.Punt1(), b1 = s1.Punt2(), a2 = s2.Punt1(), b2 = s2.Punt2();
  const vector2D pares[4][2] = {{a1, a2}, {a1, b2}, {b1, b2}, {b1, a2}};
  for (const auto& par : pares) {
    if (distancia(par[0], par[1]) < tol) {
      out = par[0];
      return INTERSECCION_EXTREMO;
    }
  }
  return INTERSECCION_NINGUNA;
}

// Signed position along s1's direction of a point known to be on its line.
double Abscisa(const segmento2D& s1, const vector2D& p) {
  // The length gives the distance and the dot product only the sign: with dir (2, 0), a point 3
  // units behind punt gives -3.
  const vector2D d = p - s1.punt;
  const double l = d.norma();
  return s1.dir * d < 0.0 ? -l : l;
}

}  // namespace

void segmento2D::SetExtremos(const vector2Df& a, const vector2Df& b) {
  punt = a;
  // Punt2() is rebuilt from this rounded difference, so it may differ slightly from b.
  dir = vector2Df(b.x - a.x, b.y - a.y);
}

void segmento2D::SetPolar(const vector2D& origin, double length, double angle) {
  punt = origin;
  dir = vector2D(length * std::cos(angle), length * std::sin(angle));
}

int segmento2D::Punto_En_Medio(const vector2D& p, double tol) const {
  return Punto_Entre_Medio(punt, p, Punt2(), tol);
}

bool segmento2D::Esta_Derecha(const vector2D& p) const {
  return Producto_Vectorial(dir, p - punt) > 1e-9;
}

bool segmento2D::Proyeccion(const vector2D& p, vector2D& foot) const {
  foot = vector2D(0.0, 0.0);
  const double l2 = dir.norma2();
  if (std::sqrt(l2) < 1e-9) return false;
  // Dividing by the squared length lets dir stay unnormalised: punt (0, 0), dir (4, 0) and p (3,
  // 5) give 12 / 16 = 0.75, so the foot is (3, 0).
  foot = punt + dir * (((p - punt) * dir) / l2);
  return true;
}

int Punto_Entre_Medio(const vector2D& a, const vector2D& p, const vector2D& b, double tol) {
  double eps = 1e-10;
  double near = 1e-5;
  if (Distancia2(a, b) < 1.0 && std::fabs(a.y) < 100.0) {
    // A short segment in degrees: metres-sized tolerances would swallow it.
    eps = 1e-18;
    near = 1e-12;
  }
  // A caller's tol replaces only the end-distance tolerance; near keeps its default.
  if (tol > 0.0) eps = tol;
  if (Norma1(a - p) < eps || Norma1(b - p) < eps) return 2;
  // The vectors from p to both ends oppose each other when p lies between them. With a = (0, 0)
  // and b = (10, 0), p = (4, 0) gives -24 (inside) and p = (12, 0) gives 24 (outside). The product
  // is a squared length, so near is not a distance.
  const double dot = (b - p) * (a - p);
  if (dot < -near) return 1;
  if (dot < near) return 2;
  return 0;
}

double Distancia_Punto_Segmento(const vector2D& p, const vector2D& a, const vector2D& b,
                                vector2D* foot) {
  const vector2D u = b - p;
  const vector2D w = b - a;
  const double lw = w.norma();
  const double lu = u.norma();
  // These two exits come before the divisions by lw and lu, and leave foot unwritten.
  if (lw < 1e-5) return lu;
  if (lu < 1e-5) return 0.0;
  const vector2D wu = w / lw;
  // Sine of the angle at b between the segment and the line to p; a tiny one means that p is on
  // the line, where only its position between the ends matters.
  const double s = std::fabs(Producto_Vectorial(u / lu, wu));
  if (s < 1e-6) return Punto_Entre_Medio(a, p, b, -1.0) == 1 ? 0.0 : -1.0;
  const double d = s * lu;
  // The sine has lost its sign, so the foot may be e to either side of b; both candidates are
  // built and the one nearer p is kept. For a = (0, 0), b = (10, 0), p = (7, 4): lu = 5, d = 4, e
  // = 3, candidates (13, 0) and (7, 0), and the second wins. The max keeps rounding from putting a
  // negative value under the root.
  const double e = std::sqrt(std::max(0.0, lu * lu - d * d));
  const vector2D f1 = b + wu * e;
  const vector2D f2 = b - wu * e;
  const vector2D f = Distancia2(f1, p) < Distancia2(f2, p) ? f1 : f2;
  if (foot != nullptr) *foot = f;
  return Punto_Entre_Medio(a, f, b, -1.0) == 1 ? d : -1.0;
}

double Distancia_Punto_Segmento(const vector2D& p, const segmento2D& s, vector2D* foot) {
  return Distancia_Punto_Segmento(p, s.punt, s.Punt2(), foot);
}

double Distancia_Punto_LineaI(const vector2D& p, const segmento2D& s) {
  const segmento2D perp(p, vector2D(s.dir.y, -s.dir.x));
  // Interseccion leaves f alone for a degenerate s, so this start value becomes the answer. Its
  // code can be ignored because a crossing outside the segments is written to f as well.
  vector2D f = s.punt;
  Interseccion(s, perp, f, -1.0);
  return distancia(f, p);
}

double Separacion_Lineas_Paralelas(const segmento2D& s1, const segmento2D& s2) {
  return Distancia_Punto_LineaI(s1.punt, s2);
}

bool Alineados(const segmento2D& s1, const segmento2D& s2) {
  // The product is the offset of s2.punt from the line times the length of s1.dir, so for a length
  // of 100 the limit means an offset of 1e-8. The direction of s2 is not examined.
  const double c = s1.dir.y * (s2.punt.x - s1.punt.x) - s1.dir.x * (s2.punt.y - s1.punt.y);
  return std::fabs(c) < 1e-6;
}

int Interseccion(const segmento2D& s1, const segmento2D& s2, vector2D& out, double tol) {
  vector2D u1 = s1.dir, u2 = s2.dir;
  if (!u1.Normalizate() || !u2.Normalizate()) return INTERSECCION_NINGUNA;
  const double det = s1.dir.y * s2.dir.x - s1.dir.x * s2.dir.y;
  // Both tests are needed: two perpendicular segments 1e-5 long have a det of only 1e-10, yet
  // their unit vectors show that they are not parallel.
  if (std::fabs(det) < 1e-8 && std::fabs(Producto_Vectorial(u1, u2)) < 1e-9)
    return Extremo_Comun(s1, s2, out, tol);
  const vector2D w = s1.punt - s2.punt;
  // t is the fraction of s1.dir at which the lines cross. For s1 from (0, 0) with dir (4, 0) and
  // s2 from (1, -1) with dir (0, 2), det = -8 and t = -2 / -8 = 0.25, giving (1, 0).
  const double t = (s2.dir.y * w.x - s2.dir.x * w.y) / det;
  out = s1.punt + s1.dir * t;
  const int r1 = s1.Punto_En_Medio(out, tol);
  const int r2 = s2.Punto_En_Medio(out, tol);
  // Outside is tested first: a crossing at the end of one segment is no touch if it misses the
  // other.
  if (r1 == 0 || r2 == 0) return INTERSECCION_FUERA;
  if (r1 == 2 || r2 == 2) return INTERSECCION_EXTREMO;
  return INTERSECCION_DENTRO;
}

bool Interseccion_Segmentos_Alineados(const segmento2D& s1, const segmento2D& s2, segmento2D& out) {
  TIntervalo1D I;
  // Positions are measured from s1.punt, and the interval constructor sorts those of s2, so s2 may
  // run the opposite way. With s1 from (0, 0) to (10, 0) and s2 from (15, 0) to (6, 0), the
  // overlap is [6, 10]. Collinearity is the caller's to ensure.
  const TIntervalo1D i1(0.0, s1.dir.norma());
  if (!Interseccion_Intervalos(i1, TIntervalo1D(Abscisa(s1, s2.Punt1()), Abscisa(s1, s2.Punt2())),
                               I))
    return false;
  vector2D u = s1.dir;
  if (!u.Normalizate()) return false;
  out.punt = s1.punt + u * I.minimo;
  out.dir = (s1.punt + u * I.maximo) - out.punt;
  return true;
}

bool Interseccion_Linea_Circulo(const segmento2D& s, const vector2D& centre, double radius,
                                vector2D& p1, vector2D& p2) {
  const double L = s.dir.norma();
  if (L < 0.0001) return false;
  vector2D f;
  if (!s.Proyeccion(centre, f)) return false;
  const double h = distancia(f, centre);
  if (h > radius) return false;
  // Half the chord, by Pythagoras: radius 5 and h = 3 give 4. The exit above keeps the root's
  // argument from going negative. p1 lies ahead of the foot along dir, p2 behind it.
  const double k = std::sqrt(radius * radius - h * h);
  const vector2D u = s.dir / L;
  p1 = f + u * k;
  p2 = f - u * k;
  return true;
}

int Interseccion_Segmento_Circulo(const segmento2D& s, const vector2D& centre, double radius,
                                  vector2D& p1, vector2D& p2) {
  if (!Interseccion_Linea_Circulo(s, centre, radius, p1, p2)) return 0;
  // Any nonzero code counts, so a point at an end of the segment is on it.
  const bool en1 = s.Punto_En_Medio(p1, -1.0) != 0;
  const bool en2 = s.Punto_En_Medio(p2, -1.0) != 0;
  if (en1 && en2) return 2;
  if (en1) return 1;
  if (en2) {
    p1 = p2;
    return 1;
  }
  return 0;
}

TIntervalo1D::TIntervalo1D(double a, double b) {
  if (a < b) {
    minimo = a;
    maximo = b;
  } else if (b < a) {
    minimo = b;
    maximo = a;
  } else {
    minimo = b;
    maximo = b;
  }
}

bool Interseccion_Intervalos(const TIntervalo1D& i1, const TIntervalo1D& i2, TIntervalo1D& out) {
  // This choice leaves a single gap to test. For [5, 7] and [0, 2], 5 < 2 fails, so A is [0, 2]
  // and 2 < 5 reveals the gap.
  const TIntervalo1D& A = i1.minimo < i2.maximo ? i1 : i2;
  const TIntervalo1D& B = &A == &i1 ? i2 : i1;
  if (A.maximo < B.minimo) return false;
  out = TIntervalo1D(std::max(A.minimo, B.minimo), std::min(A.maximo, B.maximo));
  return true;
}
