// The engine's whole start-up in a temporary program folder: both phases
// with the real plug-in manager and the PNG module beside the program, the
// wavelet-image cache setting, and the map index built by the start-up task
// over a folder holding one map. Start-up runs once a process: each test
// runs as its own process.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "maps/raster/VisorECW.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace {

namespace fs = std::filesystem;

class Cajas : public TCajaMensajes {
 public:
  Cajas() { Set_Caja_Mensajes(this); }
  ~Cajas() override { Set_Caja_Mensajes(nullptr); }
  int Muestra(void*, const char* text, const char* caption, unsigned) override {
    textos += std::string(caption) + ": " + text + "\n";
    return 1;
  }
  std::string textos;
};

class ArranqueCompleto : public testing::Test {
 protected:
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    fs::create_directories(prog());
    fs::create_directories(dir.file("maps"));
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog()) + "\\pathmira").c_str());
    fs::copy_file(kt_test::ResourcePath("idioma.def"), prog() + "/idioma.def");
    fs::copy_file("../bin/datumsb.dat", prog() + "/datumsb.dat");
    // A UTM map of 100 x 80 pixels.
    kt_test::WriteFile(
        dir.file("maps/sierra.imp"),
        "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS "
        "84\r\n</Header>\r\n"
        "<Map>\r\nBitmap=i.bmp\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
        "P0=0,0,31T,400000,4600000\r\nP1=100,0,31T,400100,4600000\r\nP2=0,80,31T,400000,4599920\r\n"
        "</Calibration>\r\n");
  }
  void TearDown() override { TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str()); }
  std::string prog() const { return dir.file("prog"); }

  // Both phases with the map folder and the cache setting; the second
  // phase's answer.
  bool Arranca(TKartovelEngineInterface& i, int64_t cache_ecw) {
    DString error;
    EXPECT_TRUE(i.Inicializa1(error)) << error.c_str();
    config_global.Dir_Mapas.Vacia(true);
    config_global.Dir_Mapas.Inserta_En_VectorP(
        new DString(kt_platform::FromSystemPath(dir.file("maps")).c_str()), -1);
    config_global.Max_ECW_Cache = static_cast<int>(cache_ecw);
    return i.Inicializa2(&ventana, nullptr, &vista);
  }
  // The index file once the start-up task wrote it ("" after 10 s).
  std::string Indice() const {
    const std::string f = prog() + "/indexmap.dat";
    for (int i = 0; i < 200 && !fs::exists(f); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return fs::exists(f) ? kt_test::ReadFile(f) : "";
  }

  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  kt_test::ScopedEnv home{"HOME", dir.file("home")};
  kt_test::ScopedEnv xdg{"XDG_CONFIG_HOME", dir.file("home/.config")};
  DString exe_;
  int ventana = 0;
  kt_platform::VentanaHeadless vista{240, 320};
};

TEST_F(ArranqueCompleto, BothPhasesIndexTheMapAndHandTheCacheSizeOver) {
  fs::copy_file(KT_PLUGIN_PNG, prog() + "/VantoPlugIn_PNG.so");
  // The facade takes 0 as "the library's default size".
  Set_Config_ECW(0);
  const int64_t defecto = Get_Config_ECW();
  Set_Config_ECW(4096);
  ASSERT_NE(Get_Config_ECW(), defecto);
  TKartovelEngineInterface i;
  Cajas cajas;
  EXPECT_TRUE(Arranca(i, 0));
  EXPECT_TRUE(Lista_Mapas_PlugIn.PngOk());
  EXPECT_EQ(Get_Config_ECW(), defecto) << "0 is a value";
  EXPECT_NE(Indice().find("sierra.imp"), std::string::npos);
  EXPECT_EQ(cajas.textos, "");
}

TEST_F(ArranqueCompleto, MinusOneLeavesTheCacheAlone) {
  fs::copy_file(KT_PLUGIN_PNG, prog() + "/VantoPlugIn_PNG.so");
  Set_Config_ECW(4096);
  TKartovelEngineInterface i;
  EXPECT_TRUE(Arranca(i, -1));
  EXPECT_EQ(Get_Config_ECW(), 4096);
}

TEST_F(ArranqueCompleto, WithoutThePngModuleNoIndexIsBuiltAndABrokenPlugInIsShown) {
  kt_test::WriteFile(prog() + "/VantoPlugIn_Roto.so", "not a library");
  TKartovelEngineInterface i;
  Cajas cajas;
  EXPECT_FALSE(Arranca(i, -1));
  EXPECT_EQ(cajas.textos,
            "Kartovel Wayrix: Error reading plugin: VantoPlugIn_Roto.so Error in LoadLibrary\r\n\n"
            "Kartovel Wayrix: Error: VantoPlugIn_PNG file not loaded\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(fs::exists(prog() + "/indexmap.dat"));
}

TEST_F(ArranqueCompleto, ABrokenPlugInBesideThePngModuleIsShownAndStartUpGoesOn) {
  fs::copy_file(KT_PLUGIN_PNG, prog() + "/VantoPlugIn_PNG.so");
  kt_test::WriteFile(prog() + "/VantoPlugIn_Roto.so", "not a library");
  TKartovelEngineInterface i;
  Cajas cajas;
  EXPECT_TRUE(Arranca(i, -1));
  EXPECT_EQ(
      cajas.textos,
      "Kartovel Wayrix: Error reading plugin: VantoPlugIn_Roto.so Error in LoadLibrary\r\n\n");
  EXPECT_NE(Indice().find("sierra.imp"), std::string::npos);
}

}  // namespace
