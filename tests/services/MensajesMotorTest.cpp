/*
 * Checks the filter that Envia_Mensaje_Motor applies before it hands a message to the callback. A
 * fake clock replaces the real one, so the ten-second window is tested without waiting, and Recoge
 * appends what gets through to the fixture's vector, received as the context pointer. Each step
 * builds on the code and time left by earlier ones, so the order of the table matters.
 */
#include "services/MensajesMotor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recibido {
  int codigo;
  std::string texto;
  int tipo;
};

double reloj_falso = 0;
double Reloj() { return reloj_falso; }

void Recoge(void* contexto, int codigo, const char* texto, int tipo) {
  static_cast<std::vector<Recibido>*>(contexto)->push_back({codigo, texto, tipo});
}

class MensajesMotor : public testing::Test {
protected:
  void SetUp() override {
    reloj_falso = 1000;
    SetRelojMensajesMotor(Reloj);
    SetCallbackMensajesMotor(Recoge, &recibidos);
  }
  void TearDown() override {
    // The callback holds a pointer to recibidos, so it is removed before the fixture is destroyed.
    SetCallbackMensajesMotor(nullptr, nullptr);
    SetRelojMensajesMotor(nullptr);
  }
  std::vector<Recibido> recibidos;
};

TEST(MensajesMotorSinCallback, NothingHappens) {
  SetCallbackMensajesMotor(nullptr, nullptr);
  Envia_Mensaje_Motor(4001, "Exception in TVolGPS::Recalculate()", 1);  // must not crash
}

TEST_F(MensajesMotor, ThrottledKindsAreRenumberedAndDroppedWhenRepeatedWithinTenSeconds) {
  // {legend, code, kind, seconds later, passed on, kind passed on}
  struct {
    const char* legend;
    int codigo;
    int tipo;
    double despues;
    bool pasa;
    int tipo_pasado;
  } pasos[] = {
      {"first kind 3 passes as 0", 1002, 3, 0, true, 0},
      {"same code 1 s later dropped", 1002, 3, 1, false, 0},
      {"kind 4 of the same code dropped too", 1002, 4, 1, false, 0},
      {"a new code passes", 1003, 3, 1, true, 0},
      {"kind 1 always passes", 1003, 1, 1, true, 1},
      {"kind 1 repeated passes", 1003, 1, 1, true, 1},
      {"kind 4 repeated within 10 s dropped", 1003, 4, 1, false, 1},
      {"10 s later it passes, as 1", 1003, 4, 10, true, 1},
      {"other kinds unchanged", 9001, 7, 0, true, 7},
  };
  for (auto& p : pasos) {
    SCOPED_TRACE(p.legend);
    // The clock moves before the call. Code 1003 first passes at 1003, its kind 4 is dropped at
    // 1006 and passes at 1016.
    reloj_falso += p.despues;
    const size_t antes = recibidos.size();
    Envia_Mensaje_Motor(p.codigo, p.legend, p.tipo);
    ASSERT_EQ(antes + (p.pasa ? 1 : 0), recibidos.size());
    if (p.pasa) {
      EXPECT_EQ(p.codigo, recibidos.back().codigo);
      EXPECT_EQ(p.tipo_pasado, recibidos.back().tipo);
      EXPECT_EQ(p.legend, recibidos.back().texto);
    }
  }
}

}  // namespace
