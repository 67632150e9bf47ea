// A scripted stand-in for the navigation program, for the external-control
// library's tests: it owns the window class "VANTOQUIVETMAINW", and for each
// external-control message (17698, wParam 15) reads "PACKETTX.DAT" beside
// itself, logs the request line to "peticiones.log", writes the scripted
// reply to "PACKETRX.DAT" and sets the event "EventVantoAPI". Other
// messages are logged as "mensaje <wParam>".
//
// Script "guion.txt" beside it: lines "<request line>\t<reply>"; the reply
// "SILENCIO" sends nothing; "ECO" answers "G|" and the text after the
// request's last comma, 300 ms later. Without a line: "F|0" answers
// "G|hello world!", any other request "A|". The program writes its pid to
// "pid" and ends on SIGTERM or after 120 s.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/SocketClase.hpp"
#include "platform/Intercambio.hpp"
#include "platform/IpcUsuario.hpp"

namespace {

volatile sig_atomic_t fin = 0;

std::string Carpeta() {
  char b[4096];
  const ssize_t n = readlink("/proc/self/exe", b, sizeof b - 1);
  std::string s(b, n > 0 ? static_cast<size_t>(n) : 0);
  return s.substr(0, s.find_last_of('/'));
}

std::map<std::string, std::string> Guion(const std::string& carpeta) {
  std::map<std::string, std::string> g;
  std::ifstream f(carpeta + "/guion.txt");
  std::string linea;
  while (std::getline(f, linea)) {
    const size_t tab = linea.find('\t');
    if (tab != std::string::npos) g[linea.substr(0, tab)] = linea.substr(tab + 1);
  }
  return g;
}

void Anota(const std::string& carpeta, const std::string& texto) {
  std::ofstream(carpeta + "/peticiones.log", std::ios::app) << texto << "\n";
}

void Atiende(const std::string& carpeta, kt_platform::TEventoUsuario& evento) {
  std::string peticion;
  if (kt_platform::LeeFicheroPropioHasta(carpeta + "/PACKETTX.DAT", peticion, 200) !=
      kt_platform::TLecturaPropia::Leido)
    return;
  if (!peticion.empty() && peticion.back() == '\n') peticion.pop_back();
  Anota(carpeta, peticion);
  const auto guion = Guion(carpeta);
  const auto it = guion.find(peticion);
  std::string respuesta = peticion == "F|0" ? "G|hello world!" : "A|";
  if (it != guion.end()) respuesta = it->second;
  if (respuesta == "SILENCIO") return;
  if (respuesta == "ECO") {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    respuesta = "G|" + peticion.substr(peticion.find_last_of(',') + 1);
  }
  kt_platform::TFicheroPeticion f;
  if (f.Abre(carpeta + "/PACKETRX.DAT") && f.Escribe(respuesta)) evento.Pon();
}

}  // namespace

int main() {
  signal(SIGTERM, [](int) { fin = 1; });
  const std::string carpeta = Carpeta();
  std::ofstream(carpeta + "/pid") << getpid() << "\n";
  kt_platform::TEventoUsuario evento("EventVantoAPI");
  kt_platform::ServidorClase ventana;
  std::string error;
  if (ventana.Abre("VANTOQUIVETMAINW", error) != kt_platform::ServidorClase::Propio || !evento.Valido()) return 1;
  for (int i = 0; i < 1200 && !fin; ++i) {
    pollfd p{ventana.Fd(), POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    // Answer first, then act: the client waits for the event, not for this.
    std::vector<kt_platform::PeticionClase> recibidas;
    ventana.Atiende([&](const kt_platform::PeticionClase& m) {
      recibidas.push_back(m);
      return std::string("ok");
    });
    for (const kt_platform::PeticionClase& m : recibidas) {
      if (m.tipo != kt_platform::PeticionClase::Post || m.mensaje != 17698) continue;
      if (m.wParam == 15) Atiende(carpeta, evento);
      else Anota(carpeta, "mensaje " + std::to_string(m.wParam));
    }
  }
  return 0;
}
