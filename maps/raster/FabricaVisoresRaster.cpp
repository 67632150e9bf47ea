// The raster maps' side of the image reader's viewer service: the own tiled
// raster viewer, the wavelet-image viewer (ECW and JPEG 2000), the viewer of
// rasters served by map plug-ins and the caching wrapper.
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "maps/raster/VisorECW.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"

namespace {

constexpr int kMaxCeldaPlugIn = 4096;  // [pixels] a side of a plug-in's cache cell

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
  // A plug-in raster whose plug-in sent "cache_it" is wrapped with the cell
  // size, background loading, quality bias, disk flag, progress bars,
  // valid rectangle and per-cell limit it sent. Without a usable cell size
  // (both sides from 1 to 4096 pixels) it is served directly.
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps& visor, TParamsCacheVisor& p) override {
    auto* plugin = dynamic_cast<TVisorPlugInRasters*>(&visor);
    if (!plugin) return false;
    bool multihilo = false, barritas = false, bordes = false, disco = false;
    double calidad = 0.5;
    int dx = 0, dy = 0, concurrentes = 0;
    if (!plugin->Get_Datos_Avanzados(multihilo, calidad, dx, dy, barritas, bordes, concurrentes, disco)) return false;
    if (dx < 1 || dy < 1 || dx > kMaxCeldaPlugIn || dy > kMaxCeldaPlugIn) return false;
    p.ancho_celda = dx;
    p.alto_celda = dy;
    p.flag1 = multihilo;
    p.factor = calidad;
    p.flag2 = disco;
    p.flag3 = barritas;
    p.flag4 = bordes;
    p.numero = concurrentes;
    return true;
  }
  bool EsFicheroRaster(const TStringNomFitx& nombre, bool solo_listados) override {
    return Lista_Mapas_PlugIn.EsFicheroRaster(nombre, solo_listados);
  }
};

TFabricaVisoresRaster fabrica_visores_raster;

}  // namespace
