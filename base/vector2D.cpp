/*
 * Implements the out-of-line operations of the vector types: normalising, polar conversion,
 * rotation and angle reduction. Very short vectors get special treatment, since their direction is
 * unreliable, and each operation picks its own threshold. The two angle normalisers share
 * Reduce_Giros, which shrinks large angles before their loops add or subtract single turns.
 */
#include "base/vector2D.hpp"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDosPi = 2.0 * kPi;
constexpr double kGradosPorRadian = 57.29577951308232;
// Shortest vector Normalizate scales.
constexpr double kNormaMinima = 1e-9;
// Beyond this many turns repeated subtraction would take too long (and never
// ends for huge values): the angle is first reduced with fmod.
constexpr double kGiroGrande = 64.0 * kDosPi;

void Reduce_Giros(double& a) {
  // fmod keeps the sign and leaves less than one turn, so the callers' loops then finish within a
  // step or so.
  if (std::fabs(a) > kGiroGrande) a = std::fmod(a, kDosPi);
}

}  // namespace

void vector2D::ParaSerVirtual() {}
void vector3D::ParaSerVirtual() {}

bool vector2D::Normalizate() {
  const double length = norma();
  if (length < kNormaMinima) return false;
  *this *= 1.0 / length;
  return true;
}

void vector2D::Get_Polar(double& length, double& angle) const {
  length = std::sqrt(x * x + y * y);
  if (std::fabs(y) < 1e-5 && std::fabs(x) < 1e-5) {
    length = 0.0;
    angle = 0.0;
    return;
  }
  angle = std::atan2(y, x);
}

void vector2D::Set_Polar(double length, double angle) {
  x = length * std::cos(angle);
  y = length * std::sin(angle);
}

void vector2D::Girate(double angle) {
  const double r = std::sqrt(x * x + y * y);
  if (r < 1e-7) return;
  const double theta = std::atan2(y, x) + angle;
  x = std::cos(theta) * r;
  y = std::sin(theta) * r;
}

void vector2D::Girate_Desde(const vector2D& centre, double angle) {
  // Rotation acts about the origin, so the point is made relative to centre and moved back
  // afterwards.
  vector2D d = *this - centre;
  d.Girate(angle);
  *this = d + centre;
}

bool vector3D::Normalizate() {
  const double length = norma();
  if (length < kNormaMinima) return false;
  *this *= 1.0 / length;
  return true;
}

vector3D vector3D::Una_Perpendicular() const {
  // (y, -x, 0) has a zero dot product with the vector but vanishes along the z axis, where the
  // next line takes over: (0, 0, 2) gives (2, 0, 0).
  if (std::fabs(x) > 1e-6 || std::fabs(y) > 1e-5) return vector3D(y, -x, 0.0);
  if (std::fabs(z) > 1e-5) return vector3D(z, 0.0, -x);
  return vector3D(0.0, 0.0, 0.0);
}

void vector3D::Set_Polar(double length, double azimuth, double elevation) {
  z = length * std::sin(elevation);
  const double h = length * std::cos(elevation);
  x = h * std::cos(azimuth);
  y = h * std::sin(azimuth);
}

bool vector4D::Normalizate() {
  const double length = norma();
  if (length < kNormaMinima) return false;
  *this = *this * (1.0 / length);
  return true;
}

double angulo(const vector2D& a, const vector2D& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  if (std::fabs(dx) + std::fabs(dy) < 0.001) return 0.0;
  return std::atan2(dy, dx) * kGradosPorRadian;
}

void Normaliza_Angulo_Radianes(double& a) {
  // Subtracting a turn from infinity changes nothing, so the loop below would never end.
  if (!std::isfinite(a)) return;
  Reduce_Giros(a);
  while (a > kPi) a -= kDosPi;
  while (a < -kPi) a += kDosPi;
}

void Normaliza_Angulo_Radianes_0_2PI(double& a) {
  if (!std::isfinite(a)) return;
  // A negative angle stays negative here and is lifted by the last loop: -1 becomes about 5.283.
  Reduce_Giros(a);
  while (a > kDosPi) a -= kDosPi;
  while (a < 0.0) a += kDosPi;
}
