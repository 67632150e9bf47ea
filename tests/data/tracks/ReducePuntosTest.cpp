// Point reduction of tracks and polylines: the straight line, near
// duplicates (made up and the repeated points of a real OpenStreetMap
// trace), kept points, the zigzag that never loses two neighbours in one
// pass, polylines of several parts and a real flight.
#include "data/tracks/ReducePuntos.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "EsferaPrueba.hpp"
#include "FicherosTrackPrueba.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/PolilineaCoords.hpp"

using kt_test::Punto_Track;

namespace {

using kt_test::kMetrosGrado;  // [m] a degree on the equator

class ReducePuntos : public kt_test::ConFicherosTrack {
protected:
  static bool Reduce(TVolGPS& t, int n) {
    TOrigenReduce o;
    Inicia_Reduccion(o, &t);
    TListaReduce l;
    Inicia_Lista_Reduccion(l, o);
    const bool r = Reduce_Puntos(l, n);
    Libera_Lista_Reduccion(l);
    return r;
  }
  static bool Reduce(TPolilineaCoords& p, int n) {
    TOrigenReduce o;
    Inicia_Reduccion(o, &p);
    TListaReduce l;
    Inicia_Lista_Reduccion(l, o);
    return Reduce_Puntos(l, n);  // the list frees itself
  }
  // Points at x, y [m] from the origin, i seconds after the start.
  static void Llena(TVolGPS& t, const std::vector<std::pair<double, double>>& xy) {
    for (size_t i = 0; i < xy.size(); ++i) Punto_Track(t, xy[i].first / kMetrosGrado, xy[i].second / kMetrosGrado, 0, i);
    t.Recalculate();
  }
  // The original indexes (seconds) of the points left.
  static std::vector<int> Quedan(TVolGPS& t) {
    std::vector<int> r;
    const TTempsUTC base(2024, 10, 7, 10, 0, 0);
    for (int i = 0; i < t.Numero_Puntos(); ++i) r.push_back(static_cast<int>((t.puntos[i].tiempo - base).segundos));
    return r;
  }
};

std::vector<std::pair<double, double>> Recta(int n, double paso) {
  std::vector<std::pair<double, double>> r;
  for (int i = 0; i < n; ++i) r.push_back({i * paso, 0});
  return r;
}

TEST_F(ReducePuntos, StraightLineKeepsItsEndsAndOnePoint) {
  TVolGPS t(nullptr);
  Llena(t, Recta(100, 10));
  t.TeGuarde();
  t.necesita_recalculo = 0;
  EXPECT_TRUE(Reduce(t, 3));
  const std::vector<int> q = Quedan(t);
  ASSERT_EQ(3u, q.size());
  EXPECT_EQ(0, q[0]);
  EXPECT_EQ(99, q[2]);
  EXPECT_TRUE(t.Modificado());
  EXPECT_TRUE(t.necesita_recalculo);
}

TEST_F(ReducePuntos, NearDuplicatesGoEvenWhenNothingElseIsAttempted) {
  struct {
    const char* leyenda;
    std::vector<std::pair<double, double>> xy;
    int n;
    bool resultado;
    std::vector<int> quedan;
  } casos[] = {
      {"two points 0.1 m apart, wanted count above the count", {{0, 0}, {0.1, 0}}, 10, false, {0}},
      {"five points to two", Recta(5, 10), 2, false, {0, 1, 2, 3, 4}},
      {"wanted count above the count", Recta(5, 10), 6, false, {0, 1, 2, 3, 4}},
      // The usual distance (law of cosines) resolves about 0.1 m here.
      {"0.05 m goes, 0.5 m stays", {{0, 0}, {0.05, 0}, {0.55, 0}, {10, 0}}, 10, false, {0, 2, 3}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    TVolGPS t(nullptr);
    Llena(t, c.xy);
    t.TeGuarde();
    EXPECT_EQ(c.resultado, Reduce(t, c.n));
    EXPECT_EQ(c.quedan, Quedan(t));
    // Lost points are a change to save.
    EXPECT_EQ(c.quedan.size() < c.xy.size(), t.Modificado());
  }
}

TEST_F(ReducePuntos, PointsWithLinkedFilesOrSegmentsStay) {
  TVolGPS t(nullptr);
  Llena(t, Recta(12, 10));
  for (int i = 1; i < 11; ++i) {
    if (i % 2) {
      t.puntos[i].ficheros = new TContenedor(&t);
      t.puntos[i].ficheros->Anyade("foto.jpg", "", FITX_IMAGEN);
    } else {
      t.puntos[i].tramo = new TDatosTramoTrack;
    }
  }
  t.puntos[6].coord = t.puntos[5].coord;  // a duplicate with extras stays too
  EXPECT_TRUE(Reduce(t, 3));
  EXPECT_EQ(12, t.Numero_Puntos());
}

TEST_F(ReducePuntos, ZigzagNeverLosesTwoNeighboursInOnePass) {
  // 41 points, every turn 90 degrees, every leg 10 m.
  std::vector<std::pair<double, double>> xy;
  for (int i = 0; i < 41; ++i) xy.push_back({i * 10.0, (i % 2) * 10.0});
  TVolGPS t(nullptr);
  Llena(t, xy);
  // 41 / 4 = 10 points in the first (turn) pass; the count then equals the
  // wanted one, so the length pass removes nothing.
  EXPECT_TRUE(Reduce(t, 31));
  const std::vector<int> q = Quedan(t);
  ASSERT_EQ(31u, q.size());
  EXPECT_EQ(0, q.front());
  EXPECT_EQ(40, q.back());
  std::set<int> quitados;
  for (int i = 0; i < 41; ++i) quitados.insert(i);
  for (int i : q) quitados.erase(i);
  ASSERT_EQ(10u, quitados.size());
  const int paridad = *quitados.begin() % 2;
  for (int i : quitados) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0u, quitados.count(i + 1));  // never two neighbours
    EXPECT_EQ(paridad, i % 2);              // every second point
  }
  // Further cycles keep thinning down to the wanted count.
  EXPECT_TRUE(Reduce(t, 5));
  EXPECT_EQ(5, t.Numero_Puntos());
  EXPECT_EQ(0, Quedan(t).front());
  EXPECT_EQ(40, Quedan(t).back());
}

TEST_F(ReducePuntos, RepeatedPointsOfARealTraceGoFirst) {
  const std::string s = kt_test::ReadFile(kt_test::DataPath("gpx/osm.gpx"));
  const std::regex trkpt("<trkpt lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\"");
  TPolilineaCoords p;
  std::vector<std::pair<double, double>> leidos;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), trkpt); it != std::sregex_iterator(); ++it) {
    TPuntoCoord c;
    c.y = std::stod((*it)[1]);
    c.x = std::stod((*it)[2]);
    leidos.push_back({c.x, c.y});
    p.puntos.Inserta(new TPuntoCoord(c), -1);
  }
  ASSERT_EQ(5000u, leidos.size());
  // Points that repeat the one before, and points near it by the
  // haversine formula on the same sphere: below 0.1 m they go, from 0.4 m
  // they stay (the usual distance resolves about 0.1 m in between).
  int iguales = 0, bajo_01 = 0, bajo_04 = 0;
  for (size_t i = 1; i < leidos.size(); ++i) {
    const double rad = 3.14159265358979323846 / 180;
    const double f1 = leidos[i - 1].second * rad, f2 = leidos[i].second * rad;
    const double df = f2 - f1, dl = (leidos[i].first - leidos[i - 1].first) * rad;
    const double h = std::sin(df / 2) * std::sin(df / 2) + std::cos(f1) * std::cos(f2) * std::sin(dl / 2) * std::sin(dl / 2);
    const double d = 2 * 6371000.0 * std::asin(std::sqrt(h));
    if (leidos[i] == leidos[i - 1]) {
      ++iguales;
    } else {
      bajo_01 += d < 0.1;
      bajo_04 += d < 0.4;
    }
  }
  ASSERT_GT(iguales, 100);
  EXPECT_FALSE(Reduce(p, 10000));
  EXPECT_LE(p.Numero_Puntos(), 5000 - iguales - bajo_01);
  EXPECT_GE(p.Numero_Puntos(), 5000 - iguales - bajo_04);
  for (int i = 1; i < p.Numero_Puntos(); ++i) {
    ASSERT_FALSE(p.puntos[i].x == p.puntos[i - 1].x && p.puntos[i].y == p.puntos[i - 1].y) << i;
  }
  const int unicos = p.Numero_Puntos();
  EXPECT_TRUE(Reduce(p, 300));
  EXPECT_EQ(300, p.Numero_Puntos());
  EXPECT_LT(300, unicos);
}

TEST_F(ReducePuntos, PolylineOfSeveralPartsKeepsItsPartLimits) {
  TPolilineaCoords p;
  for (int anillo = 0; anillo < 2; ++anillo) {
    for (int i = 0; i < 20; ++i) {
      TPuntoCoord c;
      c.x = (i * 10.0 + anillo * 1000) / kMetrosGrado;
      c.y = (i % 2) * 5.0 / kMetrosGrado;
      p.puntos.Inserta(new TPuntoCoord(c), -1);
    }
  }
  p.Set_Partes({20, 20});
  EXPECT_TRUE(Reduce(p, 8));
  ASSERT_EQ(2, p.Numero_Partes());
  EXPECT_EQ(p.Numero_Puntos(), p.Partes()[0] + p.Partes()[1]);
  // Each part still starts and ends where it did.
  const int a = p.Partes()[0];
  EXPECT_NEAR(0.0, p.puntos[0].x * kMetrosGrado, 1e-6);
  EXPECT_NEAR(190.0, p.puntos[a - 1].x * kMetrosGrado, 1e-6);
  EXPECT_NEAR(1000.0, p.puntos[a].x * kMetrosGrado, 1e-6);
  EXPECT_NEAR(1190.0, p.puntos[p.Numero_Puntos() - 1].x * kMetrosGrado, 1e-6);
}

TEST_F(ReducePuntos, RealFlightToTheWantedCount) {
  TVolGPS t(nullptr);
  Escribe("vuelo.igc", kt_test::ReadFile(kt_test::DataPath("igc/2016-11-08-xcs-aaa-02.igc")));
  DString error;
  ASSERT_TRUE(t.Lee_IGC_Fichero(Nombre("vuelo.igc"), error, nullptr, false)) << error.c_str();
  const int leidos = t.Numero_Puntos();
  EXPECT_FALSE(Reduce(t, leidos + 1));  // the repeated points only
  ASSERT_LT(t.Numero_Puntos(), leidos);
  const TTempsUTC inicio = t.puntos[0].tiempo;
  const TTempsUTC fin = t.puntos[t.Numero_Puntos() - 1].tiempo;
  EXPECT_TRUE(Reduce(t, 500));
  EXPECT_EQ(500, t.Numero_Puntos());
  EXPECT_EQ(inicio, t.puntos[0].tiempo);
  EXPECT_EQ(fin, t.puntos[499].tiempo);
  for (int i = 1; i < 500; ++i) ASSERT_LT(t.puntos[i - 1].tiempo, t.puntos[i].tiempo) << i;
}

}  // namespace
