// Fixture of the device tests: the engine's language read once per suite
// (the protocols' and dialogs' texts), and the protocol catalogue set up
// before each test, over the fixture `Base` (the datum table, the fleet...).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "gps/ListaProtocolos.hpp"
#include "services/Config.hpp"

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
    for (int i = 0; i < config_global.Puertos.Numero(); ++i) {
      auto copia = std::make_unique<TConfigPuerto>(config_global);
      if (config_global.Puertos.Copia(i, *copia)) puertos_.emplace_back(i, std::move(copia));
    }
  }
  // The port records as the test found them: a test's records would be
  // what a later test of the process finds (a dialog naming its port).
  void TearDown() override {
    while (config_global.Puertos.Numero() > 0) config_global.Puertos.Elimina(0);
    for (auto& [posicion, registro] : puertos_) config_global.Puertos.Anyade(registro.release(), posicion);
    puertos_.clear();
    Base::TearDown();
  }

 private:
  std::vector<std::pair<int, std::unique_ptr<TConfigPuerto>>> puertos_;
};

}  // namespace kt_test
