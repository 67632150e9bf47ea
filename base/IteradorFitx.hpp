// Walks the files and folders that match a wildcard path ("\maps\*.MAP").
//
// Matches come sorted by name ignoring case, so the order does not depend on
// the file system; wildcards match ignoring case ("*.DAT" finds "x.dat").
//     TIteradorFitx it(patron);
//     while (it.Siguiente()) use(it.nom, it.es_carpeta, it.tamanyo, it.fecha);
// After Siguiente has answered false, the next call starts again from the
// first match. Copies share the open search: whichever goes on advances it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "platform/Export.hpp"

class KT_API TIteradorFitx {
public:
  explicit TIteradorFitx(const TStringNomFitx& pattern);
  TIteradorFitx(const TIteradorFitx& other);
  TIteradorFitx& operator=(const TIteradorFitx& other);
  ~TIteradorFitx();

  // Advances to the next match; false when there is none (no search open).
  bool Siguiente();

  TStringNomFitx nom;      // full name of the current match
  TTemps fecha;            // its last-write time (UTC fields); null before the first
  bool es_carpeta = false; // the match is a folder
  uint64_t tamanyo = 0;    // [bytes], 0 for a folder
  TStringNomFitx patron;   // the pattern given

private:
  struct Busqueda;
  std::shared_ptr<Busqueda> busqueda_;  // null when no search is open
};
