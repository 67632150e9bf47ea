// The view timer of the handheld view (timer 1 of the main window, a beat
// every 50 ms) and what it drives: the replay of the first open track as if
// its points came from a GPS, and the animated switch of the 3-D view.
//
// User-interface thread only.
#include <cmath>
#include <cstdlib>

#include "base/CriticalSectionQOR.hpp"
#include "base/Temps.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/tracks/PasoReproduccion.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/DatosKartovel.hpp"
#include "document/VisorKartovelComun.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "gps/DatosGPSActual.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "movingmap/ControlFlota.hpp"
#include "platform/Window.hpp"

int TVisor_KartovelQuivet::indice_simulador = -1;

namespace {

// The view timer: id and period [ms].
constexpr uintptr_t kIdTimerPlay = 1;
constexpr int kPeriodoTimerPlay = 50;
// Tilt step of the 3-D switch per beat and the full tilt.
constexpr double kPasoInclinacion = 0.1;
constexpr double kInclinacionTotal = 0.87;
// Rewind and fast forward run 20 times as fast.
constexpr double kFactorRapido = 20.0;

// Course over ground [rad, clockwise from north] of a direction of travel
// [rad, counter-clockwise from east].
double Rumbo_Desde_Este(double angulo) {
  double r = M_PI / 2.0 - angulo;
  r = std::fmod(r, 2.0 * M_PI);
  return r < 0 ? r + 2.0 * M_PI : r;
}

}  // namespace

// --- the 3-D switch (common view) -------------------------------------------------------------

void TVisor_Kartovel_Comun::Click_Command_MovingMap_Vista_3D() {
  const bool antes = dc.perspectiva;
  if (antes) {
    paso_inclinacion = -kPasoInclinacion;
  } else {
    dc.inclinacion = 0.0;
    dc.perspectiva = true;
    paso_inclinacion = kPasoInclinacion;
  }
  dc.moviendo = true;
  if (!StartTimerPlay()) {
    // No timer to animate it: the switch happens at once, and nothing would
    // clear the moving flag later.
    paso_inclinacion = 0.0;
    dc.moviendo = false;
    dc.perspectiva = !antes;
    dc.inclinacion = kInclinacionTotal;
  }
  Calcula_Matrices();
  Invalidate(nullptr);
  Actu_Checks_Global();
}

// --- the timer ----------------------------------------------------------------------------

bool TVisor_KartovelQuivet::StartTimerPlay() {
  if (TVisor_Kartovel_Comun::timer_play != 0) return true;
  TVisor_Kartovel_Comun::timer_play = 1;
  if (ventana_principal) ventana_principal->SetTimer(kIdTimerPlay, kPeriodoTimerPlay);
  return true;
}

void TVisor_KartovelQuivet::Para_Timer_Play() {
  if (ventana_principal) ventana_principal->KillTimer(kIdTimerPlay);
  TVisor_Kartovel_Comun::timer_play = 0;
}

void TVisor_KartovelQuivet::StopPlay() {
  if (TVisor_Kartovel_Comun::timer_play == 0) return;
  Para_Timer_Play();
  if (!pausa_play && datos) datos->control_flota.Fin_Simulador();
}

void TVisor_KartovelQuivet::StartPlay() {
  StartTimerPlay();
  pausa_play = rebobinado_play = avance_rapido_play = false;
  if (datos) indice_simulador = datos->control_flota.Ini_Simulador();
}

bool TVisor_KartovelQuivet::Play() {
  if (!datos || datos->vuelos.Numero_Vuelos() == 0) return false;
  if (!pausa_play && TVisor_Kartovel_Comun::timer_play == 0) reloj_play = datos->vuelos.Tiempo_Inicio_Minimo();
  if (reloj_play.Es_NULL()) return false;
  StartPlay();
  return true;
}

// --- commands -----------------------------------------------------------------------------

void TVisor_KartovelQuivet::Click_Command_Vuelos_Play() { Play(); }

void TVisor_KartovelQuivet::Click_Command_Vuelos_Pause() {
  pausa_play = true;
  rebobinado_play = avance_rapido_play = false;
  if (TVisor_Kartovel_Comun::timer_play != 0) Para_Timer_Play();
}

void TVisor_KartovelQuivet::Click_Command_Vuelos_Stop() {
  pausa_play = rebobinado_play = avance_rapido_play = false;
  StopPlay();
  Invalidate(nullptr);
}

void TVisor_KartovelQuivet::Click_Command_Vuelos_Rew() {
  if (TVisor_Kartovel_Comun::timer_play == 0 && !Play()) return;
  rebobinado_play = true;
  avance_rapido_play = false;
}

void TVisor_KartovelQuivet::Click_Command_Vuelos_FF() {
  if (TVisor_Kartovel_Comun::timer_play == 0 && !Play()) return;
  avance_rapido_play = true;
  rebobinado_play = false;
}

void TVisor_KartovelQuivet::Click_Command_Popup_Vuelos_PlayAqui(TElementoGPS*) {
  if (!datos) return;
  double distancia = -1.0;
  int track = -1, punto = -1;
  Localiza_Punto_Track_Proximo(punto_popup, distancia, track, punto);
  TVolGPS* v = datos->vuelos.Vuelo(track);
  if (!v) return;
  {
    TCriticalSectionQOREntra guarda(v->Bloqueo_Puntos());
    if (!v->puntos.Existe(punto)) return;
    reloj_play = v->puntos[punto].tiempo;
  }
  StartPlay();
}

// --- one beat -----------------------------------------------------------------------------

void TVisor_KartovelQuivet::Msg_Timer_Play() {
  bool ocupado = false;
  if (std::fabs(paso_inclinacion) > 0.0001) {
    dc.inclinacion += paso_inclinacion;
    ocupado = true;
    if (paso_inclinacion > 0.01 && dc.inclinacion > kInclinacionTotal) {
      paso_inclinacion = 0.0;
      dc.moviendo = false;
      dc.inclinacion = kInclinacionTotal;
      ocupado = false;
    } else if (paso_inclinacion < -0.01 && dc.inclinacion < 0.0) {
      paso_inclinacion = 0.0;
      dc.moviendo = false;
      dc.perspectiva = false;
      dc.inclinacion = 0.0;
      ocupado = false;
    }
    Calcula_Matrices();
    Invalidate(nullptr);
  }
  double dt = kPeriodoTimerPlay * 0.001;
  if (rebobinado_play || avance_rapido_play) dt *= kFactorRapido;
  if (rebobinado_play) dt = -dt;
  if (datos && datos->control_flota.EsActivoSim()) {
    reloj_play += TDifTemps(dt);
    // Taken under the fleet lock (a port thread adds tracks); only this
    // thread removes one.
    if (TVolGPS* primero = datos->vuelos.Vuelo(0)) {
      ocupado = true;
      TVolGPS& v = *primero;
      TPasoReproduccion paso;
      paso.pedido = REPRO_POSICION | REPRO_RUMBO | REPRO_VELOCIDAD | REPRO_VARIO;
      if (v.Paso_Reproduccion(reloj_play, paso)) {
        TDatosGPSActual dato;
        dato.Punto = paso.posicion;
        dato.Hora = reloj_play;
        dato.Hora_Valida = true;
        dato.Posicion_Valida = true;
        dato.Estado = ESTADO_GPS_DATOS;
        dato.Velocidad = paso.velocidad;
        dato.Rumbo = Rumbo_Desde_Este(paso.rumbo);
        dato.Vario = paso.vario;
        dato.Hay_Vario = true;
        Nuevo_Punto_Moving_Map(indice_simulador, false, dato, true);
      }
      if (v.Tiempo_Final() < reloj_play) reloj_play = v.Tiempo_Inicio();
    }
  }
  if (!ocupado) {
    pausa_play = rebobinado_play = avance_rapido_play = false;
    if (TVisor_Kartovel_Comun::timer_play != 0) {
      Para_Timer_Play();
      if (datos) datos->control_flota.Fin_Simulador();
    }
    Invalidate(nullptr);
  }
}
