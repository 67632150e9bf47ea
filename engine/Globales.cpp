// The engine's global objects, all in this one translation unit so that they
// are built in this order when the library loads and destroyed in the reverse
// order when it unloads. Add new globals at their place in the list; each
// sits in a header that depends on foundation folders only.
//
//   1. the settings object (fixes the executable folder from "Path_EXE")
//   2. the global log "kartovel_log.txt" (needs the executable folder)
//   3. the packet-container manager, installed before any file is opened
//   4. the datum table, empty until engine start-up fills it
//   5. the language sections (Idioma_GPS "DodadEDI", Idioma_Mapas "Mapas")
//   6. the projection catalogue, empty until engine start-up fills it
#include "base/ArchivoMultipleRead.hpp"
#include "base/Registra.hpp"
#include "engine/Config.hpp"
#include "engine/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"

// 1. Settings.
TConfig config_global;

namespace {

// 2. The global log, published to Registra_Log_Global while it lives.
struct TLogGlobal {
  TLogGlobal() : log("kartovel_log.txt") { Set_Log_Global(&log); }
  ~TLogGlobal() { Set_Log_Global(nullptr); }
  TRegistra log;
};
TLogGlobal log_global;

// 3. The packet-container manager, serving reads of paths inside packets.
struct TGestorPaquetes {
  TGestorPaquetes() { Set_MultipleFiles_Manager(&gestor); }
  ~TGestorPaquetes() { Set_MultipleFiles_Manager(nullptr); }
  TArchivoMultipleReadR gestor;
};
TGestorPaquetes gestor_paquetes;

}  // namespace

// 4. The datum table (built on first use) reads and writes the configured
// datum through the settings object.
namespace {
struct EnlaceDatum {
  EnlaceDatum() { TListaDatums::Set_Variable_Datum(&config_global.Datum); }
  ~EnlaceDatum() { TListaDatums::Set_Variable_Datum(nullptr); }
} enlace_datum;
}  // namespace

// 5. Language sections.
TIdiomaGPS Idioma_GPS;
TIdiomaMapas Idioma_Mapas;
