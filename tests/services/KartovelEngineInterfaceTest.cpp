// Engine start-up through the engine interface, in a temporary program
// folder, home and settings store.
#include "services/ListasComandas.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "platform/Window.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "TestSupport.hpp"
#include "base/Mensaje.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/IdiomaDefGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/MensajesMotor.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/Unidades.hpp"
#include "graphics/context/ColorIG.hpp"
#include "maps/plugins/ListaMapasPlugIn.hpp"
#include "platform/AbreDocumento.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "gps/DispositivoProtocolos.hpp"
#include "gps/Protocolos.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that a child
// process sees the variables the tests have set, above all KARTOVEL_REGISTRY.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The datum file the build writes beside the program (tests run in
// build/test-home).
const char kDatumsGenerado[] = "../bin/datumsb.dat";

// Records every message box as a "text|caption|flags" line while it lives.
class CajaGuardada : public TCajaMensajes {
public:
  // The object registers itself, and the destructor sets nullptr rather than the previous
  // receiver, so two of these must not be nested.
  CajaGuardada() { Set_Caja_Mensajes(this); }
  ~CajaGuardada() override { Set_Caja_Mensajes(nullptr); }
  // Returns 1 at once, so the code under test never waits for a user. Flags are stored in decimal,
  // which is why the expected lines end in "|16".
  int Muestra(void*, const char* text, const char* caption, unsigned flags) override {
    textos += std::string(text) + "|" + caption + "|" + std::to_string(flags) + "\n";
    return 1;
  }
  std::string textos;
};

// Gives each test an empty program folder and its own home and settings paths. The tests copy in
// just the data files they want found, so a missing copy is itself the case under test.
class Arranque : public testing::Test {
protected:
  // Set_Path_Exe takes the path of a program file and Ret_Path_Exe gives back its folder. The last
  // part of the path is therefore only a placeholder, here "pathmira" and "x" in TearDown.
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    fs::create_directories(prog());
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog()) + "\\pathmira").c_str());
  }
  void TearDown() override { TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str()); }
  std::string prog() const { return dir.file("prog"); }
  // copy_file throws when the target already exists, so each of these helpers can be called once
  // per test.
  void Copia_Idioma() { fs::copy_file(kt_test::ResourcePath("idioma.def"), prog() + "/idioma.def"); }
  void Copia_Datums() { fs::copy_file(kDatumsGenerado, prog() + "/datumsb.dat"); }
  void Copia_PNG() { fs::copy_file(KT_PLUGIN_PNG, prog() + "/VantoPlugIn_PNG.so"); }

  // Must stay the first member: the initialisers below call dir.file(), and members are built in
  // declaration order and destroyed in reverse.
  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  kt_test::ScopedEnv home{"HOME", dir.file("home")};
  kt_test::ScopedEnv xdg{"XDG_CONFIG_HOME", dir.file("home/.config")};
  DString exe_;
};

// Compares addresses, not contents: the interface must point at the process-wide objects
// themselves, so that a change made through either side is seen by the other.
TEST_F(Arranque, TheTableHoldsTheGlobalsAndTheTag) {
  TKartovelEngineInterface i;
  EXPECT_EQ(&i, Interfaz_Actual());
  EXPECT_EQ(nullptr, i.visor);
  EXPECT_EQ(nullptr, i.datos);
  EXPECT_EQ(&config_global, i.config);
  EXPECT_EQ(Log_Global(), i.log);
  EXPECT_EQ(Idioma_Def_GPS, i.idioma_def);
  EXPECT_EQ(&Idioma_Mapas, static_cast<void*>(i.idioma_mapas));
  EXPECT_EQ(&Idioma_GPS, i.idioma_gps);
  EXPECT_EQ(&Idioma_Menu, i.idioma_menu);
  EXPECT_EQ(&Idioma_MovingMap, i.idioma_movingmap);
  EXPECT_EQ(&Idioma_Windows, static_cast<void*>(i.idioma_windows));
  EXPECT_EQ(&Idioma_Opciones, i.idioma_opciones);
  EXPECT_EQ(&Idioma_Vuelos, i.idioma_vuelos);
  EXPECT_EQ(&Idioma_Balizas, i.idioma_balizas);
  EXPECT_EQ(&Idioma_Comm, i.idioma_comm);
  EXPECT_EQ(&CjtoComandas_MenuQuivet, i.comandas_menu);
  EXPECT_STREQ("QvKeysPPC.vnx", i.comandas_teclas->fichero.c_str());
  EXPECT_EQ(&CjtoComandas_BotonesQuivet, i.comandas_botones);
  EXPECT_EQ(&CjtoComandas_BotonesQuivet2, i.comandas_botones2);
  EXPECT_EQ(&CjtoComandas_BotonesQuivet3, i.comandas_botones3);
  EXPECT_STREQ("QvMenuPPC2.vnx", i.comandas_menu2->fichero.c_str());
  EXPECT_STREQ("QvButtons3PPC.vnx", CjtoComandas_BotonesQuivet3.fichero.c_str());
  EXPECT_STREQ("buttonsL.vnx", Lista_Comandas_Global(LISTA_BUTTONS).fichero.c_str());
  EXPECT_STREQ("PopupWptL.vnx", Lista_Comandas_Global(LISTA_POPUPWPT).fichero.c_str());
  EXPECT_EQ(static_cast<void*>(&Protocolos), i.protocolos);
  EXPECT_EQ(&Unidades(), i.unidades);
  EXPECT_EQ(Lista_Proyecciones(), i.proyecciones);
  EXPECT_EQ(&Lista_Datums(), i.datums);
  EXPECT_EQ(Celda_Mensajes_Motor(), i.celda_mensajes);
  EXPECT_EQ(904, i.etiqueta);
  // The cell itself exists from the start and holds null until Inicializa2 runs. BothPhases
  // follows it two levels down to the window.
  EXPECT_EQ(nullptr, *i.celda_ventana_principal);
}

TEST_F(Arranque, AZeroedInterfaceIsRefusedAndTheTextUntouched) {
  TKartovelEngineInterface i;
  // Clears the tag (904 in a good table) together with the pointers. Inicializa must then return
  // false before it writes anything to the error text.
  std::memset(static_cast<void*>(&i), 0, sizeof i);
  DString error("untouched");
  EXPECT_FALSE(i.Inicializa(error));
  EXPECT_STREQ("untouched", error.c_str());
}

// The datum file is present here, yet the datum list stays empty and no data folder appears. This
// pins the order: the language file is needed before anything is loaded or created.
TEST_F(Arranque, WithoutTheLanguageFileNothingIsCreated) {
  Copia_Datums();
  TKartovelEngineInterface i;
  DString error;
  EXPECT_FALSE(i.Inicializa(error));
  EXPECT_STREQ("File Idioma.DEF not found!", error.c_str());
  EXPECT_EQ(nullptr, i.visor);
  EXPECT_EQ(nullptr, i.datos);
  EXPECT_EQ(0, i.datums->Numero());
  EXPECT_FALSE(fs::exists(dir.file("home/Documents/vanto-data")));
}

TEST_F(Arranque, WithoutTheDatumFileItStops) {
  Copia_Idioma();
  TKartovelEngineInterface i;
  DString error;
  EXPECT_FALSE(i.Inicializa(error));
  // Compares the first 31 characters, which is the fixed part including its trailing space. What
  // follows it in the message is left unchecked.
  EXPECT_EQ(0, std::strncmp("Error reading file DATUMSB.DAT ", error.c_str(), 31)) << error.c_str();
  // The projections are filled only once the datums have been read, so a failure there leaves this
  // list empty.
  EXPECT_EQ(0, i.proyecciones->Numero());
}

// Follows a complete start: Inicializa needs the language and datum files and builds the view and
// the document, then Inicializa2 ties them to a window and loads the plug-ins.
TEST_F(Arranque, BothPhases) {
  Copia_Idioma();
  Copia_Datums();
  TKartovelEngineInterface i;
  DString error;
  ASSERT_TRUE(i.Inicializa(error)) << error.c_str();
  EXPECT_STREQ("Kartovel Wayrix", Idioma_GPS[1]);
  EXPECT_STREQ("&Zone", Idioma_GPS[12]);
  EXPECT_GT(i.datums->Numero(), 0);
  EXPECT_GT(i.proyecciones->Numero(), 0);
  EXPECT_TRUE(fs::is_directory(dir.file("home/Documents/vanto-data")));
  EXPECT_TRUE(fs::is_directory(prog() + "/temp"));
  EXPECT_EQ(14, TColoresIG::num_colores_predeterminados);  // the default "Basic_Colors"
  EXPECT_EQ(nullptr, Instancia_Recursos());  // no resource library is built
  // The view and the document, linked both ways.
  auto* visor = static_cast<TVisor_KartovelQuivet*>(i.visor);
  ASSERT_NE(nullptr, visor);
  EXPECT_EQ(visor->datos, i.datos);
  EXPECT_EQ(static_cast<TDatos_Kartovel_Quivet*>(i.datos)->visor, visor);
  EXPECT_FALSE(i.HayMapasGeocodes());
  EXPECT_EQ(&Dispositivo_Protocolos, Dispositivo_Documento());  // the device layer is the command facade

  // Only the address of this int matters. It stands for a window handle, and the checks below
  // compare it as a pointer.
  int ventana = 0;
  kt_platform::VentanaHeadless vista(240, 320);
  // Copied between the two phases, which shows that the first one succeeds without the plug-in.
  Copia_PNG();
  CajaGuardada caja;
  EXPECT_TRUE(i.Inicializa2(&ventana, nullptr, &vista));
  EXPECT_EQ(visor->ventana_principal, &vista);
  EXPECT_EQ(caja.textos, "") << "no plug-in error to show";
  EXPECT_EQ(i.mapas_plugin, &Lista_Mapas_PlugIn);
  // An ASSERT, because the next line reads entry 0 and must not run on an empty list.
  ASSERT_EQ(Lista_Mapas_PlugIn.Numero(), 1);
  EXPECT_STREQ(Lista_Mapas_PlugIn.PlugIn(0)->nombre_dll.c_str(), "VantoPlugIn_PNG.so");
  EXPECT_EQ(&ventana, Ventana_Mensajes());
  EXPECT_EQ(&ventana, Ventana_Padre_Dialogos());
  ASSERT_NE(nullptr, *i.celda_ventana_principal);
  EXPECT_EQ(&ventana, **i.celda_ventana_principal);
}

TEST_F(Arranque, WithoutThePngPlugInTheSecondPhaseStops) {
  Copia_Idioma();
  Copia_Datums();
  // A text file with a library's name: it is picked up as a plug-in and then fails to load.
  kt_test::WriteFile(prog() + "/VantoPlugIn_Roto.so", "not a library");
  TKartovelEngineInterface i;
  DString error;
  ASSERT_TRUE(i.Inicializa(error)) << error.c_str();
  CajaGuardada caja;
  int ventana = 0;
  kt_platform::VentanaHeadless vista(240, 320);
  EXPECT_FALSE(i.Inicializa2(&ventana, nullptr, &vista));
  // Two boxes in this order: the broken library is reported and the search goes on, then the
  // missing PNG plug-in stops the phase. The caption is the text that BothPhases reads as
  // Idioma_GPS[1].
  EXPECT_EQ(caja.textos,
            "Error reading plugin: VantoPlugIn_Roto.so Error in LoadLibrary\r\n|Kartovel Wayrix|16\n"
            "Error: VantoPlugIn_PNG file not loaded|Kartovel Wayrix|16\n");
}

TEST_F(Arranque, AConfiguredDatumBeyondTheTableFallsBackToTheBaseDatum) {
  Copia_Idioma();
  Copia_Datums();
  // config_global outlives the test, so its value is put back before the first ASSERT, which would
  // leave the function on failure. The results are kept in ok and despues and checked afterwards.
  const int antes = config_global.Datum.GetValor();
  config_global.Datum = 10000;
  TKartovelEngineInterface i;
  DString error;
  const bool ok = i.Inicializa(error);
  const int despues = config_global.Datum.GetValor();
  config_global.Datum = antes;
  ASSERT_TRUE(ok) << error.c_str();
  EXPECT_EQ(0, despues);
  EXPECT_GT(i.proyecciones->Numero(), 0);
}

TEST(Globales, BeforeStartUpOnlyTheButtonCaptionsAndNoCatalogue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, as loaded
  // The checks run in the child process, so they are gathered into ok and come back as the exit
  // code, 0 when all hold. The loop over the sections starts at 1 and leaves section 0 out.
  EXPECT_EXIT(
      {
        bool ok = Idioma_Windows.Numero_Lineas() == 17 && Lista_Datums().Numero() == 0 &&
                  Lista_Proyecciones()->Numero() == 0;
        VectorP<TIdiomaSeccion> secciones(30, 10, false);
        Secciones_Idioma_Motor(secciones);
        for (int s = 1; s < secciones.Numero(); ++s) ok = ok && secciones[s].Numero_Lineas() == 0;
        ok = ok && Idioma_Def_GPS == Idioma_Def_GPS_Interfaz && Idioma_Def_GPS->secciones.Numero() == 0;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// Runs a program and waits for it. args[0] must be a path, since posix_spawn does not search PATH.
// Returns the exit status, or -1 if the program could not be started or was ended by a signal, so
// 0 means a normal, successful end.
int Ejecuta(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // argv needs writable char pointers. They are taken only when the copy is complete, so no later
  // growth of the vector can move the strings.
  std::vector<std::string> copia = args;
  for (auto& a : copia) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int estado = 0;
  waitpid(pid, &estado, 0);
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// Goes on one character after each match, so overlapping matches count too: "aa" is found twice in
// "aaa", at 0 and at 1.
size_t Cuenta(const std::string& texto, const std::string& trozo) {
  size_t n = 0;
  for (size_t p = texto.find(trozo); p != std::string::npos; p = texto.find(trozo, p + 1)) ++n;
  return n;
}

TEST(Globales, LoadingAndUnloadingTheLibraryWritesTheLogsEndLineOnce) {
  kt_test::TempDir dir;
  kt_test::ScopedEnv registro("KARTOVEL_REGISTRY", dir.file("registry"));
  // Written before the child starts: the child inherits KARTOVEL_REGISTRY and finds in this store
  // the folder where its log belongs.
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\General", "Path_EXE",
                                         kt_platform::FromSystemPath(dir.path()) + "\\pathmira"));
  ASSERT_EQ(0, Ejecuta({KT_CARGA_TERRANOX, KT_TERRANOX}));
  const std::string log = kt_test::ReadFile(dir.file("kartovel_log.txt"));
  EXPECT_EQ(1u, Cuenta(log, " Start\r\n")) << log;
  EXPECT_EQ(1u, Cuenta(log, "fin\n")) << log;
  // "fin\n" is 4 bytes long, so its last occurrence must begin exactly 4 bytes before the end:
  // nothing is logged after it.
  EXPECT_EQ(log.size() - 4, log.rfind("fin\n"));
}

// A settings store that cannot be written (here a folder stands where the
// file should be) loses the defaults the library writes when it loads: it
// says so once on its error output.
TEST(Globales, AStoreThatCannotBeWrittenIsReportedOnce) {
  kt_test::TempDir dir;
  fs::create_directories(dir.file("registry"));
  kt_test::ScopedEnv registro("KARTOVEL_REGISTRY", dir.file("registry"));
  const std::string salida = dir.file("stderr");
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  // Descriptor 2 is the child's standard error. The file actions run in the child before the
  // program starts, so this process keeps its own error output.
  posix_spawn_file_actions_addopen(&acciones, 2, salida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Starts the child in the temporary folder, so that files it names by relative paths land there.
  posix_spawn_file_actions_addchdir_np(&acciones, dir.path().c_str());
  std::string programa = KT_CARGA_TERRANOX, biblioteca = KT_TERRANOX;
  char* argv[] = {programa.data(), biblioteca.data(), nullptr};
  pid_t pid;
  ASSERT_EQ(0, posix_spawn(&pid, argv[0], &acciones, nullptr, argv, environ));
  posix_spawn_file_actions_destroy(&acciones);
  int estado = 0;
  waitpid(pid, &estado, 0);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  // Read only after waitpid, when the child can write no more.
  const std::string errores = kt_test::ReadFile(salida);
  EXPECT_EQ(1u, Cuenta(errores, "The settings could not be written to " + dir.file("registry") +
                                    ": changes made in this run will not be kept\n"))
      << errores;
}

TEST(AbreAyuda, ThePageGoesToTheOpenerAsOneArgument) {
  kt_test::TempDir dir;
  // The folder name holds a space, a semicolon and a command substitution. A shell given this path
  // unquoted would split it and run touch; as a single argument it arrives unchanged.
  const std::string prog = dir.file("my prog;$(touch x)");
  fs::create_directories(prog);
  const std::string salida = dir.file("args");
  const std::string abridor = dir.file("fake-xdg-open");
  kt_test::WriteFile(abridor, "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '" + salida + ".tmp' && mv '" + salida +
                                  ".tmp' '" + salida + "'\n");
  fs::permissions(abridor, fs::perms::owner_all);
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog) + "\\pathmira").c_str());
  kt_platform::Pon_Programa_Apertura(abridor);
  Abre_Ayuda(nullptr, "ignored");
  kt_platform::Pon_Programa_Apertura("");
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
  // The opener runs on its own, so the result is polled for: 500 turns of 10 ms, about 5 seconds
  // at most.
  for (int i = 0; i < 500 && !fs::exists(salida); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ("1\n" + prog + "/VantoHelp.html\n", kt_test::ReadFile(salida));
  EXPECT_FALSE(fs::exists(prog + "/x"));
}

}  // namespace
