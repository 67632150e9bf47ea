// The corridor of a detailed path search.
#include "maps/vector/CorredorRuta.hpp"

#include <algorithm>
#include <cmath>

TCorredorRuta::TCorredorRuta(TRuta& ruta, double margen) {
  Polilinea_De_Ruta(ruta, polilinea);
  if (polilinea.Numero_Puntos() >= 2) Calcula_Rectangulos(margen);
}

void TCorredorRuta::Calcula_Rectangulos(double margen) {
  rectangulos.clear();
  for (int k = 0; k + 1 < polilinea.Numero_Puntos(); k++) {
    const TPuntoCoord& a = polilinea.puntos[k];
    const TPuntoCoord& b = polilinea.puntos[k + 1];
    // The segment's own length joins the margin on every side: from (0, 0) to (30, 40) with margin
    // 10, m is 60 and the rectangle spans x -60 to 90 and y -60 to 100.
    const double m = std::hypot(b.x - a.x, b.y - a.y) + margen;
    TRectCoordf r;
    r.x1 = static_cast<float>(std::min(a.x, b.x) - m);
    r.x2 = static_cast<float>(std::max(a.x, b.x) + m);
    r.y1 = static_cast<float>(std::min(a.y, b.y) - m);
    r.y2 = static_cast<float>(std::max(a.y, b.y) + m);
    rectangulos.push_back(r);
  }
}

int TCorredorRuta::Tramo_de_Punto(const TPuntoCoord& p, int pista) const {
  const int n = static_cast<int>(rectangulos.size());
  auto dentro = [&](int i) {
    const TRectCoordf& r = rectangulos[i];
    return p.x > r.x1 && p.x < r.x2 && p.y > r.y1 && p.y < r.y2;
  };
  if (pista >= 0 && pista < n && dentro(pista)) return pista;
  // The scan starts one rectangle before the hint and tries at most 101, so hint 50 covers 49 to
  // 149. With no rectangles hasta is -1, the loop does not run and the result is -1.
  const int desde = pista < 0 ? 0 : std::max(pista - 1, 0);
  const int hasta = std::min(desde + 100, n - 1);
  for (int i = desde; i <= hasta; i++)
    if (dentro(i)) return i;
  return -1;
}
