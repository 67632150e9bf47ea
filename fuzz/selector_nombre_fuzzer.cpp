// The file chooser's name box: the input is typed into it (as a user types,
// Linux paths included) in the open and the save forms over a folder of a
// few files and a subfolder, and OK is pressed; a folder it names is
// entered and the chooser then cancelled. An accepted name must fit the
// request and be a full path. Input: the typed text.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "dialogs/files/DialogoArchivos.hpp"
#include "dialogs/toolkit/Dialogo.hpp"
#include "dialogs/toolkit/DialogoModal.hpp"
#include "dialogs/toolkit/Recursos.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace {

namespace kp = kt_platform;
namespace kd = kt_dialogos;

constexpr int kNombre = 1053;  // the name box

kp::VentanaHeadless* ventana = nullptr;
kp::BackEndHeadless* back_end = nullptr;
std::string carpeta;  // internal form
std::string escrito;
int paso_usuario = 0;

intptr_t Fondo(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) { return kp::DefWindowProc(h, m, w, l); }

// The user: types the input, presses Return, then Escape for whatever the
// chooser still shows; nothing more after a few steps.
bool Usuario() {
  if (!back_end->GuionTerminado()) return true;
  kd::TDialogo* d = kd::DialogoSuperior();
  if (!d || paso_usuario > 6) return false;
  if (paso_usuario == 0) d->SetDlgItemText(kNombre, escrito);
  else back_end->Key(static_cast<int>(paso_usuario == 1 ? kp::kVkReturn : kp::kVkEscape));
  ++paso_usuario;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string tmp = kt_fuzz::Carpeta().string();
  setenv("KARTOVEL_BACKEND", "headless", 1);
  setenv("KARTOVEL_SCREEN", "240x320", 1);
  setenv("KARTOVEL_DPI", "96", 1);
  setenv("XDG_RUNTIME_DIR", tmp.c_str(), 1);
  kt_fuzz::Prepara_Carpeta_Programa();
  if (!kd::Abre_Carpeta_Recursos(std::string(KARTOVEL_SOURCE_DIR) + "/resources/VantoResources")) std::abort();
  std::filesystem::create_directories(kt_fuzz::Carpeta() / "tarjeta" / "sub");
  for (const char* f : {"a.trk", "b.igc", "c.plt"}) kt_fuzz::Escribe((std::string("tarjeta/") + f).c_str(), nullptr, 0);
  carpeta = kp::FromSystemPath((kt_fuzz::Carpeta() / "tarjeta").string());
  kp::RegisterClass(kp::ClaseVentana{"KtFuzzSelector", &Fondo, 0});
  ventana = kp::CreateWindow("KtFuzzSelector", "Fuzz", true);
  back_end = ventana ? dynamic_cast<kp::BackEndHeadless*>(ventana->BackEnd()) : nullptr;
  if (!back_end) std::abort();
  kd::Set_Ventana_Programa(ventana);
  kd::SetEsperaModal(Usuario);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  escrito = kt_fuzz::Texto(data, size);
  static TSelectorArchivosKartovel selector;
  for (EModo_Get_Nombre_Archivo modo : {MODO_ABRIR, MODO_GUARDAR}) {
    paso_usuario = 0;
    TStringNomFitx nombre("");
    kt_fuzz::SinError([&] {
      if (!selector.Elige(ARCHIVO_VUELOS, nombre, modo, "Fuzz", nullptr, carpeta.c_str(), nullptr, nullptr,
                          nullptr, nullptr, nullptr))
        return;
      if (nombre.strlen() >= kd::kMaxNombreArchivo || nombre.c_str()[0] != '\\') {
        std::fprintf(stderr, "chooser accepted \"%s\"\n", nombre.c_str());
        std::abort();
      }
    });
    while (kd::DialogosAbiertos() > 0) kd::DialogoSuperior()->EndDialog(2);
  }
  return 0;
}
