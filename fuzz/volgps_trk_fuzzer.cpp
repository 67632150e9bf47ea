// Own track text files read into a track (full and header-only reads),
// then written, read back and compared. Input: the file's bytes.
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
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("track.trk", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS cabecera(nullptr);
    cabecera.Lee_TRK_Archivo(nombre, error, nullptr, true);
    TVolGPS t(nullptr);
    if (!t.Lee_TRK_Archivo(nombre, error, nullptr, false)) return;
    t.Recalculate();
    kt_fuzz::Por_TRK(t, "TRK");
  });
  return 0;
}
