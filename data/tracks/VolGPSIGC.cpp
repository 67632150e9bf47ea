// Reading IGC flight records (the FAI format): one record per line, its
// kind in the first character. A (recorder), H (headers), I (extension
// layout), B (fixes), C (task), G (security record), and L records: the
// program's own keys ("LXQK     ICON:", "LXQK POINTSCOUNT:"...) carry the
// track's display settings and texts, and after the first fix they belong
// to the last point read (segment names, attributes, linked files, an
// altitude field whose 0 is none: that mark belongs to the B record it
// follows, and goes with one the reader refuses). The lines are walked,
// and the dates, altitude fields and marks read, as LineasIGC.hpp gives
// them (the append reads a file the same way).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/FicheroQOR.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/MonitorProc.hpp"
#include "base/Registra.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Campos.hpp"
#include "data/tracks/FicherosTrackInternal.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "data/tracks/LineasIGC.hpp"
#include "data/tracks/TareaIGC.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

const char kSinFecha[] = "Record HFDTE is necesary in the file to select a date";
const char kErrorPuntos[] = "Error reading IGC points";
const char kModificado[] = "Detected modified Kartovel IGC file ";
// The shortest B record with its line end [bytes]: a count a header gives
// is held to what the rest of the file can hold.
const int kBytesPuntoIGC = 37;
const int kMaxPuntosCabecera = 10000000;

enum EAccionL {
  L_NADA,
  L_ICONO,
  L_ICONO_3D,
  L_EMAIL,
  L_POLAR,
  L_ATERRIZAJE,
  L_NOMBRE_CORTO,
  L_USUARIO,
  L_COLOR,
  L_ANCHO,
  L_ANCHO_M,
  L_CAMPO,
  L_CUENTA,
  L_EXTENSION,
  L_TRX,
  L_TRC,
  L_TRA,
  L_TTA,
  L_SIN_ALTURA
};

struct TClaveL {
  const char* clave;
  int n;
  EAccionL accion;
};

// Header L records, tested in order; the first match wins.
const TClaveL kClavesCabecera[] = {
    {"LKARTOVELVERSION", 16, L_NADA},     {"LXQK     VERSION", 16, L_NADA},
    {"LKARTOVELICON", 13, L_ICONO},       {"LXQK     ICON", 13, L_ICONO},
    {"LKARTOVEL3DIC", 13, L_ICONO_3D},    {"LXQK     3DIC", 13, L_ICONO_3D},
    {"LKARTOVELEMAIL", 14, L_EMAIL},      {"LXQK     EMAIL", 14, L_EMAIL},
    {"LXQK     POLAR", 14, L_POLAR},      {"LXQK     LANDING:", 17, L_ATERRIZAJE},
    {"LXQK     SHORTNAME:", 19, L_NOMBRE_CORTO},
    {"LKARTOVELUSERID", 15, L_USUARIO},   {"LXQK     USERID", 15, L_USUARIO},
    {"LKARTOVELCOLOR", 14, L_COLOR},      {"LXQK     COLOR", 14, L_COLOR},
    {"LKARTOVELWIDTH", 14, L_ANCHO},      {"LXQK     WIDTH", 14, L_ANCHO},
    {"LXQK     WIDT_M", 15, L_ANCHO_M},   {"LXQK FIELD", 10, L_CAMPO},
    {"LXQK POINTSCOUNT", 16, L_CUENTA},   {"LXQK COORDBOX", 13, L_EXTENSION},
};

// L records after the first fix, tested in order.
const TClaveL kClavesPunto[] = {
    {"LKARTOVELVERSION", 16, L_NADA}, {"LXQK     VERSION", 16, L_NADA}, {"LKARTOVELTRX", 12, L_TRX},
    {"LXQK     TRX", 12, L_TRX},      {"LKARTOVELTRC", 12, L_TRC},      {"LXQK     TRC", 12, L_TRC},
    {"LKARTOVELTRA", 12, L_TRA},      {"LXQK     TRA", 12, L_TRA},      {"LXQK     TTA", 12, L_TTA},
    {ficheros_track::kClaveSinAlturaIGC, sizeof ficheros_track::kClaveSinAlturaIGC - 1, L_SIN_ALTURA},
};

template <size_t N>
EAccionL Busca_Clave(const TClaveL (&tabla)[N], const DString& linea, bool& encontrada) {
  for (const TClaveL& c : tabla) {
    if (std::strncmp(linea.c_str(), c.clave, static_cast<size_t>(c.n)) == 0) {
      encontrada = true;
      return c.accion;
    }
  }
  encontrada = false;
  return L_NADA;
}

// The text after the first ":" when that is not the first character.
bool Valor_L(const DString& linea, DString& valor) {
  const int k = linea.strchr(':');
  if (k <= 0) return false;
  valor = linea.c_str() + k + 1;
  return true;
}

bool Digitos(const char* s, int n) {
  for (int i = 0; i < n; i++) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

int Entero(const char* s, int n) {
  char buf[8];
  std::memcpy(buf, s, static_cast<size_t>(n));
  buf[n] = 0;
  return std::atoi(buf);
}

// The reading state of one flight record.
struct TLecturaIGC {
  TLecturaIGC(TVolGPS& track, TFicheroQOR& fichero, bool cabecera)
      : t(track), f(fichero), solo_cabecera(cabecera) {}
  TVolGPS& t;
  TFicheroQOR& f;
  bool solo_cabecera;
  TCampos registrados;
  bool primera_c = true;
  bool tarea_cerrada = false;  // a second declaration header was read
  bool primera_linea = true;
  bool visto_g = false;
  int64_t largo_firmado = 0;
  int largo_b_min = -1;
  int largo_b_max = -1;
  bool terminado = false;  // the header-only read found the extent
  // The fixes an own "no altitude" mark names fields of (indexes, in
  // order): a fix left with no field has no altitude.
  std::vector<int> marcados;
};

// An H record other than the date (the line walk reads that).
void Lee_H(TLecturaIGC& l, const DString& linea) {
  TVolGPS& t = l.t;
  DString valor;
  const bool con_valor = linea.strlen() >= 5 && Valor_L(linea, valor);
  if (!con_valor) {
    // Kept (a header without a value such as "HFFRSSECURITYOK" is still
    // the recorder's), so that a save writes it back.
    t.registros_h << linea << "\r\n";
    return;
  }
  valor.Saca_Espacios_AntesDespues();
  const char* codigo = linea.c_str() + 2;
  auto es = [&](const char* c) { return std::strncmp(codigo, c, 3) == 0; };
  if (es("PLT")) t.piloto = valor;
  else if (es("TZO")) {
    t.dif_horaria = TDifTemps(-static_cast<double>(std::atoi(valor.c_str())) * 3600.0);
    t.tiene_dif_horaria = 1;
  } else if (es("SIT")) t.despegue = valor;
  else if (es("GTY")) t.tipo_planeador = valor;
  else if (es("GID")) t.id_planeador = valor;
  else if (es("CID")) t.id_concurso = valor;
  else if (es("CCL")) t.clase_concurso = valor;
  else if (es("SCM")) t.segundo_piloto = valor;
  else if (es("PRS")) t.sensor_presion = valor;
  else if (es("DTM")) {
  } else {
    t.registros_h << linea << "\r\n";
  }
}

void Lee_A(TVolGPS& t, const DString& linea) {
  t.registro_a = linea;
  t.registro_a << "\r\n";
  const int desde = (linea.strncmp("AXXX", 4) == 0 || linea.strncmp("AXQK", 4) == 0) ? 4 : 1;
  DString texto(linea.strlen() > desde ? linea.c_str() + desde : "");
  texto.Saca_Espacios_AntesDespues();
  Vector<DString> w(2, 2);
  texto.Separa_En_Palabras("|", w, 2, false);
  if (w.Numero() > 0) t.descripcion_registrador = w[0];
  if (w.Numero() > 1) t.serie_registrador = w[1];
}

// At the first fix of a track with no room set aside (no own point count in
// the header): one packed block for as many fixes as the rest of the file
// holds at this fix's length (B records of a file are of one length), not
// one allocation per fix.
void Reserva_Fijos(TLecturaIGC& l, const DString& linea) {
  if (l.t.puntos.Numero() > 0 || l.t.puntos.Capacidad() > 0) return;
  const int largo = linea.strlen() + 1;
  const int64_t resto = static_cast<int64_t>(l.f.FileSize()) - lineas_igc::Posicion(l.f) + largo;
  if (resto <= 0) return;
  const int64_t n = std::min<int64_t>(resto / largo, kMaxPuntosCabecera);
  l.t.Reserva_Puntos(static_cast<int>(n), resto, largo);
}

// The fix of a B record read with the date `fecha`; false when refused.
bool Lee_B(TLecturaIGC& l, const DString& linea, TTempsUTC& fecha, DString& error) {
  Reserva_Fijos(l, linea);
  TPuntVol nuevo;
  if (!nuevo.Lee_Registro_B_IGC(linea, fecha, l.t.layout)) {
    error = kErrorPuntos;
    return false;
  }
  {
    TCriticalSectionQOREntra bloqueo(l.t.Bloqueo_Puntos());
    // Room doubles (a file without the own point count says nothing of its
    // size): the vector's own fixed step would copy its pointers for every
    // thousand fixes.
    const int n = l.t.puntos.Numero();
    if (n >= l.t.puntos.Capacidad()) l.t.puntos.Reserva(n < 512 ? 1024 : 2 * n, false);
    *l.t.puntos.Nuevo() = nuevo;
  }
  const int n = linea.strlen();
  if (l.largo_b_min < 0 || n < l.largo_b_min) l.largo_b_min = n;
  if (n > l.largo_b_max) l.largo_b_max = n;
  return true;
}

void Lee_L_Cabecera(TLecturaIGC& l, const DString& linea) {
  TVolGPS& t = l.t;
  bool encontrada;
  const EAccionL accion = Busca_Clave(kClavesCabecera, linea, encontrada);
  if (!encontrada) {
    t.descripcion << (linea.c_str() + 1) << "\r\n";
    return;
  }
  DString valor;
  const bool con_valor = Valor_L(linea, valor);
  switch (accion) {
    case L_ICONO: if (con_valor) t.fichero_icono = valor; break;
    case L_ICONO_3D: if (con_valor) t.fichero_icono_3d = valor; break;
    case L_EMAIL: if (con_valor) t.email = valor; break;
    case L_POLAR: if (con_valor) t.polar = valor; break;
    case L_ATERRIZAJE: if (con_valor) t.aterrizaje = valor; break;
    case L_NOMBRE_CORTO: if (con_valor) t.nombre_corto = valor; break;
    case L_USUARIO: if (con_valor) t.id_usuario = valor; break;
    case L_COLOR:
      if (con_valor && valor.strlen() >= 9 && Digitos(valor.c_str(), 9)) {
        const char* v = valor.c_str();
        t.color = static_cast<uint32_t>(Entero(v, 3)) + static_cast<uint32_t>(Entero(v + 3, 3)) * 256u +
                  static_cast<uint32_t>(Entero(v + 6, 3)) * 65536u;
      }
      break;
    case L_ANCHO: if (con_valor) t.ancho_linea = std::atoi(valor.c_str()); break;
    case L_ANCHO_M: if (con_valor) t.ancho_linea_m = std::strtod(valor.c_str(), nullptr); break;
    case L_CAMPO: TPuntVol::Anyade_Campo_IGC(linea, l.registrados); break;
    case L_CUENTA:
      if (linea.strlen() > 17) {
        const long n = std::strtol(linea.c_str() + 17, nullptr, 10);
        if (n > 0 && n < kMaxPuntosCabecera && t.Numero_Puntos() == 0) {
          t.Reserva_Puntos(static_cast<int>(n), static_cast<int64_t>(l.f.FileSize()) - l.f.PosActual(),
                           kBytesPuntoIGC);
        }
      }
      break;
    case L_EXTENSION: {
      if (!l.solo_cabecera || linea.strlen() <= 14) break;
      DString texto(linea.c_str() + 14);
      const int k = texto.strchr('\n');
      if (k >= 0) texto = texto.SubString(0, k);
      texto.Saca_Espacios_AntesDespues();
      Vector<DString> w(4, 4);
      texto.Separa_En_Palabras(",", w, 8, false);
      if (w.Numero() != 4) break;
      double v[4];
      for (int i = 0; i < 4; i++) v[i] = std::strtod(w[i].c_str(), nullptr);
      t.extension_fichero.Set_Limites_Grados(v[0], v[1], v[2], v[3]);
      l.terminado = true;
      break;
    }
    default:
      break;
  }
}

// p is the track's last point, already in the list.
void Nombre_Tramo(TVolGPS& t, TPuntVol& p, const char* texto) {
  if (!p.tramo) {
    p.tramo = new TDatosTramoTrack;
    t.bloques.Invalida();
  }
  p.tramo->nombre << texto << "\r\n";
}

void Lee_L_Punto(TLecturaIGC& l, const DString& linea) {
  TVolGPS& t = l.t;
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  const int n = t.puntos.Numero();
  if (n == 0 || !t.puntos.Existe(n - 1)) return;
  TPuntVol& p = t.puntos[n - 1];
  bool encontrada;
  const EAccionL accion = Busca_Clave(kClavesPunto, linea, encontrada);
  if (!encontrada) {
    Nombre_Tramo(t, p, linea.c_str() + 1);
    return;
  }
  switch (accion) {
    case L_TRX: p.Lee_Linea_TRX(DString(linea.c_str() + 12)); break;
    case L_TRC: Nombre_Tramo(t, p, linea.c_str() + 12); break;
    case L_TRA: ficheros_track::Anyade_Ficheros_Linea(t, p, linea, false); break;
    case L_TTA: ficheros_track::Anyade_Ficheros_Linea(t, p, linea, true); break;
    case L_SIN_ALTURA:
      // The 0 of these fields of the B record is none.
      lineas_igc::Aplica_Marca(p, lineas_igc::Campos_Marca(linea));
      if (l.marcados.empty() || l.marcados.back() != n - 1) l.marcados.push_back(n - 1);
      break;
    default: break;
  }
}

// Points read with an altitude column that is 0 (or none) everywhere keep
// no altitude from it; a marked fix left with no field has none.
void Limpia_Alturas(TVolGPS& t, const std::vector<int>& marcados) {
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  bool gps = false, baro = false;
  const int n = t.puntos.Numero();
  for (int i = 0; i < n; i++) {
    if (!t.puntos.Existe(i)) continue;
    if (lineas_igc::Altura_Dada(t.puntos[i].altura_gps)) gps = true;
    if (lineas_igc::Altura_Dada(t.puntos[i].altura_baro)) baro = true;
  }
  if (gps && baro) return;
  for (int i = 0; i < n; i++) {
    if (!t.puntos.Existe(i)) continue;
    TPuntVol& p = t.puntos[i];
    if (!gps) p.altura_gps = kAlturaNula;
    if (!baro) p.altura_baro = kAlturaNula;
    p.coord.altura = p.Altitud_Preferida();
  }
  for (const int i : marcados)
    if (t.puntos.Existe(i)) lineas_igc::Altura_Marcado(t.puntos[i]);
}

// The whole file, or its first n bytes, as read from position 0.
bool Lee_Bytes(TFicheroQOR& f, int64_t n, std::vector<char>& datos) {
  if (n < 0 || n > static_cast<int64_t>(f.FileSize())) return false;
  datos.assign(static_cast<size_t>(n) + 1, 0);
  return n == 0 || f.LeeBytesPos(0, datos.data(), static_cast<int>(n));
}

void Comprueba_Firma(TLecturaIGC& l) {
  TVolGPS& t = l.t;
  if (!l.visto_g) return;
  std::vector<char> datos;
  if (!t.Tiene_Firma_Propia()) {
    // Every byte: a NUL (a card's unwritten block) does not end the text.
    const int64_t n = static_cast<int64_t>(l.f.FileSize());
    if (Lee_Bytes(l.f, n, datos)) t.texto_fichero.assign(datos.data(), static_cast<size_t>(n));
    return;
  }
  if (Lee_Bytes(l.f, l.largo_firmado, datos) &&
      Verifica_Firma_Track(datos.data(), static_cast<int>(l.largo_firmado), t.registro_g.c_str())) {
    t.firma_propia = 1;
    return;
  }
  DString aviso(kModificado);
  aviso << Nombre_Mostrado(t.nombre.c_str()) << " " << t.registro_g;
  Registra_Log_Global(aviso.c_str());
  t.tiene_g = 0;
  t.firma_propia = 0;
  t.registro_g.Vacia();
}

// Whether the next line is a fix: its first character, looked at and given
// back.
bool Sigue_B(TFicheroQOR& f) {
  char c = 0;
  return f.Mira_Car_Texto(c) && c == 'B';
}

}  // namespace

bool TVolGPS::Lee_IGC_Fichero(const TStringNomFitx& fichero, DString& error, TMonitorProc* monitor,
                              bool solo_cabecera) {
  nombre = fichero;
  return ficheros_track::Lee_Fichero_Texto(
      fichero, error, [&](TFicheroQOR& f) { return Lee_IGC(f, error, monitor, solo_cabecera); });
}

bool TVolGPS::Lee_IGC_Memoria(const DString& texto, DString& error, TMonitorProc* monitor) {
  std::vector<char> copia(texto.c_str(), texto.c_str() + texto.strlen());
  copia.push_back(0);
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, copia.data(), texto.strlen());
  if (!Lee_IGC(f, error, monitor, false)) return false;
  texto_fichero = texto.c_str();
  return true;
}

bool TVolGPS::Lee_IGC(TFicheroQOR& f, DString& error, TMonitorProc* monitor, bool solo_cabecera) {
  texto_fichero.clear();
  registro_g.Vacia();
  registro_a.Vacia();
  registros_h.Vacia();
  registro_i.Vacia();
  registro_h2.Vacia();
  tiene_dif_horaria = 0;
  tiene_g = 0;
  firma_propia = 0;
  con_extension = 1;
  delete tarea;
  tarea = nullptr;
  TLecturaIGC l(*this, f, solo_cabecera);
  if (monitor) {
    monitor->Start(static_cast<int>(f.FileSize()));
    monitor->Pon_Pos(0);
  }
  unsigned lineas = 0;
  lineas_igc::TLineas recorrido(f);
  lineas_igc::TLineas::ETipo tipo;
  DString linea;
  while (recorrido.Siguiente(linea, tipo)) {
    switch (linea[0]) {
      case 'A': Lee_A(*this, linea); break;
      case 'H':
        if (tipo != lineas_igc::TLineas::FECHA) Lee_H(l, linea);
        break;
      case 'I':
        registro_i = linea;
        registro_i << "\r\n";
        Lee_Registro_I_IGC(layout, linea, &l.registrados);
        break;
      case 'B': recorrido.Fijo(Lee_B(l, linea, recorrido.Fecha(), error)); break;
      case 'G':
        if (!l.primera_linea) {
          l.visto_g = true;
          tiene_g = 1;
          registro_g << linea;
        }
        break;
      case 'C':
        // A file that declares its task again (a header, date and time in
        // digits, after the first) holds the same task twice: the task ends.
        if (!l.primera_c && linea.strlen() >= 13 && Digitos(linea.c_str() + 1, 12)) l.tarea_cerrada = true;
        if (l.tarea_cerrada) break;
        if (!tarea) tarea = Crea_Tarea_IGC(*this);
        tarea->Lee_Linea_C_IGC(linea, l.primera_c);
        l.primera_c = false;
        break;
      case 'L':
        // A date, or the mark of a fix the reader refused (not of the fix
        // before it), is the walk's.
        if (tipo == lineas_igc::TLineas::FECHA || tipo == lineas_igc::TLineas::MARCA_PERDIDA) break;
        if (Numero_Puntos() == 0) {
          Lee_L_Cabecera(l, linea);
          if (l.terminado) return true;
        } else {
          Lee_L_Punto(l, linea);
        }
        break;
      default:
        break;
    }
    l.primera_linea = false;
    // The signed length is where the G record starts: a fix followed by
    // another fix does not end it, and asking the file its position costs a
    // system call.
    if (!l.visto_g && (linea[0] != 'B' || !Sigue_B(f))) l.largo_firmado = lineas_igc::Posicion(f);
    if (monitor) {
      // The position every 256 lines: each asks the file (a system call).
      if ((++lineas & 255) == 0) monitor->Pon_Pos(f.PosActual());
      if (monitor->HayStop()) {
        ficheros_track::Texto_Parado(error);
        return false;
      }
    }
  }
  if (recorrido.Sin_Fecha()) {
    error = kSinFecha;
    return false;
  }
  longitud_b_uniforme = l.largo_b_min == l.largo_b_max ? 1 : 0;
  Comprueba_Firma(l);
  Limpia_Alturas(*this, l.marcados);
  Recalculate();
  TeGuarde();
  return true;
}
