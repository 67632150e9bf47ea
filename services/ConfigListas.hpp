// Composite members of the settings object: the general recent-file list
// with the last track, waypoint file and map opened, and the list of folders
// searched for maps.
//
// Like every setting, these are assigned on the user-interface thread.
#pragma once

#include "base/ConfigRecent.hpp"
#include "base/Configuracion.hpp"
#include "base/Dispositivo.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

// The general list of recently opened files (section "Files", the key given)
// and the last track, waypoint file and map opened.
class KT_API TConfigRecentFiles : public TConfigRecent {
public:
  TConfigRecentFiles(bool stored, const char* key, TConfiguracion& owner);

  // Records an opened file: names without extension, of the kinds that are
  // not documents (images, archives, tables…) and names inside the temporary
  // folder are ignored; a TRK name also becomes Last_Track, an MRK name
  // Last_Marks, an MAP/IMP/MPV/MPR name Last_Maps.
  void Nuevo_Archivo(const char* name);

  // The temporary folder whose files are never recorded (not owned; null:
  // none).
  void Set_Carpeta_Temporal(const TstringConfig* folder) { temporal_ = folder; }

  TstringConfig Last_Track;
  TstringConfig Last_Marks;
  TstringConfig Last_Maps;

private:
  const TstringConfig* temporal_ = nullptr;
};

// The folders searched for maps, stored joined by ";" in "Maps2" of section
// "Directorios".
class KT_API TConfigDirMapas : public VectorP<DString> {
public:
  explicit TConfigDirMapas(TConfiguracion& owner);
  // Copies the folders and the setting "Maps2" (its owner included).
  TConfigDirMapas& operator=(const TConfigDirMapas& other);

  // Writes the list back to "Maps2": entries in order, joined by ";".
  void Guarda();
  // Appends "\<card>" for every storage card that no entry already names
  // (case-sensitive substring); true when one was added. Does not save.
  bool Busca_CF_SD_Mapas();

  // The device services through which the storage cards are found (one
  // process-wide record; tests replace its card search).
  static Funciones_Dispositivo& Funciones();

  TstringConfig Maps2;
};
