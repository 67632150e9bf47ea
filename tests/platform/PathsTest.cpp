/*
 * Checks the translation between backslash paths in code page 1252 and slash paths in UTF-8, in
 * both directions, then the two lookups that hand out paths already translated: the executable's
 * own and one from an environment variable.
 */
#include <gtest/gtest.h>

#include "TestSupport.hpp"
#include "platform/Paths.hpp"
#include "platform/Text.hpp"

namespace {

TEST(Paths, ConvertBothWays) {
  struct Case {
    const char* legend;
    const char* internal;
    const char* system;
  } cases[] = {
      {"absolute", "\\Storage\\maps\\Alps.map", "/Storage/maps/Alps.map"},
      {"relative", "maps\\a.wpt", "maps/a.wpt"},
      {"latin-1 letter", "\\caf\xE9", "/caf\xC3\xA9"},
      {"euro sign", "\\\x80", "/\xE2\x82\xAC"},
      {"degree sign", "\xBA", "\xC2\xBA"},
  };
  // Each row is read in both directions, so it must be lossless: byte E9 becomes C3 A9, and C3 A9
  // must come back as E9.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(kt_platform::ToSystemPath(c.internal), c.system);
    EXPECT_EQ(kt_platform::FromSystemPath(c.system), c.internal);
  }
}

TEST(Paths, EveryByteSurvivesUtf8) {
  std::string all;
  // Starts at 1, leaving the zero byte out. The range includes 0x81, which code page 1252 leaves
  // undefined and which must survive too.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(kt_platform::Utf8ToCp1252(kt_platform::Cp1252ToUtf8(all)), all);
  EXPECT_EQ(kt_platform::Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // not in the code page
  EXPECT_EQ(kt_platform::Utf8ToCp1252("a\xE9z"), "a\xE9z");   // Latin-1 byte, not UTF-8
}

TEST(Paths, ExecutableAndEnvironment) {
  const std::string exe = kt_platform::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe[0], '\\');
  EXPECT_NE(exe.find("test_platform"), std::string::npos);

  kt_test::ScopedEnv env("KT_SOME_PATH", "/home/user/maps");
  std::string p = "unchanged";
  EXPECT_TRUE(kt_platform::GetEnvPath("KT_SOME_PATH", p));
  EXPECT_EQ(p, "\\home\\user\\maps");
  // A failed lookup must leave p alone, so it still holds the path from the successful call.
  EXPECT_FALSE(kt_platform::GetEnvPath("KT_NOT_SET_ANYWHERE", p));
  EXPECT_EQ(p, "\\home\\user\\maps");
}

}  // namespace
