// Point lines of OziExplorer track files (.plt), read in feet and in
// metres, as file versions 2 and 10, from WGS 84 and from another datum;
// every point read is written as a "T" line. Input: the file's text.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "LineasComun.hpp"
#include "data/tracks/PuntVol.hpp"

namespace {

int datum_ed50 = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  datum_ed50 = kt_fuzz::Prepara_Datums_ED50();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    int n = 0;
    kt_fuzz::Por_Lineas(texto, [&](const std::string& l) {
      const DString linea(l.c_str());
      TPuntVol p;
      const bool pies = n % 2 == 0;
      if (p.Lee_Linea_PLT(linea, pies, n % 3 == 2 ? datum_ed50 : 0, n % 4 == 3 ? 10 : 2)) {
        DString out;
        p.Graba_Linea_TRK(out, PROY_LATLON);
      }
      n++;
    });
  });
  return 0;
}
