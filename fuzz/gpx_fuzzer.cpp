// GPX documents read as a waypoint file and as a track (the streaming
// track reader), each then written back as GPX, and their "rte" elements
// read into routes. Input: the file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "data/routes/Ruta.hpp"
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
  kt_fuzz::SinError([&] {
    DString error;
    TItemXML raiz("gpx");
    TDocumentoXML doc;
    if (!doc.Lee_Documento_XML(nombre, raiz, error, nullptr)) return;
    for (int i = 0; i < Numero_Items(raiz); ++i) {
      if (!Existe_Hijo_XML(raiz, i) || !(Hijo_XML(raiz, i)->nombre == "rte")) continue;
      TRuta r;
      r.Lee_GPX(*Hijo_XML(raiz, i), error);
    }
  });
  return 0;
}
