// The raster maps' answer to the image reader (TFabricaVisores): which
// large-image viewers exist. Registered while the global instance lives
// (engine/Globales.cpp).
//
// Served here: the viewer of plug-in rasters and the plug-in raster test.
// The ECW and own-format viewers and the cell cache are not part of this
// library yet: those answers are null, and a plug-in raster that asks for
// a cell cache is read without one.
#pragma once

#include "graphics/bitmaps/FabricaVisores.hpp"
#include "platform/Export.hpp"

class KT_API TFabricaVisoresMapas : public TFabricaVisores {
public:
  TFabricaVisoresMapas();
  ~TFabricaVisoresMapas() override;
  TFabricaVisoresMapas(const TFabricaVisoresMapas&) = delete;
  TFabricaVisoresMapas& operator=(const TFabricaVisoresMapas&) = delete;

  TVisorGrandesBitmaps* Crea_Visor_ECW() override { return nullptr; }
  TVisorGrandesBitmaps* Crea_Visor_Kartovel_Format() override { return nullptr; }
  TVisorGrandesBitmaps* Crea_Visor_PlugIn() override;
  TVisorGrandesBitmaps* Crea_Visor_Cache(TVisorGrandesBitmaps*, const TParamsCacheVisor&) override { return nullptr; }
  void Tamanyo_Tesela(TVisorGrandesBitmaps&, int& ancho, int& alto) override { ancho = alto = 0; }
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps& visor, TParamsCacheVisor& p) override;
  bool EsFicheroRaster(const TStringNomFitx& fichero, bool flag) override;
};

KT_API extern TFabricaVisoresMapas Fabrica_Visores_Mapas;
