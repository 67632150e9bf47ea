// Segment styling and live plotting of a mobile's recording track.
#include <gtest/gtest.h>

#include <cmath>

#include "DatumsTest.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "graphics/context/ColorIG.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

const double kLat0 = 45.0, kLon0 = 6.0;

struct GuardaPloteo {
  bool gravar = config_global.GravarTrack_MovingMap;
  ~GuardaPloteo() { config_global.GravarTrack_MovingMap = gravar; }
};

TDatosGPSActual Fix(double norte, double t) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(kLon0, kLat0 + norte / 110900.0, 500);
  d.Hora.SetSegs1970(t);
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  d.Sentencia_Posicion = "GPGGA";
  return d;
}

// A mobile recording into `track`, with `n` points put straight into the
// track (the last one at `n - 1` x 10 m north) and the newest fix at 200 m.
struct Movil {
  TVolGPS track{nullptr};
  TDatosMovilMovingMap m{nullptr, nullptr};
  explicit Movil(int n) {
    m.Activate(0, &track);
    m.Anyade(true, Fix(200, 1.7e9));
    while (track.puntos.Numero() > 0) track.puntos.Elimina(track.puntos.Numero() - 1);
    for (int i = 0; i < n; i++) {
      auto* p = new TPuntVol;
      p->coord = TPuntoCoord(kLon0, kLat0 + i * 10 / 110900.0, 500);
      p->tiempo.SetSegs1970(1.7e9 - 100 + i);
      track.Anyade_Punto(p, -1, false);
    }
  }
  int N() { return track.puntos.Numero(); }
};

class Tramos_Test : public kt_test::ConDatums {};

}  // namespace

TEST_F(Tramos_Test, GrosorCicla) {
  struct Caso {
    int16_t antes;
    int16_t despues;
  } casos[] = {{-1, 1}, {0, 1}, {3, 4}, {9, 10}, {10, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.antes);
    Movil v(5);
    v.track.puntos[0].tramo = new TDatosTramoTrack;
    v.track.puntos[0].tramo->ancho = c.antes;
    const int ancho_track = v.track.ancho_linea;
    v.m.Incre_Grosor_Tramo();
    EXPECT_EQ(v.track.puntos[0].tramo->ancho, c.despues);
    EXPECT_EQ(v.track.ancho_linea, ancho_track);
    EXPECT_EQ(v.track.ultimo_punto_pintado, 0);
  }
  // The last segment only: a track split at point 3 steps the segment at 4.
  Movil v(4);
  v.m.Cambia_Ploteo();
  ASSERT_EQ(v.N(), 5);
  v.m.Incre_Grosor_Tramo();
  ASSERT_NE(v.track.puntos[4].tramo, nullptr);
  EXPECT_EQ(v.track.puntos[4].tramo->ancho, 1);
  EXPECT_TRUE(v.track.puntos[0].tramo == nullptr || v.track.puntos[0].tramo->ancho == -1);
  EXPECT_EQ(v.track.ultimo_punto_pintado, 4);
}

TEST_F(Tramos_Test, ColorDelTramo) {
  TColoresIG::Lee_Predeterminados("0000FF,00FF00,FFFFFF,FF0000");
  // One segment: the track takes the colour as well.
  Movil v(3);
  v.m.Incre_Color_Tramo();
  ASSERT_NE(v.track.puntos[0].tramo, nullptr);
  EXPECT_EQ(v.track.puntos[0].tramo->color, v.track.color);
  EXPECT_EQ(v.track.ultimo_punto_pintado, 0);
  // Two segments: only the last one changes; white is not skipped.
  Movil w(4);
  w.m.Cambia_Ploteo();
  const uint32_t propio = w.track.color;
  uint32_t vistos = 0;
  for (int i = 0; i < 4; i++) {
    w.m.Incre_Color_Tramo();
    if (w.track.puntos[4].tramo->color == 0xFFFFFFu) vistos++;
  }
  EXPECT_EQ(vistos, 1u);
  EXPECT_EQ(w.track.color, propio);
  EXPECT_EQ(w.track.ultimo_punto_pintado, 4);
  TColoresIG::Lee_Predeterminados("");
}

TEST_F(Tramos_Test, SinTrackNiPuntosNadaCambia) {
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Incre_Color_Tramo();
  m.Incre_Grosor_Tramo();
  m.Cambia_Ploteo();
  m.Elimina_Ultimo_Tramo();
  m.Eliminando_Tramo(0);
  Movil v(0);
  v.m.Incre_Color_Tramo();
  v.m.Incre_Grosor_Tramo();
  v.m.Cambia_Ploteo();
  v.m.Elimina_Ultimo_Tramo();
  EXPECT_EQ(v.N(), 0);
  EXPECT_EQ(v.track.ultimo_punto_pintado, -1);
}

TEST_F(Tramos_Test, CambiaPloteo) {
  // Two points: nothing to split.
  Movil v(2);
  v.m.Cambia_Ploteo();
  EXPECT_EQ(v.N(), 2);
  EXPECT_EQ(v.track.puntos[1].tramo, nullptr);
  // Three: a new segment starts at a copy of the last point, unjoined.
  Movil w(3);
  w.m.Cambia_Ploteo();
  ASSERT_EQ(w.N(), 4);
  EXPECT_NE(w.track.puntos[3].tramo, nullptr);
  EXPECT_EQ(w.track.puntos[3].continua, 0);
  EXPECT_DOUBLE_EQ(w.track.puntos[3].coord.y, w.track.puntos[2].coord.y);
}

TEST_F(Tramos_Test, EliminaUltimoTramo) {
  // A live track of 3 joined points: a one-point segment at the current
  // position stays, and the line continues from there.
  Movil v(3);
  const double y = v.track.puntos[2].coord.y;
  v.m.Elimina_Ultimo_Tramo();
  ASSERT_EQ(v.N(), 1);
  EXPECT_DOUBLE_EQ(v.track.puntos[0].coord.y, y);
  // Two points: the split does nothing, the whole track goes.
  Movil w(2);
  w.m.Elimina_Ultimo_Tramo();
  EXPECT_EQ(w.N(), 0);
  // A last point that starts a piece cannot be split: its one-point
  // segment goes with it and the earlier segment is kept.
  Movil z(5);
  z.m.Cambia_Ploteo();  // points 0-4 | 5
  z.m.Elimina_Ultimo_Tramo();
  EXPECT_EQ(z.N(), 5);
  EXPECT_EQ(z.track.Inicio_Tramo(4), 0);
  // Segments 0-4 | 5-7: the last one goes, recording goes on at a copy of 7.
  Movil u(5);
  u.m.Cambia_Ploteo();
  for (int i = 0; i < 2; i++) {
    auto* p = new TPuntVol;
    p->coord = TPuntoCoord(kLon0, kLat0 + (50 + i * 10) / 110900.0, 500);
    u.track.Anyade_Punto(p, -1, false);
  }
  const double y7 = u.track.puntos[7].coord.y;
  u.m.Elimina_Ultimo_Tramo();
  ASSERT_EQ(u.N(), 6);
  EXPECT_DOUBLE_EQ(u.track.puntos[5].coord.y, y7);
  EXPECT_EQ(u.track.Inicio_Tramo(5), 5);
}

TEST_F(Tramos_Test, EliminandoTramo) {
  struct Caso {
    const char* que;
    int indice;
    int quedan;
  } casos[] = {{"-1", -1, 8}, {"count", 8, 8}, {"far", 1000, 8}, {"first segment", 2, 3}, {"last segment", 6, 6}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Movil v(5);
    v.m.Cambia_Ploteo();  // 0-4 | 5
    for (int i = 0; i < 2; i++) {
      auto* p = new TPuntVol;
      p->coord = TPuntoCoord(kLon0, kLat0 + (50 + i * 10) / 110900.0, 500);
      v.track.Anyade_Punto(p, -1, false);
    }
    ASSERT_EQ(v.N(), 8);  // segments 0-4 and 5-7
    v.m.Eliminando_Tramo(c.indice);
    EXPECT_EQ(v.N(), c.quedan);
  }
}

TEST_F(Tramos_Test, ActivaDesactivaPloteo) {
  GuardaPloteo g;
  TColoresIG::Lee_Predeterminados("FFFFFF,00FF00");
  config_global.GravarTrack_MovingMap = false;
  Movil v(3);
  // Switching on: the newest fix as an unjoined first point, not white.
  v.m.Activa_Desactiva_Ploteo(nullptr);
  EXPECT_TRUE(config_global.GravarTrack_MovingMap);
  ASSERT_EQ(v.N(), 4);
  EXPECT_EQ(v.track.puntos[3].continua, 0);
  ASSERT_NE(v.track.puntos[3].tramo, nullptr);
  EXPECT_EQ(v.track.puntos[3].tramo->color, 0x00FF00u);
  EXPECT_NEAR(v.track.puntos[3].coord.y, kLat0 + 200 / 110900.0, 1e-9);
  // Switching off: the newest fix joined.
  v.m.Activa_Desactiva_Ploteo(nullptr);
  EXPECT_FALSE(config_global.GravarTrack_MovingMap);
  ASSERT_EQ(v.N(), 5);
  EXPECT_EQ(v.track.puntos[4].continua, 1);
  EXPECT_EQ(v.track.puntos[4].tramo, nullptr);

  // No track at all: plotting off, nothing else.
  config_global.GravarTrack_MovingMap = true;
  TDatosMovilMovingMap sin(nullptr, nullptr);
  sin.Activate(0, nullptr);
  sin.Activa_Desactiva_Ploteo(nullptr);
  EXPECT_FALSE(config_global.GravarTrack_MovingMap);
  // A track given to an active mobile while plotting is off: it records.
  TVolGPS nuevo(nullptr);
  sin.Anyade(true, Fix(0, 1.7e9));
  sin.Activa_Desactiva_Ploteo(&nuevo);
  EXPECT_EQ(sin.vuelo, &nuevo);
  EXPECT_TRUE(config_global.GravarTrack_MovingMap);
  EXPECT_GE(nuevo.puntos.Numero(), 1);
  EXPECT_DOUBLE_EQ(nuevo.puntos[nuevo.puntos.Numero() - 1].coord.y, sin.UltimoV().coord.y);
  sin.vuelo = nullptr;
  TColoresIG::Lee_Predeterminados("");
}
