/*
 * Pins down how a file-name object splits, edits, compares and looks up paths written with
 * backslashes. The first two tests run tables: a row gives a starting path, and the pieces or the
 * edited path must match as exact text. The middle of the code covers prefixes, absolute paths and
 * ordering, all on strings alone. The later file queries need a real temporary folder, whose
 * system path is first turned into the backslash form. The last test uses a static program folder,
 * which must be set before objects can be moved to it.
 */
#include "base/StringNomFitx.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.hpp"
#include "base/Temps.hpp"
#include "platform/Paths.hpp"

namespace {

// The extension is searched for in the file part only, so "a.b\c" has none although its folder has
// a dot. For ".hidden" the name and the extension overlap: the name stays ".hidden" and the
// extension is "hidden". With "c:/dir/f.txt" the file part is "f.txt" but the folder is empty, so
// the two pieces need not rebuild the input.
TEST(StringNomFitx, PartsOfAPath) {
  struct Case {
    const char* path;
    const char* file;    // nom_fitx_ext
    const char* name;    // nom_fitx_sinext
    const char* ext;     // extension
    // Folder without its final separator; carpeta is the same folder with it, and both are empty
    // when the path has no backslash.
    const char* folder;  // npath
    const char* carpeta; // Obten_Carpeta
  } cases[] = {
      {"\\Storage\\maps\\Alps.map", "Alps.map", "Alps", "map", "\\Storage\\maps", "\\Storage\\maps\\"},
      {"a.b\\c", "c", "c", "", "a.b", "a.b\\"},
      {"c:/dir/f.txt", "f.txt", "f", "txt", "", ""},
      {"x.tar.gz", "x.tar.gz", "x.tar", "gz", "", ""},
      {"\\d\\.hidden", ".hidden", ".hidden", "hidden", "\\d", "\\d\\"},
      {"", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TStringNomFitx n(c.path);
    EXPECT_STREQ(n.nom_fitx_ext(), c.file);
    EXPECT_STREQ(n.nom_fitx_sinext().c_str(), c.name);
    EXPECT_STREQ(n.extension(), c.ext);
    EXPECT_STREQ(n.npath().c_str(), c.folder);
    EXPECT_STREQ(n.Obten_Carpeta().c_str(), c.carpeta);
    // The one-call split must agree with nom_fitx_ext and npath on the same input.
    DString folder, file;
    n.Separa_Path_Fitx(folder, file);
    EXPECT_STREQ(folder.c_str(), c.folder);
    EXPECT_STREQ(file.c_str(), c.file);
  }
  // The extension is compared without regard to case but over its full length, so "ma" does not
  // match "map".
  EXPECT_TRUE(TStringNomFitx("x.map").es_extension("MAP"));
  EXPECT_FALSE(TStringNomFitx("x.map").es_extension("ma"));
}

// The edits work in place on the whole path. In the cd rows the file name stays put while the
// folder changes: "..\maps" on "\Storage\data\x.wpt" drops "data" and appends "maps".
// Set_nom_fitx_sinext writes a dot even when there was no extension, hence "\d\b.".
TEST(StringNomFitx, BuildingNames) {
  using Op = void (*)(TStringNomFitx&);
  struct Case {
    const char* legend;
    const char* before;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    Op op;
    const char* after;
  } cases[] = {
      {"add ext to a name whose folder has a dot", "a.b\\c", [](TStringNomFitx& n) { n.Anyade_Ext_sinohay("wpt"); }, "a.b\\c.wpt"},
      {"add ext after a final dot", "c.", [](TStringNomFitx& n) { n.Anyade_Ext_sinohay("wpt"); }, "c.wpt"},
      {"existing ext kept", "c.txt", [](TStringNomFitx& n) { n.Anyade_Ext_sinohay("wpt"); }, "c.txt"},
      {"change ext", "x.wpt", [](TStringNomFitx& n) { n.Cambia_Ext("BAK"); }, "x.BAK"},
      {"change ext given with dot", "x.wpt", [](TStringNomFitx& n) { n.Cambia_Ext(".gpx"); }, "x.gpx"},
      {"remove ext", "x.wpt", [](TStringNomFitx& n) { n.Cambia_Ext(""); }, "x"},
      {"dot in folder is no ext", "a.b\\c", [](TStringNomFitx& n) { n.Cambia_Ext("BAK"); }, "a.b\\c.BAK"},
      {"new name keeps ext, dot always", "\\d\\a", [](TStringNomFitx& n) { n.Set_nom_fitx_sinext("b"); }, "\\d\\b."},
      {"suffix before ext", "\\d\\a.map", [](TStringNomFitx& n) { n.StrcatNom("_1"); }, "\\d\\a_1.map"},
      {"new folder", "\\d\\a.map", [](TStringNomFitx& n) { n.Set_Path("\\e\\"); }, "\\e\\a.map"},
      {"new file part", "\\d\\a.map", [](TStringNomFitx& n) { n.Set_nom_fitx_ext("b.wpt"); }, "\\d\\b.wpt"},
      {"folder for a bare name", "a.map", [](TStringNomFitx& n) { n.Anyade_dir_sinotiene("\\maps"); }, "\\maps\\a.map"},
      {"folder kept when present", "x\\a.map", [](TStringNomFitx& n) { n.Anyade_dir_sinotiene("\\maps"); }, "x\\a.map"},
      {"cd up and down", "\\Storage\\data\\x.wpt", [](TStringNomFitx& n) { n.cd("..\\maps"); }, "\\Storage\\maps\\x.wpt"},
      {"cd above a one-level folder", "\\data\\x.wpt", [](TStringNomFitx& n) { n.cd(".."); }, "x.wpt"},
      {"cd with dots and doubled separators", "\\a\\x", [](TStringNomFitx& n) { n.cd(".\\b\\\\c\\"); }, "\\a\\b\\c\\x"},
      {"cd absolute", "\\a\\x", [](TStringNomFitx& n) { n.cd("\\z"); }, "\\z\\x"},
      {"relative to another file", "sub\\x.img", [](TStringNomFitx& n) { n.Set_Path_del_Fitx("\\Storage\\maps\\a.map"); }, "\\Storage\\maps\\sub\\x.img"},
      {"relative going up", "..\\x.img", [](TStringNomFitx& n) { n.Set_Path_del_Fitx("\\Storage\\maps\\a.map"); }, "\\Storage\\x.img"},
      {"absolute not moved", "\\q\\x.img", [](TStringNomFitx& n) { n.Set_Path_del_Fitx("\\Storage\\maps\\a.map"); }, "\\q\\x.img"},
      {"same folder dropped", "\\d\\a.map", [](TStringNomFitx& n) { n.Quita_Path_ifposible("\\d\\b.map"); }, "a.map"},
      {"folders compared with case", "\\d\\a.map", [](TStringNomFitx& n) { n.Quita_Path_ifposible("\\D\\b.map"); }, "\\d\\a.map"},
      {"documents folder is empty", "\\d\\a.map", [](TStringNomFitx& n) { n.Set_Path_Docs(); }, "a.map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    // A fresh object per row keeps one edit from leaking into the next.
    TStringNomFitx n(c.before);
    c.op(n);
    EXPECT_STREQ(n.c_str(), c.after);
  }
}

TEST(StringNomFitx, FoldersAndComparisons) {
  TStringNomFitx n("\\storage\\maps\\a.map");
  // The prefix matches without regard to case, and the separator after it goes too, leaving a
  // relative name.
  EXPECT_TRUE(n.Resta_Path("\\Storage"));
  EXPECT_STREQ(n.c_str(), "maps\\a.map");
  TStringNomFitx m("\\Storagex\\a.map");
  // A prefix must end at a separator: "\Storage" is only the start of the folder name "\Storagex",
  // so the path is refused and left as it was.
  EXPECT_FALSE(m.Resta_Path("\\Storage"));
  EXPECT_STREQ(m.c_str(), "\\Storagex\\a.map");
  int length = 0;
  EXPECT_TRUE(TStringNomFitx("\\a\\").Es_Archivo_Hijo("\\A\\b", length));
  // The length leaves out the final separator: "\a\" has three characters, and two of them are
  // counted.
  EXPECT_EQ(length, 2);

  // Absolute only from the root: a ':' is a character of a Linux name.
  struct Caso {
    const char* nombre;
    bool absoluto;
  } casos[] = {{"\\x", true},         {"\\", true},          {"/home/a.trk", true},
               {"x", false},          {"ab\\c", false},       {"", false},
               {"x:", false},         {"C:\\maps\\a", false}, {"Trip 10:30.trk", false},
               {"d\\10:30.trk", false}};
  for (const Caso& c : casos) EXPECT_EQ(TStringNomFitx(c.nombre).Path_Absoluto(), c.absoluto) << c.nombre;
  // A relative name with ':' joins the folder it is given.
  TStringNomFitx viaje("Trip 10:30.trk");
  // Were the ':' taken for a drive mark, the name would count as absolute and would not be moved.
  viaje.Set_Path_del_Fitx(TStringNomFitx("\\tracks\\x.trk"));
  EXPECT_STREQ(viaje.c_str(), "\\tracks\\Trip 10:30.trk");

  // Equality ignores case in both folder and file name.
  EXPECT_TRUE(TStringNomFitx("\\A\\B.MAP") == "\\a\\b.map");
  EXPECT_TRUE(TStringNomFitx("a") != TStringNomFitx("ab"));
  // A strict order: exactly one of two different names is the smaller.
  EXPECT_TRUE(TStringNomFitx("ab") < TStringNomFitx("B"));
  EXPECT_FALSE(TStringNomFitx("B") < TStringNomFitx("ab"));
  // Names that differ only in case are equal, so neither may be smaller than the other.
  EXPECT_FALSE(TStringNomFitx("A") < TStringNomFitx("a"));
}

TEST(StringNomFitx, FileQueriesIgnoreCase) {
  kt_test::TempDir dir;
  // Ten bytes, the size expected below.
  kt_test::WriteFile(dir.file("idioma.fst"), "0123456789");
  const std::string folder = kt_platform::FromSystemPath(dir.path());
  // Upper case on purpose: the file on disk is in lower case, so a lookup by exact name would miss
  // it on a case-sensitive system.
  TStringNomFitx n((folder + "\\IDIOMA.FST").c_str());
  EXPECT_TRUE(n.Verifica_Existencia_Archivo());
  EXPECT_TRUE(n.Verifica_Existencia_Carpeta());
  EXPECT_EQ(n.Tamanyo_Archivo_b(), 10u);
  TTemps date;
  ASSERT_TRUE(n.Obten_Fecha(date));
  EXPECT_TRUE(date.Es_Valido());
  // The file has just been written, so its date is the present one; the check relies on a host
  // clock set to 2024 or later.
  EXPECT_GE(date.anyo, 2024);
  // The seconds of a file date carry no fraction.
  EXPECT_EQ(date.segundos, static_cast<int>(date.segundos));

  // Recognisable values, to show that a failed Obten_Fecha does not write to its argument.
  TTemps untouched(2001, 2, 3, 4, 5, 6);
  TStringNomFitx missing((folder + "\\none.fst").c_str());
  EXPECT_FALSE(missing.Obten_Fecha(untouched));
  EXPECT_EQ(untouched, TTemps(2001, 2, 3, 4, 5, 6));
  EXPECT_EQ(missing.Tamanyo_Archivo_b(), 0u);
  EXPECT_FALSE(missing.Verifica_Existencia_Archivo());
  EXPECT_FALSE(TStringNomFitx(folder.c_str()).Verifica_Existencia_Archivo());  // a folder

  // Deletion finds the lower-case file through the upper-case name as well.
  EXPECT_TRUE(n.Borrate());
  EXPECT_FALSE(n.Verifica_Existencia_Archivo());
}

TEST(StringNomFitx, DataNamesGoToTheExecutableFolder) {
  TStringNomFitx::Set_Path_Exe("");  // no folder: names are left as they are
  TStringNomFitx n("datos\\datumsb.dat");
  n.Set_Path_Exe();
  EXPECT_STREQ(n.c_str(), "datos\\datumsb.dat");
  // The argument is the path of the program itself; its last component is cut off to get the
  // folder.
  TStringNomFitx::Set_Path_Exe("\\opt\\kartovel\\pathmira");
  EXPECT_STREQ(TStringNomFitx::Ret_Path_Exe().c_str(), "\\opt\\kartovel");
  n.Set_Path_Exe();
  // The old folder "datos" is replaced, not appended, so only the bare file name survives the
  // move.
  EXPECT_STREQ(n.c_str(), "\\opt\\kartovel\\datumsb.dat");
}

}  // namespace
