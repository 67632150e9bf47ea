// One tracked mobile of the moving map: the own receiver (empty identifier),
// a fleet member or channel unit of a live-tracking service, an APRS station
// or the mobile of the track replay.
//
// It keeps the newest 8 fixes (the recent-fix buffer), the kinematic state
// (speed, course, heading, turn radius, wind), odometers and maxima, the
// track it records into, its navigation and terrain-cut state and its
// descriptive texts. The fleet control creates, activates and deletes it.
//
// Threads: Anyade runs on a port's real-time thread while the user-interface
// thread paints the mobile and reads its fields. Both sides hold the fleet's
// lock (TBloqueoFlota, ControlFlota.hpp) around their whole use of a mobile;
// the buffer and the recording track are walked under their own points
// locks as well. The file save of the recording runs outside the fleet lock
// (Guarda_Track_Pendiente).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "base/vector2D.hpp"
#include "data/tracks/MovilGrabacion.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "gps/DatosGPSActual.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDC.hpp"
#include "platform/Export.hpp"

class TCalculoViento;
class TDatos_Kartovel;
class TDibIGformat;
class TGeoCode;
class TPolilineaCoords;
class TRuta;
class TRectCoord;
struct TDatosPuntoTrack;
struct TPuntoMLP;

// The terrain cut ahead of the mobile and the glide over it (TerrenoMovil.cpp).
struct TCorteTerreno {
  TRuta* ruta = nullptr;           // two points 12 km apart, the profile as the first leg's path; owned
  double paso = 100.0;             // between profile samples [m]
  double rumbo = -1.0;             // course at the last cut [rad]
  double distancia_recorrida = -1.0;  // along the cut to the mobile's projection [m]
  double fineza = 100.0;           // glide ratio of the last computation
  double distancia_alcance = -1.0; // how far the glide reaches [m]
  double distancia_contacto = -1.0;  // where the glide meets the ground [m]; -1 none
  double distancia_margen = -1.0;  // where the glide comes within 300 m of the ground [m]; -1 none
  bool valido = false;             // the glide results are valid
  bool viejo = true;               // a new fix came since the last glide computation
  bool pedido = false;             // the profile panel wants cuts
  TPuntoCoord punto_contacto;      // empty unless the last computation met the ground
  TTempsUTC ultimo_planeo;         // of the last glide computation
  TTempsUTC tiempo;                // of the last cut
};

// The terrain cross-section from `desde` to `hasta`, a sample every `paso`
// metres, each a position with its ground altitude, appended to `corte`.
// The document's elevation models serve unless another is installed.
using TFuncCorteTerreno = void (*)(TDatos_Kartovel* doc, const TPuntoCoord& desde, const TPuntoCoord& hasta,
                                   TPolilineaCoords& corte, double paso);
// Installs f (null: the document's elevation models again); answers the
// one installed before.
KT_API TFuncCorteTerreno Registra_Corte_Terreno(TFuncCorteTerreno f);

// A copy of the recording track's points that waits to be written to the
// file outside every lock.
struct TGuardadoPendiente;

class KT_API TDatosMovilMovingMap : public TElementoGPS, public TMovilGrabacion {
public:
  TDatosMovilMovingMap(TDatos_Kartovel* doc, TElementoGPS* padre_);
  ~TDatosMovilMovingMap() override;
  TDatosMovilMovingMap(const TDatosMovilMovingMap&) = delete;
  TDatosMovilMovingMap& operator=(const TDatosMovilMovingMap&) = delete;

  // --- element slots ---
  // With bit 2 of `resalte`, a light red ring round an active mobile.
  void Pinta_Elemento(IDCcoord& dc, int resalte, int otro, TParamsSubTDib* params) override;
  void Nom__Elemento(DString& text) override;
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  // Active with a valid position: r grows to include Ultimo; true.
  bool Incre_Extremos(TRectCoord& r) override;
  void GetIcon(int& icono, TStringNomFitx& fichero) override;
  void Obten_Campos_Props(TCampos& campos) override;
  bool Campo_Global_Editable(TEnumCampo campo) const override;
  bool Visible_Modificable() override { return true; }
  // Command 282, and 286 for a mobile with an identifier; false.
  bool SetMenuPopup(TVectorComandas& comandas, bool primero, bool segundo, int punto) override;
  void Modifica_Campo_Global(TEnumCampo campo, const char* text, double valor) override;
  bool Aceptas_Drag(TElementoGPS&, bool) override { return false; }
  bool Color_Campo_en_Lista(TEnumCampo, TColorIG&, TColorIG&) override { return false; }
  bool Inserta_Hijo(TElementoGPS&, TElementoGPS*, DString&) override { return false; }
  int TieneHijos() const override { return 0; }
  void ObtenHijos(VectorP<TElementoGPS>&) override {}

  // --- lifecycle ---
  void Activate(int puerto_, TVolGPS* track);
  void Desactivate(IDCcoord& dc);
  bool EsActivo() const { return activo; }
  // The file name under which this mobile's track is recorded.
  void SetNomTrackAPRS(TStringNomFitx& name);
  // The same for a mobile of that identifier not made yet (empty: the own
  // receiver, which takes the first free name of today).
  static void Nombre_Track_Identificador(const DString& identificador, TStringNomFitx& name);
  bool Gravar_Track_MovingMap() const;
  // One attribute text "PRMLP:X<field>=<value>" received with a fix.
  void Lee_Atributos(const DString& texto);
  void Lee_Entradas(const DString&) {}
  void Verifica_Track_Logbook_Flotas(const TTempsUTC&) {}
  bool Datos_Tiempo_Retardado(TDatosPuntoTrack&, TTempsUTC*) { return false; }
  bool Requiere_DEM() { return true; }

  // --- terrain clearance (TerrenoMovil.cpp; user-interface thread, fleet lock held) ---
  // A new cut now, 12 km along the course, projected into `proyeccion`.
  void Recalcula_Corte_DEM(TProyeccion& proyeccion_vista);
  // A new cut when asked for, flying straight, 60 s or more after the last
  // and the course 20 degrees or more off the cut's.
  void Recalcula_Corte_DEM_Sical(TProyeccion& proyeccion_vista);
  // The glide results (false when not valid).
  bool Obten_Parametros_Planeo(double& fineza, double& distancia_margen, double& distancia_alcance);
  // The collision point to draw: only while the last glide computation met
  // the ground.
  bool Hay_Contacto() const { return corte.valido && corte.distancia_contacto >= 0; }

  // --- odometers and maxima ---
  void Reset_Odometro_Parcial() { odometro_parcial = 0; }
  void Reset_Odometro_Total();
  void Reset_Altura_Maxima() { altura_maxima = 0; }
  void Reset_Velocidad_Maxima() { velocidad_maxima = 0; }

  // --- position and state ---
  TPuntoCoord Ultimo(bool quiero = true, TTempsUTC* tiempo = nullptr) const;
  // The newest buffered point; container error 9 for an empty buffer.
  const TPuntVol& UltimoV() const;
  // The point `distancia` metres ahead along the course (at most 300 km).
  TPuntoCoord Punto_Avanzado(double distancia, TTempsUTC* tiempo = nullptr) const;
  bool Posicion_Ok() const { return posicion_valida; }
  bool EsPrimario() const { return identificador.strlen() == 0; }
  bool VariosMoviles();
  bool Requiere_Repintar();
  double Rumbo_Aparente() const { return rumbo_proa >= 0 ? rumbo_proa : rumbo; }

  // --- per-fix update ---
  // True when the fix brought a new point. Under the fleet lock.
  bool Anyade(bool forzar, const TDatosGPSActual& dato);
  // Runs the minute save that the last Anyade asked for: the recording
  // track's new points, all but the newest (which the next fix may still
  // replace), are appended to its file and memory keeps the newest
  // "ViewTrackRecordingPoints" + 4 points; nothing when none waits. Run by
  // the caller after it released the fleet lock.
  void Guarda_Track_Pendiente();
  // The same in two steps for a caller that must not touch the mobile once
  // it released the fleet lock: the request taken out under the lock (null
  // when none waits), then run (and freed) outside it. The track must live
  // until then (TControlFlota::Elimina_Objeto waits for a save running).
  TGuardadoPendiente* Extrae_Guardado_Pendiente() { return pendiente_.exchange(nullptr); }
  static void Guarda_Copia(TGuardadoPendiente* copia);
  // The track a request taken out writes; null for none.
  static TVolGPS* Vuelo_Guardado(const TGuardadoPendiente* copia);
  // The last save of the recording (the end of a session), run as the
  // minute save by Guarda_Copia, with the newest point too: no later fix
  // will confirm or replace it. A save that waits is dropped for it. Null
  // without a recording track, when that track holds nothing unsaved, and
  // for a track the session's end saves whole itself (saved with no
  // question, Se_Guarda_Sin_Preguntar: the own receiver's) that has
  // dropped no point. Under the fleet lock, with the mobile's port stopped.
  TGuardadoPendiente* Extrae_Guardado_Final();
  // Drops a save request that waits (its track is going).
  void Descarta_Guardado_Pendiente();
  // Drops it only when it writes that track. Under the fleet lock.
  void Descarta_Guardado_Pendiente(const TElementoGPS& track);
  // The turn state of three signed turn radii (now, before, two before):
  // 0 when all are above 2000 m in magnitude, -1 when all are positive, 1
  // when all are negative, else 0.
  static int Estado_Giro(double r0, double r1, double r2);
  // Set by Anyade when the fix asked for the place of a new position; the
  // caller runs the reverse geocoding outside the fleet lock and stores the
  // place under it.
  std::atomic<bool> geocode_pendiente{false};
  bool Guardado_Pendiente() const { return pendiente_ != nullptr; }

  // --- on-demand quantities of the buffer ---
  double Calcula_Fineza_Media();
  double Calcula_Fineza_Inst();
  double Calcula_Pendiente();
  double Vario() const;
  double Calcula_Velocidad_Media_UltimosSegs(double segundos);
  double Calcula_Velocidad_Aire();

  // --- navigation (NavegacionMovil.cpp) ---
  // User-interface thread, under the fleet lock; the per-fix update reads
  // the route, target and leg index under it too.
  // Navigates to the waypoint; along the navigated route from the leg that
  // ends at it, or without the route when it is not one of its points.
  void Ini_Navegacion(TBaliza* baliza);
  // Navigates along the route from point `inicio` (nothing when it is the
  // route navigated already; a null route clears the target).
  void Ini_Navegacion(TRuta* ruta, int inicio);
  bool Puede_Navegar_Atras() const;
  bool Puede_Navegar_Siguiente() const;
  // Moves the route leg index by `pasos` (not below -1.0) and recomputes.
  void Navegacion_Cambia_Baliza(int pasos);
  // The Home waypoint at the newest position, navigated to.
  void Crea_Wpt_Home();
  // The navigation step after every fix (nothing with fewer than 2 fixes).
  void Calcula_Navegacion();
  // Ends navigation: no route, no target, the navigation doubles -1.0.
  void Reset_Navegacion();
  // A route or a target is set.
  bool Navegacion_Activada() const { return ruta_navegada != nullptr || baliza_objetivo != nullptr; }

  // --- position reports ---
  // The time since the newest buffered fix; 0 when that fix has no time.
  TDifTemps TiempoSinPaquete() const;
  // Degrees x 100000, truncated toward zero (the report records' unit).
  static int Coord_a_Entero(double grados);
  // The records of one position report: with a recording track the track
  // points from the one at `ultimo_envio` on, thinned to at most
  // `por_paquete` (below 1 counts as 1), then `punto` itself. `ultimo_envio`
  // becomes the time of the track's last point; an empty track or none
  // gives `punto` alone and leaves it. `paso` gets the stage reached.
  static void Puntos_Reporte(TVolGPS* track, TTempsUTC& ultimo_envio, const TPuntVol& punto, int por_paquete,
                             std::vector<TPuntoMLP>& registros, int& paso);

  // --- drawing (PintaMovil.cpp; user-interface thread, fleet lock held) ---
  // The whole mobile: track stretch, Home, passed legs, icon, label and the
  // overlays the settings switch on; false when nothing is drawn.
  bool Pinta(IDCcoord& dc, bool seleccionado, bool varios);
  // The newest track stretch, then Pinta.
  void Pinta_Nuevo(IDCcoord& dc, bool seleccionado, bool varios);
  // Icon turned to `rumbo_icono` against `referencia` and the label at a
  // pixel; `flag` has no effect. True.
  bool Dibuja_Icono_Movil(const TPointIG& punto, IDC& dc, bool seleccionado, bool flag, double rumbo_icono,
                          double referencia, bool varios);

  // --- track segment styling and live plotting (TramosMovil.cpp) ---
  // User-interface thread. Each takes the fleet lock (when the mobile
  // belongs to a fleet) and the recording track's points lock, so the fix
  // thread never appends while a segment changes. Nothing without a
  // recording track.
  // The last segment takes the next default colour (a one-segment track
  // takes it as its own colour too).
  void Incre_Color_Tramo();
  // The last segment's width steps 1, 2, ..., 10, 1.
  void Incre_Grosor_Tramo();
  // New points go into a new segment from the current position on.
  void Cambia_Ploteo();
  // Removes the last segment; recording goes on from the current position.
  void Elimina_Ultimo_Tramo();
  // Removes the segment holding point i; an index outside the track
  // changes nothing.
  void Eliminando_Tramo(int i);
  // Toggles plotting ("GravarTrack_MovingMap"), with `track` starting the
  // recording of a mobile that has none; the newest fix is appended, as
  // the first point of a new coloured piece when plotting is switched on.
  void Activa_Desactiva_Ploteo(TVolGPS* track);

  // Members, in declaration order.
  int puerto = 0;
  TVolGPS* vuelo = nullptr;           // recording track, not owned
  TVolGPS* vuelo_pintar = nullptr;    // plotting track, not owned
  bool activo = false;
  TDibIGyMask icono;                  // turned to the heading when drawn
  double velocidad = 0;               // [m/s]
  double rumbo = 0;                   // [rad]
  double rumbo_proa = -1.0;           // heading [rad]; -1 none
  double radio_giro = 0, radio_giro_ant = 0, radio_giro_ant2 = 0;  // [m], signed
  int estado_giro = 0;                // -1, 0, 1
  double acel_longitudinal = 0, acel_lateral = 0;  // [m/s2]
  double viento_direccion = 0;        // [rad], where it blows from
  double viento_velocidad = 0;        // [m/s]
  TPuntoCoord pos_referencia;         // empty; filled by no operation
  TPointIG pant_anterior{0, 0};       // pixel of the elastic point
  TVolGPS buffer;                     // recent-fix buffer, 8 points
  TPointIG pant{0, 0};                // where the mobile is drawn now
  vector3D punto_mundo{0, 0, 0};
  DString identificador;              // empty for the own receiver
  DString mensaje;                    // field 606
  TStringNomFitx fichero_icono;       // field 903
  TDatosGPSActual ultimo_dato;        // last fix as delivered
  TGeoCode* lugar = nullptr;          // owned
  TTempsUTC hora_ultimo_envio;        // of the last position report
  DString matricula;                  // field 905
  DString nombre_mostrado;            // field 904
  DString email;                      // field 907
  DString flota;                      // field 612
  DString canal;                      // field 611
  TElementoGPS* campos_extra = nullptr;  // owned
  TStringNomFitx fichero_foto;        // field 87
  TDibIGformat* foto = nullptr;       // owned
  double odometro_total = 0;          // [m]
  double odometro_parcial = 0;
  double altura_maxima = 0;           // [m]
  double velocidad_maxima = 0;        // [m/s]
  int ultimo_minuto_guardado = -1;    // of "LastGPSPosition"; -1 none
  TRuta* ruta_navegada = nullptr;     // not owned
  TBaliza* baliza_objetivo = nullptr; // not owned unless one of the two below
  TBaliza siguiente_baliza_ruta;
  TBaliza* baliza_home = nullptr;     // owned
  TBaliza* baliza_seguir = nullptr;   // owned
  double indice_tramo_ruta = -1.0;
  void* referencia_grabacion = nullptr;  // null after construction; the command states show it
  double distancia_en_ruta = -1.0;
  int cuenta_fuera_ruta = 0;
  bool opcion_en_carretera = false;
  TTempsUTC tiempo_fuera_ruta;
  double distancia_fuera_ruta = -1.0;
  double distancia_objetivo = -1.0;
  double distancia_total = -1.0;
  double tiempo_objetivo = -1.0;
  double tiempo_fin_ruta = -1.0;
  double velocidad_aproximacion = -1.0;
  double rumbo_objetivo = -1.0;
  TCorteTerreno corte;
  TCalculoViento* calculo_viento = nullptr;  // owned
  bool sospechoso_pendiente = false;
  TPuntVol punto_sospechoso;
  TMetafileIG metafile;               // drawing state: overlays
  double rotacion_icono = 0;          // angle the icon is turned to
  TDibIGyMask bitmap_colision;        // drawn at the terrain contact point
  DString path_icono;
  bool nuevo_tramo = true;
  bool posicion_valida = false;
  TDatos_Kartovel* datos = nullptr;   // not owned
  TTempsUTC ultimo_pintado;
  TTempsUTC ultimo_guardado_track;
  TProyeccion proyeccion;

private:
  // Field 63 runs the glide walk itself.
  friend struct TFilasCampoMovil;
  // The glide walk over the cut, at most every 10 s and only after new
  // fixes (field 63 and Obten_Parametros_Planeo ask for it).
  void Calcula_Planeos_DEM();

  void Init_Bitmaps();
  void Calcula_Bitmap_Girado(IDC& dc, double rumbo_icono, double referencia);
  bool Pinta_Bitmap_Girado(const TPointIG& punto, IDC& dc);
  void Pinta_BMP_Extra(const TPointIG& punto, IDC& dc, const char* fichero);
  void Pinta_BMP_Error(const TPointIG& punto, IDC& dc);
  bool Dibuja_Anillo_Variable(IDCcoord& dc);
  void Dibuja_Anillo_Fijo(IDCcoord& dc);
  void Dibuja_Proa(IDCcoord& dc);
  void Dibuja_Radio_Giro(IDCcoord& dc);
  void Dibuja_Navegacion(IDCcoord& dc);
  void Dibuja_Vectores_VelAcel(IDCcoord& dc);
  void Dibuja_Punto_Colision(IDCcoord& dc);
  void Dibuja_Viento(IDCcoord& dc);
  void Dibuja_Linea_Elastica(IDCcoord& dc, bool);
  void Pinta_Ruta_Activa(IDCcoord& dc);
  bool bitmaps_iniciados = false;
  // Draws the recording track from the last painted point on (the own and
  // unnamed receivers only).
  void Pinta_Ultimo_Tramo(IDCcoord& dc);
  void Configura_Vuelo_Moving_Map(TVolGPS* track);
  bool Verifica_NoAberrante(TPuntVol& p);
  void Calcula_Odometro_Ultimo_Punto();
  // Queues a position report of the own receiver on port 0 when reporting
  // is on and one is due; `paso` gets the stage reached (301-308, 30000 + i
  // while packing).
  void Envia_Puntos_Servidor(TPuntVol& punto, int& paso);
  // The sounds of a waypoint being approached (`pasada` false, `distancia`
  // [m] to it) or passed, queued on the sound thread.
  void Alarma_Pasando_Baliza(TBaliza& baliza, bool pasada, double distancia);
  // The newest buffered fix's navigation value.
  void Pon_Valor_Navegacion(double valor);
  // Counts one fix away from the route.
  void Fuera_De_Ruta();
  void Prepara_Guardado();
  std::atomic<TGuardadoPendiente*> pendiente_{nullptr};
};

// The identifier made safe for a file name: folder separators, characters
// not allowed in file names and control bytes become "_".
KT_API DString Identificador_Nombre_Fichero(const DString& id);
