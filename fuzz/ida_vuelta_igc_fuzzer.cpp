// Round trip of IGC flight records: the track read from the input is saved
// as IGC (unsigned), read back and compared with what was read (positions
// to the thousandth of a minute written, altitudes to the metre, times to
// the second, with their dates). Input: the file's bytes.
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
    t.nombre = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.igc").string());
    if (!t.Guarda_IGC_Fichero(error, false, nullptr)) return;
    TVolGPS r(nullptr);
    if (!r.Lee_IGC_Fichero(t.nombre, error, nullptr, false))
      kt_fuzz::Diferencia("IGC", "own file read", -1, "", error.c_str());
    // 0.0005 minutes = 8.3e-6 degrees.
    kt_fuzz::Compara_Tracks({"IGC", 8.4e-6, 0.51, 0.5, false, nullptr, nullptr, -1e300}, t, r);
  });
  return 0;
}
