// The fleet control: the tracked mobiles of the moving map (the own
// receiver, fleet members and channel units, APRS stations, the replay
// mobile), the selection among them, the real-time threads of ports 0, 1
// and 2 that feed them and the three small waypoint files of the program
// folder (Home, the position history, the user's destinations). The
// document embeds one for the life of the process.
//
// The fleet lock: one recursive lock over the mobile list and every mobile.
// Every operation of this class takes it. A port thread holds it while it
// finds its fix's mobile and adds the fix (AnyadePuntos, NumMovil_APRS), but
// not for the whole call: when the fix needs a new mobile or track, the
// port lets it go to read that track's file of today and make the track
// read ready for its fixes and its paint, then takes it again and looks
// for the mobile and the track anew; the hold that takes a long read
// track costs what a later fix's does. NuevoEstadoGPS holds it for
// the whole call. User-interface code that keeps a mobile (or walks the
// document's tracks while ports run: a new mobile adds its track on the
// port thread) across calls holds TBloqueoFlota meanwhile. Order: the fleet
// lock is taken before a track's or route's lock, never under one, and
// never while a map, tile or network lock is held. Nobody waits for a port
// thread while holding it: Desactivate, Desactiva_Todos, Vacia, Activate and
// the destructor stop a port thread with the lock free, so callers must not
// hold a TBloqueoFlota around them. No file is read or written under it.
//
// A minute save (a port's own, or one the view writes for the fixes it
// feeds) is taken out under the fleet lock and written with it free,
// waiting only for its own track's file lock; its track is kept from being
// freed meanwhile: whoever removes a track lets it go from every mobile
// (Suelta_Objeto) and waits for its saves with the fleet lock free
// (Espera_Guardados) before freeing it. The user's close waits for them
// before the track leaves its mobile and the document's list (Suelta_Track),
// so that a port never reads a day file that a save still writes.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "gps/FlotaTiempoReal.hpp"
#include "platform/Export.hpp"

class DString;
class IDC;
class IDCcoord;
class TBaliza;
class TBalizas;
class TBloqueoFlota;
class TDatosGPSActual;
class TDatosMovilMovingMap;
struct TGuardadoPendiente;
class TDatos_Kartovel;
class TEventoGPS;
class TPointIG;
class TProyeccion;
class TRuta;
class TPuntoCoord;
class TRectIG;
class TThreadTiempoReal;
class TVolGPS;

class KT_API TControlFlota : public TElementoGPS, public TFlotaTiempoReal {
public:
  // Creates the own mobile (CreaMovil0). `doc` is not owned; null in tests
  // without a document (mobiles then get no track).
  explicit TControlFlota(TDatos_Kartovel* doc);
  // Stops the port threads, deletes the three waypoint files and every
  // mobile.
  ~TControlFlota() override;
  TControlFlota(const TControlFlota&) = delete;
  TControlFlota& operator=(const TControlFlota&) = delete;

  // --- element slots ---
  // Deletes every mobile and creates the own mobile again.
  void Vacia() override;
  // The fleet's global fields (601, 86, 602, 49, 90, 330), every other
  // field from the selected mobile (false without a valid selection).
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico, bool con_unidad) override;
  // Every mobile grows r; a filled r under 3 m a side grows by 500 m. True.
  bool Incre_Extremos(TRectCoord& r) override;
  // Appends every mobile, in list order.
  void ObtenHijos(VectorP<TElementoGPS>& hijos) override;
  // The number of mobiles.
  int TieneHijos() const override;
  // Icon 7, no file.
  void GetIcon(int& icono, TStringNomFitx& fichero) override;

  // --- ports and activity ---
  // Port >= 0: starts a real-time thread for it (an open one is stopped
  // first). The selection becomes -1 in every case. The track is not used.
  void Activate(int puerto, TEventoGPS* sink, TVolGPS* track);
  // Stops the port (negative: all three), deactivates the mobiles of that
  // port (negative: all), selects another; a replay ends unless port 0
  // still reads.
  void Desactivate(int puerto, IDCcoord& dc);
  // Deactivates every mobile, stops all ports and empties the list.
  void Desactiva_Todos(IDCcoord& dc);
  // The end of a session: stops all ports, then writes every mobile's
  // recording track that holds unsaved points as its minute save does, the
  // newest point included, with no question (a station's too, which a
  // track's own save would ask about). A track saved with no question (the
  // own receiver's) that has dropped no point is left to its own whole
  // save, which the caller runs next; its waiting minute save is dropped.
  // The mobiles stay. Called with the fleet lock free.
  void Guarda_Grabaciones_Fin_Sesion();
  // A mobile is active or a port thread runs.
  virtual bool EsActivo() const;
  // Negative: EsActivo(); 0, 1, 2: that port's thread runs; else false.
  virtual bool EsActivo(int puerto) const;
  virtual bool EsActivoNoSim() const;
  bool EsActivoSim() const;
  // Some active mobile has a valid position.
  virtual bool EsActivoPos() const;
  // The live-tracking port (2) reads.
  virtual bool EsActivoAmigos() const;
  bool EstaGravandoTrack() const;
  // Whether the field has a meaningful value now (navigation fields
  // 300-399 only while the selected mobile navigates).
  bool CampoActivo(TEnumCampo& campo);
  // The forms of the first fleet control, kept for their callers.
  bool Activo() const { return EsActivo(); }
  bool Activo_Puerto(int puerto) const { return puerto >= 0 && EsActivo(puerto); }
  int Numero_Moviles() const { return TieneHijos(); }

  // --- from the port threads ---
  // A valid fix read on a port: to its mobile (created when needed); true
  // when the mobile changed. Virtual for recording fakes.
  bool AnyadePuntos(int puerto, const TDatosGPSActual& dato) override;
  // Writes the minute save that mobile n asked for in its update, as a port
  // does after its own fixes: for the fixes the view feeds (external
  // control's sentences, the replay). Nothing when none waits. Called with
  // the fleet lock free. The index is looked up again under the lock:
  // should the list have changed meanwhile, the save of the mobile found
  // there is written, and mobile n's stays noted for its next fix.
  void Guarda_Pendiente(int n);
  // Index of the mobile for a fix of that port and name (empty: an unnamed
  // receiver of that port), created or replaced when needed; `creado` as
  // the mobile rules say. A new mobile's track file is read with the fleet
  // lock let go: the caller holds none. `con_movil` (none: nothing) runs in
  // the hold of the fleet lock that found the mobile, given its index (-1:
  // none) and that hold, which it may let go: what the caller does with
  // the mobile, in the same hold.
  int NumMovil_APRS(int puerto, const char* nombre, bool& creado,
                    const std::function<void(int, TBloqueoFlota&)>& con_movil);
  // The state of a port after every read: kept as the GPS state, and in the
  // mobile's last fix when the list holds one mobile.
  void NuevoEstadoGPS(const TDatosGPSActual& dato) override;

  // --- selection and lookup ---
  // Virtual, as the activity questions above, for the command-state fakes.
  virtual TDatosMovilMovingMap* MovilSeleccionado();
  int nMovilSeleccionado();
  void Cambia_Seleccionado(int n);
  void Cambia_Seleccionado(TDatosMovilMovingMap* movil);
  // The mobile whose newest fix is the most recent one not in the future;
  // -1 when none.
  int Movil_Mas_Reciente();
  // The own mobile: the first with an empty identifier; null when none.
  TDatosMovilMovingMap* MovilPropio();
  TPuntoCoord Ultimo();
  int Consulta_Movil_Repintar();
  int Localiza_Movil(IDCcoord& dc, int tolerancia, const TPointIG& punto);
  // Container error for an index that names no mobile.
  TDatosMovilMovingMap& operator[](int n);
  int VueloPropio(TVolGPS* track) const;
  // An element removed from the document: no mobile keeps it as its
  // target, navigated route or recording track afterwards. Once it
  // returns no port thread uses the element: Suelta_Objeto, then
  // Espera_Guardados.
  void Elimina_Objeto(TElementoGPS& elemento);
  // The first step alone, for a caller that takes the element from its
  // list in the same hold of the fleet lock.
  void Suelta_Objeto(TElementoGPS& elemento);
  // Waits until no minute save writes that track any longer; called with
  // the fleet lock free, after Suelta_Objeto (no save starts afterwards).
  void Espera_Guardados(const TElementoGPS& track);
  // A track leaving the document: Suelta_Objeto in a hold of the fleet
  // lock in which no minute save writes the track, those under way waited
  // for first with the lock free. Returns with that hold in `guarda`, in
  // which the caller takes the track from the document's list: a port that
  // then finds no track of its file name reads that file, which no save
  // writes any longer and none will. Called with the fleet lock free.
  void Suelta_Track(TElementoGPS& track, std::optional<TBloqueoFlota>& guarda);

  // --- navigation: of the own mobile, else the selected one ---
  // The waypoint also goes into the position history.
  void Ini_Navegacion(TBaliza* baliza);
  // `en_carretera`: follow the roads to the route (the view's road routing).
  void Ini_Navegacion(TRuta* ruta, int inicio, bool en_carretera);

  // Draws every mobile in list order (PintaMovil.cpp), the selected one
  // as selected.
  void Pinta(IDCcoord& dc);

  // --- forwarded to the selected mobile (nothing without a valid one) ---
  void Cambia_Ploteo();
  void Elimina_Ultimo_Tramo();
  void Incre_Color_Tramo();
  void Incre_Grosor_Tramo();
  void Cancela_Navegacion();
  // A new terrain cut now, in the view's projection.
  void Recalcula_Corte_DEM(TProyeccion& proyeccion_vista);
  void Reset_Odometro_Parcial();
  void Reset_Odometro_Total();
  void Reset_Altura_Maxima();
  void Reset_Velocidad_Maxima();

  // --- the replay mobile ---
  int Ini_Simulador();
  void Fin_Simulador();
  int Indice_Simulador() const { return simulador_; }

  // --- waypoint files of the program folder (ControlFlotaBalizas.cpp) ---
  TBalizas* GetListaBalizasHistorics();
  TBalizas* GetListaBalizasMyDestinations();
  TBaliza* GetHome();
  void SetHomePosition(const TPuntoCoord& pos, DString& nombre);
  // Records a place navigated to in "historics.wpt" (newest first, at most
  // 10, one entry within 50 m).
  void CreaNuevoWptHistorico(const TPuntoCoord& pos, DString& nombre);
  TBaliza* GetUltimaBalizaHistorics();

  // --- texts for the application and external control (ControlFlotaTextos.cpp) ---
  void GetStringCoords(DString& proyeccion, DString& etiqueta_x, DString& etiqueta_y, DString& valor_x,
                       DString& valor_y);
  // Commands "2" (number of mobiles) and "3,<n>" (mobile n's position,
  // altitude, identifier and message) of an external-control "F" request.
  void MensajeKartovelAPI_F(const char* peticion, DString& respuesta);
  // The GPS status box: rows of a third of the height, from the top.
  void Pinta_Icono_Estado(IDC& dc, const TRectIG& caja);

  TCriticalSectionQOR& Bloqueo() const { return bloqueo_; }
  // The current GPS state (NuevoEstadoGPS keeps it); user-interface thread
  // under the fleet lock.
  TDatosGPSActual& Estado_GPS() { return *estado_gps_; }

  TTempsUTC ultimo_fix;  // UTC time the latest fix arrived; null before

private:
  // NumMovil_APRS's step under the fleet lock: the mobile's index; or -1
  // with the name of the track file to read first in `por_leer` (empty: no
  // mobile), whose track TDatos_Kartovel::Lee_Track_MovingMap gives as
  // `leido` at the next call. That track is taken only when the mobile and
  // an open track of its file name are still to be made.
  int Movil_Del_Fix(int puerto, const char* nombre, bool& creado, std::unique_ptr<TVolGPS>& leido,
                    TStringNomFitx& por_leer);
  void CreaMovil0();
  void Activa_Puerto(int puerto, TEventoGPS* sink);
  void Cierra_Puerto(int puerto);
  // A new mobile recording into `track` (null: none), appended.
  int Crea_Nuevo_Movil(int puerto, const char* nombre, TVolGPS* track);
  // The track a mobile of that identifier gets: the open track of its file
  // name that no other mobile records into, else `leido` when it was read
  // from that file (taken); null when that file (named in `fichero`) is
  // still to be read. Under the fleet lock.
  TVolGPS* Track_Libre(const char* identificador, std::unique_ptr<TVolGPS>& leido, TStringNomFitx& fichero);
  // The mobile a fix of that port and name reaches (empty name: the
  // unnamed receiver of that port); -1 when there is none. Under the fleet
  // lock.
  int Busca_Movil(int puerto, const char* nombre) const;
  // Appends the track of the mobile of that port and name when it asked
  // for its minute save; called with the fleet lock free.
  void Guarda_Pendiente(int puerto, const char* nombre);
  // The minute save of the mobile whose index `busca` answers under the
  // fleet lock (-1: none): the request is taken out under the fleet lock
  // and written with it free, its track kept meanwhile.
  void Escribe_Guardado_Pendiente(const std::function<int()>& busca);
  // A save request taken out: its track (null: none) is kept from being
  // freed until Escribe_Guardado has written it. Under the fleet lock.
  const TElementoGPS* Retiene_Guardado(const TGuardadoPendiente* guardado);
  // Writes a request taken out with the fleet lock free, then lets its
  // track go.
  void Escribe_Guardado(TGuardadoPendiente* guardado, const TElementoGPS* track);
  // Whether a minute save writes that track now; under guardados_m_.
  bool Se_Guarda(const TElementoGPS& track) const;
  void Selecciona_Otro();
  bool Seleccion_Valida() const;
  TDatosMovilMovingMap* Seleccionado_Guardado();
  TBalizas* LeeWpts(const char* fichero);
  int Estado_GPS_Campo();
  void Pinta_Estado_GPS_Icono(IDC& dc, const TRectIG& caja, const TDatosGPSActual& dato, int fila);
  void Pinta_Texto_Icono(IDC& dc, const TRectIG& caja, const DString& texto, const DString& error);

  mutable TCriticalSectionQOR bloqueo_;
  // The tracks that minute saves write with the fleet lock free, once for
  // each save: none is freed while it is here (Espera_Guardados).
  std::mutex guardados_m_;
  std::condition_variable guardados_cv_;
  std::vector<const TElementoGPS*> guardandose_;
  VectorP<TDatosMovilMovingMap> moviles_;
  TDatosGPSActual* estado_gps_;  // owned
  TDatos_Kartovel* doc_;
  int seleccionado_ = -1;
  int simulador_ = -1;
  TBalizas* historicos_ = nullptr;
  TBalizas* destinos_ = nullptr;
  TBalizas* home_ = nullptr;
  TThreadTiempoReal* hilos_[3] = {nullptr, nullptr, nullptr};
};

// Holds the fleet lock for its scope.
class KT_API TBloqueoFlota {
public:
  explicit TBloqueoFlota(const TControlFlota& flota) : entra_(flota.Bloqueo()) {}
  TBloqueoFlota(const TBloqueoFlota&) = delete;
  TBloqueoFlota& operator=(const TBloqueoFlota&) = delete;
  void Sale() { entra_.Sale(); }

private:
  TCriticalSectionQOREntra entra_;
};
