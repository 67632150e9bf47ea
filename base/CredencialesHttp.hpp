// The user name and password that a web server (status 401) or a proxy
// (status 407) asks of a download made without a user name: the question
// the platform's own credential dialog put to the user for the HTTP client
// (InternetQOR.hpp), shown by whatever user interface registered itself.
// Without one (tests, tools, a headless run) the question answers
// "cancelled" at once.
//
// Answers are kept for the session, in memory only, per server (or proxy)
// and realm: the downloads of every client share them, and downloads
// challenged at the same time ask once and all take that answer. A cancel
// is kept the same way, so that a map of many tiles does not ask again for
// each tile. Nothing of it is written to a file, the settings or the log.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/Export.hpp"

// What is asked.
struct TPreguntaHttp {
  bool proxy = false;     // a proxy asks (407), else the server (401)
  std::string servidor;   // "http://host:port" of the server; "proxy" for the proxy
  std::string dominio;    // the realm the challenge names ("" when none)
  bool rechazado = false; // the previous answer for it was refused
  std::string usuario;    // the refused answer's user name, offered again
};

// Implemented by the user interface, which registers it at start-up.
class KT_API TDialogoCredenciales {
 public:
  virtual ~TDialogoCredenciales();
  // Any thread. Asks the user: true on OK with the user name and password,
  // false when the user cancels. Gives up (false) soon after *abandono
  // turns true (the download was cancelled), when it is not null.
  virtual bool Pregunta(const TPreguntaHttp& pregunta, std::string& usuario, std::string& password,
                        const std::atomic<bool>* abandono) = 0;
  // Whether the calling thread may wait while another thread's question is
  // being answered: not the thread that shows the dialogs (it would wait for
  // itself). Default: true.
  virtual bool Puede_Esperar() const;
};

// Registers the interface's dialog; null goes back to the headless answer.
// A question already being asked keeps the dialog it started with.
KT_API void Set_Dialogo_Credenciales(std::shared_ptr<TDialogoCredenciales> dialogo);

// The answer of the session for the question's server (or proxy) and realm
// that is newer than *generacion, the number of the last answer the
// caller tried (0: none yet). Without one the user is asked, once for all
// the callers that wait for it. True with the user name and password
// (and *generacion set to that answer's number); false when the user
// cancelled (now or before, for this server and realm), *abandono turned
// true, or another thread's question is open and this thread may not wait
// for it (then nothing is kept: a later call asks or waits again). Any
// thread.
KT_API bool Credenciales_Sesion(const TPreguntaHttp& pregunta, int& generacion, std::string& usuario,
                                std::string& password, const std::atomic<bool>* abandono);

// Tests only, while no download runs: forgets every answer of the session.
KT_API void Olvida_Credenciales_Sesion();

// Overwrites the text's bytes before emptying it (secrets leave no copy in
// freed memory).
KT_API void Borra_Secreto(std::string& texto);
