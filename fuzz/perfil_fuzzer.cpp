// Profile files: the input is read as a profile (extension "cjt"), and what
// was read is written back as a profile and read once more. Seeds
// (fuzz/corpus/perfil): profiles of versions 8, 7, 6 and 1 and one whose
// first line names a map.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "document/Perfil.hpp"
#include "geodesy/ListaDatums.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx entrada = kt_fuzz::Nombre(kt_fuzz::Escribe("p.cjt", data, size));
  const TStringNomFitx salida = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "q.prf").string());
  kt_fuzz::SinError([&] {
    TPerfil perfil;
    DString error;
    if (!Lee_Fichero_Perfil(perfil, entrada, error)) return;
    if (!Graba_Fichero_Perfil(perfil, salida, error)) return;
    TPerfil otra;
    Lee_Fichero_Perfil(otra, salida, error);
  });
  return 0;
}
