// Points and vectors of the plane and of space: the value types all of the
// engine's geometry is written on.
//
// The same type serves as a point and as a displacement; units are the
// caller's. Plane angles are radians counter-clockwise from +x with the y axis
// up (bearings, clockwise from north, are converted elsewhere). The one
// exception is the free function angulo(), which answers degrees.
//
// vector2D and vector3D are polymorphic (one do-nothing virtual, slot 0) so
// that the position types derived from them carry run-time type information.
// Their destructors are virtual as well (and empty): owning containers of
// these types and of the position types delete through base pointers.
// Default constructors leave the components unset.
#pragma once

#include <cmath>

#include "platform/Export.hpp"

// Pair of floats, for coordinates held in single precision.
struct vector2Df {
  float x, y;

  vector2Df() = default;
  vector2Df(float cx, float cy) : x(cx), y(cy) {}
};

class KT_API vector2D {
 public:
  double x, y;

  vector2D() {}
  vector2D(double cx, double cy) : x(cx), y(cy) {}
  vector2D(const vector2Df& f) : x(f.x), y(f.y) {}
  vector2D(const vector2D&) = default;
  vector2D& operator=(const vector2D&) = default;
  vector2D& operator=(const vector2Df& f) {
    x = f.x;
    y = f.y;
    return *this;
  }

  virtual void ParaSerVirtual();
  virtual ~vector2D() = default;

  // 0 selects x, any other index y.
  double& operator[](int i) { return i == 0 ? x : y; }
  const double& operator[](int i) const { return i == 0 ? x : y; }

  vector2D operator-() const { return vector2D(-x, -y); }
  vector2D operator*(double s) const { return vector2D(x * s, y * s); }
  // One division, then multiplications; a zero divisor gives inf/NaN.
  vector2D operator/(double s) const {
    const double k = 1.0 / s;
    return vector2D(x * k, y * k);
  }
  vector2D& operator+=(const vector2D& b) {
    x += b.x;
    y += b.y;
    return *this;
  }
  vector2D& operator-=(const vector2D& b) {
    x -= b.x;
    y -= b.y;
    return *this;
  }
  vector2D& operator*=(double s) {
    x *= s;
    y *= s;
    return *this;
  }

  double norma() const { return std::sqrt(norma2()); }
  double norma2() const { return y * y + x * x; }
  // Scales to length 1; false, leaving the vector alone, below 1e-9.
  bool Normalizate();
  // (y, -x): a quarter turn clockwise when y points up.
  vector2D perpendicular() const { return vector2D(y, -x); }
  // True when both components fit the 16-bit screen range (|v| <= 32000).
  bool Escala16bits() const { return std::fabs(x) <= 32000.0 && std::fabs(y) <= 32000.0; }

  // atan2(y, x) [rad], in (-pi, pi].
  double Angulo() const { return std::atan2(y, x); }
  // Length and angle [rad]; both 0 when |x| and |y| are below 1e-5.
  void Get_Polar(double& length, double& angle) const;
  void Set_Polar(double length, double angle);
  // Turns about the origin by angle [rad]; a vector shorter than 1e-7 stays.
  void Girate(double angle);
  void Girate_Desde(const vector2D& centre, double angle);
};

// A vector2D built from a length and an angle [rad].
class KT_API vector2Dpolar : public vector2D {
 public:
  vector2Dpolar(double length, double angle) { Set_Polar(length, angle); }
};

class KT_API vector3D {
 public:
  double x, y, z;

  vector3D() {}
  vector3D(double cx, double cy, double cz) : x(cx), y(cy), z(cz) {}
  vector3D(const vector2D& xy, double cz) : x(xy.x), y(xy.y), z(cz) {}
  vector3D(const vector3D&) = default;
  vector3D& operator=(const vector3D&) = default;

  virtual void ParaSerVirtual();
  virtual ~vector3D() = default;

  // 0 selects x, 1 y, any other index z.
  double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  const double& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  vector2D vecXY() const { return vector2D(x, y); }

  vector3D operator-() const { return vector3D(-x, -y, -z); }
  vector3D operator*(double s) const { return vector3D(x * s, y * s, z * s); }
  vector3D operator/(double s) const {
    const double k = 1.0 / s;
    return vector3D(x * k, y * k, z * k);
  }
  vector3D& operator+=(const vector3D& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    return *this;
  }
  vector3D& operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  vector3D& operator/=(double s) {
    const double k = 1.0 / s;
    x *= k;
    y *= k;
    z *= k;
    return *this;
  }

  double norma() const { return std::sqrt(norma2()); }
  double norma2() const { return z * z + y * y + x * x; }
  bool Normalizate();
  // Some perpendicular vector, not normalised; (0, 0, 0) for a tiny vector.
  vector3D Una_Perpendicular() const;
  // z = length sin(elevation), (x, y) = length cos(elevation) at azimuth
  // [rad, counter-clockwise from +x].
  void Set_Polar(double length, double azimuth, double elevation);
};

struct KT_API vector4D {
  double x, y, z, w;

  vector4D() {}
  vector4D(double cx, double cy, double cz, double cw) : x(cx), y(cy), z(cz), w(cw) {}
  vector4D(const vector3D& xyz, double cw) : x(xyz.x), y(xyz.y), z(xyz.z), w(cw) {}

  vector3D vector3Dxyz() const { return vector3D(x, y, z); }

  vector4D operator*(double s) const { return vector4D(x * s, y * s, z * s, w * s); }
  vector4D& operator+=(const vector4D& b) {
    x += b.x;
    y += b.y;
    z += b.z;
    w += b.w;
    return *this;
  }
  vector4D& operator-=(const vector4D& b) {
    x -= b.x;
    y -= b.y;
    z -= b.z;
    w -= b.w;
    return *this;
  }

  double norma() const { return std::sqrt(w * w + z * z + y * y + x * x); }
  bool Normalizate();
};

struct vector5D {
  double x, y, z, w, v;

  vector5D() {}
  vector5D(double cx, double cy, double cz, double cw, double cv)
      : x(cx), y(cy), z(cz), w(cw), v(cv) {}
  vector5D(const vector4D& xyzw, double cv) : x(xyzw.x), y(xyzw.y), z(xyzw.z), w(xyzw.w), v(cv) {}

  vector3D vector3Dxyz() const { return vector3D(x, y, z); }
};

// Sums and differences, component by component.
inline vector2D operator+(const vector2D& a, const vector2D& b) {
  return vector2D(a.x + b.x, a.y + b.y);
}
inline vector2D operator-(const vector2D& a, const vector2D& b) {
  return vector2D(a.x - b.x, a.y - b.y);
}
inline vector3D operator+(const vector3D& a, const vector3D& b) {
  return vector3D(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline vector3D operator-(const vector3D& a, const vector3D& b) {
  return vector3D(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline vector4D operator+(const vector4D& a, const vector4D& b) {
  return vector4D(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline vector4D operator-(const vector4D& a, const vector4D& b) {
  return vector4D(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

// Dot products, summed from the last component to the first.
inline double operator*(const vector2D& a, const vector2D& b) { return a.y * b.y + a.x * b.x; }
inline double operator*(const vector3D& a, const vector3D& b) {
  return a.z * b.z + a.y * b.y + a.x * b.x;
}
inline double operator*(const vector4D& a, const vector4D& b) {
  return a.w * b.w + a.z * b.z + a.y * b.y + a.x * b.x;
}
inline double operator*(const vector5D& a, const vector5D& b) {
  return a.v * b.v + a.w * b.w + a.z * b.z + a.y * b.y + a.x * b.x;
}
inline double Producto_Escalar(const vector2D& a, const vector2D& b) { return a * b; }
inline double Producto_Escalar(const vector3D& a, const vector3D& b) { return a * b; }

// z component of the cross product.
inline double Producto_Vectorial(const vector2D& a, const vector2D& b) {
  return a.x * b.y - a.y * b.x;
}
inline vector3D Producto_Vectorial(const vector3D& a, const vector3D& b) {
  return vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline double distancia(const vector2D& a, const vector2D& b) {
  const double dy = b.y - a.y;
  const double dx = b.x - a.x;
  return std::sqrt(dy * dy + dx * dx);
}
// Differences in single precision, the rest in double.
inline double distancia(const vector2Df& a, const vector2Df& b) {
  const double dy = static_cast<float>(b.y - a.y);
  const double dx = static_cast<float>(b.x - a.x);
  return std::sqrt(dy * dy + dx * dx);
}
inline double distancia(const vector3D& a, const vector3D& b) { return (a - b).norma(); }
inline double distancia2D(const vector2D& a, const vector2D& b) { return distancia(a, b); }
// Planar distance: z is ignored.
inline double distancia2D(const vector3D& a, const vector3D& b) {
  return distancia(a.vecXY(), b.vecXY());
}
// Squared distance.
inline double Distancia2(const vector2D& a, const vector2D& b) { return (b - a).norma2(); }
inline double Distancia2f(const vector2D& a, const vector2D& b) { return Distancia2(a, b); }

// Direction from a to b [degrees, counter-clockwise from +x], in (-180, 180];
// 0 when |dx| + |dy| < 0.001.
KT_API double angulo(const vector2D& a, const vector2D& b);

// Bring an angle [rad] into [-pi, pi], or into [0, 2 pi]; the bounds
// themselves are left as they are. A non-finite angle is left unchanged.
KT_API void Normaliza_Angulo_Radianes(double& a);
KT_API void Normaliza_Angulo_Radianes_0_2PI(double& a);
