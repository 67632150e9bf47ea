// The entry points that both remote-raster plug-ins answer alike.
#include "plugins/common/ExportsPlugIn.h"
#include "plugins/common/PlugInComun.hpp"

extern "C" {

VANTOPLUGIN_EXPORT int VantoPlugIn_Version(void) { return VANTOPLUGIN_VERSION; }

// The engine's pointer plays no part.
VANTOPLUGIN_EXPORT int VantoPlugIn_Init(int*) { return 1; }

VANTOPLUGIN_EXPORT int VantoPlugIn_InitLogin(const char* texto1, const char* texto2) {
  try {
    kt_plugin::login1 = texto1 ? texto1 : "";
    kt_plugin::login2 = texto2 ? texto2 : "";
  } catch (...) {
  }
  return 1;
}

VANTOPLUGIN_EXPORT void VantoPlugIn_Cierra_Raster(TDatosDibPlugIn* raster) {
  if (!raster || !raster->raster) return;
  delete kt_plugin::Descripcion<kt_plugin::TDescripcionMapaPlugIn>(raster);
  raster->raster = nullptr;
}

}  // extern "C"
