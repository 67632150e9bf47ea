// The engine's global objects as the library builds them when it loads.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../base/PacketWriter.hpp"
#include "TestSupport.hpp"
#include "base/ArchivoMultipleRead.hpp"
#include "base/Registra.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ProyeccionMercator.hpp"
#include "geodesy/Unidades.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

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

// The settings object's defaults were written together while it was built;
// once the library is loaded every write goes to the store file at once.
TEST(Globales, SettingsWritesReachTheFileOnceTheLibraryIsLoaded) {
  std::string path_exe;
  EXPECT_TRUE(kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE", path_exe));
  kt_test::TempDir dir;
  kt_test::ScopedEnv env("KARTOVEL_REGISTRY", dir.file("registry"));
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\Coordenadas", "Datum", "7"));
  EXPECT_NE(std::string::npos, kt_test::ReadFile(dir.file("registry")).find("\"Datum\"=\"7\""));
}

TEST(Globales, TheLogLivesInTheExecutableFolder) {
  ASSERT_NE(nullptr, Log_Global());
  const std::string marker = "global log entry " + std::to_string(std::random_device()());
  Registra_Log_Global((marker + "\n").c_str());
  const std::string folder = kt_platform::ToSystemPath(TStringNomFitx::Ret_Path_Exe().c_str());
  // Every test program of the folder writes this log at the same time; one
  // of them may have renewed it right after the entry.
  const std::string text = kt_test::ReadFile(folder + "/kartovel_log.txt") +
                           kt_test::ReadFile(folder + "/kartovel_log.OLD");
  EXPECT_NE(std::string::npos, text.find("\r\n" + marker + "\n"));
  EXPECT_NE(std::string::npos, text.find(" Start\r\n"));
}

TEST(Globales, PacketsAreServedWithoutInstallingAnything) {
  kt_test::TempDir dir;
  kt_test::WriteFile(dir.file("Alps.hmap"),
                     kt_test::BuildPacket({{"mainfile.imp", "line one\r\n"}}));
  const std::string entry = kt_platform::FromSystemPath(dir.path()) + "\\Alps.hmap\\mainfile.imp";
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(entry.c_str(), 9));
  DString line;
  f.get_linea(line);
  EXPECT_STREQ("line one", line.c_str());
}

// The units read the user's units from the settings object; the projection
// names fall back to their own while section "Mapas" holds no lines.
TEST(Globales, UnitsAndProjectionNamesAreWired) {
  const int distancia = config_global.Unidad_Distancia.GetValor();
  const int escala = config_global.Unidad_Escala_Mapa.GetValor();
  const double resolucion = config_global.Resolucion_Pant_mmPIX;
  config_global.Unidad_Distancia = 2;
  config_global.Unidad_Escala_Mapa = 1;
  config_global.Resolucion_Pant_mmPIX = 0.25;
  EXPECT_EQ(12, Unidades().Unidad_Por_Defecto(MAG_DISTANCIA));
  EXPECT_NEAR(1.0, Unidades().Convierte_a_Usuario(1609.370878864, MAG_DISTANCIA), 1e-12);
  EXPECT_NEAR(4000.0, Unidades().Convierte_a_Usuario(1.0, MAG_ESCALA_MAPA), 1e-9);
  config_global.Unidad_Distancia = distancia;
  config_global.Unidad_Escala_Mapa = escala;
  config_global.Resolucion_Pant_mmPIX = resolucion;
  EXPECT_STREQ("Mercator", TProyeccionMercator().Nombre_Largo());
}
