// An ordered pair of times: start not later than end.
#pragma once

#include "base/Temps.hpp"

template <class T>
class TIntervalTempsDe {
public:
  TIntervalTempsDe() = default;
  // The earlier of a and b becomes the start.
  TIntervalTempsDe(const T& a, const T& b) {
    if (a >= b) {
      inicio = b;
      fin = a;
    } else {
      inicio = a;
      fin = b;
    }
  }
  bool Es_NULL() const { return inicio.Es_NULL(); }
  void Set_NULL() {
    inicio.Set_NULL();
    fin.Set_NULL();
  }

  T inicio;
  T fin;
};

class TIntervalTemps : public TIntervalTempsDe<TTemps> {
public:
  using TIntervalTempsDe<TTemps>::TIntervalTempsDe;
};

class TIntervalTempsUTC : public TIntervalTempsDe<TTempsUTC> {
public:
  using TIntervalTempsDe<TTempsUTC>::TIntervalTempsDe;
};
