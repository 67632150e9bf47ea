/*
 * Checks command lists: reading and writing their files, merging, copying, captions and key rules,
 * and then the layouts installed with the program. The fixture makes a temporary folder the
 * program folder, so lists bound to a bare file name read and write there. The layout tests move
 * it to KT_BIN_DIR, and TearDown restores the earlier one. Most results are compared as plain id
 * vectors, taken from one level by Ids or from the whole tree by Ids_Todos.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Comandas.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ListasComandas.hpp"
#include "services/VectorComandas.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::DataPath;
using kt_test::ReadFile;
using kt_test::TempDir;
using kt_test::WriteFile;

// The lists take paths in the program's own form, with backslashes, so each Linux path is
// converted before it is handed over.
TStringNomFitx Interno(const std::string& linux_path) {
  return TStringNomFitx(kt_platform::FromSystemPath(linux_path).c_str());
}

std::string Fixture(const char* name) { return DataPath(std::string("comandas/") + name); }

// Covers one level only. A heading with a sub-list shows up as -1, and its contents need a call of
// their own.
std::vector<int> Ids(const TVectorComandas& c) {
  std::vector<int> v;
  for (int i = 0; i < c.Numero(); ++i) v.push_back(c[i].id);
  return v;
}

// Returns a raw pointer. EditingOperations passes it to Anyade_Popup and does not delete it
// afterwards.
TVectorComandas* Lista(std::initializer_list<int> ids) {
  TVectorComandas* c = new TVectorComandas;
  for (int id : ids) c->Anyade_Comanda(id);
  return c;
}

class VectorComandas : public testing::Test {
protected:
  // Loaded once for the suite: captions and several error messages come from the language
  // catalogue.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // The last part, "prog", stands for the program file and is not part of the folder.
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\prog").c_str());
  }
  void TearDown() override { TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str()); }

  TempDir dir_;
  DString exe_;
};

TEST_F(VectorComandas, VersionFourAndSixFilesRead) {
  TVectorComandas v4;
  DString error;
  ASSERT_TRUE(v4.Lee(Interno(Fixture("v4.vnx")), error)) << error.c_str();
  EXPECT_EQ((std::vector<int>{101, 10, 301}), Ids(v4));
  EXPECT_EQ(0, v4.version_programa);  // not stored before version 5
  // The key is 0x2000 for the modifier plus 0x26 for the arrow, the same sum that the key test
  // below uses.
  EXPECT_EQ(0x2026, v4[0].tecla);
  EXPECT_STREQ("Zoom in", v4[0].nombre.c_str());
  EXPECT_EQ(7, v4[0].entero);
  EXPECT_STREQ("C:\\maps\\town.imp", v4[2].parametro.c_str());
  EXPECT_EQ(301, v4.GetComandaDefault());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(v4[i].texto2.IsEmpty());

  TVectorComandas v6;
  ASSERT_TRUE(v6.Lee(Interno(Fixture("v6.vnx")), error)) << error.c_str();
  EXPECT_EQ(252, v6.version_programa);
  EXPECT_EQ((std::vector<int>{-1, 201, 10, 706}), Ids(v6));
  // An ASSERT, because the following lines go through this pointer.
  ASSERT_NE(nullptr, v6[0].sublista);
  EXPECT_EQ((std::vector<int>{301, 10, 509}), Ids(*v6[0].sublista));
  EXPECT_STREQ("recent files", (*v6[0].sublista)[2].texto2.c_str());
  EXPECT_STREQ("File", v6[0].Nombre().c_str());
  EXPECT_EQ(201, v6.GetComandaDefault());
  EXPECT_EQ(0x2070, v6.Busca_Tecla_Comm(201));
  // A command that is not in the list gives key 0, whereas Busca answers -1, since 0 is a valid
  // position there.
  EXPECT_EQ(0, v6.Busca_Tecla_Comm(4000));
  EXPECT_EQ(3, v6.Busca(706));
  EXPECT_EQ(-1, v6.Busca(4000));
  EXPECT_STREQ("second", v6[1].texto2.c_str());
  EXPECT_EQ(3, v6[1].entero);
  // Filling the list from a file does not count as a change by the user.
  EXPECT_FALSE(v6.cambiado);
}

TEST_F(VectorComandas, TheProgramsOwnFilesWriteBackByteForByte) {
  TVectorComandas v6;
  DString error;
  ASSERT_TRUE(v6.Lee(Interno(Fixture("v6.vnx")), error));
  v6.Guarda(Interno(dir_.file("copy.vnx")));
  // Compares the whole files, so the writer must keep every stored field and its order, not just
  // the values read back above.
  EXPECT_EQ(ReadFile(Fixture("v6.vnx")), ReadFile(dir_.file("copy.vnx")));

  // The one-item file of the second item.
  v6.fichero = Interno(dir_.file("copy.vnx"));
  // The name comes from fichero with its extension replaced, so copy.vnx gives copy.vkn. Index 1
  // is command 201.
  v6.GuardaElem_VKN(1);
  EXPECT_EQ(ReadFile(Fixture("v6.vkn")), ReadFile(dir_.file("copy.vkn")));

  // Saved over an existing file: the old one is replaced, not lost first.
  TVectorComandas otra;
  otra.Anyade_Comanda(101);
  otra.Guarda(Interno(dir_.file("copy.vnx")));
  TVectorComandas leida;
  ASSERT_TRUE(leida.Lee(Interno(dir_.file("copy.vnx")), error));
  EXPECT_EQ((std::vector<int>{101}), Ids(leida));
  // Saving also stamps the list in memory with the program's version, although this list was never
  // read from a file.
  EXPECT_EQ(252, otra.version_programa);
}

TEST_F(VectorComandas, RefusedFilesNameTheirFault) {
  const std::string falta = dir_.file("none.vnx");
  struct Caso {
    const char* legend;
    std::string fichero;
    std::string error;
  } casos[] = {
      {"version 7", Fixture("v7.vnx"), std::string(Interno(Fixture("v7.vnx")).c_str()) + " v1 " + Idioma_GPS[49]},
      {"1001 items", Fixture("count1001.vnx"), "Undef Err. TVectorComandas::Lee "},
      {"17 levels", Fixture("deep17.vnx"), "Undef Err. TVectorComandas::Lee "},
      {"truncated", dir_.file("short.vnx"), "Undef Err. TVectorComandas::Lee "},
      // The message names the file as the user reads it, with '/'.
      {"missing", falta, falta + " cannot be opened for reading."},
  };
  const std::string v6 = ReadFile(Fixture("v6.vnx"));
  // Cuts off the last 30 bytes, so the file ends inside its items while its beginning stays valid.
  WriteFile(dir_.file("short.vnx"), v6.substr(0, v6.size() - 30));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVectorComandas l;
    DString error;
    EXPECT_FALSE(l.Lee(Interno(c.fichero), error));
    std::string e = error.c_str();
    // This message has other text before the file name, so the comparison starts at the name. If
    // the name is not found, min() turns npos into the length and e becomes empty, where
    // substr(npos) would throw.
    if (std::string(c.legend) == "missing") e = e.substr(std::min(e.find(falta), e.size()));
    EXPECT_EQ(c.error, e);
  }
  EXPECT_NE(std::string(Idioma_GPS[50]).find("%s"), std::string::npos);

  // Sixteen levels are the deepest nesting accepted; the case with 17 is refused above.
  TVectorComandas dieciseis;
  DString error;
  EXPECT_TRUE(dieciseis.Lee(Interno(Fixture("deep16.vnx")), error)) << error.c_str();
  // Starts at 1 for the outer list and adds one for each sub-list found in a first item.
  int niveles = 1;
  for (TVectorComandas* l = &dieciseis; l->Numero() && l->operator[](0).sublista; l = l->operator[](0).sublista)
    ++niveles;
  EXPECT_EQ(16, niveles);

  // Items read before the damage stay in the list.
  TVectorComandas parcial;
  // Lee returns false and still leaves the first two of the four items, so callers cannot take a
  // failed read to mean an empty list.
  EXPECT_FALSE(parcial.Lee(Interno(dir_.file("short.vnx")), error));
  EXPECT_EQ((std::vector<int>{-1, 201}), Ids(parcial));
}

TEST_F(VectorComandas, ABoundListReadsItsLNameThenItsDefaultCopy) {
  // With false as second argument an L is put before the extension, so main.vnx becomes mainL.vnx;
  // with true the name stays as given.
  TVectorComandas main("main.vnx", false);
  EXPECT_STREQ("mainL.vnx", main.fichero.c_str());
  TVectorComandas menu("QvMenuPPC.vnx", true);
  EXPECT_STREQ("QvMenuPPC.vnx", menu.fichero.c_str());

  DString error;
  // Neither mainL.vnx nor its default copy mainL.vkd exists yet, so there is nothing to fall back
  // on.
  EXPECT_FALSE(main.Lee(error));
  WriteFile(dir_.file("mainL.vkd"), ReadFile(Fixture("v4.vnx")));
  // Set by hand to show that a successful read clears it.
  main.cambiado = true;
  ASSERT_TRUE(main.Lee(error)) << error.c_str();
  EXPECT_EQ((std::vector<int>{101, 10, 301}), Ids(main));
  EXPECT_FALSE(main.cambiado);
  // The default copy is still there, so getting the ids of v6 proves that the list's own file goes
  // first.
  WriteFile(dir_.file("mainL.vnx"), ReadFile(Fixture("v6.vnx")));
  ASSERT_TRUE(main.Lee(error));
  EXPECT_EQ((std::vector<int>{-1, 201, 10, 706}), Ids(main));

  // A default copy saved and loaded back, which rewrites the own file.
  TVectorComandas keys(Interno(dir_.file("keys.vnx")).c_str(), false);
  keys.Anyade_Comanda(101);
  keys.SaveAsDefault();
  EXPECT_FALSE(ReadFile(dir_.file("keysL.vkd")).empty());
  // Emptied first, so the command found afterwards can only come from the default copy.
  keys.Borra_Todo(true);
  ASSERT_TRUE(keys.LoadDefault(error));
  EXPECT_EQ((std::vector<int>{101}), Ids(keys));
  EXPECT_EQ(ReadFile(dir_.file("keysL.vkd")), ReadFile(dir_.file("keysL.vnx")));
}

TEST_F(VectorComandas, EditingOperations) {
  TVectorComandas l;
  l.Anyade_Comanda(101, true);
  l.Anyade_Comanda(102, true, "Out", "p", "t2");
  // A list has one default command at most: adding 102 as default takes the mark from 101.
  EXPECT_FALSE(l[0].defecto);
  EXPECT_TRUE(l[1].defecto);
  EXPECT_EQ(102, l.GetComandaDefault());
  EXPECT_STREQ("Out", l[1].nombre.c_str());
  EXPECT_STREQ("p", l[1].parametro.c_str());
  EXPECT_STREQ("t2", l[1].texto2.c_str());

  struct Caso {
    const char* legend;
    std::vector<int> a, b, esperado;
    bool cambia;
  } casos[] = {
      {"all present", {101, 201, 301}, {201, 301}, {101, 201, 301}, false},
      {"two new", {101, 201, 301}, {201, 202}, {101, 301, 10, 201, 202}, true},
      {"empty B", {101}, {}, {101}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVectorComandas a, b;
    for (int id : c.a) a.Anyade_Comanda(id, false, "own");
    for (int id : c.b) b.Anyade_Comanda(id, false, "B");
    // Nothing changes when all of B is present already. Otherwise B's commands leave their old
    // places and the whole of B goes to the end after an item 10: {101, 201, 301} with {201, 202}
    // gives {101, 301, 10, 201, 202}.
    EXPECT_EQ(c.cambia, a.Anyade_Cjto_Comandas(b));
    EXPECT_EQ(c.esperado, Ids(a));
    if (c.cambia) {
      EXPECT_TRUE(a[a.Numero() - 1].nombre.IsEmpty());  // ids only
    }
  }

  // Copies are deep; Asigna leaves the integer and second text at defaults.
  TVectorComandas fuente;
  fuente.Anyade_Comanda(201, true, "n", "p", "t2");
  fuente[0].entero = 9;
  fuente[0].tecla = 0x2026;
  fuente.Anyade_Popup("Sub", Lista({301, 302}));
  fuente.fichero = "x.vnx";
  fuente.version_programa = 250;
  TVectorComandas copia, asignada;
  copia = fuente;
  // This item must be gone after Asigna, which replaces the contents instead of adding to them.
  asignada.Anyade_Comanda(999);
  asignada.Asigna(fuente);
  // Changes the source only after both copies were made; were a sub-list shared, 303 would turn up
  // in the copies as well.
  fuente[1].sublista->Anyade_Comanda(303);
  EXPECT_STREQ("x.vnx", copia.fichero.c_str());
  EXPECT_EQ(250, copia.version_programa);
  EXPECT_EQ((std::vector<int>{301, 302}), Ids(*copia[1].sublista));
  EXPECT_EQ((std::vector<int>{301, 302}), Ids(*asignada[1].sublista));
  EXPECT_EQ((std::vector<int>{201, -1}), Ids(asignada));
  EXPECT_EQ(9, copia[0].entero);
  EXPECT_STREQ("t2", copia[0].texto2.c_str());
  EXPECT_EQ(0, asignada[0].entero);
  EXPECT_TRUE(asignada[0].texto2.IsEmpty());
  EXPECT_EQ(0x2026, asignada[0].tecla);
  EXPECT_TRUE(asignada[0].defecto);
  EXPECT_STREQ("p", asignada[0].parametro.c_str());
  EXPECT_TRUE(asignada.fichero.IsEmpty());

  TItemComanda item(fuente[1]);
  // The assignment goes through a reference, so it is a real self-assignment without being written
  // as item = item.
  TItemComanda& mismo = item;
  item = mismo;  // self-assignment keeps the sub-list
  EXPECT_EQ((std::vector<int>{301, 302, 303}), Ids(*item.sublista));
  // The copied item owns a different sub-list object, although its contents are equal.
  EXPECT_NE(fuente[1].sublista, item.sublista);
}

TEST_F(VectorComandas, CaptionsFallBackToTheCatalogue) {
  TItemComanda own(101), catalogue(101);
  own.nombre = "Mine";
  DString esperado;
  // The expected caption is asked from the catalogue, so the test does not depend on its wording.
  NomComanda(101, esperado);
  EXPECT_STREQ("Mine", own.Nombre().c_str());
  EXPECT_STREQ(esperado.c_str(), catalogue.Nombre().c_str());
  EXPECT_EQ(252, Numero_Version());
}

TEST_F(VectorComandas, KeyListsRejectCharacterKeys) {
  struct Caso {
    const char* legend;
    std::vector<std::pair<int, int>> teclas;  // id, key
    bool ok;
    int nombrado;  // the command the error names
  } casos[] = {
      {"arrow with modifier", {{101, 0x2000 + 0x26}, {102, 0x28}}, true, 0},
      {"letter A", {{101, 0x26}, {105, 65}}, false, 105},
      {"digit with modifier", {{101, 0x2000 + 48}}, false, 101},
      {"keypad 9 and F1, last named", {{101, 105}, {102, 112}}, false, 102},
      {"F2", {{101, 113}}, true, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVectorComandas l;
    for (auto [id, tecla] : c.teclas) {
      l.Anyade_Comanda(id);
      l[l.Numero() - 1].tecla = tecla;
    }
    DString error;
    // The modifier does not make a character key acceptable: 0x2000 + 48 is refused like a bare
    // 65. Of the function keys tried, 112 is refused and 113 accepted. With several wrong keys the
    // error names the last one, so 105 on command 101 and 112 on command 102 report 102.
    EXPECT_EQ(c.ok, l.Verifica_Teclas_Ok(error));
    if (!c.ok) {
      DString n;
      NomComanda(c.nombrado, n);
      EXPECT_EQ(std::string("Fast Key file with error, in this command:") + n.c_str(), error.c_str());
    }
  }
}

}  // namespace

namespace {

// Every command of a list and its sub-lists, headings left out.
void Ids_Todos(const TVectorComandas& l, std::vector<int>& ids) {
  // Goes depth first, so the commands of a sub-list follow directly after their heading's place in
  // the parent list.
  for (int i = 0; i < l.Numero(); ++i) {
    if (l[i].id != -1) ids.push_back(l[i].id);
    if (l[i].sublista) Ids_Todos(*l[i].sublista, ids);
  }
}

TEST_F(VectorComandas, TheInstalledLayoutsReadAndMakeSense) {
  // Replaces the temporary folder set by SetUp, so that the bare file names below lead to the
  // installed files.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(KT_BIN_DIR) + "\\prog").c_str());
  for (int i = 0; i < NUM_LISTAS_COMANDAS; ++i) {
    SCOPED_TRACE(Ficheros_Listas_Comandas[i].fichero);
    TVectorComandas l(Ficheros_Listas_Comandas[i].fichero, Ficheros_Listas_Comandas[i].nombre_sin_cambio);
    DString error;
    ASSERT_TRUE(l.Lee(error)) << error.c_str();
    EXPECT_GT(l.Numero(), 0);
    EXPECT_EQ(252, l.version_programa);
    // Applied to every list, not only to the one with the keys, so a stray character key in a menu
    // or button list fails too.
    EXPECT_TRUE(l.Verifica_Teclas_Ok(error)) << error.c_str();
    std::vector<int> ids;
    Ids_Todos(l, ids);
    for (int id : ids) {
      DString n;
      NomComanda(id, n);
      // A caption of "!!!!" is taken as a command without a usable name, which a user would see in
      // the menu.
      EXPECT_STRNE("!!!!", n.c_str()) << id;
    }
  }
  TVectorComandas menu("QvMenuPPC.vnx", true);
  DString error;
  ASSERT_TRUE(menu.Lee(error));
  std::string titulos;
  for (int i = 0; i < menu.Numero(); ++i) {
    titulos += std::string(menu[i].Nombre().c_str()) + ";";
    // Every entry on the top level must be a heading with a sub-list that has something in it.
    ASSERT_NE(nullptr, menu[i].sublista);
    EXPECT_GT(menu[i].sublista->Numero(), 0);
  }
  EXPECT_EQ("File;Maps;Tracks;Routes;Waypoints;Moving map;Options;Help;", titulos);
  TVectorComandas teclas("QvKeysPPC.vnx", true);
  ASSERT_TRUE(teclas.Lee(error));
  EXPECT_EQ(0x26, teclas.Busca_Tecla_Comm(132));
}

// The commands of one heading of a menu list, in order.
std::vector<int> Titulo(const TVectorComandas& menu, const char* titulo) {
  for (int i = 0; i < menu.Numero(); ++i)
    if (menu[i].Nombre() == DString(titulo) && menu[i].sublista) return Ids(*menu[i].sublista);
  // An unknown heading gives an empty vector. A search in it simply finds nothing, but back()
  // needs the heading to exist and to hold at least one command.
  return {};
}

// Commands that no dispatcher of the handheld or the common view takes:
// no installed list offers them, so that no entry does nothing.
TEST_F(VectorComandas, NoInstalledLayoutOffersACommandWithoutHandler) {
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(KT_BIN_DIR) + "\\prog").c_str());
  const struct {
    int id;
    const char* legend;
  } sin_manejador[] = {
      {508, "the exit is 506"},
      {713, "the track list is 702"},
      {720, "track statistics"},
      {1501, "help contents"},
  };
  for (int i = 0; i < NUM_LISTAS_COMANDAS; ++i) {
    SCOPED_TRACE(Ficheros_Listas_Comandas[i].fichero);
    TVectorComandas l(Ficheros_Listas_Comandas[i].fichero, Ficheros_Listas_Comandas[i].nombre_sin_cambio);
    DString error;
    ASSERT_TRUE(l.Lee(error)) << error.c_str();
    std::vector<int> ids;
    Ids_Todos(l, ids);
    for (const auto& c : sin_manejador) {
      SCOPED_TRACE(c.legend);
      // The ids include those of the sub-lists, so a command hidden deep in a menu is found as
      // well.
      EXPECT_EQ(0, std::count(ids.begin(), ids.end(), c.id)) << c.id;
    }
  }
}

// The desktop menu (mainL.vnx) and the handheld one carry the same exit,
// track list and communication settings.
TEST_F(VectorComandas, TheDesktopMenuAgreesWithTheHandheldMenu) {
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(KT_BIN_DIR) + "\\prog").c_str());
  TVectorComandas escritorio("main.vnx", false), mano("QvMenuPPC.vnx", true);
  DString error;
  ASSERT_TRUE(escritorio.Lee(error)) << error.c_str();
  ASSERT_TRUE(mano.Lee(error)) << error.c_str();
  // The exit has to be the last entry of the File menu in both layouts, not merely be present.
  EXPECT_EQ(506, Titulo(escritorio, "File").back());
  EXPECT_EQ(506, Titulo(mano, "File").back());
  const std::vector<int> pistas = Titulo(escritorio, "Tracks");
  EXPECT_NE(pistas.end(), std::find(pistas.begin(), pistas.end(), 702));
  // The same command 1013 sits under different headings: GPS on the desktop and Options on the
  // handheld. Only its presence is checked, not its position.
  const std::vector<int> gps = Titulo(escritorio, "GPS"), opciones = Titulo(mano, "Options");
  EXPECT_NE(gps.end(), std::find(gps.begin(), gps.end(), 1013));
  EXPECT_NE(opciones.end(), std::find(opciones.begin(), opciones.end(), 1013));
}

}  // namespace
