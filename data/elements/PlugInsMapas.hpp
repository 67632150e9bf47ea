// What the data tree asks of the loaded map plug-ins. The raster-map
// subsystem's plug-in list implements it and registers itself once the
// plug-ins are loaded; tests register a fake. Without a registered list no
// plug-in is loaded, and every query answers as for an unclaimed file.
#pragma once

#include "platform/Export.hpp"

class TStringNomFitx;

class KT_API TConsultaPlugInsMapas {
public:
  virtual ~TConsultaPlugInsMapas();
  // True when a loaded map plug-in declares the file a track file of its
  // own. Called from any thread.
  virtual bool EsFicheroTrack(const TStringNomFitx& nombre) = 0;
};

// Registers the plug-in list; null removes it. The caller keeps ownership
// and unregisters before destroying it.
KT_API void Set_Consulta_PlugIns_Mapas(TConsultaPlugInsMapas* lista);

// The registered list's answer; false without one.
KT_API bool EsFicheroTrack_PlugIn(const TStringNomFitx& nombre);
