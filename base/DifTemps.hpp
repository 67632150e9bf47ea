// TDifTemps: a time span or clock offset [s], negative allowed.
#pragma once

#include "platform/Export.hpp"

class DString;

class KT_API TDifTemps {
public:
  TDifTemps() : segundos(0) {}
  TDifTemps(double s) : segundos(s) {}

  // The span becomes n hours, minutes, days or years (of 365 days); the
  // product is formed in 32-bit integers (callers keep it in range).
  void Set_Hora(int n);
  void Set_Minutos(int n);
  void Set_Dias(int n);
  void Set_Anyos(int n);
  void Incre_Minutos(int n);
  void Incre_Dias(int n);

  // Whole hours, minutes, days, rounded half away from zero by adding
  // +-0.5 s and truncating toward zero.
  int Horas() const;
  int Minutos() const;
  int Dias() const;

  // [-]hh:mm:ss, each part on its flag; hours are not limited (100 h is
  // 100:00:00) and without the hours flag the minutes are still those
  // within the hour. Replaces out.
  void A_str_Hora(DString& out, bool horas = true, bool minutos = true,
                  bool segundos = true) const;
  // [-]h:m:s; a missing part reads as 0. Always true.
  bool Lee_Hora(const char* text);

  TDifTemps& operator+=(const TDifTemps& d) {
    segundos += d.segundos;
    return *this;
  }
  TDifTemps& operator-=(const TDifTemps& d) {
    segundos -= d.segundos;
    return *this;
  }
  // True when this span is longer.
  bool operator>(const TDifTemps& d) const { return segundos > d.segundos; }

  double segundos;
};

// out = the span as A_str_Hora writes it with every part.
KT_API DString& operator<<(DString& out, const TDifTemps& d);
KT_API DString& operator>>(DString& in, TDifTemps& d);
