// Date and time values.
//
// TTemps is a broken-down calendar date and time of day; TTempsUTC holds
// UTC, TTempsLocal the device's local time. All arithmetic goes through
// seconds since 1970-01-01 00:00:00 of the fields as they stand (no time
// zone applied), on the proleptic Gregorian calendar.
#pragma once

#include <concepts>

#include "base/DifTemps.hpp"
#include "platform/Export.hpp"

class DString;

// The seconds field as arithmetic and integer conversions may use it: 0 for
// NaN, infinity or a billion seconds or more, which no time field holds.
inline float Segundos_Usables(float s) { return (s < 1e9f && s > -1e9f) ? s : 0.0f; }

class KT_API TTemps {
public:
  // The null time (all fields 0): "no time".
  TTemps() = default;
  // A year below 50 is 2000 + year, 50 to 99 is 1900 + year.
  TTemps(int year, int month, int day, int hour, int minute, int second);
  TTemps(const TTemps&) = default;
  TTemps& operator=(const TTemps&) = default;
  virtual ~TTemps() = default;

  void Set_NULL();
  // Hour, minute and seconds 0; the date kept.
  void Set_Temps_NULL();
  // Copies day, month and year.
  void Set_Fecha(const TTemps& t);
  // The current time of the device (local clock here and in TTempsLocal,
  // UTC clock in TTempsUTC).
  virtual void Set_Ahora();

  double Segs1970() const;
  TDifTemps SegsTot() const { return TDifTemps(Segs1970()); }
  void SetSegs1970(double s);
  void Set_SegsTot(const TDifTemps& d) { SetSegs1970(d.segundos); }

  // Brings overflowing seconds, minutes, hours, days and months back into
  // range (negative ones below a day are left as they are).
  void Normalizate();

  bool Es_NULL() const;
  bool Es_Valido() const;
  // Days of the month with every fourth year a leap year; -1 for a month
  // outside 1-12.
  static int Dias_del_Mes(int month, int year);

  bool operator<(const TTemps& t) const { return Compara(t) < 0; }
  bool operator>(const TTemps& t) const { return Compara(t) > 0; }
  bool operator<=(const TTemps& t) const { return Compara(t) <= 0; }
  bool operator>=(const TTemps& t) const { return Compara(t) >= 0; }
  bool operator==(const TTemps& t) const;
  bool operator!=(const TTemps& t) const { return !(*this == t); }

  TTemps& operator+=(const TDifTemps& d);
  TTemps& operator-=(const TDifTemps& d);

  // Text forms. Every writer replaces the whole of out; the time parts of
  // the date-time forms are hh:mm:ss. Two-digit years are the year mod 100
  // ("05" for 2005, "00" for 1900); months 1-12 are written JAN...DEC.
  //   time of day, each part on its flag:   09:05:07 or 09:05:07.3
  void A_str_Hora(DString& out, bool horas = true, bool minutos = true, bool segundos = true,
                  bool decimas = false) const;
  void A_Str_dd_mm_aa(DString& out, char separador) const;  // 23/11/71
  void A_str_dd_mm_aaaa(DString& out) const;                // 23-11-1971
  void A_Str_dd_mmm_aa(DString& out) const;                 // 23-NOV-71
  void A_Str_dd_mmm_aaaa(DString& out) const;               // 23-NOV-1971
  void A_Str_aaaa_mm_dd(DString& out) const;                // 1971-11-23
  void A_str_dd_mm_aa_hora(DString& out) const;             // 23-11-71  08:04:09
  void A_str_dd_mm_aaaa_hora(DString& out) const;           // 23-11-1971   08:04:09
  void A_str_dd_mmm_aa__hora(DString& out) const;           // 23-NOV-71 08:04:09
  void A_str_dd_mmm_aaaa__hora(DString& out) const;         // 23-NOV-1971 08:04:09
  void A_str_aaaa_mm_dd_hora(DString& out) const;           // 1971-11-23 08:04:09

  // Parsers: true when the text was accepted; fields already read stay set
  // when false. A year below 100 reads as 2000 + year below 51, else
  // 1900 + year.
  //   h:m:s (optional leading "-" negating the hour), seconds with fraction
  bool Lee_Hora(const char* text);
  //   day, month, year separated by "-", "/" or "."; month-first dates
  //   (month > 12, day <= 12) are exchanged
  bool Lee_Fecha_mm_aa(const char* text);
  //   dd-MMM-yy or dd-MMM-yyyy, the month name in any case
  bool Lee_Fecha_mmm_aa(const char* text);
  //   year, month, day separated by "-", "/", "." or ":"
  bool Lee_Fecha_aaaa_mm_dd(const char* text);
  //   year, month, day, hour, minute, whole second, separated by any of
  //   separadores (null: "-/.: ")
  bool Lee_Fecha_aaaa_mm_dd_hora(const char* text, const char* separadores = nullptr);
  //   a date as above, then the time of day after the first blank
  bool Lee_Fecha_mmm_Hora(const char* text);
  bool Lee_Fecha_mm_aa_Hora(const char* text);

  int dia = 0;     // 1-31
  int mes = 0;     // 1-12
  int anyo = 0;    // full year
  int hora = 0;    // 0-23
  int minuto = 0;  // 0-59
  float segundos = 0;  // with fraction, 0 to below 60

protected:
  // Field-by-field order: year, month, day, hour, minute, seconds.
  int Compara(const TTemps& t) const;
};

class KT_API TTempsUTC : public TTemps {
public:
  using TTemps::TTemps;
  TTempsUTC() = default;
  TTempsUTC(const TTemps& t) : TTemps(t) {}
  void Set_Ahora() override;
  // Sets the device's UTC clock to this time (never the host clock).
  void Set_Hora_PC() const;
};

class KT_API TTempsLocal : public TTemps {
public:
  using TTemps::TTemps;
  TTempsLocal() = default;
  TTempsLocal(const TTemps& t) : TTemps(t) {}
  // The local time utc - offset (offset: UTC minus local [s]); null for a
  // null utc.
  TTempsLocal(const TTempsUTC& utc, const TDifTemps& offset);
  void Set_Ahora() override;
  // Sets the device's local clock to this time (never the host clock).
  void Set_Hora_PC() const;
};

// out = t as A_str_dd_mm_aa_hora writes it (the content is replaced).
KT_API DString& operator<<(DString& out, const TTemps& t);
// Reads t as Lee_Fecha_mm_aa_Hora does; the answer is dropped.
KT_API DString& operator>>(DString& in, TTemps& t);

// Same day, month and year.
KT_API bool Mismo_Dia(const TTemps& a, const TTemps& b);

// t + d and t - d keep the class of t.
template <std::derived_from<TTemps> T>
T operator+(const T& t, const TDifTemps& d) {
  T r(t);
  r += d;
  return r;
}

template <std::derived_from<TTemps> T>
T operator-(const T& t, const TDifTemps& d) {
  T r(t);
  r -= d;
  return r;
}

// a - b [s]. With a null time: 0 when both are null, -268435455 when only a
// is, +268435455 when only b is.
KT_API TDifTemps operator-(const TTemps& a, const TTemps& b);

// local = utc - offset and utc = local + offset; a null input gives the
// null time.
KT_API void Pasa_a_Local(const TTempsUTC& utc, TTempsLocal& local, const TDifTemps& offset);
KT_API void Pasa_a_UTC(const TTempsLocal& local, TTempsUTC& utc, const TDifTemps& offset);

// The device's offset UTC minus local time [s] (UTC+1: -3600), computed
// once at start-up by Calcula_Hora_Local; 0 before. Written once, then
// only read.
extern KT_API TDifTemps hora_local_global;

// Sets hora_local_global from the host time zone at the device's current
// time, daylight saving time included when in force.
KT_API void Calcula_Hora_Local();
