// The values a track reports beyond what its points store: times, searches
// by time and distance, speeds, vertical speeds, glide ratios, slopes,
// power, courses, wind, accelerations, climbs, area, segment bounds,
// aberrant points and point repairs. Each takes the track's points lock
// (recursive: they call each other).
#include <algorithm>
#include <cmath>
#include <utility>

#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPSInternal.hpp"
#include "services/Config.hpp"
#include "geodesy/Unidades.hpp"

using volgps::Alt;
using volgps::Altitud_Conocida;
using volgps::Cum;
using volgps::Segs;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A course [rad, clockwise from north] as a mathematical angle [rad,
// counter-clockwise from east].
double Rumbo_a_AnguloMat(double rumbo) { return kPi / 2 - rumbo; }

}  // namespace

// --- times and searches ---

int TVolGPS::Punto_En_Tiempo(const TTempsUTC& t) { return Punto_En_Tiempo(t, false); }

int TVolGPS::Punto_En_Tiempo(const TTempsUTC& t, bool libre) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n < 1) return -1;
  if (!libre) {
    if (puntos.Existe(0) && puntos[0].tiempo > t) return -1;
    if (puntos.Existe(n - 1) && puntos[n - 1].tiempo < t) return -1;
  }
  for (int i = 0; i < n; ++i) {
    if (puntos.Existe(i) && puntos[i].tiempo >= t) return i;
  }
  return n - 1;
}

int TVolGPS::Indice_A_Distancia(double distancia) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  for (int i = 0; i < n; ++i) {
    if (puntos.Existe(i) && puntos[i].distancia >= distancia) return i;
  }
  return n - 1;
}

TTempsUTC TVolGPS::Tiempo_UTC_Punto(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  i = std::clamp(i, 0, std::max(n - 1, 0));
  return puntos.Existe(i) ? puntos[i].tiempo : TTempsUTC();
}

TTempsLocal TVolGPS::Tiempo_Local_Punto(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const TTempsUTC t = std::as_const(puntos)[i].tiempo;  // error 9 outside the points
  return TTempsLocal(t, Dif_Horaria());
}

double TVolGPS::Distancia_En_Indice(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return i < 0 ? 0.0 : Cum(puntos, i);
}

bool TVolGPS::Rango_Campo(TEnumCampo campo, double& minimo, double& maximo, bool interno, int primero,
                          int ultimo) {
  if (campo == 6 && primero < 0 && ultimo < 0) {
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    minimo = altura_min;
    maximo = altura_max;
    if (!interno) {
      minimo = Unidades().Convierte_a_Usuario(minimo, MAG_ALTURA);
      maximo = Unidades().Convierte_a_Usuario(maximo, MAG_ALTURA);
    }
    return true;
  }
  TThreadBlockElem uso(this, false);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  primero = std::max(primero, 0);
  if (ultimo < 0) ultimo = n - 1;
  bool alguno = false;
  for (int i = primero; i <= ultimo; ++i) {
    TValCampo v;
    Retorna_Val_Campo_Punto(campo, i, v, interno, false);
    minimo = alguno ? std::min(minimo, v.numero) : v.numero;
    maximo = alguno ? std::max(maximo, v.numero) : v.numero;
    alguno = true;
  }
  return alguno;
}

bool TVolGPS::Tiene_Alturas() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (tiene_alt_gps || tiene_alt_baro) return true;
  const int n = puntos.Numero();
  if (n < 1 || !puntos.Existe(n - 1)) return false;
  if (puntos[n - 1].altura_gps > 0) tiene_alt_gps = 1;
  if (puntos[n - 1].altura_baro > 0) tiene_alt_baro = 1;
  return tiene_alt_gps || tiene_alt_baro;
}

TTempsUTC TVolGPS::Tiempo_Inicio() {
  if (inicio_cabecera.Es_Valido()) return inicio_cabecera;
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return puntos.Existe(0) ? puntos[0].tiempo : TTempsUTC();
}

TTempsUTC TVolGPS::Tiempo_Final() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int ultimo = puntos.Numero() - 1;
  if (!puntos.Existe(0) || !puntos.Existe(ultimo)) return TTempsUTC();
  return puntos[ultimo].tiempo;
}

TTempsLocal TVolGPS::Tiempo_Inicio_Local() { return TTempsLocal(Tiempo_Inicio(), Dif_Horaria()); }

// --- speeds, vertical speeds, glide, slope, power ---

double TVolGPS::Velocidad_Media(int i, int n) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return volgps::Velocidad_Media(puntos, i, n, volgps::TSegsPuntos{puntos});
}

double TVolGPS::Vario_Media(int i, int n) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return volgps::Vario_Media(puntos, i, n, volgps::TSegsPuntos{puntos});
}

double TVolGPS::Fineza_Media(int i, int n) {
  const double v = Velocidad_Media(i, n);
  const double w = Vario_Media(i, n);
  if (std::fabs(w) < 0.01 || v < 0.5) return 0;
  return -v / w;
}

namespace {

// Distance the slope is taken over on either side of a point [m].
constexpr double kTramoPendiente = 100.0;

// The slope at i between the ends j (before) and k (after) of its walks.
double Pendiente_Entre(VectorQ<TPuntVol>& puntos, int i, int j, int k) {
  if (!puntos.Existe(j) || !puntos.Existe(k)) return 0;
  const double ci = Cum(puntos, i);
  const double d = (ci - Cum(puntos, j)) + (Cum(puntos, k) - ci);
  if (d < 0.001) return 0;
  const double ak = Alt(puntos, k), aj = Alt(puntos, j);
  if (!Altitud_Conocida(ak) || !Altitud_Conocida(aj)) return 0;
  return std::clamp((ak - aj) / d, -2.0, 2.0);
}

bool Distancias_Crecientes(VectorQ<TPuntVol>& puntos) {
  const int n = puntos.Numero();
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i) || !std::isfinite(puntos[i].distancia)) return false;
    if (i > 0 && puntos[i].distancia < puntos[i - 1].distancia) return false;
  }
  return true;
}

}  // namespace

double TVolGPS::Pendiente(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (i < 1 || i >= n || !puntos.Existe(i)) return 0;
  const double ci = Cum(puntos, i);
  int j = i;
  do {
    --j;
  } while (j > 0 && ci - Cum(puntos, j) < kTramoPendiente);
  int k = i;
  while (k < n - 1 && Cum(puntos, k) - ci < kTramoPendiente) ++k;
  return Pendiente_Entre(puntos, i, j, k);
}

// With distances that never decrease, "ci - cum(j) reaches 100" holds for
// a prefix of the points, which only grows with i: the walk back ends at
// the last point of that prefix (or at 0). The walk forward ends at the
// first point from i on that lies 100 m ahead, which only moves forward.
volgps::TPendientes::TPendientes(VectorQ<TPuntVol>& puntos)
    : puntos_(puntos), valido_(Distancias_Crecientes(puntos)) {}

double volgps::TPendientes::Siguiente(int i) {
  const int n = puntos_.Numero();
  const double ci = Cum(puntos_, i);
  while (atras_ < i && ci - Cum(puntos_, atras_) >= kTramoPendiente) ++atras_;
  const int j = atras_ > 0 ? atras_ - 1 : 0;
  k_ = std::max(k_, i);
  while (k_ < n - 1 && Cum(puntos_, k_) - ci < kTramoPendiente) ++k_;
  return Pendiente_Entre(puntos_, i, j, k_);
}

double TVolGPS::Potencia(int i, int j) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (!puntos.Existe(i) || !puntos.Existe(j)) return 0;
  if (!Altitud_Conocida(Alt(puntos, i)) || !Altitud_Conocida(Alt(puntos, j))) return 0;
  const double energia_j = (Alt(puntos, j) - Alt(puntos, i)) * masa * 9.81;
  const double dt = Segs(puntos[j].tiempo, puntos[i].tiempo);
  return dt < 0.5 ? 0 : energia_j / dt;
}

// --- courses and wind ---

double TVolGPS::Rumbo_Calculado(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  const int j = i == n - 1 ? i - 1 : i;
  if (j < 0 || j >= n - 1 || !puntos.Existe(j) || !puntos.Existe(j + 1)) return 0;
  return puntos[j].coord.Calcula_Rumbo(puntos[j + 1].coord);
}

double TVolGPS::Rumbo(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (!puntos.Existe(i)) return 0;
  // The stored course is in degrees; the answer, like the computed course,
  // in radians.
  const float r = puntos[i].rumbo;
  if (r > -0.5f && r < 360.1f) return r * kPi / 180.0;
  return Rumbo_Calculado(i);
}

namespace {

// Steps back from i while the value is negative, at most 40 steps.
template <class F>
double Valor_Viento(VectorQ<TPuntVol>& puntos, int i, F valor) {
  if (!puntos.Existe(i)) return -1.0;
  int j = i;
  for (int pasos = 0; pasos < 40 && j > 0 && puntos.Existe(j) && valor(puntos[j]) < 0; ++pasos) --j;
  if (!puntos.Existe(j)) return -1.0;
  return valor(puntos[j]);
}

}  // namespace

double TVolGPS::Viento_Velocidad(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return Valor_Viento(puntos, i, [](const TPuntVol& p) { return static_cast<double>(p.velocidad_viento); });
}

double TVolGPS::Viento_Direccion(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  return Valor_Viento(puntos, i, [](const TPuntVol& p) { return static_cast<double>(p.direccion_viento); });
}

// --- velocity vectors and accelerations ---

void TVolGPS::Vector_Velocidad(int i, vector3D& v) {
  v = vector3D(0, 0, 0);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (i < 0 || i >= n || n < 2) return;
  const int a = i == 0 ? 0 : i - 1;
  const int b = i == n - 1 ? i : i + 1;
  if (!puntos.Existe(a) || !puntos.Existe(b) || !puntos.Existe(i)) return;
  vector3D cuerda = puntos[b].proyectado - puntos[a].proyectado;
  double factor = 1;
  if (i > 0 && i < n - 1) {
    cuerda.z = 0;
    vector3D tramo1 = puntos[i].proyectado - puntos[a].proyectado;
    vector3D tramo2 = puntos[b].proyectado - puntos[i].proyectado;
    tramo1.z = tramo2.z = 0;
    if (cuerda.norma() > 1.0) factor = (tramo1.norma() + tramo2.norma()) / cuerda.norma();
  }
  const double dt = Segs(puntos[b].tiempo, puntos[a].tiempo);
  if (dt < 0.001) return;
  v = cuerda / dt;
  v.x *= factor;
  v.y *= factor;
}

void TVolGPS::Aceleraciones(int i, double& radio, double& lateral, double& longitudinal, bool ancho,
                            vector3D& media) {
  radio = lateral = longitudinal = 0;
  media = vector3D(0, 0, 0);
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (i < 2 || i >= n) return;
  const int w = ancho ? 4 : 3;
  int a = std::max(i - w, 1), b = std::min(i + w, n - 1);
  if (!puntos.Existe(a) || !puntos.Existe(b)) return;
  if (!ancho && b > a && Segs(puntos[b].tiempo, puntos[a].tiempo) / (b - a) > 1.5) {
    a = std::max(i - 1, 1);
    b = std::min(i + 1, n - 1);
  }
  vector3D suma(0, 0, 0);
  int cuenta = 0;
  for (int k = a + 1; k <= b; ++k) {
    if (!puntos.Existe(k) || !puntos.Existe(k - 1)) continue;
    const double dt = Segs(puntos[k].tiempo, puntos[k - 1].tiempo);
    if (dt <= 0.001) continue;
    vector3D vk, vk1;
    Vector_Velocidad(k, vk);
    Vector_Velocidad(k - 1, vk1);
    suma += (vk - vk1) / dt;
    ++cuenta;
  }
  if (cuenta == 0) return;
  media = suma / cuenta;
  const double c = Rumbo_a_AnguloMat(Rumbo_Calculado(i));
  lateral = -(media.x * std::cos(c + kPi / 2) + media.y * std::sin(c + kPi / 2));
  longitudinal = media.x * std::cos(c) + media.y * std::sin(c);
  const double v = Velocidad_Media(i, 1);
  radio = std::fabs(lateral) < 0.0001 ? 0 : v * v / lateral;
}

double TVolGPS::Ritmo_Valor_Acumulado(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n < 4) return 0;
  i = std::min(i, n - 1);
  if (!puntos.Existe(i) || !puntos.Existe(i - 1)) return 0;
  const double dt = Segs(puntos[i].tiempo, puntos[i - 1].tiempo);
  if (std::fabs(dt) < 0.001) return 0;
  const double r = (static_cast<double>(puntos[i].acumulado) - puntos[i - 1].acumulado) / dt;
  return r > 1000.0 ? 0 : r;
}

// --- climbs and area ---

double TVolGPS::Desnivel_Acumulado(int primero, int ultimo, bool subida) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n < 2) return 0;
  primero = std::max(primero, 0);
  if (ultimo < 0 || ultimo > n - 1) ultimo = n - 1;
  if (!puntos.Existe(primero)) return 0;
  // Points without altitude are skipped: the walk runs from the first
  // point with one to the last point with one.
  auto con_altitud = [&](int k) { return puntos.Existe(k) && Altitud_Conocida(Alt(puntos, k)); };
  int ref = primero;
  while (ref < ultimo && !con_altitud(ref)) ++ref;
  while (ultimo > ref && !con_altitud(ultimo)) --ultimo;
  if (!con_altitud(ref) || !con_altitud(ultimo)) return 0;
  const double umbral = config_global.Minumum_Altitude_Acumulation;
  double total = 0, tramo = 0, vuelta = 0;
  for (int k = ref + 1; k <= ultimo; ++k) {
    if (!con_altitud(k)) continue;
    if (k != ultimo && Segs(puntos[k].tiempo, puntos[ref].tiempo) <= 10.0 &&
        Cum(puntos, k) - Cum(puntos, ref) <= 50.0) {
      continue;
    }
    double d = Alt(puntos, k) - Alt(puntos, ref);
    if (!subida) d = -d;
    if (d > -umbral) {
      tramo += d;
      if (d < 0) {
        vuelta -= d;
      } else {
        vuelta = 0;
      }
    }
    if (d < -umbral || vuelta > umbral || k == ultimo) {
      if (tramo > umbral) total += tramo;
      tramo = 0;
    }
    ref = k;
  }
  return total;
}

double TVolGPS::Area() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n < 3 || !puntos.Existe(0)) return 0;
  TProyeccion local;
  const bool geografica = proyeccion.Esta_Vacia() || proyeccion.GetTipo() == PROY_LATLON;
  if (geografica) local.Set_Transversal_Mercator(puntos[0].coord.x);
  auto plano = [&](int i) {
    if (!geografica) return puntos[i].proyectado;
    vector3D v(0, 0, 0);
    local.Coords_a_Proyeccion3D(puntos[i].coord, v, -1);
    return v;
  };
  double suma = 0;
  vector3D anterior = plano(n - 1);
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i)) continue;
    const vector3D p = plano(i);
    suma += (p.x - anterior.x) * (p.y + anterior.y) / 2;
    anterior = p;
  }
  return suma;
}

// --- segments and gaps ---

int TVolGPS::Inicio_Tramo(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  int j = std::min(i, puntos.Numero() - 1);
  if (j < 1) return j;
  while (j > 0 && !(puntos.Existe(j) && puntos[j].tramo)) --j;
  return j;
}

int TVolGPS::Fin_Tramo(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  for (int k = i + 1; k < n; ++k) {
    if (k >= 0 && puntos.Existe(k) && puntos[k].tramo) return k - 1;
  }
  return i + 1 >= n ? i + 1 : n;
}

bool TVolGPS::Tiene_Salto_Tiempo() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  for (int i = 1; i < n - 2; ++i) {
    if (!puntos.Existe(i) || !puntos.Existe(i - 1) || puntos[i].continua) continue;
    if (Segs(puntos[i].tiempo, puntos[i - 1].tiempo) > 600) return true;
  }
  return false;
}

bool TVolGPS::Completa_Ultimo_Punto(const TPuntVol& nuevo) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (n < 1 || nuevo.tiempo.Es_NULL() || !puntos.Existe(n - 1)) return false;
  TPuntVol& u = puntos[n - 1];
  if (u.tiempo == nuevo.tiempo) {
    if (u.velocidad <= 0 && nuevo.velocidad > 0) u.velocidad = nuevo.velocidad;
    if (u.rumbo <= 0 && nuevo.rumbo > 0) u.rumbo = nuevo.rumbo;
    if (u.altura_gps < 1 && nuevo.altura_gps >= 1) u.altura_gps = nuevo.altura_gps;
    if (u.altura_baro < 1 && nuevo.altura_baro >= 1) u.altura_baro = nuevo.altura_baro;
    if (u.satelites <= 0 && nuevo.satelites > 0) u.satelites = nuevo.satelites;
    return true;
  }
  const float a = nuevo.Altitud_Preferida();
  if (u.Altitud_Preferida() < 1 && a >= 0) u.Set_Altitudes(a);
  return false;
}

// --- aberrant and invalid points ---

void TVolGPS::Busca_Aberrantes(std::vector<int>& lista) {
  lista.clear();
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  TTempsUTC primero, ultimo;
  bool alguno = false;
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i) || puntos[i].tiempo.Es_NULL()) continue;
    const TTempsUTC& t = puntos[i].tiempo;
    if (!alguno || t < primero) primero = t;
    if (!alguno || t > ultimo) ultimo = t;
    alguno = true;
  }
  const bool fechas_falsas = alguno && Segs(ultimo, primero) > 1.53792e8;
  const TTempsUTC limite(1985, 1, 1, 1, 1, 1);
  for (int i = 0; i < n; ++i) {
    if (!puntos.Existe(i)) continue;
    const TPuntVol& p = puntos[i];
    bool aberrante = fechas_falsas && p.tiempo < limite;
    double d1 = 0, s1 = 0, d2 = 0, s2 = 0;
    if (i > 0 && puntos.Existe(i - 1)) {
      d1 = Cum(puntos, i) - Cum(puntos, i - 1);
      s1 = d1 / std::max(Segs(p.tiempo, puntos[i - 1].tiempo), 1.0);
    }
    if (i < n - 1 && puntos.Existe(i + 1)) {
      d2 = Cum(puntos, i + 1) - Cum(puntos, i);
      s2 = d2 / std::max(Segs(puntos[i + 1].tiempo, p.tiempo), 0.1);
    }
    if (i == 0 && (s2 > 55.55555555555556 || d2 > 500000)) aberrante = true;
    if (s1 > 400.0 && s2 > 400.0) aberrante = true;
    if (d1 > 500000 && d2 > 500000) aberrante = true;
    if (aberrante) lista.push_back(i);
  }
}

namespace {

// Fills the value of every point whose flag bit is clear: before the first
// valid point with its value, between two valid points linearly, after the
// last valid one with its value. pon(point, a, b, t) writes the value at
// t (0..1) of the way from valid point a to valid point b.
template <class Pon>
void Interpola(VectorQ<TPuntVol>& puntos, uint32_t bit, Pon pon) {
  const int n = puntos.Numero();
  auto valido = [&](int i) { return puntos.Existe(i) && (puntos[i].flags_fix & bit); };
  int a = 0;
  while (a < n && !valido(a)) ++a;
  if (a >= n) return;
  for (int i = 0; i < a; ++i) {
    if (puntos.Existe(i)) pon(puntos[i], puntos[a], puntos[a], 0.0);
  }
  while (true) {
    int b = a + 1;
    while (b < n && !valido(b)) ++b;
    if (b >= n) break;
    for (int k = a + 1; k < b; ++k) {
      if (puntos.Existe(k)) pon(puntos[k], puntos[a], puntos[b], static_cast<double>(k - a) / (b - a));
    }
    a = b;
  }
  for (int i = a + 1; i < n; ++i) {
    if (puntos.Existe(i)) pon(puntos[i], puntos[a], puntos[a], 0.0);
  }
}

}  // namespace

void TVolGPS::Interpola_Puntos_Invalidos() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  Interpola(
      puntos, FIX_POSICION,
      [](TPuntVol& p, const TPuntVol& a, const TPuntVol& b, double t) {
        p.coord.x = a.coord.x + (b.coord.x - a.coord.x) * t;
        p.coord.y = a.coord.y + (b.coord.y - a.coord.y) * t;
      });
  Interpola(
      puntos, FIX_ALTURA,
      [](TPuntVol& p, const TPuntVol& a, const TPuntVol& b, double t) {
        const double za = a.Altitud_Preferida(), zb = b.Altitud_Preferida();
        p.altura_gps = static_cast<float>(za + (zb - za) * t);
      });
}

void TVolGPS::Corrige_Segundos_GPS() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  for (int i = 0; i < puntos.Numero(); ++i) {
    if (puntos.Existe(i)) puntos[i].tiempo -= TDifTemps(13);
  }
  TeModifique();
}

// Blocks whose points the painter already left not drawn are not written
// again: a track off screen costs one pass over its blocks a frame.
void TVolGPS::Borra_Posiciones_Pantalla() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  bloques.Sin_Pantalla(puntos);
}

TPointIG TVolGPS::Posicion_Pantalla(int i) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (!puntos.Existe(i)) return TPointIG(TBloquesTrack::kNoDibujado, 0);
  return bloques.Pantalla(puntos, i);
}

void TVolGPS::Pon_Posicion_Pantalla(int i, const TPointIG& p) {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  if (!puntos.Existe(i)) return;
  bloques.Actualiza(puntos);
  bloques.Prepara_Pantalla(puntos);
  bloques.Pon_Pantalla(i, p.x, p.y);
  bloques[TBloquesTrack::De(i)].sin_pantalla = false;
}
