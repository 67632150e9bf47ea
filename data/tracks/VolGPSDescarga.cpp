// What a device download does to a track: filling positions the receiver
// left out, and finding the point of a time.
#include <new>

#include "base/VectorI.hpp"
#include "data/tracks/VolGPS.hpp"

// Points before the first valid position copy it, those between two valid ones are interpolated,
// and those after the last keep what they have. Only x and y change.
void TVolGPS::Completa_Posiciones() {
  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  auto valido = [&](int i) { return puntos.Existe(i) && (puntos[i].flags_fix & FIX_POSICION); };
  int a = 0;
  while (a < n && !valido(a)) ++a;
  if (a >= n) return;
  for (int i = 0; i < a; ++i) {
    if (!puntos.Existe(i)) continue;
    puntos[i].coord.x = puntos[a].coord.x;
    puntos[i].coord.y = puntos[a].coord.y;
  }
  for (;;) {
    int b = a + 1;
    while (b < n && !valido(b)) ++b;
    if (b >= n) break;
    for (int k = a + 1; k < b; ++k) {
      if (!puntos.Existe(k)) continue;
      // The fraction goes by index, not by time: between 10 and 14, point 11 gets 0.25.
      const double t = double(k - a) / double(b - a);
      puntos[k].coord.x = puntos[a].coord.x + (puntos[b].coord.x - puntos[a].coord.x) * t;
      puntos[k].coord.y = puntos[a].coord.y + (puntos[b].coord.y - puntos[a].coord.y) * t;
    }
    a = b;
  }
  // Only flags the need; Recalculate is left to the caller.
  necesita_recalculo = 1;
}

int TVolGPS::Indice_En_Tiempo(const TTempsUTC& t, bool libre) { return Punto_En_Tiempo(t, libre); }

