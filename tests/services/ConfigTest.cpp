/*
 * Checks what building a TConfig does to the store and to the program folder. The tests of a fresh
 * store point KARTOVEL_REGISTRY at a temporary directory first, because the constructor reads the
 * keys and writes defaults for those it does not find. The program folder taken from "Path_EXE" is
 * static state of TStringNomFitx, so file names built later use it without touching the settings
 * object.
 */
#include "services/Config.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kGeneral[] = "HKLM\\SOFTWARE\\Kartovel\\General";

std::string Valor_Crudo(const char* section, const char* key) {
  std::string v;
  return kt_platform::RegistryRead(std::string("HKLM\\SOFTWARE\\Kartovel\\") + section, key, v) ? v : "<missing>";
}

TEST(Config, GlobalObjectIsBuiltAtLoadAndFixesTheExecutableFolder) {
  // The library's own settings object already ran against the test store.
  EXPECT_FALSE(TStringNomFitx::Ret_Path_Exe().IsEmpty());
  // "Path_EXE" holds the program's full path; npath() cuts it down to the folder for the
  // comparison.
  EXPECT_STREQ(TStringNomFitx::Ret_Path_Exe().c_str(), TStringNomFitx(config_global.Path_EXE.c_str()).npath().c_str());
}

TEST(Config, DefaultsOfAFreshStore) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv env("KARTOVEL_REGISTRY", dir.file("registry"));
  TConfig cfg;
  EXPECT_EQ(cfg.Datum, 0);
  EXPECT_EQ(cfg.Sistema, 1);
  EXPECT_EQ(cfg.Modo_Grados_Min_Seg, 1);
  EXPECT_EQ(cfg.Precision_Display, 0);
  EXPECT_EQ(cfg.Unidad_Distancia, -1);
  EXPECT_EQ(cfg.Unidad_Energia, -1);
  EXPECT_DOUBLE_EQ(cfg.Resolucion_Pant_mmPIX, 0.48);
  EXPECT_EQ(Valor_Crudo("Coordenadas", "Datum"), "0");
  EXPECT_EQ(Valor_Crudo("Units", "Unidad_Area"), "-1");
  // Decimal settings are stored with six places, so 0.48 becomes "0.480000".
  EXPECT_EQ(Valor_Crudo("Mapa", "Resolucion_Pant_mmPIX"), "0.480000");
  // An empty "Path_EXE" takes the running program's own path, stored.
  EXPECT_EQ(Valor_Crudo("General", "Path_EXE"), kt_platform::ExecutablePath());
  EXPECT_STREQ(cfg.Path_EXE.c_str(), kt_platform::ExecutablePath().c_str());
}

TEST(Config, DataNamesLandInTheExecutableFolderReadFromTheStore) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv env("KARTOVEL_REGISTRY", dir.file("registry"));
  // Must be stored before the TConfig is built, which takes the program folder from it.
  ASSERT_TRUE(kt_platform::RegistryWrite(kGeneral, "Path_EXE", "\\opt\\kartovel\\pathmira"));
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\Coordenadas", "Datum", "3"));
  TConfig cfg;
  EXPECT_EQ(cfg.Datum, 3);
  EXPECT_EQ(Valor_Crudo("General", "Path_EXE"), "\\opt\\kartovel\\pathmira");  // kept
  TStringNomFitx datos("datumsb.dat");
  datos.Set_Path_Exe();
  EXPECT_STREQ(datos.c_str(), "\\opt\\kartovel\\datumsb.dat");
  TStringNomFitx carpeta("");
  carpeta.Set_Path_Exe();  // the folder itself, ready for a pattern
  EXPECT_STREQ(carpeta.c_str(), "\\opt\\kartovel\\");
}

}  // namespace
