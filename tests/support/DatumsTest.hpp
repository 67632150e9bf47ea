// Fixture of the geodesy and data tests: the datum table read from the build's
// datumsb.dat, WGS 84 (index 0) configured, the configured datum put back
// afterwards.
#pragma once

#include <gtest/gtest.h>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

namespace kt_test {

class ConDatums : public testing::Test {
protected:
  void SetUp() override {
    TListaDatums& g = Lista_Datums();
    if (g.Numero() == 0) {
      DString error;
      const TStringNomFitx generado(kt_platform::FromSystemPath("../bin/datumsb.dat").c_str());
      ASSERT_TRUE(g.LeeBin(generado, error)) << error.c_str();
    }
    conf_ = TListaDatums::Indice_Configurado();
    TListaDatums::Pon_Indice_Configurado(0);
  }
  void TearDown() override { TListaDatums::Pon_Indice_Configurado(conf_); }

  static int Datum(const char* name) { return Lista_Datums().Obten_Datum_Str(name); }

private:
  int conf_ = 0;
};

}  // namespace kt_test
