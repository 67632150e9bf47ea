/*
 * Checks how a font record travels between TFontConfig and its text in a registry kept in a
 * temporary folder. Construction reads the stored text or stores a default, and assignment writes
 * the record back. Raw looks at the stored text directly, so a test can tell a change in memory
 * from one that was saved.
 */
#include "base/FontConfig.hpp"

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kSeccion[] = "HKLM\\SOFTWARE\\Kartovel\\Fuentes";

class FontConfigTest : public ::testing::Test {
protected:
  std::string Raw(const char* key) {
    std::string v;
    return kt_platform::RegistryRead(kSeccion, key, v) ? v : "<missing>";
  }
  // Members are built in this order: env_ needs the folder, and cfg_ comes last so that the
  // registry is already redirected.
  kt_test::TempDir dir_;
  kt_test::ScopedEnv env_{"KARTOVEL_REGISTRY", dir_.file("registry")};
  TConfiguracion cfg_{"Kartovel"};
};

std::string Face(const TLogFont& f) {
  std::string s;
  for (const wchar_t* p = f.nombre; *p; ++p) s += static_cast<char>(*p);
  return s;
}

TEST_F(FontConfigTest, DefaultFontIsArial11) {
  TFontConfig font(true, "Fuentes", "Letra", cfg_);
  // The fields after the quoted face start with height, weight, italic and underline; the last is
  // the pitch and family.
  EXPECT_EQ(Raw("Letra"), "\"Arial\"11 0 0 0 0 0");
  EXPECT_EQ(Face(font.f()), "Arial");
  EXPECT_EQ(font.f().alto, 11);
  EXPECT_EQ(font.f().peso, 0);
}

TEST_F(FontConfigTest, StoredTextsAreRead) {
  // Fields that a text lacks read as 0, not as the default: without a closing quote the whole rest
  // is the face and the height is 0, not 11.
  struct Case {
    const char* legend;
    std::string stored;
    const char* face;
    int height, weight, italic, pitch;
  } cases[] = {
      {"full text", "\"Tahoma\"-13 700 1 0 0 34", "Tahoma", -13, 700, 1, 34},
      {"an older text's final line feed", "\"Tahoma\"-13 700 1 0 0 34\xFF", "Tahoma", -13, 700, 1, 34},
      {"flag @ means absent", "@anything", "Arial", 11, 0, 0, 0},
      {"no closing quote", "\"Verdana 12", "Verdana 12", 0, 0, 0, 0},
      {"fields missing", "\"Courier\"9 400", "Courier", 9, 400, 0, 0},
      {"long face cut to 31", "\"" + std::string(40, 'x') + "\"8", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 8, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    ASSERT_TRUE(kt_platform::RegistryWrite(kSeccion, "Letra", c.stored));
    TFontConfig font(true, "Fuentes", "Letra", cfg_);
    const TLogFont f = font.f();
    EXPECT_EQ(Face(f), c.face);
    EXPECT_EQ(f.alto, c.height);
    EXPECT_EQ(f.peso, c.weight);
    EXPECT_EQ(f.cursiva, c.italic);
    EXPECT_EQ(f.paso_familia, c.pitch);
  }
  EXPECT_EQ(Raw("Letra"), "\"" + std::string(40, 'x') + "\"8");  // read, not rewritten
}

TEST_F(FontConfigTest, AssigningAlwaysStoresAndTheReferenceStoresNothing) {
  TFontConfig font(true, "Fuentes", "Letra", cfg_);
  TLogFont& record = font;
  // The conversion gives access to the record inside font, so f() shows 20 below while the
  // registry still holds 11.
  record.alto = 20;  // through the reference: nothing stored
  EXPECT_EQ(Raw("Letra"), "\"Arial\"11 0 0 0 0 0");
  TLogFont f = font.f();
  EXPECT_EQ(f.alto, 20);
  f.peso = 700;
  f.subrayado = 1;
  font = f;
  EXPECT_EQ(Raw("Letra"), "\"Arial\"20 700 0 1 0 0");
  ASSERT_TRUE(kt_platform::RegistryWrite(kSeccion, "Letra", "changed elsewhere"));
  // The write must not be skipped for an equal record, since the stored text may have changed
  // meanwhile.
  font = f;  // the same record still writes
  EXPECT_EQ(Raw("Letra"), "\"Arial\"20 700 0 1 0 0");

  TFontConfig again(true, "Fuentes", "Letra", cfg_);
  EXPECT_EQ(again.f().peso, 700);
  EXPECT_EQ(again.f().subrayado, 1);
}

}  // namespace
