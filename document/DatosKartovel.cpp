/*
 * Keeps the open maps, tracks, waypoint files, routes and reliefs together and runs the operations
 * that span them: adding, finding, saving, sending to the GPS, global fields and extents. Elements
 * are identified by address, and one that is added passes to its container. The track list is
 * shared with port threads, so it is walked here under the fleet lock or reached through its own
 * calls. Saves and sends may open dialogs, and a cancelled save answers false and stops the saves
 * that would follow.
 */
#include "maps/raster/IndiceMapas.hpp"
#include "document/DatosKartovel.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "services/VectorComandas.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "base/Mensaje.hpp"
#include "base/MonitorProc.hpp"
#include "services/Comandas.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "services/MensajesMotor.hpp"
#include "graphics/context/ColorIG.hpp"
#include "base/ErrorQOR.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/FileSystem.hpp"

namespace {

// Fields of the document.
constexpr TEnumCampo CAMPO_MEMORIA_LIBRE = 80;
constexpr TEnumCampo CAMPO_BATERIA = 98;
constexpr TEnumCampo CAMPO_NMEA_ERRONEA = 603;
constexpr TEnumCampo CAMPO_NMEA_RECIBIDA = 604;
constexpr TEnumCampo CAMPO_ESCALA_PORCENT = 1502;
constexpr TEnumCampo CAMPO_ESCALA_MPIX = 1503;

bool Visible(const TElementoGPS& e) { return (e.flags.load() & ELEM_VISIBLE) != 0; }

DString Sin_Ampersand(const char* texto) {
  DString d(texto);
  d.Elimina_Caracter_Todos('&');
  return d;
}

// The device layer's window cell: the main-window cell of start-up.
void** Celda_Ventana() {
  // The interface holds the address of the cell pointer, so one dereference gives the cell; null
  // without an interface or without that address.
  TKartovelEngineInterface* i = Interfaz_Actual();
  return i && i->celda_ventana_principal ? *i->celda_ventana_principal : nullptr;
}

// The number of a route from the input dialog: 1 to 20, else 0.
int Numero_Ruta(const DString& respuesta) {
  int n = 0;
  char resto = 0;
  // The %c catches text after the number: "7" or "7 " converts one item and passes, "7a" converts
  // two and gives 0, and "abc" converts none and gives 0 as well.
  if (std::sscanf(respuesta.c_str(), " %d %c", &n, &resto) != 1) return 0;
  return (n >= 1 && n <= 20) ? n : 0;
}

}  // namespace

TDatos_Kartovel::TDatos_Kartovel(TElementoGPS* padre)
    : charts(padre), relieves(padre), control_flota(this), indice_mapas(new TIndiceMapas) {
  charts.relieves = &relieves;
  vuelos.padre = padre;
  // A port thread adds a new mobile's track to the list under the fleet
  // lock. The fleet control goes first at destruction; the list's own
  // destructor takes no lock.
  vuelos.bloqueo = &control_flota.Bloqueo();
  balizas.padre = padre;
  rutas.padre = padre;
  // Last step of the construction, so the factory is reachable only once the containers have their
  // parents and the track list its lock.
  Set_Fabrica_Elementos(this);
}

TDatos_Kartovel::~TDatos_Kartovel() {
  // Unregistered before anything is deleted, so no new element is asked of a document that is
  // going away.
  Set_Fabrica_Elementos(nullptr);
  delete indice_mapas;
  indice_mapas = nullptr;
  delete pois;
  pois = nullptr;
  // The fleet control and the containers go in reverse order of their
  // declaration: fleet control, routes, waypoint files, tracks, maps.
}

int TDatos_Kartovel::MessageBoxGPS(const char* texto, const char* titulo, unsigned flags) {
  // The platform flag means something to this method alone and is removed before the box sees the
  // rest: 0x110 arrives as 0x10.
  if (flags & kMB_Plataforma)
    return Muestra_Mensaje(Ventana_Padre_Dialogos(), texto, titulo, flags & ~kMB_Plataforma);
  return Ejecuta_Dlg_MessageBox(texto, titulo, flags);
}

// Zero unless a derived class overrides it; the scale field then reads "0%".
double TDatos_Kartovel::GetEscalaPorcent() { return 0.0; }
double TDatos_Kartovel::GetEscalaMPix() { return 0.0; }

// The caller owns the new element until it is added somewhere, and has to expect null for a type
// without a case.
TElementoGPS* TDatos_Kartovel::CreaElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre) {
  switch (tipo) {
    case TIPO_VUELO: return new TVolGPS(padre);
    case TIPO_RUTA: return new TRuta(padre);
    case TIPO_BALIZA: return new TBaliza(padre);
    case TIPO_BALIZAS: return new TBalizas(padre, BALIZAS_NORMAL);
    case TIPO_RELIEVE: return new TRelieve(padre);
    case TIPO_POLILINEA: return new TPolilineaCoords(padre);
    default: return nullptr;
  }
}

// --- adding ---------------------------------------------------------------------

bool TDatos_Kartovel::Anyade_Objeto(TElementoGPS* e) {
  // On true the document has taken the element; on false (null, or a type it does not add here) it
  // stays with the caller.
  if (!e) return false;
  // The type field alone decides the casts below, so it must agree with the object's real class.
  switch (e->tipo) {
    case TIPO_VUELO: {
      TBloqueoFlota guarda(control_flota);
      vuelos.Anyade(static_cast<TVolGPS*>(e), -1);
      return true;
    }
    case TIPO_RUTA:
      e->padre = &rutas;
      rutas.Inserta(static_cast<TRuta*>(e), -1);
      return true;
    case TIPO_BALIZAS: {
      auto* b = static_cast<TBalizas*>(e);
      // The count is tested first because BalizasUserN would create a file in an empty list. With
      // exactly one file it returns that one, shown or not, so a lone file without waypoints is
      // dropped and the new one takes its place.
      if (balizas.ficheros.Numero() == 1 && BalizasUserN()->Numero() == 0) balizas.Vacia();
      if (b->nombre.IsEmpty()) b->Set_Default_New_Name();
      b->padre = &balizas;
      balizas.ficheros.Inserta_En_VectorP(b, -1);
      return true;
    }
    default:
      return false;
  }
}

bool TDatos_Kartovel::Anyade_Archivo_Balizas(TBalizas* b) {
  if (!b) return false;
  // With multiple files switched off the open ones go first, which leaves the new one alone in the
  // list.
  if (!config_global.Multiples_WaypointFiles) balizas.Vacia();
  // An empty first file gives way to the new one. The file being added is excepted, since it is
  // still used below.
  if (balizas.ficheros.Numero() > 0 && balizas.ficheros[0].Numero() == 0 &&
      &balizas.ficheros[0] != b) {
    TBalizas* vacio = &balizas.ficheros[0];
    // Taken out of the list before the delete, so the list never holds a pointer to freed memory.
    balizas.Saca_Hijo(*vacio);
    delete vacio;
  }
  // A file name that is already open is refused and the caller keeps the object. Files without a
  // name skip the test, so several of them can be open together.
  if (!b->nombre.IsEmpty() && balizas.Busca_Archivo(b->nombre) >= 0) return false;
  b->padre = &balizas;
  balizas.ficheros.Inserta_En_VectorP(b, -1);
  return true;
}

TRuta* TDatos_Kartovel::Abrir_Ruta(const char* nombre_archivo) {
  const TStringNomFitx nombre(nombre_archivo ? nombre_archivo : "");
  for (int i = 0; i < rutas.rutas.Numero(); ++i)
    if (rutas.rutas[i].nombre == nombre) return &rutas.rutas[i];
  // The route is read before it enters the list, so after a failed read there is nothing to undo
  // but the allocation. The change notice goes out last, when the route can already be found in
  // the list.
  TRuta* r = new TRuta(&rutas);
  if (!Abre_Elemento(*r, nombre, -1, true)) {
    delete r;
    return nullptr;
  }
  rutas.Inserta(r, -1);
  Modificado_Objetos(true, r);
  return r;
}

// --- finding ------------------------------------------------------------------------

TRuta* TDatos_Kartovel::Busca_Ruta(TElementoGPS* e) {
  // Addresses are compared, so an element of another type, or null, simply finds nothing. The
  // pointer returned comes from the list, which gives the caller the right type without a cast.
  for (int i = 0; i < rutas.rutas.Numero(); ++i)
    if (&rutas.rutas[i] == e) return &rutas.rutas[i];
  return nullptr;
}

TBalizas* TDatos_Kartovel::Busca_Balizas(TElementoGPS* e) {
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (&balizas.ficheros[i] == e) return &balizas.ficheros[i];
  return nullptr;
}

TBaliza* TDatos_Kartovel::Busca_Waypoint(TElementoGPS* e) {
  // Searches the waypoint files and then the routes, whose points are waypoints too. The cost
  // grows with the total number of points.
  for (int i = 0; i < balizas.ficheros.Numero(); ++i) {
    TBalizas& f = balizas.ficheros[i];
    for (int k = 0; k < f.Numero(); ++k)
      if (&f[k] == e) return &f[k];
  }
  for (int i = 0; i < rutas.rutas.Numero(); ++i) {
    TRuta& r = rutas.rutas[i];
    for (int k = 0; k < r.Numero_Balizas(); ++k)
      if (&r.Punto(k) == e) return &r.Punto(k);
  }
  return nullptr;
}

TVolGPS* TDatos_Kartovel::Busca_Vuelo(TElementoGPS* e) {
  TBloqueoFlota guarda(control_flota);
  for (int i = 0; i < vuelos.vuelos.Numero(); ++i)
    if (&vuelos.vuelos[i] == e) return &vuelos.vuelos[i];
  return nullptr;  // the fleet control holds no mobile
}

TBalizas* TDatos_Kartovel::Busca_ArchivoBalizasDe(TBaliza*) { return BalizasUserN(); }

// Never null: with no file open it creates one and keeps it, so even a query can add to the list.
// With A hidden and B and C shown it answers B; with all of them hidden it answers A.
TBalizas* TDatos_Kartovel::BalizasUserN() {
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (Visible(balizas.ficheros[i])) return &balizas.ficheros[i];
  if (balizas.ficheros.Numero() > 0) return &balizas.ficheros[0];
  TBalizas* b = new TBalizas(&balizas, BALIZAS_NORMAL);
  balizas.ficheros.Inserta_En_VectorP(b, -1);
  return b;
}

TMapa* TDatos_Kartovel::Busca_Mapa(TElementoGPS* e) {
  if (!e) return nullptr;
  // All open maps are compared by identity before their contents are searched. In a single pass,
  // an earlier map that contains the element could be answered instead of the open map that is the
  // element.
  for (int i = 0; i < charts.abiertos.Numero(); ++i)
    if (&charts.abiertos[i] == e) return &charts.abiertos[i];
  for (int i = 0; i < charts.abiertos.Numero(); ++i)
    if (charts.abiertos[i].Busca_Elemento_GPS(*e)) return &charts.abiertos[i];
  return nullptr;
}

// Tries the containers themselves, then what they hold, and stops at the first match. Null is
// refused at the start, so an unset pointer compared further down cannot count as a match.
bool TDatos_Kartovel::Verifica_Objeto(TElementoGPS* e) {
  if (!e) return false;
  if (e == &charts || e == &vuelos || e == &balizas || e == &rutas || e == &relieves) return true;
  for (int i = 0; i < relieves.Numero_Relieves(); ++i) {
    if (!relieves.Obten_Relieve_Si_Existe(i)) continue;
    const TRelieve* r = relieves.Obten_Relieve(i);
    // A relief matches by its own address or by that of its model, which may be null.
    if (r == e || (r->Modelo() && r->Modelo() == e)) return true;
  }
  if (charts.Busca_Elemento_GPS(*e)) return true;
  // A port thread adds a new mobile's track under the fleet lock (taken
  // before the index lists').
  TBloqueoFlota guarda(control_flota);
  for (int i = 0; i < vuelos.vuelos.Numero(); ++i)
    if (&vuelos.vuelos[i] == e || vuelos.vuelos[i].Busca_Elemento_GPS(*e)) return true;
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (&balizas.ficheros[i] == e || balizas.ficheros[i].Busca_Elemento_GPS(*e)) return true;
  {
    // While a build refills the index its entries are not the document's.
    TUsoIndiceMapas uso(indice_mapas);
    if (uso.Libre() && indice_mapas->Busca_Elemento_GPS(*e)) return true;
  }
  if (Busca_Ruta(e) || Busca_Waypoint(e)) return true;
  // The lock guard lives until the method returns, so the mobiles are read under it as well.
  for (int i = 0; i < control_flota.Numero_Moviles(); ++i) {
    TDatosMovilMovingMap& m = control_flota[i];
    if (static_cast<TElementoGPS*>(&m) == e || (m.baliza_home && m.baliza_home == e)) return true;
  }
  return false;
}

// --- saving ---------------------------------------------------------------------------

bool TDatos_Kartovel::Guarda_Vuelos_Preguntando(bool preguntar) {
  // The question and the save run with the fleet lock free: each track is
  // taken from the list under it.
  for (int i = 0; i < vuelos.Numero_Vuelos(); ++i)
    if (TVolGPS* t = vuelos.Vuelo(i); t && !Pregunta_Guardar_Elemento(*t, preguntar)) return false;
  return true;
}

bool TDatos_Kartovel::Guarda_Rutas_Preguntando(bool preguntar) {
  for (int i = 0; i < rutas.rutas.Numero(); ++i)
    if (!Pregunta_Guardar_Elemento(rutas.rutas[i], preguntar)) return false;
  return true;
}

bool TDatos_Kartovel::Guarda_Balizas_Preguntando(bool preguntar) {
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (!Pregunta_Guardar_Elemento(balizas.ficheros[i], preguntar)) return false;
  return true;
}

bool TDatos_Kartovel::Guarda_Mapas_Preguntando(bool preguntar) {
  for (int i = 0; i < charts.abiertos.Numero(); ++i)
    if (!Guarda_Mapa_Preguntando(charts.abiertos[i], preguntar)) return false;
  return true;
}

bool TDatos_Kartovel::Guarda_Mapa_Preguntando(TMapa& mapa, bool preguntar) {
  return Pregunta_Guardar_Elemento(mapa, preguntar);
}

bool TDatos_Kartovel::Guardar_Todo(bool preguntar) {
  // The order is waypoints, tracks, routes, maps, and the first false ends the chain: a cancel at
  // the routes leaves the earlier saves done and asks nothing about the maps. Reliefs are not part
  // of it; they have Guardar_Relieves_Preguntando.
  return Guarda_Balizas_Preguntando(preguntar) && Guarda_Vuelos_Preguntando(preguntar) &&
         Guarda_Rutas_Preguntando(preguntar) && Guarda_Mapas_Preguntando(preguntar);
}

bool TDatos_Kartovel::Guardar_Relieves_Preguntando(bool preguntar) {
  // Walks the set that DatosVacio counts, not the wider Numero_Relieves range that Verifica_Objeto
  // searches.
  for (int i = 0; i < relieves.Numero_Propios(); ++i)
    if (!Pregunta_Guardar_Elemento(relieves.Propio(i), preguntar)) return false;
  return true;
}

bool TDatos_Kartovel::DatosVacio() {
  if (!charts.Vacio()) return false;
  // An active fleet control counts as content even when no track or route is open.
  if (vuelos.Numero_Vuelos() > 0 || rutas.rutas.Numero() > 0 || control_flota.Activo()) return false;
  if (relieves.Numero_Propios() > 0) return false;
  // A waypoint file counts once it has a waypoint or a name; an unnamed file without waypoints
  // leaves the document empty.
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (balizas.ficheros[i].Numero() > 0 || !balizas.ficheros[i].nombre.IsEmpty()) return false;
  return true;
}

// --- sending ---------------------------------------------------------------------------

void TDatos_Kartovel::Envia_Ruta_GPS(TRuta& ruta) {
  TDispositivoDocumento* d = Dispositivo_Documento();
  if (!d) return;
  // Asked only for devices that want a number, with the route's present one as the proposal when
  // it is positive. Cancelling sends nothing; an answer such as "25" or "x" shows an error and
  // sends nothing either. An accepted number stays in the route and is proposed the next time.
  if (d->Pide_Numero_Ruta()) {
    DString respuesta;
    if (ruta.numero_ruta > 0) respuesta << static_cast<int>(ruta.numero_ruta);
    const DString titulo = Sin_Ampersand(Idioma_Rutas[8]);
    const DString pregunta = Sin_Ampersand(Idioma_Rutas[4]);
    if (!Execute_Dialog_Input(pregunta.c_str(), titulo.c_str(), respuesta)) return;
    const int n = Numero_Ruta(respuesta);
    if (n == 0) {
      MessageBoxGPS(Idioma_Rutas[31], Idioma_GPS[1], 16);
      return;
    }
    ruta.numero_ruta = n;
  }
  d->Enviar_Ruta(ruta, Celda_Ventana());
}

void TDatos_Kartovel::Enviar_Rutas() {
  const int n = rutas.rutas.Numero();
  if (n == 0) return;
  // A single route goes without a question. With more, cancel leaves silently, "No" shows one more
  // message and leaves, and another answer sends them all.
  if (n > 1) {
    const int r = MessageBoxGPS(Idioma_Comm[14], Idioma_GPS[1], 35);
    if (r == kIDCANCEL) return;
    if (r == kIDNO) {
      MessageBoxGPS(Idioma_Comm[15], Idioma_GPS[1], 64);
      return;
    }
  }
  // Each route passes through the single-route send, so a device that wants numbers asks once per
  // route, and cancelling one question does not stop the routes after it.
  for (int i = 0; i < rutas.rutas.Numero(); ++i) Envia_Ruta_GPS(rutas.rutas[i]);
}

void TDatos_Kartovel::Enviar_Tracks() {
  TDispositivoDocumento* d = Dispositivo_Documento();
  const int n = vuelos.Numero_Vuelos();
  if (n == 0) return;
  if (n > 1) {
    const int r = MessageBoxGPS(Idioma_Comm[45], Idioma_GPS[1], 35);
    if (r == kIDCANCEL) return;
    if (r == kIDNO) {
      MessageBoxGPS(Idioma_Comm[46], Idioma_GPS[1], 64);
      return;
    }
  }
  // Unlike the routes, the tracks go to the device as a whole list in one call; without a device
  // nothing is sent.
  if (d) d->Envia_Vuelos(vuelos, Celda_Ventana());
}

void TDatos_Kartovel::Enviar_Balizas() {
  // The result is never null, so its count can be read at once. Just this file is sent, not the
  // other open ones.
  TBalizas* b = BalizasUserN();
  if (b->Numero() == 0) {
    MessageBoxGPS(Idioma_Balizas[1], Idioma_GPS[1], 16);
    return;
  }
  if (TDispositivoDocumento* d = Dispositivo_Documento()) d->Enviar_Balizas(*b, Celda_Ventana());
}

// --- fields -----------------------------------------------------------------------------

bool TDatos_Kartovel::Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& valor, bool metrico,
                                               bool con_unidad) {
  char buf[64];
  switch (campo) {
    case CAMPO_MEMORIA_LIBRE: {
      uint64_t kib = 0;
      kt_platform::Lee_Memoria_Disponible(kib);
      valor.SetDouble(static_cast<double>(kib));
      std::snprintf(buf, sizeof buf, "%llu Kb", static_cast<unsigned long long>(kib));
      valor.texto = buf;
      return true;
    }
    case CAMPO_BATERIA: {
      kt_platform::EstadoEnergia e;
      // Set before the reading, so a battery that cannot be read, or whose charge is unknown,
      // answers 0 with an empty text and still counts as answered.
      valor.SetDouble(0.0);
      valor.texto.Vacia();
      if (!kt_platform::Lee_Estado_Energia(e) ||
          e.bateria_porcentaje == kt_platform::EstadoEnergia::kDesconocido)
        return true;
      const int pct = e.bateria_porcentaje;
      const bool red = e.red == 1;
      std::snprintf(buf, sizeof buf, "%s%d%%", red ? "AC " : "", pct);
      // The sign tells the power source: 80 percent on mains gives -80 and "AC 80%", on battery 80
      // and "80%". At 0 percent the number is the same for both and only the text differs.
      valor.numero = red ? -pct : pct;
      valor.texto = buf;
      return true;
    }
    case CAMPO_NMEA_ERRONEA:
    case CAMPO_NMEA_RECIBIDA: {
      DString erronea, recibida;
      // One call fills both lines and the field picks one; without a device both stay empty.
      if (TDispositivoDocumento* d = Dispositivo_Documento()) d->Lineas_NMEA(erronea, recibida);
      valor.SetString((campo == CAMPO_NMEA_ERRONEA ? erronea : recibida).c_str());
      return true;
    }
    case CAMPO_CHARTS_CELDAS:
    case CAMPO_CHARTS_VECTORIAL:
      return charts.Retorna_Val_Campo_Global(campo, valor, metrico, con_unidad);
    case CAMPO_ESCALA_PORCENT: {
      const double v = GetEscalaPorcent();
      valor.SetDouble(v);
      // The scale is a fraction: 0.5 is kept as the number 0.5 and shown as "50%".
      std::snprintf(buf, sizeof buf, "%g%%", v * 100.0);
      valor.texto = buf;
      return true;
    }
    case CAMPO_ESCALA_MPIX: {
      const double v = GetEscalaMPix();
      valor.SetDouble(v);
      std::snprintf(buf, sizeof buf, "%g", v);
      valor.texto = buf;
      return true;
    }
    default:
      control_flota.Retorna_Val_Campo_Global(campo, valor, metrico, con_unidad);
      return true;
  }
}

// --- extents -------------------------------------------------------------------------------

bool TDatos_Kartovel::Incre_Extremos(TRectCoord& rect, bool usar_config) {
  // The first pass obeys the centring switches; the second ignores them and runs only if the first
  // left the rectangle unfilled. With only map centring on, no map open and one track, the first
  // pass finds nothing and the second takes the track. Without usar_config the first pass is
  // already unrestricted and the loop ends there.
  for (int pasada = 0; pasada < 2; ++pasada) {
    const bool config = usar_config && pasada == 0;
    if (!config || config_global.Centrar_Tracks) {
      VectorP<TVolGPS> tracks(40, 40, false);
      // The loop below walks this local list, not the shared one that a port thread may be
      // extending.
      vuelos.Copia(tracks);
      for (int i = 0; i < tracks.Numero(); ++i) tracks[i].Incre_Extremos(rect);
    }
    if (!config || config_global.Centrar_Waypoints) {
      for (int i = 0; i < balizas.ficheros.Numero(); ++i) balizas.ficheros[i].Incre_Extremos(rect);
      for (int i = 0; i < rutas.rutas.Numero(); ++i) rutas.rutas[i].Incre_Extremos(rect);
    }
    if (!config || config_global.Centrar_Mapas) charts.Incre_Extremos(rect);
    // The fleet control has no switch and takes part in whichever pass runs.
    control_flota.Incre_Extremos(rect);
    if (rect.rellenado || !config) break;
  }
  // Reliefs count only when nothing else gave an extent, so a large relief does not widen the view
  // of a small track.
  if (!rect.rellenado) relieves.Incre_Extremos(rect);
  // A single point would leave a rectangle without size, so it is enlarged when both sides are
  // under 3. One of 2 by 400 stays as it is.
  if (rect.rellenado && rect.Ancho() < 3.0 && rect.Alto() < 3.0) rect.Amplia(5000.0);
  return rect.rellenado;
}

// --- maps ------------------------------------------------------------------------------------

void TDatos_Kartovel::Pinta_Charts(IDCcoord& dc, bool borrar, TMonitorProc* monitor) {
  const TColorIG fondo = config_global.Vision_Nocturna ? TColoresIG::F_Black()
                                                       : TColorIG(config_global.Color_Fondo_Mapa.GetValor());
  dc.SetPen(fondo, 1, 0);
  dc.SetBrush(fondo);
  charts.Pinta(dc, borrar, !control_flota.Activo(), monitor);
}

bool TDatos_Kartovel::Coords_a_Geocode(const TPuntoCoord& p, TGeoCode& geocode, int precision) {
  try {
    // Errors of type TErrorQOR have a handler of their own ahead of the catch-all, which would
    // otherwise turn them into a message and false. They reach the caller unchanged.
    return charts.Coords_a_Geocode(p, geocode, precision);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    Envia_Mensaje_Motor(12001, "TDatos_Kartovel::Coords_a_Geocode", 1);
    return false;
  }
}

bool TDatos_Kartovel::Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int reservado,
                                       int maximo, DString& letras) {
  // Has no handler of its own, so an exception of any type reaches the caller, unlike in
  // Coords_a_Geocode.
  return charts.Geocode_a_Coords(consulta, resultados, reservado, maximo, letras);
}
