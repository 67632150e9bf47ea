// The own track text format ("TRK", also "PLE"): header records, one per
// line and keyed by their first character, then one "T" line per point
// with the point's "t", "a" and "A" lines after it. Lines end with CR LF.
//
//   G  <datum name>         U  <coordinate system>     C  r g b width width_m
//   V  <nine user values>   E  <six words joined by |> z  lon1,lat1,lon2,lat2
//   P Q N J I b D d L M Z R s  texts after the letter and two blanks
//   i j k g e f               texts after the letter and one blank
//   F                         end of the track (never written)
//
// Lines are taken as LineasTRK.hpp says, by the append too: a "VOID" line
// is an empty line and the reading goes on to the file's end.
//
// "i" lines carry the IGC I record of the points' extension values; a
// layout holding fields this program registered writes one "i" line per
// "LXQK FIELD:" description line before the "i" line of the I record.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/FicheroQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/PalabrasStr.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/LineasTRK.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"

namespace {

const char kPuntosAberrantes[] = "There are some aberrant points in this track";
const char kPrefijoCampo[] = "LXQK FIELD";

// "X  text" CR LF when the text is not empty. A line end inside the text
// would start a record of its own: it is written as a blank. In a free text
// a ';' would start a comment for the reader: it is written as ','. File
// names are written as they are.
void Texto(DString& out, const char* clave, const DString& valor) {
  if (!valor.is_null()) out << clave << Una_Linea_Propia(valor) << "\r\n";
}

void Texto_Fichero(DString& out, const char* clave, const DString& valor) {
  if (!valor.is_null()) out << clave << Una_Linea(valor) << "\r\n";
}

// Words of a value split at `sep`, empty words dropped.
void Palabras(const char* valor, const char* sep, Vector<DString>& w, int max) {
  DString v(valor);
  v.Separa_En_Palabras(sep, w, max, false);
}

int Entero(const DString& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 10)); }

double Numero(const DString& s) { return std::strtod(s.c_str(), nullptr); }

// A number held to what a float holds.
float Numero_Float(const DString& s) {
  const double v = Numero(s);
  if (!(v == v)) return 0.0f;
  return static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, v)));
}

// The words of the "E" record that carry times; a blank text would be
// dropped by the reader and move the words after it.
DString Palabra_No_Vacia(const DString& s) { return s.is_null() ? DString("0") : s; }

}  // namespace

bool TVolGPS::Guarda_TRK_Archivo(DString& error, TMonitorProc* monitor) {
  // A name whose extension names the format in any case is kept as typed:
  // "x.trk" is another file than "x.TRK" on Linux.
  if (!nombre.es_extension("PLE") && !nombre.es_extension("TRK")) {
    TStringNomFitx trk(nombre);
    trk.Cambia_Ext("TRK");
    Cambia_Nombre(trk);
  }
  TCriticalSectionQOREntra fichero(bloqueo_fichero);
  TTempsUTC ultimo;
  return ficheros_track::Guarda_Entero(*this, false, false, -1, error, monitor, ultimo);
}

bool TVolGPS::Guarda_TRK(TFicheroQOR& f, TMonitorProc* monitor) {
  f.separador = 0;
  DString cab;
  DString datum;
  Lista_Datums().Obten_Str(datum, -1);
  cab << "G  " << datum << "\r\n";
  const int sistema = config_global.Sistema_Guardar;
  cab << "U  " << sistema << "\r\n";
  Texto(cab, "P  ", descripcion_registrador);
  Texto(cab, "Q  ", serie_registrador);
  Texto(cab, "N  ", piloto);
  Texto(cab, "J  ", nombre_cabecera2);
  Texto_Fichero(cab, "I  ", fichero_icono);
  Texto_Fichero(cab, "b  ", fichero_icono_3d);
  Texto(cab, "D  ", despegue);
  Texto(cab, "d  ", aterrizaje);
  DString linea;
  linea.Dsprintf("C  %d %d %d %d %f\r\n", static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                 static_cast<int>((color >> 16) & 0xFF), ancho_linea, ancho_linea_m);
  cab << linea;
  if (tiene_dif_horaria) {
    DString h;
    dif_horaria.A_str_Hora(h, true, true, true);
    cab << "L  " << h << "\r\n";
  }
  linea.Dsprintf("V  %f %f %d %d %d %d %f %f %d\r\n", static_cast<double>(vario_min_usuario),
                 static_cast<double>(vario_max_usuario), valor_campo_132, altura_max_usuario, entero_v,
                 altura_min_usuario, distancia_usuario, static_cast<double>(energia_usuario), flag_v ? 1 : 0);
  cab << linea;
  Vector<DString> piezas(8, 8);
  descripcion.Separa_En_Palabras("\r", piezas, -1, false);
  for (int i = 0; i < piezas.Numero(); i++) {
    piezas[i].Elimina_Caracter('\n');
    cab << "M  " << Una_Linea_Propia(piezas[i]) << "\r\n";
  }
  Texto(cab, "Z  ", segundo_piloto);
  Texto(cab, "R  ", polar);
  Texto(cab, "s  ", nombre_corto);
  {
    TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
    DString fecha, duracion;
    fecha_cabecera.A_str_dd_mmm_aa__hora(fecha);
    duracion_cabecera.A_str_Hora(duracion, true, true, true);
    cab << "E " << (sin_tiempos ? 1 : 0) << "|" << (con_fecha ? 1 : 0) << "|" << Palabra_No_Vacia(fecha) << "|"
        << Palabra_No_Vacia(duracion) << "|" << (tiempos_editables ? 1 : 0) << "|" << puntos.Numero() << "\r\n";
  }
  DString lineas_i;
  ficheros_track::Lineas_Registro_I(*this, lineas_i);
  Vector<DString> li(4, 4);
  lineas_i.Separa_En_Palabras("\r\n", li, -1, false);
  for (int i = 0; i < li.Numero(); i++) cab << "i " << li[i] << "\r\n";
  Texto(cab, "j ", id_concurso);
  Texto(cab, "k ", clase_concurso);
  Texto(cab, "g ", id_planeador);
  Texto(cab, "e ", tipo_planeador);
  Texto(cab, "f ", id_usuario);
  TRectCoord r;
  if (Incre_Extremos(r) && r.rellenado) {
    double x1, y1, x2, y2;
    r.Obten_Limites_Grados(x1, y1, x2, y2);
    linea.Dsprintf("z  %.6f,%.6f,%.6f,%.6f\r\n", x1, y1, x2, y2);
    cab << linea;
  }
  f << cab.c_str();

  TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
  const int n = puntos.Numero();
  if (monitor) monitor->Start(n);
  const EProyeccion proy = static_cast<EProyeccion>(sistema);
  DString bloque;
  for (int i = 0; i < n; i++) {
    if (puntos.Existe(i)) {
      DString t;
      puntos[i].Graba_Linea_TRK(t, proy);
      bloque << t << "\r\n";
    }
    if (bloque.strlen() > 60000 || i == n - 1) {
      f << bloque.c_str();
      bloque.Vacia();
    }
    if (monitor) monitor->Incre(1);
  }
  f.Flush();
  const bool ok = !f.Error_Escritura();
  f.Cierra();
  if (ok) TeGuarde();
  return ok;
}

bool TVolGPS::Lee_TRK_Archivo(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor,
                              bool solo_cabecera) {
  nombre = fichero;
  if (fichero.is_null()) return true;
  return ficheros_track::Lee_Fichero_Texto(
      fichero, error, [&](TFicheroQOR& f) { return Lee_TRK(f, error, monitor, solo_cabecera); });
}

namespace {

// The reading state of one text track file.
struct TLecturaTRK {
  explicit TLecturaTRK(TVolGPS& track) : t(track) {}
  TVolGPS& t;
  // The datum and system the "T" lines are read in.
  lineas_trk::TEstado estado;
  // Index of the point the "t", "a" and "A" lines that follow belong to
  // (-1 before the first "T" line). An index, never a pointer: a header
  // line or a new point may move the point block.
  int ultimo = -1;
  TCampos registrados;
};

// Texts that must hold at least one character to be taken.
void Texto_Si_Hay(DString& destino, const DString& linea) {
  DString v = lineas_trk::Recortado(linea);
  if (!v.is_null()) destino = v;
}

void Lee_C(TVolGPS& t, const DString& linea) {
  Vector<DString> w(8, 8);
  Palabras(lineas_trk::Recortado(linea).c_str(), " ", w, 20);
  if (w.Numero() >= 3) {
    t.color = (static_cast<uint32_t>(Entero(w[0]) & 0xFF)) | (static_cast<uint32_t>(Entero(w[1]) & 0xFF) << 8) |
              (static_cast<uint32_t>(Entero(w[2]) & 0xFF) << 16);
  }
  if (w.Numero() >= 4) t.ancho_linea = Entero(w[3]);
  if (w.Numero() >= 5) t.ancho_linea_m = Numero(w[4]);
}

void Lee_V(TVolGPS& t, const DString& linea) {
  Vector<DString> w(10, 10);
  Palabras(lineas_trk::Recortado(linea).c_str(), " ", w, 20);
  const int n = w.Numero();
  if (n >= 2) {
    t.vario_min_usuario = static_cast<float>(Entero(w[0]));
    t.vario_max_usuario = static_cast<float>(Entero(w[1]));
  }
  if (n >= 5) {
    t.valor_campo_132 = Entero(w[2]);
    t.altura_max_usuario = Entero(w[3]);
    t.entero_v = Entero(w[4]);
  }
  if (n >= 7) {
    t.altura_min_usuario = Entero(w[5]);
    t.distancia_usuario = static_cast<double>(Entero(w[6]));
  }
  if (n >= 9) {
    t.energia_usuario = Numero_Float(w[7]);
    t.flag_v = Entero(w[8]) != 0 ? 1 : 0;
  }
}

// The shortest "T" line a point takes [bytes]: the reservation a count asks
// for is held to what the rest of the file can hold.
const int kBytesPuntoTRK = 24;

// The count of the "E" record reserves the point block only while the track
// holds no point: a header after a point line leaves the block as it is.
void Lee_E(TVolGPS& t, const DString& linea, bool reserva, int64_t restantes) {
  Vector<DString> w(8, 8);
  Palabras(lineas_trk::Recortado(linea).c_str(), "|", w, 13);
  const int n = w.Numero();
  if (n >= 2) {
    t.sin_tiempos = Entero(w[0]) != 0 ? 1 : 0;
    t.con_fecha = Entero(w[1]) != 0 ? 1 : 0;
  }
  if (n >= 5) t.tiempos_editables = Entero(w[4]) != 0 ? 1 : 0;
  if (n >= 6 && reserva && t.Numero_Puntos() == 0) t.Reserva_Puntos(Entero(w[5]), restantes, kBytesPuntoTRK);
}

// A "z" record: true when it holds exactly four numbers.
bool Lee_z(TVolGPS& t, const DString& linea) {
  Vector<DString> w(4, 4);
  Palabras(lineas_trk::Recortado(linea).c_str(), ",", w, 8);
  if (w.Numero() != 4) return false;
  t.extension_fichero.Set_Limites_Grados(Numero(w[0]), Numero(w[1]), Numero(w[2]), Numero(w[3]));
  return true;
}

void Lee_i(TLecturaTRK& l, const DString& linea) {
  const DString v = lineas_trk::Valor(linea);
  if (v.strncmp(kPrefijoCampo, static_cast<int>(sizeof kPrefijoCampo) - 1) == 0) {
    TPuntVol::Anyade_Campo_IGC(v, l.registrados);
    return;
  }
  l.t.registro_i = v;
  Lee_Registro_I_IGC(l.t.layout, v, &l.registrados);
}

// The point of the last "T" line, under the points lock, handed to f.
template <class F>
void Con_Ultimo(TLecturaTRK& l, F f) {
  TCriticalSectionQOREntra bloqueo(l.t.Bloqueo_Puntos());
  if (l.ultimo >= 0 && l.t.puntos.Existe(l.ultimo)) f(l.t.puntos[l.ultimo]);
}

// A linked-file line given to the last point.
void Lee_Fichero(TLecturaTRK& l, const DString& linea, bool segmento) {
  Con_Ultimo(l, [&](TPuntVol& p) { ficheros_track::Anyade_Ficheros_Linea(l.t, p, linea, segmento); });
}

}  // namespace

bool TVolGPS::Lee_TRK(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_cabecera) {
  necesita_recalculo = 1;
  registro_final = 0;
  tiene_dif_horaria = 0;
  descripcion.Vacia();
  TLecturaTRK l(*this);
  if (monitor) {
    monitor->Start(static_cast<int>(f.FileSize()));
    monitor->Pon_Pos(0);
  }
  const bool reserva = Numero_Puntos() == 0;
  DString linea;
  while (lineas_trk::Siguiente(f, linea)) {
    switch (linea[0]) {
      case 'T': {
        TCriticalSectionQOREntra bloqueo(Bloqueo_Puntos());
        TPuntVol* p = puntos.Nuevo();
        l.ultimo = puntos.Numero() - 1;
        if (!p->Lee_Linea_TRK(linea, l.estado.sistema)) {
          error = kPuntosAberrantes;
        } else {
          p->Convierte_Datum(l.estado.datum, -1);
        }
        break;
      }
      case 't':
        Con_Ultimo(l, [&](TPuntVol& p) { p.Lee_Linea_Tramo(linea); });
        break;
      case 'a':
        Lee_Fichero(l, linea, false);
        break;
      case 'A':
        Lee_Fichero(l, linea, true);
        break;
      case 'G':
      case 'U':
      case 'F':
        lineas_trk::Lee_Registro(linea, l.estado);
        if (l.estado.desconocido) {
          ficheros_track::Texto_Datum_Desconocido(l.estado.nombre_datum.c_str(), error);
          return false;
        }
        if (l.estado.final) registro_final = 1;
        break;
      case 'P': descripcion_registrador = lineas_trk::Recortado(linea); break;
      // The writer puts two blanks after the letter; the serial is kept
      // with its own blanks.
      case 'Q': serie_registrador = lineas_trk::Valor(linea, 3); break;
      case 'N': Texto_Si_Hay(piloto, linea); break;
      case 'J': Texto_Si_Hay(nombre_cabecera2, linea); break;
      case 'I': Texto_Si_Hay(fichero_icono, linea); break;
      case 'b': Texto_Si_Hay(fichero_icono_3d, linea); break;
      case 'D': Texto_Si_Hay(despegue, linea); break;
      case 'd': Texto_Si_Hay(aterrizaje, linea); break;
      case 'C': Lee_C(*this, linea); break;
      case 'L':
        if (linea.strlen() > 3) {
          dif_horaria.Lee_Hora(linea.c_str() + 3);
          tiene_dif_horaria = 1;
        }
        break;
      case 'V': Lee_V(*this, linea); break;
      case 'M':
        if (!descripcion.is_null()) descripcion << "\r\n";
        descripcion << lineas_trk::Valor(linea, 3);
        break;
      case 'Z': segundo_piloto = lineas_trk::Recortado(linea); break;
      case 'R': polar = lineas_trk::Recortado(linea); break;
      case 's': nombre_corto = lineas_trk::Recortado(linea); break;
      case 'E':
        Lee_E(*this, linea, reserva, static_cast<int64_t>(f.FileSize()) - f.PosActual());
        break;
      case 'i': Lee_i(l, linea); break;
      case 'j': id_concurso = lineas_trk::Recortado(linea); break;
      case 'k': clase_concurso = lineas_trk::Recortado(linea); break;
      case 'g': id_planeador = lineas_trk::Recortado(linea); break;
      case 'e': tipo_planeador = lineas_trk::Recortado(linea); break;
      case 'f': id_usuario = lineas_trk::Recortado(linea); break;
      case 'z':
        if (solo_cabecera && Lee_z(*this, linea)) return true;
        break;
      default:
        break;
    }
    if (registro_final) break;
    if (monitor) {
      monitor->Pon_Pos(f.PosActual());
      if (monitor->HayStop()) {
        ficheros_track::Texto_Parado(error);
        return false;
      }
    }
  }
  return true;
}
