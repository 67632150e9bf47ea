// Own route files (.rte) read into a route (full and extent-only reads),
// then written back; each line of the input also fed to the route's IGC
// C-record reader. Input: the file's bytes.
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.hpp"
#include "data/routes/Ruta.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("ruta.rte", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TRuta r;
    r.LeeEx(nombre, error, nullptr, true);
    TRuta s;
    if (s.LeeEx(nombre, error, nullptr, false))
      s.GravateComo(kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.rte").string()), error, nullptr);
  });
  kt_fuzz::SinError([&] {
    TRuta r;
    std::istringstream in(kt_fuzz::Texto(data, size));
    bool primera = true;
    for (std::string l; std::getline(in, l); primera = false) r.Lee_Linea_C_IGC(DString(l.c_str()), primera);
    DString out;
    r.Guarda_Tarea_IGC(out, TTemps(2024, 3, 6, 0, 0, 0));
  });
  return 0;
}
