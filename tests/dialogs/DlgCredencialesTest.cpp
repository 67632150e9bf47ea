// The credential dialog (900) answering the HTTP client's question for a
// download on a worker thread, as the map cells' loaders make them: the
// question reaches the interface thread's message loop, the user types
// into the dialog, and the worker resends with what was typed. A loopback
// server wants Basic ana / clave-buena (realm "Tiles").
#include "dialogs/DlgCredenciales.hpp"

#include <atomic>
#include <string>
#include <thread>

#include "PantallaDialogos.hpp"
#include "base/InternetQOR.hpp"
#include "support/LoopbackServer.hpp"

namespace {

using kt_test::LoopbackServer;
namespace kd = kt_dialogos;
namespace kp = kt_platform;

constexpr int kIdTexto = 1039, kIdUsuario = 1040, kIdPassword = 1041;
constexpr uintptr_t kTimerPlazo = 0x900;

class DlgCredenciales : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    Olvida_Credenciales_Sesion();
  }
  void TearDown() override {
    PantallaDialogos::TearDown();
    Olvida_Credenciales_Sesion();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.port()) + path;
  }

  // Downloads the URL on a worker thread while this thread runs the
  // program's message loop, as the program does, until the worker ends
  // (or 20 s pass: a failure, and the dialog is unregistered so that the
  // worker ends).
  bool Descarga_En_Hilo(const std::string& url, std::string& texto, std::string& error) {
    std::atomic<bool> hecho{false};
    bool ok = false;
    std::thread hilo([&] {
      TInternetQOR cliente("", "", nullptr);
      DString t, e;
      ok = cliente.DescargaHTTP_QOR_Str(url.c_str(), t, e, nullptr);
      texto = t.c_str();
      error = e.c_str();
      hecho = true;
      kp::PostMessage(v, kp::kWmNull, 0, 0);
    });
    kp::SetTimer(v, kTimerPlazo, 20000);
    kp::MSG m;
    while (!hecho && kp::GetMessage(m)) {
      if (m.hwnd == v && m.message == kp::kWmTimer && m.wParam == kTimerPlazo) {
        ADD_FAILURE() << "the download did not end";
        dialogos.Desregistra();
        continue;
      }
      kp::TranslateMessage(m);
      kp::DispatchMessage(m);
    }
    kp::KillTimer(v, kTimerPlazo);
    hilo.join();
    return ok;
  }

  LoopbackServer server{[this](int fd) {
    const std::string r = LoopbackServer::ReadRequest(fd);
    server.Record(r);
    if (r.find("Authorization: Basic YW5hOmNsYXZlLWJ1ZW5h\r\n") == std::string::npos)
      LoopbackServer::Send(fd, LoopbackServer::Response("401 Unauthorized",
                                                        "WWW-Authenticate: Basic realm=\"Tiles\"\r\n", "login"));
    else
      LoopbackServer::Send(fd, LoopbackServer::Response("200 OK", "", "TILE"));
  }};
};

// The pixels of a control's rectangle on the dialog's surface.
std::vector<uint16_t> Pixeles(const kd::TDialogo& d, int id) {
  const kp::Rect r = d.RectItem(id);
  const kp::PixelBuffer& s = d.Superficie();
  std::vector<uint16_t> p;
  for (int y = r.top; y < r.bottom; y++)
    for (int x = r.left; x < r.right; x++) p.push_back(reinterpret_cast<const uint16_t*>(s.Fila(y))[x]);
  return p;
}

TEST_F(DlgCredenciales, WrongLoginAskedAgainThenTheRightOneServesTheDownload) {
  Paso([this] {
    EXPECT_EQ(Dlg().Plantilla().numero, 900);
    EXPECT_EQ(Dlg().GetDlgItemText(kIdTexto), "The server asks for a user name and password.\nhttp://127.0.0.1:" +
                                                   std::to_string(server.port()) + "\n\"Tiles\"");
    EXPECT_EQ(Dlg().Foco(), kIdUsuario);
  });
  Paso([this] { b->Text("ana"); });
  Paso([this] { b->Key(static_cast<int>(kp::kVkTab)); });
  Paso([this] { b->Text("mala"); });
  Paso([this] { b->Key(static_cast<int>(kp::kVkReturn)); });
  // Asked again, saying why, with the user name kept and the password to
  // type again (where the focus is).
  Paso([] {
    EXPECT_EQ(Dlg().GetDlgItemText(kIdTexto).find("The user name or password was not accepted."), 0u);
    EXPECT_EQ(Dlg().GetDlgItemText(kIdUsuario), "ana");
    EXPECT_EQ(Dlg().GetDlgItemText(kIdPassword), "");
    EXPECT_EQ(Dlg().Foco(), kIdPassword);
  });
  Paso([this] { b->Text("clave-buena"); });
  TocaOkTitulo();
  std::string texto, error;
  EXPECT_TRUE(Descarga_En_Hilo(Url("/mt?x=1"), texto, error)) << error;
  EXPECT_EQ(texto, "TILE");
  // The answer is the session's: the next download asks nothing (a dialog
  // would find no step left).
  EXPECT_TRUE(Descarga_En_Hilo(Url("/mt?x=2"), texto, error)) << error;
  EXPECT_EQ(texto, "TILE");
}

TEST_F(DlgCredenciales, CancelFailsTheDownload) {
  Escape();
  std::string texto, error;
  EXPECT_FALSE(Descarga_En_Hilo(Url("/mt"), texto, error));
  EXPECT_EQ(error, "Error autentification 401");
  EXPECT_EQ(texto, "");
}

TEST_F(DlgCredenciales, ThePasswordIsDrawnAsStars) {
  const TPreguntaHttp pregunta{false, "http://tiles.example:80", "Tiles", false, ""};
  Paso([] {
    kd::TDialogo& d = Dlg();
    // Both fields the same size, neither with the focus.
    ASSERT_EQ(d.RectItem(kIdUsuario).right - d.RectItem(kIdUsuario).left,
              d.RectItem(kIdPassword).right - d.RectItem(kIdPassword).left);
    d.SetFoco(kd::kIdCancel);
    d.SetDlgItemText(kIdPassword, "clave-buena");
    d.SetDlgItemText(kIdUsuario, "clave-buena");
    d.Pinta();
    EXPECT_NE(Pixeles(d, kIdUsuario), Pixeles(d, kIdPassword)) << "the password is drawn in clear";
    d.SetDlgItemText(kIdUsuario, std::string(11, '*'));
    d.Pinta();
    EXPECT_EQ(Pixeles(d, kIdUsuario), Pixeles(d, kIdPassword));
    EXPECT_EQ(d.GetDlgItemText(kIdPassword), "clave-buena");
  });
  TocaOkTitulo();
  std::string usuario, password;
  ASSERT_TRUE(kd::Ejecuta_Dlg_Credenciales(pregunta, usuario, password, nullptr));
  EXPECT_EQ(usuario, std::string(11, '*'));
  EXPECT_EQ(password, "clave-buena");
}

TEST_F(DlgCredenciales, AWaitingWorkerIsReleasedWhenTheDialogGoes) {
  std::atomic<bool> hecho{false};
  DString texto, error;
  bool ok = true;
  std::thread hilo([&] {
    TInternetQOR cliente("", "", nullptr);
    ok = cliente.DescargaHTTP_QOR_Str(Url("/mt").c_str(), texto, error, nullptr);
    hecho = true;
  });
  // This thread dispatches nothing: the question waits in the queue until
  // the dialogs go with the interface.
  kp::VentanaHeadless* mensajes = kp::FindWindow(kd::kClaseMensajesCredenciales);
  ASSERT_NE(mensajes, nullptr);
  while (!mensajes->HayMensaje(kd::kWmPreguntaCredenciales)) std::this_thread::yield();
  dialogos.Desregistra();
  hilo.join();
  EXPECT_TRUE(hecho);
  EXPECT_FALSE(ok);
  EXPECT_STREQ(error.c_str(), "Error autentification 401");
}

// A map cell loaded on the interface thread (a paint that cannot wait for
// the loaders) meets the question a loader has posted: it does not wait
// for a dialog only it could show, and the loader's question is answered
// once the loop runs.
TEST_F(DlgCredenciales, TheInterfaceThreadDoesNotWaitForAQuestionItHasToShow) {
  const TPreguntaHttp pregunta{false, "http://tiles.example:80", "Tiles", false, ""};
  std::atomic<bool> hecho{false};
  std::string u_hilo, p_hilo;
  std::thread hilo([&] {
    int g = 0;
    EXPECT_TRUE(Credenciales_Sesion(pregunta, g, u_hilo, p_hilo, nullptr));
    hecho = true;
    kp::PostMessage(v, kp::kWmNull, 0, 0);
  });
  kp::VentanaHeadless* mensajes = kp::FindWindow(kd::kClaseMensajesCredenciales);
  ASSERT_NE(mensajes, nullptr);
  while (!mensajes->HayMensaje(kd::kWmPreguntaCredenciales)) std::this_thread::yield();
  int generacion = 0;
  std::string u, p;
  EXPECT_FALSE(Credenciales_Sesion(pregunta, generacion, u, p, nullptr));
  Escribe(kIdUsuario, "ana");
  Escribe(kIdPassword, "clave-buena");
  TocaOkTitulo();
  kp::MSG m;
  while (!hecho && kp::GetMessage(m)) kp::DispatchMessage(m);
  hilo.join();
  EXPECT_EQ(u_hilo, "ana");
  EXPECT_EQ(p_hilo, "clave-buena");
  EXPECT_TRUE(Credenciales_Sesion(pregunta, generacion, u, p, nullptr));
  EXPECT_EQ(p, "clave-buena");
}

TEST_F(DlgCredenciales, TheQuestionForAProxy) {
  struct Caso {
    const char* legend;
    TPreguntaHttp pregunta;
    const char* texto;
  } casos[] = {
      {"proxy with realm", {true, "proxy", "Office", false, ""}, "The proxy asks for a user name and password.\n\"Office\""},
      {"server without realm", {false, "http://a:80", "", false, ""}, "The server asks for a user name and password.\nhttp://a:80"},
      {"refused", {true, "proxy", "", true, ""}, "The user name or password was not accepted."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(kd::Texto_Pregunta_Credenciales(c.pregunta), c.texto);
  }
}

}  // namespace
