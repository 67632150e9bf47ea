#include "base/VectorQ.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/ErrorQOR.hpp"

namespace {

struct Punto {
  float x = 0, y = 0;
};

std::string Error_De(void (*f)(VectorQ<Punto>&), VectorQ<Punto>& v) {
  try {
    f(v);
  } catch (const TErrorQOR& e) {
    return e.Texto();
  }
  return "none";
}

}  // namespace

TEST(VectorQ, PackedRecordsAreOneRecordApartAndUnpackOnInsert) {
  VectorQ<Punto> v;
  Punto* b = v.Empaqueta_Nuevo(3);
  ASSERT_NE(nullptr, b);
  for (int i = 0; i < 3; ++i) b[i].x = static_cast<float>(i);
  EXPECT_TRUE(v.Empaquetado());
  EXPECT_EQ(&v[0] + 1, &v[1]);
  EXPECT_EQ(&v[1] + 1, &v[2]);
  EXPECT_EQ("VDGerr:7", Error_De([](VectorQ<Punto>& q) { q[3]; }, v));

  EXPECT_EQ(1, v.Inserta(new Punto{9, 9}, 1));
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(4, v.Numero());
  float esperado[] = {0, 9, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(esperado[i], v[i].x);

  v.Elimina(0);
  ASSERT_EQ(3, v.Numero());
  EXPECT_EQ(9, v[0].x);
  EXPECT_EQ(5, v.Inserta(new Punto{5, 5}, 5));
  EXPECT_EQ(6, v.Numero());
  EXPECT_EQ("VDGerr:8", Error_De([](VectorQ<Punto>& q) { q[4]; }, v));
  EXPECT_EQ("VDGerr:10", Error_De([](VectorQ<Punto>& q) { std::as_const(q)[3]; }, v));
  EXPECT_EQ("VDGerr:16", Error_De([](VectorQ<Punto>& q) { q.Inserta(nullptr, -1); }, v));
  v.Vacia();
  EXPECT_EQ(0, v.Numero());
}

TEST(VectorQ, EliminaUnpacksAPackedList) {
  VectorQ<Punto> v;
  Punto* b = v.Empaqueta_Nuevo(2);
  b[0].x = 1;
  b[1].x = 2;
  v.Elimina(0);
  EXPECT_FALSE(v.Empaquetado());
  ASSERT_EQ(1, v.Numero());
  EXPECT_EQ(2, v[0].x);
}
