// Waypoint files read as the own waypoint text format or, by their first
// line, as OziExplorer waypoint files; whatever was read is written again
// in the own format. The extent-only read runs as well. Input: the file's
// text.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/waypoints/Balizas.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string texto = kt_fuzz::Texto(data, size);
  for (bool solo_extremos : {false, true}) {
    kt_fuzz::SinError([&] {
      TBalizas b;
      DString error;
      TFicheroQORdatos f(FQ_READ | FQ_TEXT, texto.data(), static_cast<int>(texto.size()));
      b.Lee_WPT(f, error, nullptr, solo_extremos);
      if (b.Leido_De_Ozi()) b.leido_ozi = false;
      TFicheroQORdatos out(FQ_WRITE | FQ_TEXT, 1000);
      b.Guarda_WPT(out, error, nullptr);
      int n = 0;
      delete[] static_cast<char*>(out.Cierra_Retornando_Ptr(n));
    });
  }
  return 0;
}
