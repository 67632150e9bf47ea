// Waypoint files: dispatch by extension, the own waypoint text format
// (records "G" datum, "U" coordinate kind, "z" extent, then per waypoint
// "W"/"m", "w", "t" and "a" lines; CR LF ended, ";" starts a comment when
// read) and the files of map plug-ins.
#include <cstring>

#include "base/StringNomFitx.hpp"
#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/MonitorProc.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

DString Formato_Desconocido(const TStringNomFitx& name) {
  DString e("Unknown file format: ");
  e << name.c_str();
  return e;
}

// The text of a language line used as a format with one "%s": checked to
// hold only that conversion, else the text without the name.
DString Mensaje_Fichero(const char* formato, const char* name) {
  // "Cannot open %s" passes the test. "100%% of %s" fails it, because the character after the
  // first '%' is not 's', and comes out unformatted.
  const char* p = std::strchr(formato, '%');
  DString out;
  if (p && p[1] == 's' && !std::strchr(p + 2, '%'))
    out.Dsprintf(formato, name);
  else
    out = formato;
  return out;
}

// The coordinate kind written: UTM or latitude and longitude, the only two
// with a text form; other settings write latitude and longitude.
EProyeccion Tipo_Escrito() {
  const int t = config_global.Sistema_Guardar;
  return t == PROY_UTM ? PROY_UTM : PROY_LATLON;
}

}  // namespace

// Drops the record letter and the character after it, cuts at the first line feed and trims: "G
// WGS 84\n" gives "WGS 84". A line of two characters or fewer gives an empty value.
DString Valor_Registro_Texto(const DString& linea) {
  DString v = linea.strlen() > 2 ? linea.SubString(2, linea.strlen()) : DString();
  const int lf = v.strchr('\n');
  if (lf >= 0) v = v.SubString(0, lf);
  v.Saca_EspaciosTabs_AntesDespues();
  return v;
}

// The result tells the caller to stop reading, not that the record was recognised: "G" and "U"
// store their value and still answer false. Only a well-formed extent in an extent-only read
// answers true.
bool TBalizas::Lee_Registro_Cabecera(const DString& linea, int& datum, EProyeccion& kind, bool solo_extremos) {
  switch (linea.IsEmpty() ? 0 : linea[0]) {
    case 'G':
      datum = Lista_Datums().Obten_Datum_Str(Valor_Registro_Texto(linea).c_str());
      return false;
    case 'U':
      kind = static_cast<EProyeccion>(Valor_Registro_Texto(linea).atoi());
      return false;
    case 'z': {
      // A full read skips the stored extent because Lee works it out again from the waypoints.
      if (!solo_extremos) return false;
      Vector<DString> v(4, 4);
      Valor_Registro_Texto(linea).Separa_En_Palabras(",", v, -1, false);
      // Any other number of values leaves the extent untouched, and reading goes on. The four come
      // in the order in which Guarda_WPT writes them.
      if (v.Numero() != 4) return false;
      extremos.Set_Limites_Grados(Datof(v[0].c_str()), Datof(v[1].c_str()), Datof(v[2].c_str()),
                                  Datof(v[3].c_str()));
      return true;
    }
    default:
      return false;
  }
}

bool TBalizas::Lee(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  if (!LeeEx(name, error, monitor, false)) return false;
  extremos.Vacia();
  Incre_Extremos(extremos);
  return true;
}

// Only the own text format can stop early for solo_extremos; GPX and plug-in files are read whole.
bool TBalizas::LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos) {
  // Cleared first, so that an earlier OziExplorer read does not make GravateComo refuse the list
  // loaded now.
  leido_ozi = false;
  if (name.es_extension("WPT") || name.es_extension("MRK") || name.es_extension("MMK"))
    return Lee_WPT(name, error, monitor, solo_extremos);
  if (name.es_extension("GPX") || name.es_extension("KMZ")) return Lee_GPX(name, error, monitor);
  if (EsFicheroWpts_PlugIn(name)) return Lee_Wpts_PlugIn(name, error, monitor);
  error = Formato_Desconocido(name);
  return false;
}

// Narrower than LeeEx: MRK, MMK, KMZ and plug-in files can be read, but saving under those
// extensions ends in the unknown format error.
bool TBalizas::GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  if (name.es_extension("GPX")) {
    nombre = name;
    return Guarda_GPX(name, error, monitor);
  }
  if (name.es_extension("WPT")) {
    // A list read from an OziExplorer file can still go out as GPX, since that branch has returned
    // by now.
    if (leido_ozi) {
      error = Texto_No_Guarda_Ozi;
      return false;
    }
    return Guarda_WPT(name, error, monitor);
  }
  error = Formato_Desconocido(name);
  return false;
}

bool TBalizas::Guarda_WPT(const TStringNomFitx& name, DString& error, TMonitorProc* monitor) {
  TFicheroQOR f;
  if (!f.Abre(name, FQ_WRITE | FQ_TEXT | FQ_SAFE_SAVE)) {
    error = Mensaje_Fichero(Idioma_GPS[51], name.c_str());
    return false;
  }
  // The body fails only when the monitor asks to stop, and it puts no text in error for that.
  if (!Guarda_WPT(f, error, monitor)) {
    f.Cierra();
    return false;
  }
  f.Cierra();
  // Asked after closing, so that an error met while closing counts too. The name changes and
  // TeGuarde runs only past this test.
  if (f.Error_Escritura()) {
    error = Mensaje_Fichero(Idioma_GPS[51], name.c_str());
    return false;
  }
  nombre = name;
  TeGuarde();
  return true;
}

// The datum, "U" and "z" lines must come before the waypoints: the reader parses each waypoint
// with the datum and kind it has met so far.
bool TBalizas::Guarda_WPT(TFicheroQOR& f, DString&, TMonitorProc* monitor) {
  f.separador = 0;
  Lista_Datums().Indica_Datum_Usado(f);
  const EProyeccion kind = Tipo_Escrito();
  DString linea;
  // Kind 0 gets no "U" line; the reader takes a file without one as PROY_UTM.
  if (kind != 0) {
    linea << "U  " << static_cast<int>(kind) << "\r\n";
    f.PonTokenBin(linea.c_str(), linea.strlen());
  }
  TRectCoord r;
  for (int i = 0; i < balizas.Numero(); ++i)
    if (balizas.Ocupado(i)) balizas[i].Incre_Extremos(r);
  double lim[4] = {0, 0, 0, 0};
  // With no extent gathered, the limits stay at zero and the line reads "z
  // 0.000000,0.000000,0.000000,0.000000".
  if (r.rellenado) r.Obten_Limites_Grados(lim[0], lim[1], lim[2], lim[3]);
  linea.Vacia();
  linea.Dsprintf("z  %.6f,%.6f,%.6f,%.6f\r\n", lim[0], lim[1], lim[2], lim[3]);
  f.PonTokenBin(linea.c_str(), linea.strlen());
  if (monitor) monitor->Start(balizas.Numero());
  for (int i = 0; i < balizas.Numero(); ++i) {
    // Free slots write nothing but still count as progress, since the monitor was started with the
    // number of slots.
    if (balizas.Ocupado(i)) balizas[i].Grava_Linea_WPT(f, kind, -1);
    if (monitor) {
      if (monitor->HayStop()) return false;
      monitor->Incre(1);
    }
  }
  f.PonTokenBin("\r\n\r\n", 4);
  return true;
}

bool TBalizas::Lee_WPT(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos) {
  nombre = name;
  TFicheroQOR f;
  if (!f.Abre(name, FQ_READ | FQ_TEXT)) {
    error = Mensaje_Fichero(Idioma_GPS[50], Nombre_Mostrado(name.c_str()).c_str());
    return false;
  }
  const bool ok = Lee_WPT(f, error, monitor, solo_extremos);
  // A read error overrides the parser's result, even when each line read so far was good.
  if (f.Error_Lectura()) {
    error = Mensaje_Fichero(Idioma_GPS[50], Nombre_Mostrado(name.c_str()).c_str());
    return false;
  }
  return ok;
}

// A waypoint line that does not parse is dropped and reading goes on, so the list can hold the
// good waypoints although the result is false. The first line is read ahead to tell the format,
// and the loop then handles it as an ordinary line.
bool TBalizas::Lee_WPT(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_extremos) {
  DString linea;
  f.get_linea(linea);
  // Compares the 11 letters of the product name only; Lee_OZI checks the version.
  if (std::strncmp(linea.c_str(), "OziExplorer", 11) == 0) {
    const bool ok = Lee_OZI(linea, f, error);
    f.Cierra();
    TeGuarde();
    return ok;
  }
  leido_ozi = false;
  // The name is put back after emptying, so the list keeps it whatever Vacia clears.
  const TStringNomFitx guardado = nombre;
  Vacia();
  nombre = guardado;
  // Waypoints that come before any "G" or "U" line are parsed with datum -1 and as UTM.
  int datum = -1;
  EProyeccion kind = PROY_UTM;
  bool fallo = false;
  TBaliza plantilla(nullptr);
  bool con_plantilla = false;
  if (monitor) monitor->Start(static_cast<int>(f.FileSize()));
  int posicion = f.PosActual();
  for (bool primera = true;; primera = false) {
    if (!primera) {
      if (f.eof()) break;
      linea.Vacia();
      f.get_linea(linea);
    }
    if (linea.IsEmpty()) {
      if (f.eof()) break;
      continue;
    }
    // Looked up again for each line, because adding a waypoint changes which is last and may move
    // the storage. Null means no waypoint to attach to, so "w" and "t" lines fill the template and
    // "a" lines go to the list itself. For the lines "w", "W", "w", the first fills the template,
    // the second creates a waypoint from it and the third extends that waypoint.
    TBaliza* ultima = balizas.Numero() > 0 && balizas.Ocupado(balizas.Numero() - 1) ? &balizas[balizas.Numero() - 1]
                                                                                      : nullptr;
    switch (linea[0]) {
      case 'G':
      case 'U':
      case 'z':
        if (Lee_Registro_Cabecera(linea, datum, kind, solo_extremos)) return true;
        break;
      case 'm':
      case 'W': {
        TBaliza* w = new TBaliza(this);
        // Imported before parsing, so that what the line itself sets comes on top. "m" records do
        // not take the template.
        if (linea[0] == 'W' && con_plantilla) w->Importa_Props(plantilla);
        const bool ok = linea[0] == 'W' ? w->Lee_Linea_WPT(linea.c_str(), datum, error, kind)
                                        : w->Lee_Linea_m(linea.c_str(), datum, error, kind);
        if (ok) {
          // The list takes over the object here; one whose line failed is deleted instead.
          Anyade(*w, -1, false);
        } else {
          delete w;
          fallo = true;
        }
        break;
      }
      case 'w':
      case 't':
        if (!ultima) {
          plantilla.Lee_Linea_WPT_Ext(linea.c_str());
          con_plantilla = true;
        } else {
          ultima->Lee_Linea_WPT_Ext(linea.c_str());
        }
        break;
      case 'a':
        if (!ultima)
          Lee_Linea_Contenedor(linea);
        else
          ultima->Lee_Linea_Contenedor(linea);
        break;
      default:
        break;
    }
    if (monitor) {
      if (monitor->HayStop()) return false;
      const int ahora = f.PosActual();
      // The monitor wants steps, not positions: moving from 120 to 180 reports 60. Blank lines
      // skip this block, so their bytes are counted with the next line handled.
      monitor->Incre(ahora - posicion);
      posicion = ahora;
    }
  }
  f.Cierra();
  TeGuarde();
  return !fallo;
}

// Expects the version line, a datum line and two lines that are skipped, then one waypoint per
// line. Unlike the own format, the first bad waypoint ends the read, and those added before it
// stay in the list.
bool TBalizas::Lee_OZI(DString& primera, TFicheroQOR& f, DString& error) {
  leido_ozi = true;
  if (primera != "OziExplorer Waypoint File Version 1.1" && primera != "OziExplorer Waypoint File Version 1.0") {
    error = "Unknown OziExplorer waypoint format";
    return false;
  }
  DString linea;
  f.get_linea(linea);
  const int datum = Lista_Datums().Obten_Datum_Str(linea.c_str());
  if (datum < 0) {
    error = Idioma_GPS[56];
    error << linea;
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    linea.Vacia();
    f.get_linea(linea);
  }
  while (!f.eof()) {
    linea.Vacia();
    f.get_linea(linea);
    // Cut at the line feed and then at the carriage return, so both line endings work and a bare
    // line end counts as blank.
    const int lf = linea.strchr('\n');
    if (lf >= 0) linea = linea.SubString(0, lf);
    const int cr = linea.strchr('\r');
    if (cr >= 0) linea = linea.SubString(0, cr);
    if (linea.IsEmpty()) continue;
    TBaliza* w = new TBaliza(this);
    if (!w->Lee_OZI(linea, datum, error)) {
      delete w;
      return false;
    }
    Anyade(*w, -1, false);
  }
  return true;
}

// The plug-in gets a callback bound to this list and a text to fill. An empty text is a success
// with nothing left to parse; otherwise the text is read as the own format.
bool TBalizas::Lee_Wpts_PlugIn(const TStringNomFitx& name, DString& error, TMonitorProc*) {
  TCallbackPuntosPlugIn callback;
  callback.contexto = this;
  callback.funcion = Anyade_Punto_PlugIn_Balizas;
  DString texto;
  if (!::Lee_Wpts_PlugIn(name, texto, error, &callback)) return false;
  if (texto.IsEmpty()) return true;
  // Opened for reading only, over the buffer of texto, which is declared earlier and so outlives
  // it.
  TFicheroQORdatos memoria(FQ_READ | FQ_TEXT, const_cast<char*>(texto.c_str()), texto.strlen());
  const bool ok = Lee_WPT(memoria, error, nullptr, false);
  if (ok) {
    // The stream reader has put back the name the list had before, so the new one is set here, and
    // only on success.
    Pon_Flag(ELEM_SIN_FICHERO);
    nombre = name;
  }
  return ok;
}
