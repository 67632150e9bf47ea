// The raster maps' side of the image reader's viewer service: the own tiled
// raster viewer, the viewer of rasters served by map plug-ins and the
// caching wrapper. No ECW viewer exists yet: that kind answers null.
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"

namespace {

class TFabricaVisoresRaster : public TFabricaVisores {
public:
  TFabricaVisoresRaster() { Set_Fabrica_Visores(this); }
  ~TFabricaVisoresRaster() override {
    if (Fabrica_Visores() == this) Set_Fabrica_Visores(nullptr);
  }
  TVisorGrandesBitmaps* Crea_Visor_ECW() override { return nullptr; }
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
  // A plug-in raster is wrapped when its plug-in asked for the cache and
  // gave a cell size: the cells are its zones.
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps& visor, TParamsCacheVisor& p) override {
    auto* plugin = dynamic_cast<TVisorPlugInRasters*>(&visor);
    bool multithread = false, barritas = false, cutsburder = false, disco = false;
    double calidad = 0.5;
    int dx = 0, dy = 0, concurrent = 0;
    if (!plugin ||
        !plugin->Get_Datos_Avanzados(multithread, calidad, dx, dy, barritas, cutsburder, concurrent, disco) ||
        dx <= 0 || dy <= 0)
      return false;
    p.ancho_celda = dx;
    p.alto_celda = dy;
    p.flag1 = multithread;
    p.factor = calidad;
    p.flag2 = disco;
    p.flag3 = barritas;
    p.flag4 = cutsburder;
    p.numero = concurrent;
    return true;
  }
  bool EsFicheroRaster(const TStringNomFitx& nombre, bool solo_listados) override {
    return Lista_Mapas_PlugIn.EsFicheroRaster(nombre, solo_listados);
  }
};

TFabricaVisoresRaster fabrica_visores_raster;

}  // namespace
