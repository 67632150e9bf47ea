// The window system: the thread's loop over its windows (arrival order,
// paints before timers, the sticky end), key translation, the headless
// script, and the class socket between processes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "platform/SenalesFin.hpp"
#include "platform/SocketClase.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace {

namespace kp = kt_platform;

std::vector<kp::MSG> mensajes_recibidos;

intptr_t Registra(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) {
  mensajes_recibidos.push_back(kp::MSG{h, m, w, l});
  return kp::DefWindowProc(h, m, w, l);
}

// A class of its own and a headless window of it, the class socket in a
// folder of its own.
struct Entorno {
  explicit Entorno(const char* clase = "KtSistema", kp::ProcedimientoClase procedimiento = &Registra)
      : clase_(clase) {
    kp::ReiniciaFinDelPrograma();
    mensajes_recibidos.clear();
    kp::RegisterClass(kp::ClaseVentana{clase_, procedimiento, 0});
    v = kp::CreateWindow(clase_, "Prueba", true);
  }
  ~Entorno() {
    if (kp::IsWindow(v)) kp::DestroyWindow(v);
    kp::UnregisterClass(clase_);
    kp::ReiniciaFinDelPrograma();
  }
  kt_test::TempDir runtime;
  kt_test::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
  kt_test::ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  kt_test::ScopedEnv pantalla{"KARTOVEL_SCREEN", "64x48"};
  std::string clase_;
  kp::VentanaHeadless* v = nullptr;
};

TEST(WindowSystem, CreatedWindowsGetTheirFirstSize) {
  Entorno e;
  ASSERT_NE(e.v, nullptr);
  EXPECT_EQ(kp::CreateWindow("NoSuchClass", "x", true), nullptr);
  ASSERT_FALSE(mensajes_recibidos.empty());
  EXPECT_EQ(mensajes_recibidos[0].message, kp::kWmSize);
  EXPECT_EQ(kp::XDeLParam(mensajes_recibidos[0].lParam), 64);
  EXPECT_EQ(kp::YDeLParam(mensajes_recibidos[0].lParam), 48);
  EXPECT_EQ(kp::PuntosPorPulgada(e.v), 96);
  EXPECT_FALSE(kp::RegisterClass(kp::ClaseVentana{"KtSistema", &Registra, 0})) << "registered already";
}

TEST(WindowSystem, InputFirstThenPaintThenADueTimer) {
  Entorno e;
  uint32_t reloj = 0;
  e.v->BackEnd()->FijaReloj([&reloj] { return reloj; });
  ASSERT_TRUE(kp::SetTimer(e.v, 9, 100));
  reloj = 150;
  e.v->InvalidateRect(nullptr, false);
  kp::PostMessage(e.v, kp::kWmUser, 1, 0);
  std::vector<uint32_t> orden;
  kp::MSG m;
  for (int i = 0; i < 3 && kp::GetMessage(m); i++) {
    orden.push_back(m.message);
    kp::DispatchMessage(m);
  }
  EXPECT_EQ(orden, (std::vector<uint32_t>{kp::kWmUser, kp::kWmPaint, kp::kWmTimer}));
  EXPECT_FALSE(e.v->Invalidada()) << "dispatching the paint validated the window";
  EXPECT_EQ(e.v->MensajesEnCola(), 0) << "the timer was not queued";
  EXPECT_TRUE(kp::KillTimer(e.v, 9));
}

// A loop nested `nivel` deep that posts the quit from the innermost one.
int Anidado(kp::VentanaHeadless* v, int nivel, std::vector<int>& fin) {
  kp::PostMessage(v, kp::kWmUser, nivel, 0);
  kp::MSG m;
  while (kp::GetMessage(m)) {
    if (m.message != kp::kWmUser) continue;
    if (nivel == 3) kp::PostQuitMessage(4);
    else Anidado(v, nivel + 1, fin);
  }
  fin.push_back(nivel);
  return nivel;
}

TEST(WindowSystem, AQuitEndsEveryNestedLoop) {
  Entorno e;
  std::vector<int> fin;
  Anidado(e.v, 1, fin);
  EXPECT_EQ(fin, (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(kp::FinDelPrograma());
  EXPECT_EQ(kp::CodigoSalida(), 4);
  kp::MSG m;
  kp::PostMessage(e.v, kp::kWmUser, 0, 0);
  EXPECT_FALSE(kp::GetMessage(m)) << "sticky";
}

TEST(WindowSystem, KeysBecomeCharactersFetchedNext) {
  Entorno e;
  struct Caso {
    const char* legend;
    std::vector<uintptr_t> teclas;  // key downs (0x10 shift down, 0x110 shift up)
    std::string esperado;
  };
  const Caso casos[] = {
      {"letters and digits", {'A', '7', ' '}, "a7 "},
      {"with shift", {0x10, 'Q', 0x110, 'q' - 32}, "Qq"},
      {"controls", {kp::kVkReturn, kp::kVkBack, kp::kVkLeft}, "\r\b"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    for (uintptr_t t : c.teclas) kp::PostMessage(e.v, t == 0x110 ? kp::kWmKeyUp : kp::kWmKeyDown, t & 0xFF, 0);
    std::string texto;
    kp::MSG m;
    size_t teclas = 0;
    while (teclas < c.teclas.size() || e.v->MensajesEnCola() > 0) {
      ASSERT_TRUE(kp::GetMessage(m));
      if (m.message == kp::kWmChar) texto += static_cast<char>(m.wParam);
      else if (m.message != kp::kWmPaint) teclas++;
      kp::TranslateMessage(m);
    }
    EXPECT_EQ(texto, c.esperado);
  }
}

TEST(WindowSystem, DestroySendsDestroyAndForgetsTheWindow) {
  Entorno e;
  mensajes_recibidos.clear();
  ASSERT_TRUE(kp::DestroyWindow(e.v));
  ASSERT_EQ(mensajes_recibidos.size(), 1u);
  EXPECT_EQ(mensajes_recibidos[0].message, kp::kWmDestroy);
  EXPECT_FALSE(kp::IsWindow(e.v));
  EXPECT_FALSE(kp::PostMessage(e.v, kp::kWmUser, 0, 0));
  EXPECT_FALSE(kp::DestroyWindow(e.v));
}

// The end signals for the environment's window, their default action
// given back at the end of the scope.
struct SenalesAVentana {
  explicit SenalesAVentana(kp::VentanaHeadless* v) { kp::EntregaSenalesFin(v); }
  ~SenalesAVentana() { kp::EntregaSenalesFin(nullptr); }
};

std::vector<uintptr_t> Finales() {
  std::vector<uintptr_t> senales;
  for (const kp::MSG& m : mensajes_recibidos)
    if (m.message == kp::kWmEndSession) senales.push_back(m.wParam);
  return senales;
}

// A page's loop: it leaves, without dispatching it, at the message fetched
// once the page is closed. The handling of the first posted message closes
// the page, and the signals of `en_cierre` come while it runs (the
// handler writes into the pipe before raise() returns), then those of
// `despues` once the loop has ended, then one more call to GetMessage.
TEST(WindowSystem, AnEndSignalIsSentToTheProcedureNotLostWithAClosingLoop) {
  struct Caso {
    const char* legend;
    std::vector<int> en_cierre, despues;
    std::vector<uintptr_t> esperado;
  };
  const Caso casos[] = {
      {"one signal as the page closes", {SIGTERM}, {}, {SIGTERM}},
      {"two before the next call give one message", {SIGTERM, SIGINT}, {}, {SIGINT}},
      {"a later one gives another", {SIGHUP}, {SIGTERM}, {SIGHUP, SIGTERM}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Entorno e;
    SenalesAVentana senales(e.v);
    kp::PostMessage(e.v, kp::kWmUser, 0, 0);      // closes the page
    kp::PostMessage(e.v, kp::kWmUser + 1, 0, 0);  // what the closed loop fetches and drops
    kp::PostMessage(e.v, kp::kWmUser + 2, 0, 0);  // for the call after the loop
    bool cerrada = false;
    kp::MSG m;
    int vueltas = 0;
    while (kp::GetMessage(m) && !cerrada) {
      vueltas++;
      kp::DispatchMessage(m);
      if (m.message != kp::kWmUser) continue;
      cerrada = true;
      for (int s : c.en_cierre) raise(s);
    }
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(m.message, kp::kWmUser + 1) << "the message fetched after the close";
    for (int s : c.despues) raise(s);
    ASSERT_TRUE(kp::GetMessage(m));
    EXPECT_EQ(m.message, kp::kWmUser + 2);
    EXPECT_EQ(Finales(), c.esperado);
    EXPECT_FALSE(kp::FinDelPrograma()) << "the procedure decides: this one posts no quit";
  }
}

// A procedure that ends the program when the session ends, destroying its
// window first (use after free would show under the sanitizers).
intptr_t DestruyeAlFinal(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) {
  mensajes_recibidos.push_back(kp::MSG{h, m, w, l});
  if (m == kp::kWmEndSession) {
    kp::DestroyWindow(h);
    kp::PostQuitMessage(3);
  }
  return kp::DefWindowProc(h, m, w, l);
}

// A signal from another thread while the loop waits, or before it runs:
// the wait ends, the procedure gets the message and its quit ends the loop.
TEST(WindowSystem, AnEndSignalWhileTheLoopWaitsEndsIt) {
  for (bool antes : {true, false}) {
    SCOPED_TRACE(antes ? "before the loop" : "while it waits");
    Entorno e("KtSistemaFin", &DestruyeAlFinal);
    ASSERT_NE(e.v, nullptr);
    SenalesAVentana senales(e.v);
    if (antes) raise(SIGTERM);
    std::thread otro;
    if (!antes) otro = std::thread([] { kill(getpid(), SIGTERM); });
    kp::MSG m;
    EXPECT_FALSE(kp::GetMessage(m));
    if (otro.joinable()) otro.join();
    EXPECT_EQ(Finales(), std::vector<uintptr_t>{SIGTERM});
    EXPECT_FALSE(kp::IsWindow(e.v));
    EXPECT_EQ(kp::CodigoSalida(), 3);
  }
}

TEST(HeadlessScript, ReadsEveryActionAndRejectsBadLines) {
  std::vector<kp::AccionHeadless> a;
  std::string error;
  ASSERT_TRUE(kp::LeeGuionHeadless("# start\ntap 10 20\r\n  press 1 2\nmove 3 4\nrelease 5 6\nrtap 7 8\nkey 0x25\n"
                                   "text h\xC3\xA9llo world\nwait 250\n\nquiet\nclose\nsnapshot /tmp/a b.png\nframe\n",
                                   a, error))
      << error;
  ASSERT_EQ(a.size(), 12u);
  EXPECT_EQ(a[0].tipo, kp::AccionHeadless::Tap);
  EXPECT_EQ(a[0].y, 20);
  EXPECT_EQ(a[5].valor, 0x25);
  EXPECT_EQ(a[6].texto, "h\xE9llo world") << "UTF-8 to CP1252";
  EXPECT_EQ(a[7].valor, 250);
  EXPECT_EQ(a[10].texto, "/tmp/a b.png");
  struct Caso {
    const char* texto;
    const char* error;
  };
  const Caso malos[] = {
      {"tap 1\n", "line 1: tap takes 2 numbers"},
      {"quiet\njump 1 2\n", "line 2: unknown action \"jump\""},
      {"tap 1 x\n", "line 1: bad point"},
      {"tap 1 99999\n", "line 1: bad point"},
      {"key 0\n", "line 1: bad number \"0\""},
      {"wait -5\n", "line 1: bad number \"-5\""},
      {"text\n", "line 1: text needs a text"},
      {"quiet 3\n", "line 1: quiet takes 0 numbers"},
  };
  for (const Caso& c : malos) {
    SCOPED_TRACE(c.texto);
    std::vector<kp::AccionHeadless> b;
    std::string e;
    EXPECT_FALSE(kp::LeeGuionHeadless(c.texto, b, e));
    EXPECT_EQ(e, c.error);
  }
}

TEST(HeadlessScript, DrivesTheWindowAndSnapshotsIt) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("script"), "press 3 4\nmove 5 6\nrelease 7 8\nrtap 1 1\nkey 65\ntext ok\nsnapshot " +
                                             dir.file("shot.png") + "\nclose\n");
  kt_test::ScopedEnv guion("KARTOVEL_HEADLESS_SCRIPT", dir.file("script"));
  Entorno e;
  ASSERT_STREQ(e.v->BackEnd()->Nombre(), "headless");
  mensajes_recibidos.clear();
  kp::MSG m;
  while (kp::GetMessage(m) && m.message != kp::kWmClose) kp::DispatchMessage(m);
  std::vector<uint32_t> orden;
  for (const kp::MSG& x : mensajes_recibidos) orden.push_back(x.message);
  const std::vector<uint32_t> esperado = {kp::kWmLButtonDown, kp::kWmMouseMove, kp::kWmLButtonUp, kp::kWmRButtonDown,
                                          kp::kWmRButtonUp,   kp::kWmKeyDown,   kp::kWmKeyUp,     kp::kWmChar,
                                          kp::kWmChar};
  EXPECT_EQ(orden, esperado);
  EXPECT_EQ(mensajes_recibidos[1].wParam, kp::kMkLButton) << "moved with the pen down";
  EXPECT_EQ(kp::XDeLParam(mensajes_recibidos[2].lParam), 7);
  const std::string png = kt_test::ReadFile(dir.file("shot.png"));
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST(ClassSocket, RequestLines) {
  struct Caso {
    const char* linea;
    bool ok;
    kp::PeticionClase::Tipo tipo;
    uint32_t mensaje;
  };
  const Caso casos[] = {
      {"find", true, kp::PeticionClase::Find, 0},      {"raise", true, kp::PeticionClase::Raise, 0},
      {"post 17698 15 3", true, kp::PeticionClase::Post, 17698}, {"post 1 2", false, kp::PeticionClase::Find, 0},
      {"post 1 2 3 4", false, kp::PeticionClase::Find, 0},   {"post x 2 3", false, kp::PeticionClase::Find, 0},
      {"post 99999999999 1 1", false, kp::PeticionClase::Find, 0}, {"find ", false, kp::PeticionClase::Find, 0},
      {"", false, kp::PeticionClase::Find, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    kp::PeticionClase p;
    ASSERT_EQ(kp::LeePeticionClase(c.linea, p), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(p.tipo, c.tipo);
    EXPECT_EQ(p.mensaje, c.mensaje);
    EXPECT_EQ(kp::TextoPeticionClase(p), c.linea) << "written back as read";
  }
}

// Runs f in a child process; its exit status.
template <class F>
int EnHijo(F f) {
  const pid_t pid = fork();
  if (pid == 0) _exit(f());
  int estado = 0;
  waitpid(pid, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : 99;
}

TEST(ClassSocket, AnotherProcessFindsPostsAndRaises) {
  Entorno e("KtSocketPrueba");
  // The child finds the class, posts 17698 and asks for the front; the
  // parent's loop answers while it waits for the message.
  const pid_t pid = fork();
  if (pid == 0) {
    kp::VentanaHeadless* w = kp::FindWindow("KtSocketPrueba");
    const bool ok = w && kp::PostMessage(w, 17698, 15, 3) && kp::SetForegroundWindow(w) &&
                    !kp::FindWindow("KtOtraClase");
    _exit(ok ? 0 : 1);
  }
  kp::MSG m;
  bool llego = false;
  while (!llego && kp::GetMessage(m)) llego = m.message == 17698 && m.wParam == 15 && m.lParam == 3;
  // The raise request comes after the post: answer it too.
  for (int i = 0; i < 50 && e.v->BackEnd()->Elevaciones() == 0; i++) {
    kp::PostMessage(e.v, kp::kWmNull, 0, 0);
    kp::GetMessage(m);
    usleep(10000);
  }
  int estado = 0;
  waitpid(pid, &estado, 0);
  EXPECT_TRUE(llego);
  EXPECT_EQ(e.v->BackEnd()->Elevaciones(), 1);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

TEST(ClassSocket, AMessageOfTheProcessOnlyIsRefusedFromAnother) {
  Entorno e("KtSocketPrueba");
  // Its lParam is an address in this process: another process's post of it
  // is refused, the next post goes through.
  constexpr uint32_t kDelProceso = kp::kWmUser + 77;
  kp::MensajeDelProceso(kDelProceso);
  const pid_t pid = fork();
  if (pid == 0) {
    kp::VentanaHeadless* w = kp::FindWindow("KtSocketPrueba");
    if (!w) _exit(2);
    const bool rehusado = !kp::PostMessage(w, kDelProceso, 1, 4096);
    const bool pasa = kp::PostMessage(w, 17698, 15, 3);
    _exit(rehusado && pasa ? 0 : 1);
  }
  kp::MSG m;
  bool llego = false, del_proceso = false;
  while (!llego && kp::GetMessage(m)) {
    del_proceso = del_proceso || m.message == kDelProceso;
    llego = m.message == 17698;
  }
  int estado = 0;
  waitpid(pid, &estado, 0);
  EXPECT_TRUE(llego);
  EXPECT_FALSE(del_proceso);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the refused post answers false";
  // This process still posts it.
  EXPECT_TRUE(kp::PostMessage(e.v, kDelProceso, 1, 0));
  ASSERT_TRUE(kp::GetMessage(m));
  EXPECT_EQ(m.message, kDelProceso);
}

TEST(ClassSocket, OneInstanceOfTwoStartedAtOnceAndStaleSocketsReplaced) {
  kt_test::TempDir runtime;
  kt_test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path());
  // Two processes race for the class, each holding it until both have
  // tried (however slowly a loaded machine starts them): one wins.
  int ganadores = 0;
  for (int ronda = 0; ronda < 5; ronda++) {
    int intentado[2], suelta[2];
    ASSERT_EQ(pipe(intentado), 0);
    ASSERT_EQ(pipe(suelta), 0);
    std::vector<pid_t> hijos;
    for (int k = 0; k < 2; k++) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(suelta[1]);
        std::string error;
        const bool unica = kp::InstanciaUnica("KtCarrera" + std::to_string(ronda), error);
        char c = 1;
        if (write(intentado[1], &c, 1) != 1) _exit(2);
        while (read(suelta[0], &c, 1) > 0) {
        }
        _exit(unica ? 0 : 1);
      }
      hijos.push_back(pid);
    }
    close(intentado[1]);
    close(suelta[0]);
    char c;
    for (int k = 0; k < 2; k++) ASSERT_EQ(read(intentado[0], &c, 1), 1);
    close(intentado[0]);
    close(suelta[1]);
    for (pid_t p : hijos) {
      int estado = 0;
      waitpid(p, &estado, 0);
      ganadores += WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }
  }
  EXPECT_EQ(ganadores, 5) << "exactly one per round";
  // The winner ended without closing: its socket file stays and refuses
  // connections; the next process takes the class over.
  EXPECT_EQ(EnHijo([] {
              std::string error;
              return kp::InstanciaUnica("KtCarrera0", error) ? 0 : 1;
            }),
            0);
  std::string ruta, error;
  ASSERT_TRUE(kp::RutaSocketClase("Kt/../x y", ruta, error));
  EXPECT_EQ(ruta.substr(ruta.rfind('/') + 1), "Kt%2F..%2Fx%20y.window") << "no path from the class name";
}

}  // namespace
