// A headless engine host for the external-control tests: the handheld
// document and view behind a window of class "VANTOQUIVETMAINW" run in the
// thread's message loop, and message 17698 goes to the view's
// Ejec_Kartovel_API, as the application does. The executable folder is the
// program's own (the exchange files lie there); the datum table
// "datumsb.dat" and the language file "idioma.def" are read from it when
// present.
//
// Logs "comando <n>" to "comandos.log" for each WM_COMMAND the main window
// receives; writes its pid to "pid"; ends when the main window is destroyed,
// on SIGTERM, or after 120 s.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace {

volatile sig_atomic_t fin = 0;
std::string carpeta;
TVisor_KartovelQuivet* visor = nullptr;
int tics = 0;

intptr_t Procedimiento(kt_platform::VentanaHeadless* hwnd, uint32_t mensaje, uintptr_t wParam,
                       intptr_t lParam) {
  switch (mensaje) {
    case 17698:
      visor->Ejec_Kartovel_API(static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
      return 0;
    case kt_platform::kWmCommand:
      std::ofstream(carpeta + "/comandos.log", std::ios::app) << "comando " << wParam << "\n";
      return 0;
    case kt_platform::kWmDestroy:
      kt_platform::PostQuitMessage(0);
      return 0;
    case kt_platform::kWmTimer:
      if (fin || ++tics > 1200) kt_platform::DestroyWindow(hwnd);
      return 0;
    default:
      return kt_platform::DefWindowProc(hwnd, mensaje, wParam, lParam);
  }
}

}  // namespace

int main() {
  signal(SIGTERM, [](int) { fin = 1; });
  const std::string exe = kt_platform::ExecutablePath();
  const std::string sistema = kt_platform::ToSystemPath(exe);
  carpeta = sistema.substr(0, sistema.find_last_of('/'));
  std::ofstream(carpeta + "/pid") << getpid() << "\n";
  TStringNomFitx::Set_Path_Exe(exe.c_str());
  DString error;
  const TStringNomFitx datums(kt_platform::FromSystemPath(carpeta + "/datumsb.dat").c_str());
  if (access((carpeta + "/datumsb.dat").c_str(), R_OK) == 0 &&
      !Lista_Datums().LeeBin(datums, error))
    return 1;

  kt_platform::ClaseVentana clase;
  clase.nombre = "VANTOQUIVETMAINW";
  clase.procedimiento = Procedimiento;
  if (!kt_platform::RegisterClass(clase)) return 1;
  kt_platform::VentanaHeadless* ventana =
      kt_platform::CreateWindow("VANTOQUIVETMAINW", "Engine host", false);
  if (!ventana) return 1;

  // The view's drawing context is bound to the main window, which R
  // destroys: the document and view live until the process ends.
  auto* doc = new TDatos_Kartovel_Quivet(nullptr);
  visor = new TVisor_KartovelQuivet;
  visor->datos = doc;
  doc->visor = visor;
  visor->Init(ventana);
  TKartovelEngineInterface interfaz;
  interfaz.Inicializa2(ventana, nullptr, nullptr);

  kt_platform::SetTimer(ventana, 1, 100);
  kt_platform::MSG m;
  while (kt_platform::GetMessage(m)) kt_platform::DispatchMessage(m);
  std::_Exit(0);
}
