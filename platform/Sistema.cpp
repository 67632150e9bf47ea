/*
 * Answers a fixed major version and counts activity notices in one process-wide atomic counter.
 */
#include "platform/Sistema.hpp"

#include <atomic>

namespace kt_platform {

namespace {
std::atomic<uint64_t> avisos{0};
}

int Version_Mayor_Sistema() { return 5; }

void Reinicia_Temporizador_Inactividad() { avisos.fetch_add(1); }

uint64_t Avisos_Actividad() { return avisos.load(); }

}  // namespace kt_platform
