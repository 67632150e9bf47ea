// Round trip of IGC flight records: the track read from the input is saved
// as IGC, signed and unsigned, read back and compared with what was read
// (positions to the thousandth of a minute written, altitudes to the
// metre, times to the second, with their dates; the own signature valid;
// the header's values, the A, H and I records kept, the task's C records,
// and each point's piece break, segment and linked files).
// Input: the file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("vuelo.igc", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS t(nullptr);
    if (!t.Lee_IGC_Fichero(nombre, error, nullptr, false)) return;
    for (bool firmar : {true, false}) kt_fuzz::Por_IGC(t, "IGC", firmar);
  });
  return 0;
}
