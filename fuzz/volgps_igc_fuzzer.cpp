// IGC flight-record files read into a track (from a file, with and without
// the header-only stop, and from memory), then saved signed and unsigned,
// read back and compared. Input: the file's bytes.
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
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("vuelo.igc", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS cabecera(nullptr);
    cabecera.Lee_IGC_Fichero(nombre, error, nullptr, true);
    TVolGPS memoria(nullptr);
    memoria.Lee_IGC_Memoria(DString(kt_fuzz::Texto(data, size).c_str()), error, nullptr);
    TVolGPS t(nullptr);
    if (!t.Lee_IGC_Fichero(nombre, error, nullptr, false)) return;
    for (bool firmar : {true, false}) kt_fuzz::Por_IGC(t, "IGC", firmar);
  });
  return 0;
}
