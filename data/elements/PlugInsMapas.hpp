// What the data tree asks of the loaded map plug-ins. The raster-map
// subsystem's plug-in list implements it and registers itself once the
// plug-ins are loaded; tests register a fake. Without a registered list no
// plug-in is loaded, and every query answers as for an unclaimed file.
#pragma once

#include <cstdint>

#include "maps/plugins/VantoPlugIn.h"  // TTrackPointPlugIn: a waypoint as a plug-in delivers it
#include "platform/Export.hpp"

class DString;
class TMonitorProc;
class TStringNomFitx;
class TVecDatosSubtipo;  // a file dialog's format list (data/elements/TiposArchivo.hpp)

// The waypoint-file reader's callback for a plug-in that reads waypoints:
// the caller's context and the function called once per point (the plug-in
// list hands the plug-in a TWptLoaderPlugIn that calls it).
struct TCallbackPuntosPlugIn {
  int tamanyo = 12;
  void* contexto = nullptr;
  bool (*funcion)(void* contexto, const TTrackPointPlugIn& punto) = nullptr;
};

class KT_API TConsultaPlugInsMapas {
public:
  virtual ~TConsultaPlugInsMapas();
  // True when a loaded map plug-in declares the file a track file of its
  // own. Called from any thread.
  virtual bool EsFicheroTrack(const TStringNomFitx& nombre) = 0;
  // True when a loaded map plug-in claims the file as a waypoint file.
  // Default: none does.
  virtual bool EsFicheroWpts(const TStringNomFitx& nombre);
  // Lets the claiming plug-in read the file: it calls the record's function
  // once per point, or fills texto with an own waypoint file. False, with
  // error, on failure. Default: false with "Unknown file format: " + name.
  virtual bool Lee_Wpts(const TStringNomFitx& nombre, DString& texto, DString& error,
                        TCallbackPuntosPlugIn* callback);
  // True when a loaded plug-in declares the file a map, or an elevation
  // model, of its own. Default: none does.
  virtual bool EsFicheroMapa(const TStringNomFitx& nombre);
  virtual bool EsFicheroDEM(const TStringNomFitx& nombre);
  // Reads an elevation model through the plug-in that declares it: its
  // grid header and projection header texts and, with `con_grid`, the grid
  // block (new[] char, the caller's afterwards) and the bytes the plug-in
  // obtained for it. False with error. Default: "There is No plugIn for
  // this extension".
  virtual bool Lee_DEM(const TStringNomFitx& nombre, DString& cabecera, DString& proyeccion, char** grid,
                       int64_t& bytes_grid, DString& error, bool con_grid, TMonitorProc* monitor);
  // True when a loaded plug-in declares the file's extension a raster
  // image format it reads. Default: none does.
  virtual bool EsFicheroRaster(const TStringNomFitx& nombre);
  // The calibration text (sectioned .imp form) of a plug-in map file into
  // texto; false with error when no plug-in answers. Default: false.
  virtual bool GetCalibracionMapa(const TStringNomFitx& nombre, DString& texto, DString& error);
  // Append every plug-in format of one list to a file dialog's format list
  // and filter text. Default: no formats.
  virtual void GetListaFormatosMapas(TVecDatosSubtipo& formatos, DString& filtro);
  virtual void GetListaFormatosDEM(TVecDatosSubtipo& formatos, DString& filtro);
  virtual void GetListaFormatosTrack(TVecDatosSubtipo& formatos, DString& filtro);
  virtual void GetListaFormatosWpts(TVecDatosSubtipo& formatos, DString& filtro);
  virtual void GetListaFormatosMapasVectImport(TVecDatosSubtipo& formatos, DString& filtro);
  // Raster formats; with solo_listados only those the plug-in lists.
  virtual void GetListaFormatosRaster(TVecDatosSubtipo& formatos, DString& filtro, bool solo_listados);
};

// The registered list, or null. Its queries run on the caller's thread.
KT_API TConsultaPlugInsMapas* Consulta_PlugIns_Mapas();

// Registers the plug-in list; null removes it. The caller keeps ownership
// and unregisters before destroying it.
KT_API void Set_Consulta_PlugIns_Mapas(TConsultaPlugInsMapas* lista);

// The registered list's answer; false without one.
KT_API bool EsFicheroTrack_PlugIn(const TStringNomFitx& nombre);
KT_API bool EsFicheroWpts_PlugIn(const TStringNomFitx& nombre);
KT_API bool EsFicheroMapa_PlugIn(const TStringNomFitx& nombre);
KT_API bool EsFicheroDEM_PlugIn(const TStringNomFitx& nombre);
KT_API bool EsFicheroRaster_PlugIn(const TStringNomFitx& nombre);
// The registered list's GetCalibracionMapa; without one, false.
KT_API bool GetCalibracionMapa_PlugIn(const TStringNomFitx& nombre, DString& texto, DString& error);
// The registered list's Lee_DEM; without one, false as the default.
KT_API bool Lee_DEM_PlugIn(const TStringNomFitx& nombre, DString& cabecera, DString& proyeccion, char** grid,
                           int64_t& bytes_grid, DString& error, bool con_grid, TMonitorProc* monitor);
// The registered list's Lee_Wpts; without one, false as the default.
KT_API bool Lee_Wpts_PlugIn(const TStringNomFitx& nombre, DString& texto, DString& error,
                            TCallbackPuntosPlugIn* callback);
