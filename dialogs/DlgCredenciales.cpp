#include "dialogs/DlgCredenciales.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "dialogs/TextosDialogo.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace kt_dialogos {

namespace kp = kt_platform;

namespace {

constexpr int kDialogo = 900;
constexpr int kIdTexto = 1039, kIdUsuario = 1040, kIdPassword = 1041;
constexpr size_t kMaxTecleado = 255;  // characters kept of each text typed
constexpr uint32_t kWmPregunta = kWmPreguntaCredenciales;
constexpr const char* kClaseMensajes = kClaseMensajesCredenciales;
// How often an open dialog, and a thread waiting for one, look whether the
// download gave up [ms].
constexpr uintptr_t kTimerAbandono = 1;
constexpr uint32_t kMsMiraAbandono = 100;

// A question posted to the interface thread.
struct TPendiente {
  TPreguntaHttp pregunta;
  std::atomic<bool> abandonada{false};  // the asking thread gave up
  bool respondida = false;              // under TEstado::lock
  bool ok = false;
  std::string usuario, password;
};

struct TEstado {
  std::mutex lock;
  std::condition_variable respuesta;
  std::deque<std::shared_ptr<TPendiente>> cola;  // under lock
  kp::VentanaHeadless* ventana = nullptr;        // the message window
  std::thread::id hilo;                          // the interface thread
  bool abierto = false;                          // registered
  bool mostrando = false;                        // interface thread only
};

// Made once and never freed: download threads may still wait on it while
// the program's static objects are destroyed.
TEstado& Estado() {
  static TEstado* e = new TEstado;
  return *e;
}

bool Abandonado(const std::atomic<bool>* abandono) { return abandono && abandono->load(); }

// Any thread: the question on the interface thread, or at once on it.
class TDialogoCredencialesInterfaz : public TDialogoCredenciales {
 public:
  bool Pregunta(const TPreguntaHttp& pregunta, std::string& usuario, std::string& password,
                const std::atomic<bool>* abandono) override {
    TEstado& e = Estado();
    std::unique_lock<std::mutex> guarda(e.lock);
    if (!e.abierto) return false;
    if (std::this_thread::get_id() == e.hilo) {
      guarda.unlock();
      return Ejecuta_Dlg_Credenciales(pregunta, usuario, password, abandono);
    }
    auto p = std::make_shared<TPendiente>();
    p->pregunta = pregunta;
    e.cola.push_back(p);
    kp::PostMessage(e.ventana, kWmPregunta, 0, 0);
    while (!p->respondida) {
      if (Abandonado(abandono) || kp::FinDelPrograma()) {
        p->abandonada = true;
        std::erase(e.cola, p);
        return false;
      }
      e.respuesta.wait_for(guarda, std::chrono::milliseconds(kMsMiraAbandono));
    }
    if (!p->ok) return false;
    usuario = std::move(p->usuario);
    password = std::move(p->password);
    return true;
  }
  // The interface thread never waits for a question it has to show itself.
  bool Puede_Esperar() const override {
    TEstado& e = Estado();
    std::lock_guard<std::mutex> guarda(e.lock);
    return !e.abierto || std::this_thread::get_id() != e.hilo;
  }
};

// The interface thread answers the questions waiting, one dialog at a time
// (a question posted while one is open waits for it to end).
intptr_t Procedimiento_Mensajes(kp::VentanaHeadless*, uint32_t mensaje, uintptr_t, intptr_t) {
  TEstado& e = Estado();
  if (mensaje != kWmPregunta || e.mostrando) return 0;
  e.mostrando = true;
  for (;;) {
    std::shared_ptr<TPendiente> p;
    {
      std::lock_guard<std::mutex> guarda(e.lock);
      if (e.cola.empty() || !e.abierto) break;
      p = e.cola.front();
      e.cola.pop_front();
    }
    std::string usuario, password;
    const bool ok = Ejecuta_Dlg_Credenciales(p->pregunta, usuario, password, &p->abandonada);
    {
      std::lock_guard<std::mutex> guarda(e.lock);
      p->ok = ok;
      p->usuario = std::move(usuario);
      p->password = std::move(password);
      p->respondida = true;
    }
    Borra_Secreto(password);
    e.respuesta.notify_all();
  }
  e.mostrando = false;
  return 1;
}

int IdMando(uintptr_t w) { return static_cast<int>(w & 0xFFFF); }
int AvisoMando(uintptr_t w) { return static_cast<int>(w >> 16); }

}  // namespace

std::string Texto_Pregunta_Credenciales(const TPreguntaHttp& p) {
  std::string t = p.rechazado  ? "The user name or password was not accepted."
                  : p.proxy    ? "The proxy asks for a user name and password."
                               : "The server asks for a user name and password.";
  if (!p.proxy) t += "\n" + p.servidor;
  if (!p.dominio.empty()) t += "\n\"" + p.dominio + "\"";
  return t;
}

bool Ejecuta_Dlg_Credenciales(const TPreguntaHttp& pregunta, std::string& usuario, std::string& password,
                              const std::atomic<bool>* abandono) {
  std::string u, c;
  const int fin = Lanza_Dialogo(kDialogo, [&](TDialogo& d, uint32_t m, uintptr_t w, intptr_t) -> intptr_t {
    if (m == kWmInitDialog) {
      Inicia_Dialogo(d);
      d.SetDlgItemText(kIdTexto, Texto_Pregunta_Credenciales(pregunta));
      // Asked again after a refusal: the user name typed is kept, and the
      // password is to be typed again.
      d.SetDlgItemText(kIdUsuario, pregunta.usuario);
      d.SetFoco(pregunta.usuario.empty() ? kIdUsuario : kIdPassword);
      if (abandono) d.Ventana()->SetTimer(kTimerAbandono, kMsMiraAbandono);
      return 0;
    }
    if (m == kp::kWmTimer) {
      if (Abandonado(abandono)) d.EndDialog(kIdCancel);
      return 1;
    }
    if (m != kp::kWmCommand || AvisoMando(w) != kBnClicked) return 0;
    if (IdMando(w) == kIdOk) {
      u = LeeTexto(d, kIdUsuario, kMaxTecleado);
      c = LeeTexto(d, kIdPassword, kMaxTecleado);
      d.EndDialog(kIdOk);
    } else if (IdMando(w) == kIdCancel) {
      d.EndDialog(kIdCancel);
    }
    return 1;
  });
  if (fin != kIdOk || Abandonado(abandono)) {
    Borra_Secreto(c);
    return false;
  }
  usuario = std::move(u);
  Borra_Secreto(password);
  password = std::move(c);
  return true;
}

void Registra_Dialogo_Credenciales() {
  kp::ClaseVentana clase;
  clase.nombre = kClaseMensajes;
  clase.procedimiento = &Procedimiento_Mensajes;
  kp::RegisterClass(clase);  // false when an earlier registration made it
  kp::VentanaHeadless* ventana = kp::CreateWindowMensajes(kClaseMensajes);
  if (!ventana) return;
  {
    TEstado& e = Estado();
    std::lock_guard<std::mutex> guarda(e.lock);
    if (e.abierto) {
      kp::DestroyWindow(ventana);
      return;
    }
    e.ventana = ventana;
    e.hilo = std::this_thread::get_id();
    e.abierto = true;
  }
  Set_Dialogo_Credenciales(std::make_shared<TDialogoCredencialesInterfaz>());
}

void Desregistra_Dialogo_Credenciales() {
  TEstado& e = Estado();
  kp::VentanaHeadless* ventana = nullptr;
  {
    std::lock_guard<std::mutex> guarda(e.lock);
    if (!e.abierto) return;
    e.abierto = false;
    for (const std::shared_ptr<TPendiente>& p : e.cola) p->respondida = true;  // as cancelled
    e.cola.clear();
    ventana = e.ventana;
    e.ventana = nullptr;
  }
  e.respuesta.notify_all();
  Set_Dialogo_Credenciales(nullptr);
  kp::DestroyWindow(ventana);
}

}  // namespace kt_dialogos
