// A scripted stand-in for the navigation program, for the external-control
// library's tests: a window-system program whose window of class
// "VANTOQUIVETMAINW" runs in the thread's message loop (so other programs
// reach it through the class socket), and for each external-control
// message (17698, wParam 15) reads "PACKETTX.DAT" beside
// itself, logs the request line to "peticiones.log", writes the scripted
// reply to "PACKETRX.DAT" and sets the event "EventVantoAPI". Other
// messages are logged as "mensaje <wParam>".
//
// Script "guion.txt" beside it: lines "<request line>\t<reply>"; the reply
// "SILENCIO" sends nothing; "ECO" answers "G|" and the text after the
// request's last comma, 300 ms later; "OCUPADO" answers "A|", then holds
// the message loop 1500 ms (a program busy after it, its class socket
// unanswered meanwhile). Without a line: "F|0" answers
// "G|hello world!", any other request "A|". The program writes its pid to
// "pid" and ends on SIGTERM or after 120 s (a timer checks).
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/WindowSystem.hpp"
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
  if (kt_platform::LeeFicheroPropio(carpeta + "/PACKETTX.DAT", peticion, 200, true) !=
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
  const bool ocupado = respuesta == "OCUPADO";
  if (ocupado) respuesta = "A|";
  {
    kt_platform::TFicheroPeticion f;
    if (f.Abre(carpeta + "/PACKETRX.DAT") && f.Escribe(respuesta)) evento.Pon();
  }
  if (ocupado) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
}

std::string carpeta;
kt_platform::TEventoUsuario* evento = nullptr;
int tics = 0;

intptr_t Procedimiento(kt_platform::VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam, intptr_t lParam) {
  if (mensaje == 17698) {
    if (wParam == 15) Atiende(carpeta, *evento);
    else Anota(carpeta, "mensaje " + std::to_string(wParam));
    return 0;
  }
  if (mensaje == kt_platform::kWmTimer && (fin || ++tics > 1200)) kt_platform::PostQuitMessage(0);
  return kt_platform::DefWindowProc(hwnd, mensaje, wParam, lParam);
}

}  // namespace

int main() {
  signal(SIGTERM, [](int) { fin = 1; });
  carpeta = Carpeta();
  std::ofstream(carpeta + "/pid") << getpid() << "\n";
  kt_platform::TEventoUsuario e("EventVantoAPI");
  evento = &e;
  kt_platform::ClaseVentana clase;
  clase.nombre = "VANTOQUIVETMAINW";
  clase.procedimiento = Procedimiento;
  if (!e.Valido() || !kt_platform::RegisterClass(clase)) return 1;
  kt_platform::VentanaHeadless* ventana = kt_platform::CreateWindow("VANTOQUIVETMAINW", "Stand-in", false);
  if (!ventana) return 1;
  kt_platform::SetTimer(ventana, 1, 100);
  kt_platform::MSG m;
  while (kt_platform::GetMessage(m)) kt_platform::DispatchMessage(m);
  return 0;
}
