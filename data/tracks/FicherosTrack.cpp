// Shared parts of the track file formats.
#include "data/tracks/FicherosTrackInternal.hpp"

#include <cstring>
#include <string>

#include "base/StringNomFitx.hpp"
#include "base/FicherosDstr.hpp"
#include "base/IdiomaDef.hpp"
#include "base/Registra.hpp"
#include "data/elements/Contenedor.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/FileHandle.hpp"

namespace ficheros_track {

void Texto_Error_Fichero(int linea, const TStringNomFitx& nombre, DString& error) {
  const char* respaldo = linea == 50 ? "The file %s cannot be opened for reading." : "The file %s cannot be created.";
  const char* formato = Texto_Formato(Idioma_GPS, linea, "s", respaldo);
  char buf[2048];
  std::snprintf(buf, sizeof buf, formato, Nombre_Mostrado(nombre.c_str()).c_str());
  error = buf;
}

void Texto_Parado(DString& error) {
  // Index 81 exists only from 82 lines up, so a shorter language table gives the English text.
  error = Idioma_GPS.Numero_Lineas() > 81 ? Idioma_GPS[81] : "Stopped by the user";
}

void Texto_Datum_Desconocido(const char* nombre, DString& error) {
  error = Idioma_GPS.Numero_Lineas() > 56 ? Idioma_GPS[56] : "Unknown datum: ";
  error << nombre;
}

bool Guarda_Por_Temporal(const TStringNomFitx& nombre, bool copia_bak, DString& error,
                         const char* error_renombrar, TEscritor escritor, void* contexto) {
  DString temporal(nombre.c_str());
  temporal << ".tmp";
  const TStringNomFitx nombre_tmp(temporal.c_str());
  bool ok;
  {
    TFicheroQOR f;
    if (!f.Abre(nombre_tmp, FQ_WRITE | FQ_TEXT)) {
      // The text names the target file, not the temporary one that failed to open.
      Texto_Error_Fichero(51, nombre, error);
      return false;
    }
    f.separador = 0;
    ok = escritor(contexto, f, error);
    // Flushed before the error test, so that a failure in writing out buffered text is seen while
    // the old file can still be kept.
    f.Flush();
    // A failed writer keeps its own error text: the write error replaces it only when ok still
    // holds.
    if (ok && f.Error_Escritura()) {
      Texto_Error_Fichero(51, nombre, error);
      ok = false;
    }
    f.Cierra();
  }
  if (!ok) {
    DeleteFile_Dstr(temporal.c_str());
    return false;
  }
  // The backup is made only once the new content is complete, so a failed write leaves an earlier
  // backup alone too.
  if (copia_bak && nombre.Verifica_Existencia_Archivo()) {
    TStringNomFitx bak(nombre);
    bak.Cambia_Ext("bak");
    CopyFile_Dstr(nombre.c_str(), bak.c_str(), false);
  }
  if (!kt_platform::ReplaceFileOrFail(temporal.c_str(), nombre.c_str())) {
    error = error_renombrar;
    Registra_Log_Global(error_renombrar);
    return false;
  }
  return true;
}

void Anyade_Ficheros_Linea(TVolGPS& track, TPuntVol& p, const DString& linea, bool segmento) {
  if (segmento && !p.tramo) return;
  TContenedor leido(&track);
  if (!leido.Lee_Linea(linea)) return;
  for (int i = 0; i < leido.Numero(); i++) p.Anyade_Fichero(leido[i], &track, segmento);
}

void Lineas_Registro_I(const TVolGPS& track, DString& out) {
  out.Vacia();
  DString guardado(track.registro_i);
  // Only the first line counts: in "I013638FXA\r\nB" the cut falls at 10, which leaves the ten
  // characters of the record. It is made on a copy, so the track's text stays whole.
  const int fin = guardado.strchrs(0, "\r\n");
  if (fin >= 0) guardado = guardado.SubString(0, fin);
  if (!guardado.is_null() && guardado.strchr('>') < 0) {
    out << guardado << "\r\n";
    return;
  }
  if (track.layout.Numero() == 0) return;
  Graba_Registro_I_IGC(track.layout, out);
  out << "\r\n";
}

}  // namespace ficheros_track
