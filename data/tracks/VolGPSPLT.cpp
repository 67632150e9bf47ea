// OziExplorer track files (.plt), versions 1.0 and 2.0 of the track point
// format, read only:
//   1  "OziExplorer Track Point File Version 2.0"
//   2  datum name
//   3, 4  free text
//   5  0,width,colour,description,0,a,b,c   (colour: red in the low byte)
//   6  number of points
//   7… one point per line (TPuntVol::Lee_Linea_PLT), altitudes in feet
#include <cstdlib>

#include "base/FicheroQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/VectorI.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

// Gives the version times ten, 20 or 10, and 0 for other text; Lee_PLT does not stop on 0 but
// hands it to Lee_Linea_PLT.
int Version_PLT(const DString& linea) {
  if (linea == "OziExplorer Track Point File Version 2.0") return 20;
  if (linea == "OziExplorer Track Point File Version 1.0") return 10;
  return 0;
}

void Lee_Linea_Track(TVolGPS& t, const DString& linea) {
  Vector<DString> w(8, 8);
  linea.Separa_En_Palabras(",", w, -1, false);
  const int n = w.Numero();
  if (n > 1) {
    const int ancho = std::atoi(w[1].c_str());
    if (ancho >= 0) t.ancho_linea = ancho;
  }
  // Parsed as 64 bits, so a value above 2147483647 still fits before the cast; 255 gives 0x0000FF,
  // pure red.
  if (n > 2) t.color = static_cast<uint32_t>(std::strtoll(w[2].c_str(), nullptr, 10));
  if (n > 3) t.descripcion = w[3];
  // Fields 5, 6 and 7 go to plt_campos[0], [1] and [2]; field 4 is skipped.
  for (int i = 5; i < 8 && i < n; i++) t.plt_campos[i - 5] = std::atoi(w[i].c_str());
}

}  // namespace

bool TVolGPS::Lee_PLT(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor) {
  Pon_Flag(ELEM_SIN_FICHERO);
  nombre = fichero;
  tiene_dif_horaria = 0;
  TFicheroQOR f;
  if (!f.Abre(fichero, FQ_READ | FQ_TEXT)) {
    ficheros_track::Texto_Error_Fichero(50, fichero, error);
    return false;
  }
  DString linea;
  f.get_linea(linea);
  const int version = Version_PLT(linea);
  f.get_linea(linea);
  // Tested before the datum lookup, so that a failed read is not reported as an unknown datum.
  if (f.Error_Lectura()) {
    ficheros_track::Texto_Error_Fichero(50, fichero, error);
    return false;
  }
  const int datum = Lista_Datums().Obten_Datum_Str(linea.c_str());
  if (datum < 0) {
    ficheros_track::Texto_Datum_Desconocido(linea.c_str(), error);
    return false;
  }
  f.get_linea(linea);
  f.get_linea(linea);
  f.get_linea(linea);
  Lee_Linea_Track(*this, linea);
  f.get_linea(linea);
  // The point count only sets the monitor's range; the loop below runs on the lines themselves.
  if (monitor) {
    monitor->Start(std::atoi(linea.c_str()));
    monitor->Pon_Pos(0);
  }
  bool ok = true;
  f.get_linea(linea);
  // The cast matters where char is signed: a 0xFF byte would otherwise compare as -1.
  while (!linea.is_null() && static_cast<unsigned char>(linea[0]) != 0xFF) {
    TPuntVol nuevo;
    const bool leido = nuevo.Lee_Linea_PLT(linea, true, datum, version);
    if (monitor) {
      monitor->Incre(1);
      if (monitor->HayStop()) {
        ficheros_track::Texto_Parado(error);
        return false;
      }
    }
    if (!leido) {
      error = "Error reading coordinates";
      ok = false;
      break;
    }
    {
      // The lock covers only the append, not the parsing or file reading.
      TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
      *puntos.Nuevo() = nuevo;
    }
    f.get_linea(linea);
  }
  f.Cierra();
  // Points appended before a failure stay in the track.
  if (f.Error_Lectura()) {
    ficheros_track::Texto_Error_Fichero(50, fichero, error);
    return false;
  }
  return ok;
}
