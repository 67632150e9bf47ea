// Track computations and point measures: one table of the edge cases, then
// the searches, aberrant points, repairs, the replay step and the field
// range through a stub of the point field operation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "VolGPSPrueba.hpp"
#include "base/ErrorQOR.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/PasoReproduccion.hpp"
#include "geodesy/Unidades.hpp"

using kt_test::Base_Tiempo;
using kt_test::kMetrosGrado;
using kt_test::Punto_Vol;

namespace {

constexpr double kPi = 3.14159265358979323846;

class VolGPSCalculos : public kt_test::ConPuntVol {};

// A track of the points given (owned by it).
void Llena(TVolGPS& t, std::initializer_list<TPuntVol*> puntos) {
  for (TPuntVol* p : puntos) t.Anyade_Punto(p, -1, false);
}

// The track's point field operation as the track data fields will answer
// it: here 10 x point + field, and the guard counters seen while asked.
class VolGPSCamposFalso : public TVolGPS {
public:
  VolGPSCamposFalso() : TVolGPS(nullptr) {}
  bool Retorna_Val_Campo_Punto(TEnumCampo campo, int punto, TValCampo& v, bool, bool) override {
    v.numero = 10.0 * punto + campo;
    lectores = Usos(false);
    return true;
  }
  int lectores = -1;
};

}  // namespace

TEST_F(VolGPSCalculos, EdgeCases) {
  struct Caso {
    const char* legend;
    std::function<double(TVolGPS&)> valor;
    double esperado;
    double tolerancia;
  };
  const double recto = 0.001 * kMetrosGrado / 10;  // 0.001 degree of latitude in 10 s [m/s]
  kt_test::AjusteFloat umbral(config_global.Minumum_Altitude_Acumulation, 5);
  const Caso casos[] = {
      {"speed: 100 m in 10 s", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 0, 10, 100)});
         return t.Velocidad_Media(1, 1);
       }, 10.0, 1e-9},
      {"speed: equal times", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 10, 0), Punto_Vol(0, 0, 0, 10, 100)});
         return t.Velocidad_Media(1, 1);
       }, 0.0, 0},
      {"speed: no distances, straight line between the positions", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(5, 40, 0, 0), Punto_Vol(5, 40.001, 0, 10)});
         return t.Velocidad_Media(0, 1);
       }, recto, 1e-4},  // the distance sphere's law of cosines, rounded at 111 m
      {"speed: above 1000 m/s is none", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 0, 1, 1500)});
         return t.Velocidad_Media(0, 1);
       }, 0.0, 0},
      {"glide: 10 m/s sinking 1 m/s", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 1000, 0, 0), Punto_Vol(0, 0, 990, 10, 100)});
         return t.Fineza_Media(1, 1);
       }, 10.0, 1e-9},
      {"glide: 0.4 m/s is too slow", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 1000, 0, 0), Punto_Vol(0, 0, 990, 10, 4)});
         return t.Fineza_Media(1, 1);
       }, 0.0, 0},
      {"slope: a 300 m cliff over 100 m is held at 2", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 300, 10, 100)});
         return t.Pendiente(1);
       }, 2.0, 0},
      {"slope: 10 m over 200 m", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 100, 0, 0), Punto_Vol(0, 0, 105, 10, 100), Punto_Vol(0, 0, 110, 20, 200)});
         return t.Pendiente(1);
       }, 0.05, 1e-9},
      {"climb over threshold 5: 100 102 104 103 110", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 100, 0, 0), Punto_Vol(0, 0, 102, 20, 0), Punto_Vol(0, 0, 104, 40, 0),
                   Punto_Vol(0, 0, 103, 60, 0), Punto_Vol(0, 0, 110, 80, 0)});
         return t.Desnivel_Acumulado(0, -1, true);
       }, 10.0, 1e-4},
      {"loss over threshold 5: the same points", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 100, 0, 0), Punto_Vol(0, 0, 102, 20, 0), Punto_Vol(0, 0, 104, 40, 0),
                   Punto_Vol(0, 0, 103, 60, 0), Punto_Vol(0, 0, 110, 80, 0)});
         return t.Desnivel_Acumulado(0, -1, false);
       }, 0.0, 0},
      {"vertical speed: 20 m in 10 s", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 100, 0, 0), Punto_Vol(0, 0, 110, 5, 0), Punto_Vol(0, 0, 120, 10, 0)});
         return t.Vario_Media(1, 1);
       }, 2.0, 1e-9},
      {"power: 100 kg climbing 10 m in 10 s", [](TVolGPS& t) {
         t.masa = 100;
         Llena(t, {Punto_Vol(0, 0, 100, 0, 0), Punto_Vol(0, 0, 110, 10, 0)});
         return t.Potencia(0, 1);
       }, 981.0, 1e-9},
      {"glide at a point: speed 10, vertical speed -1", [](TVolGPS& t) {
         TPuntVol* p = Punto_Vol(0, 0, 100, 0, 0);
         p->velocidad = 10;
         p->vario = -1;
         Llena(t, {p});
         return t.Fineza_Instantanea(0);
       }, 10.0, 1e-9},
      {"glide at a point: vertical speed 0.005", [](TVolGPS& t) {
         TPuntVol* p = Punto_Vol(0, 0, 100, 0, 0);
         p->velocidad = 10;
         p->vario = 0.005f;
         Llena(t, {p});
         return t.Fineza_Instantanea(0);
       }, 0.0, 0},
      {"power at a point: drag 0, sinking 2 m/s", [](TVolGPS& t) {
         t.masa = 80;
         for (int i = 0; i <= 4; ++i) t.Anyade_Punto(Punto_Vol(0, 0, 120 - 5 * i, 2.5 * i, 0), -1, false);
         return t.Potencia_Punto(4);
       }, 0.0, 0},
      {"power at a point: 80 kg climbing 2 m/s", [](TVolGPS& t) {
         t.masa = 80;
         for (int i = 0; i <= 4; ++i) t.Anyade_Punto(Punto_Vol(0, 0, 100 + 5 * i, 2.5 * i, 0), -1, false);
         return t.Potencia_Punto(4);
       }, 80 * 9.8 * 2, 1e-9},
      {"course at point 0 of two points: due east", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(3, 0, 0, 0), Punto_Vol(3.01, 0, 0, 10)});
         return t.Rumbo_Calculado(0);
       }, kPi / 2, 1e-6},
      {"course at point 1 of two points: the same leg", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(3, 0, 0, 0), Punto_Vol(3.01, 0, 0, 10)});
         return t.Rumbo_Calculado(1);
       }, kPi / 2, 1e-6},
      {"stored course 90 degrees", [](TVolGPS& t) {
         TPuntVol* p = Punto_Vol(3, 0, 0, 0);
         p->rumbo = 90;
         Llena(t, {p, Punto_Vol(3, 0.01, 0, 10)});
         return t.Rumbo(0);
       }, kPi / 2, 1e-6},
      {"aberrant first point 600 km from the second", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 0, 60, 600000), Punto_Vol(0, 0, 0, 120, 600100)});
         std::vector<int> l;
         t.Busca_Aberrantes(l);
         return l.size() == 1 ? l[0] : -1.0;
       }, 0.0, 0},
      {"time offset: local time of a point at UTC+1", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 0)});
         t.Set_Dif_Horaria(TDifTemps(-3600));
         return (t.Tiempo_Local_Punto(0) - TTempsLocal(2016, 11, 8, 13, 0, 0)).segundos;
       }, 0.0, 0},
      {"time offset: GPS seconds 12:00:13 become 12:00:00", [](TVolGPS& t) {
         Llena(t, {Punto_Vol(0, 0, 0, 13)});
         t.Corrige_Segundos_GPS();
         return (t.Tiempo_UTC_Punto(0) - Base_Tiempo()).segundos;
       }, 0.0, 0},
      {"time offset: duration and average speed with and without stops", [](TVolGPS& t) {
         // 10 m/s for 50 s, then standing for 50 s.
         for (int i = 0; i <= 10; ++i) {
           const double x = std::min(i, 5) * 100.0 / kMetrosGrado;
           t.Anyade_Punto(Punto_Vol(x, 0, 0, 10.0 * i), -1, false);
         }
         t.Recalculate();
         return t.Velocidad_Media_Track(false) / t.Velocidad_Media_Track(true);
       }, 2.0, 1e-6},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    EXPECT_NEAR(c.valor(t), c.esperado, c.tolerancia);
  }
}

TEST_F(VolGPSCalculos, SearchesByTimeAndDistance) {
  TVolGPS t(nullptr);
  EXPECT_EQ(t.Punto_En_Tiempo(Base_Tiempo()), -1);
  EXPECT_EQ(t.Tiempo_UTC_Punto(0), TTempsUTC());
  Llena(t, {Punto_Vol(0, 0, 0, 10, 0), Punto_Vol(0, 0, 0, 20, 50), Punto_Vol(0, 0, 0, 30, 80)});
  const TTempsUTC antes = Base_Tiempo();
  EXPECT_EQ(t.Punto_En_Tiempo(antes), -1);
  EXPECT_EQ(t.Punto_En_Tiempo(antes, true), 0);
  EXPECT_EQ(t.Punto_En_Tiempo(antes + TDifTemps(15)), 1);
  EXPECT_EQ(t.Punto_En_Tiempo(antes + TDifTemps(40)), -1);
  EXPECT_EQ(t.Punto_En_Tiempo(antes + TDifTemps(40), true), 2);
  EXPECT_EQ(t.Indice_A_Distancia(60), 2);
  EXPECT_EQ(t.Indice_A_Distancia(1000), 2);  // beyond the end: the last point
  EXPECT_EQ(t.Distancia_En_Indice(1), 50);
  EXPECT_EQ(t.Distancia_En_Indice(-1), 0);
  EXPECT_EQ(t.Tiempo_UTC_Punto(99), antes + TDifTemps(30));
  EXPECT_EQ(t.Tiempo_Inicio(), antes + TDifTemps(10));
  EXPECT_EQ(t.Tiempo_Final(), antes + TDifTemps(30));
  EXPECT_EQ(t.Duracion().segundos, 20);
  EXPECT_THROW(t.Tiempo_Local_Punto(3), TErrorQOR);
}

TEST_F(VolGPSCalculos, SegmentsGapsAndAltitudes) {
  TVolGPS t(nullptr);
  Llena(t, {Punto_Vol(0, 0, 0, 0), Punto_Vol(0, 0, 0, 10), Punto_Vol(0, 0, 0, 20), Punto_Vol(0, 0, 0, 700),
            Punto_Vol(0, 0, 0, 710), Punto_Vol(0, 0, 0, 720)});
  t.puntos[3].tramo = new TDatosTramoTrack;
  EXPECT_EQ(t.Inicio_Tramo(2), 0);
  EXPECT_EQ(t.Inicio_Tramo(4), 3);
  EXPECT_EQ(t.Fin_Tramo(0), 2);
  EXPECT_EQ(t.Fin_Tramo(3), 6);  // no later segment: one past the last point
  EXPECT_EQ(t.Fin_Tramo(5), 6);
  EXPECT_FALSE(t.Tiene_Salto_Tiempo());
  t.puntos[3].continua = 0;
  EXPECT_TRUE(t.Tiene_Salto_Tiempo());

  EXPECT_FALSE(t.Tiene_Alturas());
  t.puntos[5].altura_baro = 300;
  EXPECT_TRUE(t.Tiene_Alturas());
  EXPECT_EQ(t.tiene_alt_baro, 1);
}

TEST_F(VolGPSCalculos, LastPointCompletedByAFixOfTheSameTime) {
  TVolGPS t(nullptr);
  EXPECT_FALSE(t.Completa_Ultimo_Punto(TPuntVol()));
  Llena(t, {Punto_Vol(0, 0, -9000, 10)});
  std::unique_ptr<TPuntVol> nuevo_p(Punto_Vol(0, 0, 500, 10));
  TPuntVol& nuevo = *nuevo_p;
  nuevo.velocidad = 12;
  nuevo.satelites = 7;
  EXPECT_TRUE(t.Completa_Ultimo_Punto(nuevo));
  EXPECT_EQ(t.puntos[0].velocidad, 12);
  EXPECT_EQ(t.puntos[0].satelites, 7);
  EXPECT_EQ(t.puntos[0].altura_gps, 500);
  std::unique_ptr<TPuntVol> despues(Punto_Vol(0, 0, 600, 11));
  t.puntos[0].Set_Altitudes(-9000);
  EXPECT_FALSE(t.Completa_Ultimo_Punto(*despues));
  EXPECT_EQ(t.puntos[0].coord.altura, 600);
}

TEST_F(VolGPSCalculos, AberrantPoints) {
  struct Caso {
    const char* legend;
    std::vector<TPuntVol*> puntos;
    std::vector<int> esperados;
  } casos[] = {
      {"a smooth walk", {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 0, 10, 15), Punto_Vol(0, 0, 0, 20, 30)}, {}},
      {"a spike 5 km out and back",
       {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 0, 10, 15), Punto_Vol(0, 0, 0, 20, 5015),
        Punto_Vol(0, 0, 0, 30, 10015), Punto_Vol(0, 0, 0, 40, 10030)},
       {2}},
      {"a dateless point in a dated track",
       {Punto_Vol(0, 0, 0, 0, 0), Punto_Vol(0, 0, 0, 10, 15), Punto_Vol(0, 0, 0, 20, 30)},
       {0}},
  };
  casos[2].puntos[0]->tiempo = TTempsUTC(1980, 1, 6, 0, 0, 0);
  casos[2].puntos[0]->distancia = 0;
  for (Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    for (TPuntVol* p : c.puntos) t.Anyade_Punto(p, -1, false);
    std::vector<int> l;
    t.Busca_Aberrantes(l);
    EXPECT_EQ(l, c.esperados);
  }
}

TEST_F(VolGPSCalculos, InvalidPointsInterpolated) {
  TVolGPS t(nullptr);
  Llena(t, {Punto_Vol(9, 9, 0, 0), Punto_Vol(1, 10, 100, 10), Punto_Vol(9, 9, 0, 20), Punto_Vol(9, 9, 0, 30),
            Punto_Vol(4, 13, 400, 40), Punto_Vol(9, 9, 0, 50)});
  for (int i : {0, 2, 3, 5}) t.puntos[i].flags_fix = 0;
  t.Interpola_Puntos_Invalidos();
  const double lon[] = {1, 1, 2, 3, 4, 4}, lat[] = {10, 10, 11, 12, 13, 13}, alt[] = {100, 100, 200, 300, 400, 400};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(t.puntos[i].coord.x, lon[i], 1e-12);
    EXPECT_NEAR(t.puntos[i].coord.y, lat[i], 1e-12);
    EXPECT_NEAR(t.puntos[i].altura_gps, alt[i], 1e-4);
  }
  t.Pon_Posicion_Pantalla(4, TPointIG(12, 34));
  ASSERT_EQ(t.Posicion_Pantalla(4), TPointIG(12, 34));
  t.Borra_Posiciones_Pantalla();
  EXPECT_EQ(t.Posicion_Pantalla(4).x, -10000);
}

TEST_F(VolGPSCalculos, AreaFollowsTheDirectionOfTravel) {
  // A 1 km square on the equator (WGS 84: 111 319.49 m a degree of
  // longitude, 110 574.27 m a degree of latitude). The local transverse
  // Mercator scales by 0.9996 (0.08 % of the area).
  const double x = 1000.0 / 111319.49, y = 1000.0 / 110574.27;
  TVolGPS horario(nullptr), anti(nullptr);
  Llena(horario, {Punto_Vol(0, 0, 0, 0), Punto_Vol(0, y, 0, 1), Punto_Vol(x, y, 0, 2), Punto_Vol(x, 0, 0, 3)});
  Llena(anti, {Punto_Vol(0, 0, 0, 0), Punto_Vol(x, 0, 0, 1), Punto_Vol(x, y, 0, 2), Punto_Vol(0, y, 0, 3)});
  EXPECT_NEAR(horario.Area(), 1e6 * 0.9996 * 0.9996, 100);
  EXPECT_NEAR(anti.Area(), -1e6 * 0.9996 * 0.9996, 100);
}

TEST_F(VolGPSCalculos, AccelerationsOfACircle) {
  // 20 m/s around a circle of 200 m radius, one point a second, turning
  // right: lateral acceleration v^2/r = 2 m/s2.
  TProyeccion tm;
  tm.Set_Transversal_Mercator(3);
  TVolGPS t(nullptr);
  t.Reproyecta(&tm);
  TPuntVol centro;
  centro.coord = TPuntoCoord(3, 45);
  for (int s = 0; s < 20; ++s) {
    const double ang = -s * 0.1;  // [rad], clockwise
    TPuntVol* p = Punto_Vol(0, 0, 0, s);
    centro.coord.Punto_a_Rumbo_Distancia(p->coord, kPi / 2 - ang, 200);
    t.Anyade_Punto(p, -1, false);
  }
  t.necesita_recalculo = 1;
  t.Recalculate();
  double radio, lateral, longitudinal;
  vector3D media;
  t.Aceleraciones(10, radio, lateral, longitudinal, false, media);
  EXPECT_NEAR(lateral, 2.0, 0.05);
  // The course is the chord to the next point, half a step (0.05 rad)
  // ahead of the tangent: 2 sin(0.05) of the centripetal acceleration shows
  // along it.
  EXPECT_NEAR(longitudinal, 2 * std::sin(0.05), 0.01);
  EXPECT_NEAR(radio, 200, 5);
  vector3D v;
  t.Vector_Velocidad(10, v);
  EXPECT_NEAR(std::hypot(v.x, v.y), 20, 0.1);
}

TEST_F(VolGPSCalculos, FieldRangeAsksThePointFieldOperationAsAReader) {
  VolGPSCamposFalso t;
  Llena(t, {Punto_Vol(0, 0, 0, 0), Punto_Vol(0, 0, 0, 10), Punto_Vol(0, 0, 0, 20), Punto_Vol(0, 0, 0, 30)});
  double mn = 0, mx = 0;
  EXPECT_TRUE(t.Rango_Campo(5, mn, mx, true, 1, 2));
  EXPECT_EQ(mn, 15);
  EXPECT_EQ(mx, 25);
  EXPECT_EQ(t.lectores, 1);
  EXPECT_TRUE(t.Rango_Campo(5, mn, mx, true, -4, -1));
  EXPECT_EQ(mn, 5);
  EXPECT_EQ(mx, 35);
  EXPECT_FALSE(t.Rango_Campo(5, mn, mx, true, 3, 2));
  t.altura_min = 100;
  t.altura_max = 2000;
  t.lectores = -1;
  EXPECT_TRUE(t.Rango_Campo(6, mn, mx, true, -1, -1));
  EXPECT_EQ(mn, 100);
  EXPECT_EQ(mx, 2000);
  EXPECT_EQ(t.lectores, -1);  // the stored extremes, no point asked
  EXPECT_TRUE(t.Rango_Campo(6, mn, mx, false, -1, -1));
  EXPECT_DOUBLE_EQ(mx, Unidades().Convierte_a_Usuario(2000, MAG_ALTURA));

  TPasoReproduccion r;
  r.pedido = REPRO_CAMPO;
  r.campo = 7;
  ASSERT_TRUE(t.Paso_Reproduccion(Base_Tiempo() + TDifTemps(15), r));
  EXPECT_DOUBLE_EQ(r.valor_campo, 22);  // halfway between 17 and 27
}

// --- replay step ---

namespace {

// Three points on the equator eastwards, 1 km and 10 s apart.
void Tres_Puntos(TVolGPS& t) {
  const double k = 1000 / kMetrosGrado;
  Llena(t, {Punto_Vol(3, 0, 100, 0), Punto_Vol(3 + k, 0, 200, 10), Punto_Vol(3 + 2 * k, 0, 300, 20)});
}

}  // namespace

TEST_F(VolGPSCalculos, ReplayEdgeCases) {
  const uint32_t todo = REPRO_POSICION | REPRO_RUMBO | REPRO_ALT_GPS | REPRO_VELOCIDAD;
  struct Caso {
    const char* legend;
    double segs;       // replay time after the base time
    int dentro, acabado;
    double altura;     // interpolated preferred altitude [m]
    double rumbo;      // [rad]
  } casos[] = {
      {"before the first point: point 0", -5, 0, 0, 100, 0},
      {"inside the first leg", 5, 1, 0, 150, 0},
      {"0.5 s after the last point: extrapolated, not ended", 20.5, 1, 0, 305, 0},
      {"2 s after the last point: the last point, ended", 22, 1, 1, 300, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    Tres_Puntos(t);
    TPasoReproduccion r;
    r.pedido = todo;
    ASSERT_TRUE(t.Paso_Reproduccion(Base_Tiempo() + TDifTemps(c.segs), r));
    EXPECT_EQ(r.dentro, c.dentro);
    EXPECT_EQ(r.acabado, c.acabado);
    EXPECT_NEAR(r.posicion.altura, c.altura, 1e-3);
    EXPECT_NEAR(std::fmod(r.rumbo + kPi, 2 * kPi) - kPi, c.rumbo, 1e-3);
  }
  TVolGPS vacio(nullptr);
  TPasoReproduccion r;
  EXPECT_FALSE(vacio.Paso_Reproduccion(Base_Tiempo(), r));
}

TEST_F(VolGPSCalculos, ReplayOfTwoPointsAtTheSameTimeTakesTheEarlier) {
  TVolGPS t(nullptr);
  Llena(t, {Punto_Vol(3, 0, 100, 0), Punto_Vol(3.01, 0, 200, 10), Punto_Vol(3.02, 0, 300, 10)});
  TPasoReproduccion r;
  r.pedido = REPRO_POSICION | REPRO_ALT_GPS;
  ASSERT_TRUE(t.Paso_Reproduccion(Base_Tiempo() + TDifTemps(10.5), r));
  EXPECT_EQ(r.acabado, 0);
  EXPECT_DOUBLE_EQ(r.posicion.x, 3.01);
  EXPECT_DOUBLE_EQ(r.altura_gps, 200);
}

TEST_F(VolGPSCalculos, ReplayHeadingTurnsThroughEast) {
  // Legs heading 10 degrees south of east, then 10 degrees north of east
  // (compass 100 then 80 degrees), 1 km each at 45 N near zone 31's central
  // meridian, where grid and true directions agree within 0.1 degree.
  const double g = kPi / 180;
  TPuntoCoord a(3, 45), b, c;
  a.Punto_a_Rumbo_Distancia(b, 100 * g, 1000);
  b.Punto_a_Rumbo_Distancia(c, 80 * g, 1000);
  TVolGPS t(nullptr);
  Llena(t, {Punto_Vol(a.x, a.y, 0, 0), Punto_Vol(b.x, b.y, 0, 10), Punto_Vol(c.x, c.y, 0, 20)});
  struct Caso {
    const char* legend;
    double segs;
    double grados;  // mathematical heading, counter-clockwise from east
  } casos[] = {
      {"first half of the first leg: its own heading", 4, 350},
      {"a quarter into the turn", 7.5, 355},
      {"the middle of the turn: east", 10, 0},
      {"three quarters into the turn", 12.5, 5},
      {"second half of the last leg", 16, 10},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    TPasoReproduccion r;
    r.pedido = REPRO_RUMBO;
    ASSERT_TRUE(t.Paso_Reproduccion(Base_Tiempo() + TDifTemps(k.segs), r));
    EXPECT_GE(r.rumbo, 0);
    EXPECT_LT(r.rumbo, 2 * kPi);
    const double diferencia = std::remainder(r.rumbo / g - k.grados, 360.0);
    EXPECT_NEAR(diferencia, 0, 0.2);
  }
}

TEST_F(VolGPSCalculos, ReplaySegmentFiles) {
  TVolGPS t(nullptr);
  Tres_Puntos(t);
  t.puntos[1].tramo = new TDatosTramoTrack;
  TPasoReproduccion r;
  r.pedido = REPRO_TRAMO;
  ASSERT_TRUE(t.Paso_Reproduccion(Base_Tiempo() + TDifTemps(15), r));
  EXPECT_EQ(r.ficheros_tramo, nullptr);
  EXPECT_DOUBLE_EQ(r.tiempo_tramo.segundos, 5);
}
