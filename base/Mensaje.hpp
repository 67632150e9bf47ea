// Message boxes for 8-bit texts, shown by whatever user interface registered
// itself. Without one (tests, tools, a headless run) a box answers at once
// with its default button, as a box nobody looks at would, and shows nothing.
#pragma once

#include "platform/Export.hpp"

// Flags: one button set, optionally an icon and the default button. The
// values are those of the message boxes the system's texts and files assume.
enum : unsigned {
  MSG_OK = 0,
  MSG_OK_CANCELAR = 1,
  MSG_ABORTAR_REINTENTAR_IGNORAR = 2,
  MSG_SI_NO_CANCELAR = 3,
  MSG_SI_NO = 4,
  MSG_REINTENTAR_CANCELAR = 5,
  MSG_ICONO_ERROR = 16,
  MSG_ICONO_PREGUNTA = 32,
  MSG_ICONO_AVISO = 48,
  MSG_ICONO_INFORMACION = 64,
  MSG_DEFECTO_2 = 0x100,  // the second button is the default
  MSG_DEFECTO_3 = 0x200,  // the third button is the default
};

// Answers: the button pressed.
enum : int {
  RESP_OK = 1,
  RESP_CANCELAR = 2,
  RESP_ABORTAR = 3,
  RESP_REINTENTAR = 4,
  RESP_IGNORAR = 5,
  RESP_SI = 6,
  RESP_NO = 7,
};

// Implemented by the user interface, which registers it once at start-up.
class KT_API TCajaMensajes {
public:
  virtual ~TCajaMensajes();
  // Shows the box modally over `owner` (a window of the interface, or null)
  // and answers the button pressed (RESP_*).
  virtual int Muestra(void* owner, const char* text, const char* caption, unsigned flags) = 0;
};

// Registers the interface's message box; null goes back to the headless
// answer. The caller keeps ownership.
KT_API void Set_Caja_Mensajes(TCajaMensajes* caja);

// The default button of a box with these flags (the headless answer).
KT_API int Respuesta_Por_Defecto(unsigned flags);

// Shows a message box (null texts count as ""); answers the button pressed.
KT_API int Muestra_Mensaje(void* owner, const char* text, const char* caption, unsigned flags);
