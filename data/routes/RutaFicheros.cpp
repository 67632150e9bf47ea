// Route files: the own route text format "RTE", GPX "rte" elements read
// into a route, and the route as the competition task of an IGC flight
// record (C records).
//
// RTE, CR LF lines, the record kind in the first character, two spaces
// after it:
//   G  datum name                       U  coordinate kind (when not 0)
//   R  colour,name,width,file word      z  west,south,east,north (degrees)
//   then per route point its waypoint lines (W, w, t, a) and one
//   p  position altitude   line per point of its leg polyline;
//   an empty line pair ends the file.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/StringNomFitx.hpp"
#include "base/FicheroQOR.hpp"
#include "base/ItemXML.hpp"
#include "base/MonitorProc.hpp"
#include "base/PalabrasStr.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/TextoCoord.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Text.hpp"

const char* const Texto_No_Guarda_Ruta_Ozi =
    "Kartovel cannot save routes in the OZI original format. To save in Kartovel format, select 'Save Route As'";

namespace {

const char kNoLeeOzi[] = "Quivet version does not read ozi routes";

DString Formato_Desconocido(const TStringNomFitx& name) {
  DString e("Unknown file format: ");
  e << name.c_str();
  return e;
}

// Language line 50 (cannot open) or 51 (cannot create) of the engine's
// section with the file name.
void Texto_Error_Fichero(int linea, const TStringNomFitx& name, DString& error) {
  const char* defecto = linea == 50 ? "The file %s cannot be opened for reading." : "The file %s cannot be created.";
  error.Dsprintf(Texto_Formato(Idioma_GPS, linea, "s", defecto), Nombre_Mostrado(name.c_str()).c_str());
}

// The line cut at its first line feed and carriage return.
DString Sin_Fin_Linea(const DString& linea) {
  const int fin = linea.strchrs(0, "\r\n");
  return fin >= 0 ? linea.SubString(0, fin) : linea;
}

// Characters a..b-1 of the line as an integer; 0 when empty or missing.
int Entero(const DString& linea, int a, int b) {
  if (linea.strlen() < b) return 0;
  return linea.SubString(a, b).atoi();
}

}  // namespace

bool TRuta::LeeEx(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos) {
  formato_ajeno = false;
  if (!name.es_extension("RTE")) {
    error = Formato_Desconocido(name);
    return false;
  }
  return Lee_RTE(name, error, monitor, solo_extremos);
}

bool TRuta::Lee_RTE(const TStringNomFitx& name, DString& error, TMonitorProc* monitor, bool solo_extremos) {
  formato_ajeno = false;
  nombre = name;
  TFicheroQOR f;
  if (!f.Abre(name, FQ_READ | FQ_TEXT)) {
    Texto_Error_Fichero(50, name, error);
    return false;
  }
  const bool ok = Lee_RTE_Fichero(f, error, monitor, solo_extremos);
  if (f.Error_Lectura()) {
    Texto_Error_Fichero(50, name, error);
    return false;
  }
  return ok;
}

void TRuta::Lee_Punto_Tramo(const DString& linea, int datum, EProyeccion kind) {
  const int n = puntos->Numero();
  if (n == 0 || !puntos->Existe(n - 1)) return;
  DString texto = Valor_Registro_Texto(linea);
  TPalabrasStr palabras(texto, " ", 4);
  TPuntoCoord p;
  if (!p.Lee_Str(palabras, 0, kind)) return;
  if (palabras.Numero() > 3) p.altura = static_cast<float>(Datof(palabras.Trozo(3)));
  if (!Polilinea_Tramo(n - 1)) Pon_Polilinea_Tramo(new TPolilineaCoords(this), n - 1);
  p.Convierte_Datum(datum, -1);
  *Polilinea_Tramo(n - 1)->puntos.Nuevo() = p;
}

bool TRuta::Lee_RTE_Fichero(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_extremos) {
  formato_ajeno = false;
  DString linea;
  f.get_linea(linea);
  if (linea.strncmp("OziExplorer", 11) == 0) {
    error = kNoLeeOzi;
    return false;
  }
  if (monitor) monitor->Start(static_cast<int>(f.FileSize()));
  int datum = -1;
  EProyeccion kind = static_cast<EProyeccion>(0);
  bool fallo = false;
  int posicion = f.PosActual();
  for (bool primera = true;; primera = false) {
    if (!primera) {
      if (f.eof()) break;
      linea.Vacia();
      f.get_linea(linea);
    }
    const int n = puntos->Numero();
    TBaliza* ultima = n > 0 && puntos->Existe(n - 1) ? &(*puntos)[n - 1] : nullptr;
    switch (linea.IsEmpty() ? 0 : linea[0]) {
      case 'G':
      case 'U':
      case 'z':
        if (Lee_Registro_Cabecera(linea, datum, kind, solo_extremos)) return true;
        break;
      case 'R': {
        Vector<DString> v(5, 5);
        Sin_Fin_Linea(linea.SubString(2, linea.strlen())).Separa_En_Palabras(",", v, 5, true);
        if (v.Numero() > 0) color = static_cast<uint32_t>(v[0].atoi());
        if (v.Numero() > 2) ancho_linea = v[2].atoi();
        if (v.Numero() > 3) palabra_fichero = v[3].atoi();
        break;
      }
      case 'W':
      case 'm': {
        auto* w = new TBaliza(this);
        const DString texto = Sin_Fin_Linea(linea);
        const bool ok = linea[0] == 'W' ? w->Lee_Linea_WPT(texto.c_str(), datum, error, kind)
                                        : w->Lee_Linea_m(texto.c_str(), datum, error, kind);
        if (ok) {
          Anyade(*w, -1, false);
        } else {
          delete w;
          fallo = true;
        }
        break;
      }
      case 'w':
        if (ultima) ultima->Lee_Linea_WPT_Ext(linea.c_str());
        break;
      case 'p':
        Lee_Punto_Tramo(linea, datum, kind);
        break;
      case 'a':
        if (ultima) ultima->Lee_Linea_Contenedor(linea);
        break;
      default:
        break;
    }
    if (monitor) {
      if (monitor->HayStop()) return false;
      const int ahora = f.PosActual();
      monitor->Incre(ahora - posicion);
      posicion = ahora;
    }
  }
  f.Cierra();
  TeGuarde();
  return !fallo;
}

bool TRuta::GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc*) {
  TStringNomFitx destino(name);
  destino.Anyade_dir_sinotiene(config_global.Rutas.Copia().c_str());
  if (!destino.es_extension("RTE")) {
    error = Formato_Desconocido(name);
    return false;
  }
  if (formato_ajeno) {
    error = Texto_No_Guarda_Ruta_Ozi;
    return false;
  }
  nombre = destino;
  return Guarda_RTE(error);
}

bool TRuta::Guarda_RTE(DString& error) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_WRITE | FQ_TEXT | FQ_SAFE_SAVE)) {
    Texto_Error_Fichero(51, nombre, error);
    return false;
  }
  Graba_RTE(f, error);
  f.Cierra();
  if (f.Error_Escritura()) {
    Texto_Error_Fichero(51, nombre, error);
    TeModifique();
    return false;
  }
  return true;
}

bool TRuta::Graba_RTE(TFicheroQOR& f, DString&) {
  f.separador = 0;
  Lista_Datums().Indica_Datum_Usado(f);
  const EProyeccion kind = static_cast<EProyeccion>(static_cast<int>(config_global.Sistema_Guardar));
  DString linea;
  if (kind != 0) linea << "U  " << static_cast<int>(kind) << "\r\n";
  // The name is not read back; a ',' in it would move the width and the
  // word after it, and a ';' would cut them off: both are written as blanks.
  DString nombre_ruta(Una_Linea(nombre.nom_fitx_sinext()));
  nombre_ruta.Sustituye(',', ' ');
  nombre_ruta.Sustituye(';', ' ');
  linea << "R  " << static_cast<int>(color) << "," << nombre_ruta << "," << ancho_linea << ","
        << palabra_fichero << "\r\n";
  TRectCoord r;
  Incre_Extremos(r);
  double lim[4] = {0, 0, 0, 0};
  if (r.rellenado) r.Obten_Limites_Grados(lim[0], lim[1], lim[2], lim[3]);
  // Formatted at its own length: a line cut short would lose its line end
  // and glue the next record to it.
  DString caja;
  caja.Dsprintf("z  %.6f,%.6f,%.6f,%.6f\r\n", lim[0], lim[1], lim[2], lim[3]);
  linea << caja;
  f.PonTokenBin(linea.c_str(), linea.strlen());
  for (int i = 0; i < puntos->Numero(); ++i) {
    if (!puntos->Existe(i)) continue;
    (*puntos)[i].Grava_Linea_WPT(f, kind, -1);
    const TPolilineaCoords* tramo = Polilinea_Tramo(i);
    for (int k = 0; tramo && k < tramo->puntos.Numero(); ++k) {
      if (!tramo->puntos.Existe(k)) continue;
      const TPuntoCoord& p = tramo->puntos[k];
      linea = "p  ";
      p.Graba_Str(linea, " ", kind);
      DString altura;
      altura.Dsprintf(" %.1f\r\n", static_cast<double>(p.altura));
      linea << altura;
      f.PonTokenBin(linea.c_str(), linea.strlen());
    }
  }
  f.PonTokenBin("\r\n\r\n", 4);
  TeGuarde();
  return true;
}

bool TRuta::Lee_GPX(TItemXML& rte, DString& error) {
  for (int i = 0; nombre.IsEmpty() && i < Numero_Items(rte); ++i) {
    const TItemXML& h = *Hijo_XML(rte, i);
    if (h.nombre == "name") nombre = h.valor.c_str();
  }
  return puntos->Lee_GPX(rte, "rtept", error);
}

void TRuta::Guarda_Tarea_IGC(DString& out, const TTemps& fecha_vuelo) const {
  const TTemps& d = fecha_tarea;
  char buf[96];
  std::snprintf(buf, sizeof buf, "C%02d%02d%02d%02d%02d%02d%02d%02d%02d", d.dia, d.mes, d.anyo % 100, d.hora, d.minuto,
                static_cast<int>(Segundos_Usables(d.segundos)), fecha_vuelo.dia, fecha_vuelo.mes,
                fecha_vuelo.anyo % 100);
  DString linea(buf);
  for (int k = numero_tarea.strlen(); k < 4; ++k) linea << "0";
  linea << (numero_tarea.strlen() > 4 ? numero_tarea.SubString(0, 4) : numero_tarea);
  std::snprintf(buf, sizeof buf, "%02d", puntos->Numero());
  // IGC files are for other programs: a kept character is '?'.
  linea << buf << kt_platform::DeviceText(Una_Linea(nombre.c_str()).c_str()).c_str() << "\r\n";
  out << linea;
  for (int i = 0; i < puntos->Numero(); ++i) {
    if (!puntos->Existe(i)) continue;
    const TBaliza& b = (*puntos)[i];
    TPuntoCoord p = b.pos;
    p.Convierte_Datum(-1, 0);
    DString posicion;
    Coord_a_String_IGC(p, posicion);
    out << "C" << posicion << kt_platform::DeviceText(Una_Linea(b.nom).c_str()).c_str() << "\r\n";
  }
}

namespace {

// A C record's position "DDMMmmmNDDDMMmmmE" names a point only with its
// hemisphere letters in place and within +-90 / +-180 degrees: a task
// declaration header is digits there.
bool Posicion_IGC_Valida(const DString& linea, const TPuntoCoord& p) {
  const char ns = linea[8], ew = linea[17];
  return (ns == 'N' || ns == 'S') && (ew == 'E' || ew == 'W') && std::fabs(p.y) <= 90.0 && std::fabs(p.x) <= 180.0;
}

}  // namespace

void TRuta::Lee_Linea_C_IGC(const DString& linea, bool primera) {
  if (primera) {
    Vacia();
    fecha_tarea = TTempsUTC(Entero(linea, 5, 7), Entero(linea, 3, 5), Entero(linea, 1, 3), Entero(linea, 7, 9),
                            Entero(linea, 9, 11), Entero(linea, 11, 13));
    numero_tarea = linea.strlen() > 19 ? linea.SubString(19, linea.strlen() < 23 ? linea.strlen() : 23) : DString();
    nombre = linea.strlen() > 25 ? Sin_Fin_Linea(linea.SubString(25, linea.strlen())).c_str() : "";
  } else {
    TPuntoCoord p(0, 0, 0);
    if (linea.strlen() > 1 && Lee_Coord_IGC(p, linea.c_str() + 1) && Posicion_IGC_Valida(linea, p) &&
        (p.x > 1e-9 || p.x < -1e-9) && (p.y > 1e-9 || p.y < -1e-9)) {
      auto* b = new TBaliza(this);
      b->nom = linea.strlen() > 18 ? Sin_Fin_Linea(linea.SubString(18, linea.strlen())) : DString();
      p.Convierte_Datum(0, -1);
      b->pos = p;
      Anyade(*b, -1, false);
    }
  }
  TeGuarde();
}
