// The datum table of the tests: the system datum file the build writes
// beside the program (datum 0 is WGS 84), read once per test process.
#pragma once

#include <gtest/gtest.h>

#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

inline void Carga_Datums_Prueba() {
  TListaDatums& g = Lista_Datums();
  if (g.Numero() > 0) return;
  DString error;
  const TStringNomFitx generado(kt_platform::FromSystemPath("../bin/datumsb.dat").c_str());
  ASSERT_TRUE(g.LeeBin(generado, error)) << error.c_str();
  TListaDatums::Pon_Indice_Configurado(0);
}
