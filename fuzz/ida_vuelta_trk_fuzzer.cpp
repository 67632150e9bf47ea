// Round trip of the own track format, and of OziExplorer tracks (.plt, read
// only) through it: the track read from the input is written as an own
// track file, read back and compared with what was read (its description
// and other header records, positions to the 6 decimals written, altitudes
// to 2, times to the second, each point's piece break, segment and linked
// files). Input: the file's bytes, read as both kinds.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx trk = kt_fuzz::Nombre(kt_fuzz::Escribe("track.trk", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS t(nullptr);
    if (t.Lee_TRK_Archivo(trk, error, nullptr, false)) kt_fuzz::Por_TRK(t, "TRK");
  });
  const TStringNomFitx plt = kt_fuzz::Nombre(kt_fuzz::Escribe("track.plt", data, size));
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS t(nullptr);
    if (t.Lee_PLT(plt, error, nullptr)) kt_fuzz::Por_TRK(t, "TRK (track from PLT)");
  });
  return 0;
}
