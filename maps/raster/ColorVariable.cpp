/*
 * Keeps a list of coloured stops and blends the colour for a value from the two around it. A
 * preset fills the list with provisional values, SetExtremos moves the free stops to real ones and
 * sorts again, and ColorParam then reads the result. Until SetExtremos runs, free stops stand at
 * their preset values, such as 1 to 6. Presets, SetExtremos and ColorParam each take the lock; the
 * private helpers do not.
 */
#include "maps/raster/ColorVariable.hpp"

#include <algorithm>
#include <cstdint>

TColorVariableParams::TColorVariableParams() { SetDegradadoNormalInv(); }

TColorVariableParams::~TColorVariableParams() { Vacia_Paradas(); }

void TColorVariableParams::Vacia_Paradas() { paradas.Borra_Todo(true); }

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
  Inserta(TColorDeg(0.0, TColoresIG::F_LtCyan(), true));
  Inserta(TColorDeg(0.0, TColorIG(0x00FFFF), true));  // yellow
  Inserta(TColorDeg(2.0, TColoresIG::F_LtRed(), false));
}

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
  // Free inner stops share the gap up to the next fixed stop, or up to the maximum when none
  // follows. Six free stops over 0 to 100 give 100/5 = 20, then 20 + 80/4 = 40, then 60 and 80.
  for (int i = 1; i <= n - 2; i++) {
    if (paradas[i].fijo) continue;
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
    paradas[i].valor_situado = previo + (valor_ancla - previo) / (ancla - i + 1);
  }
  // Fixed stops do not move, so an extreme can pass them: with SetExtremos(1, 5) a stop fixed at 0
  // must now come before the first free one.
  Ordena(0, n - 1);
}

void TColorVariableParams::Ordena(int lo, int hi) {
  while (lo < hi) {
    const double pivote = paradas[(lo + hi) / 2].Valor();
    int i = lo, j = hi;
    while (i <= j) {
      while (paradas[i].Valor() < pivote) i++;
      while (paradas[j].Valor() > pivote) j--;
      if (i <= j) {
        // Equal values are swapped too. SetDegreadadoVario leaves yellow in front of cyan at 0,
        // and SetExtremos(-5, 5) then puts cyan first.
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
    // The upper end belongs to the next pair, so two stops at 0 form an empty interval and v = 0
    // takes the later one's colour.
    if (!(a <= v && v < b)) continue;
    const TColorIG& c0 = paradas[i].color;
    if (b - a < 1e-5) return c0;
    const TColorIG& c1 = paradas[i + 1].color;
    // With stops at 0 and 20, v = 5 gives t = 64, a quarter of the way.
    const int t = static_cast<int>((v - a) / (b - a) * 256.0);
    auto mezcla = [t](int x1, int x0) { return ((x1 * t) / 256 + (x0 * (256 - t)) / 256) & 0xFF; };
    return TColorIG(mezcla(c1.Red(), c0.Red()), mezcla(c1.Green(), c0.Green()), mezcla(c1.Blue(), c0.Blue()));
  }
  return v < paradas[0].Valor() ? paradas[0].color : paradas[n - 1].color;
}
