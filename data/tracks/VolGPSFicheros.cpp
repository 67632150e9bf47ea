// Opening and saving a track by the extension of the file name, and the
// names the program makes for new track files.
#include <cstring>

#include "base/FicherosDstr.hpp"
#include "base/Registra.hpp"
#include "data/tracks/EstadoAnyadido.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/VolGPS.hpp"
#include "base/IdiomaDef.hpp"
#include "base/Temps.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/FileHandle.hpp"

namespace {

const char kFormatoLectura[] = "Unknown file format opening track: ";
const char kFormatoGuardado[] = "Unknown file format saving tracks: ";
const char kErrorCopia[] = "The track file cannot be copied to ";

enum class TFormato { Ninguno, Texto, PLT, IGC, GPX };

// The format a track is saved in under this name.
TFormato Formato_Guardado(const TStringNomFitx& n) {
  if (n.es_extension("IGC")) return TFormato::IGC;
  if (n.es_extension("TRK") || n.es_extension("PLE")) return TFormato::Texto;
  if (n.es_extension("PLT")) return TFormato::PLT;
  if (n.es_extension("GPX")) return TFormato::GPX;
  return TFormato::Ninguno;
}

// Formats a recording track can go on appending to.
bool Admite_Anyadidos(TFormato f) { return f == TFormato::IGC || f == TFormato::Texto; }

// A base-36 digit: 0-9, then A-Z; held to that range.
char Digito_36(int v) {
  if (v < 0) v = 0;
  if (v > 35) v = 35;
  return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10);
}

// Copies `origen` to `destino` through a temporary file renamed over it,
// so that an old file under the name stays whole when the copy fails.
bool Copia_Fichero(const TStringNomFitx& origen, const TStringNomFitx& destino, DString& error) {
  DString temporal(destino.c_str());
  temporal << ".tmp";
  if (!CopyFile_Dstr(origen.c_str(), temporal.c_str(), false) ||
      !kt_platform::ReplaceFileOrFail(temporal.c_str(), destino.c_str())) {
    DeleteFile_Dstr(temporal.c_str());
    error = kErrorCopia;
    error << Nombre_Mostrado(destino.c_str());
    Registra_Log_Global(error.c_str());
    return false;
  }
  return true;
}

// "Save as" of a track that dropped points while recording: its file holds
// the whole track and memory its tail only, so the new file is made from
// the file, never from memory.
bool Guarda_Como_Grabando(TVolGPS& t, const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  const TFormato destino = Formato_Guardado(name);
  if (destino == TFormato::Ninguno || destino == TFormato::PLT) {
    error = kFormatoGuardado;
    error << name;
    return false;
  }
  if (!t.GravateAppendReduciendo(error, 100000)) return false;
  const TStringNomFitx viejo(t.nombre);
  if (name == viejo) return true;
  if (destino == Formato_Guardado(viejo)) {
    if (!Copia_Fichero(viejo, name, error)) return false;
    t.nombre = name;
    t.TeGuarde();
    return true;
  }
  TVolGPS copia(nullptr);
  if (!copia.LeeEx(viejo, error, nullptr, false)) return false;
  if (!copia.GravateComo(name, error, monitor)) return false;
  if (Admite_Anyadidos(destino)) {
    t.nombre = copia.nombre;
    t.registro_g = copia.registro_g;
    t.tiene_g = copia.tiene_g;
    t.firma_propia = copia.firma_propia;
  }
  t.TeGuarde();
  return true;
}

}  // namespace

bool TVolGPS::Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  return LeeEx(name, error, monitor, false);
}

bool TVolGPS::LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_cabecera) {
  nombre = name;
  necesita_recalculo = 1;
  bool ok;
  if (name.es_extension("TRK") || name.es_extension("PLE")) {
    ok = Lee_TRK_Archivo(name, error, monitor, solo_cabecera);
  } else if (name.es_extension("PLT")) {
    ok = Lee_PLT(name, error, monitor);
  } else if (name.es_extension("IGC") || name.es_extension("IGZ")) {
    ok = Lee_IGC_Fichero(name, error, monitor, solo_cabecera);
  } else if (name.es_extension("GPX")) {
    ok = Lee_GPX_Trk_Archivo(name, error, monitor);
  } else {
    error = kFormatoLectura;
    error << name;
    return false;
  }
  if (ok) Recalculate();
  return ok;
}

bool TVolGPS::GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  TCriticalSectionQOREntra fichero(bloqueo_fichero);
  if (eliminados > 0) return Guarda_Como_Grabando(*this, name, error, monitor);
  const TFormato formato = Formato_Guardado(name);
  if (formato == TFormato::IGC || formato == TFormato::Texto) {
    // The points lock is held over the whole save so that a recording
    // track knows the last point the file holds: the next append starts
    // after it.
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    // The name is written only when it changes: the minute save writes the
    // track under its own name without the fleet lock, while other threads
    // read the names of the document's tracks under it.
    if (std::strcmp(nombre.c_str(), name.c_str()) != 0) nombre = name;
    Olvida_Anyadido(nombre.c_str());  // the next append reads the new file once
    const bool ok = formato == TFormato::IGC ? Guarda_IGC_Fichero(error, true, monitor)
                                             : Guarda_TRK_Archivo(error, monitor);
    const int n = puntos.Numero();
    if (ok && !ultimo_anyadido.Es_NULL() && puntos.Existe(n - 1)) ultimo_anyadido = puntos[n - 1].tiempo;
    return ok;
  }
  switch (formato) {
    case TFormato::GPX:
      // The points are copied into the item tree under the points lock;
      // the file is written without it.
      nombre = name;
      return Guarda_GPX_Trk_Archivo(error);
    case TFormato::PLT:
      // Read only: the track keeps the name (saving it offers "TRK"), and
      // the refusal says so.
      nombre = name;
      error = kFormatoGuardado;
      error << nombre;
      return false;
    default:
      error = kFormatoGuardado;
      error << nombre;
      return false;
  }
}

void TVolGPS::Nombre_IGC_Corto(DString& nombre_igc, int vuelo) {
  const TTempsUTC inicio = Tiempo_Inicio();
  nombre_igc.Vacia();
  nombre_igc += Digito_36(((inicio.anyo % 10) + 10) % 10);
  nombre_igc += Digito_36(inicio.mes);
  nombre_igc += Digito_36(inicio.dia);
  const DString registrador = config_global.Default_IGC_Name.Copia();
  if (registrador.strlen() < 4) nombre_igc << "x";
  nombre_igc << registrador;
  if (nombre_igc.strlen() > 7) nombre_igc = nombre_igc.SubString(0, 7);
  nombre_igc += Digito_36(vuelo);
}

int TVolGPS::Nombre_Track_Fecha(DString& nombre_track, int contador) {
  const TTempsLocal inicio = Tiempo_Inicio_Local();
  const DString registrador = config_global.Default_IGC_Name.Copia();
  return nombre_track.Dsprintf("%04d-%02d-%02d-VNX-%s-%02d", inicio.anyo, inicio.mes, inicio.dia,
                               registrador.c_str(), contador);
}

bool TVolGPS::Nombre_Track_APRS(DString& nombre_track, const char* carpeta) {
  TTempsLocal hoy;
  hoy.Set_Ahora();
  const char* extension = config_global.Default_Track_Format == 1 ? ".TRK" : ".IGC";
  const DString registrador = config_global.Default_IGC_Name.Copia();
  bool existe = false;
  for (int i = 1; i <= 98; i++) {
    DString fichero;
    fichero.Dsprintf("%04d-%02d-%02d-VNX-%s-%02d%s", hoy.anyo, hoy.mes, hoy.dia,
                     registrador.c_str(), i, extension);
    TStringNomFitx n(fichero.c_str());
    n.Set_Path(carpeta);
    nombre_track = n;
    existe = n.Verifica_Existencia_Archivo();
    if (!existe) break;
  }
  return existe;
}

// Process-wide: every downloaded track gets the next number.
static int contador_descargas = 0;

void TVolGPS::Pon_Nombre_Descarga(int indice, const char* sufijo) {
  const TTempsUTC inicio = Tiempo_Inicio();
  TTempsUTC local = inicio;
  local -= hora_local_global;  // UTC minus local: local = UTC - offset
  DString hora, fecha;
  // No ":" or "/": the text goes into a file name.
  hora.Dsprintf("%02d-%02d-%02d", local.hora, local.minuto, static_cast<int>(local.segundos));
  fecha.Dsprintf("%02d-%02d-%04d", inicio.dia, inicio.mes, inicio.anyo);
  ++contador_descargas;
  DString texto;
  texto.Dsprintf(Texto_Formato(Idioma_Vuelos, 34, "dss", "Track%d_%s_%s"), contador_descargas, hora.c_str(),
                 fecha.c_str());
  const bool log_activo = log_dispositivo == "ACTIVE LOG";
  if (!log_activo) texto << " " << log_dispositivo.c_str();
  DString n = nombre.c_str();
  if (n.strlen() > 0) n << " ";
  n << texto.c_str();
  if (config_global.Default_Naming_Track == 2) Nombre_IGC_Corto(n, indice);
  else if (config_global.Default_Naming_Track == 3) Nombre_Track_Fecha(n, indice);
  if (!log_activo && log_dispositivo.strlen() > 0) n = log_dispositivo.c_str();
  if (sufijo && *sufijo) n << "-" << sufijo;
  const int formato = config_global.Default_Track_Format;
  if (texto_fichero.strlen() > 0 || formato == 2) n << ".IGC";
  else if (formato == 1) n << ".TRK";
  nombre = TStringNomFitx(n.c_str());
  Pon_Flag(ELEM_SIN_FICHERO);
}
