// KML and GPX files read into new waypoint files, tracks and routes by the
// element reader, under both extensions; what was made is measured and
// freed. Input: the file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/exchange/LeeKML.hpp"
#include "geodesy/RectCoord.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* fichero : {"datos.kml", "datos.gpx"}) {
    const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe(fichero, data, size));
    kt_fuzz::SinError([&] {
      VectorP<TElementoGPS> out(10, 10, true);
      DString error;
      Lee_KML(nombre, out, error);
      for (int i = 0; i < out.Numero(); i++) {
        TRectCoord r;
        out[i].Incre_Extremos(r);
      }
    });
  }
  return 0;
}
