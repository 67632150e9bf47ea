/*
 * Answers how a command shows by looking its id up in a constant table and evaluating up to three
 * cells of the row: ticked, visible and enabled. Obten_Estado_Boton first sets the defaults, then
 * gathers the view, document and fleet pointers with two facts worked out once, and Aplica
 * overwrites an output when its cell asks something. Pregunta turns the cell's question into a
 * boolean from those sources or from the global settings. Nothing is kept between calls, so a new
 * command normally needs a table row, and a new kind of condition needs an enumerator in P and a
 * case in Pregunta.
 */
#include "document/EstadoBoton.hpp"

#include <cmath>

#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "document/VisorKartovelComun.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

TVisorEstados::~TVisorEstados() = default;

// The return value tells whether there is a selection; the flag's answer goes to `tiene`. With
// nothing selected `tiene` is left untouched, so the caller must give it a value beforehand.
bool TVisorEstados::Seleccion_Con_Flag(uint32_t bits, bool& tiene) {
  const TElementoGPS* e = Elemento_Seleccionado();
  if (!e) return false;
  tiene = e->Tiene_Flag(bits);
  return true;
}

// The order of the tests sets the priority: a running timer is looked at before the pause flag, so
// 2 (paused) and 3 (stopped) come out only while the timer is off.
int TVisor_Kartovel_Comun::Estado_Play() const {
  if (timer_play != 0) {
    // A tilt step in progress gives 0 although the timer runs. The replay rows ask for 1 to 5, so
    // a step of 0.1 or -0.1 leaves all five replay states unticked. The tolerance stands in for an
    // exact comparison of a floating-point step with zero.
    if (std::fabs(paso_inclinacion) > 0.0001) return 0;
    // Fast forward is tested before rewind, so it wins if both flags are set.
    if (avance_rapido_play) return 5;
    if (rebobinado_play) return 4;
    return 1;
  }
  return pausa_play ? 2 : 3;
}

namespace {

// The questions a cell of the table asks; `valor` is its number.
enum class P : unsigned char {
  Defecto,         // the cell keeps its default
  Nunca,
  Siempre,
  VistaMostrada,
  SinCapaHipermapa,
  ModoRaton,       // mouse mode = valor
  PeticionPopup,
  Activo,          // EsActivo
  ActivoPuerto,    // EsActivo of port valor
  ActivoPos,
  ActivoNoSim,
  ActivoAmigos,
  GravandoTrack,
  MovilNavega,
  MovilAtras,
  MovilSiguiente,
  MovilGrabacion,  // the selected mobile's recording reference is set
  TiempoReal0,     // the current protocol gives real time
  TiempoReal1,     // port record 1 exists and its protocol gives real time
  Capacidad,       // the current protocol's capability valor; no protocol: true
  EnviaTracks,     // the current protocol sends tracks; no protocol: false
  LoginServicio,   // the tracking-service login name is not empty
  Vista3D,
  EstadoPlay,      // replay state = valor
  MapasAbiertos,   // open maps >= valor
  MapasMostrados,  // shown maps >= valor
  MapasVisibles,   // TCjtoCharts::Numero_Mapas_Visibles >= valor
  MapasNoVacio,
  MapasNoVacioSinHiper,
  HayVectorial,
  EdicionVista,    // the view's edit-state word is not 0
  ModoEdicion,     // the document's edit-mode word = valor
  VistaNingunoMarcado,
  VistaModoEdicion15,
  BalizasUsuario,  // the user waypoint file has a name or a waypoint
  PrimerFicheroWpt,
  MultiplesNoSimple,
  DatosNoVacio,
  Tracks,          // tracks >= 1
  Rutas,           // routes >= 1
  EditandoRuta,
  ElementoSeleccionado,
  Reciente,
  ConfigBool,
  ConfigInt,       // = valor
  ConfigBit,       // has the bit valor
  VerBalizasSiempre,
  LogNMEA,
};

// One condition of the table. `b` is needed by ConfigBool and `i` by ConfigInt and ConfigBit,
// because Pregunta applies them to the settings object directly; the builders below keep question
// and member pointer matched, so build cells through them.
struct Celda {
  P p = P::Defecto;
  int valor = 0;
  bool no = false;  // the answer negated
  TboolConfig TConfig::*b = nullptr;
  TintConfig TConfig::*i = nullptr;
};

constexpr Celda Q(P p, int valor = 0) { return Celda{p, valor, false, nullptr, nullptr}; }
constexpr Celda No(P p, int valor = 0) { return Celda{p, valor, true, nullptr, nullptr}; }
// `no` reverses the setting: kNoSimple uses it to be true while Simple_File_Mode is off.
constexpr Celda B(TboolConfig TConfig::*b, bool no = false) { return Celda{P::ConfigBool, 0, no, b, nullptr}; }
// Compares for equality, or for difference with `no`: command 270 is ticked for any
// Autozoom_MovingMap value other than 0.
constexpr Celda I(TintConfig TConfig::*i, int valor, bool no = false) {
  return Celda{P::ConfigInt, valor, no, nullptr, i};
}
// `bit` is a mask, not a bit position: command 2505 passes 16, which tests the fifth bit from the
// bottom.
constexpr Celda Bit(TintConfig TConfig::*i, int bit) { return Celda{P::ConfigBit, bit, false, nullptr, i}; }
// The capability travels as an integer in `valor`, and Pregunta casts it back to the enumeration.
constexpr Celda C(TCapacidadProtocolo c) { return Celda{P::Capacidad, static_cast<int>(c), false, nullptr, nullptr}; }

// The blank cell of the table: its output keeps the default set at the start of
// Obten_Estado_Boton, which is unticked, visible or enabled according to the column.
constexpr Celda _{};
constexpr Celda kVista = Q(P::VistaMostrada);
constexpr Celda kNoSimple = B(&TConfig::Simple_File_Mode, true);
constexpr Celda kTracks = Q(P::Tracks);
// With no fleet the question is false and its negation true, so the replay commands stay visible
// when there is no document to supply a fleet.
constexpr Celda kNoActivoNoSim = No(P::ActivoNoSim);

// Ids of a row, 0-terminated.
struct Fila {
  int ids[13];
  int tipo;
  Celda marcado, visible, activo;
};

using TC = TCapacidadProtocolo;
using TF = TConfig;

// Rows: ids; kind; checked; visible; enabled.
const Fila kFilas[] = {
    {{101, 102, 111, 116}, 0, _, _, kVista},
    {{104}, 1, Q(P::ModoRaton, 0), _, kVista},
    {{105}, 1, Q(P::ModoRaton, 1), _, kVista},
    {{106}, 2, _, _, kVista},
    {{107}, 1, B(&TF::Ver_Hints_Mapa), _, _},
    {{108}, 1, B(&TF::Ver_Vista_Lupa), _, kVista},
    {{109}, 1, B(&TF::Ver_Mapa_Miniatura), _, kVista},
    {{110}, 1, Q(P::ModoRaton, 3), _, kVista},
    {{119, 120, 121, 122, 124}, 1, _, _, kVista},
    {{128}, 1, Q(P::Nunca), _, _},
    {{129}, 1, B(&TF::Vision_Nocturna), _, _},
    {{138}, 1, Q(P::ModoRaton, 4), _, kVista},
    {{142}, 1, Q(P::ModoRaton, 5), _, kVista},
    {{143}, 1, Q(P::PeticionPopup), _, _},
    {{144}, 1, Q(P::ModoRaton, 6), _, kVista},
    {{152}, 1, _, Q(P::Nunca), _},
    {{201, 237}, 1, Q(P::ActivoPuerto, 0), _, Q(P::TiempoReal0)},
    {{202}, 1, Q(P::GravandoTrack), _, Q(P::Activo)},
    {{203, 205, 209, 210, 229}, 0, _, _, Q(P::ActivoPos)},
    {{206}, 1, I(&TF::CambioMapa_MovingMap, 1), _, _},
    {{211}, 1, B(&TF::Usar_Anillo_Variable), _, Q(P::Activo)},
    {{212}, 1, B(&TF::Usar_Anillo_Fijo), _, Q(P::Activo)},
    {{213}, 1, B(&TF::Mostrar_Vectores_Vel_Accel), _, Q(P::Activo)},
    {{216}, 1, I(&TF::CenterMode_MovingMap, 3), _, _},
    {{217}, 1, I(&TF::CenterMode_MovingMap, 2), _, _},
    {{218}, 1, I(&TF::CenterMode_MovingMap, 1), _, _},
    {{219}, 1, I(&TF::CenterMode_MovingMap, 0), _, _},
    {{220}, 1, B(&TF::Mostrar_Radio_Giro), _, _},
    {{221}, 1, B(&TF::TrackUp_MovingMap), _, _},
    {{222}, 1, B(&TF::Usar_Linea_Proa), _, _},
    {{223}, 1, Q(P::Siempre), _, _},
    {{224}, 0, _, Q(P::MovilNavega), Q(P::MovilAtras)},
    {{225}, 1, _, Q(P::MovilNavega), Q(P::MovilSiguiente)},
    {{226}, 1, B(&TF::Elastic_Line), _, Q(P::Activo)},
    {{231}, 1, I(&TF::CambioMapa_MovingMap, 2), _, _},
    {{233}, 1, Q(P::LogNMEA), _, _},
    {{235}, 1, _, Q(P::MovilNavega), Q(P::MovilNavega)},
    {{242}, 1, Q(P::ActivoPuerto, 1), _, Q(P::TiempoReal1)},
    {{251, 252}, 1, Q(P::ActivoAmigos), Q(P::LoginServicio), Q(P::LoginServicio)},
    {{253}, 1, Q(P::Nunca), Q(P::LoginServicio), No(P::ActivoAmigos)},
    {{258}, 1, Q(P::ActivoAmigos), _, _},
    {{260}, 1, B(&TF::GPRS_Sending_Enabled), _, _},
    {{263}, 1, _, _, Q(P::Activo)},
    {{265, 267}, 1, Q(P::MovilGrabacion), _, Q(P::ActivoPos)},
    {{266}, 0, _, _, Q(P::ActivoPos)},
    {{269}, 1, Q(P::Vista3D), _, _},
    {{270}, 1, I(&TF::Autozoom_MovingMap, 0, true), _, _},
    {{276}, 1, I(&TF::OffRoadOnRoadMode, 0, true), _, _},
    {{277}, 1, _, _, Q(P::MovilNavega)},
    {{302, 304, 354}, 0, _, _, Q(P::MapasAbiertos, 1)},
    {{307, 317}, 1, _, _, Q(P::MapasNoVacio)},
    {{314, 321, 323, 327, 330, 331}, 1, _, _, kVista},
    {{316}, 1, _, Q(P::Nunca), Q(P::Nunca)},
    {{318, 362}, 1, Q(P::EdicionVista), _, Q(P::HayVectorial)},
    {{322, 364}, 0, _, No(P::ModoEdicion, 16), Q(P::HayVectorial)},
    {{325}, 0, _, _, _},
    {{329}, 1, B(&TF::Pintar_RecuadrosMapas), _, _},
    {{333, 334, 335, 357, 358}, 1, _, _, Q(P::MapasMostrados, 2)},
    {{339}, 1, _, B(&TF::Pintar_RecuadrosMapas), _},
    {{355}, 1, _, _, Q(P::MapasAbiertos, 2)},
    {{356}, 1, _, _, Q(P::MapasVisibles, 2)},
    {{359, 360, 363, 365}, 1, _, _, Q(P::MapasNoVacioSinHiper)},
    {{401}, 1, Q(P::VerBalizasSiempre), _, _},
    {{402}, 1, _, kNoSimple, _},
    {{403, 404, 406, 407, 410, 412}, 1, _, kNoSimple, Q(P::BalizasUsuario)},
    {{413}, 1, _, Q(P::MultiplesNoSimple), _},
    {{414}, 1, _, Q(P::MultiplesNoSimple), Q(P::PrimerFicheroWpt)},
    {{502, 503}, 0, _, kNoSimple, Q(P::DatosNoVacio)},
    {{504, 505, 550}, 0, _, _, kVista},
    {{510, 511, 512, 513, 514, 515, 516, 517, 518, 519}, 1, _, Q(P::Reciente), _},
    {{551}, 0, _, Q(P::Nunca), kVista},
    {{652}, 1, B(&TF::Pintar_Grid_Todo__DEM), _, _},
    {{658, 659, 661}, 1, _, _, Q(P::SinCapaHipermapa)},
    {{701, 720, 750, 752, 753, 759, 786}, 1, _, kNoSimple, _},
    {{706}, 1, Q(P::EstadoPlay, 1), kNoActivoNoSim, kTracks},
    {{707}, 1, Q(P::EstadoPlay, 2), kNoActivoNoSim, kTracks},
    {{708}, 1, Q(P::EstadoPlay, 3), kNoActivoNoSim, kTracks},
    {{714}, 1, Q(P::EstadoPlay, 4), kNoActivoNoSim, kTracks},
    {{715}, 1, Q(P::EstadoPlay, 5), kNoActivoNoSim, kTracks},
    {{716, 717}, 0, _, kNoActivoNoSim, kTracks},
    {{709}, 1, _, kNoSimple, kTracks},
    {{710}, 1, B(&TF::Ignore_Error_Points2), _, kTracks},
    {{756}, 1, _, _, Q(P::EnviaTracks)},
    {{761}, 1, _, _, Q(P::ActivoNoSim)},
    {{803}, 1, _, _, kVista},
    {{805}, 1, _, Q(P::EditandoRuta), _},
    {{806}, 1, _, _, Q(P::Rutas)},
    {{1001}, 0, _, C(TC::Bajar_Track), _},
    {{1002}, 0, _, C(TC::Bajar_Waypoints), _},
    {{1003}, 0, _, C(TC::Bajar_Rutas), _},
    {{1005}, 0, _, C(TC::Enviar_Waypoints), _},
    {{1006}, 0, _, C(TC::Enviar_Rutas), _},
    {{1010}, 0, _, C(TC::Preguntar_Version), _},
    {{1011}, 0, _, C(TC::Apagar), _},
    {{1012}, 0, _, C(TC::Poner_en_Hora), _},
    {{1014}, 0, _, C(TC::Enviar_Tracks), _},
    {{1015}, 0, _, C(TC::Borrar_Track), _},
    {{1016}, 0, _, C(TC::Borrar_Waypoints), _},
    {{1017}, 0, _, C(TC::Borrar_Rutas), _},
    {{1018}, 1, _, C(TC::Nombre_Usuario), _},
    {{1020}, 1, _, C(TC::Comando_Extra), _},
    {{1502, 1507}, 1, _, Q(P::Nunca), _},
    {{1806}, 1, Q(P::ModoEdicion, 15), _, Q(P::VistaNingunoMarcado)},
    {{1807}, 1, _, _, Q(P::VistaModoEdicion15)},
    {{1904}, 1, Q(P::ModoEdicion, 1), _, kVista},
    {{1906, 1907}, 1, _, _, Q(P::ElementoSeleccionado)},
    {{2101}, 1, I(&TF::ParamX_Graficas, 1), _, _},
    {{2102}, 1, I(&TF::ParamX_Graficas, 0), _, _},
    {{2501}, 1, I(&TF::Algorithm_Shortest_Route, 0), _, _},
    {{2502}, 1, I(&TF::Algorithm_Shortest_Route, 1), _, _},
    {{2503}, 1, Bit(&TF::Params_Shortest_Route, 1), _, _},
    {{2504}, 1, Bit(&TF::Params_Shortest_Route, 2), _, _},
    {{2505}, 1, Bit(&TF::Params_Shortest_Route, 16), _, _},
    {{2506}, 1, Bit(&TF::Params_Shortest_Route, 8), _, _},
    {{2507}, 1, Bit(&TF::Params_Shortest_Route, 64), _, _},
    // Listed with every output at its default.
    {{227, 228, 247, 271, 272, 273, 274, 275, 366, 369, 603, 604, 605}, 1, _, _, _},
    {{763, 862, 1007, 1008, 1009, 1801, 1802, 1803, 1804, 1805, 1808, 1809}, 1, _, _, _},
    {{1908, 2301, 2302, 2303, 2304, 2351, 2357, 2508}, 1, _, _, _},
};

const Fila* Busca_Fila(int id) {
  for (const Fila& f : kFilas)
    for (const int* p = f.ids; *p; ++p)
      if (*p == id) return &f;
  return nullptr;
}

// The sources a call reads, and what it works out once.
struct Fuentes {
  // The pointers are borrowed for the length of one call and any of them may be null, which
  // Pregunta checks case by case.
  TVisorEstados* visor;
  TDatos_Kartovel_Quivet* datos;
  TControlFlota* flota;
  int id;
  const char* texto;
  bool vista_mostrada;
  bool sin_capa_hipermapa;
};

// Null without a fleet, and possibly null with one, so the mobile questions test the result before
// using it.
TDatosMovilMovingMap* Movil(const Fuentes& f) { return f.flota ? f.flota->MovilSeleccionado() : nullptr; }

// A negative answer means there is no protocol, and the caller chooses what that counts as. The
// real-time questions pass false, so command 201 is then greyed; the capability cells pass true,
// so command 1001 stays visible.
bool Capacidad(TCapacidadProtocolo c, int registro, bool sin_protocolo) {
  const int r = Capacidad_Protocolo_Actual(c, registro);
  return r < 0 ? sin_protocolo : r != 0;
}

TConfigRecent& Lista_Reciente(const char* texto) {
  // A null or empty text is read as 'X', which falls to the general list together with any letter
  // not named here. The comparison is case-sensitive: "t" gives the general list, "T" the tracks.
  switch (texto && *texto ? *texto : 'X') {
    case 'T': return config_global.Recent_Tracks;
    case 'M': return config_global.Recent_Maps;
    case 'W': return config_global.Recent_Wpts;
    case 'R': return config_global.Recent_Rtes;
    default: return config_global.Recent;
  }
}

bool Balizas_Usuario(const Fuentes& f) {
  if (!f.datos) return false;
  TBalizas* b = f.datos->BalizasUserN();
  // A file with a name but no waypoints still counts, as do waypoints in a file without a name.
  return b && (!b->nombre.IsEmpty() || b->Numero() > 0);
}

bool Vista3D(TVisorEstados* v) {
  if (!v) return false;
  const double paso = v->Paso_Inclinacion();
  if (paso > 0.0001) return true;
  if (paso < -0.0001) return false;
  return v->Perspectiva();
}

// A question put to a null view, document or fleet answers false, and a negated cell then turns
// that into true. SinCapaHipermapa differs: it reads a value prepared by the caller, which is true
// without a view.
bool Pregunta(const Celda& c, const Fuentes& f) {
  TVisorEstados* v = f.visor;
  TDatos_Kartovel_Quivet* d = f.datos;
  TControlFlota* fl = f.flota;
  switch (c.p) {
    // Aplica filters this value out before calling, so the case only completes the switch.
    case P::Defecto: return false;
    case P::Nunca: return false;
    case P::Siempre: return true;
    case P::VistaMostrada: return f.vista_mostrada;
    case P::SinCapaHipermapa: return f.sin_capa_hipermapa;
    case P::ModoRaton: return v && v->Modo_Raton() == c.valor;
    case P::PeticionPopup: return v && v->Peticion_Popup();
    case P::Activo: return fl && fl->EsActivo();
    case P::ActivoPuerto: return fl && fl->EsActivo(c.valor);
    case P::ActivoPos: return fl && fl->EsActivoPos();
    case P::ActivoNoSim: return fl && fl->EsActivoNoSim();
    case P::ActivoAmigos: return fl && fl->EsActivoAmigos();
    case P::GravandoTrack: return fl && fl->EstaGravandoTrack();
    case P::MovilNavega: return Movil(f) && Movil(f)->Navegacion_Activada();
    case P::MovilAtras: return Movil(f) && Movil(f)->Puede_Navegar_Atras();
    case P::MovilSiguiente: return Movil(f) && Movil(f)->Puede_Navegar_Siguiente();
    case P::MovilGrabacion: return Movil(f) && Movil(f)->referencia_grabacion != nullptr;
    case P::TiempoReal0: return Capacidad(TCapacidadProtocolo::Tiempo_Real, 0, false);
    case P::TiempoReal1:
      // The existence of record 1 is tested first, so the protocol is not asked about a record
      // that is not there.
      return config_global.Puertos.Existe(1) && Capacidad(TCapacidadProtocolo::Tiempo_Real, 1, false);
    case P::Capacidad: return Capacidad(static_cast<TCapacidadProtocolo>(c.valor), 0, true);
    case P::EnviaTracks: return Capacidad(TCapacidadProtocolo::Enviar_Tracks, 0, false);
    case P::LoginServicio: return !DString(config_global.GPRS_User_Name).IsEmpty();
    case P::Vista3D: return Vista3D(v);
    case P::EstadoPlay: return v && v->Estado_Play() == c.valor;
    case P::MapasAbiertos: return v && v->Mapas_Abiertos() >= c.valor;
    case P::MapasMostrados: return v && v->Mapas_Mostrados() >= c.valor;
    case P::MapasVisibles: return v && v->Numero_Mapas_Visibles() >= c.valor;
    case P::MapasNoVacio: return v && !v->Mapas_Vacio();
    case P::MapasNoVacioSinHiper: return v && !v->Mapas_Vacio() && f.sin_capa_hipermapa;
    case P::HayVectorial: return v && v->Hay_Mapa_Vectorial();
    case P::EdicionVista: return v && v->Estado_Edicion() != 0;
    case P::ModoEdicion: return d && d->modo_edicion == c.valor;
    // `v` needs no test of its own here: vista_mostrada can be true only when the view pointer is
    // not null.
    case P::VistaNingunoMarcado: return f.vista_mostrada && v->Ninguno_Marcado();
    case P::VistaModoEdicion15: return f.vista_mostrada && d && d->modo_edicion == 15;
    case P::BalizasUsuario: return Balizas_Usuario(f);
    // The count is checked before the index, so file 0 is read only when the list holds one.
    case P::PrimerFicheroWpt: return d && d->balizas.ficheros.Numero() >= 1 && d->balizas.ficheros[0].Numero() >= 1;
    case P::MultiplesNoSimple: return config_global.Multiples_WaypointFiles && !config_global.Simple_File_Mode;
    case P::DatosNoVacio: return v && !v->Datos_Vacio();
    case P::Tracks: return d && d->vuelos.Numero_Vuelos() >= 1;
    case P::Rutas: return d && d->rutas.rutas.Numero() >= 1;
    case P::EditandoRuta: return v && v->Esta_Editando_Ruta();
    // The pointer is only compared with null, never followed; the element's flags are read through
    // Seleccion_Con_Flag instead.
    case P::ElementoSeleccionado: return v && v->Elemento_Seleccionado() != nullptr;
    // Entries 510 to 519 map to positions 0 to 9 of the list chosen by the text.
    case P::Reciente: return Lista_Reciente(f.texto).ItemVisible(f.id - 510);
    case P::ConfigBool: return config_global.*c.b;
    case P::ConfigInt: return config_global.*c.i == c.valor;
    // True when the mask shares a set bit with the setting: with Params_Shortest_Route at 18 (16 +
    // 2), commands 2504 and 2505 are ticked and 2503, whose mask is 1, is not.
    case P::ConfigBit: return (config_global.*c.i & c.valor) != 0;
    case P::VerBalizasSiempre: return config_global.Ver_Balizas_Siempre;
    case P::LogNMEA: return config_global.Log_NMEA;
  }
  return false;
}

void Aplica(const Celda& c, const Fuentes& f, bool& salida) {
  // Comparing with `no` negates the answer when it is set. For command 253, an active friends
  // connection gives true != true, so it is greyed. A default cell leaves `salida` as it was, so
  // the caller must have filled it already.
  if (c.p != P::Defecto) salida = Pregunta(c, f) != c.no;
}

}  // namespace

void Obten_Estado_Boton(TComandasKartovel id, int& tipo, bool& marcado, bool& visible, bool& activo,
                        TVisorEstados* visor, TDatos_Kartovel_Quivet* datos, TControlFlota* flota,
                        const char* texto) {
  // The defaults come first because blank cells and the early return below leave these outputs as
  // they stand.
  tipo = 1;
  marcado = false;
  visible = true;
  activo = true;
  const Fila* fila = Busca_Fila(id);
  // With no row found, the command gets kind 0 but remains unticked, visible and enabled.
  if (!fila) {
    tipo = 0;
    return;
  }
  Fuentes f{visor, datos, flota, id, texto, false, true};
  f.vista_mostrada = visor && !visor->EstaVacio();
  bool capa_hipermapa = false;
  // The flag counts only when something is selected; otherwise sin_capa_hipermapa keeps its
  // starting value of true, and commands 658, 659 and 661 stay enabled.
  if (visor && visor->Seleccion_Con_Flag(ELEM_BIT_4, capa_hipermapa)) f.sin_capa_hipermapa = !capa_hipermapa;
  tipo = fila->tipo;
  Aplica(fila->marcado, f, marcado);
  Aplica(fila->visible, f, visible);
  Aplica(fila->activo, f, activo);
}

void Obten_Estado_Boton(TComandasKartovel id, int& tipo, bool& marcado, bool& visible, bool& activo,
                        TVisorEstados* visor, TDatos_Kartovel_Quivet* datos, const char* texto) {
  // The fleet is a member of the document, so its address is taken only from a document that
  // exists; a null one passes a null fleet, and the fleet questions answer false.
  Obten_Estado_Boton(id, tipo, marcado, visible, activo, visor, datos, datos ? &datos->control_flota : nullptr,
                     texto);
}
