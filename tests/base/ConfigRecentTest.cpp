#include "base/ConfigRecent.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kFiles[] = "HKLM\\SOFTWARE\\Kartovel\\Files";

class FakeMenu : public TMenuRecientes {
public:
  void Quita_Item(int id) override {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].first == id) {
        items.erase(items.begin() + static_cast<long>(i));
        return;
      }
  }
  void Anyade_Item(int id, const char* text) override { items.emplace_back(id, text); }
  std::string Show() const {
    std::string s;
    for (const auto& [id, text] : items) s += std::to_string(id) + "=" + text + ";";
    return s;
  }
  std::vector<std::pair<int, std::string>> items;
};

class ConfigRecentTest : public ::testing::Test {
protected:
  std::string Raw() {
    std::string v;
    return kt_platform::RegistryRead(kFiles, "Recientes", v) ? v : "<missing>";
  }
  std::string List(const TConfigRecent& r) {
    std::string s;
    for (int i = 0; i < r.Numero(); ++i) s += std::string(r[i].c_str()) + "|";
    return s;
  }
  kt_test::TempDir dir_;
  kt_test::ScopedEnv env_{"KARTOVEL_REGISTRY", dir_.file("registry")};
  TConfiguracion cfg_{"Kartovel"};
};

TEST_F(ConfigRecentTest, EmptyListShowsDashesAndStoresNothingYet) {
  TConfigRecent r(true, "Recientes", cfg_);
  EXPECT_EQ(r.Numero(), 10);
  EXPECT_EQ(Raw(), "<missing>");
  FakeMenu menu;
  r.SetMenu1(&menu, 3, 500);
  EXPECT_EQ(menu.Show(), "500=--;");
  EXPECT_FALSE(r.ItemVisible(0));
  EXPECT_FALSE(r.ItemVisible(10));
}

TEST_F(ConfigRecentTest, NewFilesMoveToTheFront) {
  FakeMenu menu;
  {
    TConfigRecent r(true, "Recientes", cfg_);
    r.SetMenu1(&menu, 0, 100);
    r.Nuevo_Archivo("\\Storage\\a.wpt");
    r.Nuevo_Archivo("\\Storage\\maps\\b.map");
    EXPECT_EQ(Raw(), "\\Storage\\maps\\b.map,\\Storage\\a.wpt,,,,,,,,");
    EXPECT_EQ(menu.Show(), "100=&1 b.map;101=&2 a.wpt;");
    r.Nuevo_Archivo("\\STORAGE\\A.WPT");  // known in another case: keeps its spelling
    EXPECT_EQ(List(r), "\\Storage\\a.wpt|\\Storage\\maps\\b.map|||||||||");
    EXPECT_EQ(menu.Show(), "100=&1 a.wpt;101=&2 b.map;");
    EXPECT_TRUE(r.ItemVisible(1));
  }
  TConfigRecent again(true, "Recientes", cfg_);  // read back from the store
  EXPECT_EQ(List(again), "\\Storage\\a.wpt|\\Storage\\maps\\b.map|||||||||");

  for (int i = 0; i < 10; ++i) again.Nuevo_Archivo(("f" + std::to_string(i)).c_str());
  EXPECT_EQ(List(again), "f9|f8|f7|f6|f5|f4|f3|f2|f1|f0|");  // oldest dropped
}

TEST_F(ConfigRecentTest, ForgettingAFile) {
  TConfigRecent r(true, "Recientes", cfg_);
  r.Nuevo_Archivo("a");
  r.Nuevo_Archivo("b");
  r.Nuevo_Archivo("c");
  const std::string before = Raw();
  r.Saca_Archivo("zz");
  EXPECT_EQ(Raw(), before);
  r.Saca_Archivo("B");
  EXPECT_EQ(r.Numero(), 10);
  EXPECT_EQ(List(r), "c|a|||||||||");
  EXPECT_EQ(Raw(), "c,a,,,,,,,,");
}

TEST_F(ConfigRecentTest, NamesWithCommasRoundTrip) {
  const char* odd = "\\home\\u\\Tour, day 1.gpx";
  const char* pct = "\\x\\100%2C.wpt";
  {
    TConfigRecent r(true, "Recientes", cfg_);
    r.Nuevo_Archivo("\\plain.wpt");
    r.Nuevo_Archivo(pct);
    r.Nuevo_Archivo(odd);
  }
  TConfigRecent again(true, "Recientes", cfg_);
  EXPECT_EQ(List(again), std::string(odd) + "|" + pct + "|\\plain.wpt||||||||");
  // Back to names without commas: the plain form again.
  again.Saca_Archivo(odd);
  EXPECT_EQ(Raw(), std::string(pct) + ",\\plain.wpt,,,,,,,,");
}

TEST_F(ConfigRecentTest, ListValueReadAsThePartSplitsIt) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kFiles, "Otros", "x,,y"));
  TVecConfig<DString> v(true, "Files", "Otros", cfg_, 3, DString("d"));
  EXPECT_STREQ(v.Valor(0).c_str(), "x");  // empty words skipped
  EXPECT_STREQ(v.Valor(1).c_str(), "y");
  EXPECT_STREQ(v.Valor(2).c_str(), "");
  TVecConfig<DString> missing(true, "Files", "Nada", cfg_, 2, DString("d"));
  EXPECT_STREQ(missing.Valor(1).c_str(), "d");
  ASSERT_TRUE(kt_platform::RegistryWrite(kFiles, "Coma", ","));
  TVecConfig<DString> comma(true, "Files", "Coma", cfg_, 2, DString("d"));
  EXPECT_STREQ(comma.Valor(0).c_str(), "");
}

}  // namespace
