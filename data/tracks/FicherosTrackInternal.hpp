// What the track file readers and writers share: the error texts of files
// that cannot be opened or created, the save through a temporary file, and
// the I record text the own formats write.
#pragma once

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"

namespace ficheros_track {

// The own L record of an IGC file that dates the fixes after it
// ("LXQK     DATE:ddmmyy"): other programs skip it and date fixes by the
// header and the time wrap; our reader takes it as it takes an H date record
// among the fixes (which older files carry).
constexpr char kClaveFechaIGC[] = "LXQK     DATE:";
// The own L record after a B record whose altitude field holds 0 for none
// ("LXQK     NOALT:" then P for the pressure altitude, G for the GNSS
// one): where other fixes of the file give that field, our reader would
// take the 0 for an altitude.
constexpr char kClaveSinAlturaIGC[] = "LXQK     NOALT:";

// Language line 50 ("cannot be opened", reading) or 51 ("cannot be
// created") of the engine's section, formatted with the file name.
void Texto_Error_Fichero(int linea, const TStringNomFitx& nombre, DString& error);
// Language line 81, a task stopped by the user.
void Texto_Parado(DString& error);
// Language line 56 (unknown datum) followed by the name.
void Texto_Datum_Desconocido(const char* nombre, DString& error);

// Opens `fichero` for reading text and runs lee(file); language line 50
// and false when it cannot be opened or a read fails.
template <class F>
bool Lee_Fichero_Texto(const TStringNomFitx& fichero, DString& error, F lee) {
  TFicheroQOR f;
  if (!f.Abre(fichero, FQ_READ | FQ_TEXT)) {
    Texto_Error_Fichero(50, fichero, error);
    return false;
  }
  const bool ok = lee(f);
  f.Cierra();
  if (f.Error_Lectura()) {
    Texto_Error_Fichero(50, fichero, error);
    return false;
  }
  return ok;
}

// Reads a linked-file line (any form the container reads) and links its
// files to point p (the track owning them): to the point itself, or to its
// segment data (nothing when it has none).
void Anyade_Ficheros_Linea(TVolGPS& track, TPuntVol& p, const DString& linea, bool segmento);

// The writer's hand: fills the file open for writing text (separator none)
// and answers success, its error text set on failure.
typedef bool (*TEscritor)(void* contexto, TFicheroQOR& f, DString& error);

// Writes `nombre` as "<nombre>.tmp" and renames that over `nombre` in one
// step, so that the old file is never lost. With `copia_bak` the old file
// is first copied to the extension "bak". A failed write deletes the
// temporary file and leaves the old one untouched; a failed rename leaves
// the new content under the temporary name, logs and sets `error_renombrar`.
bool Guarda_Por_Temporal(const TStringNomFitx& nombre, bool copia_bak, DString& error,
                         const char* error_renombrar, TEscritor escritor, void* contexto);

// What a whole save found of the track as its copy began: its count, its
// list's changes (VectorQ::Cambios), its edits made in place
// (TVolGPS::Ediciones) and its last point's time. Both calls run under the
// track's points lock. The track is marked saved only while it is still
// as its copy found it: no fix came, no point moved and no edit was made
// since, so that an edit made while the file is written stays to be saved.
struct TEstadoCopia {
  int total = 0;
  uint32_t cambios = 0;
  uint32_t ediciones = 0;
  TTempsUTC fin;
};
TEstadoCopia Estado_Copia(TVolGPS& t);
bool Sigue_Igual(TVolGPS& t, const TEstadoCopia& e);

// The whole track in IGC (`igc`, signed with `firmar`) or in the own text
// format, under its name, of its first `escritos` points (negative: all):
// the track (name, header, task and those points) is copied under the
// points lock, and the copy formatted and written through a temporary
// file without it, so that the paint and the ports, which take the fleet
// lock and then the points lock, never wait for the format or the file.
// `ultimo` is the time of the last point written (null without points):
// the next append starts after it. The track is marked saved when the file
// holds every point and it is still as its copy found it (Sigue_Igual),
// and modified when the file could not be written (the old file then
// stays as it was), also when memory for the copy is short (language line
// 51). A signed IGC save gives the track its own signature state. The caller holds the file lock, not the points
// lock.
bool Guarda_Entero(TVolGPS& t, bool igc, bool firmar, int escritos, DString& error, TMonitorProc* monitor,
                   TTempsUTC& ultimo);

// The I record of a track as its lines: the stored I record (cut at its
// first line end) unless it names registered fields (">NN"), whose
// "LXQK FIELD:" lines it would lack; else the record built from the
// layout, with those lines first. Each line ends with CR LF; empty when
// the track has neither.
void Lineas_Registro_I(const TVolGPS& track, DString& out);

}  // namespace ficheros_track
