/* The eleven entry points every remote-raster plug-in exports (the
 * interface of maps/plugins/VantoPlugIn.h). */
#ifndef KARTOVEL_EXPORTSPLUGIN_H
#define KARTOVEL_EXPORTSPLUGIN_H

#include "maps/plugins/VantoPlugIn.h"

#ifdef __cplusplus
extern "C" {
#endif

/* C linkage keeps these names unmangled, so they can be looked up by name at run time; a renamed
   function would still compile here but no longer be found. */
VANTOPLUGIN_EXPORT int VantoPlugIn_Version(void);
VANTOPLUGIN_EXPORT int VantoPlugIn_VersionPriv(void);
VANTOPLUGIN_EXPORT const char* VantoPlugIn_VersionStr(void);
VANTOPLUGIN_EXPORT int VantoPlugIn_Init(int* palabra);
VANTOPLUGIN_EXPORT int VantoPlugIn_InitLogin(const char* texto1, const char* texto2);
VANTOPLUGIN_EXPORT const char* VantoPlugIn_GetTipoArchivos(void);
VANTOPLUGIN_EXPORT void VantoPlugIn_SetTempFolder(const char* carpeta);
VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Raster(const char* path, TDatosDibPlugIn* raster, TTextoCallbackPlugIn* error);
/* The tiled web-map plug-in answers 1 for a zone it delivered, 0 for a failure and -1 when the
   zone has no tile, so a caller has to tell three results apart. */
VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int* ancho,
                                             int* alto, TPeticionZonaPlugIn* peticion, TTextoCallbackPlugIn* error,
                                             TMonitorProcessPlugIn* monitor);
/* Abre_Raster leaves an object of the plug-in's own type in raster->raster, so its release belongs
   in the same module. */
VANTOPLUGIN_EXPORT void VantoPlugIn_Cierra_Raster(TDatosDibPlugIn* raster);
VANTOPLUGIN_EXPORT int VantoPlugIn_Lee_Calibracion(const char* path, TTextoCallbackPlugIn* mapa,
                                                   TTextoCallbackPlugIn* error);

#ifdef __cplusplus
}
#endif

#endif /* KARTOVEL_EXPORTSPLUGIN_H */
