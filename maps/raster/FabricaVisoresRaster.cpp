// The raster maps' side of the image reader's viewer service: the own tiled
// raster viewer, the wavelet-image viewer (ECW and JPEG 2000), the viewer of
// rasters served by map plug-ins and the caching wrapper.
// Plug-in rasters are not wrapped in the cell cache yet.
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "maps/raster/VisorECW.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"

namespace {

class TFabricaVisoresRaster : public TFabricaVisores {
public:
  TFabricaVisoresRaster() { Set_Fabrica_Visores(this); }
  ~TFabricaVisoresRaster() override {
    if (Fabrica_Visores() == this) Set_Fabrica_Visores(nullptr);
  }
  TVisorGrandesBitmaps* Crea_Visor_ECW() override { return new TVisorECW; }
  TVisorGrandesBitmaps* Crea_Visor_Kartovel_Format() override { return new TVisorKartovelFormat; }
  TVisorGrandesBitmaps* Crea_Visor_PlugIn() override { return new TVisorPlugInRasters; }
  // An own-format inner viewer serves each cell with its direct read.
  TVisorGrandesBitmaps* Crea_Visor_Cache(TVisorGrandesBitmaps* interior, const TParamsCacheVisor& p) override {
    if (auto* propio = dynamic_cast<TVisorKartovelFormat*>(interior)) propio->usa_cache = false;
    return new TVisorKartovelFormat_Cache(interior, p.ancho_celda, p.alto_celda, p.flag1 != 0, p.factor, p.flag2 != 0,
                                          p.flag3 != 0, p.flag4 != 0, p.numero);
  }
  void Tamanyo_Tesela(TVisorGrandesBitmaps& visor, int& ancho, int& alto) override {
    auto* propio = dynamic_cast<TVisorKartovelFormat_BASE*>(&visor);
    ancho = propio ? propio->ancho_celda : 0;
    alto = propio ? propio->alto_celda : 0;
  }
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps&, TParamsCacheVisor&) override { return false; }
  bool EsFicheroRaster(const TStringNomFitx& nombre, bool solo_listados) override {
    return Lista_Mapas_PlugIn.EsFicheroRaster(nombre, solo_listados);
  }
};

TFabricaVisoresRaster fabrica_visores_raster;

}  // namespace
