/*
 * Converts between the graph units of the profile graphs and pixels, and picks, rounds and labels
 * the ticks of their axes. The conversions share the scales sx and sy and the offset oy, which the
 * graph sets before it draws its curves. Paso_Tiempo turns a wished step into a tick step and a
 * major step. The other time functions branch on those values, so their thresholds must be kept in
 * line with its table.
 */
#include "data/graphs/IDCgraficas.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/elements/Campos.hpp"

namespace {

std::atomic<int> palabra_pantalla{0};

}  // namespace

bool Es_Modo_Negrita() { return palabra_pantalla.load() != 128; }
void Set_Palabra_Pantalla(int palabra) { palabra_pantalla = palabra; }

void IDCgraficas::Obten_Tamany_View(int& width, int& height) const {
  width = ancho_view;
  height = alto_view;
}

// x has no pixel offset: the graph's left margin is already part of the coordinate, as origen_x in
// graph units.
bool IDCgraficas::cvar(const vector2D& p, vector2D& q) const {
  q.x = p.x * sx;
  q.y = p.y * sy + oy;
  return true;
}

bool IDCgraficas::cvar(const vector2D& p, TPointIG& q) const {
  vector2D d;
  cvar(p, d);
  q = TPointIG(d);  // cut toward zero
  return true;
}

bool IDCgraficas::cvar_inv(const TPointIG& q, vector2D& p) const {
  p.x = q.x / sx;
  p.y = (q.y - oy) / sy;
  return true;
}

// Rounds up to the next 1, 2 or 5: 230 gives p = 100 and r = 2.3, hence 500. The 0.001 margins
// keep an exact 200 at 200 despite rounding in the logarithm.
double Paso_Redondo(double x) {
  if (!(x >= 1.0)) return 1.0;  // NaN too
  const double p = std::pow(10.0, std::floor(std::log10(x)));
  const double r = x / p;
  if (r < 1.001) return p;
  if (r < 2.001) return 2 * p;
  if (r < 5.001) return 5 * p;
  return 10 * p;
}

double Paso_Eje_Valores(double rango, double f, double n) {
  double paso = 1.0 / f;
  n = std::max(1.0, n);
  if (paso < rango / n) paso = Paso_Redondo(rango / n);
  return paso;
}

// The limits are strict: a target of 45 becomes 60 with major 3600, while exactly 60 moves on to
// 300.
void Paso_Tiempo(double& objetivo, double& mayor) {
  struct Fila {
    double limite, paso, mayor;
  };
  static constexpr Fila kTabla[] = {
      {1, 1, 60},           {5, 5, 60},          {60, 60, 3600},        {300, 300, 3600},     {600, 600, 3600},
      {1800, 1800, 86400},  {3600, 3600, 86400}, {86400, 86400, 0},     {2592000, 2592000, 0},
  };
  for (const Fila& f : kTabla) {
    if (objetivo < f.limite) {
      objetivo = f.paso;
      mayor = f.mayor;
      return;
    }
  }
  objetivo = 31536000;  // a year; the major step stays as the caller gave it
}

// The tests are not exclusive: a large step also passes through the finer ones below. With step
// 300, 10:47:32 becomes 10:45:00.
void Redondea_Tiempo(TTemps& t, double paso) {
  auto reloj_a_cero = [&t] { t.hora = t.minuto = 0, t.segundos = 0; };
  if (paso > 5184000) t.mes = t.dia = 1, reloj_a_cero();
  if (paso > 172800) t.dia = 1, reloj_a_cero();
  if (paso > 7200) reloj_a_cero();
  if (paso > 600) t.minuto = 0, t.segundos = 0;
  if (paso > 120) t.segundos = 0, t.minuto -= t.minuto % 5;
  if (paso > 30) t.segundos = 0;
  if (paso > 2) t.segundos = std::floor(t.segundos / 5) * 5;
  t.segundos = std::floor(Segundos_Usables(t.segundos));
}

bool Es_Multiplo_Tiempo(const TTemps& t, const double& mayor) {
  if (mayor >= 86400 || !(mayor > 0)) return false;
  const double s = t.hora * 3600.0 + t.minuto * 60.0 + Segundos_Usables(t.segundos);
  if (s < 1.0) return false;
  const double q = s / mayor;
  return std::fabs(q - std::round(q)) < 0.0001;
}

void Texto_Tiempo(const TTemps& t, DString& texto, const double& paso, bool mayor) {
  texto.Vacia();
  if (paso > 5184000) {
    texto << t.anyo;
  } else if (paso > 172800) {
    texto.Dsprintf("%d-%d", t.mes, t.anyo);
  } else if (paso > 7200) {
    t.A_Str_dd_mm_aa(texto, '-');
  } else if (paso > 600) {
    texto << t.hora;
    if (mayor) texto << "h";
  } else if (paso > 30) {
    texto << t.minuto;
    if (mayor) texto << "m";
  } else {
    texto << static_cast<int>(Segundos_Usables(t.segundos));
  }
}
