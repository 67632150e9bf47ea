// Texts of place and road references.
#include <gtest/gtest.h>

#include "geodesy/GeoCode.hpp"

// Checks how TGeoCode turns its fields into text and what copying and emptying do to them. The
// text tests fill a fresh object from each table row, then compare both the returned flag and the
// string. The value -1 marks a number, kilometre or distance that is not set.
TEST(TGeoCode, KilometrePoint) {
  struct Case {
    const char* legend;
    int km;
    double metros;
    bool ok;
    const char* expected;
  } cases[] = {
      {"km and metres", 12, 345.7, true, "12+345"},
      {"short metres padded", 3, 7.0, true, "3+007"},
      {"distance only", 0, 1500, true, "1.5"},
      {"nothing", -1, -1.0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TGeoCode g;
    g.km = c.km;
    g.metros = c.metros;
    // Starts with a text so that the "nothing" row proves a failed call also clears out. Metres
    // are cut, not rounded: 345.7 gives "12+345".
    DString out("old");
    EXPECT_EQ(g.A_StrPk(out), c.ok);
    EXPECT_STREQ(out.c_str(), c.expected);
  }
}

TEST(TGeoCode, FullText) {
  struct Case {
    const char* legend;
    const char* t1;
    const char* t2;
    const char* t3;
    const char* t4;
    int numero;
    int km;
    double metros;
    const char* expected;
  } cases[] = {
      {"new geocode", "", "", "", "", -1, -1, -1.0, ""},
      {"first and third", "A", "", "C", "D", 7, 12, 345.7, "A  C  7  12+345 D"},
      {"second alone", "", "B", "", "", -1, -1, -1.0, "B  "},
      {"no road, no kilometre point", "A", "", "", "", -1, 12, 345.7, "A  "},
      {"road without kilometre point", "", "", "N-II", "", -1, -1, -1.0, "N-II  "},
      {"fourth alone", "", "", "", "D", -1, -1, -1.0, "D"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    TGeoCode g;
    g.texto1 = c.t1;
    g.nombre = c.t2;
    g.carretera = c.t3;
    g.texto4 = c.t4;
    g.numero = c.numero;
    g.km = c.km;
    g.metros = c.metros;
    DString out;
    // A_StrTot returns true just when it produces some text, so the expected flag follows from the
    // expected string.
    EXPECT_EQ(g.A_StrTot(out), c.expected[0] != 0);
    EXPECT_STREQ(out.c_str(), c.expected);
    DString curt;
    g.A_StrCurt(curt);
    EXPECT_STREQ(curt.c_str(), c.expected);
  }
}

TEST(TGeoCode, CopyAndEmpty) {
  TGeoCode g;
  g.punto = TPuntoCoord(2.17, 41.385);
  g.texto1 = "Barcelona";
  g.texto5 = "five";
  g.km = 3;
  g.metros = 10;
  g.dato_mapa1 = 42;
  TGeoCode c(g);
  // Changing the source after the copy shows that the copy holds its own text.
  g.texto1 = "changed";
  EXPECT_STREQ(c.texto1.c_str(), "Barcelona");
  EXPECT_STREQ(c.texto5.c_str(), "five");
  EXPECT_EQ(c.dato_mapa1, 42);
  // Vacia resets the texts and the road position to unset, but keeps punto and dato_mapa1.
  c.Vacia();
  EXPECT_TRUE(c.texto1.IsEmpty() && c.texto5.IsEmpty());
  EXPECT_EQ(c.km, -1);
  EXPECT_EQ(c.metros, -1.0);
  EXPECT_EQ(c.punto.x, 2.17);  // the position stays
  EXPECT_EQ(c.dato_mapa1, 42);
}
