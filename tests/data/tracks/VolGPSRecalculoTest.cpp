// The track's recalculation and live points: its edge cases, the failure
// report, and a real flight fed fix by fix against a recalculation of the
// same points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "VolGPSPrueba.hpp"
#include "VueloIGC.hpp"
#include "base/ErrorQOR.hpp"
#include "services/Config.hpp"
#include "services/MensajesMotor.hpp"

using kt_test::Base_Tiempo;
using kt_test::kMetrosGrado;
using kt_test::Punto_Vol;

namespace {

class VolGPSRecalculo : public kt_test::ConPuntVol {};

// A repeatable sequence of numbers below n.
struct Azar {
  unsigned semilla;
  unsigned operator()(unsigned n) {
    semilla = semilla * 1103515245u + 12345u;
    return (semilla >> 16) % n;
  }
};

// A point x metres east of 3 E on the equator at second s.
TPuntVol* Este(double x, double s) { return Punto_Vol(3 + x / kMetrosGrado, 0, 0, s); }

// Messages of the engine sink, while the fixture lives.
struct Mensajes {
  Mensajes() { SetCallbackMensajesMotor(&Recibe, this); }
  ~Mensajes() { SetCallbackMensajesMotor(nullptr, nullptr); }
  static void Recibe(void* c, int codigo, const char* texto, int tipo) {
    static_cast<Mensajes*>(c)->recibidos.push_back(std::to_string(codigo) + " " + texto + " " + std::to_string(tipo));
  }
  std::vector<std::string> recibidos;
};

// A track whose point existence fails at one index, as any computation of
// a pass could.
class VolGPSFalla : public TVolGPS {
public:
  explicit VolGPSFalla(bool propio) : TVolGPS(nullptr), propio_(propio) {}
  bool Existe_Punto(int i) override {
    if (i == 3) {
      if (propio_) throw_str("fallo");
      throw std::runtime_error("fallo");
    }
    return TVolGPS::Existe_Punto(i);
  }

private:
  bool propio_;
};

}  // namespace

TEST_F(VolGPSRecalculo, EdgeCases) {
  {
    SCOPED_TRACE("an empty track");
    TVolGPS t(nullptr);
    t.Recalculate();
    EXPECT_EQ(t.distancia_total, 0);
    EXPECT_EQ(t.intervalo_medio, -1.0);
    EXPECT_EQ(t.altura_min, 10000.0f);
    EXPECT_EQ(t.necesita_recalculo, 0);
  }
  {
    SCOPED_TRACE("every point starts a piece: one line");
    TVolGPS t(nullptr);
    for (int i = 0; i < 4; ++i) {
      t.Anyade_Punto(Este(100 * i, 10 * i), -1, false);
      t.puntos[i].continua = 0;
    }
    t.Recalculate();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.puntos[i].continua, 1);
    EXPECT_NEAR(t.distancia_total, 300, 0.01);
    EXPECT_NEAR(t.intervalo_medio, 10, 1e-9);
    EXPECT_NEAR(t.paso_medio, 100, 0.01);
  }
  {
    SCOPED_TRACE("3601 s between two points breaks the line");
    TVolGPS t(nullptr);
    for (double s : {0.0, 10.0, 3611.0}) t.Anyade_Punto(Este(s, s), -1, false);
    t.Recalculate();
    EXPECT_EQ(t.puntos[1].continua, 1);
    EXPECT_EQ(t.puntos[2].continua, 0);
    EXPECT_NEAR(t.distancia_total, 10, 0.01);
    EXPECT_FLOAT_EQ(t.puntos[2].distancia, t.puntos[1].distancia);
  }
  {
    SCOPED_TRACE("a step of 100 km or more: not in the total, in the 3-D total and the averages");
    TVolGPS t(nullptr);
    for (double x : {0.0, 1000.0, 151000.0}) t.Anyade_Punto(Este(x, x / 100), -1, false);
    t.Recalculate();
    EXPECT_NEAR(t.distancia_total, 1000, 0.01);
    EXPECT_NEAR(t.distancia_3d, 151000, 1);
    EXPECT_NEAR(t.paso_medio, 500, 0.01);
    EXPECT_NEAR(t.intervalo_medio, 755, 1e-9);
  }
  {
    SCOPED_TRACE("every point carries segment data: all of it dropped");
    TVolGPS t(nullptr);
    for (int i = 0; i < 3; ++i) {
      t.Anyade_Punto(Este(10 * i, i), -1, false);
      t.puntos[i].tramo = new TDatosTramoTrack;
    }
    t.Recalculate();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t.puntos[i].tramo, nullptr);
  }
  {
    SCOPED_TRACE("twice without a change: the second call does nothing");
    TVolGPS t(nullptr);
    for (int i = 0; i < 3; ++i) t.Anyade_Punto(Este(10 * i, i), -1, false);
    t.Recalculate();
    t.puntos[2].distancia = 77;
    t.Recalculate();
    EXPECT_EQ(t.puntos[2].distancia, 77);
    t.TeModifique();
    t.Recalculate();
    EXPECT_NEAR(t.puntos[2].distancia, 20, 0.01);
  }
  {
    SCOPED_TRACE("altitudes, times and named segments");
    TVolGPS t(nullptr);
    t.altura_max_usuario = 5000;
    t.Anyade_Punto(Punto_Vol(3, 45, 400, 0), -1, false);
    t.Anyade_Punto(Punto_Vol(3.001, 45, -9999, 10), -1, false);
    t.Anyade_Punto(Punto_Vol(3.002, 45, 900, 20), -1, false);
    t.puntos[2].altura_baro = -9999;
    t.puntos[1].tramo = new TDatosTramoTrack;
    t.puntos[1].tramo->nombre = "climb";
    t.Recalculate();
    EXPECT_EQ(t.altura_min, 400);
    EXPECT_EQ(t.altura_max, 5000);
    EXPECT_EQ(t.tiene_alt_gps, 1);
    EXPECT_EQ(t.tiene_alt_baro, 1);
    EXPECT_EQ(t.tramos_con_nombre, 1);
    EXPECT_EQ(t.sin_tiempos, 0);
    EXPECT_EQ(t.con_extension, 1);
  }
  {
    SCOPED_TRACE("points before 1990: no times; one time: single-time");
    TVolGPS a(nullptr), b(nullptr);
    for (int i = 0; i < 3; ++i) {
      a.Anyade_Punto(Este(10 * i, i), -1, false);
      a.puntos[i].tiempo = TTempsUTC(1989, 12, 31, 0, 0, i);
      b.Anyade_Punto(Este(10 * i, 0), -1, false);
    }
    a.Recalculate();
    b.Recalculate();
    EXPECT_EQ(a.sin_tiempos, 1);
    EXPECT_EQ(a.tiempo_unico, 0);
    EXPECT_EQ(b.sin_tiempos, 0);
    EXPECT_EQ(b.tiempo_unico, 1);
  }
}

// The recalculation's extreme slopes, found in one pass, are those of the
// walk from each point (Pendiente): on tracks of still stretches, steps
// around the 100 m the walks look for, and climbs and descents.
TEST_F(VolGPSRecalculo, ExtremeSlopesAgreeWithTheWalkFromEachPoint) {
  const double pasos[] = {0, 0, 0, 0.5, 10, 49.99, 50, 99.99, 100, 100.01, 150, 300};
  Azar azar{12345u};
  for (int pista = 0; pista < 40; ++pista) {
    SCOPED_TRACE(pista);
    TVolGPS t(nullptr);
    const int n = 1 + static_cast<int>(azar(120));
    double x = 0;
    for (int i = 0; i < n; ++i) {
      x += pasos[azar(sizeof pasos / sizeof pasos[0])];
      TPuntVol* p = Este(x, i);
      p->Set_Altitudes(static_cast<float>(azar(400)));
      t.Anyade_Punto(p, -1, false);
    }
    t.Recalculate();
    double max = 0, min = 0;
    for (int i = 1; i < n; ++i) {
      if (!t.puntos[i].continua) continue;
      max = std::max(max, t.Pendiente(i));
      min = std::min(min, t.Pendiente(i));
    }
    EXPECT_EQ(max, t.pendiente_max);
    EXPECT_EQ(min, t.pendiente_min);
  }
}

// The recalculation finds each point's time once; its totals are those of
// the members asked point by point (Velocidad, Vario, Potencia_Punto and
// the time steps), to the last bit: on tracks with steps across midnight,
// times missing here and there, recorded speeds and vertical speeds, and
// mass and drag set.
TEST_F(VolGPSRecalculo, TotalsAgreeWithTheMembersPointByPoint) {
  const double pasos[] = {0, 0.5, 1, 1, 2, 7.25, 30, 3599, 3601, 40000};
  Azar azar{777u};
  for (int pista = 0; pista < 40; ++pista) {
    SCOPED_TRACE(pista);
    TVolGPS t(nullptr);
    t.masa = pista % 3 ? 80.0 : 0.0;
    t.resistencia = pista % 2 ? 0.3 : 0.0;
    const int n = 1 + static_cast<int>(azar(150));
    double s = 40000.0 + azar(3) * 20000.0, x = 0;  // some tracks cross midnight
    for (int i = 0; i < n; ++i) {
      s += pasos[azar(sizeof pasos / sizeof pasos[0])];
      x += azar(40);
      TPuntVol* p = Este(x, s);
      p->Set_Altitudes(static_cast<float>(azar(300)) - 20.0f);
      if (azar(17) == 0) p->tiempo.Set_NULL();
      if (azar(11) == 0) p->velocidad = static_cast<float>(azar(30));
      if (azar(13) == 0) p->vario = static_cast<float>(azar(9)) - 4.0f;
      t.Anyade_Punto(p, -1, false);
    }
    t.Recalculate();
    double velocidad_max = 0, energia = 0, energia_subida = 0, vario_max = 0, vario_min = 0, suma = 0;
    TDifTemps parado(0), subida(0);
    int pasos_hechos = 0;
    for (int i = 1; i < n; ++i) {
      if (!t.puntos[i].continua) continue;
      const double dt = (t.puntos[i].tiempo - t.puntos[i - 1].tiempo).segundos;
      suma += dt;
      ++pasos_hechos;
      const double v = t.Velocidad(i);
      velocidad_max = std::max(velocidad_max, v);
      if (v < config_global.Stopped_Points_Speed) parado += TDifTemps(dt);
      const double e = std::max(0.0, t.Potencia_Punto(i) * dt);
      energia += e;
      const double w = t.Vario(i);
      vario_max = std::max(vario_max, w);
      vario_min = std::min(vario_min, w);
      if (w > 0.01) {
        subida += TDifTemps(dt);
        energia_subida += e;
      }
    }
    EXPECT_EQ(velocidad_max, t.velocidad_max);
    EXPECT_EQ(parado.segundos, t.tiempo_parado.segundos);
    EXPECT_EQ(energia, t.energia_total);
    EXPECT_EQ(energia_subida, t.energia_subida);
    EXPECT_EQ(subida.segundos, t.tiempo_subida.segundos);
    EXPECT_EQ(vario_max, t.vario_max);
    EXPECT_EQ(vario_min, t.vario_min);
    EXPECT_EQ(pasos_hechos ? suma / pasos_hechos : -1.0, t.intervalo_medio);
  }
}

TEST_F(VolGPSRecalculo, FailureIsReportedAndWhatWasComputedStays) {
  Mensajes m;
  VolGPSFalla t(false);
  for (int i = 0; i < 6; ++i) t.Anyade_Punto(Este(100 * i, 10 * i), -1, false);
  t.Recalculate();
  ASSERT_EQ(m.recibidos.size(), 1u);
  EXPECT_EQ(m.recibidos[0], "4001 Exception in TVolGPS::Recalculate() 1");
  EXPECT_NEAR(t.puntos[2].distancia, 200, 0.01);
  EXPECT_EQ(t.puntos[4].distancia, -1);  // never reached
  EXPECT_NEAR(t.distancia_total, 200, 0.01);
  EXPECT_EQ(t.necesita_recalculo, 0);
  EXPECT_EQ(t.Usos(false), 0);
  std::thread otro([&] {  // the lock was released: another thread takes it
    t.Bloqueo_Puntos().Entra();
    t.Bloqueo_Puntos().Sale();
  });
  otro.join();

  // The system's own error is not swallowed.
  VolGPSFalla propio(true);
  for (int i = 0; i < 6; ++i) propio.Anyade_Punto(Este(100 * i, 10 * i), -1, false);
  EXPECT_THROW(propio.Recalculate(), TErrorQOR);
  EXPECT_EQ(m.recibidos.size(), 1u);
  EXPECT_EQ(propio.Usos(false), 0);
}

TEST_F(VolGPSRecalculo, LiveFixes) {
  TVolGPS t(nullptr);
  EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(0, 0), 120), 0);
  EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(100, 10), 120), 1);
  EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(300, 30), 120), 2);
  EXPECT_NEAR(t.puntos[2].distancia, 300, 0.01);
  EXPECT_NEAR(t.distancia_total, 300, 0.01);
  EXPECT_EQ(t.necesita_recalculo, 1);
  EXPECT_EQ(t.con_extension, 1);
  EXPECT_NEAR(t.extension.Lado_Mayor(), 300, 1);

  {
    SCOPED_TRACE("a duplicate: same time, under 2 m away");
    TPuntVol* d = Este(101, 10);
    EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(d, 120), -1);
    EXPECT_EQ(t.Numero_Puntos(), 3);
    EXPECT_NEAR(t.puntos[1].coord.x, 3 + 100 / kMetrosGrado, 1e-12);
    delete d;  // a refused point stays with the caller
  }
  {
    SCOPED_TRACE("same time 3 m away: inserted before it");
    EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(103, 10), 120), 1);
    EXPECT_EQ(t.Numero_Puntos(), 4);
  }
  {
    SCOPED_TRACE("out of order: an earlier fix goes before the later points");
    EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(50, 5), 120), 1);
    ASSERT_EQ(t.Numero_Puntos(), 5);
    const double esperadas[] = {0, 50, 103, 106, 306};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(t.puntos[i].distancia, esperadas[i], 0.01) << i;
    EXPECT_NEAR(t.distancia_total, 306, 0.01);
  }
  {
    SCOPED_TRACE("a gap of 120 s starts a new piece; segment data unchanged");
    t.puntos[0].tramo = new TDatosTramoTrack;
    t.puntos[0].tramo->nombre = "morning";
    EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(400, 150), 120), 5);
    EXPECT_EQ(t.puntos[5].continua, 0);
    EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(500, 160), 120), 6);
    EXPECT_EQ(t.puntos[6].continua, 1);
    EXPECT_EQ(t.puntos[0].tramo->nombre, DString("morning"));
    for (int i = 1; i < 7; ++i) EXPECT_EQ(t.puntos[i].tramo, nullptr) << i;
    // A fix filling the gap joins both sides again.
    EXPECT_EQ(t.Anyade_Punto_Tiempo_Real(Este(350, 100), 120), 5);
    EXPECT_EQ(t.puntos[5].continua, 1);
    EXPECT_EQ(t.puntos[6].continua, 1);
  }
  {
    SCOPED_TRACE("a standing fix adds to the stopped time");
    const double antes = t.tiempo_parado.segundos;
    t.Anyade_Punto_Tiempo_Real(Este(500, 170), 120);
    EXPECT_DOUBLE_EQ(t.tiempo_parado.segundos, antes + 10);
  }
}

TEST_F(VolGPSRecalculo, GuardedAppend) {
  TVolGPS t(nullptr);
  t.Marca_Registro_G();
  EXPECT_TRUE(t.Anyade_Punto_Bloqueando(Este(0, 0), false));
  EXPECT_TRUE(t.Anyade_Punto_Bloqueando(Este(100, 10), true));
  EXPECT_FALSE(t.Tiene_Registro_G());
  EXPECT_EQ(t.Numero_Puntos(), 2);
  EXPECT_EQ(t.necesita_recalculo, 0);
  EXPECT_NEAR(t.distancia_total, 100, 0.01);
}

// The 6 752 fixes of a real flight crossing UTC midnight, given one by one
// as live fixes, give the cumulative distances and total that a
// recalculation of the same points gives. The two sum the same steps in
// different orders of float rounding: each stored distance is within one
// float step per point of the other ([m], 2^-7 at 100 km).
TEST_F(VolGPSRecalculo, RealFlightFedLiveMatchesARecalculation) {
  const std::vector<TPuntVol> fijos = kt_test::Fijos_IGC("2016-11-08-xcs-aaa-02.igc");
  ASSERT_EQ(fijos.size(), 6752u);
  TVolGPS vivo(nullptr), leido(nullptr);
  for (size_t i = 0; i < fijos.size(); ++i) {
    ASSERT_EQ(vivo.Anyade_Punto_Tiempo_Real(new TPuntVol(fijos[i]), 120), static_cast<int>(i));
    leido.Anyade_Punto(new TPuntVol(fijos[i]), -1, false);
  }
  const double total_vivo = vivo.distancia_total;
  leido.Recalculate();
  ASSERT_GT(leido.distancia_total, 10000);
  const double tolerancia = std::ldexp(leido.distancia_total, -23) * fijos.size();
  EXPECT_NEAR(total_vivo, leido.distancia_total, tolerancia);
  for (size_t i = 0; i < fijos.size(); ++i) {
    ASSERT_NEAR(vivo.puntos[i].distancia, leido.puntos[i].distancia, tolerancia) << i;
    ASSERT_EQ(vivo.puntos[i].continua, 1) << i;
  }
  // And the live track recalculated agrees with both.
  vivo.Recalculate();
  EXPECT_DOUBLE_EQ(vivo.distancia_total, leido.distancia_total);
  EXPECT_EQ(vivo.Tiempo_Final(), TTempsUTC(2016, 11, 9, 4, 43, 1));
}
