/*
 * Keeps the list of mobiles that live GPS positions feed, together with the port threads that
 * deliver them, the selected mobile and the replay mobile. A fix enters through AnyadePuntos,
 * which finds or makes its mobile and track, adds the point, and writes a due save afterwards. The
 * fleet lock (TBloqueoFlota) guards the list, the thread slots and the selection; methods holding
 * it call others that take it, so it has to be re-entrant. File reads, track writes and thread
 * stops run with it free. Tracks being written are listed under a second mutex, taken after the
 * fleet lock when both are needed.
 */
#include "movingmap/ControlFlota.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "base/RelojTierra.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovel.hpp"
#include "geodesy/RectCoord.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

// The thread slot of a port: ports 0, 1 and 2 have one each.
int Slot(int puerto) { return puerto >= 0 && puerto <= 2 ? puerto : -1; }

}  // namespace

TControlFlota::TControlFlota(TDatos_Kartovel* doc)
    : TElementoGPS(TIPO_CONTROL_FLOTA, nullptr), moviles_(10, 10, true), estado_gps_(new TDatosGPSActual),
      doc_(doc) {
  Quita_Flag(2 | 8 | 16 | 32);
  Pon_Flag(ELEM_VISIBLE);
  CreaMovil0();
}

// The ports are closed before anything is deleted, because their threads hold a pointer to this
// object and may still be adding points to it.
TControlFlota::~TControlFlota() {
  {
    TRelojTierra reloj;
    for (int p = 0; p <= 2; ++p) Cierra_Puerto(p);
  }
  delete historicos_;
  delete destinos_;
  delete home_;
  delete estado_gps_;
}

// Does nothing unless the list is empty, so it can be called again after a clear. The new mobile
// starts from the position saved in the configuration, stamped with the current time; if that text
// is empty or can't be parsed, the mobile stays in the list without it.
void TControlFlota::CreaMovil0() {
  TBloqueoFlota guarda(*this);
  if (moviles_.Numero() > 0) return;
  auto* m = new TDatosMovilMovingMap(doc_, this);
  m->puerto = 0;
  moviles_.Inserta_En_VectorP(m, 0);
  DString texto = config_global.LastGPSPosition.Copia();
  if (texto.strlen() == 0) return;
  TPuntoCoord c;
  if (!c.Lee_Str(texto, ",", PROY_LATLON)) return;
  // The buffer has its own lock for its points, taken here inside the fleet lock. Only an existing
  // last point is overwritten, so an empty buffer stays empty.
  TCriticalSectionQOREntra puntos(m->buffer.Bloqueo_Puntos());
  const int n = m->buffer.puntos.Numero();
  if (n == 0) return;
  TPuntVol& u = m->buffer.puntos[n - 1];
  u.coord = c;
  u.tiempo.Set_Ahora();
}

// --- element slots ---

void TControlFlota::Vacia() {
  // One hold covers both the clearing and the new mobile 0, so no other thread finds the list
  // empty in between.
  TBloqueoFlota guarda(*this);
  moviles_.Borra_Todo(true);
  CreaMovil0();
}

bool TControlFlota::Incre_Extremos(TRectCoord& r) {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i)) moviles_[i].Incre_Extremos(r);
  if (r.Es_Pequenyo()) r.Amplia(500.0);
  return true;
}

// The pointers added are to the fleet's own mobiles. They outlive the lock taken here, so they are
// good only while those mobiles stay in moviles_.
void TControlFlota::ObtenHijos(VectorP<TElementoGPS>& hijos) {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i)) hijos.Inserta_En_VectorP(&moviles_[i], -1);
}

// Counts slots, occupied or not, so the number can be higher than what ObtenHijos adds.
int TControlFlota::TieneHijos() const {
  TBloqueoFlota guarda(*this);
  return moviles_.Numero();
}

void TControlFlota::GetIcon(int& icono, TStringNomFitx& fichero) {
  icono = 7;
  fichero.Vacia();
}

// --- ports and activity ---

void TControlFlota::Activate(int puerto, TEventoGPS* sink, TVolGPS*) {
  // A negative port opens nothing and just drops the selection. With -1 stored, the next
  // MovilSeleccionado chooses by the latest position instead of keeping the old choice.
  if (puerto >= 0) Activa_Puerto(puerto, sink);
  TBloqueoFlota guarda(*this);
  seleccionado_ = -1;
}

// Any thread already on the port is stopped first, so a slot never has to hold two. A port above 2
// has no slot and gets no thread; a negative one closes all three and opens none.
void TControlFlota::Activa_Puerto(int puerto, TEventoGPS* sink) {
  Cierra_Puerto(puerto);
  const int s = Slot(puerto);
  if (s < 0) return;
  auto* hilo = new TThreadTiempoReal(puerto, this);
  {
    TBloqueoFlota guarda(*this);
    // The slot is filled before the thread starts, so EsActivo(puerto) already answers true when
    // its first points arrive.
    hilos_[s] = hilo;
  }
  hilo->Inicia(sink);
}

// Must be called with the fleet lock free, since it waits for a thread that may itself be waiting
// for that lock. A negative port closes all three.
void TControlFlota::Cierra_Puerto(int puerto) {
  TRelojTierra reloj;
  if (puerto < 0) {
    for (int p = 0; p <= 2; ++p) Cierra_Puerto(p);
    return;
  }
  const int s = Slot(puerto);
  if (s < 0) return;
  TThreadTiempoReal* hilo = nullptr;
  {
    TBloqueoFlota guarda(*this);
    hilo = hilos_[s];
    // Emptying the slot in the same hold that reads it means two callers closing one port can't
    // both get the thread and delete it twice.
    hilos_[s] = nullptr;
  }
  if (!hilo) return;
  // The thread may be waiting for the fleet lock inside AnyadePuntos: it is
  // free here, so the thread can finish its batch and see the stop.
  hilo->Parate();
  delete hilo;
}

void TControlFlota::Desactivate(int puerto, IDCcoord& dc) {
  // The port's thread goes first, so it can't add a fix to a mobile that has just been deactivated
  // below.
  Cierra_Puerto(puerto);
  TBloqueoFlota guarda(*this);
  for (int i = moviles_.Numero() - 1; i >= 0; --i)
    if (moviles_.Ocupado(i) && (puerto < 0 || moviles_[i].puerto == puerto)) moviles_[i].Desactivate(dc);
  Selecciona_Otro();
  if (simulador_ >= 0 && !EsActivo(simulador_)) simulador_ = -1;
}

void TControlFlota::Desactiva_Todos(IDCcoord& dc) {
  {
    TBloqueoFlota guarda(*this);
    for (int i = 0; i < moviles_.Numero(); ++i)
      if (moviles_.Ocupado(i)) moviles_[i].Desactivate(dc);
  }
  {
    TRelojTierra reloj;
    // The thread stops sit between two separate holds because they need the lock free. The list is
    // emptied only afterwards, when no port thread is left to add a mobile to it. Unlike Vacia, no
    // mobile 0 is made again.
    for (int p = 0; p <= 2; ++p) Cierra_Puerto(p);
  }
  TBloqueoFlota guarda(*this);
  moviles_.Borra_Todo(true);
}

// Closes the ports before asking for the final saves, so that points arriving late can't miss the
// last write.
void TControlFlota::Guarda_Grabaciones_Fin_Sesion() {
  {
    TRelojTierra reloj;
    Cierra_Puerto(-1);
  }
  // As the minute save: the requests taken out under the fleet lock, each
  // track kept meanwhile, and written with it free.
  std::vector<std::pair<TGuardadoPendiente*, const TElementoGPS*>> guardados;
  {
    TBloqueoFlota guarda(*this);
    for (int i = 0; i < moviles_.Numero(); ++i)
      if (moviles_.Ocupado(i))
        if (TGuardadoPendiente* g = moviles_[i].Extrae_Guardado_Final()) guardados.emplace_back(g, Retiene_Guardado(g));
  }
  // Each write lets go of its own track as it ends, so someone waiting for the first track need
  // not wait for the rest.
  for (auto& [g, track] : guardados) Escribe_Guardado(g, track);
}

// An open port counts even before its first fix, when no mobile is active yet.
bool TControlFlota::EsActivo() const {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i) && moviles_[i].EsActivo()) return true;
  return hilos_[0] || hilos_[1] || hilos_[2];
}

// For a given port only its thread matters, not the mobiles it has fed. A port such as 5, which
// has no slot, is never active.
bool TControlFlota::EsActivo(int puerto) const {
  if (puerto < 0) return EsActivo();
  const int s = Slot(puerto);
  if (s < 0) return false;
  TBloqueoFlota guarda(*this);
  return hilos_[s] != nullptr;
}

bool TControlFlota::EsActivoNoSim() const {
  TBloqueoFlota guarda(*this);
  return simulador_ < 0 && EsActivo();
}

bool TControlFlota::EsActivoSim() const {
  TBloqueoFlota guarda(*this);
  return simulador_ >= 0 && EsActivo();
}

bool TControlFlota::EsActivoPos() const {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i) && moviles_[i].EsActivo() && moviles_[i].Posicion_Ok()) return true;
  return false;
}

bool TControlFlota::EsActivoAmigos() const { return EsActivo(2); }

bool TControlFlota::EstaGravandoTrack() const { return config_global.GravarTrack_MovingMap; }

// Fields 48 and 49 need only some activity. The others also need a valid selection and a position
// in some active mobile, which need not be the selected one. Fields 300 to 399 depend on
// navigation in the selected mobile: 350 is off until it is navigating, while 299 doesn't ask.
bool TControlFlota::CampoActivo(TEnumCampo& campo) {
  TBloqueoFlota guarda(*this);
  if (!EsActivo()) return false;
  if (campo == 48 || campo == 49) return true;
  if (!EsActivoPos() || !Seleccion_Valida()) return false;
  if (campo >= 300 && campo <= 399) return moviles_[seleccionado_].Navegacion_Activada();
  return true;
}

// --- from the port threads ---

bool TControlFlota::AnyadePuntos(int puerto, const TDatosGPSActual& dato) {
  bool cambio = false;
  bool guardar = false;
  bool creado = false;
  // The callback runs inside the hold that found the mobile, so the index n can't go stale while
  // the point is added. The time of the last fix is set even when no mobile could be had.
  NumMovil_APRS(puerto, dato.Nombre.c_str(), creado, [&](int n, TBloqueoFlota&) {
    ultimo_fix.Set_Ahora();
    if (n < 0 || !moviles_.Ocupado(n)) return;
    TDatosMovilMovingMap& m = moviles_[n];
    if (m.EsPrimario()) {
      // The own receiver's place is shown (field 46, the main page's
      // current name): its new positions ask for it, and the view finds
      // it with the fleet lock free.
      TDatosGPSActual con_lugar = dato;
      con_lugar.Pide_Geocode = true;
      cambio = m.Anyade(true, con_lugar);
    } else {
      cambio = m.Anyade(true, dato);
    }
    guardar = m.Guardado_Pendiente();
  });
  // The save waits until the lock is free, and the mobile is looked up again by port and name
  // because n may no longer be its index.
  if (guardar) Guarda_Pendiente(puerto, dato.Nombre.c_str());
  return cambio;
}

void TControlFlota::Guarda_Pendiente(int puerto, const char* nombre) {
  Escribe_Guardado_Pendiente([&] { return Busca_Movil(puerto, nombre); });
}

void TControlFlota::Guarda_Pendiente(int n) {
  Escribe_Guardado_Pendiente([&] { return n; });
}

// busca is called under the fleet lock, so the index it gives can be used at once. When it finds
// no mobile, or there is no request, the later steps are still reached with null.
void TControlFlota::Escribe_Guardado_Pendiente(const std::function<int()>& busca) {
  // The mobile may go once the fleet lock is let go, so the request is
  // taken out under it; its track is kept from being freed until the
  // write ends (Espera_Guardados). Only the track's own file lock is waited
  // for: another track's file work never.
  TGuardadoPendiente* guardado = nullptr;
  const TElementoGPS* track = nullptr;
  {
    TBloqueoFlota guarda(*this);
    const int n = busca();
    if (n >= 0 && moviles_.Ocupado(n)) guardado = moviles_[n].Extrae_Guardado_Pendiente();
    track = Retiene_Guardado(guardado);
  }
  Escribe_Guardado(guardado, track);
}

// Call it in the same fleet lock hold that took the request out. Otherwise Suelta_Track could look
// at the list between the two steps, miss this save and let the track be freed under it. A track
// may be listed more than once, one entry per save.
const TElementoGPS* TControlFlota::Retiene_Guardado(const TGuardadoPendiente* guardado) {
  const TElementoGPS* track = TDatosMovilMovingMap::Vuelo_Guardado(guardado);
  if (track) {
    std::lock_guard<std::mutex> l(guardados_m_);
    guardandose_.push_back(track);
  }
  return track;
}

// track has to be what Retiene_Guardado returned for this request, since its entry is searched for
// and erased at the end. Doing this in a destructor frees the entry even if the write throws.
void TControlFlota::Escribe_Guardado(TGuardadoPendiente* guardado, const TElementoGPS* track) {
  struct TFin {
    TControlFlota& flota;
    const TElementoGPS* track;
    ~TFin() {
      if (!track) return;
      std::lock_guard<std::mutex> l(flota.guardados_m_);
      // Removes a single entry: with two saves of one track under way, the first to end leaves one
      // entry and the waiters keep waiting. All waiters are woken because they may be waiting for
      // different tracks.
      flota.guardandose_.erase(std::find(flota.guardandose_.begin(), flota.guardandose_.end(), track));
      flota.guardados_cv_.notify_all();
    }
  } fin{*this, track};
  TDatosMovilMovingMap::Guarda_Copia(guardado);
}

// The caller must hold guardados_m_. Only the address is compared; the element itself isn't read.
bool TControlFlota::Se_Guarda(const TElementoGPS& e) const {
  return std::find(guardandose_.begin(), guardandose_.end(), &e) != guardandose_.end();
}

// The answer holds only for the moment of return: another save may start right after unless the
// caller has detached the element or holds the fleet lock.
void TControlFlota::Espera_Guardados(const TElementoGPS& e) {
  std::unique_lock<std::mutex> l(guardados_m_);
  guardados_cv_.wait(l, [&] { return !Se_Guarda(e); });
}

// Returns with the fleet lock held in guarda, so the caller can free the track before another save
// can be taken out.
void TControlFlota::Suelta_Track(TElementoGPS& track, std::optional<TBloqueoFlota>& guarda) {
  // A save is taken out under the fleet lock alone: in a hold that finds
  // none under way, none starts until the track has gone.
  for (;;) {
    Espera_Guardados(track);
    guarda.emplace(*this);
    std::unique_lock<std::mutex> l(guardados_m_);
    if (!Se_Guarda(track)) break;
    // A save began between the wait and the lock. Both locks are let go, the inner one first, and
    // the wait starts again, so the fleet isn't blocked during a file write.
    l.unlock();
    guarda.reset();
  }
  Suelta_Objeto(track);
}

// The caller must hold the fleet lock. A named station is matched by name alone, so the same name
// heard on ports 1 and 2 is one mobile; an unnamed receiver is matched by its port. Names are
// compared with case.
int TControlFlota::Busca_Movil(int puerto, const char* nombre) const {
  const bool con_nombre = nombre && *nombre;
  for (int i = 0; i < moviles_.Numero(); ++i) {
    if (!moviles_.Ocupado(i)) continue;
    const TDatosMovilMovingMap& m = moviles_[i];
    if (con_nombre ? std::strcmp(m.identificador.c_str(), nombre) == 0
                   : m.identificador.strlen() == 0 && m.puerto == puerto)
      return i;
  }
  return -1;
}

// Tries under the lock, and repeats after reading a file if Movil_Del_Fix asks for one. For a new
// station, the first pass may give -1 with a file name in por_leer; the file is read unlocked, and
// the next pass looks everything up again, as the list may have changed. con_movil runs in the
// hold that settled the index, and also gets a negative one.
int TControlFlota::NumMovil_APRS(int puerto, const char* nombre_movil, bool& creado,
                                 const std::function<void(int, TBloqueoFlota&)>& con_movil) {
  // A new mobile's track is made from its file of today (a station
  // restarted the same day): read here with the fleet lock let go, and
  // taken only when nothing made that mobile or track meanwhile.
  std::unique_ptr<TVolGPS> leido;
  TStringNomFitx por_leer;
  for (;;) {
    {
      TBloqueoFlota guarda(*this);
      const int n = Movil_Del_Fix(puerto, nombre_movil, creado, leido, por_leer);
      if (n >= 0 || por_leer.IsEmpty()) {
        if (con_movil) con_movil(n, guarda);
        return n;
      }
    }
    leido = doc_->Lee_Track_MovingMap(por_leer.c_str());
  }
}

// A result of -1 with por_leer filled means that this file must be read before trying again.
// creado is true for unnamed receivers on every call, and for named ones only when no mobile had
// the name.
int TControlFlota::Movil_Del_Fix(int puerto, const char* nombre_movil, bool& creado, std::unique_ptr<TVolGPS>& leido,
                                 TStringNomFitx& por_leer) {
  TBloqueoFlota guarda(*this);
  por_leer.Vacia();
  const bool con_nombre = nombre_movil && *nombre_movil;
  const int i = Busca_Movil(puerto, nombre_movil);
  creado = !con_nombre || i < 0;
  // Without a document no mobile has a track to lose.
  if (i >= 0 && (moviles_[i].vuelo || !doc_)) return i;
  TVolGPS* track = nullptr;
  if (doc_) {
    track = Track_Libre(con_nombre ? nombre_movil : "", leido, por_leer);
    if (!track) return -1;
    // Track_Libre leaves the file name here on success too; it is cleared so that a filled name
    // keeps meaning a pending read.
    por_leer.Vacia();
  }
  // An unnamed receiver whose track is gone keeps its mobile and index, and only gets a new track.
  if (i >= 0 && !con_nombre) {
    moviles_[i].Activate(puerto, track);
    return i;
  }
  // A station whose track was closed: a new mobile takes its place at the
  // end.
  if (i >= 0) moviles_.Quita(i);
  return Crea_Nuevo_Movil(puerto, con_nombre ? nombre_movil : nullptr, track);
}

void TControlFlota::NuevoEstadoGPS(const TDatosGPSActual& dato) {
  TBloqueoFlota guarda(*this);
  *estado_gps_ = dato;
  // The state comes without a choice of mobile, so it is passed on only when there is just one it
  // can belong to.
  if (moviles_.Numero() == 1 && moviles_.Ocupado(0)) moviles_[0].ultimo_dato.Estado = dato.Estado;
}

int TControlFlota::Crea_Nuevo_Movil(int puerto, const char* nombre_movil, TVolGPS* track) {
  TBloqueoFlota guarda(*this);
  auto* m = new TDatosMovilMovingMap(doc_, this);
  m->identificador = nombre_movil ? nombre_movil : "";
  m->puerto = puerto;
  m->Activate(puerto, track);
  const int i = moviles_.Inserta_En_VectorP(m, -1);
  if (moviles_.Numero() == 1) seleccionado_ = 0;
  return i;
}

// fichero returns the name finally chosen, which is also the file to read if no track could be
// made yet. An open track that no mobile records into is reused: if the plain name is taken and
// the "-2" track is open but free, that one is returned.
TVolGPS* TControlFlota::Track_Libre(const char* identificador, std::unique_ptr<TVolGPS>& leido,
                                    TStringNomFitx& fichero) {
  TDatosMovilMovingMap::Nombre_Track_Identificador(DString(identificador), fichero);
  // Two mobiles never record into one track: unnamed receivers of two
  // ports get the same free name until a file is written, and names that
  // differ only in case name one file. The later mobile's file gets "-2",
  // "-3"... after its name.
  const TStringNomFitx base = fichero;
  TVolGPS* track = doc_->Busca_Track_MovingMap(fichero.c_str());
  for (int k = 2; track && VueloPropio(track) >= 0 && k < 100; ++k) {
    // Each try starts from the plain name, so the third mobile gets "-3" and not "-2-3".
    fichero = base;
    fichero.StrcatNom((DString("-") << k).c_str());
    track = doc_->Busca_Track_MovingMap(fichero.c_str());
  }
  return track ? track : doc_->Crea_Track_MovingMap(fichero.c_str(), leido);
}

// --- selection and lookup ---

bool TControlFlota::Seleccion_Valida() const { return moviles_.Ocupado(seleccionado_); }

// Takes no lock and chooses nothing: the caller holds the fleet lock and gets null when no valid
// selection is stored.
TDatosMovilMovingMap* TControlFlota::Seleccionado_Guardado() {
  return Seleccion_Valida() ? &moviles_[seleccionado_] : nullptr;
}

// May change the selection: a lone mobile becomes the selected one, and an invalid choice is
// replaced by the most recent mobile. Null is still possible with mobiles in the list, when none
// has a usable time.
TDatosMovilMovingMap* TControlFlota::MovilSeleccionado() {
  TBloqueoFlota guarda(*this);
  if (moviles_.Numero() == 0) return nullptr;
  if (moviles_.Numero() == 1) seleccionado_ = 0;
  if (!Seleccion_Valida()) seleccionado_ = Movil_Mas_Reciente();
  TDatosMovilMovingMap* m = Seleccionado_Guardado();
  if (!m) return nullptr;
  // The document may have dropped the track meanwhile; clearing the pointer keeps callers from
  // following it.
  if (m->vuelo && doc_ && !doc_->Busca_Vuelo(m->vuelo)) m->vuelo = nullptr;
  return m;
}

int TControlFlota::nMovilSeleccionado() {
  TBloqueoFlota guarda(*this);
  if (moviles_.Numero() == 0) return -1;
  if (!Seleccion_Valida()) seleccionado_ = Movil_Mas_Reciente();
  return seleccionado_;
}

// An index without a mobile clears the selection, whereas the overload taking a pointer keeps the
// old one when given null or a mobile that isn't in the list.
void TControlFlota::Cambia_Seleccionado(int n) {
  TBloqueoFlota guarda(*this);
  seleccionado_ = moviles_.Ocupado(n) ? n : -1;
}

void TControlFlota::Cambia_Seleccionado(TDatosMovilMovingMap* movil) {
  TBloqueoFlota guarda(*this);
  const int i = movil ? moviles_.Busca_Indice(movil) : -1;
  if (i >= 0) seleccionado_ = i;
}

void TControlFlota::Selecciona_Otro() {
  TBloqueoFlota guarda(*this);
  seleccionado_ = -1;
  for (int i = 0; i < moviles_.Numero(); ++i) {
    if (moviles_.Ocupado(i) && moviles_[i].EsActivo()) {
      seleccionado_ = i;
      return;
    }
  }
}

// Picks the smallest age of the last position. With now at 1000 and last times of 940, 990 and
// 1005, the ages are 60, 10 and -5, so the second wins. On a tie the lower index stays.
int TControlFlota::Movil_Mas_Reciente() {
  TBloqueoFlota guarda(*this);
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t = ahora.Segs1970();
  int mejor = -1;
  double menor = 0;
  for (int i = 0; i < moviles_.Numero(); ++i) {
    if (!moviles_.Ocupado(i)) continue;
    const TTempsUTC u = moviles_[i].UltimoV().tiempo;
    if (u.Es_NULL()) continue;
    const double d = t - u.Segs1970();
    // A time ahead of this clock is skipped; its negative age would otherwise beat every real one.
    if (d < 0) continue;
    if (mejor < 0 || d < menor) {
      mejor = i;
      menor = d;
    }
  }
  return mejor;
}

TDatosMovilMovingMap* TControlFlota::MovilPropio() {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i) && moviles_[i].EsPrimario()) return &moviles_[i];
  return nullptr;
}

// Falls back in steps: the stored selection, the first active mobile, slot 0, and finally an empty
// coordinate. The fallback chosen is stored as the selection.
TPuntoCoord TControlFlota::Ultimo() {
  TBloqueoFlota guarda(*this);
  if (!Seleccion_Valida()) Selecciona_Otro();
  if (!Seleccion_Valida()) seleccionado_ = 0;
  if (!Seleccion_Valida()) return TPuntoCoord();
  return moviles_[seleccionado_].Ultimo(true);
}

// Gives one index per call, the selected mobile before the others, or -1 when nothing needs
// repainting.
int TControlFlota::Consulta_Movil_Repintar() {
  TBloqueoFlota guarda(*this);
  if (moviles_.Numero() > 0 && !Seleccion_Valida()) seleccionado_ = Movil_Mas_Reciente();
  if (Seleccion_Valida() && moviles_[seleccionado_].Requiere_Repintar()) return seleccionado_;
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i) && moviles_[i].Requiere_Repintar()) return i;
  return -1;
}

int TControlFlota::Localiza_Movil(IDCcoord& dc, int tolerancia, const TPointIG& punto) {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i) {
    if (!moviles_.Ocupado(i) || !moviles_[i].Visible()) continue;
    TPointIG q;
    if (!dc.cvar(moviles_[i].Ultimo(), q)) continue;
    // Distance is the sum of both offsets and must be under the tolerance: with 10, offsets of 4
    // and 5 hit, 5 and 5 miss. The first mobile that fits is returned, not the nearest.
    if (std::abs(q.x - punto.x) + std::abs(q.y - punto.y) < tolerancia) return i;
  }
  return -1;
}

// The lock covers only the lookup. To use the reference while port threads run, the caller should
// hold the fleet lock itself.
TDatosMovilMovingMap& TControlFlota::operator[](int n) {
  TBloqueoFlota guarda(*this);
  return moviles_[n];
}

// A null track would match a mobile that has none, so callers looking for a recording check for
// null first, as Track_Libre does.
int TControlFlota::VueloPropio(TVolGPS* track) const {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i)
    if (moviles_.Ocupado(i) && moviles_[i].vuelo == track) return i;
  return -1;
}

// Detaching comes before the wait: once no mobile refers to the element, waiting for the saves
// already under way is enough.
void TControlFlota::Elimina_Objeto(TElementoGPS& e) {
  Suelta_Objeto(e);
  Espera_Guardados(e);
}

void TControlFlota::Suelta_Objeto(TElementoGPS& e) {
  TBloqueoFlota guarda(*this);
  for (int i = 0; i < moviles_.Numero(); ++i) {
    if (!moviles_.Ocupado(i)) continue;
    TDatosMovilMovingMap& m = moviles_[i];
    // A waypoint file that goes takes its waypoints with it.
    if (m.baliza_objetivo && (m.baliza_objetivo == &e || m.baliza_objetivo->padre == &e)) {
      m.baliza_objetivo = nullptr;
      m.Reset_Navegacion();
    }
    if (m.ruta_navegada == &e) {
      m.ruta_navegada = nullptr;
      m.baliza_objetivo = nullptr;
      m.Reset_Navegacion();
    }
    if (m.vuelo == &e) m.vuelo = nullptr;
    // A save still pending for the element is dropped as well, or it would be written later from a
    // track that has gone.
    m.Descarta_Guardado_Pendiente(e);
    if (m.vuelo_pintar == &e) m.vuelo_pintar = nullptr;
  }
}

// --- navigation ---

void TControlFlota::Ini_Navegacion(TBaliza* baliza) {
  TPuntoCoord pos;
  DString nombre_wpt;
  {
    TBloqueoFlota guarda(*this);
    TDatosMovilMovingMap* m = MovilPropio();
    if (!m) m = MovilSeleccionado();
    if (!m) return;
    m->Ini_Navegacion(baliza);
    if (!baliza) return;
    // Copied under the lock because the waypoint may be deleted once it is released. A null
    // waypoint is passed to the mobile but leaves no history entry.
    pos = baliza->pos;
    nombre_wpt = baliza->nom;
  }
  // The history file is written with the fleet lock free.
  CreaNuevoWptHistorico(pos, nombre_wpt);
}

void TControlFlota::Ini_Navegacion(TRuta* ruta, int inicio, bool en_carretera) {
  TBloqueoFlota guarda(*this);
  TDatosMovilMovingMap* m = MovilPropio();
  if (!m) m = MovilSeleccionado();
  if (!m) return;
  // Set before the call below, so that the option is already in place when the route is started.
  m->opcion_en_carretera = en_carretera;
  m->Ini_Navegacion(ruta, inicio);
}

// --- forwarded to the selected mobile ---

void TControlFlota::Cancela_Navegacion() {
  // This and the following methods act on the stored selection only. With none they do nothing,
  // where MovilSeleccionado would choose a mobile and change it unasked.
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Reset_Navegacion();
}

void TControlFlota::Recalcula_Corte_DEM(TProyeccion& proyeccion_vista) {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Recalcula_Corte_DEM(proyeccion_vista);
}

void TControlFlota::Cambia_Ploteo() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Cambia_Ploteo();
}

void TControlFlota::Elimina_Ultimo_Tramo() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Elimina_Ultimo_Tramo();
}

void TControlFlota::Incre_Color_Tramo() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Incre_Color_Tramo();
}

void TControlFlota::Incre_Grosor_Tramo() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Incre_Grosor_Tramo();
}

void TControlFlota::Reset_Odometro_Parcial() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Reset_Odometro_Parcial();
}

void TControlFlota::Reset_Odometro_Total() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Reset_Odometro_Total();
}

void TControlFlota::Reset_Altura_Maxima() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Reset_Altura_Maxima();
}

void TControlFlota::Reset_Velocidad_Maxima() {
  TBloqueoFlota guarda(*this);
  if (TDatosMovilMovingMap* m = Seleccionado_Guardado()) m->Reset_Velocidad_Maxima();
}

// --- the replay mobile ---

int TControlFlota::Ini_Simulador() {
  // The replay uses slot 0, making a mobile there if it is empty, and selects it. No port thread
  // is opened and no track is attached here.
  TBloqueoFlota guarda(*this);
  simulador_ = 0;
  if (!moviles_.Ocupado(0)) {
    auto* m = new TDatosMovilMovingMap(doc_, this);
    m->puerto = 0;
    moviles_.Inserta_En_VectorP(m, 0);
  }
  moviles_[0].activo = true;
  seleccionado_ = 0;
  return 0;
}

void TControlFlota::Fin_Simulador() {
  TBloqueoFlota guarda(*this);
  // The replay mobile stays in the list and only loses its active mark, before another mobile is
  // looked for as the selection.
  if (simulador_ >= 0 && moviles_.Ocupado(simulador_)) moviles_[simulador_].activo = false;
  simulador_ = -1;
  Selecciona_Otro();
}
