// Round trip of the own waypoint format (and of OziExplorer waypoint files,
// which it reads): the waypoints read from the input are written as an own
// waypoint file, read back and compared with what was read (names and
// descriptions in the form the W lines give them, positions and altitudes
// to the 6 decimals written). Input: the file's text.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TBalizas b;
    DString error;
    TFicheroQORdatos f(FQ_READ | FQ_TEXT, texto.data(), static_cast<int>(texto.size()));
    if (b.Lee_WPT(f, error, nullptr, false)) kt_fuzz::Por_WPT(b, b.Leido_De_Ozi() ? "WPT (from OziExplorer)" : "WPT");
  });
  return 0;
}
