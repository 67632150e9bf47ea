// GPX documents read as a waypoint file and as a track (the streaming
// track reader), each then written back as GPX. Input: the file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"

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
    if (b.Lee_GPX(nombre, error, nullptr)) b.GravateComo(copia, error, nullptr);
  });
  kt_fuzz::SinError([&] {
    DString error;
    TVolGPS t(nullptr);
    if (!t.Lee_GPX_Trk_Archivo(nombre, error, nullptr)) return;
    t.nombre = copia;
    t.Guarda_GPX_Trk_Archivo(error);
  });
  return 0;
}
