/*
 * Walks real folders with TIteradorFitx: each successful Siguiente moves to the next match and
 * fills nom, es_carpeta, tamanyo and fecha, and false marks the end. Matching ignores case, and
 * names keep the folder part of the pattern.
 */
#include "base/IteradorFitx.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "platform/Paths.hpp"

namespace {

// Uses up the walk and writes each match as name, "/" for a folder, ":" and size, as in
// "sub.dat/:0".
std::vector<std::string> Walk(TIteradorFitx& it) {
  std::vector<std::string> names;
  while (it.Siguiente()) names.push_back(std::string(it.nom.c_str()) + (it.es_carpeta ? "/" : "") + ":" + std::to_string(it.tamanyo));
  return names;
}

TEST(IteradorFitx, WalksMatchesSortedWithFullNames) {
  kt_test::TempDir dir;
  const std::string folder = kt_platform::FromSystemPath(dir.path());
  kt_test::WriteFile(dir.file("b.dat"), "12345");
  kt_test::WriteFile(dir.file("A.DAT"), "1");
  kt_test::WriteFile(dir.file("c.txt"), "");
  mkdir(dir.file("sub.dat").c_str(), 0755);

  TIteradorFitx it(TStringNomFitx((folder + "\\*.DAT").c_str()));
  // There is no date until the first match has been read.
  EXPECT_TRUE(it.fecha.Es_NULL());
  const std::vector<std::string> expected = {folder + "\\A.DAT:1", folder + "\\b.dat:5", folder + "\\sub.dat/:0"};
  EXPECT_EQ(Walk(it), expected);
  EXPECT_TRUE(it.fecha.Es_Valido());
  // After the end, the walk starts again.
  EXPECT_EQ(Walk(it), expected);
}

TEST(IteradorFitx, NoMatchAndRelativePatterns) {
  kt_test::TempDir dir;
  const std::string folder = kt_platform::FromSystemPath(dir.path());
  TIteradorFitx none(TStringNomFitx((folder + "\\*.none").c_str()));
  EXPECT_FALSE(none.Siguiente());
  EXPECT_TRUE(none.nom.IsEmpty());

  // The tests run in build/test-home: a bare pattern lists it, names stay relative.
  kt_test::WriteFile("iterador-prueba.tmp", "x");
  TIteradorFitx rel(TStringNomFitx("ITERADOR-PRUEBA.*"));
  ASSERT_TRUE(rel.Siguiente());
  EXPECT_STREQ(rel.nom.c_str(), "iterador-prueba.tmp");
  EXPECT_FALSE(rel.Siguiente());
  // This file lies outside any TempDir, so the test removes it itself.
  std::remove("iterador-prueba.tmp");
}

TEST(IteradorFitx, CopiesShareTheOpenSearch) {
  kt_test::TempDir dir;
  const std::string folder = kt_platform::FromSystemPath(dir.path());
  for (const char* n : {"1.x", "2.x", "3.x"}) kt_test::WriteFile(dir.file(n), "");
  TIteradorFitx a(TStringNomFitx((folder + "\\*.x").c_str()));
  ASSERT_TRUE(a.Siguiente());
  // The copy takes over the position as well: a reads 1.x, b then 2.x, and a goes on with 3.x, not
  // 2.x.
  TIteradorFitx b(a);
  ASSERT_TRUE(b.Siguiente());
  EXPECT_STREQ(b.nom.nom_fitx_ext(), "2.x");
  ASSERT_TRUE(a.Siguiente());
  EXPECT_STREQ(a.nom.nom_fitx_ext(), "3.x");
}

}  // namespace
