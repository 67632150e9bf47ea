/*
 * Turns the GPS fixes of one mobile into its live state and its recorded track. Anyade is the main
 * path: a fix is copied into a point, checked for impossible jumps, offered for upload and put in
 * the recent-fix buffer; speed, course, turn, wind and navigation follow, and the point then goes
 * to the recording track. Recording leaves a save request in an atomic pointer, which the caller
 * takes out and runs through Guarda_Copia after it has released the fleet lock. Points of the
 * buffer and of the track are indexed under that object's own points lock.
 */
#include "movingmap/DatosMovilMovingMap.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <cstdio>
#include <new>

#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "services/VectorComandas.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/routes/Ruta.hpp"
#include "services/Config.hpp"
#include "geodesy/GeoCode.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "geodesy/RectCoord.hpp"
#include "gps/EnvioPuntosMLP.hpp"
#include "gps/vtr/RegistrosVTR.hpp"
#include "movingmap/CalculoViento.hpp"
#include "platform/Sonido.hpp"
#include "platform/Reloj.hpp"

namespace {

const double kRadAGrados = 57.29577951308232;
// A fix older than the handheld clock by more than this [s] (93 days) has
// a wrong device date.
const double kMaxAtraso = 8035200.0;

double Segs(const TTemps& t) { return t.SegsTot().segundos; }

// The points a minute save keeps in memory: those shown on the map
// ("ViewTrackRecordingPoints") and the few the next fixes are compared with.
int Puntos_Tras_Guardado() { return std::max(config_global.ViewTrackRecordingPoints.GetValor(), 0) + 4; }

}  // namespace

// A minute save that waits to be written: the recording track and how
// many of its points stay in memory after the append.
struct TGuardadoPendiente {
  TVolGPS* vuelo = nullptr;  // not owned
  int mantener = 0;
  // The newest points not written yet: the next fix may still replace the
  // newest one.
  int provisionales = 1;
};

DString Identificador_Nombre_Fichero(const DString& id) {
  DString r;
  for (const char* s = id.c_str(); *s; s++) {
    // The unsigned copy matters where char is signed: a byte of 128 or more, as in accented
    // letters, would compare as negative and be replaced as a control byte.
    const unsigned char c = static_cast<unsigned char>(*s);
    const bool malo = c < 32 || c == 127 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' ||
                      c == '"' || c == '<' || c == '>' || c == '|';
    r += malo ? '_' : *s;
  }
  // A name of dots alone would name a folder.
  bool solo_puntos = r.strlen() > 0;
  for (const char* s = r.c_str(); *s; s++)
    if (*s != '.') solo_puntos = false;
  // ".." becomes "_" while "a.b" stays. An empty identifier stays empty, because solo_puntos
  // starts false for it.
  if (solo_puntos) r = "_";
  return r;
}

TDatosMovilMovingMap::TDatosMovilMovingMap(TDatos_Kartovel* doc, TElementoGPS* padre_)
    : TElementoGPS(TIPO_MOVIL, padre_), buffer(nullptr) {
  Quita_Flag(2 | 8 | 16 | 32);
  Pon_Flag(ELEM_VISIBLE);
  datos = doc;
  proyeccion.SetTipo(PROY_MERCATOR);
  buffer.padre = nullptr;
  // Blank points fill the buffer from the start, so UltimoV has something to return before the
  // first fix. Anyade drops the oldest point whenever a ninth comes in.
  for (int i = 0; i < 8; i++) {
    auto* p = new TPuntVol;
    p->distancia = 0.0f;
    buffer.Anyade_Punto(p, -1, false);
  }
  buffer.proyeccion = proyeccion;
  // The running total continues from the stored setting. Calcula_Odometro_Ultimo_Punto writes it
  // back once it is more than 5 km ahead, and the destructor writes the remainder.
  odometro_total = config_global.Total_Odometer;
  lugar = new TGeoCode;
}

TDatosMovilMovingMap::~TDatosMovilMovingMap() {
  puerto = -1;
  config_global.Total_Odometer = odometro_total;
  // The exchange takes the request out in one atomic step, so a request that a caller has already
  // extracted is not freed here a second time.
  delete pendiente_.exchange(nullptr);
  if (corte.ruta) delete corte.ruta;
  // The target may point at one of the two waypoints owned here, so it is cleared before they are
  // deleted. Any other target belongs to someone else and is not freed.
  if (baliza_objetivo == baliza_seguir || baliza_objetivo == baliza_home) baliza_objetivo = nullptr;
  delete baliza_seguir;
  delete baliza_home;
  delete campos_extra;
  delete calculo_viento;
  delete lugar;
  delete foto;
}

// --- element slots ---

bool TDatosMovilMovingMap::Incre_Extremos(TRectCoord& r) {
  if (!activo || !posicion_valida) return false;
  r.Incre_Punto(Ultimo(), 0.0, false);
  return true;
}

bool TDatosMovilMovingMap::SetMenuPopup(TVectorComandas& comandas, bool, bool, int) {
  comandas.Anyade_Comanda(282, false, nullptr, nullptr);
  if (!EsPrimario()) comandas.Anyade_Comanda(286, false, nullptr, nullptr);
  return false;
}

// --- lifecycle ---

void TDatosMovilMovingMap::Activate(int puerto_, TVolGPS* track) {
  // The previous track is let go and not deleted, since the mobile does not own it.
  if (vuelo) vuelo = nullptr;
  puerto = puerto_;
  // The motion values restart from zero, so the first fix of a new activation is not mixed with
  // old ones. Odometers, maxima and the buffered fixes are kept.
  rumbo_proa = -1.0;
  velocidad = rumbo = 0;
  radio_giro = radio_giro_ant = radio_giro_ant2 = 0;
  acel_longitudinal = acel_lateral = 0;
  viento_direccion = viento_velocidad = 0;
  activo = true;
  if (track) Configura_Vuelo_Moving_Map(track);
}

// The recording track and the buffered fixes stay attached. The next accepted fix sets activo
// again in Anyade.
void TDatosMovilMovingMap::Desactivate(IDCcoord&) {
  activo = false;
  ruta_navegada = nullptr;
  baliza_objetivo = nullptr;
}

void TDatosMovilMovingMap::Configura_Vuelo_Moving_Map(TVolGPS* track) {
  vuelo = track;
  if (!track) return;
  track->color = static_cast<uint32_t>(config_global.ColorInicial__Movingmap.GetValor());
  // A track named "x.PLT" is recorded as "x.TRK".
  if (track->nombre.es_extension("PLT")) track->nombre.Cambia_Ext("TRK");
  // A "TRK" or "IGC" name in any case is left as it is: the track's own
  // saves keep it (the minute save, which runs without the fleet lock,
  // never changes it).
  track->Quita_Flag(ELEM_SIN_FICHERO);
  // Only the own receiver's track is marked to be saved without a question. Extrae_Guardado_Final
  // depends on that difference to decide who writes the last points.
  if (EsPrimario())
    track->Pon_Flag(ELEM_GUARDA_SIN_PREGUNTAR);
  else
    track->Quita_Flag(ELEM_GUARDA_SIN_PREGUNTAR);
  TMovilGrabacion::Configura_Vuelo_Moving_Map(*track);
  {
    TCriticalSectionQOREntra bloqueo(track->Bloqueo_Puntos());
    track->flag_movingmap = 0;
  }
  // The next recorded point gets continua = false, so it starts a new piece and is not joined to
  // what the track already holds.
  nuevo_tramo = true;
}

void TDatosMovilMovingMap::SetNomTrackAPRS(TStringNomFitx& name) { Nombre_Track_Identificador(identificador, name); }

// With an identifier the name depends only on that identifier and the local day, so the same
// mobile gets the same name all day: "EA/1" gives a name that starts with "TrackMovingMap- EA_1-".
// Without one, a free name is looked up in the recording folder.
void TDatosMovilMovingMap::Nombre_Track_Identificador(const DString& identificador, TStringNomFitx& name) {
  const DString carpeta = config_global.Vuelos_moving_map.Copia();
  if (identificador.strlen() > 0) {
    TTempsLocal hoy;
    hoy.Set_Ahora();
    char fecha[32];
    std::snprintf(fecha, sizeof fecha, "%04d-%02d-%02d", hoy.anyo, hoy.mes, hoy.dia);
    DString fichero = DString("TrackMovingMap-") + " " + Identificador_Nombre_Fichero(identificador) + "-" + fecha +
                      ".trk";
    name.Set_Path_y_Fitx(carpeta.c_str(), fichero.c_str());
    return;
  }
  DString libre;
  TVolGPS::Nombre_Track_APRS(libre, carpeta.c_str());
  name = libre.c_str();
}

// Interval mode 3 records nothing even while recording is switched on, so both settings are
// tested. Anyade repeats the mode test before it records.
bool TDatosMovilMovingMap::Gravar_Track_MovingMap() const {
  return config_global.GravarTrack_MovingMap && config_global.Modo_Intervalo_Grabacion.GetValor() != 3;
}

// The text is split into a field number and its value, one attribute per call. Fields 170 and 906
// live in the track and are dropped without one; 904 sets the shown name and, with a track, its
// piloto too. A number not listed changes nothing.
void TDatosMovilMovingMap::Lee_Atributos(const DString& texto) {
  int numero = 0;
  DString valor;
  Lee_Atributo_PRMLP(texto.c_str(), numero, valor);
  switch (numero) {
    case 87:
      Modifica_Campo_Global(87, valor.c_str(), 0);
      break;
    case 170:
      if (vuelo) vuelo->Modifica_Campo_Global(170, valor.c_str(), 0);
      break;
    case 611: canal = valor; break;
    case 612: flota = valor; break;
    case 903: fichero_icono = valor.c_str(); break;
    case 904:
      nombre_mostrado = valor;
      if (vuelo) vuelo->piloto = valor;
      break;
    case 905: matricula = valor; break;
    case 906:
      if (vuelo) vuelo->color = static_cast<uint32_t>(std::atoi(valor.c_str()));
      break;
    case 907: email = valor; break;
    default: break;
  }
}

// Both copies must go to zero together. The running total is written over the setting later, so
// clearing the setting alone would be undone.
void TDatosMovilMovingMap::Reset_Odometro_Total() {
  config_global.Total_Odometer = 0.0;
  odometro_total = 0;
}

void TDatosMovilMovingMap::Reset_Navegacion() {
  ruta_navegada = nullptr;
  baliza_objetivo = nullptr;
  indice_tramo_ruta = distancia_en_ruta = distancia_fuera_ruta = distancia_objetivo = distancia_total = -1.0;
  tiempo_objetivo = tiempo_fin_ruta = velocidad_aproximacion = rumbo_objetivo = -1.0;
}

// --- position and state ---

TPuntoCoord TDatosMovilMovingMap::Ultimo(bool, TTempsUTC*) const {
  TThreadBlockElem uso(const_cast<TVolGPS*>(&buffer), true);
  TCriticalSectionQOREntra bloqueo(buffer.Bloqueo_Puntos());
  const int n = buffer.puntos.Numero();
  if (n == 0) return TPuntoCoord();
  return buffer.puntos[n - 1].coord;
}

// The reference outlives the points lock taken here. Use it under the fleet lock and let go of it
// before the buffer changes; Ultimo returns a copy instead.
const TPuntVol& TDatosMovilMovingMap::UltimoV() const {
  TThreadBlockElem uso(const_cast<TVolGPS*>(&buffer), true);
  TCriticalSectionQOREntra bloqueo(buffer.Bloqueo_Puntos());
  const int n = buffer.puntos.Numero();
  if (n == 0) Error_Vectores_DG(9);
  return buffer.puntos[n - 1];
}

TPuntoCoord TDatosMovilMovingMap::Punto_Avanzado(double distancia, TTempsUTC*) const {
  TPuntoCoord r = Ultimo();
  // Written as a negation so that a NaN distance also returns the current position.
  if (!(distancia > 0.1)) return r;
  TPuntoUTM u;
  // UTM coordinates are in metres, so the distance can be added to them directly.
  r.A_UTM(u, config_global.Datum.GetValor());
  if (distancia > 300000.0) distancia = 300000.0;
  if (velocidad > 0.1) {
    // x takes the cosine and y the sine, so the course is first turned into an angle measured from
    // the x axis. At 0.1 m/s or less no offset is added, as the course then says little.
    const double a = AnguloMat_a_Rumbo(rumbo);
    u.x += distancia * std::cos(a);
    u.y += distancia * std::sin(a);
  }
  r = u;
  return r;
}

bool TDatosMovilMovingMap::VariosMoviles() { return padre && padre->TieneHijos() >= 2; }

bool TDatosMovilMovingMap::Requiere_Repintar() { return UltimoV().tiempo > ultimo_pintado; }

// --- on-demand quantities ---

double TDatosMovilMovingMap::Calcula_Fineza_Media() {
  // A glide ratio sent by the device takes precedence over one computed from the buffer.
  if (ultimo_dato.Hay_Fineza) return ultimo_dato.Fineza;
  const int i = buffer.Numero_Puntos() - 1;
  return buffer.Fineza_Media(i, 0);
}

double TDatosMovilMovingMap::Calcula_Fineza_Inst() {
  if (ultimo_dato.Hay_Fineza) return ultimo_dato.Fineza;
  return buffer.Fineza_Instantanea(buffer.Numero_Puntos() - 1);
}

double TDatosMovilMovingMap::Calcula_Pendiente() { return buffer.Pendiente(buffer.Numero_Puntos() - 1); }

double TDatosMovilMovingMap::Vario() const {
  TVolGPS& b = const_cast<TVolGPS&>(buffer);
  return b.Vario(b.Numero_Puntos() - 1);
}

double TDatosMovilMovingMap::Calcula_Velocidad_Media_UltimosSegs(double) {
  const int n = buffer.Numero_Puntos();
  if (n < 5) return 0;
  return buffer.Velocidad_Media(n - 1, 5);
}

double TDatosMovilMovingMap::Calcula_Velocidad_Aire() {
  const double v = UltimoV().velocidad;
  // NaN fails the comparison too, so the result is never below -1.0.
  return v > -1.0 ? v : -1.0;
}

// --- per-fix update ---

int TDatosMovilMovingMap::Estado_Giro(double r0, double r1, double r2) {
  // Radii of 500, 600 and 700 give -1, and so do 5000, 5000 and 1500, because straight flight
  // needs all three above the limit. A single radius of the other sign gives 0, so a reversed turn
  // shows only after three fixes.
  if (std::fabs(r0) > 2000.0 && std::fabs(r1) > 2000.0 && std::fabs(r2) > 2000.0) return 0;
  if (r0 > 0 && r1 > 0 && r2 > 0) return -1;
  if (r0 < 0 && r1 < 0 && r2 < 0) return 1;
  return 0;
}

// A jump is believed only when a second fix confirms it. With the mobile at A, a fix at B 200 km
// away is held back as the suspect. If the next fix is near A, B is forgotten; if it is near B,
// that fix is accepted and the mobile moves there; if it is far from both, it becomes the new
// suspect.
bool TDatosMovilMovingMap::Verifica_NoAberrante(TPuntVol& q) {
  if (!q.coord.Verifica_NoAberrante()) return false;
  // Before the first accepted fix the buffer holds no real position to measure a jump from.
  if (!posicion_valida) return true;
  auto salto = [](const TPuntVol& p, const TPuntVol& n) {
    const double d = p.coord.Distancia(n.coord, 1);
    const double dt = Segs(n.tiempo) - Segs(p.tiempo);
    // 1200 m in 2 s is 600 m/s and counts as a jump. When the time does not advance only the
    // distance is tested, which also avoids a division by zero.
    return d > 100000.0 || (dt > 0 && d / dt > 500.0);
  };
  if (!salto(UltimoV(), q)) {
    sospechoso_pendiente = false;
    return true;
  }
  if (!sospechoso_pendiente) {
    punto_sospechoso = q;
    sospechoso_pendiente = true;
    return false;
  }
  if (!salto(punto_sospechoso, q)) {
    sospechoso_pendiente = false;
    return true;
  }
  punto_sospechoso = q;
  return false;
}

void TDatosMovilMovingMap::Calcula_Odometro_Ultimo_Punto() {
  TCriticalSectionQOREntra bloqueo(buffer.Bloqueo_Puntos());
  const int n = buffer.puntos.Numero();
  if (n < 2) return;
  TPuntVol& ant = buffer.puntos[n - 2];
  TPuntVol& ult = buffer.puntos[n - 1];
  // The run distance is carried over first and grows only when the speed gate below opens, so the
  // jitter of a standing receiver adds nothing.
  ult.distancia = ant.distancia;
  const double d = ant.coord.Distancia(ult.coord, 1);
  // The speed comes from these distances unless the fix carries its own:
  // without one, the speed between the two points opens the gate, or a
  // receiver that sends no speed would stay at 0 for ever.
  double v = velocidad;
  const double dt = Segs(ult.tiempo) - Segs(ant.tiempo);
  // velocidad still belongs to the previous fix here, because Anyade computes the new one later.
  // For a mobile at rest, 30 m in 10 s gives 3 m/s and opens the gate.
  if (!(ult.velocidad > 0) && dt > 0 && !ant.tiempo.Es_NULL()) v = std::fmax(v, d / dt);
  if (v >= 0.5) {
    ult.distancia = static_cast<float>(ant.distancia + d);
    // A hop of more than 10 km stays in the point's own distance but is left out of the odometers.
    if (!(d > 10000.0)) {
      odometro_total += d;
      odometro_parcial += d;
      if (odometro_total - config_global.Total_Odometer > 5000.0) config_global.Total_Odometer = odometro_total;
    }
  }
}

void TDatosMovilMovingMap::Prepara_Guardado() {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  // The first request passes at once because no earlier time is set; after that, requests are more
  // than 60 s apart.
  if (!ultimo_guardado_track.Es_NULL() && !(Segs(ahora) - Segs(ultimo_guardado_track) > 60.0)) return;
  auto* g = new TGuardadoPendiente;
  g->vuelo = vuelo;
  g->mantener = Puntos_Tras_Guardado();
  // A save nobody wrote yet is replaced by the newer one.
  delete pendiente_.exchange(g);
  ultimo_guardado_track = ahora;
}

TGuardadoPendiente* TDatosMovilMovingMap::Extrae_Guardado_Final() {
  // The waiting request is dropped even when null is answered below, so no minute save remains
  // queued once the session ends.
  delete Extrae_Guardado_Pendiente();
  if (!vuelo || !vuelo->Modificado()) return nullptr;
  // The session's end saves the own receiver's track whole itself, the
  // user's edits and the whole header with it; once the track has dropped
  // points, every save of it is this append.
  if (Se_Guarda_Sin_Preguntar(*vuelo)) {
    TCriticalSectionQOREntra puntos(vuelo->Bloqueo_Puntos());
    if (vuelo->eliminados == 0) return nullptr;
  }
  auto* g = new TGuardadoPendiente;
  g->vuelo = vuelo;
  g->mantener = Puntos_Tras_Guardado();
  // No fix comes after this one to replace the newest point.
  g->provisionales = 0;
  return g;
}

void TDatosMovilMovingMap::Guarda_Track_Pendiente() { Guarda_Copia(Extrae_Guardado_Pendiente()); }

TVolGPS* TDatosMovilMovingMap::Vuelo_Guardado(const TGuardadoPendiente* g) { return g ? g->vuelo : nullptr; }

void TDatosMovilMovingMap::Descarta_Guardado_Pendiente() { delete Extrae_Guardado_Pendiente(); }

void TDatosMovilMovingMap::Descarta_Guardado_Pendiente(const TElementoGPS& track) {
  // Requests are made under the fleet lock too: none comes meanwhile.
  TGuardadoPendiente* g = Extrae_Guardado_Pendiente();
  // A request for another track is put back. The exchange then returns what was in the slot
  // meanwhile, normally null, so the delete below frees nothing; a request for this track is freed
  // there.
  if (g && g->vuelo != &track) g = pendiente_.exchange(g);
  delete g;
}

void TDatosMovilMovingMap::Guarda_Copia(TGuardadoPendiente* g) {
  // The request is taken over: a later Anyade prepares a new one.
  if (!g || !g->vuelo) {
    delete g;
    return;
  }
  // Ownership is taken before the save, so the request is freed even when an exception leaves this
  // function.
  std::unique_ptr<TGuardadoPendiente> propia(g);
  TVolGPS& t = *g->vuelo;
  // Counted before the save, because the append removes points from memory; both log lines show
  // this number.
  const int n = t.Numero_Puntos();
  char texto[64];
  std::snprintf(texto, sizeof texto, " n=%d ", n);
  // The name is written under the track's file lock (a rename): read under
  // it too.
  DString mostrado;
  {
    TCriticalSectionQOREntra fichero(t.bloqueo_fichero);
    mostrado = Nombre_Mostrado(t.nombre.c_str());
  }
  Registra_Log_Global((DString("Starts recording MovingMap track") + texto + mostrado).c_str());
  const uint32_t t0 = kt_platform::Milisegundos_Tick();
  DString error;
  bool ok = false;
  try {
    // The points since the last save go to the end of the file, but not
    // the newest while fixes come: the next fix may still replace it, so
    // it is written by a later save, by the last save of the session, or
    // by the track's own save when recording ends.
    ok = t.GravateAppendReduciendo(error, g->mantener, g->provisionales);
  } catch (const TErrorQOR&) {
    // The program's own errors go on to the caller. Any other exception becomes a failed save in
    // the log.
    throw;
  } catch (...) {
    error = DString("Catch... vuelo->Gravate ") + mostrado;
    ok = false;
  }
  // Unsigned subtraction keeps the elapsed time right when the tick counter wraps round.
  std::snprintf(texto, sizeof texto, " t=%ums, n=%d", static_cast<unsigned>(kt_platform::Milisegundos_Tick() - t0), n);
  DString linea = DString("Gravado Track MovingMap") + texto;
  if (!ok && error.strlen() > 0) linea += DString("error= ") + error;
  Registra_Log_Global(linea.c_str());
}

// --- position reports ---

TDifTemps TDatosMovilMovingMap::TiempoSinPaquete() const {
  const TTempsUTC t = UltimoV().tiempo;
  if (t.Es_NULL()) return TDifTemps(0.0);
  TTempsUTC ahora;
  ahora.Set_Ahora();
  return TDifTemps(ahora.Segs1970() - t.Segs1970());
}

// 40.123456 gives 4012345. NaN and values outside the int range are handled before the cast,
// because converting them would be undefined behaviour.
int TDatosMovilMovingMap::Coord_a_Entero(double grados) {
  const double v = grados * 100000.0;
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}

namespace {

// Seconds between 1970-01-01 and 2000-01-01, both 00:00:00 UTC.
constexpr double kSegs1970a2000 = 946684800.0;

TPuntoMLP Registro_MLP(const TPuntVol& p) {
  TPuntoMLP r;
  // The step through a signed 64-bit integer gives a time before 2000 a defined, wrapped value; a
  // negative double cast straight to unsigned would be undefined.
  r.tiempo = static_cast<uint32_t>(static_cast<int64_t>(p.tiempo.Segs1970() - kSegs1970a2000));
  TPuntoGrados g;
  if (p.coord.A_Grados(g, 0)) {
    r.longitud = TDatosMovilMovingMap::Coord_a_Entero(g.x);
    r.latitud = TDatosMovilMovingMap::Coord_a_Entero(g.y);
  }
  const double h = p.coord.altura;
  // The record holds 16 bits, so an altitude of 40000 is sent as 32767 and does not wrap to a
  // negative one.
  r.altitud = static_cast<int16_t>(h > 32767.0 ? 32767 : h < -32768.0 ? -32768 : static_cast<int>(h));
  return r;
}

}  // namespace

void TDatosMovilMovingMap::Puntos_Reporte(TVolGPS* track, TTempsUTC& ultimo_envio, const TPuntVol& punto,
                                          int por_paquete, std::vector<TPuntoMLP>& registros, int& paso) {
  registros.clear();
  paso = 304;
  if (track) {
    TThreadBlockElem uso(track, true);
    TCriticalSectionQOREntra bloqueo(track->Bloqueo_Puntos());
    const int total = track->puntos.Numero();
    // A track without points yet (the first fix of a recording) has no
    // point to report and no time to remember.
    if (total > 0) {
      // A negative index from the search is raised to 0, so the report then starts at the first
      // point.
      const int i = std::max(track->Punto_En_Tiempo(ultimo_envio, true), 0);
      paso = 305;
      const int r = total - i;
      const int k = std::max(por_paquete, 1);
      const int n = std::min(r - 1, k) + 1;
      // With 100 points, i = 40 and 10 per packet: r = 60, n = 11 and salto = 5, so the loop sends
      // points 40, 45 and so on up to 85. With i = 96, r = 4, n = 4 and salto = 1, and it sends
      // 96, 97 and 98. The last record is always the fix itself, added after the loop.
      const int salto = std::max((r - 1) / k, 1);
      paso = 306;
      registros.reserve(static_cast<size_t>(n));
      for (int j = 0; j < n - 1; ++j) {
        paso = 30000 + j;
        const int indice = i + j * salto;
        if (track->puntos.Existe(indice)) registros.push_back(Registro_MLP(track->puntos[indice]));
      }
      paso = 307;
      // The next report starts from here, so points that the thinning skipped are not sent later.
      if (track->puntos.Existe(total - 1)) ultimo_envio = track->puntos[total - 1].tiempo;
    }
  }
  registros.push_back(Registro_MLP(punto));
}

void TDatosMovilMovingMap::Envia_Puntos_Servidor(TPuntVol& punto, int& paso) {
  paso = 301;
  if (!config_global.GPRS_Sending_Enabled || !EsPrimario() || puerto != 0) return;
  paso = 302;
  if (!Thread_Envio_Puntos_MLP) Thread_Envio_Puntos_MLP = new TThreadEnvioPuntosMLP;
  paso = 303;
  // This must be asked before the records are built, because Puntos_Reporte already moves
  // hora_ultimo_envio forward.
  if (!Thread_Envio_Puntos_MLP->Toca_Enviar()) return;
  std::vector<TPuntoMLP> registros;
  Puntos_Reporte(vuelo, hora_ultimo_envio, punto, config_global.GPRS_Sending_PointsPerPacket.GetValor(), registros,
                 paso);
  paso = 308;
  Thread_Envio_Puntos_MLP->Envia(registros.data(), static_cast<int>(registros.size()));
}

// Answers true only when the fix added a new point to the buffer. A repeated time returns false
// but still refreshes speed, course, turn, wind and navigation; a rejected fix stops before them.
bool TDatosMovilMovingMap::Anyade(bool forzar, const TDatosGPSActual& dato) {
  // The stage reached, declared outside the try so that the last handler can log it. The upload
  // functions write their own stages into it by reference.
  int paso = 0;
  try {
    // 1. Local copy; RMC inherits the altitude of the previous sentence.
    paso = 1;
    TDatosGPSActual copia(dato);
    // ultimo_dato still holds the previous sentence here and is replaced only in step 4. An
    // altitude below -1000 counts as missing.
    if (copia.Punto.altura < -1000.0f && ultimo_dato.Punto.altura > -1000.0f &&
        std::strncmp(copia.Sentencia_Posicion.c_str(), "GPRMC", 5) == 0)
      copia.Punto.altura = ultimo_dato.Punto.altura;
    // 2. The point.
    paso = 2;
    TPuntVol* p = new (std::nothrow) TPuntVol;
    if (!p) {
      Registra_Log_Global("Error en newTPuntVol, en TDatosMovilMovingMap::Anyade");
      return false;
    }
    std::unique_ptr<TPuntVol> punto(p);
    copia.Copia_A_Punto(*p);
    p->tiempo.Normalizate();
    // 3. A device clock with a wrong date.
    paso = 3;
    TTempsUTC ahora;
    ahora.Set_Ahora();
    // Only a clock that lags is corrected; a time ahead of the system clock is kept.
    if (Segs(ahora) - Segs(p->tiempo) > kMaxAtraso) p->tiempo = ahora;
    // 4, 5.
    paso = 4;
    // Stored before the position is checked, so attributes and messages take effect even when the
    // fix itself is rejected below.
    ultimo_dato = copia;
    if (copia.Texto_Evento.strlen() > 0) Lee_Atributos(copia.Texto_Evento);
    if (copia.Texto_GGAM.strlen() > 0) mensaje = copia.Texto_GGAM;
    // 6. Aberrant fixes.
    paso = 6;
    if (!Verifica_NoAberrante(*p) || !copia.Con_Posicion) return false;
    // 7. Upload.
    paso = 7;
    // The point is not in the recording track yet, which is why Puntos_Reporte adds it separately
    // as its last record.
    Envia_Puntos_Servidor(*p, paso);
    // Before the first fix the newest point is the stored position the
    // mobile started at, stamped with the time it was made, and no fix: the
    // first fix takes its place, so that it is neither repeated by that fix
    // nor a start of the distance run, as on a mobile started without one.
    if (!posicion_valida) {
      TThreadBlockElem uso(&buffer, true);
      TCriticalSectionQOREntra bloqueo(buffer.Bloqueo_Puntos());
      const int n = buffer.puntos.Numero();
      if (n > 0 && !buffer.puntos[n - 1].tiempo.Es_NULL()) {
        TPuntVol vacio;
        vacio.distancia = 0.0f;
        buffer.puntos[n - 1] = vacio;
      }
    }
    // 8. Repeated time.
    paso = 8;
    // True when the fix has the time of the newest buffered point. That point is then completed
    // with the new data and no second one is added.
    const bool repetido = buffer.Completa_Ultimo_Punto(*p);
    posicion_valida = true;
    activo = true;
    bool resultado = true;
    if (repetido) {
      // 10.
      paso = 10;
      if (config_global.GravarTrack_MovingMap && vuelo && Gravar_Track_MovingMap()) vuelo->Completa_Ultimo_Punto(*p);
      resultado = false;
    } else {
      // 11.
      paso = 11;
      {
        const TPuntVol& u = UltimoV();
        // A fix without altitude, marked by a value below -9998, takes the one of the newest
        // buffered point, provided that one is positive.
        if (u.coord.altura > 0 && p->coord.altura < -9998.0f) {
          p->coord.altura = u.coord.altura;
          p->altura_gps = u.coord.altura;
        }
      }
      // The setting is rewritten when the minute changes and not on every fix.
      if (p->tiempo.minuto != ultimo_minuto_guardado && EsPrimario()) {
        ultimo_minuto_guardado = p->tiempo.minuto;
        DString texto;
        p->coord.Graba_Str(texto, ",", PROY_LATLON);
        config_global.LastGPSPosition = texto.c_str();
      }
      paso = 113;
      if (std::fabs(p->tiempo.segundos - UltimoV().tiempo.segundos) > 0.05f || forzar) {
        TThreadBlockElem uso(&buffer, true);
        TCriticalSectionQOREntra bloqueo(buffer.Bloqueo_Puntos());
        // The buffer gets a copy of its own, because the original may be handed to the recording
        // track in step 20.
        buffer.Anyade_Punto(new TPuntVol(*p), -1, true);
        if (buffer.puntos.Numero() > 8) buffer.puntos.Elimina(0);
        corte.viejo = true;
      } else {
        resultado = false;
      }
      paso = 114;
      Calcula_Odometro_Ultimo_Punto();
      if (baliza_seguir) baliza_seguir->pos = Ultimo();
      if (!baliza_home && config_global.Mark_Home_WPT) Crea_Wpt_Home();
    }
    // 12. Speed, course, maxima.
    paso = 12;
    const int i = buffer.Numero_Puntos() - 1;
    velocidad = buffer.Velocidad(i);
    // At 0.2 m/s or less the last course is kept, since positions that hardly differ give a random
    // direction.
    if (velocidad > 0.2) rumbo = config_global.Use_GPS_bearing ? buffer.Rumbo(i) : buffer.Rumbo_Calculado(i);
    if (ultimo_dato.Hay_Rumbo_Proa) rumbo_proa = ultimo_dato.Rumbo_Proa;
    if (velocidad > velocidad_maxima) velocidad_maxima = velocidad;
    if (p->Altitud_Preferida() > altura_maxima) altura_maxima = p->Altitud_Preferida();
    // 13. Mean speed of the recording.
    paso = 13;
    // Without a target the approach speed is the mean of the whole recording, stops left out:
    // 36000 m in 4200 s with 600 s stopped gives 36000 / 3600 = 10 m/s.
    if (!baliza_objetivo && vuelo) {
      const double longitud = vuelo->Longitud();
      double duracion = vuelo->Duracion().segundos;
      const double parado = vuelo->tiempo_parado.segundos;
      if (parado < duracion) duracion -= parado;
      if (duracion > 1.0) velocidad_aproximacion = longitud / duracion;
    }
    // 14. Turn radius and state.
    paso = 14;
    // The older radii are shifted before Aceleraciones overwrites the current one, so that
    // Estado_Giro sees three successive values.
    radio_giro_ant2 = radio_giro_ant;
    radio_giro_ant = radio_giro;
    {
      vector3D media(0, 0, 0);
      buffer.Aceleraciones(i, radio_giro, acel_lateral, acel_longitudinal, true, media);
    }
    estado_giro = Estado_Giro(radio_giro, radio_giro_ant, radio_giro_ant2);
    // 15. Wind.
    paso = 15;
    if (EsPrimario()) {
      if (ultimo_dato.Hay_Viento_Rel) {
        viento_velocidad = ultimo_dato.Viento_Rel_Velocidad;
        // The device gives the wind angle relative to the mobile. Adding the heading, or the
        // course when no heading is known, makes it a compass direction.
        viento_direccion = ultimo_dato.Viento_Rel_Angulo + Rumbo_Aparente();
      } else {
        if (!calculo_viento) calculo_viento = new TCalculoViento;
        calculo_viento->Calcula(velocidad, rumbo, viento_velocidad, viento_direccion, p->tiempo);
        // The estimate is put on the point now so that step 20 records it with the position.
        p->velocidad_viento = static_cast<float>(viento_velocidad);
        p->direccion_viento = static_cast<int32_t>(viento_direccion * kRadAGrados);
        if (vuelo) {
          TCriticalSectionQOREntra bloqueo(vuelo->Bloqueo_Puntos());
          Anyade_Campo_IGC(vuelo->layout, 8, 3);
          Anyade_Campo_IGC(vuelo->layout, 9, 3);
        }
      }
    }
    // 16.
    if (ultimo_dato.Num_Satelites > 0 && vuelo) {
      TCriticalSectionQOREntra bloqueo(vuelo->Bloqueo_Puntos());
      Anyade_Campo_IGC(vuelo->layout, 13, 2);
    }
    // 17.
    paso = 17;
    // Runs once position, speed and course are up to date. A repeated fix also gets this far, and
    // no further.
    Calcula_Navegacion();
    // 18.
    if (repetido) return resultado;
    // 19. Plotting.
    paso = 19;
    if (vuelo_pintar) {
      auto* c = new TPuntVol(*p);
      // A negative answer means that the track did not take the copy, so it must be freed here.
      if (vuelo_pintar->Anyade_Punto_Tiempo_Real(c, 120) < 0) delete c;
    }
    // 20. Recording.
    paso = 20;
    bool confirmado = false;
    int indice = -1;
    if (config_global.Modo_Intervalo_Grabacion.GetValor() != 3 && config_global.GravarTrack_MovingMap && vuelo) {
      // The first point after a pause or a change of track begins a new piece; those that follow
      // continue it.
      p->continua = !nuevo_tramo;
      nuevo_tramo = false;
      TVolGPS& t = *vuelo;
      TThreadBlockElem uso(&t, true);
      TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
      const int k = t.puntos.Numero();
      if (k == 0) {
        t.Anyade_Punto(punto.release(), -1, false);
        t.sin_tiempos = 0;  // the "E" record's flag: the points carry times
        t.TeModifique_Anyadiendo();
      } else {
        const double dt = Segs(p->tiempo) - Segs(t.puntos[k - 1].tiempo);
        bool commit = false;
        int g = 120;
        // The track's last point is provisional, so modes 0 and 1 measure from the one before it,
        // k - 2. With an interval of 10 s and a settled point at 0 s, fixes at 1 to 10 s keep
        // replacing the last point. The fix at 11 s is more than 10 s away and is appended, which
        // settles the point at 10 s.
        switch (config_global.Modo_Intervalo_Grabacion.GetValor()) {
          case 0:
            g = config_global.Intervalo_Grabacion.GetValor() * 30;
            commit = k < 2 || std::fabs(Segs(p->tiempo) - Segs(t.puntos[k - 2].tiempo)) >
                                  config_global.Intervalo_Grabacion.GetValor();
            break;
          case 1:
            commit = k < 2 || t.puntos[k - 2].coord.Distancia(p->coord, 1) >
                                  static_cast<double>(config_global.Intervalo_Grabacion_Dist);
            break;
          case 2:
            commit = std::fabs(t.Rumbo_Calculado(k - 3) - rumbo) * kRadAGrados > 7.5;
            break;
          default: break;
        }
        if (commit) {
          indice = t.Anyade_Punto_Tiempo_Real(p, g);
          t.sin_tiempos = 0;
          if (indice >= 0) {
            // The track owns the point only once it has answered an index; until then the
            // unique_ptr would still free it.
            punto.release();
            confirmado = true;
            Prepara_Guardado();
          }
        } else if (dt > 0) {
          // The provisional point makes way for the newer fix. The first point of a piece is never
          // removed here, or the break it marks would be lost.
          if (t.puntos.Existe(k - 1) && t.puntos[k - 1].continua) t.puntos.Elimina(k - 1);
          t.Anyade_Punto(punto.release(), -1, false);
          if (t.extension.rellenado) t.extension.Incre_Punto(t.puntos[t.puntos.Numero() - 1].coord, 0.0, false);
          t.TeModifique_Anyadiendo();
        }
      }
    } else {
      // Set on every new fix while nothing is recorded, so recording resumes with a separate
      // piece.
      nuevo_tramo = true;
    }
    // 21. Reverse geocoding is asked for here and runs outside the lock.
    paso = 21;
    if (resultado && copia.Pide_Geocode) {
      bool ultimo_confirmado = false;
      if (vuelo && confirmado) {
        TCriticalSectionQOREntra bloqueo(vuelo->Bloqueo_Puntos());
        // With a track, the place is asked for only when this fix was confirmed as its newest
        // point, and not for one that merely replaced the provisional point. The very first point,
        // at index 0, is left out.
        ultimo_confirmado = indice > 0 && indice == vuelo->puntos.Numero() - 1;
      }
      if (!vuelo || ultimo_confirmado) geocode_pendiente = true;
    }
    return resultado;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    // An unexpected exception costs only this fix. The logged stage tells where it stopped: 30002,
    // for instance, is the third track point of a position report.
    char texto[96];
    std::snprintf(texto, sizeof texto, "catch(...) => TDatosMovilMovingMap::Anyade => %d", paso);
    Registra_Log_Global(texto);
    kt_platform::Pitido_Aviso();
    return false;
  }
}
