// What the system says of itself and the hook that keeps it awake.
#pragma once

#include <cstdint>

#include "platform/Export.hpp"

namespace kt_platform {

// The system's major version as the device code compares it: every desktop
// system we run on counts as a modern one (above 3), whose worker threads
// can run above normal priority.
KT_API int Version_Mayor_Sistema();

// Tells the system that the user is active (fixes keep coming), so that
// it does not go idle; counts the calls.
KT_API void Reinicia_Temporizador_Inactividad();
KT_API uint64_t Avisos_Actividad();

}  // namespace kt_platform
