// The neutral point queries of waypoint files, routes and tracks.
#include <gtest/gtest.h>

#include "data/elements/TrackRutaBase.hpp"
#include "base/ValCampo.hpp"

namespace {

// A waypoint file keeps every default of the base.
class ConDefectos : public TTrackRutaBase {
public:
  ConDefectos() : TTrackRutaBase(TIPO_BALIZAS, nullptr) {}
};

// Overrides the two one-argument queries only.
class ConIndices : public TTrackRutaBase {
public:
  ConIndices() : TTrackRutaBase(TIPO_VUELO, nullptr) {}
  // The result depends on the index, so a test can tell which argument reached this method.
  double Distancia_En_Indice(int indice) override { return indice * 100.0; }
  TTempsUTC Tiempo_UTC_Punto(int i) override { return TTempsUTC(2020, 1, 1, 0, 0, i); }
};

TEST(TrackRutaBase, DefaultsAreNeutral) {
  ConDefectos b;
  EXPECT_EQ(b.tipo, TIPO_BALIZAS);
  EXPECT_EQ(b.color, 0u);
  EXPECT_EQ(b.segundo, 0u);
  EXPECT_TRUE(b.Visible());
  EXPECT_EQ(b.Numero_Puntos(), 0);
  EXPECT_EQ(b.Punto_En_Tiempo(TTempsUTC(2020, 1, 1, 0, 0, 0)), -1);
  EXPECT_FALSE(b.Existe_Punto(0));
  // The limits start at 1 and 2 so that the checks below can tell "left alone" from "set to zero";
  // `punto` and `offset` further down serve the same purpose.
  double mn = 1, mx = 2;
  EXPECT_FALSE(b.Rango_Campo(6, mn, mx, false, 0, 10));
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 2);
  EXPECT_TRUE(b.Sin_Tiempos());
  EXPECT_TRUE(b.Tiempo_Local_Punto(3).Es_NULL());
  EXPECT_TRUE(b.Tiempo_UTC_Punto(3).Es_NULL());
  EXPECT_TRUE(b.Tiempo_UTC_Punto2(1, 3).Es_NULL());
  EXPECT_EQ(b.Longitud(), 0.0);
  EXPECT_EQ(b.Distancia_En_Indice(7), 0.0);
  EXPECT_EQ(b.Distancia_En_Punto(3, 7), 0.0);
  EXPECT_EQ(b.Nombre_Punto(0), nullptr);
  // The one count that is not zero by default.
  EXPECT_EQ(b.Cuenta_Auxiliar(), 1);
  EXPECT_EQ(b.Indice_A_Distancia(50.0), -1);
  int punto = 5, offset = 6;
  EXPECT_FALSE(b.Punto_De_Indice(2, punto, offset));
  EXPECT_EQ(punto, 5);
  EXPECT_EQ(offset, 6);
  TValCampo v;
  EXPECT_FALSE(b.Valor_Campo_Punto(6, 0, 0, v, false, false));
  EXPECT_TRUE(b.Sin_Datos_OnRoad());
}

TEST(TrackRutaBase, TwoArgumentQueriesPassTheSecondOn) {
  ConIndices t;
  // The base's two-argument queries drop the first argument and call the overridden one-argument
  // method with the second: 7 * 100 = 700, where using the first would give 300 and the difference
  // 400.
  EXPECT_DOUBLE_EQ(t.Distancia_En_Punto(3, 7), 700.0);
  EXPECT_EQ(t.Tiempo_UTC_Punto2(3, 7), TTempsUTC(2020, 1, 1, 0, 0, 7));
}

}  // namespace
