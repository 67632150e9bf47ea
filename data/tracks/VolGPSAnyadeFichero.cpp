// A recording track writes its new points to its file and keeps only its
// tail in memory.
//
// The points' text is made under the points lock; the file is written
// after the lock is left, so the fix-reading thread never waits for a disk.
// An append writes the new points only: what the last append left in the
// file is remembered (EstadoAnyadido.hpp), and only a file not known so (the first append after a whole save, a file changed outside) is
// read whole once, when there are records to write. An IGC file loses its
// own G line, takes the records and a G line made again over the digest
// kept of its body. What an IGC file gives is taken as its reader takes it
// (LineasIGC.hpp): its trailing empty lines, after two of which the reader
// stops, are dropped; a file the reader refuses or does not read to its
// end is not appended to; the new records are dated from the date the
// reader has at the file's end, a date record first where it has none. A failed write
// leaves the file as it was before the call (cut back, its old G line
// written again; the first IGC append goes through a temporary file), and
// nothing is dropped, so the next call writes the same points once. A
// program killed during an append leaves every point of the earlier
// appends readable. The altitude fields an IGC file gives are remembered
// with it, not taken from the points still held: a fix without one of them
// is marked so, and the first record to give a field marks the file's
// earlier records (the file is then written again whole).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/FicheroQOR.hpp"
#include "base/Registra.hpp"
#include "data/tracks/EstadoAnyadido.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "data/tracks/LineasIGC.hpp"
#include "data/tracks/LineasTRK.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/FileHandle.hpp"

namespace {

const char kErrorNombre[] = "Error name in GravateAppendReduciendo";
const char kErrorRenombrar[] = "Error renaming the tmp file to igc";
const char kErrorFirmaAjena[] = "The IGC file carries a G record of another program; no points are appended to ";
const char kFirmaNoValida[] = "The signature of the IGC file does not match its body; points appended unsigned: ";
const char kLecturaCortada[] =
    "The IGC file is not read to its end (two empty lines in a row); no points are appended to ";
const char kSinFecha[] = "The IGC file has fixes before any date record; no points are appended to ";
const int kTrozo = 60000;

// Writes bytes in pieces (the file object's token length is an int).
void Escribe_Bytes(TFicheroQOR& f, const char* datos, size_t n) {
  for (size_t hecho = 0; hecho < n;) {
    const size_t trozo = n - hecho < static_cast<size_t>(kTrozo) ? n - hecho : static_cast<size_t>(kTrozo);
    f.GuardaBytes(datos + hecho, static_cast<int>(trozo));
    hecho += trozo;
  }
}

// The whole file; false when it cannot be read.
bool Lee_Entero(const TStringNomFitx& nombre, std::string& datos) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) return false;
  const int64_t n = f.FileSize64();
  bool ok = n >= 0 && n < 0x7FFFFFFF;
  if (ok) {
    datos.assign(static_cast<size_t>(n), '\0');
    ok = n == 0 || f.LeeBytesPos(0, datos.data(), static_cast<int>(n));
  }
  f.Cierra();
  return ok;
}

// Appends bytes to the file; false when they could not all be written.
bool Escribe_Al_Final(const TStringNomFitx& nombre, const std::string& bytes) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_APPEND | FQ_TEXT)) return false;
  f.separador = 0;
  Escribe_Bytes(f, bytes.data(), bytes.size());
  f.Flush();
  const bool ok = !f.Error_Escritura();
  f.Cierra();
  return ok;
}

void Anyade_Firma(TContextoMD5& md5, const std::string& datos) {
  for (size_t hecho = 0; hecho < datos.size(); hecho += kTrozo) {
    const size_t trozo = datos.size() - hecho < static_cast<size_t>(kTrozo) ? datos.size() - hecho : kTrozo;
    Anyade_Datos_Firma(&md5, datos.data() + hecho, static_cast<int>(trozo));
  }
}

// The G line over a body whose digest is `md5` (a copy is finished).
DString Linea_Firma(const TContextoMD5& md5) {
  TContextoMD5 copia = md5;
  DString linea;
  Firma_Track(&copia, linea);
  return linea;
}

void Pon_Firma(TVolGPS& t, bool firmar, const DString& linea) {
  if (firmar)
    t.registro_g = linea;
  else
    t.registro_g.Vacia();
  t.tiene_g = firmar ? 1 : 0;
  t.firma_propia = firmar ? 1 : 0;
}

// The text with the own "no altitude" L record after every fix the reader
// takes without a field of `campos`: fields the file gives from now on,
// which its earlier fixes had none of (a reader takes a 0 for none only in
// a column that is 0 throughout). Every line of the text has its line end.
std::string Marca_Sin_Altura(const std::string& datos, unsigned campos) {
  std::string r;
  size_t copiado = 0;
  lineas_igc::TLecturaTexto lectura;
  lineas_igc::Lee_Texto(datos.data(), datos.size(), lectura, [&](size_t siguiente, unsigned dadas) {
    const unsigned sin = campos & ~dadas;
    if (!sin) return;
    r.append(datos, copiado, siguiente - copiado);
    r += ficheros_track::kClaveSinAlturaIGC;
    if (sin & TPuntVol::ALTURA_IGC_BARO) r += 'P';
    if (sin & TPuntVol::ALTURA_IGC_GPS) r += 'G';
    r += "\r\n";
    copiado = siguiente;
  });
  r.append(datos, copiado, std::string::npos);
  return r;
}

struct TEscrituraIGC {
  const std::string* cuerpo;
  const DString* linea_g;
};

bool Escribe_IGC(void* contexto, TFicheroQOR& f, DString&) {
  auto* e = static_cast<TEscrituraIGC*>(contexto);
  Escribe_Bytes(f, e->cuerpo->data(), e->cuerpo->size());
  if (!e->linea_g->is_null()) Escribe_Bytes(f, e->linea_g->c_str(), static_cast<size_t>(e->linea_g->strlen()));
  return true;
}

// The records of the new points and what the reader takes from them.
struct TBloqueIGC {
  const DString& texto;
  unsigned alturas = 0;  // the altitude fields (TPuntVol::ALTURA_IGC_*) its fixes give
  TTempsUTC fecha;       // the reader's date and time after it (its last fix's)
};

// What an IGC file held before an append, found outside the points lock:
// the record the last append left, else the file read whole and walked as
// the reader takes it, its trailing G lines apart.
struct TPrevioIGC {
  bool conocido = false;
  TEstadoAnyadido e;
  bool leido = false;
  std::string datos;
  lineas_igc::TLecturaTexto lectura;
  unsigned alturas = 0;  // the altitude fields its fixes give
  TTempsUTC fecha;       // the date the reader reads the next B record with; not valid: none usable
};

void Lee_Fichero_Previo(const TStringNomFitx& nombre, TPrevioIGC& previo) {
  previo.leido = Lee_Entero(nombre, previo.datos);
  if (!previo.leido) return;
  lineas_igc::Lee_Texto(previo.datos.data(), previo.datos.size(), previo.lectura);
  previo.alturas = previo.lectura.alturas;
  previo.fecha = previo.lectura.fecha;
}

void Lee_Previo_IGC(const TStringNomFitx& nombre, TPrevioIGC& previo) {
  previo.conocido = Estado_Anyadido(nombre.c_str(), previo.e);
  if (!previo.conocido) {
    Lee_Fichero_Previo(nombre, previo);
    return;
  }
  previo.alturas = previo.e.alturas;
  previo.fecha = previo.e.fecha;
}

// Appends the IGC text of the new points to the flight record: the file
// (read whole) without its trailing own G line and its trailing empty
// lines (after two in a row the reader stops), both found as the reader
// finds them (NUL bytes dropped), its fixes marked as holding
// none of the altitude fields `nuevas` that the new records are the first
// to give, then the records, then the G line made again over the new body.
// A file the reader refuses, or stops reading before its end, is left as
// it is: it would not give the new fixes back. A G line of another program
// refuses the append; an own line that no longer matches its body is
// dropped (logged) rather than made valid over changes it did not see.
bool Anyade_IGC(TVolGPS& t, TPrevioIGC& previo, unsigned nuevas, const TBloqueIGC& bloque, DString& error) {
  const lineas_igc::TLecturaTexto& lectura = previo.lectura;
  if (!lectura.legible || lectura.cortada) {
    DString aviso(lectura.legible ? kLecturaCortada : kSinFecha);
    aviso << Nombre_Mostrado(t.nombre.c_str());
    Registra_Log_Global(aviso.c_str());
    ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
    return false;
  }
  std::string datos = std::move(previo.datos);
  datos.resize(lectura.fin);
  bool firmar = false;
  if (!lectura.registro_g.is_null()) {
    if (!Tiene_Firma_Track(lectura.registro_g.c_str())) {
      error = kErrorFirmaAjena;
      error << Nombre_Mostrado(t.nombre.c_str());
      return false;
    }
    firmar = Verifica_Firma_Track(datos.data(), static_cast<int>(datos.size()), lectura.registro_g.c_str());
    if (!firmar) {
      DString aviso(kFirmaNoValida);
      aviso << Nombre_Mostrado(t.nombre.c_str());
      Registra_Log_Global(aviso.c_str());
    }
  }
  if (!datos.empty() && !lectura.fin_con_salto) datos += "\r\n";
  if (nuevas) datos = Marca_Sin_Altura(datos, nuevas);
  datos.append(bloque.texto.c_str(), static_cast<size_t>(bloque.texto.strlen()));
  const std::string ruta(t.nombre.c_str());
  Olvida_Anyadido(ruta);
  TEstadoAnyadido e;
  e.alturas = previo.alturas | bloque.alturas;
  e.fecha = bloque.fecha;
  DString linea;
  if (firmar) {
    TContextoMD5* contexto = Crea_Contexto_Firma();
    e.md5 = *contexto;
    delete contexto;
    Anyade_Firma(e.md5, datos);
    linea = Linea_Firma(e.md5);
  }
  TEscrituraIGC escritura{&datos, &linea};
  if (!ficheros_track::Guarda_Por_Temporal(t.nombre, false, error, kErrorRenombrar, Escribe_IGC, &escritura))
    return false;
  Pon_Firma(t, firmar, linea);
  e.cuerpo = static_cast<int64_t>(datos.size());
  e.firmar = firmar;
  e.linea_g = firmar ? linea.c_str() : "";
  Recuerda_Anyadido(ruta, e, e.cuerpo + static_cast<int64_t>(e.linea_g.size()));
  return true;
}

// The append to an IGC file as the last append left it: its G line is cut
// off, the records and a new G line follow. A failed write puts the old
// line back.
bool Anyade_IGC_Conocido(TVolGPS& t, TEstadoAnyadido e, const TBloqueIGC& bloque, DString& error) {
  const std::string ruta(t.nombre.c_str());
  const std::string nuevo(bloque.texto.c_str(), static_cast<size_t>(bloque.texto.strlen()));
  TContextoMD5 md5 = e.md5;
  DString linea;
  if (e.firmar) {
    Anyade_Firma(md5, nuevo);
    linea = Linea_Firma(md5);
  }
  Olvida_Anyadido(ruta);  // known again only once the write succeeded
  if (!kt_platform::TruncateFile(ruta, e.cuerpo)) {
    ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
    return false;
  }
  if (!Escribe_Al_Final(t.nombre, nuevo + linea.c_str())) {
    const bool repuesto = kt_platform::TruncateFile(ruta, e.cuerpo) && Escribe_Al_Final(t.nombre, e.linea_g);
    if (!repuesto) {
      DString aviso("The track file could not be put back after a failed write: ");
      aviso << Nombre_Mostrado(t.nombre.c_str());
      Registra_Log_Global(aviso.c_str());
    }
    ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
    return false;
  }
  Pon_Firma(t, e.firmar, linea);
  e.alturas |= bloque.alturas;
  e.fecha = bloque.fecha;
  e.cuerpo += static_cast<int64_t>(nuevo.size());
  e.md5 = md5;
  e.linea_g = e.firmar ? linea.c_str() : "";
  Recuerda_Anyadido(ruta, e, e.cuerpo + static_cast<int64_t>(e.linea_g.size()));
  return true;
}

// The append through the record of the last one when it holds and the new
// records give no altitude field the file lacked; else through the file
// read whole, its records marked for such fields. A file that could not be
// read is not written: what it gives is not known.
bool Anyade_IGC_Rapido(TVolGPS& t, TPrevioIGC& previo, unsigned nuevas, const TBloqueIGC& bloque, DString& error) {
  if (previo.conocido && !nuevas) return Anyade_IGC_Conocido(t, previo.e, bloque, error);
  if (previo.conocido) Lee_Fichero_Previo(t.nombre, previo);
  if (!previo.leido) {
    ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
    return false;
  }
  return Anyade_IGC(t, previo, nuevas, bloque, error);
}

const char kTextoCortado[] =
    "The track file is not read to its end (an F record or a datum the list lacks); no points are appended to ";

// The datum name and coordinate system the reader reads the line after the
// text in ("" for no datum record: the points are taken as they are);
// false when the reader refuses the text or stops before its end.
bool Cabecera_Texto(const std::string& datos, std::string& datum, int& sistema) {
  lineas_trk::TEstado lectura;
  lineas_trk::Lee_Texto(datos.data(), datos.size(), lectura);
  if (lineas_trk::Parada(lectura)) return false;
  DString nombre;
  if (lectura.datum >= 0) Lista_Datums().Obten_Str(nombre, lectura.datum);
  datum = nombre.c_str();
  sistema = lectura.sistema;
  return true;
}

// Appends "T" lines, written in coordinate system `sistema` and the working
// datum, to a text track file; when the datum and system the reader has at
// the file's end are others (the setting changed during the recording, a
// file made elsewhere), new "G" and "U" records come first, so that the
// reader takes the lines as written. A file the reader refuses or stops
// in before its end is left as it is: it would not give the new points
// back. A failed write cuts the file back to its old length.
bool Anyade_Texto(TVolGPS& t, const DString& bloque, int sistema, DString& error) {
  const std::string ruta(t.nombre.c_str());
  TEstadoAnyadido e;
  const bool conocido = Estado_Anyadido(ruta, e);
  int64_t tam = conocido ? e.sello.tam : kt_platform::Sello_Fichero(ruta).tam;
  std::string datos;
  if (tam < 0 || (!conocido && !Lee_Entero(t.nombre, datos))) {
    ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
    return false;
  }
  DString cabecera;
  std::string datum_fichero = e.datum;
  int sistema_fichero = e.sistema;
  if (!conocido) {
    if (!Cabecera_Texto(datos, datum_fichero, sistema_fichero)) {
      DString aviso(kTextoCortado);
      aviso << Nombre_Mostrado(t.nombre.c_str());
      Registra_Log_Global(aviso.c_str());
      ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
      return false;
    }
    tam = static_cast<int64_t>(datos.size());
    if (!datos.empty() && datos.back() != '\n' && datos.back() != '\r') cabecera << "\r\n";
  }
  TFicheroQOR f;
  if (!f.Abre(t.nombre, FQ_APPEND | FQ_TEXT)) {
    ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
    return false;
  }
  Olvida_Anyadido(ruta);
  DString datum;
  Lista_Datums().Obten_Str(datum, -1);
  if (datum_fichero != datum.c_str() || sistema_fichero != sistema)
    cabecera << "G  " << datum << "\r\n" << "U  " << sistema << "\r\n";
  f.separador = 0;
  Escribe_Bytes(f, cabecera.c_str(), static_cast<size_t>(cabecera.strlen()));
  Escribe_Bytes(f, bloque.c_str(), static_cast<size_t>(bloque.strlen()));
  f.Flush();
  const bool ok = !f.Error_Escritura();
  f.Cierra();
  if (ok) {
    e.datum = datum.c_str();
    e.sistema = sistema;
    Recuerda_Anyadido(ruta, e, tam + cabecera.strlen() + bloque.strlen());
    return true;
  }
  if (!kt_platform::TruncateFile(ruta, tam)) {
    DString aviso("The track file could not be cut back after a failed write: ");
    aviso << Nombre_Mostrado(t.nombre.c_str());
    Registra_Log_Global(aviso.c_str());
  }
  ficheros_track::Texto_Error_Fichero(51, t.nombre, error);
  return false;
}

// The first point not in the file yet: the first one after the last
// appended time. The point written last may have been replaced since by a
// later one (a provisional point), which is then the first to write.
int Primero_Sin_Escribir(TVolGPS& t) {
  int i = t.Punto_En_Tiempo(t.ultimo_anyadido, true);
  if (t.puntos.Existe(i) && !(t.puntos[i].tiempo > t.ultimo_anyadido)) i++;
  return i;
}

// The points written of the n held: all but the provisional tail.
int Escritos(int n, int provisionales) { return n - std::clamp(provisionales, 0, n); }

// Whether IGC records wait to be written (under the points lock): a point
// counted, after the last appended time, with a time of its own.
bool Hay_Registros_IGC(TVolGPS& t, int provisionales) {
  const int escritos = Escritos(t.puntos.Numero(), provisionales);
  for (int i = Primero_Sin_Escribir(t); i < escritos; i++)
    if (t.puntos.Existe(i) && t.puntos[i].tiempo.Es_Valido()) return true;
  return false;
}

// The whole file of the first `escritos` points (ficheros_track::
// Guarda_Entero): the caller holds the file lock alone.
bool Guarda_Sin_Provisionales(TVolGPS& t, int escritos, DString& error) {
  TTempsUTC escrito;
  return ficheros_track::Guarda_Entero(t, t.nombre.es_extension("IGC"), true, escritos, error, nullptr, escrito);
}

}  // namespace

bool TVolGPS::GravateAppendReduciendo(DString& error, int mantener, int provisionales) {
  // The points dropped, freed once the points lock and the file lock are
  // let go.
  VectorQ<TPuntVol> quitados;
  TCriticalSectionQOREntra fichero(bloqueo_fichero);
  const bool igc = nombre.es_extension("IGC");
  const bool texto = nombre.es_extension("TRK") || nombre.es_extension("PLE");
  if (!igc && !texto) {
    // Nothing can be appended to such a file: the whole track is saved,
    // which the dropped points forbid.
    if (eliminados > 0) {
      error = kErrorNombre;
      return false;
    }
    if (!Gravate(error, nullptr)) return false;
  }

  const TCriticalSectionQOR& puntos_bloqueo = Bloqueo_Puntos();
  puntos_bloqueo.Entra();
  // Leaves the points lock on every return below.
  struct TSalida {
    const TCriticalSectionQOR& b;
    bool dentro = true;
    ~TSalida() {
      if (dentro) b.Sale();
    }
  } salida{puntos_bloqueo};

  // The file as the last append left it, or read now, only when records
  // wait to be written, and outside the points lock (the points are
  // counted after it): the altitude fields it gives outlive the points
  // dropped since, and the reader dates the new records by it.
  TPrevioIGC previo;
  if (igc && !ultimo_anyadido.Es_NULL() && Hay_Registros_IGC(*this, provisionales)) {
    puntos_bloqueo.Sale();
    salida.dentro = false;
    if (nombre.Verifica_Existencia_Archivo()) Lee_Previo_IGC(nombre, previo);
    puntos_bloqueo.Entra();
    salida.dentro = true;
  }

  const int n = puntos.Numero();
  // Fixes may arrive while the file is written; these counted ones, less
  // the provisional tail, are the ones written.
  const int escritos = Escritos(n, provisionales);
  if (escritos == 0) return true;
  const TTempsUTC primer_tiempo = puntos.Existe(0) ? puntos[0].tiempo : TTempsUTC();
  const TTempsUTC ultimo_tiempo = puntos.Existe(escritos - 1) ? puntos[escritos - 1].tiempo : TTempsUTC();
  // A whole write (of a file nothing is appended to, or the file's first)
  // marks the track saved itself, only when its file holds the track as it
  // stands.
  bool entero = !igc && !texto;
  if (igc || texto) {
    if (nombre.Verifica_Existencia_Archivo() && !ultimo_anyadido.Es_NULL()) {
      const int primero = Primero_Sin_Escribir(*this);
      DString bloque;
      // The date and time the reader has at the file's end.
      TTempsUTC anterior = previo.fecha;
      unsigned alturas_bloque = 0;
      // The altitude fields the track's points still held fill, and those
      // the file gives already: a new record without one is marked so.
      unsigned dadas = 0;
      if (igc)
        for (int i = 0; i < escritos; i++)
          if (puntos.Existe(i) && puntos[i].tiempo.Es_Valido()) dadas |= puntos[i].Alturas_Dadas_IGC();
      const unsigned nuevas = dadas & ~previo.alturas;
      dadas |= previo.alturas;
      const int sistema = config_global.Sistema_Guardar;
      for (int i = primero; i < escritos; i++) {
        if (!puntos.Existe(i)) continue;
        DString linea;
        if (igc) {
          const TTempsUTC& tiempo = puntos[i].tiempo;
          if (!anterior.Es_Valido() && tiempo.Es_Valido()) {
            // Nothing the reader takes dates the next B record: the
            // header's date record first.
            lineas_igc::Registro_Fecha(tiempo, bloque);
            anterior = TTempsUTC(TTemps(tiempo.anyo, tiempo.mes, tiempo.dia, 0, 0, 0));
          }
          if (!puntos[i].Guarda_IGC(linea, layout, anterior, &error, dadas)) {
            error << " >>np=" << i;
            return false;
          }
          bloque << linea;
          if (tiempo.Es_Valido()) alturas_bloque |= puntos[i].Alturas_Dadas_IGC();
        } else {
          puntos[i].Graba_Linea_TRK(linea, static_cast<EProyeccion>(sistema));
          bloque << linea << "\r\n";
        }
      }
      if (!bloque.is_null()) {
        puntos_bloqueo.Sale();
        salida.dentro = false;
        const TBloqueIGC registros{bloque, alturas_bloque, anterior};
        const bool ok = igc ? Anyade_IGC_Rapido(*this, previo, nuevas, registros, error)
                            : Anyade_Texto(*this, bloque, sistema, error);
        puntos_bloqueo.Entra();
        salida.dentro = true;
        if (!ok) return false;
      }
    } else if (eliminados > 0) {
      // The file held the dropped points: a whole save would keep the tail
      // alone.
      ficheros_track::Texto_Error_Fichero(50, nombre, error);
      return false;
    } else {
      // The whole file of the points counted, made under the points lock
      // and written without it.
      tiene_g = 0;
      registro_g.Vacia();
      texto_fichero.clear();
      firma_propia = 0;
      Olvida_Anyadido(nombre.c_str());
      puntos_bloqueo.Sale();
      salida.dentro = false;
      const bool ok = Guarda_Sin_Provisionales(*this, escritos, error);
      puntos_bloqueo.Entra();
      salida.dentro = true;
      if (!ok) return false;
      entero = true;
    }
  }
  if (!inicio_cabecera.Es_Valido()) inicio_cabecera = primer_tiempo;
  ultimo_anyadido = ultimo_tiempo;
  // An append: saved when no fix came while the file was written without
  // the lock.
  const bool todos = !entero && escritos == puntos.Numero();
  // Points that wait to be written are never dropped.
  const int quitar = std::min(n - mantener, escritos);
  if (quitar > 0) {
    puntos.Extrae_Primeros(quitar, quitados);
    eliminados += quitar;
  }
  salida.dentro = false;
  puntos_bloqueo.Sale();
  if (todos) TeGuarde();
  return true;
}
