// Coverage masks of the device context's drawing: the pixels one drawing
// call touches, gathered first as runs per row and written once, so that a
// mix mode such as not-xor changes each pixel once however the strokes
// overlap. Memory grows with the rows and runs, not with the area.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/DeviceContext.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

struct ContextoDispositivo::Mascara {
  using Tramos = std::vector<std::pair<int, int>>;  // [x0, x1) runs

  Rect caja;  // the pixels it may hold: inside the target
  std::vector<Tramos> filas;

  explicit Mascara(const Rect& c) : caja(c), filas(c.Vacio() ? 0 : static_cast<size_t>(c.bottom - c.top)) {}

  void Pon(int x, int y) { PonTramo(y, x, x + 1); }
  // Adds the run [x0, x1) of row y (limited to the box); a run touching the
  // row's last one joins it.
  void PonTramo(int y, int x0, int x1) {
    if (y < caja.top || y >= caja.bottom) return;
    x0 = std::max(x0, caja.left);
    x1 = std::min(x1, caja.right);
    if (x0 >= x1) return;
    Tramos& f = filas[static_cast<size_t>(y - caja.top)];
    if (!f.empty() && x0 <= f.back().second && x1 >= f.back().first) {
      f.back().first = std::min(f.back().first, x0);
      f.back().second = std::max(f.back().second, x1);
      return;
    }
    f.emplace_back(x0, x1);
  }
  // Sorts and merges every row's runs.
  void Normaliza() {
    for (Tramos& f : filas) {
      if (f.size() < 2) continue;
      std::sort(f.begin(), f.end());
      Tramos m;
      for (const auto& t : f) {
        if (!m.empty() && t.first <= m.back().second)
          m.back().second = std::max(m.back().second, t.second);
        else
          m.push_back(t);
      }
      f.swap(m);
    }
  }
  // Removes the pixels of o (same box); both normalised.
  void Resta(const Mascara& o) {
    for (size_t i = 0; i < filas.size() && i < o.filas.size(); i++) {
      if (o.filas[i].empty() || filas[i].empty()) continue;
      Tramos r;
      for (auto [a, b] : filas[i]) {
        for (const auto& [c, d] : o.filas[i]) {
          if (d <= a || c >= b) continue;
          if (c > a) r.emplace_back(a, c);
          a = std::max(a, d);
          if (a >= b) break;
        }
        if (a < b) r.emplace_back(a, b);
      }
      filas[i].swap(r);
    }
  }
};

}  // namespace kt_platform
