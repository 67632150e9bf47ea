/*
 * Feeds ground velocities one by one into a set of chord bisectors and solves for their common
 * point. The first call of Calcula only stores the reference; each later one adds a record against
 * it, moves the reference on and, with enough sectors filled, solves a 2x2 system. The outputs are
 * written only at the very end, so a caller must give them a value beforehand.
 */
#include "movingmap/CalculoViento.hpp"

#include <cmath>

#include "base/TMatrizNM.hpp"
#include "data/routes/Ruta.hpp"

namespace {

const double kPi = 3.14159265358979323846;

int Sector_Rumbo(double rumbo) {
  const double grados = Normaliza_AnguloRad(rumbo) * 180.0 / kPi;
  // A course of 100 degrees gives 4.44 and so sector 4; the clamps keep rounding at either end
  // within 0 to 15.
  int s = static_cast<int>(grados / 22.5);
  if (s < 0) s = 0;
  if (s > 15) s = 15;
  return s;
}

}  // namespace

TCalculoViento::TCalculoViento() = default;

TCalculoViento::~TCalculoViento() { registros.Borra_Todo(true); }

void TCalculoViento::Calcula(double velocidad, double rumbo, double& viento_velocidad, double& viento_direccion,
                             const TTempsUTC& tiempo) {
  const vector2D v(velocidad * std::cos(rumbo), velocidad * std::sin(rumbo));
  if (registros.Numero() == 0 && !iniciado) {
    referencia = v;
    iniciado = true;
    return;
  }
  auto* r = new TDatoPuntVel;
  r->v = v;
  r->tiempo = tiempo;
  r->sector = Sector_Rumbo(rumbo);
  const double t = tiempo.Segs1970();
  // The old record of this sector goes before the new one enters, which keeps one per sector;
  // walking backwards keeps the indices valid.
  for (int i = registros.Numero() - 1; i >= 0; i--) {
    const TDatoPuntVel& o = registros[i];
    if (o.sector == r->sector || t - o.tiempo.Segs1970() > 18000.0) registros.Quita(i);
  }
  r->m = vector2D((v.x + referencia.x) / 2, (v.y + referencia.y) / 2);
  // A repeated velocity has a chord of length zero, so its row is all zeros and adds nothing to
  // the sums, though it still fills its sector.
  r->n = vector2D(v.x - referencia.x, v.y - referencia.y).perpendicular();
  r->a = r->n.y;
  r->b = -r->n.x;
  r->c = r->a * r->m.x + r->b * r->m.y;
  registros.Inserta_En_VectorP(r, -1);
  referencia = v;

  const int k = registros.Numero();
  if (k < 12.8) return;

  // Normal equations (A^T A) w = A^T y over the rows (a, b) and values c.
  TMatrizNM ata(2, 2), inv(2, 2);
  double aty0 = 0, aty1 = 0;
  ata.Elem(0, 0) = ata.Elem(0, 1) = ata.Elem(1, 0) = ata.Elem(1, 1) = 0;
  for (int i = 0; i < k; i++) {
    const TDatoPuntVel& d = registros[i];
    ata.Elem(0, 0) += d.a * d.a;
    ata.Elem(0, 1) += d.a * d.b;
    ata.Elem(1, 0) += d.b * d.a;
    ata.Elem(1, 1) += d.b * d.b;
    aty0 += d.a * d.c;
    aty1 += d.b * d.c;
  }
  const double det = ata.Elem(0, 0) * ata.Elem(1, 1) - ata.Elem(0, 1) * ata.Elem(1, 0);
  // Nearly parallel bisectors have no usable crossing.
  if (std::fabs(det) < 1e-12 || !ata.Inversa(inv)) return;
  const double wx = inv.Elem(0, 0) * aty0 + inv.Elem(0, 1) * aty1;
  const double wy = inv.Elem(1, 0) * aty0 + inv.Elem(1, 1) * aty1;

  // Plausible only strictly inside the box of the ground velocities.
  double minx = registros[0].v.x, maxx = minx, miny = registros[0].v.y, maxy = miny;
  for (int i = 1; i < k; i++) {
    const vector2D& g = registros[i].v;
    minx = std::fmin(minx, g.x);
    maxx = std::fmax(maxx, g.x);
    miny = std::fmin(miny, g.y);
    maxy = std::fmax(maxy, g.y);
  }
  if (!(wx > minx && wx < maxx && wy > miny && wy < maxy)) return;

  viento_velocidad = std::sqrt(wx * wx + wy * wy);
  // The vector points where the air goes, so half a turn is added: a wind vector (5, 0) blows from
  // pi. The result lies between 0 and 2 pi.
  viento_direccion = std::atan2(wy, wx) + kPi;
}
