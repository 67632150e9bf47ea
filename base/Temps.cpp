#include "base/Temps.hpp"

#include <cmath>
#include <cstdint>

#include "platform/Reloj.hpp"

TDifTemps hora_local_global;

namespace {

constexpr double kNulo = 268435455.0;  // the difference to or from a null time [s]
constexpr int64_t kMsDia = 86400000;

int64_t Div_Floor(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to a proleptic Gregorian date; a month outside 1-12
// carries into the year and a day outside the month counts on linearly.
int64_t Dias_Desde_1970(int64_t y, int64_t m, int64_t d) {
  y += Div_Floor(m - 1, 12);
  m = m - 1 - Div_Floor(m - 1, 12) * 12 + 1;
  if (m <= 2) --y;                          // the year starts in March
  int64_t era = Div_Floor(y, 400);          // 400-year cycles of 146097 days
  int64_t yoe = y - era * 400;              // [0, 399]
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;       // 719468: 0000-03-01 to 1970-01-01
}

// The days from 1970-01-01 of the date asked last on this thread: a
// track's times, read or walked one after the other, share their dates. The
// engine library may be loaded after start (the engine interface's loader
// does so), so its thread data keeps the default model: a fixed-offset
// model fails such a load once the static thread block is full.
int64_t Dias_Fecha(int anyo, int mes, int dia) {
  struct TFecha {
    int anyo = 1970, mes = 1, dia = 1;
    int64_t dias = 0;
  };
  thread_local TFecha fecha;
  TFecha& f = fecha;
  if (anyo != f.anyo || mes != f.mes || dia != f.dia) {
    f.dias = Dias_Desde_1970(anyo, mes, dia);
    f.anyo = anyo, f.mes = mes, f.dia = dia;
  }
  return f.dias;
}

// Seconds from 1970 of t, whose date is `dias` days from 1970-01-01.
inline double Segundos_Desde(const TTemps& t, int64_t dias) {
  const double segs = Segundos_Usables(t.segundos);
  const double enteros = std::trunc(segs);
  const int64_t s = dias * 86400 + int64_t{t.hora} * 3600 + int64_t{t.minuto} * 60 + static_cast<int64_t>(enteros);
  return static_cast<double>(s) + (segs - enteros);
}

void Fecha_De_Dias(int64_t z, int* y, int* m, int* d) {
  z += 719468;
  int64_t era = Div_Floor(z, 146097);
  int64_t doe = z - era * 146097;                                      // [0, 146096]
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // from March 1st
  int64_t mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

float Segundos_De(const kt_platform::FechaHora& f) {
  return static_cast<float>(f.segundo + f.milisegundo * 0.001);
}

void Asigna(TTemps& t, const kt_platform::FechaHora& f) {
  t.anyo = f.anyo;
  t.mes = f.mes;
  t.dia = f.dia;
  t.hora = f.hora;
  t.minuto = f.minuto;
  t.segundos = Segundos_De(f);
}

kt_platform::FechaHora A_FechaHora(const TTemps& t) {
  const float segundos = Segundos_Usables(t.segundos);
  int enteros = static_cast<int>(segundos);
  int ms = static_cast<int>((segundos - enteros) * 1000);
  return {t.anyo, t.mes, t.dia, t.hora, t.minuto, enteros, ms};
}

}  // namespace

TTemps::TTemps(int year, int month, int day, int hour, int minute, int second)
    : dia(day),
      mes(month),
      anyo(year < 50 ? 2000 + year : year < 100 ? 1900 + year : year),
      hora(hour),
      minuto(minute),
      segundos(static_cast<float>(second)) {}

void TTemps::Set_NULL() { *this = TTemps(); }

void TTemps::Set_Temps_NULL() {
  hora = 0;
  minuto = 0;
  segundos = 0;
}

void TTemps::Set_Fecha(const TTemps& t) {
  dia = t.dia;
  mes = t.mes;
  anyo = t.anyo;
}

void TTemps::Set_Ahora() { Asigna(*this, kt_platform::Hora_Local_Actual()); }

double TTemps::Segs1970() const { return Segundos_Desde(*this, Dias_Fecha(anyo, mes, dia)); }

void TTemps::SetSegs1970(double s) {
  // Whole milliseconds, truncated. The seconds are kept in a float, which
  // near 60 lies up to 2 us from the value it stands for; ten microseconds
  // of slack keep such a value, or an x.1 that arithmetic left a hair below,
  // from reading a millisecond less.
  double ms_tot = std::floor(s * 1000.0 + 1e-2);
  if (!(std::fabs(ms_tot) < 1e17)) {  // NaN or beyond any calendar
    Set_NULL();
    return;
  }
  int64_t ms = static_cast<int64_t>(ms_tot);
  int64_t dias = Div_Floor(ms, kMsDia);
  int64_t resto = ms - dias * kMsDia;
  Fecha_De_Dias(dias, &anyo, &mes, &dia);
  hora = static_cast<int>(resto / 3600000);
  minuto = static_cast<int>(resto / 60000 % 60);
  int seg = static_cast<int>(resto / 1000 % 60);
  segundos = static_cast<float>(seg + (resto % 1000) * 0.001);
}

void TTemps::Normalizate() {
  segundos = Segundos_Usables(segundos);
  if (segundos >= 60) {
    int m = static_cast<int>(segundos * (1.0f / 60.0f));
    minuto += m;
    segundos -= static_cast<float>(m * 60);
  }
  if (minuto >= 60) {
    hora += minuto / 60;
    minuto %= 60;
  }
  if (hora >= 24) {
    dia += hora / 24;
    hora %= 24;
  }
  int d = Dias_del_Mes(mes, anyo);
  if (d > 0 && dia > d) {
    // The length of the current month serves for every month skipped.
    int q = (dia - 1) / d;
    dia = (dia - 1) % d + 1;
    mes += q;
  }
  if (dia < 1) {
    if (--mes < 1) {
      mes = 12;
      --anyo;
    }
    dia += Dias_del_Mes(mes, anyo);
  }
  if (mes >= 13) {
    anyo += (mes - 1) / 12;
    mes = (mes - 1) % 12 + 1;
  }
}

bool TTemps::Es_NULL() const {
  return hora == 0 && minuto == 0 && std::fabs(segundos) < 0.001f && dia == 0 && mes == 0 &&
         anyo == 0;
}

bool TTemps::Es_Valido() const {
  return hora >= 0 && hora <= 23 && minuto >= 0 && minuto <= 59 && segundos >= 0 &&
         segundos <= 60 && dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12 && anyo >= 1900;
}

int TTemps::Dias_del_Mes(int month, int year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:  // Gregorian: 1900 and 2100 are common years, 2000 a leap year
      return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    default:
      return -1;
  }
}

int TTemps::Compara(const TTemps& t) const {
  const int a[] = {anyo, mes, dia, hora, minuto};
  const int b[] = {t.anyo, t.mes, t.dia, t.hora, t.minuto};
  for (int i = 0; i < 5; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (segundos != t.segundos) return segundos < t.segundos ? -1 : 1;
  return 0;
}

bool TTemps::operator==(const TTemps& t) const {
  return dia == t.dia && mes == t.mes && anyo == t.anyo && hora == t.hora && minuto == t.minuto &&
         segundos == t.segundos;
}

TTemps& TTemps::operator+=(const TDifTemps& d) {
  SetSegs1970(Segs1970() + d.segundos);
  Normalizate();
  return *this;
}

TTemps& TTemps::operator-=(const TDifTemps& d) {
  SetSegs1970(Segs1970() - d.segundos);
  Normalizate();
  return *this;
}

void TTempsUTC::Set_Ahora() { Asigna(*this, kt_platform::Hora_UTC_Actual()); }

void TTempsUTC::Set_Hora_PC() const { kt_platform::Fija_Hora_UTC(A_FechaHora(*this)); }

TTempsLocal::TTempsLocal(const TTempsUTC& utc, const TDifTemps& offset) {
  Pasa_a_Local(utc, *this, offset);
}

void TTempsLocal::Set_Ahora() { Asigna(*this, kt_platform::Hora_Local_Actual()); }

void TTempsLocal::Set_Hora_PC() const { kt_platform::Fija_Hora_Local(A_FechaHora(*this)); }

bool Mismo_Dia(const TTemps& a, const TTemps& b) {
  return a.dia == b.dia && a.mes == b.mes && a.anyo == b.anyo;
}

TDifTemps operator-(const TTemps& a, const TTemps& b) {
  bool na = a.Es_NULL(), nb = b.Es_NULL();
  if (na && nb) return TDifTemps(0.0);
  if (na) return TDifTemps(-kNulo);
  if (nb) return TDifTemps(kNulo);
  // Two times of one day (a track's neighbours): its days found once.
  if (a.anyo == b.anyo && a.mes == b.mes && a.dia == b.dia) {
    const int64_t dias = Dias_Fecha(a.anyo, a.mes, a.dia);
    return TDifTemps(Segundos_Desde(a, dias) - Segundos_Desde(b, dias));
  }
  return TDifTemps(a.Segs1970() - b.Segs1970());
}

void Pasa_a_Local(const TTempsUTC& utc, TTempsLocal& local, const TDifTemps& offset) {
  if (utc.Es_NULL()) {
    local.Set_NULL();
    return;
  }
  local.SetSegs1970(utc.Segs1970() - offset.segundos);
  local.Normalizate();
}

void Pasa_a_UTC(const TTempsLocal& local, TTempsUTC& utc, const TDifTemps& offset) {
  if (local.Es_NULL()) {
    utc.Set_NULL();
    return;
  }
  utc.SetSegs1970(local.Segs1970() + offset.segundos);
  utc.Normalizate();
}

void Calcula_Hora_Local() {
  hora_local_global = TDifTemps(static_cast<double>(kt_platform::Desfase_Local_Actual()));
}
