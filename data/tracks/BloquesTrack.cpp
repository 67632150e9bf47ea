#include "data/tracks/BloquesTrack.hpp"

#include <algorithm>
#include <cmath>

void TBloquesTrack::Actualiza(const VectorQ<TPuntVol>& puntos) {
  const int n = puntos.Numero();
  if (!valido_ || cambios_ != puntos.Cambios() || cubiertos_ > n) {
    bloques_.clear();
    con_ultimo_ = false;
    cubiertos_ = 0;
    cambios_ = puntos.Cambios();
    valido_ = true;
  }
  if (cubiertos_ == n) return;
  bloques_.resize(static_cast<size_t>(De(n - 1) + 1));
  for (int i = cubiertos_; i < n; ++i)
    if (puntos.Existe(i)) Anyade(i, puntos[i]);
  cubiertos_ = n;
}

void TBloquesTrack::Anyade(int i, const TPuntVol& p) {
  Bloque& b = bloques_[static_cast<size_t>(De(i))];
  const double x = p.proyectado.x, y = p.proyectado.y;
  b.sin_pantalla = false;
  if (p.tramo) b.con_tramo = true;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    b.no_finito = true;
    // The step out of it has no length either (its pixel may lie anywhere).
    ultimo_x_ = ultimo_y_ = HUGE_VAL;
    con_ultimo_ = true;
    return;
  }
  if (con_ultimo_) {
    b.paso_x = std::max(b.paso_x, std::isfinite(ultimo_x_) ? std::fabs(x - ultimo_x_) : HUGE_VAL);
    b.paso_y = std::max(b.paso_y, std::isfinite(ultimo_y_) ? std::fabs(y - ultimo_y_) : HUGE_VAL);
  }
  ultimo_x_ = x;
  ultimo_y_ = y;
  con_ultimo_ = true;
  if (b.vacio) {
    b.min_x = b.max_x = x;
    b.min_y = b.max_y = y;
    b.vacio = false;
    return;
  }
  b.min_x = std::min(b.min_x, x);
  b.max_x = std::max(b.max_x, x);
  b.min_y = std::min(b.min_y, y);
  b.max_y = std::max(b.max_y, y);
}

int TBloquesTrack::Primer_Tramo(const VectorQ<TPuntVol>& puntos, int desde, int hasta) const {
  for (int k = std::max(desde, 0); k <= hasta; ++k) {
    const int b = De(k);
    if (b >= Numero() || !bloques_[static_cast<size_t>(b)].con_tramo) {
      k = Ultimo(b);
      continue;
    }
    if (puntos.Existe(k) && puntos[k].tramo) return k;
  }
  return -1;
}
