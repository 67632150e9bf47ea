#include "base/Configuracion.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "TestSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kSeccion[] = "HKLM\\SOFTWARE\\Kartovel\\General";

// Each test gets its own store file.
class ConfiguracionTest : public ::testing::Test {
protected:
  std::string Raw(const char* key) {
    std::string v;
    return kt_platform::RegistryRead(kSeccion, key, v) ? v : "<missing>";
  }
  void Put(const char* key, const std::string& v) { ASSERT_TRUE(kt_platform::RegistryWrite(kSeccion, key, v)); }
  // Identity of the store file: a write replaces it by a new file.
  std::string Stamp() {
    struct stat st;
    if (stat(path_.c_str(), &st) != 0) return "none";
    return std::to_string(st.st_ino) + ":" + kt_test::ReadFile(path_);
  }

  kt_test::TempDir dir_;
  std::string path_ = dir_.file("registry");
  kt_test::ScopedEnv env_{"KARTOVEL_REGISTRY", path_};
  TConfiguracion cfg_{"Kartovel"};
};

TEST_F(ConfiguracionTest, MissingValuesGetTheirDefaultWritten) {
  TintConfig zero(true, "General", "Cero", cfg_, 0);
  TintConfig minus(true, "General", "Menos", cfg_, -1);
  TfloatConfig f(true, "General", "Escala", cfg_, 1.5);
  TboolConfig b(true, "General", "Activo", cfg_, false);
  TstringConfig s(true, "General", "Nombre", cfg_, "");
  EXPECT_EQ(Raw("Cero"), "0");
  EXPECT_EQ(Raw("Menos"), "-1");
  EXPECT_EQ(Raw("Escala"), "1.500000");
  EXPECT_EQ(Raw("Activo"), "0");
  EXPECT_EQ(Raw("Nombre"), "");
  EXPECT_EQ(static_cast<int>(minus), -1);
  DString text;
  f.GetValorStr(text);
  EXPECT_STREQ(text.c_str(), "1.50000000");
  EXPECT_STREQ(f.Str_Inf().c_str(), "Escala = 1.5");
  EXPECT_STREQ(minus.Str_Inf().c_str(), "Menos = -1");
}

TEST_F(ConfiguracionTest, StoredValuesAreReadAndNotWritten) {
  Put("I", "42");
  Put("E", "");
  Put("F", "2.25");
  Put("B", "7");
  Put("S", "abc");
  const std::string before = Stamp();
  TintConfig i(true, "General", "I", cfg_, 5);
  TintConfig e(true, "General", "E", cfg_, 5);
  TfloatConfig f(true, "General", "F", cfg_, 0);
  TboolConfig b(true, "General", "B", cfg_, false);
  TstringConfig s(true, "General", "S", cfg_, "def");
  EXPECT_EQ(i.GetValor(), 42);
  EXPECT_EQ(e.GetValor(), 0);  // present but empty
  EXPECT_DOUBLE_EQ(f, 2.25);
  EXPECT_TRUE(b);
  EXPECT_STREQ(s.c_str(), "abc");
  EXPECT_EQ(Stamp(), before);
}

TEST_F(ConfiguracionTest, SameValueWritesNothingOtherValueWritesThrough) {
  TintConfig i(true, "General", "I", cfg_, 3);
  TstringConfig s(true, "General", "S", cfg_, "abc");
  TfloatConfig f(true, "General", "F", cfg_, 0.5);
  TboolConfig b(true, "General", "B", cfg_, true);
  const std::string before = Stamp();
  i = 3;
  s = "abc";
  s = DString("abc");
  f = 0.5;
  b = true;
  EXPECT_EQ(Stamp(), before);  // the store file is untouched

  i = 4;
  EXPECT_EQ(Raw("I"), "4");
  EXPECT_EQ(++i, 5);
  EXPECT_EQ(Raw("I"), "5");
  EXPECT_EQ(--i, 4);
  EXPECT_EQ(Raw("I"), "4");
  s = "xyz";
  EXPECT_EQ(Raw("S"), "xyz");
  b = false;
  EXPECT_EQ(Raw("B"), "0");
  f.SetValorStr("0.125");
  EXPECT_EQ(Raw("F"), "0.125000");
  i.SetValorStr("12");
  EXPECT_EQ(Raw("I"), "12");
}

TEST_F(ConfiguracionTest, LineBreaksAndBytes254And255) {
  struct Case {
    const char* legend;
    std::string text;
    std::string stored;
  } cases[] = {
      {"CR LF become 254 255", "line 1\r\nline 2", "line 1\xFE\xFFline 2"},
      {"plain text unchanged", "plain", "plain"},
      {"user byte 254 kept, marked by LF", "\xFE" "dition", "\xFE" "dition\n"},
      {"both kinds together", "a\r\nb\xFF", "a\r\nb\xFF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    {
      TstringConfig s(true, "General", "Texto", cfg_, "");
      s = c.text.c_str();
    }
    EXPECT_EQ(Raw("Texto"), c.stored);
    TstringConfig again(true, "General", "Texto", cfg_, "");
    EXPECT_EQ(std::string(again.c_str()), c.text);
  }
  // A value written in the encoded form by an older store still reads as CR LF.
  Put("Viejo", "x\xFE\xFFy");
  TstringConfig old(true, "General", "Viejo", cfg_, "");
  EXPECT_STREQ(old.c_str(), "x\r\ny");
}

TEST_F(ConfiguracionTest, ValuesSurviveASecondProcess) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    TConfiguracion cfg("Kartovel");
    TintConfig i(true, "Units", "Unidad_Distancia", cfg, -1);
    TstringConfig s(true, "General", "Ultimo", cfg, "");
    i = 2;
    s = "\\Storage\\maps\\Alps.map";
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  TintConfig i(true, "Units", "Unidad_Distancia", cfg_, -1);
  TstringConfig s(true, "General", "Ultimo", cfg_, "");
  EXPECT_EQ(i.GetValor(), 2);
  EXPECT_STREQ(s.c_str(), "\\Storage\\maps\\Alps.map");
}

TEST_F(ConfiguracionTest, NotStoredVariablesNeverTouchTheStore) {
  TintConfig i(7);
  TfloatConfig f(1.0);
  TboolConfig b(true);
  TstringConfig s("x");
  i = 8;
  f = 2.0;
  b = false;
  s = "y";
  TintConfig j(false, "General", "J", cfg_, 9);
  j = 10;
  EXPECT_EQ(Stamp(), "none");
  EXPECT_STREQ(j.GetClau(), "");
  EXPECT_TRUE(j.Seccion().IsEmpty());
  EXPECT_EQ(j.GetValor(), 10);
  EXPECT_EQ(static_cast<int>(i), 8);
  EXPECT_STREQ(s.c_str(), "y");

  // Copies take section, key and owner, and write nothing.
  TintConfig stored(true, "General", "K", cfg_, 1);
  const std::string before = Stamp();
  TintConfig copy(stored);
  copy = stored;
  EXPECT_EQ(Stamp(), before);
  EXPECT_STREQ(copy.GetClau(), "K");
}

TEST_F(ConfiguracionTest, StoreLevelOperations) {
  DString out("unchanged");
  EXPECT_FALSE(cfg_.GetPrivateProfileString2(out, "General", "Nada"));
  EXPECT_STREQ(out.c_str(), "unchanged");
  cfg_.WritePrivateProfileString2("General", "Nada", "algo");
  EXPECT_TRUE(cfg_.GetPrivateProfileString2(out, "General", "Nada"));
  EXPECT_STREQ(out.c_str(), "algo");
  EXPECT_FALSE(cfg_.SetValorStr("General", "Nada", "1"));
  EXPECT_FALSE(cfg_.GetValorStr("General", "Nada", out));

  TstringConfig s(true, "General", "S", cfg_, "abc");
  DString copy = static_cast<DString>(s);
  DString assigned;
  assigned = s;
  EXPECT_TRUE(copy == s);
  EXPECT_TRUE(assigned == s);
  EXPECT_TRUE(s == "abc");
}

}  // namespace
