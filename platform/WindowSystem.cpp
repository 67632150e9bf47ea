/*
 * Keeps a process-wide table of window classes and windows behind one mutex, and runs a message
 * loop over the windows of the calling thread. A class is registered first; a message for one of
 * its windows then goes from the window's queue through Siguiente to GetMessage or PeekMessage,
 * and by DispatchMessage to the class procedure. An eventfd per thread, polled together with
 * sockets, back ends and timer deadlines, ends the wait. Requests from other processes are
 * answered inside that loop, so they are served only while the owning thread fetches messages.
 * Messages are sent to procedures without the mutex held, since procedures may call back into
 * these functions.
 */
#include "platform/WindowSystem.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/SenalesFin.hpp"
#include "platform/SocketClase.hpp"
#include "platform/Text.hpp"
#include "platform/WindowBackEnd.hpp"
#include "platform/WindowSystemInternal.hpp"

namespace kt_platform {

namespace {

// Wakes a thread waiting in GetMessage (an eventfd).
class Despertador {
 public:
  // Nonblocking because Siguiente drains it after every wait: when a socket or a deadline ended
  // the wait, the counter is zero and a blocking read would hang the loop.
  Despertador() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Despertador() {
    if (fd_ >= 0) close(fd_);
  }
  Despertador(const Despertador&) = delete;
  Despertador& operator=(const Despertador&) = delete;
  void Avisa() {
    const uint64_t uno = 1;
    // The result can be ignored: a write that fails because the counter is full leaves the
    // descriptor readable, so the thread wakes anyway.
    if (fd_ >= 0) (void)!write(fd_, &uno, sizeof uno);
  }
  void Limpia() {
    uint64_t v;
    // One read sets the counter back to zero, so several notices cost a single wake-up.
    if (fd_ >= 0) (void)!read(fd_, &v, sizeof v);
  }
  int Fd() const { return fd_; }

 private:
  int fd_;
};

struct Registro {
  std::unique_ptr<VentanaHeadless> ventana;
  std::string clase;
  std::string titulo;
  std::thread::id hilo;
  std::unique_ptr<ServidorClase> servidor;  // the class socket, when this window owns it
  bool remota = false;                      // stands for a window of another process
  pid_t proceso = getpid();                 // a forked child does not own its parent's windows
};

// State of one thread, used by that thread alone except for the wake-up, which others signal. The
// wake-up is shared because the notice callback of each window holds its own reference to it.
struct Hilo {
  std::shared_ptr<Despertador> despertador = std::make_shared<Despertador>();
  bool mayusculas = false;
  // Depth of procedure calls made by the loop; above 1 when a procedure runs a modal loop of its
  // own.
  int despachando = 0;
  // Windows already out of the table whose procedure may still be on the stack; emptied only at
  // depth 0.
  std::vector<std::unique_ptr<VentanaHeadless>> por_liberar;
};

struct Estado {
  std::mutex mutex;  // guards every field
  std::map<std::string, ClaseVentana> clases;
  std::vector<std::unique_ptr<Registro>> ventanas;  // in creation order
  std::map<std::thread::id, std::shared_ptr<Hilo>> hilos;
  std::map<std::string, std::unique_ptr<ServidorClase>> reservados;  // by InstanciaUnica
  std::set<uint32_t> del_proceso;  // messages other processes may not post
  // PostQuitMessage sets the request; Siguiente turns it into the end itself once its queues are
  // empty. These three are used without the mutex, hence atomic.
  std::atomic<bool> fin_pedido{false};
  std::atomic<bool> fin{false};
  std::atomic<int> codigo{0};
};

Estado& E() {
  static Estado* e = new Estado;  // never destroyed: windows may outlive static destruction order
  return *e;
}

// The caller holds the mutex. The handle is only compared, not followed, so a stale one is allowed
// and gives null. The record keeps its address when the vector grows, as it is held by pointer,
// but not once its entry is erased.
Registro* BuscaLocked(VentanaHeadless* h) {
  for (auto& r : E().ventanas) {
    if (r->ventana.get() == h) return r.get();
  }
  return nullptr;
}

// Makes the thread's state on first use. It takes the mutex itself, so it must not be called with
// the mutex held.
std::shared_ptr<Hilo> HiloActual() {
  std::lock_guard<std::mutex> l(E().mutex);
  auto& h = E().hilos[std::this_thread::get_id()];
  if (!h) h = std::make_shared<Hilo>();
  return h;
}

void AvisaTodos() {
  std::lock_guard<std::mutex> l(E().mutex);
  for (auto& [id, h] : E().hilos) h->despertador->Avisa();
}

// The windows of the calling thread (local ones only).
std::vector<Registro*> VentanasDelHilo() {
  // Callers use these pointers after the lock is released, so the list has to be taken again once
  // a procedure may have destroyed a window.
  std::vector<Registro*> v;
  std::lock_guard<std::mutex> l(E().mutex);
  for (auto& r : E().ventanas) {
    if (!r->remota && r->hilo == std::this_thread::get_id()) v.push_back(r.get());
  }
  return v;
}

std::string Responde(VentanaHeadless* v, const PeticionClase& p) {
  switch (p.tipo) {
    // Being answered is the whole result: FindWindow takes the "ok" as proof that the class has a
    // window.
    case PeticionClase::Find:
      break;
    case PeticionClase::Post: {
      // An address in this process, read from another one, is refused.
      bool del_proceso;
      {
        std::lock_guard<std::mutex> l(E().mutex);
        del_proceso = E().del_proceso.count(p.mensaje) > 0;
      }
      if (del_proceso) return "error";
      v->PostMessage(p.mensaje, p.wParam, p.lParam);
      break;
    }
    case PeticionClase::Raise:
      v->ShowWindow(kSwShow);
      if (v->BackEnd()) v->BackEnd()->Eleva();
      break;
  }
  return "ok";
}

// The oldest queued message among the thread's windows.
bool MasAntiguo(const std::vector<Registro*>& vs, MSG& m) {
  // Looks at the head of each queue without taking it, then takes only the winner's. With heads of
  // order 7, 5 and 9 the second window is chosen, and the other two messages stay queued.
  VentanaHeadless* elegida = nullptr;
  MensajeVentana mejor;
  for (Registro* r : vs) {
    MensajeVentana x;
    if (r->ventana->PeekMessage(x, false) && (!elegida || x.orden < mejor.orden)) {
      elegida = r->ventana.get();
      mejor = x;
    }
  }
  if (!elegida) return false;
  elegida->PeekMessage(mejor, true);
  m = MSG{elegida, mejor.mensaje, mejor.wParam, mejor.lParam};
  return true;
}

char Caracter(uintptr_t vk, bool mayusculas) {
  // Letter keys carry the code of the capital: 'A' is 65, so without shift it becomes 65 - 65 + 97
  // = 97, 'a'. A result of 0 means the key has no character.
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(mayusculas ? vk : vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
  switch (vk) {
    case ' ': return ' ';
    case kVkReturn: return '\r';
    case kVkBack: return '\b';
    case kVkTab: return '\t';
    case kVkEscape: return 0x1B;
    default: return 0;
  }
}

}  // namespace

bool RegisterClass(const ClaseVentana& clase) {
  if (clase.nombre.empty() || !clase.procedimiento) return false;
  std::lock_guard<std::mutex> l(E().mutex);
  // An earlier class of the same name is left as it was, and the answer is false.
  return E().clases.emplace(clase.nombre, clase).second;
}

void MensajeDelProceso(uint32_t mensaje) {
  std::lock_guard<std::mutex> l(E().mutex);
  // Responde looks here for each post from a socket, so a number must be entered before another
  // process can send it. Local posts are not checked.
  E().del_proceso.insert(mensaje);
}

bool UnregisterClass(const std::string& nombre) {
  std::lock_guard<std::mutex> l(E().mutex);
  // Windows already made keep working, because CreaVentana gave each its own copy of the procedure
  // pointer.
  return E().clases.erase(nombre) > 0;
}

VentanaHeadless* CreateWindow(const std::string& clase, const std::string& titulo, bool visible) {
  return CreaVentana(clase, titulo, visible, true, 0, 0);
}

VentanaHeadless* CreateWindowMensajes(const std::string& clase) { return CreaVentana(clase, "", false, false, 0, 0); }

VentanaHeadless* CreaVentana(const std::string& clase, const std::string& titulo, bool visible, bool pantalla,
                             int w, int h) {
  ProcedimientoClase proc = nullptr;
  {
    std::lock_guard<std::mutex> l(E().mutex);
    const auto it = E().clases.find(clase);
    if (it == E().clases.end()) return nullptr;
    proc = it->second.procedimiento;
  }
  std::unique_ptr<BackEndVentana> b;
  if (pantalla) {
    b = Crea_BackEnd_Ventana(titulo.c_str(), clase.c_str(), w, h);
    // CreateWindow passes 0 x 0 to have the first size chosen here. Without a display the given
    // size stands, 0 x 0 for a window made only for messages.
    if (w <= 0 || h <= 0) TamanyoInicial(PuntosPorPulgadaEntorno(0), 0, 0, w, h);
  }
  auto r = std::make_unique<Registro>();
  r->ventana = std::make_unique<VentanaHeadless>(w, h);
  r->clase = clase;
  r->titulo = titulo;
  r->hilo = std::this_thread::get_id();
  VentanaHeadless* v = r->ventana.get();
  v->SetBackEnd(std::move(b));
  v->TimersDelBucle(true);
  v->ShowWindow(visible ? kSwShow : kSwHide);
  v->SetProcedimiento([proc](VentanaHeadless& x, uint32_t m, uintptr_t wp, intptr_t lp) { return proc(&x, m, wp, lp); });
  // The notice holds the wake-up itself, so it needs neither a table lookup nor the mutex, which
  // PostMessage holds while it queues.
  std::shared_ptr<Despertador> d = HiloActual()->despertador;
  v->SetAviso([d] { d->Avisa(); });
  {
    std::lock_guard<std::mutex> l(E().mutex);
    // A socket reserved by InstanciaUnica passes to the first window made of the class; the entry
    // is erased, so later ones do not find it.
    auto reservado = E().reservados.find(clase);
    if (reservado != E().reservados.end()) {
      r->servidor = std::move(reservado->second);
      E().reservados.erase(reservado);
    }
  }
  if (!r->servidor && pantalla) {
    auto s = std::make_unique<ServidorClase>();
    std::string error;
    // Any other result leaves the window without a socket, and creation still succeeds.
    if (s->Abre(clase, error) == ServidorClase::Propio) r->servidor = std::move(s);
  }
  {
    std::lock_guard<std::mutex> l(E().mutex);
    // Entered before kWmSize is sent, so the procedure can already use functions that look the
    // handle up, such as SetTimer.
    E().ventanas.push_back(std::move(r));
  }
  // The first size, as the window is made.
  v->SendMessage(kWmSize, 0, LParamPunto(w, h));
  return v;
}

bool DestroyWindow(VentanaHeadless* hwnd) {
  if (!IsWindow(hwnd)) return false;
  for (VentanaHeadless* f : FlotantesDe(hwnd)) DestroyWindow(f);
  // Sent while the window is still in the table, so the procedure can still read its title or stop
  // its timers.
  hwnd->SendMessage(kWmDestroy, 0, 0);
  OlvidaFlotante(hwnd);
  std::unique_ptr<Registro> quitado;
  {
    std::lock_guard<std::mutex> l(E().mutex);
    auto& vs = E().ventanas;
    // Searched again, because the procedure may have destroyed the window during kWmDestroy; the
    // inner call then did the work and this one answers false.
    auto it = std::find_if(vs.begin(), vs.end(), [hwnd](const auto& r) { return r->ventana.get() == hwnd; });
    if (it == vs.end()) return false;
    quitado = std::move(*it);
    vs.erase(it);
  }
  if (quitado->servidor) quitado->servidor->Cierra();
  auto hilo = HiloActual();
  // At depth 0 the window is freed on the next line. Inside a dispatch it stays allocated until
  // Siguiente or a later DestroyWindow runs at depth 0, since the procedure that is running may
  // belong to it.
  hilo->por_liberar.push_back(std::move(quitado->ventana));
  if (hilo->despachando == 0) hilo->por_liberar.clear();
  return true;
}

bool IsWindow(VentanaHeadless* hwnd) {
  std::lock_guard<std::mutex> l(E().mutex);
  return hwnd && BuscaLocked(hwnd);
}

std::string GetWindowText(VentanaHeadless* hwnd) {
  std::lock_guard<std::mutex> l(E().mutex);
  Registro* r = BuscaLocked(hwnd);
  return r ? r->titulo : std::string();
}

std::string GetClassName(VentanaHeadless* hwnd) {
  std::lock_guard<std::mutex> l(E().mutex);
  Registro* r = BuscaLocked(hwnd);
  return r ? r->clase : std::string();
}

intptr_t DefWindowProc(VentanaHeadless*, uint32_t, uintptr_t, intptr_t) { return 0; }

intptr_t SendMessage(VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  if (!IsWindow(hwnd)) return 0;
  return hwnd->SendMessage(mensaje, wParam, lParam);
}

bool PostMessage(VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  std::string remota;
  {
    std::lock_guard<std::mutex> l(E().mutex);
    Registro* r = hwnd ? BuscaLocked(hwnd) : nullptr;
    if (!r) return false;
    if (!r->remota) {
      // Queued under the mutex, so DestroyWindow on the owning thread cannot take the window out
      // of the table between the lookup and the post.
      hwnd->PostMessage(mensaje, wParam, lParam);
      return true;
    }
    // Only the class name is kept, so that the exchange over the socket runs without the mutex and
    // a slow owner does not hold up the other threads.
    remota = r->clase;
  }
  PeticionClase p;
  p.tipo = PeticionClase::Post;
  p.mensaje = mensaje;
  p.wParam = wParam;
  p.lParam = lParam;
  std::string respuesta;
  // True needs both a completed exchange and the owner's consent; a message refused by Responde
  // comes back as "error" and gives false.
  return EnviaPeticionClase(remota, p, respuesta) && respuesta == "ok";
}

bool SetTimer(VentanaHeadless* hwnd, uintptr_t id, uint32_t ms) {
  if (!IsWindow(hwnd)) return false;
  hwnd->SetTimer(id, ms);
  return true;
}

bool KillTimer(VentanaHeadless* hwnd, uintptr_t id) { return IsWindow(hwnd) && hwnd->KillTimer(id); }

namespace {

// The next message of the thread's windows; without `espera` false at once
// when none is ready.
bool Siguiente(MSG& m, bool espera, bool& fin) {
  fin = false;
  auto hilo = HiloActual();
  // In a nested loop the depth is above 0 and the windows wait, as an outer procedure may still be
  // using them.
  if (hilo->despachando == 0) hilo->por_liberar.clear();
  for (;;) {
    if (E().fin) {
      fin = true;
      return false;
    }
    const std::vector<Registro*> vs = VentanasDelHilo();
    for (Registro* r : vs) {
      r->ventana->Bombea();
      if (r->servidor) {
        VentanaHeadless* v = r->ventana.get();
        // A Post request lands in the window's queue here, so MasAntiguo can return it in this
        // same pass.
        r->servidor->Atiende([v](const PeticionClase& p) { return Responde(v, p); });
      }
    }
    // A signal that ends the session goes to its window's procedure here,
    // as a sent message: a loop that leaves without dispatching what it
    // fetched (its page was closed meanwhile) never sees it, so none loses
    // it. The procedure may destroy windows: the look starts again.
    bool enviada = false;
    for (Registro* r : vs) {
      int senal = 0;
      if (TomaSenalFin(r->ventana.get(), senal)) {
        // Destroyed meanwhile, the window is freed only after the call.
        struct Despachando {
          Hilo& h;
          explicit Despachando(Hilo& x) : h(x) { h.despachando++; }
          // Done in a destructor, so the depth is right again even when the procedure throws.
          ~Despachando() { h.despachando--; }
        } guarda(*hilo);
        r->ventana->SendMessage(kWmEndSession, static_cast<uintptr_t>(senal), 0);
        enviada = true;
        break;
      }
    }
    if (enviada) continue;
    if (MasAntiguo(vs, m)) return true;
    // Looked at only when the queues are empty: a message posted before PostQuitMessage(3) is
    // still fetched, then GetMessage answers false and CodigoSalida gives 3. Pending paints and
    // timers are not waited for.
    if (E().fin_pedido) {
      E().fin = true;
      fin = true;
      return false;
    }
    for (Registro* r : vs) {
      // No paint is queued; it is made up from the window's state. Among several invalid windows
      // the one made first goes first.
      if (r->ventana->Invalidada()) {
        m = MSG{r->ventana.get(), kWmPaint, 0, 0};
        return true;
      }
    }
    for (Registro* r : vs) {
      uintptr_t id = 0;
      if (r->ventana->TemporizadorVencido(r->ventana->Ahora(), id)) {
        m = MSG{r->ventana.get(), kWmTimer, id, 0};
        return true;
      }
    }
    if (!espera) return false;
    // Wait for a post, the sockets or the back ends.
    std::vector<pollfd> fds{{hilo->despertador->Fd(), POLLIN, 0}};
    for (Registro* r : vs)
      if (DescriptorSenalesFin(r->ventana.get()) >= 0) fds.push_back({DescriptorSenalesFin(r->ventana.get()), POLLIN, 0});
    // The shortest wait asked for, with -1 meaning no limit. A back end asking 200 ms and a timer
    // due in 50 ms take it from -1 to 200 to 50; negative answers do not count.
    int plazo = -1;
    for (Registro* r : vs) {
      if (r->servidor) fds.push_back({r->servidor->Fd(), POLLIN, 0});
      if (const BackEndVentana* b = r->ventana->BackEnd()) {
        if (b->Descriptor() >= 0) fds.push_back({b->Descriptor(), POLLIN, 0});
        const int e = b->EsperaMaxima();
        if (e >= 0) plazo = plazo < 0 ? e : std::min(plazo, e);
      }
      const int t = r->ventana->MsHastaTemporizador(r->ventana->Ahora());
      if (t >= 0) plazo = plazo < 0 ? t : std::min(plazo, t);
    }
    // With 0 something is already due, so the wait is skipped. Which descriptor woke the thread is
    // not examined, since the next pass looks at all sources again.
    if (plazo != 0) poll(fds.data(), fds.size(), plazo);
    // Drained before the queues are looked at again; draining after that look could swallow the
    // wake-up of a post that arrived in between.
    hilo->despertador->Limpia();
  }
}

}  // namespace

bool GetMessage(MSG& m) {
  bool fin = false;
  return Siguiente(m, true, fin);
}

bool PeekMessage(MSG& m) {
  bool fin = false;
  // False has two meanings here, nothing ready or the end of the program; FinDelPrograma tells
  // them apart.
  return Siguiente(m, false, fin);
}

bool TranslateMessage(const MSG& m) {
  auto hilo = HiloActual();
  if ((m.message == kWmKeyDown || m.message == kWmKeyUp) && m.wParam == kVkShift) {
    // The shift state is followed from the messages passed in, so a loop must hand shift key downs
    // and ups to this function for letters to get the right case.
    hilo->mayusculas = m.message == kWmKeyDown;
    return false;
  }
  if (m.message != kWmKeyDown || !m.hwnd) return false;
  const char c = Caracter(m.wParam, hilo->mayusculas);
  if (!c) return false;
  // A back end that gives text itself gives every printable character;
  // the editing keys are still translated here.
  if (m.hwnd->BackEnd() && m.hwnd->BackEnd()->DaTexto() && static_cast<unsigned char>(c) >= 0x20) return false;
  // Put at the front of the queue, so the character comes before key messages that were already
  // waiting and typed order is kept.
  m.hwnd->PostMessageDelante(kWmChar, static_cast<unsigned char>(c), m.lParam);
  return true;
}

intptr_t DispatchMessage(const MSG& m) {
  // The window may have been destroyed between fetching and dispatching, so the handle is checked
  // before it is used.
  if (!m.hwnd || !IsWindow(m.hwnd)) return 0;
  auto hilo = HiloActual();
  // Keeps the window allocated if its own procedure calls DestroyWindow during this call.
  hilo->despachando++;
  intptr_t r = 0;
  if (m.message == kWmPaint) {
    if (m.hwnd->UpdateWindow()) FlotantePintada(m.hwnd);
  } else if (EntradaFlotante(m)) {
    // Taken by a floating window over this one.
  } else {
    r = m.hwnd->SendMessage(m.message, m.wParam, m.lParam);
  }
  hilo->despachando--;
  return r;
}

void PostQuitMessage(int codigo) {
  // The code is stored before the request, so a loop that sees the request also finds its code;
  // the wake-up comes last, so that woken threads find both.
  E().codigo = codigo;
  E().fin_pedido = true;
  AvisaTodos();
}

bool FinDelPrograma() { return E().fin; }

int CodigoSalida() { return E().codigo; }

void ReiniciaFinDelPrograma() {
  E().fin_pedido = false;
  E().fin = false;
  E().codigo = 0;
}

VentanaHeadless* FindWindow(const std::string& clase) {
  {
    std::lock_guard<std::mutex> l(E().mutex);
    for (auto& r : E().ventanas) {
      if (r->clase == clase && r->proceso == getpid()) return r->ventana.get();
    }
  }
  std::string respuesta;
  if (!EnviaPeticionClase(clase, PeticionClase{}, respuesta) || respuesta != "ok") return nullptr;
  auto r = std::make_unique<Registro>();
  r->ventana = std::make_unique<VentanaHeadless>(0, 0);
  r->clase = clase;
  r->remota = true;
  r->hilo = std::this_thread::get_id();
  VentanaHeadless* v = r->ventana.get();
  std::lock_guard<std::mutex> l(E().mutex);
  E().ventanas.push_back(std::move(r));
  return v;
}

bool SetForegroundWindow(VentanaHeadless* hwnd) {
  std::string remota;
  {
    std::lock_guard<std::mutex> l(E().mutex);
    Registro* r = hwnd ? BuscaLocked(hwnd) : nullptr;
    if (!r) return false;
    if (!r->remota) {
      // The same code serves raise requests from other processes. It runs with the mutex held,
      // which works because the Raise case does not lock; the Post case does, and could not be
      // used here.
      Responde(hwnd, PeticionClase{PeticionClase::Raise});
      return true;
    }
    remota = r->clase;
  }
  std::string respuesta;
  return EnviaPeticionClase(remota, PeticionClase{PeticionClase::Raise}, respuesta) && respuesta == "ok";
}

int PuntosPorPulgada(VentanaHeadless* hwnd) {
  const BackEndVentana* b = hwnd ? hwnd->BackEnd() : nullptr;
  // 0 means that no display supplies a figure, and the choice is left to PuntosPorPulgadaEntorno.
  return PuntosPorPulgadaEntorno(b ? b->PuntosPorPulgadaPantalla() : 0);
}

void EntradaTexto(VentanaHeadless* hwnd, bool activa) {
  if (hwnd && hwnd->BackEnd()) hwnd->BackEnd()->EntradaTexto(activa);
}

void CursorEspera(bool espera) {
  for (Registro* r : VentanasDelHilo()) {
    if (BackEndVentana* b = r->ventana->BackEnd()) b->CursorEspera(espera);
  }
}

bool InstanciaUnica(const std::string& clase, std::string& error) {
  auto s = std::make_unique<ServidorClase>();
  // Cleared first, so that text left from an earlier call is not taken for the reason of this
  // failure.
  error.clear();
  if (s->Abre(clase, error) != ServidorClase::Propio) return false;
  std::lock_guard<std::mutex> l(E().mutex);
  // Holding the server here keeps the class owned until CreaVentana moves it into a window.
  E().reservados[clase] = std::move(s);
  return true;
}

}  // namespace kt_platform
