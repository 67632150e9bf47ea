// What the remote-raster plug-ins share: the description of one open raster
// and its reader, the downloads through the engine's HTTP record, the
// temporary zone files and the options text.
//
// Each plug-in module carries its own copy of these objects (and of the
// platform files they use); nothing here is exported. Paths cross the
// module boundary as host paths and are kept in the internal form inside.
#pragma once

#include <string>
#include <vector>

#include "maps/plugins/VantoPlugIn.h"

namespace kt_plugin {

// The folder of the temporary zone files (internal form; "" until set).
extern std::string carpeta_temporal;
// Keeps the folder the engine gives (host path); `barra_final` adds a
// backslash when it does not end in one.
void Pon_Carpeta_Temporal(const char* carpeta, bool barra_final);

// The first two login texts (kept, not used).
extern std::string login1, login2;

// Hands `texto` to a text callback of the engine (nothing when null).
void Pon_Texto(TTextoCallbackPlugIn* registro, const std::string& texto);

// Formats in the "C" locale into a bounded buffer.
std::string Formato(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// The state of one open raster. The plug-ins add their own keys.
struct TDescripcionMapaPlugIn {
  virtual ~TDescripcionMapaPlugIn() = default;

  int contador_zonas = 0;
  double escala = 15.0;  // SCALE [m or degrees per pixel]
  double lat1 = -70.0, lon1 = -180.0, lat2 = 70.0, lon2 = 180.0;  // [degrees]
  double dxm = 0.0, dym = 0.0;
  std::string proyeccion = "1,Lat/Long,";
  int coords = 1;
  std::string datum = "WGS84";
  int cache_dx = 512, cache_dy = 512;  // [pixels]
  std::string formato = "jpg";         // extension of the zone pictures
  std::string zona = "30T";
  TInterfazHttpPlugIn* http = nullptr;  // the engine's, while the raster is open

  // Takes one line's key (upper case) and value; unknown keys are ignored.
  void Clave(const std::string& clave, const std::string& valor);
  // The plug-in's own keys: true when the key was one of them.
  virtual bool Clave_Propia(const std::string& clave, const std::string& valor) = 0;
  // True when a line "[IMP]" ends the description (the rest is the map's
  // calibration text).
  virtual bool Para_En_IMP() const { return false; }
  // True when the description holds what the plug-in needs to reach its
  // server; checked at the end of the lines.
  virtual bool Completa() const = 0;
  // Checked at the end of the lines and at "[IMP]" alike.
  virtual bool Valida() const { return true; }
};

// The lines of a text split at every CR and LF, blanks trimmed at both ends,
// empty lines dropped.
std::vector<std::string> Lineas(const std::string& texto);

// A whole file (host path); false when it cannot be opened.
bool Lee_Fichero_Texto(const std::string& path, std::string& texto);

// The description lines of a text; false with the error text.
bool Lee_Texto_IMP(const std::string& texto, TDescripcionMapaPlugIn& d, std::string& error);
// The description file `path` (host path); false with the error text.
bool Lee_Fichero_IMP(const std::string& path, TDescripcionMapaPlugIn& d, std::string& error);

// Takes the engine's HTTP record of the raster when the record has one.
void Toma_Http(const TDatosDibPlugIn* raster, TDescripcionMapaPlugIn& d);

// A text download (answer cut at 1000 characters); false at once without
// an HTTP record, else with the request's error text.
bool Descarga_Texto_PlugIn(TInterfazHttpPlugIn* http, const std::string& url, std::string& texto,
                           std::string& error, TMonitorProcessPlugIn* monitor);
// A download into `fichero` (host path); false at once without an HTTP
// record. On success the first answer text and the content type go to the
// texts asked for (null: not wanted); on failure the error text.
bool Descarga_Fichero_PlugIn(TInterfazHttpPlugIn* http, const std::string& url, const std::string& fichero,
                             std::string& error, TMonitorProcessPlugIn* monitor, std::string* primera,
                             std::string* tipo);

// The next zone file of `d`: counts the zone and gives the host path of
// "<folder>\<base><count>.<format>". `separador`: put a backslash after the
// folder. False with an error text when the path does not fit the zone
// request's path field.
bool Nombre_Temporal(TDescripcionMapaPlugIn& d, const char* base, bool separador, std::string& fichero,
                     std::string& error);
// Deletes a file (host path).
void Borra_Fichero(const std::string& fichero);
// Copies a host path (that Nombre_Temporal checked) into the zone request.
void Pon_Fichero_Zona(TPeticionZonaPlugIn* peticion, const std::string& fichero);
// True when the zone request is too old for these plug-ins.
bool Peticion_Antigua(const TPeticionZonaPlugIn* peticion);
extern const char* const kErrorVersionMotor;

// The options text of an opened raster; `barritas` adds its line.
std::string Texto_Opciones(const TDescripcionMapaPlugIn& d, bool barritas);

// The raster handle of the record as a description (null when closed).
template <class T>
T* Descripcion(const TDatosDibPlugIn* raster) {
  return raster ? static_cast<T*>(raster->raster) : nullptr;
}

}  // namespace kt_plugin
