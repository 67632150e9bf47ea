// Opening and saving a track by the extension of the file name, and the
// names the program makes for new track files.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/FicherosDstr.hpp"
#include "base/Registra.hpp"
#include "data/tracks/EstadoAnyadido.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/VolGPS.hpp"
#include "base/IdiomaDef.hpp"
#include "base/Temps.hpp"
#include "base/MonitorProc.hpp"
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
// the file, never from memory. The caller's guard holds the file lock; the
// name is written with the list's lock taken first, and only when no
// append reached the old file since it was copied (else it is copied
// again).
bool Guarda_Como_Grabando(TVolGPS& t, TCriticalSectionQOREntra& fichero, const TStringNomFitx& name,
                          DString& error, TMonitorProc* monitor) {
  const TFormato destino = Formato_Guardado(name);
  if (destino == TFormato::Ninguno || destino == TFormato::PLT) {
    error = kFormatoGuardado;
    error << name;
    return false;
  }
  for (;;) {
    if (!t.GravateAppendReduciendo(error, 100000)) return false;
    const TStringNomFitx viejo(t.nombre);
    if (name == viejo) return true;
    TVolGPS copia(nullptr);
    if (destino == Formato_Guardado(viejo)) {
      if (!Copia_Fichero(viejo, name, error)) return false;
    } else {
      if (!copia.LeeEx(viejo, error, nullptr, false)) return false;
      if (!copia.GravateComo(name, error, monitor)) return false;
    }
    if (!Admite_Anyadidos(destino)) {
      t.TeGuarde();
      return true;
    }
    const TTempsUTC copiado = t.ultimo_anyadido;
    fichero.Sale();
    const bool nombrado = t.Cambia_Nombre_Entrando(fichero, destino == Formato_Guardado(viejo) ? name : copia.nombre,
                                                   [&] { return t.ultimo_anyadido == copiado; });
    if (!nombrado) continue;
    if (destino != Formato_Guardado(viejo)) {
      TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
      t.registro_g = copia.registro_g;
      t.tiene_g = copia.tiene_g;
      t.firma_propia = copia.firma_propia;
    }
    t.TeGuarde();
    return true;
  }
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
  if (eliminados > 0) return Guarda_Como_Grabando(*this, fichero, name, error, monitor);
  const TFormato formato = Formato_Guardado(name);
  // A new name is written with the file lock let go (the list's lock goes
  // first); the minute save writes the track under its own name.
  if (formato != TFormato::Ninguno && std::strcmp(nombre.c_str(), name.c_str()) != 0) {
    fichero.Sale();
    Cambia_Nombre_Entrando(fichero, name, [&] { return eliminados == 0; });
    if (eliminados > 0) return Guarda_Como_Grabando(*this, fichero, name, error, monitor);
  }
  if (formato == TFormato::IGC || formato == TFormato::Texto) {
    Olvida_Anyadido(nombre.c_str());  // the next append reads the new file once
    TTempsUTC ultimo;
    const bool ok =
        ficheros_track::Guarda_Entero(*this, formato == TFormato::IGC, true, -1, error, monitor, ultimo);
    // A recording track's next append starts after the last point written.
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    if (ok && !ultimo_anyadido.Es_NULL() && !ultimo.Es_NULL()) ultimo_anyadido = ultimo;
    return ok;
  }
  switch (formato) {
    case TFormato::GPX:
      // The points are copied into the item tree under the points lock;
      // the file is written without it.
      return Guarda_GPX_Trk_Archivo(error);
    case TFormato::PLT:
      // Read only: the track keeps the name (saving it offers "TRK"), and
      // the refusal says so.
      error = kFormatoGuardado;
      error << nombre;
      return false;
    default:
      error = kFormatoGuardado;
      error << nombre;
      return false;
  }
}

void TVolGPS::Cambia_Nombre(const TStringNomFitx& nuevo) {
  TCriticalSectionQOREntra fichero(bloqueo_fichero, false);
  Cambia_Nombre_Entrando(fichero, nuevo, {});
}

bool TVolGPS::Cambia_Nombre_Entrando(TCriticalSectionQOREntra& fichero, const TStringNomFitx& nuevo,
                                     const std::function<bool()>& si) {
  for (;;) {
    {
      TCriticalSectionQOREntra lista(bloqueo_lista);
      if (bloqueo_fichero.Intenta()) {
        fichero.Entra();  // the caller's hold; this one is let go at once
        bloqueo_fichero.Sale();
        const bool vale = !si || si();
        if (vale && std::strcmp(nombre.c_str(), nuevo.c_str()) != 0) {
          TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
          nombre = nuevo;
        }
        return vale;
      }
    }
    // A save of the track is under way: waited for with the list's lock
    // free.
    fichero.Entra();
    fichero.Sale();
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
  if (!texto_fichero.empty() || formato == 2) n << ".IGC";
  else if (formato == 1) n << ".TRK";
  nombre = TStringNomFitx(n.c_str());
  Pon_Flag(ELEM_SIN_FICHERO);
}

namespace ficheros_track {

bool Guarda_Entero(TVolGPS& t, bool igc, bool firmar, int escritos, DString& error, TMonitorProc* monitor,
                   TTempsUTC& ultimo) {
  TVolGPS copia(nullptr, TVolGPS::TSinColor{});
  // The track as the copy found it, and whether the copy holds all its
  // points.
  TEstadoCopia estado;
  bool todos = true;
  const bool copiado = copia.Copia_Para_Escribir(t, escritos, [&] {
    estado = Estado_Copia(t);
    todos = true;
    for (int i = std::max(escritos, 0); escritos >= 0 && i < estado.total; i++)
      if (t.puntos.Existe(i)) todos = false;
  });
  if (!copiado) {
    // No memory for a copy of its points: the save's error, the old file
    // as it was.
    Texto_Error_Fichero(51, copia.nombre, error);
    t.Pon_Flag(ELEM_MODIFICADO);
    return false;
  }
  const int n = copia.puntos.Numero();
  ultimo = n > 0 ? copia.puntos[n - 1].tiempo : TTempsUTC();
  struct TEscritura {
    TVolGPS& copia;
    bool igc, firmar;
    TMonitorProc* monitor;
  } e{copia, igc, firmar, monitor};
  auto escribe = [](void* contexto, TFicheroQOR& f, DString& error_escritura) {
    auto& w = *static_cast<TEscritura*>(contexto);
    if (w.igc) return w.copia.Guarda_IGC(f, error_escritura, w.firmar);
    if (w.copia.Guarda_TRK(f, w.monitor)) return true;
    Texto_Error_Fichero(51, w.copia.nombre, error_escritura);
    return false;
  };
  const bool ok = Guarda_Por_Temporal(copia.nombre, igc && copia.copia_bak != 0, error,
                                      igc ? "Error renaming the tmp file to igc" : "Error renaming the tmp file to trk",
                                      escribe, &e);
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  if (ok && igc) {
    // What the IGC writer settled: the A record it made, the signature it
    // wrote.
    if (t.registro_a.is_null()) t.registro_a = copia.registro_a;
    if (firmar && copia.firma_propia && copia.texto_fichero.empty()) {
      t.registro_g = copia.registro_g;
      t.tiene_g = 1;
      t.firma_propia = 1;
    }
  }
  // A track whose file could not be written stays to be saved.
  if (!ok) t.Pon_Flag(ELEM_MODIFICADO);
  // Saved when the file holds the track as it stands.
  if (ok && todos && Sigue_Igual(t, estado)) t.TeGuarde();
  return ok;
}

TEstadoCopia Estado_Copia(TVolGPS& t) {
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  TEstadoCopia e;
  e.total = t.puntos.Numero();
  e.cambios = t.puntos.Cambios();
  e.ediciones = t.Ediciones();
  e.fin = t.puntos.Existe(e.total - 1) ? t.puntos[e.total - 1].tiempo : TTempsUTC();
  return e;
}

bool Sigue_Igual(TVolGPS& t, const TEstadoCopia& e) {
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  const int m = t.puntos.Numero();
  return m == e.total && t.puntos.Cambios() == e.cambios && t.Ediciones() == e.ediciones &&
         (m == 0 || (t.puntos.Existe(m - 1) && t.puntos[m - 1].tiempo == e.fin));
}

}  // namespace ficheros_track
