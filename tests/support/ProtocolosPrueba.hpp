// Fixture of the device tests: the engine's language read once per suite
// (the protocols' and dialogs' texts), and the protocol catalogue set up
// before each test, over the fixture `Base` (the datum table, the fleet...).
#pragma once

#include <gtest/gtest.h>

#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "gps/ListaProtocolos.hpp"

namespace kt_test {

template <class Base>
class ConProtocolos : public Base {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    Base::SetUp();
    LProtocolos.Init();
  }
};

}  // namespace kt_test
