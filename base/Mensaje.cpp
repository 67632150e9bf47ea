/*
 * Hands a message box to the registered interface or, without one, works out the default button
 * from the flags.
 */
#include "base/Mensaje.hpp"

#include <atomic>

namespace {

std::atomic<TCajaMensajes*> caja_registrada{nullptr};

}  // namespace

TCajaMensajes::~TCajaMensajes() = default;

void Set_Caja_Mensajes(TCajaMensajes* caja) { caja_registrada = caja; }

int Respuesta_Por_Defecto(unsigned flags) {
  static const int botones[6][3] = {
      {RESP_OK, 0, 0},
      {RESP_OK, RESP_CANCELAR, 0},
      {RESP_ABORTAR, RESP_REINTENTAR, RESP_IGNORAR},
      {RESP_SI, RESP_NO, RESP_CANCELAR},
      {RESP_SI, RESP_NO, 0},
      {RESP_REINTENTAR, RESP_CANCELAR, 0},
  };
  const unsigned set = flags & 0x0F;
  if (set > 5) return RESP_OK;
  const unsigned index = (flags >> 8) & 0x03;
  // Flags 0x103 give row 3, index 1: RESP_NO. A default the row lacks falls back to its first
  // button: 0x201 gives RESP_OK.
  const int answer = index < 3 ? botones[set][index] : 0;
  return answer ? answer : botones[set][0];
}

int Muestra_Mensaje(void* owner, const char* text, const char* caption, unsigned flags) {
  // Read once, so the null check and the call use the same pointer.
  TCajaMensajes* caja = caja_registrada;
  if (!caja) return Respuesta_Por_Defecto(flags);
  return caja->Muestra(owner, text ? text : "", caption ? caption : "", flags);
}
