// Round trip of the own route format: the route read from the input is
// written as a route file, read back and compared with what was read (its
// points' names and descriptions in the form the W lines give them,
// positions and altitudes to the 6 decimals written). Input: the file's
// text.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"
#include "data/routes/Ruta.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    TRuta ruta;
    DString error;
    TFicheroQORdatos f(FQ_READ | FQ_TEXT, texto.data(), static_cast<int>(texto.size()));
    if (!ruta.Lee_RTE_Fichero(f, error, nullptr, false)) return;
    TFicheroQORdatos out(FQ_WRITE | FQ_TEXT, 1000);
    if (!ruta.Graba_RTE(out, error)) return;
    int n = 0;
    char* escrito = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
    std::string copia(escrito, static_cast<size_t>(n));
    delete[] escrito;
    TRuta r;
    TFicheroQORdatos in(FQ_READ | FQ_TEXT, copia.data(), static_cast<int>(copia.size()));
    if (!r.Lee_RTE_Fichero(in, error, nullptr, false))
      kt_fuzz::Diferencia("RTE", "own file read", -1, "", error.c_str());
    kt_fuzz::Compara_Balizas(kt_fuzz::Precision_WPT("RTE"), ruta, r);
  });
  return 0;
}
