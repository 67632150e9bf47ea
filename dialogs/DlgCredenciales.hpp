// The credential dialog of the HTTP client (base/CredencialesHttp.hpp):
// dialog 900 over the program window asks for the user name and password
// that a web server or a proxy wants before it serves a download.
//
// Downloads run on worker threads (the map cells' loaders), and dialogs run
// on the user-interface thread only: a question from another thread is
// posted to a message window of the interface thread, and the asking thread
// waits for the answer. It gives up (no answer) when its download is
// cancelled or the program ends, and a question still waiting when the
// dialog is unregistered answers Cancel, so that no thread waits for a
// dialog that will never come. The texts typed go to the asking thread
// only; nothing is logged or stored.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "base/CredencialesHttp.hpp"
#include "platform/Export.hpp"

namespace kt_dialogos {

// The class of the interface thread's message window, and the message that
// tells it a question waits.
inline constexpr const char* kClaseMensajesCredenciales = "KartovelCredencialesHttp";
inline constexpr uint32_t kWmPreguntaCredenciales = 0x0400 + 0x146;

// Interface thread. Makes the dialog the HTTP client's until
// Desregistra_Dialogo_Credenciales.
KT_API void Registra_Dialogo_Credenciales();
KT_API void Desregistra_Dialogo_Credenciales();

// The dialog on the calling (interface) thread: true on OK with the texts
// typed. It closes as cancelled once *abandono turns true (may be null).
KT_API bool Ejecuta_Dlg_Credenciales(const TPreguntaHttp& pregunta, std::string& usuario, std::string& password,
                                     const std::atomic<bool>* abandono);

// The question as the dialog words it.
KT_API std::string Texto_Pregunta_Credenciales(const TPreguntaHttp& pregunta);

}  // namespace kt_dialogos
