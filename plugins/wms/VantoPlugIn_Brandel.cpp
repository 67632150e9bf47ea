// The Web Map Service plug-in: ".vwms" descriptions of an OGC WMS server
// whose zones are GetMap pictures downloaded through the engine's HTTP
// record.
#include <cstdio>
#include <memory>
#include <string>

#include "plugins/common/ExportsPlugIn.h"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"
#include "plugins/common/PlugInComun.hpp"
#include "plugins/wms/ServicioWMS.hpp"

namespace {

using kt_plugin::Pon_Texto;
using kt_wms::TDescripcionWMS;

// The description's path with its extension replaced by "impXXX".
std::string Nombre_Copia(const std::string& path) {
  const size_t barra = path.find_last_of('/');
  const size_t punto = path.find_last_of('.');
  // A dot counts only after the last slash, so a dotted folder is not cut: "/maps/sea.vwms" gives
  // "/maps/sea.impXXX", but "/a.b/sea" gives "/a.b/sea.impXXX".
  const bool con_extension = punto != std::string::npos && (barra == std::string::npos || punto > barra);
  return (con_extension ? path.substr(0, punto) : path) + ".impXXX";
}

// Writes the calibration copy through a temporary file renamed over it;
// a copy that cannot be written is skipped.
void Escribe_Copia(const std::string& path, const std::string& texto) {
  const std::string destino = kt_platform::FromSystemPath(Nombre_Copia(path));
  // The temporary name sits beside the target, so the rename stays within one folder.
  const std::string temporal = destino + ".tmp";
  FILE* f = kt_platform::OpenFile(temporal, "wb");
  if (!f) return;
  const bool escrito = std::fwrite(texto.data(), 1, texto.size(), f) == texto.size();
  // The order matters: fclose runs first, so the file is closed whatever happened, and its result
  // counts because buffered bytes may fail to reach the disk only then. The target is replaced
  // only after a complete write; otherwise an earlier copy is left as it was.
  if (std::fclose(f) != 0 || !escrito || !kt_platform::ReplaceFile(temporal, destino))
    kt_platform::DeleteFile(temporal);
}

// Returns 1 with the picture's file name placed in the request, or 0. The checks that need no
// network come first, so an outdated request or a missing temporary name costs no download. The
// sizes are taken by value, so the cut made here does not reach the caller's variables.
int Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int ancho, int alto,
              TPeticionZonaPlugIn* peticion, TTextoCallbackPlugIn* error, TMonitorProcessPlugIn* monitor) {
  TDescripcionWMS* d = kt_plugin::Descripcion<TDescripcionWMS>(raster);
  if (!d) return 0;
  if (kt_plugin::Peticion_Antigua(peticion)) {
    Pon_Texto(error, kt_plugin::kErrorVersionMotor);
    return 0;
  }
  std::string fichero, fallo;
  if (!kt_plugin::Nombre_Temporal(*d, "vanto_wms_temp", true, fichero, fallo)) {
    Pon_Texto(error, fallo);
    return 0;
  }
  // Must come before the URL is built, since it changes both the limits and the picture size that
  // go into it.
  kt_wms::Recorta_Zona(*d, x1, x2, y1, y2, ancho, alto);
  const std::string url = kt_wms::URL_GetMap(*d, x1, x2, y1, y2, ancho, alto);
  // A failed download is reported: its file is not a picture of the zone.
  if (!kt_plugin::Descarga_Fichero_PlugIn(d->http, url, fichero, fallo, monitor, nullptr, nullptr)) {
    // Removes whatever part of the picture had arrived before the failure.
    kt_plugin::Borra_Fichero(fichero);
    Pon_Texto(error, fallo);
    return 0;
  }
  // On success the file stays on disk, since the request now refers to it by name.
  kt_plugin::Pon_Fichero_Zona(peticion, fichero);
  return 1;
}

}  // namespace

extern "C" {

VANTOPLUGIN_EXPORT int VantoPlugIn_VersionPriv(void) { return 5; }

VANTOPLUGIN_EXPORT const char* VantoPlugIn_VersionStr(void) {
  return "Kartovel Open Tenzo Web Maps plug-in, version 1.00";
}

VANTOPLUGIN_EXPORT const char* VantoPlugIn_GetTipoArchivos(void) {
  return "1|Kartovel Open Tenzo Web Maps|vwms|2|Kartovel Open Tenzo Web Maps|vwms|";
}

// The folder is kept as given; zone names put a backslash after it.
VANTOPLUGIN_EXPORT void VantoPlugIn_SetTempFolder(const char* carpeta) {
  kt_plugin::Pon_Carpeta_Temporal(carpeta, false);
}

// Exceptions stop at this function, as they must not cross the C interface; one that ends here
// gives 0 with no text of its own. Until the last step the description belongs to the unique_ptr,
// so each failure frees it.
VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Raster(const char* path, TDatosDibPlugIn* raster,
                                               TTextoCallbackPlugIn* error) {
  if (!path || !raster) return 0;
  try {
    auto d = std::make_unique<TDescripcionWMS>();
    std::string texto;
    if (!kt_wms::Lee_Descripcion(path, *d, texto)) {
      Pon_Texto(error, texto);
      return 0;
    }
    kt_plugin::Toma_Http(raster, *d);
    raster->ancho = d->ancho;
    // Negative, as in a top-down DIB: row 0 is the north edge, as Punto counts rows.
    raster->alto = -d->alto;
    raster->entero = 0;
    raster->bits_pixel = 24;
    Pon_Texto(raster->opciones, kt_plugin::Texto_Opciones(*d, false));
    // Ownership passes to the raster record here, after the last call that can throw.
    raster->raster = d.release();
    return 1;
  } catch (...) {
    return 0;
  }
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int* ancho,
                                             int* alto, TPeticionZonaPlugIn* peticion, TTextoCallbackPlugIn* error,
                                             TMonitorProcessPlugIn* monitor) {
  if (!ancho || !alto) return 0;
  try {
    return Abre_Zona(raster, x1, x2, y1, y2, *ancho, *alto, peticion, error, monitor);
  } catch (...) {
    return 0;
  }
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Lee_Calibracion(const char* path, TTextoCallbackPlugIn* mapa,
                                                   TTextoCallbackPlugIn* error) {
  if (!path) return 0;
  try {
    TDescripcionWMS d;
    std::string texto;
    if (!kt_wms::Lee_Descripcion(path, d, texto)) {
      Pon_Texto(error, texto);
      return 0;
    }
    texto = kt_wms::Texto_Calibracion(d);
    // The engine gets the text before the copy is tried, and a copy that cannot be opened or
    // written still leaves the result at 1.
    Pon_Texto(mapa, texto);
    Escribe_Copia(path, texto);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
