// The answer of the optional waypoint library: the text it leaves in the
// waypoint buffer (the input, up to the whole buffer and without a
// terminator) read back into a waypoint, which is written again.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.hpp"
#include "data/waypoints/Baliza.hpp"
#include "document/BalizaDllDlg.hpp"

namespace {

const uint8_t* entrada = nullptr;
size_t longitud = 0;

// A library that answers with the input, filling at most one byte past the
// room it is told of.
int Edita(void*, void*, char* texto) {
  std::memcpy(texto, entrada, std::min(longitud, static_cast<size_t>(TDllDlg::kLongitudTexto + 1)));
  return 1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  entrada = data;
  longitud = size;
  kt_fuzz::SinError([&] {
    TDllDlg hooks;
    hooks.pendiente = false;
    hooks.edita = Edita;
    TBaliza b;
    b.nom = "Summit";
    Edita_Baliza_DllDlg(hooks, nullptr, b);
    DString texto;
    b.Grava_Linea_WPT(texto, PROY_LATLON, 0);
  });
  return 0;
}
