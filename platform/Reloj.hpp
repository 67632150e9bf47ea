// The device clock: UTC and local time, the time-zone offset and the
// millisecond tick count.
//
// Setting the device clock never touches the host clock: it keeps a
// process-local correction that every later read of the UTC or local
// clock adds.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

namespace kt_platform {

// A broken-down calendar time (proleptic Gregorian).
struct FechaHora {
  int anyo;
  int mes;  // 1-12
  int dia;  // 1-31
  int hora;
  int minuto;
  int segundo;
  int milisegundo;
};

// Current UTC and local (host time zone) time of the device.
KT_API FechaHora Hora_UTC_Actual();
KT_API FechaHora Hora_Local_Actual();

// Sets the device clock from a UTC or a local time (the latter read in the
// host time zone): only the process-local correction changes.
KT_API void Fija_Hora_UTC(const FechaHora& utc);
KT_API void Fija_Hora_Local(const FechaHora& local);
// Drops the correction: the device clock is the host clock again.
KT_API void Anula_Correccion_Hora();

// UTC minus local time of the host time zone at the device's current time
// [s] (for UTC+1 it is -3600; daylight saving time included when in force).
KT_API long Desfase_Local_Actual();

// Milliseconds of a monotonic clock, wrapping at 2^32.
KT_API uint32_t Milisegundos_Tick();

}  // namespace kt_platform
