// The settings object over a fresh store: defaults, finishing steps, data
// folders and recent files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

// A key that is absent reads as "<missing>", which keeps it apart from a key stored with empty
// text; the tests rely on both answers.
std::string Raw(const char* section, const char* key) {
  std::string v;
  return kt_platform::RegistryRead(std::string("HKLM\\SOFTWARE\\Kartovel\\") + section, key, v) ? v : "<missing>";
}

// ASSERT_TRUE needs a void function and leaves only this helper when it fails: the failure is
// recorded, but the calling test runs on.
void Put(const char* section, const char* key, const std::string& value) {
  ASSERT_TRUE(kt_platform::RegistryWrite(std::string("HKLM\\SOFTWARE\\Kartovel\\") + section, key, value));
}

// The settings hold backslash paths, so expected folders are converted first: "/media/ana/SDCARD"
// becomes "\media\ana\SDCARD".
std::string Interno(const std::string& linux_path) { return kt_platform::FromSystemPath(linux_path); }

// Kept outside the fixture because Tarjetas is installed as a plain function pointer and cannot
// reach a test's members. SetUp empties it, so a test that wants cards fills it before it builds
// its TConfig.
std::vector<std::string> tarjetas_falsas;
std::vector<std::string> Tarjetas() { return tarjetas_falsas; }

// A fresh store, home and program folder; the storage cards are the fake
// list above.
class ConfigNueva : public testing::Test {
protected:
  // The fixture's members are built before this runs, so KARTOVEL_REGISTRY already points into the
  // temporary directory when Put writes.
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // The value is the path of the program, not of its folder: the last component is dropped, and
    // the tests then expect "prog" as the program folder.
    Put("General", "Path_EXE", Interno(dir.file("prog")) + "\\pathmira");
    kt_platform::CreateDirectory(Interno(dir.file("prog")));
    tarjetas_falsas.clear();
    // Funciones() hands out a reference to a table shared by the whole process. The copy has to be
    // taken before the two fields are replaced, because TearDown puts it back for later tests.
    Funciones_Dispositivo& f = TConfigDirMapas::Funciones();
    funciones_ = f;
    f.vinculado = true;
    f.busca_tarjetas = &Tarjetas;
  }
  void TearDown() override {
    TConfigDirMapas::Funciones() = funciones_;
    // Set_Path_Exe drops the last component of what it is given, while exe_ is already a folder.
    // The made-up "\x" is there to be dropped; without it the restored folder would be one level
    // too high.
    TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str());
  }
  std::string Docs() const { return Interno(dir.file("home/Documents")); }

  // Must stay the first member: the initializers of the three environment settings below call
  // dir.file(), and members are destroyed in reverse order, so the settings go before the
  // directory does.
  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  kt_test::ScopedEnv home{"HOME", dir.file("home")};
  kt_test::ScopedEnv xdg{"XDG_CONFIG_HOME", dir.file("home/.config")};
  DString exe_;
  Funciones_Dispositivo funciones_{};
};

TEST_F(ConfigNueva, EverySettingWritesItsDefaultTextUnderItsKey) {
  // Building the object is enough to write the defaults. Crea_Carpetas is not called here, so the
  // folder settings still show their unresolved texts, such as "." for the icons and nothing for
  // "Maps2".
  TConfig cfg;
  struct {
    const char* section;
    const char* key;
    const char* text;
  } spots[] = {
      {"General", "num_idioma", "1"},
      {"Balizas", "Color", "255"},
      {"Balizas", "Simbolo", "Waypoint"},
      {"Balizas", "Multiples_WaypointFiles", "0"},
      {"Colores", "Rutas", "16711680"},
      {"Colores", "Basic_Colors",
       "000000,FFFFFF,FF0000,00FF00,0000FF,FFFF00,FF00FF,00FFFF,770000,007700,000077,777700,770077,007777"},
      {"Campos", "Graficas", "6,"},
      {"Campos", "Campos_Lista_Tracks", "149,133,101,102,108,109,110,"},
      {"Mapa", "Maximum_MegaRAM_Cache_Maps_v25", "3"},
      {"Mapa", "Scan_forMaps_Interval", "24:00:00"},
      {"Mapa", "LastTime_Scan_forMaps", "01-JAN-2000 00:00:00"},
      {"Directorios", "IconosBalizas_Combo_2", "."},
      {"Directorios", "Maps2", ""},
      {"TiempoReal", "Tiempo_Cola_Track_Movingmap", "7200.000000"},
      {"TiempoReal", "Campos_Lista_MultiMovingMap", "605,906,903,904,607,21,62,41"},
      {"TiempoReal", "Tout_Reabrir_Puerto", "5000"},
      {"Tracks", "Minumum_Altitude_Acumulation", "5.000000"},
      {"Tracks", "Default_IGC_Name", "xYYY"},
      {"Tracks", "Default_Polar", "sport2_paraglider.POL"},
      {"_Default", "Masa_Objeto", "80.000000"},
      {"_Default", "Default_Birth_Date", "23-NOV-1971 00:00:00"},
      {"Rutas", "Radio_Default_Balizas_Ruta", "400.000000"},
      {"Com", "Comm_NNEA_Timeout", "2000"},
      {"Com", "total_puertos", "1"},
      {"Internet", "Activate Broadcast", "0"},
      {"DEM", "DEM_Max_Size_Filtering", "3000000"},
      {"GPRS", "GPRS_Sending_Id", "0000"},
      {"GPRS", "GPRS_Sending_Port", "80"},
      {"Files", "Last_Track", ""},
      {"Zonas", "Color_Extremo", "13132810"},
  };
  for (auto& s : spots) {
    SCOPED_TRACE(testing::Message() << s.section << " " << s.key);
    EXPECT_EQ(s.text, Raw(s.section, s.key));
  }
  // Memory-only settings never reach the store.
  EXPECT_EQ("<missing>", Raw("GPRS", "GPRS_Sending_Enabled"));
  EXPECT_EQ("<missing>", Raw("GPRS", "GPRS_Web_Host"));
  // The members hold the same values as the stored decimal texts: 16711680 is 0xFF0000 and 255 is
  // 0x0000FF.
  EXPECT_EQ(0xFF0000, cfg.Color_Rutas);
  EXPECT_EQ(0x0000FF, cfg.Color);
  EXPECT_DOUBLE_EQ(5.0, cfg.Minumum_Altitude_Acumulation);
  EXPECT_FALSE(cfg.Ver_Balizas_Siempre);
  EXPECT_FALSE(cfg.Log_NMEA);
}

TEST_F(ConfigNueva, FinishingStepsOverwriteStoredValues) {
  // Everything is stored before the TConfig exists, since its constructor does the reading. The
  // first three values differ from what the constructor leaves behind, so a finishing step that
  // did not run would show.
  Put("Mapa", "Pintar_en_BitmapBase", "0");
  Put("Rutas", "Algoritmo_Rutas", "0");
  Put("Coordenadas", "Precision_Display", "3");
  Put("GPRS", "GPRS_Report_Host", "reports.example.org");
  Put("Colores", "Basic_Colors", "0000FF,00FF00");
  TConfig cfg;
  // The colour table is static and is filled while the settings are built. Two stored entries give
  // a count of 2, where the default text lists fourteen; the assertion also guards the index
  // below.
  ASSERT_EQ(2, TColoresIG::num_colores_predeterminados);
  EXPECT_EQ(255, TColoresIG::predeterminados[0].Red());  // "0000FF" is red
  EXPECT_EQ("1", Raw("Mapa", "Pintar_en_BitmapBase"));
  EXPECT_EQ("1", Raw("Rutas", "Algoritmo_Rutas"));
  // The stored 3 goes back to 0, in the store as well as in the object.
  EXPECT_EQ("0", Raw("Coordenadas", "Precision_Display"));
  EXPECT_FALSE(cfg.GPRS_Sending_Enabled);
  // One stored host feeds both members: GPRS_Web_Host and GPRS_Sending_Host take the text of
  // "GPRS_Report_Host".
  EXPECT_STREQ("reports.example.org", cfg.GPRS_Web_Host.c_str());
  EXPECT_STREQ("reports.example.org", cfg.GPRS_Sending_Host.c_str());
  // The constructor also sets the static program folder, from the "Path_EXE" that SetUp stored.
  EXPECT_STREQ((Interno(dir.file("prog"))).c_str(), TStringNomFitx::Ret_Path_Exe().c_str());
}

TEST_F(ConfigNueva, NoReportServerIsKnownByDefault) {
  TConfig cfg;
  EXPECT_STREQ("", cfg.GPRS_Report_Host.c_str());
  EXPECT_STREQ("", cfg.GPRS_Sending_Host.c_str());
  // The key is present with empty text; had it not been written, Raw would answer "<missing>".
  EXPECT_EQ("", Raw("GPRS", "GPRS_Report_Host"));
}

TEST_F(ConfigNueva, DataFoldersOfAFirstStart) {
  tarjetas_falsas = {"/media/ana/SDCARD", "/media/ana/iPAQ File Store"};
  TConfig cfg;
  // Folders are resolved in this second step, after the constructor has read the store. It names
  // them, creates the data and temporary folders and writes the results back.
  cfg.Crea_Carpetas();
  const std::string datos = Docs() + "\\vanto-data";
  // Flights, waypoints and routes share one folder when nothing is stored for them.
  for (TstringConfig* s : {&cfg.Vuelos, &cfg.Balizas, &cfg.Rutas}) EXPECT_EQ(datos, s->c_str());
  EXPECT_TRUE(kt_platform::DirectoryExists(datos));
  EXPECT_EQ(datos, Raw("Directorios", "Vuelos"));
  // The cards first (the handheld's own store is no card), then the
  // documents' map folder; the elevation models are in the first one.
  EXPECT_EQ("\\media\\ana\\SDCARD;" + Docs() + "\\maps", Raw("Directorios", "Maps2"));
  EXPECT_STREQ("\\media\\ana\\SDCARD", cfg.Relieves.c_str());
  const std::string prog = Interno(dir.file("prog"));
  EXPECT_EQ(prog + "\\symbols\\", cfg.IconosBalizas_Tot_2.c_str());
  EXPECT_EQ(prog + "\\symbols\\garmin\\", cfg.IconosBalizas_Combo_2.c_str());
  EXPECT_EQ(prog + "\\symbols\\movingmap\\", cfg.dir_icons__movingmap_2.c_str());
  EXPECT_EQ(prog + "\\temp\\", cfg.Temporal.c_str());
  EXPECT_TRUE(kt_platform::DirectoryExists(prog + "\\temp"));
  EXPECT_EQ(Docs(), TStringNomFitx::Ret_Path_Docs().c_str());
  // Not resolved here: left for their users.
  EXPECT_STREQ(".", cfg.Fotos.c_str());
}

TEST_F(ConfigNueva, TheDocumentsFolderOfTheUserDirsFile) {
  // XDG_CONFIG_HOME points at this folder, and the file must be there before Crea_Carpetas looks
  // for the documents folder. "$HOME" in it stands for the fixture's home, so the result is
  // home/Dokumente.
  std::filesystem::create_directories(dir.file("home/.config"));
  kt_test::WriteFile(dir.file("home/.config/user-dirs.dirs"),
                     "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                     "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  TConfig cfg;
  cfg.Crea_Carpetas();
  EXPECT_EQ(Interno(dir.file("home/Dokumente")) + "\\vanto-data", cfg.Vuelos.c_str());
}

TEST_F(ConfigNueva, StoredFoldersAndMapListsAreKept) {
  Put("Directorios", "Balizas", "\\gone\\waypoints");
  // Unlike the waypoint folder, this stored value does not survive: Crea_Carpetas replaces it with
  // the first map folder.
  Put("Directorios", "Relieves", "\\old\\dems");
  Put("Directorios", "Vuelos_moving_map", "\\never\\used");
  Put("Directorios", "Maps2", "\\media\\ana\\SDCARD\\maps");
  tarjetas_falsas = {"/media/ana/SDCARD"};
  TConfig cfg;
  // The map list is already read by the constructor, before any card is looked for.
  EXPECT_EQ(1, cfg.Dir_Mapas.Numero());
  cfg.Crea_Carpetas();
  EXPECT_STREQ("\\gone\\waypoints", cfg.Balizas.c_str());  // kept although missing
  EXPECT_STREQ("\\media\\ana\\SDCARD\\maps", cfg.Relieves.c_str());
  EXPECT_EQ("\\media\\ana\\SDCARD\\maps", Raw("Directorios", "Maps2"));
  // The card is already inside an entry: not added again.
  EXPECT_FALSE(cfg.Dir_Mapas.Busca_CF_SD_Mapas());
  EXPECT_EQ(1, cfg.Dir_Mapas.Numero());
  // The moving map's track folder is the track folder, and writes its key.
  EXPECT_STREQ(cfg.Vuelos.c_str(), cfg.Vuelos_moving_map.c_str());
  // Assigning to the moving map's member writes the key "Vuelos". Its own key keeps the old text,
  // so it is neither read nor written.
  cfg.Vuelos_moving_map = "\\tracks\\live";
  EXPECT_EQ("\\tracks\\live", Raw("Directorios", "Vuelos"));
  EXPECT_EQ("\\never\\used", Raw("Directorios", "Vuelos_moving_map"));
}

TEST_F(ConfigNueva, MapFolderListRoundTrip) {
  Put("Directorios", "Maps2", "\\a;\\b c;\\d");
  TConfig cfg;
  // Entries are split at semicolons only, so the blank in "\b c" stays part of the name.
  ASSERT_EQ(3, cfg.Dir_Mapas.Numero());
  EXPECT_STREQ("\\b c", cfg.Dir_Mapas[1].c_str());
  TConfiguracion otro("gps.ini");
  // The copy sits on a settings object of its own and holds its own entries: clearing the source
  // below leaves its three in place.
  TConfigDirMapas copia(otro);
  copia = cfg.Dir_Mapas;  // e.g. the options page's working copy
  ASSERT_EQ(3, copia.Numero());
  EXPECT_STREQ("\\d", copia[2].c_str());
  cfg.Dir_Mapas.Borra_Todo(true);
  // An emptied list is stored as empty text; the key itself stays.
  cfg.Dir_Mapas.Guarda();
  EXPECT_EQ("", Raw("Directorios", "Maps2"));
  EXPECT_EQ(3, copia.Numero());
}

TEST_F(ConfigNueva, RecentFiles) {
  TConfig cfg;
  // Needed before the table is built: the temporary-folder case takes its name from cfg.Temporal,
  // which is resolved here and ends in a backslash.
  cfg.Crea_Carpetas();
  struct {
    const char* legend;
    std::string name;
    bool listed;
  } files[] = {
      {"photo", "\\data\\photo.JPG", false},
      {"text", "\\data\\notes.txt", false},
      {"no extension", "\\data\\README", false},
      {"inside the temporary folder", std::string(cfg.Temporal.c_str()) + "x.trk", false},
      {"track", "\\data\\alps.TRK", true},
  };
  // The order of the rows matters. The refused names come first, so the list is still empty when
  // the track arrives and becomes its front entry.
  for (auto& f : files) {
    SCOPED_TRACE(f.legend);
    cfg.Recent.Nuevo_Archivo(f.name.c_str());
    EXPECT_EQ(f.listed, cfg.Recent[0] == f.name.c_str());
  }
  EXPECT_STREQ("\\data\\alps.TRK", cfg.Recent.Last_Track.c_str());
  EXPECT_EQ("\\data\\alps.TRK", Raw("Files", "Last_Track"));
  cfg.Recent.Nuevo_Archivo("\\data\\lake.mrk");
  // Names are matched without regard to case, and the entry keeps its first spelling. The list is
  // then alps.TRK, lake.mrk, and position 2, past the end, reads as empty text.
  cfg.Recent.Nuevo_Archivo("\\data\\alps.trk");  // again: to the front, once
  EXPECT_STREQ("\\data\\alps.TRK", cfg.Recent[0].c_str());
  EXPECT_STREQ("\\data\\lake.mrk", cfg.Recent[1].c_str());
  EXPECT_STREQ("", cfg.Recent[2].c_str());
  EXPECT_STREQ("\\data\\lake.mrk", cfg.Recent.Last_Marks.c_str());
}

}  // namespace
