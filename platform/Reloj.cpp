#include "platform/Reloj.hpp"

#include <time.h>

#include <atomic>
#include <mutex>

namespace kt_platform {

namespace {

constexpr int64_t kNsSeg = 1000000000LL;

// Device time minus host time [ns].
std::atomic<int64_t> correccion_ns{0};

int64_t Ahora_Host_ns() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<int64_t>(t.tv_sec) * kNsSeg + t.tv_nsec;
}

int64_t Ahora_Dispositivo_ns() { return Ahora_Host_ns() + correccion_ns.load(); }

// The C library's time-zone state (read again by tzset, used by
// localtime_r and mktime): one thread at a time. The library locks it
// itself, but ThreadSanitizer cannot see that lock, and port threads and
// the interface read the local time at once.
std::mutex zona_horaria;

// The local time of `s`, with the time zone read again (a changed TZ).
tm Local(time_t s) {
  tm t{};
  std::lock_guard<std::mutex> guarda(zona_horaria);
  tzset();
  localtime_r(&s, &t);
  return t;
}

// Floor division into whole seconds and the nanoseconds left.
void Parte(int64_t ns, time_t* segs, int64_t* resto) {
  int64_t s = ns / kNsSeg;
  int64_t r = ns % kNsSeg;
  if (r < 0) {
    r += kNsSeg;
    --s;
  }
  *segs = static_cast<time_t>(s);
  *resto = r;
}

FechaHora De_tm(const tm& t, int64_t resto_ns) {
  return FechaHora{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                   static_cast<int>(resto_ns / 1000000)};
}

tm A_tm(const FechaHora& f) {
  tm t{};
  t.tm_year = f.anyo - 1900;
  t.tm_mon = f.mes - 1;
  t.tm_mday = f.dia;
  t.tm_hour = f.hora;
  t.tm_min = f.minuto;
  t.tm_sec = f.segundo;
  t.tm_isdst = -1;
  return t;
}

void Fija_Instante(time_t segs, int milisegundo) {
  int64_t deseado = static_cast<int64_t>(segs) * kNsSeg + static_cast<int64_t>(milisegundo) * 1000000;
  correccion_ns.store(deseado - Ahora_Host_ns());
}

}  // namespace

FechaHora Hora_UTC_Actual() {
  time_t s;
  int64_t r;
  Parte(Ahora_Dispositivo_ns(), &s, &r);
  tm t{};
  gmtime_r(&s, &t);
  return De_tm(t, r);
}

FechaHora Hora_Local_Actual() {
  time_t s;
  int64_t r;
  Parte(Ahora_Dispositivo_ns(), &s, &r);
  return De_tm(Local(s), r);
}

void Fija_Hora_UTC(const FechaHora& utc) {
  tm t = A_tm(utc);
  Fija_Instante(timegm(&t), utc.milisegundo);
}

void Fija_Hora_Local(const FechaHora& local) {
  tm t = A_tm(local);
  time_t s;
  {
    std::lock_guard<std::mutex> guarda(zona_horaria);
    s = mktime(&t);
  }
  Fija_Instante(s, local.milisegundo);
}

void Anula_Correccion_Hora() { correccion_ns.store(0); }

long Desfase_Local_Actual() {
  time_t s;
  int64_t r;
  Parte(Ahora_Dispositivo_ns(), &s, &r);
  return -Local(s).tm_gmtoff;
}

uint32_t Milisegundos_Tick() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  uint64_t ms = static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

}  // namespace kt_platform
