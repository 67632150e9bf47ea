// The handheld view's timer on the headless back end's stepped clock: each
// 50 ms step pumps the window, and every timer message waiting is a beat
// (Msg_Timer_Play, as the application binds it). Replay of two open tracks
// and the animated 3-D switch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "movingmap/GrabacionPrueba.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEnd.hpp"

namespace {

class Replay : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    config_global.GravarTrack_MovingMap = false;
    ventana.SetBackEnd(kt_platform::Crea_BackEnd_Headless([this] { return reloj; }));
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    inicio.Set_Ahora();
    inicio -= TDifTemps(600.0);
  }
  void TearDown() override {
    doc.visor = nullptr;
    ConDatums::TearDown();
  }

  // A track of `n` points one second apart from `desde` s after `inicio`,
  // due east along latitude `lat`.
  void Abre_Track(double lat, double desde, int n) {
    auto* t = new TVolGPS(&doc.vuelos);
    for (int i = 0; i < n; ++i) {
      auto* p = new TPuntVol;
      p->coord = TPuntoCoord(2.0 + i * 0.0001, lat, 100.0f);
      p->tiempo = inicio + TDifTemps(desde + i);
      t->Anyade_Punto(p, -1, false);
    }
    t->Recalculate();
    doc.vuelos.Anyade(t, -1);
  }
  // One 50 ms step of the clock: the beats that came.
  int Paso() {
    reloj += 50;
    ventana.Bombea();
    int beats = 0;
    kt_platform::MensajeVentana m;
    while (ventana.PeekMessage(m, true)) {
      if (m.mensaje == kt_platform::kWmTimer && m.wParam == 1) {
        visor.Msg_Timer_Play();
        ++beats;
      }
    }
    return beats;
  }
  double Reloj() const { return (visor.reloj_play - inicio).segundos; }
  TPuntoCoord Movil() {
    TBloqueoFlota guarda(doc.control_flota);
    return doc.control_flota[TVisor_KartovelQuivet::indice_simulador].Ultimo();
  }

  uint32_t reloj = 1000;
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
  TTempsUTC inicio;
};

TEST_F(Replay, PlayWithoutATrackAnswersFalseAndStartsNoTimer) {
  EXPECT_FALSE(visor.Play());
  visor.Click_Command_Vuelos_Rew();
  EXPECT_EQ(ventana.Temporizadores(), 0);
  EXPECT_EQ(visor.Estado_Play(), 3);
  EXPECT_EQ(Paso(), 0);
}

TEST_F(Replay, PauseKeepsTheClockStopRestartsFromTheEarliestStart) {
  Abre_Track(41.0, 10.0, 30);
  Abre_Track(42.0, 5.0, 30);  // starts first, never replayed
  ASSERT_TRUE(visor.Play());
  EXPECT_EQ(visor.Estado_Play(), 1);
  EXPECT_NEAR(Reloj(), 5.0, 1e-4) << "the earliest start among the open tracks";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Paso(), 1);
  // The clock keeps milliseconds.
  EXPECT_NEAR(Reloj(), 5.2, 0.005) << "0.05 s a beat";
  visor.Click_Command_Vuelos_Pause();
  EXPECT_EQ(visor.Estado_Play(), 2);
  EXPECT_EQ(ventana.Temporizadores(), 0);
  EXPECT_EQ(Paso(), 0);
  ASSERT_TRUE(visor.Play());
  EXPECT_NEAR(Reloj(), 5.2, 0.005) << "paused: the clock is kept";
  visor.Click_Command_Vuelos_Stop();
  EXPECT_EQ(visor.Estado_Play(), 3);
  EXPECT_FALSE(doc.control_flota.EsActivoSim()) << "stop ends the replay mobile";
  ASSERT_TRUE(visor.Play());
  EXPECT_NEAR(Reloj(), 5.0, 1e-4) << "stopped: from the earliest start again";
}

TEST_F(Replay, FastForwardAndRewindMoveASecondABeatAndOnlyTheFirstTrackPlaysAndLoops) {
  Abre_Track(41.0, 0.0, 20);
  Abre_Track(42.0, 0.0, 60);
  visor.Click_Command_Vuelos_FF();  // plays first
  EXPECT_EQ(visor.Estado_Play(), 5);
  for (int i = 0; i < 5; ++i) Paso();
  EXPECT_NEAR(Reloj(), 5.0, 0.005);
  EXPECT_NEAR(Movil().y, 41.0, 1e-9) << "the mobile follows the first track";
  EXPECT_NEAR(Movil().x, 2.0005, 1e-7);
  visor.Click_Command_Vuelos_Rew();
  EXPECT_EQ(visor.Estado_Play(), 4);
  Paso();
  EXPECT_NEAR(Reloj(), 4.0, 0.005);
  visor.Click_Command_Vuelos_FF();
  for (int i = 0; i < 15; ++i) Paso();
  EXPECT_NEAR(Reloj(), 19.0, 0.005) << "at the first track's end";
  Paso();
  EXPECT_NEAR(Reloj(), 0.0, 0.005) << "the beat that passes it goes back to its start";
  visor.Click_Command_Vuelos_Play();
  EXPECT_EQ(visor.Estado_Play(), 1) << "play clears the fast flags";
}

TEST_F(Replay, TheThreeDSwitchTiltsABeatAtATimeAndAnIdleBeatEndsTheTimer) {
  visor.Click_Command_MovingMap_Vista_3D();
  EXPECT_TRUE(visor.dc_propio.perspectiva);
  EXPECT_EQ(visor.Estado_Play(), 0);
  const double tilts[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.87};
  for (double t : tilts) {
    SCOPED_TRACE(t);
    ASSERT_EQ(Paso(), 1);
    EXPECT_NEAR(visor.dc_propio.inclinacion, t, 1e-9);
  }
  EXPECT_EQ(visor.paso_inclinacion, 0.0);
  EXPECT_FALSE(visor.dc_propio.moviendo);
  EXPECT_EQ(ventana.Temporizadores(), 0) << "the beat that ends the switch, idle otherwise, ends the timer";
  EXPECT_EQ(visor.Estado_Play(), 3);
  ASSERT_TRUE(visor.StartTimerPlay());
  EXPECT_EQ(Paso(), 1);
  EXPECT_EQ(ventana.Temporizadores(), 0) << "an idle beat kills it";
  EXPECT_EQ(visor.Estado_Play(), 3);
  visor.Click_Command_MovingMap_Vista_3D();
  int beats = 0;
  while (visor.paso_inclinacion != 0.0 && beats < 20) beats += Paso();
  EXPECT_EQ(beats, 9);
  EXPECT_EQ(visor.dc_propio.inclinacion, 0.0);
  EXPECT_FALSE(visor.dc_propio.perspectiva);
}

// The handheld view's real-time message first drops the titles 30 s after
// they were stamped.
TEST_F(Replay, TheRealTimeMessageDropsTheTitlesAfterThirtySeconds) {
  const struct {
    double hace;  // [s] since the titles were stamped
    bool quedan;
  } casos[] = {{10, true}, {31, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.hace);
    visor.titulos = true;
    visor.tiempo_titulos.Set_Ahora();
    visor.tiempo_titulos -= TDifTemps(c.hace);
    EXPECT_FALSE(visor.MsgTiempoReal(7, 0));
    EXPECT_EQ(visor.titulos, c.quedan);
  }
}

TEST_F(Replay, PlayFromHereStartsAtTheNearestTrackPoint) {
  Abre_Track(41.0, 0.0, 20);  // points about 8.4 m apart
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(31, true));
  visor.dc_propio.Set_Proyeccion(utm);
  visor.dc_propio.Centra_En(TPuntoCoord(2.0005, 41.0), 1.0);
  ASSERT_TRUE(visor.dc_propio.cvar(TPuntoCoord(2.0007, 41.0), visor.punto_popup));
  // The search measures to where the last paint put the points.
  TDibIG imagen;
  visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
  visor.Pinta();
  visor.dc_propio.EndPaintDib(imagen);
  visor.punto_popup.x += 3;  // a tap beside point 7
  visor.Click_Command_Popup_Vuelos_PlayAqui(nullptr);
  EXPECT_NEAR(Reloj(), 7.0, 0.005);
  EXPECT_EQ(visor.Estado_Play(), 1);
  visor.Click_Command_Vuelos_Stop();
  doc.vuelos.vuelos[0].Quita_Flag(ELEM_VISIBLE);  // no point to find
  visor.Click_Command_Popup_Vuelos_PlayAqui(nullptr);
  EXPECT_EQ(visor.Estado_Play(), 3);
}

// The replay feeds the own mobile, which records while a receiver's track
// is its own: the replayed points reach that track's file with each minute
// save (the device clock at the replay's time), as a receiver's fixes do,
// and the track in memory is cut to the points the save keeps.
TEST_F(Replay, TheReplayedOwnMobileRecordsAndItsMinuteSavesReachTheFile) {
  kt_test::TempDir dir;
  kt_test::AjustesGrabacion ajustes(dir.path(), 2);
  auto reloj_dispositivo = [](const TTempsUTC& t) {
    kt_platform::Fija_Hora_UTC({t.anyo, t.mes, t.dia, t.hora, t.minuto, static_cast<int>(t.segundos), 0});
  };
  Abre_Track(41.0, 0.0, 300);
  // A receiver's fix on the first port gives the own mobile its track.
  TDatosGPSActual fijo;
  fijo.Punto = TPuntoCoord(1.999, 41.0, 100.0f);
  fijo.Hora = inicio - TDifTemps(10.0);
  fijo.Posicion_Valida = true;
  fijo.Estado = ESTADO_GPS_DATOS;
  reloj_dispositivo(fijo.Hora);
  doc.control_flota.AnyadePuntos(0, fijo);
  TVolGPS* track = nullptr;
  {
    TBloqueoFlota guarda(doc.control_flota);
    ASSERT_NE(nullptr, doc.control_flota.MovilPropio());
    track = doc.control_flota.MovilPropio()->vuelo;
  }
  ASSERT_NE(nullptr, track);
  ASSERT_NE(track, doc.vuelos.Vuelo(0)) << "the replayed track is the first one opened";

  visor.Click_Command_Vuelos_FF();  // a second a beat
  ASSERT_EQ(0, TVisor_KartovelQuivet::indice_simulador);
  kt_test::HistoriaGrabacion historia;
  for (int i = 0; i < 240; ++i) {
    reloj_dispositivo(visor.reloj_play + TDifTemps(1.0));
    ASSERT_EQ(1, Paso());
    TBloqueoFlota guarda(doc.control_flota);
    historia.Mira(*track);
  }
  visor.Click_Command_Vuelos_Stop();
  EXPECT_GT(historia.Numero(), 200u) << "a point a replayed second";
  EXPECT_GT(historia.Eliminados(), 120) << "the track in memory was never cut";
  historia.Comprueba_Fichero(*track);
}

}  // namespace
