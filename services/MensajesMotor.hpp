// The engine message sink: internal errors and consistency reports of the
// engine (cell caches, loader threads, painting, track recalculation…) are
// passed to whoever installed a callback; without one they are dropped.
//
// Kinds 3 and 4 are throttled: they are passed on as 0 and 1, and dropped
// when they repeat the code of the last message passed on within 10 s. Any
// other kind is passed on unchanged. May be called from any thread; the
// throttle test and the record of the last message are taken under one
// lock, and the callback is called outside it.
//
// This header depends on foundation folders only, so any layer may report.
#pragma once

#include "platform/Export.hpp"

// The application's callback: (its context word, code, text, kind).
typedef void (*TCallbackMensajeMotor)(void* contexto, int codigo, const char* texto, int tipo);

// Installs the callback and its context (null callback: none).
KT_API void SetCallbackMensajesMotor(TCallbackMensajeMotor callback, void* contexto);

// Reports one message (text in the system's 8-bit code page).
KT_API void Envia_Mensaje_Motor(int codigo, const char* texto, int tipo);

// The engine message cell (callback, context, last code and time); the
// engine interface hands its address to the application.
struct TCeldaMensajesMotor;
KT_API TCeldaMensajesMotor* Celda_Mensajes_Motor();

// The UTC clock of the throttle [s since 1970]; null restores the device
// clock. For tests.
typedef double (*TRelojMensajesMotor)();
KT_API void SetRelojMensajesMotor(TRelojMensajesMotor reloj);
