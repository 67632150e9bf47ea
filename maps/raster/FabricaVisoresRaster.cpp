// The raster maps' side of the image reader's viewer service: the own tiled
// raster viewer. No ECW or plug-in raster viewer and no threaded cell cache
// exist yet: those kinds answer null, and a large own-format image stays
// behind its viewer and the single-threaded cell cache.
#include "data/elements/PlugInsMapas.hpp"
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"

namespace {

class TFabricaVisoresRaster : public TFabricaVisores {
public:
  TFabricaVisoresRaster() { Set_Fabrica_Visores(this); }
  ~TFabricaVisoresRaster() override {
    if (Fabrica_Visores() == this) Set_Fabrica_Visores(nullptr);
  }
  TVisorGrandesBitmaps* Crea_Visor_ECW() override { return nullptr; }
  TVisorGrandesBitmaps* Crea_Visor_Kartovel_Format() override { return new TVisorKartovelFormat; }
  TVisorGrandesBitmaps* Crea_Visor_PlugIn() override { return nullptr; }
  TVisorGrandesBitmaps* Crea_Visor_Cache(TVisorGrandesBitmaps* interior, const TParamsCacheVisor&) override {
    return interior;
  }
  void Tamanyo_Tesela(TVisorGrandesBitmaps& visor, int& ancho, int& alto) override {
    auto* propio = dynamic_cast<TVisorKartovelFormat_BASE*>(&visor);
    ancho = propio ? propio->ancho_celda : 0;
    alto = propio ? propio->alto_celda : 0;
  }
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps&, TParamsCacheVisor&) override { return false; }
  bool EsFicheroRaster(const TStringNomFitx& nombre, bool) override { return EsFicheroRaster_PlugIn(nombre); }
};

TFabricaVisoresRaster fabrica_visores_raster;

}  // namespace
