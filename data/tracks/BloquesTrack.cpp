/*
 * Builds the per-block summary in one forward pass, then continues at the first index not yet
 * covered as points are appended. Actualiza decides between that and starting over, and Anyade
 * folds each existing point into its block, carrying the last position across block limits. The
 * screen positions have a change count of their own; Pantalla answers from them only while it
 * matches the list's.
 */
#include "data/tracks/BloquesTrack.hpp"

#include <algorithm>
#include <cmath>

void TBloquesTrack::Actualiza(const VectorQ<TPuntVol>& puntos) {
  const int n = puntos.Numero();
  const bool movidos = cambios_ != puntos.Cambios() || cubiertos_ > n;
  if (!valido_ || movidos) {
    bloques_.clear();
    con_ultimo_ = false;
    cubiertos_ = 0;
    if (movidos) pantalla_.clear();
    cambios_ = puntos.Cambios();
    valido_ = true;
  }
  if (cubiertos_ == n) return;
  // n is at least 1 here, since an empty list has returned above. With 300 points De(299) is 2, so
  // three blocks are held.
  bloques_.resize(static_cast<size_t>(De(n - 1) + 1));
  proyectados_.resize(static_cast<size_t>(n));
  marcas_.resize(static_cast<size_t>(n));
  for (int i = cubiertos_; i < n; ++i) {
    const bool existe = puntos.Existe(i);
    marcas_[static_cast<size_t>(i)] = 0;
    if (existe) Anyade(i, puntos[i]);
  }
  cubiertos_ = n;
}

void TBloquesTrack::Reserva(int n) {
  if (n <= 0) return;
  const size_t m = static_cast<size_t>(n);
  bloques_.reserve(static_cast<size_t>(De(n - 1) + 1));
  proyectados_.reserve(m);
  marcas_.reserve(m);
  pantalla_.reserve(m);
}

void TBloquesTrack::Anyade(int i, const TPuntVol& p) {
  Bloque& b = bloques_[static_cast<size_t>(De(i))];
  const double x = p.proyectado.x, y = p.proyectado.y;
  proyectados_[static_cast<size_t>(i)] = XY{x, y};
  marcas_[static_cast<size_t>(i)] = static_cast<uint8_t>(kExiste | (p.continua ? kContinua : 0));
  // A block that gains a point loses the flag, so that Sin_Pantalla goes through it again.
  b.sin_pantalla = false;
  if (p.continua) ++b.continuan;
  if (p.tramo) b.con_tramo = true;
  if (!std::isfinite(x) || !std::isfinite(y)) {
    b.no_finito = true;
    // The step out of it has no length either (its pixel may lie anywhere).
    ultimo_x_ = ultimo_y_ = HUGE_VAL;
    con_ultimo_ = true;
    return;
  }
  if (con_ultimo_) {
    // Taken before the empty-block return below, so a block's first point counts the step from the
    // block before. From x 10 to 14 the step is 4; after a non-finite point it is infinite.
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
      // Jumps to the block's last index and the loop's increment enters the next: k 130 in block 1
      // becomes 255, then 256.
      k = Ultimo(b);
      continue;
    }
    if (puntos.Existe(k) && puntos[k].tramo) return k;
  }
  return -1;
}

void TBloquesTrack::Prepara_Pantalla(const VectorQ<TPuntVol>& puntos) {
  const size_t n = static_cast<size_t>(puntos.Numero());
  if (pantalla_.size() < n) pantalla_.resize(n, TPointIG(kNoDibujado, 0));
  // Actualiza must have run first: it drops the positions when existing indexes changed, which
  // this stamp would otherwise pass as current.
  cambios_pantalla_ = puntos.Cambios();
}

TPointIG TBloquesTrack::Pantalla(const VectorQ<TPuntVol>& puntos, int i) const {
  if (i < 0 || static_cast<size_t>(i) >= pantalla_.size() || cambios_pantalla_ != puntos.Cambios() ||
      i >= puntos.Numero())
    return TPointIG(kNoDibujado, 0);
  return pantalla_[static_cast<size_t>(i)];
}

void TBloquesTrack::Sin_Pantalla(const VectorQ<TPuntVol>& puntos) {
  Actualiza(puntos);
  if (pantalla_.empty()) {
    for (Bloque& b : bloques_) b.sin_pantalla = true;
    return;
  }
  Prepara_Pantalla(puntos);
  const int n = puntos.Numero();
  for (int b = 0; b < Numero(); ++b) {
    if (bloques_[static_cast<size_t>(b)].sin_pantalla) continue;
    const int hasta = std::min(Ultimo(b), n - 1);
    for (int i = Primero(b); i <= hasta; ++i) No_Dibujado(i);
    bloques_[static_cast<size_t>(b)].sin_pantalla = true;
  }
}
