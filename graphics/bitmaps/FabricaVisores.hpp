// What the image reader asks of the raster maps: the large-image viewers of
// ECW images, of the own raster and elevation format and of rasters served
// by map plug-ins, the cell cache that wraps them, and whether a plug-in
// claims a file as a raster image. The raster-map subsystem implements it
// and registers itself; tests register fakes. Without a registered service
// no viewer exists and those files are not read.
#pragma once

#include "platform/Export.hpp"

class TStringNomFitx;
class TVisorGrandesBitmaps;

// The cell cache's construction arguments.
struct KT_API TParamsCacheVisor {
  int ancho_celda = 0, alto_celda = 0;  // [pixels]
  int flag1 = 0;
  double factor = 0.0;
  int flag2 = 0, flag3 = 0, flag4 = 0;
  int numero = 0;
};

class KT_API TFabricaVisores {
public:
  virtual ~TFabricaVisores();
  // New viewers, owned by the caller; null when the kind is not available.
  virtual TVisorGrandesBitmaps* Crea_Visor_ECW() = 0;
  virtual TVisorGrandesBitmaps* Crea_Visor_Kartovel_Format() = 0;
  virtual TVisorGrandesBitmaps* Crea_Visor_PlugIn() = 0;
  // A cell cache that owns `interior`.
  virtual TVisorGrandesBitmaps* Crea_Visor_Cache(TVisorGrandesBitmaps* interior, const TParamsCacheVisor& p) = 0;
  // The tile size of an open viewer of the own format [pixels].
  virtual void Tamanyo_Tesela(TVisorGrandesBitmaps& visor, int& ancho, int& alto) = 0;
  // False when the plug-in behind an open plug-in viewer wants no cell
  // cache; else its cache arguments.
  virtual bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps& visor, TParamsCacheVisor& p) = 0;
  // True when a loaded map plug-in declares the name's extension a raster
  // image it can open.
  virtual bool EsFicheroRaster(const TStringNomFitx& nombre, bool flag) = 0;
};

// Registers the service; null removes it. The caller keeps ownership and
// unregisters before destroying it.
KT_API void Set_Fabrica_Visores(TFabricaVisores* fabrica);
KT_API TFabricaVisores* Fabrica_Visores();
