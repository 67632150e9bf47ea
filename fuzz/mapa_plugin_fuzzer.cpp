// A map whose file a map plug-in claims, opened by TMapa::Lee: the tiled
// web-map plug-in (its sources built into this target) declares ".wgom" a
// map of its own, hands over the calibration text it finds after the
// description's "[IMP]" line, and the map reads that text. The plug-in
// list's part is played by a small record over the linked plug-in: the
// extension look-up from the plug-in's own type string, and its calibration
// call with the engine's text callbacks. Input: a ".wgom" description.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/FileSystem.hpp"
#include "plugins/common/ExportsPlugIn.h"

namespace {

void Pon_Texto(TTextoCallbackPlugIn* registro, const char* texto) {
  *static_cast<DString*>(registro->destino) = texto ? texto : "";
}

class TPlugInTeselasEnlazado : public TConsultaPlugInsMapas {
public:
  TPlugInTeselasEnlazado() { Lee_Tipos_PlugIn(VantoPlugIn_GetTipoArchivos(), formato_); }

  bool EsFicheroTrack(const TStringNomFitx&) override { return false; }

  bool EsFicheroMapa(const TStringNomFitx& nombre) override {
    for (int i = 0; i < formato_.mapas.Numero(); ++i)
      if (nombre.es_extension(formato_.mapas[i].extension.c_str())) return true;
    return false;
  }

  bool GetCalibracionMapa(const TStringNomFitx& nombre, DString& texto, DString& error) override {
    TTextoCallbackPlugIn mapa{Pon_Texto, &texto}, e{Pon_Texto, &error};
    const std::string ruta = kt_platform::ResolvePath(nombre.c_str());
    return VantoPlugIn_Lee_Calibracion(ruta.c_str(), &mapa, &e) != 0;
  }

private:
  TFormatMapaPlugIn formato_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();  // WGS 84 configured
  VantoPlugIn_SetTempFolder(kt_fuzz::Carpeta().string().c_str());
  static TPlugInTeselasEnlazado plugin;
  Set_Consulta_PlugIns_Mapas(&plugin);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const std::string ruta = kt_fuzz::Escribe("mapa.wgom", data, size);
  kt_fuzz::SinError([&] {
    TMapa m(nullptr);
    DString error;
    m.Lee(kt_fuzz::Nombre(ruta), error, nullptr);
  });
  return 0;
}
