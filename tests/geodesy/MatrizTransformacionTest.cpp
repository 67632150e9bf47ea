// Transform fitting from point pairs. Destination points are generated from
// known matrices, so the fitted matrix must give those matrices back; the
// tolerance is relative to the size of the coordinates used.
#include <gtest/gtest.h>

#include <vector>

#include "base/TMatriz3.hpp"
#include "base/vector2D.hpp"
#include "geodesy/MatrizTransformacion.hpp"

namespace {

TMatriz3 Afin(double a, double b, double c, double d, double e, double f) {
  TMatriz3 m;
  m.Set_Fila(0, vector3D(a, b, c));
  m.Set_Fila(1, vector3D(d, e, f));
  return m;
}

std::vector<vector2D> Aplica(const TMatriz3& m, const std::vector<vector2D>& p) {
  std::vector<vector2D> r;
  for (const auto& q : p) r.push_back(m * q);
  return r;
}

void ExpectMatriz(const TMatriz3& expected, const TMatriz3& m, double tol) {
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++)
      EXPECT_NEAR(expected.m[i][j], m.m[i][j], tol) << "(" << i << "," << j << ")";
}

bool Ajusta(const std::vector<vector2D>& o, const std::vector<vector2D>& d, bool sinGiro,
            TMatriz3& m) {
  return Calcula_Matriz_Transformacion(int(o.size()), o.data(), d.data(), sinGiro, m);
}

TEST(MatrizTransformacion, AffinePairsGiveTheirMatrixBack) {
  struct Caso {
    const char* legend;
    TMatriz3 afin;
    std::vector<vector2D> origen;
    double tol;
  } casos[] = {
      {"three pairs", Afin(1.5, 0.2, 100, -0.3, 0.8, -50), {{0, 0}, {10, 0}, {3, 7}}, 1e-12},
      {"four exact pairs (least squares)",
       Afin(1.5, 0.2, 100, -0.3, 0.8, -50),
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       1e-12},
      {"map pixels to UTM metres, six pairs",
       Afin(2.5, 0.01, 431250, -0.02, -2.5, 4582000),
       {{12, 30}, {4010, 25}, {3990, 2980}, {20, 3001}, {2000, 1500}, {800, 2200}},
       1e-6},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMatriz3 m = TMatrizEscala(0);
    ASSERT_TRUE(Ajusta(c.origen, Aplica(c.afin, c.origen), false, m));
    ExpectMatriz(c.afin, m, c.tol);
  }
}

TEST(MatrizTransformacion, TwoPairModels) {
  // A quarter turn with scale 2: s = 0, r = 2.
  const std::vector<vector2D> o = {{0, 0}, {1, 0}};
  TMatriz3 m;
  ASSERT_TRUE(Ajusta(o, {{5, 5}, {5, 7}}, false, m));
  ExpectMatriz(Afin(0, -2, 5, 2, 0, 5), m, 1e-15);

  // Independent scales, no rotation.
  ASSERT_TRUE(Ajusta({{0, 0}, {10, 20}}, {{100, 200}, {130, 190}}, true, m));
  ExpectMatriz(Afin(3, 0, 100, 0, -0.5, 200), m, 1e-13);

  // A pair along the x axis cannot fix the y scale: the similarity decides,
  // rotation included.
  TMatriz3 sem;
  ASSERT_TRUE(Ajusta(o, {{5, 5}, {5, 7}}, true, m));
  ASSERT_TRUE(Ajusta(o, {{5, 5}, {5, 7}}, false, sem));
  ExpectMatriz(sem, m, 0);

  // The similarity's own threshold: points 1e-4 apart give det 1e-8 < 1e-7.
  m = TMatrizEscala(4);
  EXPECT_FALSE(Ajusta({{0, 0}, {1e-4, 0}}, {{0, 0}, {1, 0}}, false, m));
  EXPECT_EQ(4.0, m.m[0][0]);
}

TEST(MatrizTransformacion, ThreePairFallbacks) {
  const TMatriz3 semejanza = Afin(0, -2, 5, 2, 0, 5);
  struct Caso {
    const char* legend;
    std::vector<vector2D> origen;
  } casos[] = {
      {"collinear source", {{0, 0}, {1, 0}, {2, 0}}},
      {"a side under a thousandth of the longest", {{0, 0}, {1, 0}, {1.0005, 0.0001}}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMatriz3 m;
    // Only the first two pairs decide, and the third destination is garbage.
    std::vector<vector2D> d = Aplica(semejanza, c.origen);
    d[2] = vector2D(1e6, -3);
    ASSERT_TRUE(Ajusta(c.origen, d, false, m));
    ExpectMatriz(semejanza, m, 1e-12);
  }
  // Collinear destination triangle: refused as well.
  TMatriz3 m;
  ASSERT_TRUE(Ajusta({{0, 0}, {1, 0}, {0, 1}}, {{5, 5}, {5, 7}, {5, 9}}, false, m));
  ExpectMatriz(semejanza, m, 1e-12);
}

TEST(MatrizTransformacion, DegenerateSetsAnswerFalse) {
  struct Caso {
    const char* legend;
    std::vector<vector2D> origen;
  } casos[] = {
      {"one pair", {{3, 4}}},
      {"four collinear, small", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"five collinear map pixels",
       {{0, 5}, {1000, 2005}, {2000, 4005}, {3000, 6005}, {4000, 8005}}},
      {"four collinear, not on a diagonal", {{0.1, 0.3}, {1.7, 2.9}, {2.3, 3.875}, {3.9, 6.475}}},
      {"four on one point", {{7, 7}, {7, 7}, {7, 7}, {7, 7}}},
      // The normal matrix of these is singular, yet its computed determinant
      // is rounding noise far above 1e-12.
      {"four collinear pixels, inexact steps",
       {{12.25, 30.5}, {15.55, 38.2}, {18.85, 45.9}, {22.15, 53.6}}},
      {"four collinear UTM points",
       {{431250.5, 4582000.25},
        {432485.067, 4582987.904},
        {433719.634, 4583975.558},
        {434954.201, 4584963.212}}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMatriz3 m = TMatrizEscala(4);
    std::vector<vector2D> d(c.origen.size());
    for (size_t i = 0; i < d.size(); i++) d[i] = vector2D(double(i), 2.0 * double(i * i));
    EXPECT_FALSE(Ajusta(c.origen, d, false, m));
    EXPECT_EQ(4.0, m.m[0][0]);
  }
  TMatriz3 m;
  EXPECT_FALSE(Calcula_Matriz_Transformacion(0, nullptr, nullptr, false, m));
  const vector2D p(1, 1);
  EXPECT_FALSE(Calcula_Matriz_Transformacion(-3, &p, &p, false, m));
}

}  // namespace
