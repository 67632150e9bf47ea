#include "base/CredencialesHttp.hpp"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string.h>
#include <tuple>

namespace {

// The last answer for one server (or proxy) and realm.
struct TRespuesta {
  int generacion = 0;      // number of the last answer (0: none yet)
  bool cancelada = false;  // the last answer was a cancel
  bool preguntando = false;
  std::string usuario;
  std::string password;
};

using TClave = std::tuple<bool, std::string, std::string>;

// Made once and never freed: download threads may still wait on it while
// the program's static objects are destroyed.
struct TSesion {
  std::mutex lock;
  std::condition_variable cambio;
  std::map<TClave, TRespuesta> respuestas;  // under lock
  std::shared_ptr<TDialogoCredenciales> dialogo;  // under lock
};

TSesion& Sesion() {
  static TSesion* s = new TSesion;
  return *s;
}

// How often a caller waiting for another's question looks at its abandon
// flag [ms].
constexpr int kMsMiraAbandono = 100;

bool Abandonado(const std::atomic<bool>* abandono) { return abandono && abandono->load(); }

// Asks through the registered dialog, with the session's lock released.
bool Pregunta_Usuario(std::unique_lock<std::mutex>& guarda, const TPreguntaHttp& pregunta, std::string& usuario,
                      std::string& password, const std::atomic<bool>* abandono) {
  std::shared_ptr<TDialogoCredenciales> dialogo = Sesion().dialogo;
  guarda.unlock();
  const bool ok = dialogo && dialogo->Pregunta(pregunta, usuario, password, abandono);
  guarda.lock();
  return ok;
}

}  // namespace

TDialogoCredenciales::~TDialogoCredenciales() = default;
bool TDialogoCredenciales::Puede_Esperar() const { return true; }

void Set_Dialogo_Credenciales(std::shared_ptr<TDialogoCredenciales> dialogo) {
  std::lock_guard<std::mutex> guarda(Sesion().lock);
  Sesion().dialogo = std::move(dialogo);
}

bool Credenciales_Sesion(const TPreguntaHttp& pregunta, int& generacion, std::string& usuario,
                         std::string& password, const std::atomic<bool>* abandono) {
  TSesion& s = Sesion();
  std::unique_lock<std::mutex> guarda(s.lock);
  TRespuesta& r = s.respuestas[TClave(pregunta.proxy, pregunta.servidor, pregunta.dominio)];
  for (;;) {
    if (r.generacion > generacion) {
      generacion = r.generacion;
      if (r.cancelada) return false;
      usuario = r.usuario;
      password = r.password;
      return true;
    }
    if (Abandonado(abandono)) return false;
    if (r.preguntando && s.dialogo && !s.dialogo->Puede_Esperar()) return false;
    if (r.preguntando) {
      s.cambio.wait_for(guarda, std::chrono::milliseconds(kMsMiraAbandono));
      continue;
    }
    r.preguntando = true;
    TPreguntaHttp p = pregunta;
    p.rechazado = generacion > 0;
    if (p.rechazado) p.usuario = r.usuario;
    std::string u, c;
    const bool ok = Pregunta_Usuario(guarda, p, u, c, abandono);
    r.preguntando = false;
    // A question given up is no answer: another caller asks again.
    if (ok || !Abandonado(abandono)) {
      ++r.generacion;
      r.cancelada = !ok;
      Borra_Secreto(r.password);
      r.usuario = ok ? u : std::string();
      r.password = ok ? c : std::string();
    }
    Borra_Secreto(c);
    s.cambio.notify_all();
  }
}

void Olvida_Credenciales_Sesion() {
  std::lock_guard<std::mutex> guarda(Sesion().lock);
  for (auto& [clave, r] : Sesion().respuestas) Borra_Secreto(r.password);
  Sesion().respuestas.clear();
}

void Borra_Secreto(std::string& texto) {
  if (!texto.empty()) explicit_bzero(texto.data(), texto.size());
  texto.clear();
}
