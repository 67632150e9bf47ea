#include "base/PalabrasStr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DString.hpp"

namespace {

using Lista = std::vector<std::string>;

Lista Trozos(TPalabrasStr& p) {
  Lista r;
  for (int i = 0; i < p.Numero(); i++) r.push_back(p.Trozo(i));
  return r;
}

}  // namespace

TEST(PalabrasStr, SplitsInPlace) {
  struct Caso {
    const char* legend;
    const char* text;
    int max;
    bool keep_empty;
    Lista expected;
  } casos[] = {
      {"empty words dropped", "a,,b", 0, false, {"a", "b"}},
      {"empty words kept", "a,,b", 0, true, {"a", "", "b"}},
      {"leading separator skipped", ",a", 0, false, {"a"}},
      {"leading separator kept", ",a", 0, true, {"", "a"}},
      {"trailing separator", "a,b,", 0, false, {"a", "b"}},
      {"trailing separator kept", "a,b,", 0, true, {"a", "b"}},
      {"limit keeps the rest", "a,b,c,d", 3, false, {"a", "b", "c,d"}},
      {"limit of one", "a,b", 1, false, {"a,b"}},
      {"only separators", ",,,", 0, false, {""}},
      {"empty text", "", 0, false, {""}},
      {"NMEA fields", "$GPGGA,123519,4807.038,N,,", 0, true,
       {"$GPGGA", "123519", "4807.038", "N", ""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString linea(c.text);
    TPalabrasStr p(linea, ",", c.max, c.keep_empty);
    EXPECT_EQ(c.expected, Trozos(p));
  }
  DString nada;
  TPalabrasStr p(nada, ",");
  EXPECT_EQ(1, p.Numero());
  EXPECT_STREQ("", p.Trozo(0));
}

// One separator with empty words kept takes a pass of its own: the same
// words as the general split (given a second separator that never occurs),
// about the in-line table's 50 words too.
TEST(PalabrasStr, OneSeparatorSplitsAsTheGeneralPass) {
  auto campos = [](int n, bool final) {
    std::string t;
    for (int i = 0; i < n; i++) t += (i ? "," : "") + std::to_string(i % 3 ? i : 0).substr(0, i % 2 ? 1 : 0);
    return final ? t + "," : t;
  };
  const struct {
    const char* legend;
    std::string text;
  } casos[] = {
      {"empty", ""},
      {"a separator alone", ","},
      {"two separators", ",,"},
      {"leading and trailing", ",a,"},
      {"empty words inside", "a,,b,,,c"},
      {"a sentence", "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
      {"50 words", campos(50, false)},
      {"50 words and a trailing separator", campos(50, true)},
      {"51 words", campos(51, false)},
      {"51 words and a trailing separator", campos(51, true)},
      {"120 words", campos(120, false)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    DString a(c.text.c_str()), b(c.text.c_str());
    TPalabrasStr una(a, ",", 0, true), general(b, ",\x01", 0, true);
    EXPECT_EQ(Trozos(general), Trozos(una));
  }
}

TEST(PalabrasStr, WordsPointIntoTheLine) {
  DString linea("x;y");
  TPalabrasStr p(linea, ";");
  EXPECT_EQ(linea.c_ptr(), p.Trozo(0));
  EXPECT_EQ(linea.c_ptr() + 2, p.Trozo(1));
  EXPECT_STREQ("x", linea.c_str());  // the separator became a NUL
}

TEST(PalabrasStr, MissingWordsReadAsEmpty) {
  TPalabrasStr p;
  EXPECT_EQ(-1, p.Numero());
  EXPECT_STREQ("", p.Trozo(0));
  DString linea("a,b");
  p.Separa(linea, ",");
  EXPECT_STREQ("", p.Trozo(2));
  EXPECT_STREQ("", p.Trozo(-1));
  EXPECT_STREQ("", p.Trozo(1000));
}

TEST(PalabrasStr, SixtyFieldsSpillToTheHeap) {
  DString linea;
  for (int i = 0; i < 60; i++) linea << (i ? "," : "") << "f" << i;
  TPalabrasStr p(linea, ",");
  ASSERT_EQ(60, p.Numero());
  EXPECT_STREQ("f0", p.Trozo(0));
  EXPECT_STREQ("f50", p.Trozo(50));
  EXPECT_STREQ("f59", p.Trozo(59));
  EXPECT_STREQ("", p.Trozo(60));

  // A second split goes back to the inline table.
  DString corta("u,v");
  EXPECT_EQ(2, p.Separa(corta, ","));
  EXPECT_STREQ("v", p.Trozo(1));
  EXPECT_EQ(1, p.Separa(linea, ","));  // the split text now ends at its first NUL
  p.Reset();
  EXPECT_EQ(0, p.Numero());
}

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (its header is not installed here).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();

// Splits of more than 50 words without Reset in between must not leak the
// heap table of the split before.
TEST(PalabrasStr, SplittingAgainWithoutResetDoesNotLeak) {
  DString plantilla;
  for (int i = 0; i < 200; i++) plantilla << i << ",";
  TPalabrasStr p;
  DString linea(plantilla);
  p.Separa(linea, ",");
  std::size_t antes = __sanitizer_get_current_allocated_bytes();
  for (int i = 0; i < 1000; i++) {
    linea = plantilla;
    ASSERT_EQ(200, p.Separa(linea, ","));
  }
  // A leak would hold 1000 tables of 200 pointers: 1.6 MB.
  EXPECT_LT(__sanitizer_get_current_allocated_bytes(), antes + 100000);
}
#endif
