// The datum table: every datum of the system, addressed by index.
//
// Filled at start-up from "datumsb.dat" (system datums) and "datumsbp.dat"
// (the user's own) in the program folder. Index 0 is the base datum, never
// removed; an index of -1 means the configured datum, the setting "Datum" of
// section "Coordenadas".
//
// Datum file, little-endian binary tokens: version (int, accepted below 3;
// written as 2), count (int, 0..1000), count records (TDatum).
//
// Locking: the table itself has no lock; it is filled before worker threads
// run and only read afterwards, apart from the editing operations of the
// user interface. The configured-datum setting is read and written under
// one lock of this class, since the datum shift may reset it from any
// thread.
#pragma once

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/VectorI.hpp"
#include "geodesy/Datum.hpp"
#include "platform/Export.hpp"

class TFicheroQOR;
class TControlLista;
class TCriticalSectionQOR;
class TintConfig;

class KT_API TListaDatums {
public:
  TStringNomFitx nombre_sistema;  // "datumsb.dat" in the program folder
  TStringNomFitx nombre_usuario;  // "datumsbp.dat" in the program folder
  VectorP<TDatum> datums;
  int num_originales;             // datums read from the system file

  TListaDatums();
  ~TListaDatums();
  TListaDatums(const TListaDatums&) = delete;
  TListaDatums& operator=(const TListaDatums&) = delete;

  // Reads the system file (failure: false, error "Error reading file
  // DATUMSB.DAT " and the reason), then the user file when it exists (a bad
  // user file is logged and left out; error keeps its text; still true).
  bool Lee(DString& error);
  // Appends the datums of one file; on failure nothing of that file stays.
  bool LeeBin(const TStringNomFitx& file, DString& error);
  // Writes version 2 and the datums first..last; nothing when the range is
  // not within the table or the file cannot be created.
  void GuardaBin(const TStringNomFitx& file, int first, int last);
  // Saving goes through GuardaBin.
  void Guarda() {}

  // Any negative i means the configured datum.
  TDatum& operator[](int i);
  const TDatum& operator[](int i) const;
  const TDatum& Actual() const;
  // Name of datum i; only -1 means the configured datum.
  void Obten_Str(DString& name, int i) const;
  DString Indica_Datum_Usado() const;
  // Writes "G  <name>\r\n", the datum line of the own waypoint, route and
  // track text formats.
  void Indica_Datum_Usado(TFicheroQOR& f) const;

  int Numero() const { return datums.Numero(); }
  int NumOriginales() const { return num_originales; }
  bool Existe(int i) const;
  int Base() const { return 0; }

  // -1 when the name is null, empty or unknown.
  int Obten_Datum_Str(const char* name) const;
  // GeoTIFF / ESRI spelling: "GCS_European_1950" finds "European 1950".
  int Obten_Datum_Geotiff(const char* name) const;
  // First datum with this TOP number; -1 when none.
  int Datum_Top_a_QOR(int top) const;

  // Appends a copy of datum 0 named `name`.
  void Crea_Nuevo(const char* name);
  // Removes datum i (1 <= i < Numero()); the configured datum keeps naming
  // the same datum (it becomes 0 when it was i).
  void Elimina(int i);

  // Fills the control with every datum's name and selects datum `selected`.
  void Rellena_Combo(TControlLista& combo, int selected) const;
  // The selected item looked up by name in the global table; -1 when
  // nothing is selected or its text cannot be read.
  static int Lee_Combo(const TControlLista& combo);

  // The settings variable of the configured datum ("Coordenadas", "Datum"),
  // installed by the engine at start-up; null goes back to an unstored
  // variable holding 0. The variable must outlive its use here.
  static void Set_Variable_Datum(TintConfig* variable);
  // The configured datum index as stored (it may name no datum).
  static int Indice_Configurado();
  static void Pon_Indice_Configurado(int i);
  // Sets the configured datum to 0 when it names no present datum (written
  // through to the settings store). Safe on any thread.
  void Verifica_Configurado();

private:
  // Guards the configured-datum setting (recursive).
  static const TCriticalSectionQOR& Seccion_Configurado();
  int Resuelve(int i) const { return i < 0 ? Indice_Configurado() : i; }
};

// The engine's datum table: built empty at its first use, filled by Lee at
// engine start-up. Never destroyed (worker threads may read it while the
// library unloads).
KT_API TListaDatums& Lista_Datums();
