// The tiled web-map plug-in: ".wgom" descriptions of a world-wide map or
// satellite image whose zones are single tiles downloaded through the
// engine's HTTP record.
#include <memory>
#include <mutex>
#include <string>

#include "plugins/common/ExportsPlugIn.h"
#include "plugins/common/PlugInComun.hpp"
#include "plugins/tiles/Teselas.hpp"

namespace {

using kt_plugin::Pon_Texto;
using kt_teselas::TDescripcionTeselas;

// The tile URL templates, shared by every raster, fetched once each.
std::mutex lock_plantillas;
// Empty means not fetched yet. Both texts are read and written only under lock_plantillas.
std::string plantilla_mapa;
std::string plantilla_satelite;

// A template answer is one line: whatever follows its first line end is
// not part of the URL.
std::string Primera_Linea(const std::string& texto) { return texto.substr(0, texto.find_first_of("\r\n")); }

// Fills the empty templates from the template server (failures leave them
// empty, so the next zone tries again).
void Carga_Plantillas(TInterfazHttpPlugIn* http) {
  // The lock is held during the downloads, so zones opened at the same time wait and then find the
  // templates filled instead of fetching them again. Plantillas takes the same non-recursive lock
  // and must not be called from here.
  std::lock_guard<std::mutex> guarda(lock_plantillas);
  if (!plantilla_mapa.empty() && !plantilla_satelite.empty()) return;
  const std::string servidor = kt_teselas::Servidor_Plantillas();
  if (servidor.empty()) return;
  std::string texto, error;
  if (plantilla_mapa.empty() &&
      kt_plugin::Descarga_Texto_PlugIn(http, servidor + "/plugins/url_google_map.php", texto, error, nullptr))
    plantilla_mapa = Primera_Linea(texto);
  // Each template has its own test, so when one download fails the next zone fetches only that
  // one.
  if (plantilla_satelite.empty() &&
      kt_plugin::Descarga_Texto_PlugIn(http, servidor + "/plugins/url_google_ortho.php", texto, error, nullptr))
    plantilla_satelite = Primera_Linea(texto);
}

// Hands out copies, so a zone can build its URLs after the lock is released.
void Plantillas(std::string& mapa, std::string& satelite) {
  std::lock_guard<std::mutex> guarda(lock_plantillas);
  mapa = plantilla_mapa;
  satelite = plantilla_satelite;
}

// Runs one zone from checks to finished file: templates, file name, start page, view announcement,
// tile. Gives 1 with the path in `peticion`, 0 on failure, and -1 without an error text when Zona
// finds no tile.
int Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, TPeticionZonaPlugIn* peticion,
              TTextoCallbackPlugIn* error, TMonitorProcessPlugIn* monitor) {
  TDescripcionTeselas* d = kt_plugin::Descripcion<TDescripcionTeselas>(raster);
  if (!d) {
    Pon_Texto(error, "Err, datos = NULL");
    return 0;
  }
  if (kt_plugin::Peticion_Antigua(peticion)) {
    Pon_Texto(error, kt_plugin::kErrorVersionMotor);
    return 0;
  }
  Carga_Plantillas(d->http);
  std::string fichero, texto;
  // No separator is asked for because SetTempFolder already leaves a backslash at the end of the
  // folder.
  if (!kt_plugin::Nombre_Temporal(*d, "vanto_wgom_temp", false, fichero, texto)) {
    Pon_Texto(error, texto);
    return 0;
  }
  std::string portada, fallo;
  // The page's text is not used, but a failed request ends the zone here, before any tile is asked
  // for. This also covers a raster without an HTTP record.
  if (!kt_plugin::Descarga_Texto_PlugIn(d->http, d->servidor_principal + "maps?file=hp&hl=en", portada, fallo,
                                        nullptr)) {
    Pon_Texto(error, fallo);
    return 0;
  }
  std::string mapa, satelite;
  Plantillas(mapa, satelite);
  kt_teselas::TZonaTeselas zona;
  if (!kt_teselas::Zona(*d, x1, x2, y1, y2, mapa, satelite, zona)) return -1;
  // The result is ignored on purpose: the tile is fetched even if the announcement fails. Only the
  // tile download below gets the engine's monitor.
  kt_plugin::Descarga_Texto_PlugIn(d->http, zona.aviso, texto, fallo, nullptr);
  std::string tipo;
  if (!kt_plugin::Descarga_Fichero_PlugIn(d->http, zona.tesela, fichero, fallo, monitor, nullptr, &tipo)) {
    // A failed download may leave part of a file behind, and no path is handed to the engine that
    // would let it find the file.
    kt_plugin::Borra_Fichero(fichero);
    Pon_Texto(error, fallo);
    return 0;
  }
  // An HTML answer is a page and not a picture, so the download counts as failed although the
  // transfer succeeded.
  if (tipo == "text/html") {
    kt_plugin::Borra_Fichero(fichero);
    Pon_Texto(error, "Overzoom");
    return 0;
  }
  // The path is written only after every check has passed. From here on the file is left to the
  // engine.
  kt_plugin::Pon_Fichero_Zona(peticion, fichero);
  return 1;
}

}  // namespace

extern "C" {

VANTOPLUGIN_EXPORT int VantoPlugIn_VersionPriv(void) { return 8; }

VANTOPLUGIN_EXPORT const char* VantoPlugIn_VersionStr(void) {
  return "Kartovel World Google Maps plug-in, version 1.01";
}

VANTOPLUGIN_EXPORT const char* VantoPlugIn_GetTipoArchivos(void) {
  return "1|Worlg Google Maps |wgom|2|Worlg Google Maps |wgom|";
}

// The folder always ends in a backslash here.
VANTOPLUGIN_EXPORT void VantoPlugIn_SetTempFolder(const char* carpeta) {
  kt_plugin::Pon_Carpeta_Temporal(carpeta, true);
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Raster(const char* path, TDatosDibPlugIn* raster,
                                               TTextoCallbackPlugIn* error) {
  if (!path || !raster) return 0;
  try {
    // The unique_ptr frees the description on every early return and on an exception.
    auto d = std::make_unique<TDescripcionTeselas>();
    std::string texto;
    if (!kt_plugin::Lee_Fichero_IMP(path, *d, texto)) {
      Pon_Texto(error, texto);
      return 0;
    }
    kt_plugin::Toma_Http(raster, *d);
    raster->ancho = d->ancho;
    // The height goes out negated: PIXHEIGHT 1000 becomes -1000, so readers of this field have to
    // allow for the sign.
    raster->alto = -d->alto;
    raster->entero = 0;
    raster->bits_pixel = 24;
    Pon_Texto(raster->opciones, kt_plugin::Texto_Opciones(*d, true));
    // Ownership passes to the record last, after the calls that can throw. Descripcion casts this
    // untyped pointer straight back to TDescripcionTeselas, so exactly that type has to be stored.
    raster->raster = d.release();
    return 1;
  } catch (...) {
    return 0;
  }
}

// The two unnamed size pointers are not used, since the zone is delivered as a picture file. An
// exception must not leave a C function, so it becomes 0 without an error text.
VANTOPLUGIN_EXPORT int VantoPlugIn_Abre_Zona(TDatosDibPlugIn* raster, int x1, int x2, int y1, int y2, int*, int*,
                                             TPeticionZonaPlugIn* peticion, TTextoCallbackPlugIn* error,
                                             TMonitorProcessPlugIn* monitor) {
  try {
    return Abre_Zona(raster, x1, x2, y1, y2, peticion, error, monitor);
  } catch (...) {
    return 0;
  }
}

VANTOPLUGIN_EXPORT int VantoPlugIn_Lee_Calibracion(const char* path, TTextoCallbackPlugIn* mapa,
                                                   TTextoCallbackPlugIn* error) {
  if (!path) return 0;
  try {
    TDescripcionTeselas d;
    std::string texto, calibracion;
    // This first read only checks the description; `texto` receives its error text, which is
    // dropped. The file is then read again as a whole, because the parser stops at "[IMP]" and the
    // calibration comes after it.
    if (!kt_plugin::Lee_Fichero_IMP(path, d, texto)) return 0;
    if (!kt_plugin::Lee_Fichero_Texto(path, texto) || !kt_teselas::Texto_Calibracion(texto, calibracion))
      return 0;
    // Calibration text without "Remote=" anywhere in it is refused, and the user is told to fetch
    // the file again.
    if (calibracion.find("Remote=") == std::string::npos) {
      Pon_Texto(error, std::string("Error in ") + path +
                           " Please download it again from the Kartovel internet map index");
      return 0;
    }
    Pon_Texto(mapa, calibracion);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
