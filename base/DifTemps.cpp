/*
 * Converts between whole time units and a span held as a double count of seconds. The setters and
 * increments multiply in 32-bit integers before touching the span, while the readers divide and
 * round it.
 */
#include "base/DifTemps.hpp"

#include <cmath>
#include <cstdint>

namespace {

// n * factor in 32-bit arithmetic (wrapping, as the span's setters do).
double Producto32(int n, int factor) {
  // Multiplying as unsigned makes overflow wrap instead of being undefined: 69 years come out as
  // -2118983296 s.
  return static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(factor));
}

// (s +- 0.5) / unidad truncated toward zero, kept inside int.
int Redondea(double s, double unidad) {
  // The half is a half second, not half a unit: 3599.5 s is 1 hour, but 5400 s is also 1.
  double v = std::trunc((s > 0 ? s + 0.5 : s - 0.5) / unidad);
  // Written as a negated test so that NaN ends here too and never reaches the cast.
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (v > 2147483647.0) return INT32_MAX;
  return static_cast<int>(v);
}

}  // namespace

void TDifTemps::Set_Hora(int n) { segundos = Producto32(n, 3600); }
void TDifTemps::Set_Minutos(int n) { segundos = Producto32(n, 60); }
void TDifTemps::Set_Dias(int n) { segundos = Producto32(n, 86400); }
void TDifTemps::Set_Anyos(int n) { segundos = Producto32(n, 31536000); }
void TDifTemps::Incre_Minutos(int n) { segundos += Producto32(n, 60); }
void TDifTemps::Incre_Dias(int n) { segundos += Producto32(n, 86400); }

int TDifTemps::Horas() const { return Redondea(segundos, 3600); }
int TDifTemps::Minutos() const { return Redondea(segundos, 60); }
int TDifTemps::Dias() const { return Redondea(segundos, 86400); }
