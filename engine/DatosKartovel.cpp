/*
 * Keeps the engine's open document, made of tracks, waypoint files, routes and the fleet control,
 * and carries out the operations on it. Elements are created or loaded first and then handed to a
 * container, which owns them from then on; the search methods turn a plain element pointer back
 * into its typed object by comparing addresses. Saving goes element by element and stops at the
 * first refusal, and sending goes through whatever device is current at that moment. Many methods
 * rely on BalizasUserN for "the" waypoint list, which may add an empty file to the document.
 */
#include "engine/DatosKartovel.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/RelojTierra.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/elements/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "data/elements/VectorComandas.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "base/Mensaje.hpp"
#include "base/MonitorProc.hpp"
#include "engine/Comandas.hpp"
#include "engine/Config.hpp"
#include "engine/DialogosMotor.hpp"
#include "engine/DispositivoDocumento.hpp"
#include "engine/IdiomaGPS.hpp"
#include "engine/KartovelEngineInterface.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "graphics/context/IDCcoord.hpp"
#include "maps/vector/PolilineaCoords.hpp"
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

// Language texts can carry '&' as a menu shortcut mark, which is not wanted in a dialog: "&Send"
// comes out as "Send". Doubled ones are removed too.
DString Sin_Ampersand(const char* texto) {
  DString d(texto);
  d.Elimina_Caracter_Todos('&');
  return d;
}

// The device layer's window cell: the main-window cell of start-up.
void** Celda_Ventana() {
  // The interface holds a pointer to the cell's address, so one dereference yields the cell, not
  // the window in it. Null when there is no interface or the pointer is not set.
  TKartovelEngineInterface* i = Interfaz_Actual();
  return i && i->celda_ventana_principal ? *i->celda_ventana_principal : nullptr;
}

// The number of a route from the input dialog: 1 to 20, else 0.
int Numero_Ruta(const DString& respuesta) {
  // The trailing %c catches leftovers: "7" and " 7 " convert one item and give 7, "7a" converts
  // two and gives 0, and "abc" or empty text converts none and gives 0. A clean number outside the
  // range, such as "21", also gives 0.
  int n = 0;
  char resto = 0;
  if (std::sscanf(respuesta.c_str(), " %d %c", &n, &resto) != 1) return 0;
  return (n >= 1 && n <= 20) ? n : 0;
}

}  // namespace

TDatos_Kartovel::TDatos_Kartovel(TElementoGPS* padre) : control_flota(padre) {
  vuelos.padre = padre;
  balizas.padre = padre;
  rutas.padre = padre;
  // Registered last, when the containers already have their parent; the destructor withdraws it
  // first, so that no element is asked of a document being torn down.
  Set_Fabrica_Elementos(this);
}

TDatos_Kartovel::~TDatos_Kartovel() {
  Set_Fabrica_Elementos(nullptr);
  // The points of interest are in none of the containers, so they are freed here; pois is null if
  // none were loaded, which delete accepts.
  delete pois;
  pois = nullptr;
  // The fleet control and the containers go in reverse order of their
  // declaration: fleet control, routes, waypoint files, tracks.
}

// kMB_Plataforma is a flag of the engine's own that picks the platform's message box; it is masked
// out before the other flags are passed on.
int TDatos_Kartovel::MessageBoxGPS(const char* texto, const char* titulo, unsigned flags) {
  if (flags & kMB_Plataforma)
    return Muestra_Mensaje(Ventana_Padre_Dialogos(), texto, titulo, flags & ~kMB_Plataforma);
  return Ejecuta_Dlg_MessageBox(texto, titulo, flags);
}

// With these zeros the scale fields of Retorna_Val_Campo_Global read "0%" and "0".
double TDatos_Kartovel::GetEscalaPorcent() { return 0.0; }
double TDatos_Kartovel::GetEscalaMPix() { return 0.0; }

// The caller owns the new element until it is added somewhere, and has to test for null, the
// answer for any type not listed.
TElementoGPS* TDatos_Kartovel::CreaElementoGPS(TTipoObjetoGPS tipo, TElementoGPS* padre) {
  switch (tipo) {
    case TIPO_VUELO: return new TVolGPS(padre);
    case TIPO_RUTA: return new TRuta(padre);
    case TIPO_BALIZA: return new TBaliza(padre);
    case TIPO_BALIZAS: return new TBalizas(padre, BALIZAS_NORMAL);
    case TIPO_POLILINEA: return new TPolilineaCoords(padre);
    default: return nullptr;  // reliefs join with the elevation models
  }
}

// --- adding ---------------------------------------------------------------------

bool TDatos_Kartovel::Anyade_Objeto(TElementoGPS* e) {
  // True means the container has taken e over; false means nothing was taken and the caller still
  // owns it. A single waypoint is refused, as only tracks, routes and waypoint files are accepted.
  if (!e) return false;
  switch (e->tipo) {
    case TIPO_VUELO:
      vuelos.Anyade(static_cast<TVolGPS*>(e), -1);
      return true;
    case TIPO_RUTA:
      e->padre = &rutas;
      rutas.Inserta(static_cast<TRuta*>(e), -1);
      return true;
    case TIPO_BALIZAS: {
      auto* b = static_cast<TBalizas*>(e);
      // With exactly one file BalizasUserN returns that file, visible or not, so this asks whether
      // the only file is empty; if it is, the new one takes its place. The count is tested first
      // because BalizasUserN would otherwise create a file in an empty document.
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
  // As in Anyade_Objeto, false leaves b with the caller. Here the settings and the file's name
  // also decide what happens.
  if (!b) return false;
  // When only one waypoint file may be open, the ones already there are closed first.
  if (!config_global.Multiples_WaypointFiles) balizas.Vacia();
  // An empty first file gives way to the new one. The address test keeps b itself from being
  // deleted when it is already that first file.
  if (balizas.ficheros.Numero() > 0 && balizas.ficheros[0].Numero() == 0 &&
      &balizas.ficheros[0] != b) {
    TBalizas* vacio = &balizas.ficheros[0];
    // Taken out of the container before it is deleted, or the container would keep a pointer to
    // freed memory.
    balizas.Saca_Hijo(*vacio);
    delete vacio;
  }
  // Only named files are checked for duplicates, so several unnamed ones can be open together.
  if (!b->nombre.IsEmpty() && balizas.Busca_Archivo(b->nombre) >= 0) return false;
  b->padre = &balizas;
  balizas.ficheros.Inserta_En_VectorP(b, -1);
  return true;
}

TRuta* TDatos_Kartovel::Abrir_Ruta(const char* nombre_archivo) {
  // A null name is treated as an empty one.
  const TStringNomFitx nombre(nombre_archivo ? nombre_archivo : "");
  // A route already open under this name is returned as it is, without reading the file again or
  // announcing a change.
  for (int i = 0; i < rutas.rutas.Numero(); ++i)
    if (rutas.rutas[i].nombre == nombre) return &rutas.rutas[i];
  TRuta* r = new TRuta(&rutas);
  // The route joins the container only after it has loaded, so a failed open leaves the document
  // untouched and returns null.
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
  // Only the address is compared and e itself is not read, so null or an element from elsewhere
  // gives null. The other search methods below work the same way.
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
  // Waypoint files are searched first, then the points of every route, so a route point is also
  // found as a waypoint.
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
  for (int i = 0; i < vuelos.vuelos.Numero(); ++i)
    if (&vuelos.vuelos[i] == e) return &vuelos.vuelos[i];
  return nullptr;  // the fleet control holds no mobile
}

// The waypoint is not looked up: any argument gives the list of BalizasUserN, and so the result is
// never null.
TBalizas* TDatos_Kartovel::Busca_ArchivoBalizasDe(TBaliza*) { return BalizasUserN(); }

TBalizas* TDatos_Kartovel::BalizasUserN() {
  // Takes the first visible file, else the first file, else a new unnamed one added on the spot.
  // The result is therefore never null, but a mere query can add an empty file, which DatosVacio
  // does not count as content.
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (Visible(balizas.ficheros[i])) return &balizas.ficheros[i];
  if (balizas.ficheros.Numero() > 0) return &balizas.ficheros[0];
  TBalizas* b = new TBalizas(&balizas, BALIZAS_NORMAL);
  balizas.ficheros.Inserta_En_VectorP(b, -1);
  return b;
}

bool TDatos_Kartovel::Verifica_Objeto(TElementoGPS* e) {
  // Accepts the containers themselves, the tracks and waypoint files with what they report as
  // inside them, the routes and the routes' points.
  if (!e) return false;
  if (e == &vuelos || e == &balizas || e == &rutas) return true;
  for (int i = 0; i < vuelos.vuelos.Numero(); ++i)
    if (&vuelos.vuelos[i] == e || vuelos.vuelos[i].Busca_Elemento_GPS(*e)) return true;
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (&balizas.ficheros[i] == e || balizas.ficheros[i].Busca_Elemento_GPS(*e)) return true;
  return Busca_Ruta(e) || Busca_Waypoint(e);
}

// --- saving ---------------------------------------------------------------------------

bool TDatos_Kartovel::Guarda_Vuelos_Preguntando(bool preguntar) {
  // The first element for which the answer is false ends the loop; those before it have already
  // been dealt with. Routes and waypoint files are handled the same way below.
  for (int i = 0; i < vuelos.vuelos.Numero(); ++i)
    if (!Pregunta_Guardar_Elemento(vuelos.vuelos[i], preguntar)) return false;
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

bool TDatos_Kartovel::Guardar_Todo(bool preguntar) {
  // Runs in this order and stops at the first false: a refusal among the tracks leaves the
  // waypoint files already handled and the routes not asked about.
  return Guarda_Balizas_Preguntando(preguntar) && Guarda_Vuelos_Preguntando(preguntar) &&
         Guarda_Rutas_Preguntando(preguntar);
}

bool TDatos_Kartovel::DatosVacio() {
  // An active fleet control counts as content even with no element open.
  if (vuelos.vuelos.Numero() > 0 || rutas.rutas.Numero() > 0 || control_flota.Activo()) return false;
  // An unnamed file without waypoints, such as the one BalizasUserN creates, leaves the document
  // empty; a named one does not, even with no waypoints in it.
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (balizas.ficheros[i].Numero() > 0 || !balizas.ficheros[i].nombre.IsEmpty()) return false;
  return true;
}

// --- sending ---------------------------------------------------------------------------

void TDatos_Kartovel::Envia_Ruta_GPS(TRuta& ruta) {
  TDispositivoDocumento* d = Dispositivo_Documento();
  if (!d) return;
  // Only some devices need a route number. The route's present number is offered, or a blank box
  // when it has none.
  if (d->Pide_Numero_Ruta()) {
    DString respuesta;
    if (ruta.numero_ruta > 0) respuesta << static_cast<int>(ruta.numero_ruta);
    const DString titulo = Sin_Ampersand(Idioma_Rutas[8]);
    const DString pregunta = Sin_Ampersand(Idioma_Rutas[4]);
    if (!Execute_Dialog_Input(pregunta.c_str(), titulo.c_str(), respuesta)) return;
    const int n = Numero_Ruta(respuesta);
    // Text such as "0", "21" or "3b" ends with a message: the route is not sent and keeps its old
    // number.
    if (n == 0) {
      MessageBoxGPS(Idioma_Rutas[31], Idioma_GPS[1], 16);
      return;
    }
    // Kept in the route, so the next sending offers it as the default.
    ruta.numero_ruta = n;
  }
  d->Enviar_Ruta(ruta, Celda_Ventana());
}

void TDatos_Kartovel::Enviar_Rutas() {
  const int n = rutas.rutas.Numero();
  if (n == 0) return;
  // One route goes without a question. With several, Cancel leaves silently and No leaves after a
  // message, so neither sends anything.
  if (n > 1) {
    const int r = MessageBoxGPS(Idioma_Comm[14], Idioma_GPS[1], 35);
    if (r == kIDCANCEL) return;
    if (r == kIDNO) {
      MessageBoxGPS(Idioma_Comm[15], Idioma_GPS[1], 64);
      return;
    }
  }
  // Each route may bring up its own number dialog; cancelling one skips that route only, and the
  // loop goes on with the next.
  for (int i = 0; i < rutas.rutas.Numero(); ++i) Envia_Ruta_GPS(rutas.rutas[i]);
}

void TDatos_Kartovel::Enviar_Tracks() {
  TDispositivoDocumento* d = Dispositivo_Documento();
  const int n = vuelos.vuelos.Numero();
  if (n == 0) return;
  if (n > 1) {
    const int r = MessageBoxGPS(Idioma_Comm[45], Idioma_GPS[1], 35);
    if (r == kIDCANCEL) return;
    if (r == kIDNO) {
      MessageBoxGPS(Idioma_Comm[46], Idioma_GPS[1], 64);
      return;
    }
  }
  // The whole container goes to the device in one call, whereas routes are sent one at a time.
  if (d) d->Envia_Vuelos(vuelos, Celda_Ventana());
}

void TDatos_Kartovel::Enviar_Balizas() {
  // Needs no null test, as BalizasUserN always returns a list. Only that list is sent, however
  // many files are open.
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
      // Stays 0, shown as "0 Kb", if the platform call does not fill it in.
      uint64_t kib = 0;
      kt_platform::Lee_Memoria_Disponible(kib);
      valor.SetDouble(static_cast<double>(kib));
      std::snprintf(buf, sizeof buf, "%llu Kb", static_cast<unsigned long long>(kib));
      valor.texto = buf;
      return true;
    }
    case CAMPO_BATERIA: {
      kt_platform::EstadoEnergia e;
      // Set first as the answer for an unknown battery state: 0 with an empty text, which still
      // returns true.
      valor.SetDouble(0.0);
      valor.texto.Vacia();
      if (!kt_platform::Lee_Estado_Energia(e) ||
          e.bateria_porcentaje == kt_platform::EstadoEnergia::kDesconocido)
        return true;
      const int pct = e.bateria_porcentaje;
      const bool red = e.red == 1;
      std::snprintf(buf, sizeof buf, "%s%d%%", red ? "AC " : "", pct);
      // The sign tells the power source: 80 percent on mains power gives -80 and "AC 80%", on
      // battery 80 and "80%". At 0 percent the number alone cannot tell them apart.
      valor.numero = red ? -pct : pct;
      valor.texto = buf;
      return true;
    }
    case CAMPO_NMEA_ERRONEA:
    case CAMPO_NMEA_RECIBIDA: {
      DString erronea, recibida;
      // One call fetches both lines and the field picks one; without a device both are empty.
      if (TDispositivoDocumento* d = Dispositivo_Documento()) d->Lineas_NMEA(erronea, recibida);
      valor.SetString((campo == CAMPO_NMEA_ERRONEA ? erronea : recibida).c_str());
      return true;
    }
    case CAMPO_ESCALA_PORCENT: {
      const double v = GetEscalaPorcent();
      valor.SetDouble(v);
      // The scale is a fraction: 0.25 is shown as "25%" while the numeric value stays 0.25.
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
      // Every branch returns true, this one included, so the result does not tell a caller whether
      // the field was known.
      control_flota.Retorna_Val_Campo_Global(campo, valor, metrico, con_unidad);
      return true;
  }
}

// --- extents -------------------------------------------------------------------------------

bool TDatos_Kartovel::Incre_Extremos(TRectCoord& rect, bool usar_config) {
  // With usar_config the first pass takes only the kinds the settings allow, and a second pass
  // takes everything if rect is still unfilled. With only waypoints open and Centrar_Waypoints
  // off, for instance, the second pass finds them. Without usar_config one unrestricted pass is
  // made.
  for (int pasada = 0; pasada < 2; ++pasada) {
    const bool config = usar_config && pasada == 0;
    if (!config || config_global.Centrar_Tracks)
      for (int i = 0; i < vuelos.vuelos.Numero(); ++i) vuelos.vuelos[i].Incre_Extremos(rect);
    if (!config || config_global.Centrar_Waypoints) {
      for (int i = 0; i < balizas.ficheros.Numero(); ++i) balizas.ficheros[i].Incre_Extremos(rect);
      for (int i = 0; i < rutas.rutas.Numero(); ++i) rutas.rutas[i].Incre_Extremos(rect);
    }
    control_flota.Incre_Extremos(rect);
    // A rect that was already filled on entry also stops here, after the first pass.
    if (rect.rellenado || !config) break;
  }
  // A single waypoint gives a rectangle without size, which is widened so that there is something
  // to show. Both sides must be below 3.0: an extent of 0 by 800 stays as it is.
  if (rect.rellenado && rect.Ancho() < 3.0 && rect.Alto() < 3.0) rect.Amplia(5000.0);
  return rect.rellenado;
}

// --- route to track ----------------------------------------------------------------------

namespace {

// A track point at `pos` and `tiempo`, opening a segment named `tramo`
// when that is not null.
TPuntVol* Punto_Track(const TPuntoCoord& pos, const TTempsUTC& tiempo, const char* tramo) {
  auto* p = new TPuntVol;
  p->coord = pos;
  p->tiempo = tiempo;
  // Only null means "no segment": an unnamed waypoint passes an empty text and still opens one.
  if (tramo) {
    p->tramo = new TDatosTramoTrack;
    p->tramo->nombre = tramo;
  }
  return p;
}

bool Algun_Tramo(const TRuta& ruta) {
  for (int i = 0; i < ruta.Numero_Balizas(); ++i)
    if (ruta.Polilinea_Tramo(i)) return true;
  return false;
}

}  // namespace

void TDatos_Kartovel::Convierte_Ruta_a_Track(TRuta& ruta, TVolGPS& track, bool /*flag*/) {
  // Saved across Vacia, so that the track keeps its name whatever Vacia resets.
  const TStringNomFitx nombre_track = track.nombre;
  track.Vacia();
  track.nombre = nombre_track;
  TTempsUTC inicio;
  inicio.Set_Ahora();
  TPolilineaCoords* camino = ruta.polilinea_ruta;
  // The route points are followed when there is no computed path, or when any leg has a polyline
  // of its own; otherwise the path supplies the points.
  if (!camino || camino->Numero_Puntos() == 0 || Algun_Tramo(ruta)) {
    double distancia = 0.0;  // [m] along the route
    for (int i = 0; i < ruta.Numero_Balizas(); ++i) {
      if (i > 0) distancia += ruta.Distancia_Entre(i - 1, i);
      const TBaliza& b = ruta.Punto(i);
      // Provisional times that only keep the points in order: a route point 500 m along gets
      // inicio plus 50, and the leg points after it add 0.001, 0.002 and so on.
      const TTempsUTC t = inicio + TDifTemps(0.1 * distancia);  // times are replaced below
      track.Anyade_Punto(Punto_Track(b.pos, t, b.nombre.c_str()), -1, false);
      if (const TPolilineaCoords* tramo = ruta.Polilinea_Tramo(i)) {
        const int n = tramo->Numero_Puntos();
        // The first and last points of the leg are left out, as the route points at its ends stand
        // for them: a leg of 5 points adds points 1, 2 and 3, and one of 2 points adds none.
        for (int k = 1; k + 1 < n; ++k)
          track.Anyade_Punto(Punto_Track(tramo->puntos[k], t + TDifTemps(0.001 * k), nullptr), -1, false);
      }
    }
  } else {
    // A computed road path: its points, with the route point a path point
    // stands for (index field 1000 + point number) opening a segment.
    const TTempsUTC fijo(TTemps(1962, 3, 23, 23, 11, 23));
    int ultimo = -1;
    for (int k = 0; k < camino->Numero_Puntos(); ++k) {
      const TPuntoCoord& pc = camino->puntos[k];
      const char* tramo = nullptr;
      const int indice = static_cast<int>(pc.aux);
      // Only an index higher than all before it can open a segment, so repeats do not: 1000, 1000,
      // 1001 opens one at route point 0, nothing at the second, and one at route point 1. An index
      // outside the route opens none.
      if (indice > ultimo) {
        ultimo = indice;
        const int punto = indice - 1000;
        if (punto >= 0 && punto < ruta.Numero_Balizas()) tramo = ruta.Punto(punto).nombre.c_str();
      }
      track.Anyade_Punto(Punto_Track(pc, fijo, tramo), -1, false);
    }
  }
  track.color = ruta.color;
  // Reached with no name only if the track came in without one; a route file north.rte then gives
  // north.trk.
  if (track.nombre.IsEmpty()) {
    DString n = ruta.nombre.nom_fitx_sinext();
    n << ".trk";
    track.nombre = TStringNomFitx(n.c_str());
  }
  // Replaces the provisional or fixed times, starting at inicio: at 10 m/s, 1000 m take 100 s.
  // Recalculate comes last, when points and times are final.
  track.Asigna_Tiempos(inicio, 10.0);  // [m/s]
  track.Recalculate();
}

// --- more document operations ---------------------------------------------------------------

TRuta* TDatos_Kartovel::Convierte_Track_a_Ruta(TVolGPS& track, int cuenta, double /*tolerancia*/) {
  auto* r = new TRuta(&rutas);
  // The route is filled and marked as modified before it joins the container, which then owns it;
  // the returned pointer is only borrowed.
  Convierte_Track_a_Ruta_Reduce(track, *r, 0, cuenta);
  r->TeModifique();
  rutas.Inserta(r, -1);
  return r;
}

TVolGPS* TDatos_Kartovel::Crea_Track_MovingMap(const char* nombre_archivo) {
  const TStringNomFitx nombre(nombre_archivo ? nombre_archivo : "");
  // A track already open under this name is handed back, so a second call does not create a
  // duplicate.
  const int i = vuelos.Busca_Archivo(nombre);
  if (i >= 0) return &vuelos.vuelos[i];
  auto* t = new TVolGPS(&vuelos);
  t->nombre = nombre;
  t->ancho_linea_m = config_global.Espesor_m_Track_MovingMap;
  // An existing file is read into the track before it joins the container; when there is none, the
  // track starts empty under that name.
  if (nombre.Verifica_Existencia_Archivo()) {
    DString error;
    TMonitorProc monitor;
    t->Lee(nombre, error, &monitor);
  }
  vuelos.Anyade(t, -1);
  return t;
}

void TDatos_Kartovel::Cambia_Datums_Todo(int origen, int destino) {
  for (int i = 0; i < balizas.ficheros.Numero(); ++i) balizas.ficheros[i].Cambia_Datums_Todo(origen, destino);
  for (int i = 0; i < vuelos.vuelos.Numero(); ++i) vuelos.vuelos[i].Cambia_Datums_Todo(origen, destino);
  for (int i = 0; i < rutas.rutas.Numero(); ++i) rutas.rutas[i].Cambia_Datums_Todo(origen, destino);
}

TElementoGPS* TDatos_Kartovel::Localiza_Zona_Proxima(int& indice) {
  indice = -1;
  return nullptr;
}

void TDatos_Kartovel::Abre_BalizasPoi() {
  TStringNomFitx carpeta("POIS");
  // Places the folder relative to the program's folder; if it does not exist, pois is left as it
  // was.
  carpeta.Set_Path_Exe();
  if (!kt_platform::DirectoryExists(carpeta.c_str())) return;
  DString patron(carpeta.c_str());
  patron << "\\*.*";
  for (const kt_platform::DirEntry& f : kt_platform::ListDirectory(patron.c_str())) {
    if (f.info.is_directory) continue;
    DString ruta(carpeta.c_str());
    ruta << "\\" << f.name.c_str();
    // Each file is read into a list of its own, so one that fails to open is skipped without
    // affecting what has been gathered. Subfolders are not entered.
    TBalizas temporal(nullptr);
    DString error;
    if (!Abre_Elemento_Lento(temporal, TStringNomFitx(ruta.c_str()), error, -1, !control_flota.Activo()))
      continue;
    // Created only when a first file has loaded, and named after that file; the others are merged
    // into it. With no readable file pois stays null.
    if (!pois) {
      pois = new TBalizas(nullptr);
      pois->nombre = TStringNomFitx(ruta.c_str());
    }
    pois->Devora(temporal);
  }
  if (pois) pois->TeModifique();
}

void TDatos_Kartovel::SetMenuPopupEditMapaVectorial(TVectorComandas& c, bool editando, int tipo) {
  // Outside editing a fixed set of commands is offered and tipo plays no part.
  if (!editando) {
    for (int id : {1602, 1603, 1604, 1605, 1606, 1637, 1638, 1639}) c.Anyade_Comanda(id, false, nullptr, nullptr);
    return;
  }
  c.Anyade_Comanda(Command_Popup_Vistas_Ver_Propiedades, false, nullptr, nullptr);
  if (tipo == 9) {
    DString nombre;
    // For type 9, command 1607 appears under the name of 1609, and 1609 itself is not offered.
    NomComanda(1609, nombre);
    c.Anyade_Comanda(1607, false, nombre.c_str(), nullptr);
  } else {
    c.Anyade_Comanda(1607, false, nullptr, nullptr);
    c.Anyade_Comanda(1609, false, nullptr, nullptr);
  }
  c.Anyade_Comanda(1611, false, nullptr, nullptr);
  if (tipo < 0 || tipo == 4) c.Anyade_Comanda(1612, false, nullptr, nullptr);
}

void TDatos_Kartovel::SetMenuPopupEditRelive(TVectorComandas& c, bool editando) {
  // With -1 the type tests above lead to the general entries plus 1612; tracks use the same call.
  SetMenuPopupEditMapaVectorial(c, editando, -1);
}

void TDatos_Kartovel::SetMenuPopupEditTrack(TVectorComandas& c, bool editando) {
  SetMenuPopupEditMapaVectorial(c, editando, -1);
}

// --- hit testing -----------------------------------------------------------------------------

int TDatos_Kartovel::Compara_Punto_Balizas(TBalizas& lista, const TPuntoCoord& c, double& mejor,
                                           const TPointIG& pantalla, IDCcoord& dc) {
  // The nearest waypoint is chosen by coordinates, but its distance is then measured on screen. A
  // waypoint that dc cannot convert counts as not found.
  const int k = lista.Localiza_Proxima(c);
  if (k < 0) return -1;
  TPointIG q;
  if (!dc.cvar(lista[k].pos, q)) return -1;
  // Horizontal plus vertical pixels, not the straight line: a click at (100,100) and a waypoint at
  // (103,96) are 7 apart.
  const double d = std::abs(q.x - pantalla.x) + std::abs(q.y - pantalla.y);
  // A negative mejor means nothing measured yet. A tie does not replace the earlier find, and
  // mejor is updated without regard to the click tolerance, which Localiza_Baliza checks.
  if (mejor >= 0.0 && d >= mejor) return -1;
  mejor = d;
  return k;
}

TBaliza* TDatos_Kartovel::Localiza_Baliza(const TPointIG& pantalla, const TPuntoCoord& c,
                                         double& distancia, IDCcoord& dc) {
  // Shared by all the lists tried below, so a later list has to beat the earlier ones. When null
  // is returned it may still hold the distance of a waypoint beyond the tolerance, so callers
  // should test the pointer.
  distancia = -1.0;
  auto prueba = [&](TBalizas& lista) -> TBaliza* {
    if (!Visible(lista)) return nullptr;
    const int k = Compara_Punto_Balizas(lista, c, distancia, pantalla, dc);
    return (k >= 0 && distancia <= tolerancia_click) ? &lista[k] : nullptr;
  };
  // Routes go first and the first hit within tolerance wins: with a tolerance of 8, a route point
  // 6 pixels away is returned although a file's waypoint may be 2 away. Hidden lists are passed
  // over.
  for (int i = 0; i < rutas.rutas.Numero(); ++i)
    if (TBaliza* b = prueba(rutas.rutas[i])) return b;
  for (int i = 0; i < balizas.ficheros.Numero(); ++i)
    if (TBaliza* b = prueba(balizas.ficheros[i])) return b;
  return nullptr;  // the fleet control has no mobile with a Home waypoint
}

bool TDatos_Kartovel::Pregunta_Track_Editable(TElementoGPS& elemento, bool estricto) {
  // Level 0 passes without a question, level 1 asks only when estricto is set, and any other level
  // asks each time.
  const int nivel = elemento.Nivel_Proteccion();
  if (nivel == 0 || (nivel == 1 && !estricto)) return true;
  DString pregunta(elemento.nombre.c_str());
  pregunta << "\r\n" << Idioma_Vuelos[124];
  return MessageBoxGPS(pregunta.c_str(), Idioma_GPS[1], kMB_YESNO) != kIDNO;
}
