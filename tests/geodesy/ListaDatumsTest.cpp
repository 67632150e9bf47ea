// The datum table: its file format, look-ups and editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatumFileBytes.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "base/ErrorQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ControlLista.hpp"
#include "geodesy/ListaDatums.hpp"
#include "platform/Paths.hpp"

using namespace datum_test;

namespace {

// Exercises TListaDatums from loading to editing, look-up and display in a combo box. Most tests
// build bytes with Fichero, store them through Escribe in the fixture's temporary directory and
// load them into a table of their own with LeeBin or Lee. The configured index is static, so it is
// shared by all tables, and a test that depends on it must set it first.
TStringNomFitx Nombre(const std::string& linux_path) {
  return TStringNomFitx(kt_platform::FromSystemPath(linux_path).c_str());
}

// The system file written by the build (tests run in build/test-home).
const char kGenerado[] = "../bin/datumsb.dat";

// Saves the configured index before each test and puts it back afterwards, also when an ASSERT
// ends the test early. Without this, one test's choice of datum would leak into the next one in
// the same process.
class ListaDatumsTest : public testing::Test {
protected:
  void SetUp() override { conf_ = TListaDatums::Indice_Configurado(); }
  void TearDown() override { TListaDatums::Pon_Indice_Configurado(conf_); }

  // Returns the name in the form LeeBin takes, so a call can be written straight into the load.
  // Using the same name twice in a test overwrites the earlier file.
  TStringNomFitx Escribe(const char* nombre, const std::string& bytes) {
    kt_test::WriteFile(dir_.file(nombre), bytes);
    return Nombre(dir_.file(nombre));
  }

  kt_test::TempDir dir_;
  int conf_ = 0;
};

}  // namespace

TEST_F(ListaDatumsTest, GeneratedSystemFileLoads) {
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Nombre(kGenerado), error)) << error.c_str();
  ASSERT_GE(l.Numero(), 100);
  EXPECT_STREQ(l[0].nombre.c_str(), "WGS 84");
  EXPECT_EQ(l[0].dx, 0.0);
  EXPECT_EQ(l[0].inv_f, 298.257223563);
  for (const char* name : {"WGS 84", "European 1950", "European 1979", "Ord Srvy Grt Britn",
                           "Ireland 1965", "RT 90", "Rijksdriehoeksmeting", "CH-1903",
                           "NTF France", "NAD27 CONUS", "NAD83", "Tokyo", "Pulkovo 1942",
                           "Potsdam Rauenberg DHDN", "Australian Geod 66",
                           "South American 1969"}) {
    SCOPED_TRACE(name);
    const int i = l.Obten_Datum_Str(name);
    ASSERT_GE(i, 0);
    // Comparing the name as well as the index catches a look-up that lands on another datum
    // through an alias.
    EXPECT_STREQ(l[i].nombre.c_str(), name);
    // Every ellipsoid is a real one (derived constants computed).
    EXPECT_GT(l[i].e2, 0.006);
    // With e2 = f(2 - f), 1/f = 297 gives about 0.00672. The two bounds admit 1/f from roughly 285
    // to 333, and a sphere, with e2 = 0, fails.
    EXPECT_LT(l[i].e2, 0.007);
  }
  EXPECT_EQ(l.Obten_Datum_Str("WGS84"), 0);
  // The GeoTIFF name and the ED50 short name must both lead to the same entry as the full name;
  // the index itself is left open because it depends on the generated file.
  EXPECT_EQ(l.Obten_Datum_Geotiff("GCS_European_1950"), l.Obten_Datum_Str("European 1950"));
  EXPECT_EQ(l.Obten_Datum_Str("ED50"), l.Obten_Datum_Str("European 1950"));
}

TEST_F(ListaDatumsTest, BadFilesFailWithTheirTexts) {
  std::string truncated = Fichero(2, 2, {kWgs84, kEd50});
  // The last field is the ECW name "ED50", 7 bytes with its length and closing zero. Cutting 5
  // leaves a length of 4 with no text behind it.
  truncated.resize(truncated.size() - 5);
  struct Case {
    const char* legend;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"version 3", Fichero(3, 1, {kWgs84}), "Version error in datumsb.dat"},
      {"count 1001", Fichero(2, 1001, {kWgs84}), "n error in datumsb.dat"},
      {"negative count", Fichero(2, -1, {}), "n error in datumsb.dat"},
      {"count beyond the records", Fichero(2, 3, {kWgs84, kEd50}), "n error in datumsb.dat"},
      {"truncated record", truncated, "n error in datumsb.dat"},
      {"empty file", std::string(), "Version error in datumsb.dat"},
      {"1/f zero", Fichero(2, 1, {{"Sphere", -1, 0.0, 6371000, 0, 0, 0, "", ""}}),
       "Ellipsoid error in datumsb.dat"},
      {"1/f negative", Fichero(2, 1, {{"Bad", -1, -297.0, 6378388, 0, 0, 0, "", ""}}),
       "Ellipsoid error in datumsb.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TListaDatums l;
    DString error;
    EXPECT_FALSE(l.LeeBin(Escribe("d.dat", c.bytes), error));
    EXPECT_STREQ(error.c_str(), c.error);
    // A failed load leaves the table empty, even where good records came before the bad one, as in
    // the truncated file.
    EXPECT_EQ(l.Numero(), 0);
  }
  TListaDatums l;
  DString error;
  // This file was never written, so opening it fails, which has its own text.
  EXPECT_FALSE(l.LeeBin(Nombre(dir_.file("datumsb.dat")), error));
  EXPECT_STREQ(error.c_str(), "Error opening datumsb.dat");

  // A count of zero is valid: the load succeeds and gives an empty table.
  EXPECT_TRUE(l.LeeBin(Escribe("vacio.dat", Fichero(2, 0, {})), error));
  EXPECT_EQ(l.Numero(), 0);
}

// A bad user file is ignored: the system datums stay, none of the user
// file's records (not even its good first one) is kept, and reading succeeds.
TEST_F(ListaDatumsTest, BadUserFileIsLeftOut) {
  TListaDatums l;
  l.nombre_sistema = Escribe("datumsb.dat", Fichero(2, 2, {kWgs84, kEd50}));
  // Tokyo is good and comes first; the second record has 1/f = 0, which makes the whole user file
  // fail.
  l.nombre_usuario = Escribe("datumsbp.dat",
                             Fichero(2, 2, {kTokyo, {"Bad", -1, 0.0, 6e6, 0, 0, 0, "", ""}}));
  DString error;
  ASSERT_TRUE(l.Lee(error));
  EXPECT_EQ(l.Numero(), 2);
  EXPECT_EQ(l.NumOriginales(), 2);
  // Lee returned true and still left a text, so the return value, not an empty error, tells
  // whether the table is usable.
  EXPECT_STREQ(error.c_str(), "Ellipsoid error in datumsb.dat");

  // A good user file is appended after the system datums; a name equal to a
  // system datum's is found as the system one.
  TListaDatums l2;
  l2.nombre_sistema = l.nombre_sistema;
  // European 1950 is now in both files, at index 1 and index 3. The user file is version 1, which
  // may be combined with a version 2 system file.
  l2.nombre_usuario = Escribe("datumsbp2.dat", Fichero(1, 2, {kTokyo, kEd50}));
  ASSERT_TRUE(l2.Lee(error));
  EXPECT_EQ(l2.Numero(), 4);
  EXPECT_EQ(l2.NumOriginales(), 2);
  EXPECT_EQ(l2.Obten_Datum_Str("European 1950"), 1);
  EXPECT_EQ(l2.Obten_Datum_Str("Tokyo"), 2);

  TListaDatums l3;
  // Unlike a bad user file, a system file that cannot be read makes Lee fail.
  l3.nombre_sistema = Nombre(dir_.file("missing.dat"));
  ASSERT_FALSE(l3.Lee(error));
  EXPECT_STREQ(error.c_str(), "Error reading file DATUMSB.DAT Error opening missing.dat");
}

TEST_F(ListaDatumsTest, WriterProducesTheFileFormat) {
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Escribe("v2.dat", Fichero(2, 3, {kWgs84, kEd50, kTokyo})), error));
  // Both indexes are included: 1 to 2 writes two records, and the count in the new file is 2, not
  // the table's 3.
  l.GuardaBin(Nombre(dir_.file("out.dat")), 1, 2);
  EXPECT_EQ(kt_test::ReadFile(dir_.file("out.dat")), Fichero(2, 2, {kEd50, kTokyo}));

  // A version-1 file has no ECW names; it is written back as version 2 with
  // empty ones.
  TListaDatums v1;
  ASSERT_TRUE(v1.LeeBin(Escribe("v1.dat", Fichero(1, 2, {kWgs84, kLargo})), error));
  EXPECT_STREQ(v1[0].NomDatumECW().c_str(), "WGS 84");
  // With no ECW name stored, NomDatumECW falls back on the datum's name, cut here to its first 15
  // characters.
  EXPECT_STREQ(v1[1].NomDatumECW().c_str(), "Australian Geod");
  v1.GuardaBin(Nombre(dir_.file("v1out.dat")), 0, 1);
  Registro w = kWgs84, g = kLargo;
  // The fallback name is not written to the file: the record keeps an empty ECW field. kLargo has
  // an empty one already.
  w.ecw = "";
  EXPECT_EQ(kt_test::ReadFile(dir_.file("v1out.dat")), Fichero(2, 2, {w, g}));

  // A range outside the table writes nothing.
  l.GuardaBin(Nombre(dir_.file("none.dat")), 1, 7);
  EXPECT_EQ(kt_test::ReadFile(dir_.file("none.dat")), "");
}

TEST_F(ListaDatumsTest, DerivedConstantsAndAliases) {
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Escribe("d.dat", Fichero(2, 2, {kWgs84, kEd50})), error));
  const TDatum& d = l[0];
  // WGS 84 published values (NGA TR8350.2 table 3.3), tolerance 1e-9 relative.
  EXPECT_NEAR(d.b, 6356752.3142, 1e-3);
  EXPECT_NEAR(d.e2, 0.00669437999014, 1e-14);
  EXPECT_NEAR(d.ep2, 0.00673949674228, 1e-14);
  EXPECT_NEAR(d.c, 6399593.6258, 1e-3);
  ASSERT_EQ(l[1].lista_alias.Numero(), 2);  // the empty piece is dropped
  EXPECT_STREQ(l[1].lista_alias[0].c_str(), "ED50");
  EXPECT_STREQ(l[1].lista_alias[1].c_str(), "ED 50");
  // Looks for the entry whose num_top is 7 and returns its index. Number 12 belongs to Tokyo,
  // which this table does not hold, hence -1.
  EXPECT_EQ(l.Datum_Top_a_QOR(7), 0);
  EXPECT_EQ(l.Datum_Top_a_QOR(12), -1);
}

TEST_F(ListaDatumsTest, NameLookUpRules) {
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Escribe("d.dat", Fichero(2, 4, {kWgs84, kEd50, kTokyo,
                                                     {"European 1979", -1, 297, 6378388, -86,
                                                      -98, -119, "", ""}})),
                       error));
  // Makes Tokyo the configured datum, which is the answer the "Auto Shift" row expects. Names that
  // are not found must still give -1, not this index.
  TListaDatums::Pon_Indice_Configurado(2);
  struct Case {
    const char* legend;
    const char* name;
    int expected;
  } cases[] = {
      {"null", nullptr, -1},
      {"empty", "", -1},
      {"exact", "Tokyo", 2},
      {"letter case ignored", "tOKYO", 2},
      {"blanks around", "  WGS84  ", 0},
      {"WGS-84", "WGS-84", 0},
      {"long WGS name", "World Geodetic System 1984", 0},
      {"lower case is not replaced, then matches the ECW name", "wgs84", 0},
      {"lower case with blank matches the name", "wgs 84", 0},
      {"alias", "wgs 1984", 0},
      {"second alias", "ed 50", 1},
      {"Spanish 1979", "Europeo 1979", 3},
      {"Auto Shift", "Auto Shift (anything)", 2},
      {"auto shift needs its letters", "auto shift", -1},
      {"unknown", "Mars 2000", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(l.Obten_Datum_Str(c.name), c.expected);
  }
  // Without the prefix and with blanks for underscores, the first two are names in the table,
  // while "WGS 1984" is an alias of entry 0.
  EXPECT_EQ(l.Obten_Datum_Geotiff("GCS_European_1950"), 1);
  EXPECT_EQ(l.Obten_Datum_Geotiff("Datum_European_1979"), 3);
  EXPECT_EQ(l.Obten_Datum_Geotiff("GCS_WGS_1984"), 0);
}

TEST_F(ListaDatumsTest, ConfiguredDatumAndIndexes) {
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Escribe("d.dat", Fichero(2, 3, {kWgs84, kEd50, kTokyo})), error));
  TListaDatums::Pon_Indice_Configurado(1);
  // Any negative index tried here reads the configured datum, whereas Existe(-1) is false: it
  // accepts only real positions.
  EXPECT_STREQ(l[-1].nombre.c_str(), "European 1950");
  EXPECT_STREQ(l[-5].nombre.c_str(), "European 1950");
  EXPECT_STREQ(l.Actual().nombre.c_str(), "European 1950");
  EXPECT_STREQ(l.Indica_Datum_Usado().c_str(), "European 1950");
  DString n;
  l.Obten_Str(n, -1);
  EXPECT_STREQ(n.c_str(), "European 1950");
  EXPECT_TRUE(l.Existe(2));
  EXPECT_FALSE(l.Existe(3));
  EXPECT_FALSE(l.Existe(-1));
  // An index past the end throws instead of falling back on the configured datum.
  EXPECT_THROW(l[3], TErrorQOR);

  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(Nombre(dir_.file("g.txt")), FQ_WRITE | FQ_TEXT));
  l.Indica_Datum_Usado(f);
  // Closed before the file is read back by its path, so that nothing written is still pending.
  f.Cierra();
  EXPECT_EQ(kt_test::ReadFile(dir_.file("g.txt")), "G  European 1950\r\n");
}

// Removing a datum keeps the configured datum on the same datum.
TEST_F(ListaDatumsTest, RemovingKeepsTheConfiguredDatum) {
  struct Case {
    const char* legend;
    int configured, removed, expected;
  } cases[] = {
      {"configured after the removed one moves down", 3, 1, 2},
      {"configured before stays", 1, 2, 1},
      {"the removed one itself becomes the base datum", 2, 2, 0},
      {"base datum is never removed", 1, 0, 1},
      {"index beyond the table changes nothing", 3, 4, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TListaDatums l;
    DString error;
    ASSERT_TRUE(l.LeeBin(Escribe("d.dat", Fichero(2, 4, {kWgs84, kEd50, kTokyo, kLargo})),
                         error));
    TListaDatums::Pon_Indice_Configurado(c.configured);
    // Kept as a separate string because Elimina moves the entries, so the same index may then hold
    // another datum. With 3 configured and 1 removed, the datum is found at 2.
    const std::string antes = l[c.configured].nombre.c_str();
    l.Elimina(c.removed);
    EXPECT_EQ(TListaDatums::Indice_Configurado(), c.expected);
    // When the configured datum itself is removed, its name is gone and index 0 takes over, so
    // there is no name to compare.
    if (c.removed != c.configured) {
      EXPECT_EQ(antes, l[-1].nombre.c_str());
    }
  }
}

// The configured datum is checked against the table before a shift: one
// the table lacks (a settings file of another table) becomes the base
// datum, one it has stays.
TEST_F(ListaDatumsTest, AConfiguredDatumTheTableLacksBecomesTheBase) {
  const struct {
    const char* legend;
    int configured, expected;
  } cases[] = {
      {"the base datum", 0, 0},
      {"a datum of the table", 3, 3},
      {"just past the table", 4, 0},
      {"far past the table", 250, 0},
      {"negative", -2, 0},
  };
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Escribe("d.dat", Fichero(2, 4, {kWgs84, kEd50, kTokyo, kLargo})), error));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // The setter takes the index unchecked; Verifica_Configurado compares it with the table. Valid
    // indexes here are 0 to 3, so 4 is the first to be replaced.
    TListaDatums::Pon_Indice_Configurado(c.configured);
    l.Verifica_Configurado();
    EXPECT_EQ(c.expected, TListaDatums::Indice_Configurado());
    l.Verifica_Configurado();  // and stays
    EXPECT_EQ(c.expected, TListaDatums::Indice_Configurado());
  }
}

TEST_F(ListaDatumsTest, NewDatumIsACopyOfTheBase) {
  TListaDatums l;
  DString error;
  ASSERT_TRUE(l.LeeBin(Escribe("d.dat", Fichero(2, 2, {kWgs84, kEd50})), error));
  l.Crea_Nuevo("Mine");
  ASSERT_EQ(l.Numero(), 3);
  EXPECT_STREQ(l[2].nombre.c_str(), "Mine");
  EXPECT_STREQ(l[2].nombre_ecw.c_str(), "WGS84");
  EXPECT_EQ(l[2].num_top, 7);
  EXPECT_EQ(l[2].a, 6378137.0);
  // The derived constants are there without a further call, so the new entry can be used at once.
  EXPECT_EQ(l[2].e2, l[0].e2);
  EXPECT_EQ(l[2].lista_alias.Numero(), 1);
}

namespace {

// A combo box that keeps its items sorted, as a sorting control does.
class ComboOrdenado : public TControlLista {
public:
  std::vector<std::wstring> items;
  int sel = -1;

  void Vacia() override { items.clear(); }
  // Inserts before the first item that is not smaller and returns that position. The position
  // holds only until a smaller text is added: "Tokyo" at 0 moves to 1 once "Potsdam" comes in.
  int Anade(const wchar_t* t) override {
    auto it = items.begin();
    while (it != items.end() && *it < t) ++it;
    return static_cast<int>(items.insert(it, t) - items.begin());
  }
  void Selecciona(int i) override { sel = i; }
  int Seleccionado() const override { return sel; }
  // max counts the closing zero, so at most max - 1 characters are copied and a longer text is
  // cut. It must be at least 1, and buf must have room for max characters.
  bool Texto(int i, wchar_t* buf, int max) const override {
    if (i < 0 || i >= static_cast<int>(items.size())) return false;
    std::wstring t = items[i].substr(0, max - 1);
    std::wcscpy(buf, t.c_str());
    return true;
  }
};

}  // namespace

TEST_F(ListaDatumsTest, ComboFillAndRead) {
  // Lee_Combo is static and receives only the control, so this test works on the shared table. It
  // loads the file only if that table is still empty.
  TListaDatums& g = Lista_Datums();
  DString error;
  if (g.Numero() == 0) {
    ASSERT_TRUE(g.LeeBin(Nombre(kGenerado), error));
  }
  const int tokyo = g.Obten_Datum_Str("Tokyo");
  ComboOrdenado combo;
  // This leftover item makes the size check below also prove that filling empties the control
  // first.
  combo.items.push_back(L"old");
  g.Rellena_Combo(combo, tokyo);
  ASSERT_EQ(static_cast<int>(combo.items.size()), g.Numero());
  EXPECT_EQ(combo.items[combo.sel], L"Tokyo");
  // The control sorts its items, so a selected position need not be the table index; Lee_Combo has
  // to return the latter.
  EXPECT_EQ(TListaDatums::Lee_Combo(combo), tokyo);
  combo.Selecciona(-1);
  EXPECT_EQ(TListaDatums::Lee_Combo(combo), -1);
}
