// The moving map's per-fix path of the view: the real-time message of the
// ports, the per-fix step that turns, recentres, zooms and changes maps
// around the followed mobile, fixes fed by the replay and by external
// control, and the elevation model loaded for the position.
//
// User-interface thread only. The fleet lock is held while a mobile is read
// or drawn, never over map or elevation-model loads.
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "base/Temps.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "document/DatosKartovel.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "data/elements/TiposArchivo.hpp"
#include "document/VisorKartovelComun.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/EnvioPuntosMLP.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/ThreadPitidos.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Relieve.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Sonido.hpp"

// Brings fixes into the moving map and makes the view follow one mobile. Messages from the ports
// enter through MsgTiempoReal and replayed or simulated sentences through LeeNuevoPunto_NMEA; both
// paths end in the three-argument Repaint_Nuevo_Punto_Moving_Map, where the map is turned,
// changed, zoomed and recentred, in that order. The shared state is the fleet in
// datos->control_flota, read under TBloqueoFlota, and the drawing context dc. Because the lock is
// dropped between steps, a mobile's index must be checked again after each new lock.
bool TVisor_Kartovel_Comun::en_tiempo_real = false;

namespace {

// Every repaint asked for after a new fix: immediate (throttled by the
// context).
const TTipoInvalidate kInmediato{0, 1};
// The shared default kind: a plain invalidation.
const TTipoInvalidate kDefecto{1, 0};

constexpr double kDosPi = 2.0 * M_PI;

// Clears the re-entry flag on every way out.
struct TBanderaTiempoReal {
  TBanderaTiempoReal() { TVisor_Kartovel_Comun::en_tiempo_real = true; }
  ~TBanderaTiempoReal() { TVisor_Kartovel_Comun::en_tiempo_real = false; }
};

void Log_Catch(const char* texto) { Registra_Log_Global(texto); }

}  // namespace

// --- the port message ---------------------------------------------------------------------

bool TVisor_Kartovel_Comun::MsgTiempoReal(uintptr_t wParam, intptr_t lParam) {
  // The error record is ours from here on, whatever happens below.
  std::unique_ptr<TAvisoTiempoReal> aviso(wParam == 1 ? reinterpret_cast<TAvisoTiempoReal*>(lParam) : nullptr);
  // Re-entry is logged, not refused: the nested message is still handled. The test has to stand
  // before the guard below, whose constructor sets the flag.
  if (en_tiempo_real) Registra_Log_Global("Reentra en TVisor_Kartovel_Comun::MsgTiempoReal");
  TBanderaTiempoReal bandera;
  int paso = 0;
  try {
    // Runs for every message, whatever its kind, so a position-report worker that stopped on an
    // error is noticed at the next port activity.
    Verifica_Errores_MLP();
    paso = 1;
    // Kind 4 carries no record; it asks for the mobile waiting to be repainted, and a hidden view
    // ignores it.
    if (wParam == 4) return Visor_Visible() ? Repaint_Nuevo_Punto_Moving_Map() : false;
    if (wParam != 1 || !aviso || !datos) return false;
    DString texto;
    const int puerto = aviso->Num_Puerto;
    // Port 0 gets no prefix, so its text stands alone; port 2 gives "GPS #3 " followed by the
    // text. Above port 9 only the prefix is shown.
    if (puerto != 0) texto.Dsprintf("GPS #%d ", puerto + 1);
    if (puerto >= 0 && puerto <= 9) texto << aviso->Texto.c_str();
    // The port is deactivated and the view refreshed before the message box, which comes last
    // because it waits for the user.
    datos->control_flota.Desactivate(puerto, dc);
    Actu_Checks_Global();
    Invalidate(nullptr);
    Pitidos().Pitido_Estado_GPS(SONIDO_GPS_ERROR);
    if (texto.strlen() > 0) {
      const char* titulo = Idioma_GPS.Numero_Lineas() > 1 ? Idioma_GPS[1] : "GPS";
      datos->MessageBoxGPS(texto.c_str(), titulo, 16);
    }
    return false;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString linea;
    linea.Dsprintf("catch(...) en  TVisor_KartovelQuivet::MsgTiempoReal %lu %ld %d",
                   static_cast<unsigned long>(wParam), static_cast<long>(lParam), paso);
    Log_Catch(linea.c_str());
    kt_platform::Pitido_Aviso();
    return false;
  }
}

bool TVisor_Kartovel_Comun::Repaint_Nuevo_Punto_Moving_Map() {
  if (!datos) return false;
  TControlFlota& flota = datos->control_flota;
  // A negative index means that no mobile is waiting for a repaint.
  const int movil = flota.Consulta_Movil_Repintar();
  if (movil >= 0) {
    Repaint_Nuevo_Punto_Moving_Map(movil, true, true);
    return true;
  }
  bool posicion;
  {
    TBloqueoFlota guarda(flota);
    posicion = flota.Estado_GPS().Posicion_Valida;
  }
  // With a valid position and something in the view there is nothing to refresh. Otherwise the
  // whole view is invalidated, so that a lost position or an empty view is shown as such.
  if (posicion && !EstaVacio()) return false;
  Invalidate(&kDefecto);
  return true;
}

// --- the per-fix step ---------------------------------------------------------------------

namespace {

// Where the followed mobile is held in the window, and the rectangle it may
// wander in before the view follows (centring step).
void Rect_Centrado(const TRectIG& cliente, int modo, bool track_up, TRectIG& rect, TPointIG& objetivo) {
  // Example for an 800 x 600 window at the origin: factor 0.15 gives margins of 120 and 90, so the
  // mobile may wander from (120,90) to (680,510). Factor 0.4999 gives 399 and 299, a box of two
  // pixels around the centre, which makes practically every movement recentre the view.
  const double f = (modo == 2 || modo == 3) ? 0.4999 : 0.15;
  const int ancho = cliente.right - cliente.left, alto = cliente.bottom - cliente.top;
  const int dx = static_cast<int>(ancho * f), dy = static_cast<int>(alto * f);
  rect = TRectIG(cliente.left + dx, cliente.top + dy, cliente.right - dx, cliente.bottom - dy);
  objetivo = TPointIG((cliente.left + cliente.right) / 2, (cliente.top + cliente.bottom) / 2);
  if (modo == 2 && track_up) {
    // With the track pointing up, the mobile is held at three quarters of the height to leave more
    // map ahead of it: (400,450) in the 800 x 600 window.
    objetivo = TPointIG(ancho / 2, static_cast<int>(3.0 * alto / 4.0));
    rect = TRectIG(objetivo.x - 1, objetivo.y - 1, objetivo.x + 1, objetivo.y + 1);
  }
}

bool Fuera(const TRectIG& r, const TPointIG& p) {
  // Points on the border count as inside.
  return p.x < r.left || p.x > r.right || p.y < r.top || p.y > r.bottom;
}

}  // namespace

void TVisor_Kartovel_Comun::Lugar_Movil(int n) {
  TControlFlota& flota = datos->control_flota;
  const TDatosMovilMovingMap* movil = nullptr;
  TPuntoCoord posicion;
  {
    TBloqueoFlota guarda(flota);
    if (n < 0 || n >= flota.Numero_Moviles()) return;
    TDatosMovilMovingMap& m = flota[n];
    // The exchange reads and clears the request in one operation, so each request leads to one
    // lookup even if a port thread sets the flag again meanwhile.
    if (!m.geocode_pendiente.exchange(false)) return;
    movil = &m;
    posicion = m.Ultimo();
  }
  TGeoCode lugar;
  // A failed lookup stores an empty place, which replaces the one from an earlier position.
  if (!datos->Coords_a_Geocode(posicion, lugar, static_cast<int>(dc.EscalaMpix()))) lugar = TGeoCode();
  TBloqueoFlota guarda(flota);
  // The lookup ran without the lock, so the index may now hold another mobile. Comparing addresses
  // drops the result in that case.
  if (n >= flota.Numero_Moviles() || &flota[n] != movil) return;
  TDatosMovilMovingMap& m = flota[n];
  if (!m.lugar) m.lugar = new TGeoCode;
  *m.lugar = lugar;
}

// Returns true when the step ended early, because the user is choosing a position or the mobile is
// not the followed one and was merely drawn. The full step returns false, as do a missing
// document, a bad index and most failures.
bool TVisor_Kartovel_Comun::Repaint_Nuevo_Punto_Moving_Map(int n, bool repintar, bool repintar_quieto) {
  if (Eligiendo_Posicion()) return true;
  if (!datos) return false;
  int paso = 5;
  bool solo_dibujado = false;
  try {
    Lugar_Movil(n);
    // The fleet lock is held only while the mobile is read or drawn, never
    // over map or elevation-model loads and their messages: a port thread
    // may replace a mobile meanwhile, so each locked step looks it up again.
    TControlFlota& flota = datos->control_flota;
    TCjtoCharts& charts = datos->charts;
    TPuntoCoord posicion;
    bool hay_mapas;
    {
      TBloqueoFlota guarda(flota);
      if (n < 0 || n >= flota.Numero_Moviles()) return false;
      TDatosMovilMovingMap& movil = flota[n];
      // Copied under the lock, since the map and elevation loads below use it after the lock is
      // released.
      posicion = movil.Ultimo();
      paso = 6;
      // Whether maps were open when the fix came: the extent update below
      // makes a blank map when none is.
      hay_mapas = charts.Numero_Abiertos() > 0;
      if (!hay_mapas) {
        TRectCoord r;
        Incre_Extremos(r, false);
        Modificado_Objetos(r, true, nullptr);
        Actu_Checks_Global();
      }
      paso = 7;
      // Mobiles other than the selected one are painted where they are and never move, turn or
      // zoom the map.
      if (n != flota.nMovilSeleccionado()) {
        solo_dibujado = true;
        movil.Pinta_Nuevo(dc, false, flota.Numero_Moviles() > 1);
        if (repintar) Invalidate(&kInmediato);
        return true;
      }
    }
    paso = 8;
    Carga_Mejor_DEM_Aqui(posicion);
    paso = 9;
    bool movido = dc.perspectiva;
    const bool track_up = config_global.TrackUp_MovingMap;
    double velocidad = 0.0;
    TPointIG pantalla;
    const TRectIG cliente = dc.GetClientRect();
    {
      TBloqueoFlota guarda(flota);
      if (n < 0 || n >= flota.Numero_Moviles()) return false;
      TDatosMovilMovingMap& movil = flota[n];
      if (TProyeccion* proyeccion = dc.Proyeccion()) movil.Recalcula_Corte_DEM_Sical(*proyeccion);
      if (hay_mapas) {
        // fmod keeps the sign of the course, so a negative result is brought into 0 to 2 pi by
        // adding one turn: -pi/2 becomes 3 pi/2.
        double angulo = std::fmod(movil.rumbo, kDosPi);
        if (angulo < 0) angulo += kDosPi;
        if (!track_up) {
          angulo = 0.0;
        } else if (config_global.CenterMode_MovingMap != 2 && config_global.CenterMode_MovingMap != 3) {
          // Track-up works with centre modes 2 and 3 alone. Any other mode is changed to 3 in the
          // global configuration itself, so the change outlasts this fix.
          config_global.CenterMode_MovingMap = 3;
        }
        double negado = 0.0, sin_giro = 0.0;
        movido = charts.Ajusta_Giro(angulo, negado, sin_giro, dc);
        if (movido) {
          dc.rumbo = negado;
          // The factor 1.0 keeps the scale; the call makes the context take up the new turn.
          dc.Zoom_Escala(1.0, &kInmediato);
        }
      }
      paso = 10;
      // Must follow the turn, which changes the pixel where the position falls.
      dc.cvar(posicion, pantalla);
      // In mode 2 with north up, the pixel to be centred belongs to a point ahead of the mobile,
      // so the mobile itself trails behind the centre. The lead is 75% of the shorter distance
      // from the centre to the top or right edge: distances of 4 and 6 give 3. If one of the
      // conversions fails, the mobile's own pixel stays in use.
      if (config_global.CenterMode_MovingMap == 2 && !track_up) {
        const TPointIG centro((cliente.left + cliente.right) / 2, (cliente.top + cliente.bottom) / 2);
        TPuntoCoord c, arriba, derecha;
        if (dc.cvar_inv(centro, c) && dc.cvar_inv(TPointIG(centro.x, cliente.top), arriba) &&
            dc.cvar_inv(TPointIG(cliente.right, centro.y), derecha)) {
          const double d = std::min(c.Distancia(arriba, DIST_ESFERA), c.Distancia(derecha, DIST_ESFERA)) * 0.75;
          dc.cvar(movil.Punto_Avanzado(d), pantalla);
        }
      }
      // The lower of the five-second mean and the latest speed is taken, so a jump in just one of
      // them does not zoom the map out.
      velocidad = std::min(movil.Calcula_Velocidad_Media_UltimosSegs(5.0), movil.velocidad);
    }
    // Read here and not earlier, because the turn above may have changed the mode.
    const int modo = config_global.CenterMode_MovingMap;
    paso = 11;
    const int cambio = config_global.CambioMapa_MovingMap;
    // With maps open, the search is skipped when map changing is off or a slow process is running.
    // With none open it is tried whatever the setting.
    if (!(hay_mapas && (cambio == 0 || Hay_Proceso_Lento()))) {
      // Read before the call below, which may open a map and so hide that there was none.
      const bool vacio = charts.Vacio();
      if (Cambio_Mapa_Posicion(posicion, cambio)) {
        dc.rumbo = 0.0;
        if (vacio) {
          dc.Zoom_Factor(dc.Escala(), nullptr, true);
        } else if (cambio == 1) {
          const double s = dc.Escala();
          // In change mode 1 the scale on the new map is kept within 0.5 to 2.0: 3.2 becomes 2.0
          // and 0.3 becomes 0.5.
          if (s > 2.0) SetEscalaPorc(2.0);
          else if (s < 0.5) SetEscalaPorc(0.5);
        }
        movido = true;
      }
    }
    paso = 12;
    if (hay_mapas) {
      if (config_global.Autozoom_MovingMap != 0) {
        // A speed of 20 gives k = 5, while 4 or less gives 1. With a current scale of 2 the factor
        // below is then 1 / (2 x 5) = 0.1; dividing by the current scale makes the result depend
        // on speed alone.
        const double k = std::max(0.25 * velocidad, 1.0);
        const double s = dc.Escala();
        // Avoids dividing by a scale of practically zero.
        if (s >= 0.000001) {
          dc.Zoom_Escala(1.0 / (s * k), nullptr);
          movido = true;
          // The zoom moved the position to another pixel, and the centring below needs the new
          // one.
          dc.cvar(posicion, pantalla);
        }
      }
      paso = 13;
      TRectIG rect;
      TPointIG objetivo;
      Rect_Centrado(cliente, modo, track_up, rect, objetivo);
      paso = 14;
      bool fuera = Fuera(rect, pantalla);
      // In mode 0, leaving the rectangle is not enough to move the view; the map must also have
      // turned, zoomed or changed in this step. In the other modes leaving it is enough.
      if (modo == 0) fuera = fuera && movido;
      movido = movido || fuera;
      paso = 15;
      if (repintar) {
        if (movido) {
          // The window rectangle is shifted by the mobile's offset from its target. A mobile at
          // (700,300) with target (400,300) shifts it by 300 to the right, so that the mobile
          // lands on the target.
          TRectIG r = cliente;
          const int dx = pantalla.x - objetivo.x, dy = pantalla.y - objetivo.y;
          r.left += dx;
          r.right += dx;
          r.top += dy;
          r.bottom += dy;
          if (dc.perspectiva) dc.Ajusta_Punto_A_Pixel(posicion, objetivo, &kInmediato);
          else dc.Zoom_Rectangulo(r, false, false, &kInmediato, true);
        } else if (repintar_quieto) {
          // The view stays where it is and just the mobile's new place is drawn, if the caller
          // asked for that.
          Invalidate(&kInmediato);
        }
      }
    }
    paso = 16;
    // Called without the fleet lock, as it may open a container or the photo viewer.
    Alarma_Proximidad(posicion);
    TBloqueoFlota guarda(flota);
    if (n >= 0 && n < flota.Numero_Moviles()) Actualiza_Navegacion_Carretera(flota[n]);
    return false;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString linea;
    linea.Dsprintf("catch(...) en TVisor_Kartovel_Comun::Repaint_Nuevo_Punto_Moving_Map %d", paso);
    Log_Catch(linea.c_str());
    kt_platform::Pitido_Aviso();
    // True if the failure came while drawing a mobile that is not followed, the same answer as its
    // normal return.
    return solo_dibujado;
  }
}

void TVisor_Kartovel_Comun::Alarma_Proximidad(const TPuntoCoord& posicion) {
  // The points of interest are searched first; the user's waypoints count only when none of those
  // is near.
  TBaliza* baliza = datos->pois ? datos->pois->Busca_Proximidad(posicion) : nullptr;
  if (!baliza) {
    if (TBalizas* usuario = datos->BalizasUserN()) baliza = usuario->Busca_Proximidad(posicion);
  }
  // The alarm fires once per approach. Leaving the range stores null, so coming back to the same
  // waypoint fires it again. The stored pointer is compared here, never followed.
  if (baliza == ultima_proximidad) return;
  ultima_proximidad = baliza;
  if (!baliza) {
    Oculta_Visor_Fotos_Contenedor();
    return;
  }
  // A waypoint with a container opens it instead of sounding the alarm.
  if (TContenedor* contenedor = baliza->GetContenedor(-1)) {
    DString nombre;
    baliza->Nom__Elemento(nombre);
    Ejecuta_Contenedor(*contenedor, 2, -1, nullptr, nombre.c_str());
    return;
  }
  const TStringNomFitx alarma(config_global.Nombre_Fitx_Alarma.Copia().c_str());
  if (alarma.es_extension("WAV")) Pitidos().Anyade_Sonido(alarma.c_str(), false);
}

// --- fed fixes ----------------------------------------------------------------------------

bool TVisor_Kartovel_Comun::Nuevo_Punto_Moving_Map(int n, bool, const TDatosGPSActual& dato, bool repintar) {
  if (!datos) return false;
  TBloqueoFlota guarda(datos->control_flota);
  // The lock is handed on by reference, so the step can release it before its slow work.
  return Nuevo_Punto_Moving_Map(n, dato, repintar, guarda);
}

// The caller must hold the fleet lock through guarda. It is released here once the fix is stored,
// so after a normal return the caller no longer holds it; a bad index returns with it still held.
bool TVisor_Kartovel_Comun::Nuevo_Punto_Moving_Map(int n, const TDatosGPSActual& dato, bool repintar,
                                                   TBloqueoFlota& guarda) {
  bool resultado = false;
  int paso = 2;
  try {
    TControlFlota& flota = datos->control_flota;
    flota.ultimo_fix.Set_Ahora();
    paso = 3;
    if (n < 0 || n >= flota.Numero_Moviles()) return false;
    paso = 4;
    // Anyade must stay on the left of the &&: the fix is stored even when no repaint is wanted.
    resultado = flota[n].Anyade(true, dato) && repintar;
    // Read while the lock is still held; the save itself follows after its release.
    const bool guardar = flota[n].Guardado_Pendiente();
    guarda.Sale();
    // The minute save the fix asked for is written as a port writes its
    // own, with the fleet lock free.
    if (guardar) flota.Guarda_Pendiente(n);
    // The step takes the fleet lock itself, only around the fleet's data.
    if (Repaint_Nuevo_Punto_Moving_Map(n, repintar, repintar)) resultado = true;
    TBloqueoFlota navegacion(flota);
    // The upper bound is tested again because the fleet may have shrunk while the lock was free.
    if (n < flota.Numero_Moviles()) Actualiza_Navegacion_Carretera(flota[n]);
    return resultado;
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    DString linea;
    linea.Dsprintf("catch(...) en TVisor_Kartovel_Comun::Nuevo_Punto_Moving_Map %d", paso);
    Log_Catch(linea.c_str());
    kt_platform::Pitido_Aviso();
    return resultado;
  }
}

void TVisor_Kartovel_Comun::LeeNuevoPunto_NMEA(const char* sentencia) {
  if (!datos || !sentencia) return;
  try {
    TControlFlota& flota = datos->control_flota;
    TDatosGPSActual copia;
    {
      TBloqueoFlota guarda(flota);
      TDatosGPSActual& estado = flota.Estado_GPS();
      estado.Estado = 1;
      estado.Protocolo = "NMEA";
      TMensajeNMEA mensaje;
      TErrorPr error;
      if (!mensaje.Lee_Mensaje_NMEA(sentencia, error)) return;
      const TConfigPuerto puerto(config_global);
      // The identifier of the previous sentence is passed in, so it may be replaced only after
      // this call.
      const bool posicion = Lee_Posicion_NMEA(mensaje, estado, puerto, ultima_sentencia_nmea.c_str());
      ultima_sentencia_nmea = mensaje.Identificador;
      // Sentences that yield no position have still updated the shared state, but add no point to
      // a track.
      if (!posicion) return;
      copia = estado;
    }
    // A new station's track is made from its file of today, read with the
    // fleet lock let go (once for each station and session).
    bool creado = false;
    flota.NumMovil_APRS(0, copia.Nombre.c_str(), creado, [&](int n, TBloqueoFlota& guarda) {
      if (n < 0) return;
      // A fix without a valid position becomes the mobile's latest data and goes no further, so
      // the track gets no false point.
      if (!copia.Posicion_Valida) {
        flota[n].ultimo_dato = copia;
        return;
      }
      // The mobile found under this hold takes the fix under it; the step
      // lets it go before the minute save.
      Nuevo_Punto_Moving_Map(n, copia, true, guarda);
    });
    // Valid fixes were already repainted by their step; the others need it here, after the lock is
    // gone.
    if (!copia.Posicion_Valida) Invalidate(nullptr);
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
  }
}

// --- elevation model for the position -----------------------------------------------------

bool TVisor_Kartovel_Comun::Carga_Mejor_DEM_Aqui(const TPuntoCoord& p) {
  if (!datos) return false;
  // Called at each fix of the followed mobile, so the search runs only while no model is loaded.
  if (datos->relieves.Hay_Relieves()) return true;
  return Click_Command_Popup_Mapa3D_Buscar_Mejor(p);
}

// --- the position-report worker -----------------------------------------------------------

void TVisor_Kartovel_Comun::Verifica_Errores_MLP() {
  TThreadEnvioPuntosMLP* envio = Thread_Envio_Puntos_MLP;
  // A worker still running, or one that ended without an error, is left alone.
  if (!envio || !envio->Terminado() || !envio->Error()) return;
  DString texto = envio->Texto_Error();
  if (texto.strlen() == 0) {
    DString estado;
    envio->Texto_Estado(estado);
    texto = "Error NULL! ";
    texto << estado.c_str();
  }
  if (datos) {
    // The port threads reach the worker under the fleet lock.
    TBloqueoFlota guarda(datos->control_flota);
    // Cleared under the lock and before the delete, so a port thread can no longer pick up the
    // worker that is about to go.
    Thread_Envio_Puntos_MLP = nullptr;
  } else {
    Thread_Envio_Puntos_MLP = nullptr;
  }
  delete envio;
  // Sending is switched off before the box appears, and the text shown is a copy that outlives the
  // worker.
  config_global.GPRS_Sending_Enabled = false;
  Actu_Checks_Global();
  if (datos) datos->MessageBoxGPS(texto.c_str(), Idioma_GPS.Numero_Lineas() > 1 ? Idioma_GPS[1] : "", 16);
}

// --- the handheld view ----------------------------------------------------------------------

bool TVisor_KartovelQuivet::MsgTiempoReal(uintptr_t wParam, intptr_t lParam) {
  // The titles go off at the first message that arrives more than 30 seconds after tiempo_titulos;
  // without messages they stay.
  if (titulos) {
    TTempsUTC ahora;
    ahora.Set_Ahora();
    if ((ahora - tiempo_titulos).segundos > 30.0) titulos = false;
  }
  return TVisor_Kartovel_Comun::MsgTiempoReal(wParam, lParam);
}

void TVisor_KartovelQuivet::Desconectado_GPS() {
  // With a null document the cast gives null too, so the test for datos can come afterwards.
  if (auto* doc = dynamic_cast<TDatos_Kartovel_Quivet*>(datos)) doc->conexion_gps = 0;
  if (datos) {
    TControlFlota& flota = datos->control_flota;
    TBloqueoFlota guarda(flota);
    // Mobile 0 is marked as having no data; its earlier track stays as it is.
    if (flota.Numero_Moviles() > 0) flota[0].ultimo_dato.Estado = ESTADO_GPS_SIN_DATOS;
  }
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Simula_Punto_MovingMap_Debug() {
  static const char* const kSatelites[] = {
      "$GPGSA,A,2,26,05,09,,,,,,,,,,2.54,2.34,1.00*0C",
      "$GPGSV,2,1,07,31,16,043,,14,11,320,,26,35,157,34,05,54,245,27*7F",
      "$GPGSV,2,2,07,09,74,359,45,18,24,252,,22,23,288,*43",
  };
  static const char* const kPosiciones[] = {
      "$GPRMC,134342,A,4135.5538,N,00232.3942,E,0.0,286.1,260904,0.7,W,A*0E",
      "$GPRMC,134352,A,4135.5548,N,00232.3942,E,0.0,286.1,260904,0.7,W,A*0E",
      "$GPRMC,134362,A,4135.5558,N,00232.3942,E,0.0,286.1,260904,0.7,W,A*0E",
      "$GPRMC,134372,A,4135.5568,N,00232.3942,E,0.0,286.1,260904,0.7,W,A*0E",
  };
  // Satellite sentences go first, so their data is already in the shared state when the position
  // arrives.
  for (const char* s : kSatelites) LeeNuevoPunto_NMEA(s);
  // Each call feeds one of four positions, a little further north each time, and after the fourth
  // starts again with the first.
  LeeNuevoPunto_NMEA(kPosiciones[contador_test % 4]);
  contador_test = static_cast<uint8_t>((contador_test + 1) % 4);
}
