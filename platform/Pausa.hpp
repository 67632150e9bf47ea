// Fixed pauses of the device drivers (the wait after a sentence sent, the
// settling time before a port is reopened, the pace of a replayed track).
//
// Every pause goes through one scale factor, 1 in the program. Tests lower
// it so that a replay of thirty points 2 s apart takes a fraction of a
// second; the time-outs of the serial channel are not pauses and stay real.
// Any thread.
#pragma once

#include "platform/Export.hpp"

namespace kt_platform {

// Sleeps ms [ms] times the scale (nothing for ms <= 0).
KT_API void Pausa(int ms);
// ms [ms] times the scale, rounded, at least 1 when ms > 0: for a timed
// wait that stands for a fixed pause of the system.
KT_API int Duracion_Pausa(int ms);
// The scale of every later pause (below 0 counts as 0); 1 restores it.
KT_API void Fija_Escala_Pausas(double escala);
KT_API double Escala_Pausas();

}  // namespace kt_platform
