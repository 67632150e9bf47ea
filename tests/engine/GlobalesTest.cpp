#include <gtest/gtest.h>

#include "engine/Config.hpp"
#include "geodesy/ListaDatums.hpp"

// The datum table reads and writes the configured datum through the
// engine's settings object.
TEST(Globales, ConfiguredDatumIsTheSetting) {
  const int old = config_global.Datum.GetValor();
  TListaDatums::Pon_Indice_Configurado(3);
  EXPECT_EQ(3, config_global.Datum.GetValor());
  config_global.Datum = 5;
  EXPECT_EQ(5, TListaDatums::Indice_Configurado());
  config_global.Datum = old;
}
