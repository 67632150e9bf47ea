// Round trip of what a KML file holds: waypoint files and tracks read from
// the input are written as GPX and in the own formats, routes in the own
// route format, read back and compared with what was read (names, descriptions, positions to the 6
// decimals written, elevations, times). Input: the file's bytes.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "IdaVueltaComun.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/exchange/LeeKML.hpp"
#include "data/routes/Ruta.hpp"

namespace {

void Ruta(TRuta& ruta) {
  DString error;
  TFicheroQORdatos out(FQ_WRITE | FQ_TEXT, 1000);
  if (!ruta.Graba_RTE(out, error)) return;
  int n = 0;
  char* texto = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  TFicheroQORdatos in(FQ_READ | FQ_TEXT, texto, n);
  TRuta r;
  const bool leida = r.Lee_RTE_Fichero(in, error, nullptr, false);
  delete[] texto;
  if (!leida) kt_fuzz::Diferencia("RTE", "own route read", -1, "", error.c_str());
  kt_fuzz::Compara_Balizas(kt_fuzz::Precision_WPT("RTE (route from KML)"), ruta, r);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("datos.kml", data, size));
  const TStringNomFitx copia = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.gpx").string());
  kt_fuzz::SinError([&] {
    VectorP<TElementoGPS> leidos(10, 10, true);
    DString error;
    Lee_KML(nombre, leidos, error);
    for (int i = 0; i < leidos.Numero(); i++) {
      if (auto* ruta = dynamic_cast<TRuta*>(&leidos[i])) {
        Ruta(*ruta);
      } else if (auto* b = dynamic_cast<TBalizas*>(&leidos[i])) {
        if (!b->Guarda_GPX(copia, error, nullptr)) continue;
        TBalizas r;
        if (!r.Lee_GPX(copia, error, nullptr)) kt_fuzz::Diferencia("GPX", "own file read", i, "", error.c_str());
        kt_fuzz::Compara_Balizas({"GPX (waypoints from KML)", 6e-7, 0.0051, 1e-3, true, nullptr, nullptr, -9998.5}, *b, r);
        kt_fuzz::Por_WPT(*b, "WPT (waypoints from KML)");
      } else if (auto* t = dynamic_cast<TVolGPS*>(&leidos[i])) {
        t->nombre = copia;
        if (!t->Guarda_GPX_Trk_Archivo(error)) continue;
        TVolGPS r(nullptr);
        if (!r.Lee_GPX_Trk_Archivo(copia, error, nullptr))
          kt_fuzz::Diferencia("GPX", "own track read", i, "", error.c_str());
        kt_fuzz::Compara_Tracks({"GPX (track from KML)", 6e-7, 0.00051, 1e-3, true, nullptr, nullptr, -999}, *t, r);
        kt_fuzz::Por_TRK(*t, "TRK (track from KML)");
      }
    }
  });
  return 0;
}
