/*
 * Checks the colour word of TColorIG, which has red in its low byte, and the table of default
 * colours in TColoresIG. The word tests cover packing, the 5-6-5 form, scaling, negatives and
 * random colours. The table tests fill the table from a comma-separated list of hexadecimal words
 * and then draw colours from it in turn. Table and index are static, so the fixture empties the
 * one and zeroes the other before and after each of its tests.
 */
#include "graphics/context/ColorIG.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "services/Config.hpp"

namespace {

// The list "Basic_Colors" holds by default (section "Colores").
constexpr const char* kBasicColorsDefecto =
    "000000,FFFFFF,FF0000,00FF00,0000FF,FFFF00,FF00FF,00FFFF,770000,007700,000077,777700,770077,007777";

// Restores the process-wide default table after each test.
class ColoresPredeterminados : public ::testing::Test {
 protected:
  void SetUp() override { Reinicia(""); }
  void TearDown() override { Reinicia(""); }
  // Reading a list leaves the index where it was, so it is set to zero here; without that a test
  // would start in the middle of its list.
  static void Reinicia(const char* lista) {
    TColoresIG::Lee_Predeterminados(lista);
    TColoresIG::num_predeterminado_select = 0;
  }
};

TEST(TColorIG, WordLayoutAndParts) {
  const TColorIG c(255, 128, 0);
  EXPECT_EQ(c.color, 0x0080FFu);
  EXPECT_EQ(c.Red(), 255);
  EXPECT_EQ(c.Green(), 128);
  EXPECT_EQ(c.Blue(), 0);
  // 0x1FF and -1 both keep 0xFF, and 0x102 keeps 0x02, which lands in the third byte as blue.
  EXPECT_EQ(TColorIG(0x1FF, -1, 0x102).color, 0x02FFFFu);  // parts masked to 8 bits
  EXPECT_EQ(TColorIG(0x7F123456).color, 0x7F123456u);    // one int stored unchanged
  EXPECT_EQ(TColorIG().color, 0u);
}

// Red gives 31 << 11 = 0xF800 and green 32 << 5 = 0x0400; together 0xFC00.
TEST(TColorIG, Col16bitsOfOrange) { EXPECT_EQ(TColorIG(255, 128, 0).Col16bits(), 0xFC00); }

// Every 16-bit value survives the trip through a colour; red stays in the
// top five bits both ways.
TEST(TColorIG, Lee16bitsRoundTripsEvery16BitValue) {
  for (unsigned v = 0; v <= 0xFFFF; v++) {
    // The top byte starts non-zero to show that Lee16bits replaces the whole word and not just the
    // three colour parts.
    TColorIG c(0x55000000);
    c.Lee16bits(static_cast<uint16_t>(v));
    ASSERT_EQ(c.Col16bits(), v) << std::hex << v;
    ASSERT_EQ(c.color >> 24, 0u);
  }
  TColorIG c;
  c.Lee16bits(0xFC00);
  EXPECT_EQ(c.Red(), 248);
  EXPECT_EQ(c.Green(), 128);
  EXPECT_EQ(c.Blue(), 0);
}

TEST(TColorIG, ColourComesBackAsIts565Quantisation) {
  // The uneven steps keep the run to 52 x 86 x 37 colours while varying the low bits. These are
  // dropped, not rounded: a red of 255 comes back as 248.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7) {
        TColorIG c;
        c.Lee16bits(TColorIG(r, g, b).Col16bits());
        ASSERT_EQ(c.color, TColorIG(r & 0xF8, g & 0xFC, b & 0xF8).color) << r << " " << g << " " << b;
      }
}

TEST(TColorIG, MultiplicaPorKeepsTopByteAndSaturates) {
  TColorIG c(0x12000000 | TColorIG(100, 200, 10).color);
  // 200 * 1.5 = 300 is held at 255, so it cannot spill into the blue byte, and the top byte 0x12
  // stays.
  c.MultiplicaPor(1.5);
  EXPECT_EQ(c.color, 0x12000000u | TColorIG(150, 255, 15).color);
  TColorIG d(101, 51, 3);
  d.MultiplicaPor(0.5);
  EXPECT_EQ(d.color, TColorIG(50, 25, 1).color);  // truncated
}

TEST(TColorIG, NegativesAndGrey) {
  struct {
    const char* legend;
    // The words have red lowest, so 0x0000FF is red and its negative 0xFFFF00 is cyan. Negative2
    // differs from Negative for black and white, where it gives a mid grey.
    uint32_t in, neg, neg2;
  } casos[] = {
      {"black", 0x000000, 0xFFFFFF, 0x777777},
      {"white", 0xFFFFFF, 0x000000, 0x777777},
      {"red", 0x0000FF, 0xFFFF00, 0xFFFF00},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TColorIG col(static_cast<int>(c.in));
    EXPECT_EQ(col.Negative().color, c.neg);
    EXPECT_EQ(col.Negative2().color, c.neg2);
  }
  EXPECT_EQ(TColorIG(10, 20, 31).MediaGris(), 20);
}

TEST(TColorIG, SetRandomDrawsRedGreenBlueInOrder) {
  std::srand(7);
  // Separate declarators fix the order of the three draws, which constructor arguments would leave
  // open. The remainder by 255 gives 0 to 254. Seeding again with 7 makes SetRandom meet the same
  // numbers.
  const int r = std::rand() % 255, g = std::rand() % 255, b = std::rand() % 255;
  std::srand(7);
  TColorIG c(0x7F000000);
  c.SetRandom();
  EXPECT_EQ(c.color, TColorIG(r, g, b).color);
}

TEST(TColoresIG, NamedColours) {
  EXPECT_EQ(TColoresIG::F_LtRed().Red(), 255);
  EXPECT_EQ(TColoresIG::F_LtBlue().Blue(), 255);
  EXPECT_EQ(TColoresIG::F_Brown().color, 0x004080u);
  EXPECT_EQ(TColoresIG::F_Yellow().color, 0x00FFFFu);
  // The platform's scheme: grey button face, dark blue selection, white
  // selected text, black menu text.
  EXPECT_EQ(TColoresIG::F_clBtnFace().color, TColorIG(192, 192, 192).color);
  EXPECT_EQ(TColoresIG::F_clHighlight().color, TColorIG(0, 0, 128).color);
  EXPECT_EQ(TColoresIG::F_clHightlightText().color, 0xFFFFFFu);
  EXPECT_EQ(TColoresIG::F_clMenuText().color, 0u);
}

TEST_F(ColoresPredeterminados, DefaultListReadsAsWords) {
  Reinicia(kBasicColorsDefecto);
  ASSERT_EQ(TColoresIG::num_colores_predeterminados, 14);
  EXPECT_EQ(TColoresIG::predeterminados[2].Blue(), 255);  // "FF0000" is blue
  EXPECT_EQ(TColoresIG::predeterminados[4].Red(), 255);   // "0000FF" is red
  EXPECT_EQ(TColoresIG::predeterminados[13].color, 0x007777u);
}

TEST_F(ColoresPredeterminados, NoWNeverGivesWhiteAndWrapsAround) {
  Reinicia(kBasicColorsDefecto);
  // Two rounds: 13 non-white colours each, in list order.
  for (int ronda = 0; ronda < 2; ronda++) {
    EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado_NoW().color, 0x000000u);
    EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado_NoW().color, 0xFF0000u);  // white skipped
    // With black and blue already taken, entries 3 to 13 complete the 13 colours of a round; the
    // next call must wrap to black.
    for (int i = 3; i < 14; i++) {
      const TColorIG c = TColoresIG::Siguiente_Color_Predeterminado_NoW();
      EXPECT_NE(c.color, 0xFFFFFFu);
      EXPECT_EQ(c.color, TColoresIG::predeterminados[i].color);
    }
  }
  for (int i = 0; i < 100; i++) EXPECT_NE(TColoresIG::Siguiente_Color_Predeterminado_NoW().color, 0xFFFFFFu);
}

// The list the engine reads at start, from the settings object.
TEST_F(ColoresPredeterminados, SettingListNeverGivesWhite) {
  Reinicia(config_global.Basic_Colors.c_str());
  // With an empty table the loop below would not run at all and the test would prove nothing.
  ASSERT_GT(TColoresIG::num_colores_predeterminados, 1);
  for (int i = 0; i < 3 * TColoresIG::num_colores_predeterminados; i++)
    EXPECT_NE(TColoresIG::Siguiente_Color_Predeterminado_NoW().color, 0xFFFFFFu);
}

TEST_F(ColoresPredeterminados, WhiteLastSkipsToFirst) {
  Reinicia("0000FF,FFFFFF");
  // After red the index stands on white, the last entry, so the second call has to pass the end
  // and begin again with red.
  EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado_NoW().color, 0x0000FFu);
  EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado_NoW().color, 0x0000FFu);
}

TEST_F(ColoresPredeterminados, TwentyItemsKeepSixteen) {
  Reinicia("1,2,3,4,5,6,7,8,9,A,B,C,D,E,F,10,11,12,13,14");
  EXPECT_EQ(TColoresIG::num_colores_predeterminados, 16);
  // Items are hexadecimal: the sixteenth is "10", hence 0x10, and the four behind it are dropped.
  EXPECT_EQ(TColoresIG::predeterminados[15].color, 0x10u);
}

TEST_F(ColoresPredeterminados, EmptyListGivesRandomBlueFirst) {
  Reinicia("00FF00");
  // Loading the empty list over a filled one shows that it clears the earlier colour.
  Reinicia("");
  EXPECT_EQ(TColoresIG::num_colores_predeterminados, 0);
  std::srand(11);
  // Here blue is drawn first and red last, the reverse of SetRandom, so the two sequences cannot
  // be exchanged.
  const int b = std::rand() % 255, g = std::rand() % 255, r = std::rand() % 255;
  std::srand(11);
  EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado().color, TColorIG(r, g, b).color);
}

// A shorter list read after the index moved on starts again at the first
// colour instead of reading past the list.
TEST_F(ColoresPredeterminados, ShorterListAfterIndexMoved) {
  Reinicia(kBasicColorsDefecto);
  // Ten draws from fourteen colours leave the index at 10, beyond the two entries read next.
  for (int i = 0; i < 10; i++) TColoresIG::Siguiente_Color_Predeterminado();
  TColoresIG::Lee_Predeterminados("123456,654321");
  EXPECT_EQ(TColoresIG::num_predeterminado_select, 10);  // not reset by the read
  EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado().color, 0x123456u);
  EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado().color, 0x654321u);
  EXPECT_EQ(TColoresIG::Siguiente_Color_Predeterminado().color, 0x123456u);
}

}  // namespace
