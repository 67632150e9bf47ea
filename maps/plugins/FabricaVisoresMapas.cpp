#include "maps/plugins/FabricaVisoresMapas.hpp"

#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"

TFabricaVisoresMapas::TFabricaVisoresMapas() { Set_Fabrica_Visores(this); }

TFabricaVisoresMapas::~TFabricaVisoresMapas() {
  if (Fabrica_Visores() == this) Set_Fabrica_Visores(nullptr);
}

TVisorGrandesBitmaps* TFabricaVisoresMapas::Crea_Visor_PlugIn() { return new TVisorPlugInRasters; }

// No cell cache exists to wrap the viewer in: the raster is read directly.
bool TFabricaVisoresMapas::Parametros_Cache_PlugIn(TVisorGrandesBitmaps&, TParamsCacheVisor&) { return false; }

bool TFabricaVisoresMapas::EsFicheroRaster(const TStringNomFitx& fichero, bool flag) {
  return Lista_Mapas_PlugIn.EsFicheroRaster(fichero, flag);
}
