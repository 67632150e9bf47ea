// OziExplorer track files (.plt) read into a track, which is then written
// in the own text format, read back and compared. Input: the file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"
#include "data/tracks/VolGPS.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("track.plt", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS t(nullptr);
    t.Lee_PLT(nombre, error, nullptr);
    t.Recalculate();
    kt_fuzz::Por_TRK(t, "PLT as TRK");
  });
  return 0;
}
