// The competition task a flight record carries: its IGC C records
// (declaration line, then take-off, turn points and landing).
//
// A track owns at most one task. The route layer makes the real one (a
// route read from and written as C records) and installs its maker with
// Set_Fabrica_Tarea_IGC; until one is installed a track keeps the C records
// it read as text and writes them back unchanged, so that saving loses none.
#pragma once

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "platform/Export.hpp"

class TVolGPS;

class KT_API TTareaIGC {
public:
  virtual ~TTareaIGC() = default;
  // One C record without its line end; `primera` for the file's first one.
  virtual bool Lee_Linea_C_IGC(const DString& linea, bool primera) = 0;
  // Appends the C records, each ended by CR LF; `fecha` is the local start
  // of the flight, the declaration's flight date.
  virtual void Guarda_Tarea_IGC(DString& out, const TTempsLocal& fecha) = 0;
};

// Makes the task of a track (owned by the track from then on).
typedef TTareaIGC* (*TFabricaTareaIGC)(TVolGPS& track);
// Installs the maker; null goes back to the text task.
KT_API void Set_Fabrica_Tarea_IGC(TFabricaTareaIGC fabrica);
// A new task for the track, from the installed maker or the text task.
KT_API TTareaIGC* Crea_Tarea_IGC(TVolGPS& track);
// A text task that writes these C records (each ended by CR LF) as they
// are, whatever the date: another task's records made once.
KT_API TTareaIGC* Crea_Tarea_IGC_Texto(const DString& registros);
