// Round trip of GPX: the waypoints and the first track of the input are
// written as GPX, read back and compared with what was read (names,
// descriptions, positions to the 6 decimals written, elevations to their 2
// (waypoints) and 3 (track points) decimals, times); then written in the own
// waypoint and track formats, read back and compared to theirs. Input: the
// file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("doc.gpx", data, size));
  const TStringNomFitx copia = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.gpx").string());
  kt_fuzz::SinError([&] {
    DString error;
    TBalizas b;
    if (!b.Lee_GPX(nombre, error, nullptr) || !b.Guarda_GPX(copia, error, nullptr)) return;
    TBalizas r;
    if (!r.Lee_GPX(copia, error, nullptr)) kt_fuzz::Diferencia("GPX", "own file read", -1, "", error.c_str());
    kt_fuzz::Compara_Balizas({"GPX waypoints", 6e-7, 0.0051, 1e-3, true, nullptr, nullptr, -9998.5}, b, r);
    kt_fuzz::Por_WPT(b, "WPT (waypoints from GPX)");
  });
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS t(nullptr);
    if (!t.Lee_GPX_Trk_Archivo(nombre, error, nullptr)) return;
    t.nombre = copia;
    if (!t.Guarda_GPX_Trk_Archivo(error)) return;
    TVolGPS r(nullptr);
    if (!r.Lee_GPX_Trk_Archivo(copia, error, nullptr))
      kt_fuzz::Diferencia("GPX", "own track read", -1, "", error.c_str());
    kt_fuzz::Compara_Tracks({"GPX track", 6e-7, 0.00051, 1e-3, true, nullptr, nullptr, -999}, t, r);
    kt_fuzz::Por_TRK(t, "TRK (track from GPX)");
  });
  return 0;
}
