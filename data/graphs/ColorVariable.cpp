/*
 * Keeps a colour ramp as a list of stops in ascending value and turns values into colours, 0 to
 * 255 positions or pixel rows. The preset methods refill the list; SetExtremos then stores the
 * limits and spreads the free stops between them, while fixed stops stay at their values. Colour
 * queries find the two stops around a value and blend them, giving TColorIG(0) with fewer than two
 * stops. Ramps are saved to and loaded from a small binary file, which the hypsometric ramp reads
 * on construction, falling back to its preset.
 */
#include "data/graphs/ColorVariable.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/context/GeometriaIG.hpp"

namespace {

// A value turned into an integer held to the range of int (NaN gives 0):
// stop values and limits come from files and may lie anywhere.
int64_t Entero_Acotado(double v) {
  // NaN is the one value unequal to itself; it must go first, since it would pass both range tests
  // and reach the cast.
  if (!(v == v)) return 0;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int64_t>(v);
}

}  // namespace

TColorVariableParams::TColorVariableParams() { SetDegradadoNormalInv(); }

TColorVariableParams::~TColorVariableParams() { Vacia_Paradas(); }

void TColorVariableParams::Vacia_Paradas() { paradas.Borra_Todo(true); }

// Binary search for the place that keeps the list ascending, which the colour queries depend on. A
// value already present takes the index where it was found, so duplicates are kept side by side.
// Takes no lock itself: the methods that call it hold it.
void TColorVariableParams::Inserta(const TColorDeg& parada) {
  const double v = parada.Valor();
  int lo = 0, hi = paradas.Numero();
  int sitio = -1;
  while (lo < hi) {
    const int mitad = (lo + hi) / 2;
    const double m = paradas[mitad].Valor();
    if (m == v) {
      sitio = mitad;
      break;
    }
    if (m < v) {
      lo = mitad + 1;
    } else {
      hi = mitad;
    }
  }
  if (sitio < 0) sitio = lo;
  paradas.Inserta_En_VectorP(new TColorDeg(parada), sitio < paradas.Numero() ? sitio : -1);
}

// The values 1 to 6 only give the order of the free stops until SetExtremos places them. The lock
// must be re-entrant, as SetDegradadoMarMontanya calls this while holding it.
void TColorVariableParams::SetDegradadoNormalInv() {
  TCriticalSectionQOREntra dentro(bloqueo);
  Vacia_Paradas();
  Inserta(TColorDeg(1.0, TColoresIG::F_LtBlue(), false));
  Inserta(TColorDeg(2.0, TColoresIG::F_LtCyan(), false));
  Inserta(TColorDeg(3.0, TColoresIG::F_LtGreen(), false));
  Inserta(TColorDeg(4.0, TColorIG(0x00FFFF), false));  // yellow
  Inserta(TColorDeg(5.0, TColorIG(0x0096FF), false));  // orange
  Inserta(TColorDeg(6.0, TColoresIG::F_LtRed(), false));
}

void TColorVariableParams::SetDegreadadoVario() {
  TCriticalSectionQOREntra dentro(bloqueo);
  Vacia_Paradas();
  Inserta(TColorDeg(-1.0, TColoresIG::F_LtBlue(), false));
  // Two fixed stops share 0, so the colour jumps there instead of blending: a segment of zero
  // width never satisfies a <= v < b.
  Inserta(TColorDeg(0.0, TColoresIG::F_LtCyan(), true));
  Inserta(TColorDeg(0.0, TColorIG(0x00FFFF), true));  // yellow
  Inserta(TColorDeg(2.0, TColoresIG::F_LtRed(), false));
}

// Accepts the limits in either order. They are stored even when there are too few stops to spread.
void TColorVariableParams::SetExtremos(double a, double b) {
  TCriticalSectionQOREntra dentro(bloqueo);
  minimo = std::min(a, b);
  maximo = std::max(a, b);
  const int n = paradas.Numero();
  if (n < 2) return;
  if (!paradas[0].fijo) paradas[0].valor_situado = minimo;
  if (!paradas[n - 1].fijo) paradas[n - 1].valor_situado = maximo;
  int ancla = -1;
  double valor_ancla = 0.0;
  for (int i = 1; i <= n - 2; i++) {
    if (paradas[i].fijo) continue;
    // The anchor is the next fixed stop, or the last stop when no fixed one follows. It is looked
    // up again only once i has passed it.
    if (ancla <= i) {
      ancla = n - 1;
      for (int k = i + 1; k < n; k++) {
        if (paradas[k].fijo) {
          ancla = k;
          break;
        }
      }
      valor_ancla = paradas[ancla].fijo ? paradas[ancla].valor_situado : maximo;
    }
    const double previo = paradas[i - 1].valor_situado;
    // Dividing what is left by the steps left gives even spacing: six free stops over 0 to 100 get
    // 0 + 100/5 = 20, then 20 + 80/4 = 40, and so on.
    paradas[i].valor_situado = previo + (valor_ancla - previo) / (ancla - i + 1);
  }
  // A fixed stop may lie outside the new limits: with limits 1 to 5, a first stop moved to 1 would
  // stand before one fixed at 0.
  Ordena(0, n - 1);
}

// Quicksort around the middle value; it recurses into the left part and loops on the right one.
void TColorVariableParams::Ordena(int lo, int hi) {
  while (lo < hi) {
    const double pivote = paradas[(lo + hi) / 2].Valor();
    int i = lo, j = hi;
    while (i <= j) {
      while (paradas[i].Valor() < pivote) i++;
      while (paradas[j].Valor() > pivote) j--;
      if (i <= j) {
        paradas.Intercambia(i, j);
        i++;
        j--;
      }
    }
    if (lo < j) Ordena(lo, j);
    lo = i;
  }
}

TColorIG TColorVariableParams::ColorParam(double v, const TColorIG&) {
  TCriticalSectionQOREntra dentro(bloqueo);
  const int n = paradas.Numero();
  if (n < 2) return TColorIG(0);
  for (int i = 0; i + 1 < n; i++) {
    const double a = paradas[i].Valor(), b = paradas[i + 1].Valor();
    if (!(a <= v && v < b)) continue;
    const TColorIG& c0 = paradas[i].color;
    // Avoids dividing by a nearly zero width.
    if (b - a < 1e-5) return c0;
    const TColorIG& c1 = paradas[i + 1].color;
    // Weight of the upper stop in 256ths: 2.5 between stops at 0 and 10 gives t = 64, a quarter of
    // the upper colour.
    const int t = static_cast<int>(Entero_Acotado((v - a) / (b - a) * 256.0));
    auto mezcla = [t](int x1, int x0) { return ((x1 * t) / 256 + (x0 * (256 - t)) / 256) & 0xFF; };
    return TColorIG(mezcla(c1.Red(), c0.Red()), mezcla(c1.Green(), c0.Green()), mezcla(c1.Blue(), c0.Blue()));
  }
  // Values at or past the last stop end here, and so does NaN, which fails every comparison.
  return v < paradas[0].Valor() ? paradas[0].color : paradas[n - 1].color;
}

// Copies the stops out under the other ramp's lock and releases it before taking this one, so two
// ramps assigned to each other at once cannot deadlock. minimo and maximo are left as they were.
TColorVariableParams& TColorVariableParams::operator=(const TColorVariableParams& otra) {
  if (&otra == this) return *this;
  std::vector<TColorDeg> copia;
  {
    TCriticalSectionQOREntra dentro_otra(otra.bloqueo);
    for (int i = 0; i < otra.paradas.Numero(); i++) copia.push_back(otra.paradas[i]);
  }
  TCriticalSectionQOREntra dentro(bloqueo);
  Vacia_Paradas();
  for (const TColorDeg& p : copia) Inserta(p);
  return *this;
}

void TColorVariableParams::SetDegradadoEnteros() {
  TCriticalSectionQOREntra dentro(bloqueo);
  Vacia_Paradas();
  const TColorIG libres[] = {TColoresIG::F_LtRed(),     TColoresIG::F_Yellow(),   TColoresIG::F_LtGreen(),
                             TColoresIG::F_LtCyan(),    TColoresIG::F_LtBlue(),   TColoresIG::F_Brown(),
                             TColoresIG::F_DarkGreen(), TColoresIG::F_DarkBlue(), TColoresIG::F_DarkRed(),
                             TColoresIG::F_Magenta()};
  for (int i = 0; i < 10; i++) Inserta(TColorDeg(i - 1.0, libres[i], false));
  // Whole numbers 9 to 19 get fixed stops, which SetExtremos does not move, unlike the ten free
  // ones at -1 to 8.
  for (int k = 9; k <= 19; k++) {
    TColorIG c;
    c.SetRandom();
    Inserta(TColorDeg(k, c, true));
  }
}

void TColorVariableParams::SetDegradadoDifSpeedToFly() {
  TCriticalSectionQOREntra dentro(bloqueo);
  Vacia_Paradas();
  Inserta(TColorDeg(-1.0, TColoresIG::F_LtRed(), false));
  Inserta(TColorDeg(0.0, TColoresIG::F_Yellow(), true));
  Inserta(TColorDeg(0.0, TColoresIG::F_Yellow(), true));
  Inserta(TColorDeg(1.0, TColoresIG::F_LtGreen(), false));
}

void TColorVariableParams::SetDegradadoMarMontanya(bool mar_montanya) {
  TCriticalSectionQOREntra dentro(bloqueo);
  if (!mar_montanya) {
    SetDegradadoNormalInv();
    return;
  }
  Vacia_Paradas();
  const struct {
    double valor;
    TColorIG color;
  } paradas_mm[] = {{-10000.0, TColoresIG::F_Black()}, {-5000.0, TColoresIG::F_DarkBlue()},
                    {-10.0, TColoresIG::F_LtBlue()},   {1.0, TColoresIG::F_LtBlue()},
                    {1.001, TColoresIG::F_LtGreen()},  {1000.0, TColoresIG::F_Yellow()},
                    {2000.0, TColoresIG::F_Brown()},   {3000.0, TColoresIG::F_White()},
                    {4000.0, TColoresIG::F_LtCyan()}};
  // With every stop fixed, SetExtremos changes the limits but not the heights of the colours. The
  // close pair 1.0 and 1.001 makes an almost sharp change from blue to green.
  for (const auto& p : paradas_mm) Inserta(TColorDeg(p.valor, p.color, true));
}

// Only widens the limits: a stop inside them changes nothing.
void TColorVariableParams::RecalculaExtremos() {
  TCriticalSectionQOREntra dentro(bloqueo);
  for (int i = 0; i < paradas.Numero(); i++) {
    const double v = paradas[i].Valor();
    minimo = std::min(minimo, v);
    maximo = std::max(maximo, v);
  }
}

// Integer counterpart of ColorParam. It takes no lock, so the stops must not change during the
// call. Stop values are truncated: 1.0 and 1.001 both become 1, an empty segment that is skipped,
// so q = 1 starts the segment after it.
TColorIG TColorVariableParams::ColorParamFi(int q, const TColorIG&) const {
  const int n = paradas.Numero();
  if (n < 2) return TColorIG(0);
  for (int i = 0; i + 1 < n; i++) {
    const int64_t a = Entero_Acotado(paradas[i].Valor());
    const int64_t b = Entero_Acotado(paradas[i + 1].Valor());
    if (!(a <= q && q < b)) continue;
    const TColorIG& c0 = paradas[i].color;
    const TColorIG& c1 = paradas[i + 1].color;
    // The test above guarantees b > a, so the divisor is at least 1.
    const int t = static_cast<int>(((q - a) * 256) / (b - a));
    auto mezcla = [t](int x1, int x0) { return (((x1 * t) >> 8) + ((x0 * (256 - t)) >> 8)) & 0xFF; };
    return TColorIG(mezcla(c1.Red(), c0.Red()), mezcla(c1.Green(), c0.Green()), mezcla(c1.Blue(), c0.Blue()));
  }
  return static_cast<double>(q) < paradas[0].Valor() ? paradas[0].color : paradas[n - 1].color;
}

int TColorVariableParams::ColorParam256(double v, int por_defecto) const {
  if (v < minimo) return 0;
  if (v > maximo) return 255;
  if (maximo - minimo < 0.001) return por_defecto;
  // With limits 0 to 4000, 1000 gives 64; maximo itself would give 256, hence the cap at 255.
  return static_cast<int>(std::min<int64_t>(255, Entero_Acotado((v - minimo) / (maximo - minimo) * 256.0)));
}

int TColorVariableParams::ParamAPixY(const TRectIG& r, double v) const {
  const double h = r.bottom - r.top;
  if (std::fabs(maximo - minimo) < 1e-7) return 0;
  // Leaves 33 pixels free at each end, with larger values higher up: for a height of 266, minimo
  // gives 233 and maximo 33. The row counts from the top of r, as r.top is not added.
  return static_cast<int>(Entero_Acotado(h - ((h - 66.0) / (maximo - minimo) * (v - minimo) + 33.0)));
}

TColorIG TColorVariableParams::ColorParam256inv(int indice) {
  TCriticalSectionQOREntra dentro(bloqueo);
  const int n = paradas.Numero();
  if (n < 2) return TColorIG(0);
  // The position n * f - 2 may fall outside the list for small and large
  // indexes: it is clamped to the first and last segment.
  const double x = n * (indice / 255.0) - 2.0;
  // Stops count by rank here, not by value: with six stops, index 153 gives x = 1.6, so 40% of
  // stop 1 and 60% of stop 2.
  int k = static_cast<int>(Entero_Acotado(x));
  double fraccion = x - k;
  // Tests x rather than k, because truncation turns -0.8 into k = 0 with a negative fraction.
  if (x < 0.0) {
    k = 0;
    fraccion = 0.0;
  } else if (k > n - 2) {
    k = n - 2;
    fraccion = 1.0;
  }
  const TColorIG& c0 = paradas[k].color;
  const TColorIG& c1 = paradas[k + 1].color;
  auto mezcla = [fraccion](int x1, int x0) { return static_cast<int>(x1 * fraccion + x0 * (1.0 - fraccion)) & 0xFF; };
  return TColorIG(mezcla(c1.Red(), c0.Red()), mezcla(c1.Green(), c0.Green()), mezcla(c1.Blue(), c0.Blue()));
}

void TColorVariableParams::Pinta_Escala_Colores(IDC&, const TRectIG&, TEnumCampo) {}

bool TColorVariableParams::GuardaBin(const TStringNomFitx& nombre, DString&) {
  TCriticalSectionQOREntra dentro(bloqueo);
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_BINARY | FQ_SAFE_SAVE)) return false;
  // Header of 24 bytes: version, both limits and the stop count. LeeBin reads the same fields in
  // the same order and widths, so change both together.
  f << 1 << minimo << maximo << paradas.Numero();
  for (int i = 0; i < paradas.Numero(); i++) {
    const TColorDeg& p = paradas[i];
    f << static_cast<int>(p.color.color) << static_cast<char>(p.fijo ? 1 : 0) << p.valor << p.valor_situado;
  }
  const bool bien = !f.Error_Escritura();
  f.Cierra();
  return bien;
}

bool TColorVariableParams::LeeBin(const TStringNomFitx& nombre, DString& error) {
  // Colour 4, fixed flag 1 and two doubles of 8 bytes each.
  constexpr int kBytesParada = 21;
  TCriticalSectionQOREntra dentro(bloqueo);
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) {
    error = "Error opening ";
    error += nombre.nom_fitx_ext();
    return false;
  }
  // From here on a failure leaves the ramp without stops, so the caller must refill it; a file
  // that does not open leaves the old ones.
  Vacia_Paradas();
  const int64_t tamanyo = f.FileSize64();
  int version = 0;
  f >> version;
  if (tamanyo < 4 || version != 1) {
    error = "Version error in ";
    error += nombre.c_str();
    return false;
  }
  int n = 0;
  double mn = 0.0, mx = 0.0;
  f >> mn >> mx >> n;
  // The count must fit in the bytes that follow it.
  if (tamanyo < 24 || n < 0 || static_cast<int64_t>(n) * kBytesParada > tamanyo - 24) {
    error = "Error reading ";
    error += nombre.c_str();
    return false;
  }
  // Limits are replaced only once the header has passed its checks.
  minimo = mn;
  maximo = mx;
  for (int i = 0; i < n; i++) {
    int color = 0;
    char fijo = 0;
    TColorDeg p;
    f >> color >> fijo >> p.valor >> p.valor_situado;
    p.color = TColorIG(color);
    p.fijo = fijo != 0;
    Inserta(p);
  }
  return true;
}

TColorVariableHipsometrico::TColorVariableHipsometrico() {
  DString error;
  // A missing or rejected file is no error here: the message is dropped and the preset takes over.
  if (!LeeBin(Nombre_Fichero(), error)) SetDefault();
}

void TColorVariableHipsometrico::SetDefault() {
  TCriticalSectionQOREntra dentro(bloqueo);
  SetDegradadoMarMontanya(true);
  SetExtremos(0.0, 4000.0);
}

bool TColorVariableHipsometrico::Guarda(DString& error) { return GuardaBin(Nombre_Fichero(), error); }

// Shared by the constructor and Guarda, so a saved ramp is the one loaded next time.
TStringNomFitx TColorVariableHipsometrico::Nombre_Fichero() {
  TStringNomFitx nombre("ipsometric_colors.dat");
  nombre.Set_Path_Exe();
  return nombre;
}
