#include "base/TextoCompartido.hpp"

#include <gtest/gtest.h>

#include "base/DString.hpp"

TEST(TextoCompartido, EqualTextsShareOneStorage) {
  const int antes = TTextoCompartido::Textos_En_Tabla();
  TTextoCompartido a("Flag, Blue");
  DString d("Flag, Blue");
  TTextoCompartido b(d);
  TTextoCompartido c;
  c = "Flag, Blue";
  EXPECT_EQ(a.c_str(), b.c_str());
  EXPECT_EQ(a.c_str(), c.c_str());
  EXPECT_STREQ("Flag, Blue", a.c_str());
  EXPECT_EQ(10, a.strlen());
  EXPECT_EQ(antes + 1, TTextoCompartido::Textos_En_Tabla());

  TTextoCompartido otro("flag, blue");  // case counts
  EXPECT_NE(a.c_str(), otro.c_str());
  EXPECT_FALSE(a == otro);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == "Flag, Blue");
  EXPECT_TRUE(a != "Flag");
  EXPECT_EQ(antes + 2, TTextoCompartido::Textos_En_Tabla());
}

// The last holder takes the text out of the table: whatever way it lets
// go (destruction, another text, emptying, a move).
TEST(TextoCompartido, TheLastHolderTakesTheTextOut) {
  const int antes = TTextoCompartido::Textos_En_Tabla();
  {
    TTextoCompartido a("Residence 2");
    TTextoCompartido b(a);
    TTextoCompartido c = b;
    EXPECT_EQ(antes + 1, TTextoCompartido::Textos_En_Tabla());
    a = "Waypoint x";
    b.Vacia();
    EXPECT_EQ(antes + 2, TTextoCompartido::Textos_En_Tabla());
    TTextoCompartido d(std::move(c));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_STREQ("Residence 2", d.c_str());
    d = std::move(a);
    EXPECT_EQ(antes + 1, TTextoCompartido::Textos_En_Tabla());
    EXPECT_STREQ("Waypoint x", d.c_str());
  }
  EXPECT_EQ(antes, TTextoCompartido::Textos_En_Tabla());
}

// As DString: no storage for "", c_str never null, null and "" the same.
TEST(TextoCompartido, TheEmptyTextIsNoText) {
  const int antes = TTextoCompartido::Textos_En_Tabla();
  const struct {
    const char* legend;
    TTextoCompartido texto;
  } casos[] = {
      {"default", TTextoCompartido()},
      {"null", TTextoCompartido(static_cast<const char*>(nullptr))},
      {"\"\"", TTextoCompartido("")},
      {"empty DString", TTextoCompartido(DString())},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_TRUE(c.texto.IsEmpty());
    EXPECT_NE(nullptr, c.texto.c_str());
    EXPECT_STREQ("", c.texto.c_str());
    EXPECT_EQ(0, c.texto.strlen());
    EXPECT_TRUE(c.texto == "");
    EXPECT_TRUE(c.texto == static_cast<const char*>(nullptr));
    EXPECT_TRUE(c.texto == TTextoCompartido());
  }
  EXPECT_EQ(antes, TTextoCompartido::Textos_En_Tabla());
  TTextoCompartido t("x");
  t = "";
  EXPECT_TRUE(t.IsEmpty());
  EXPECT_EQ(antes, TTextoCompartido::Textos_En_Tabla());
}

// A text given its own characters, or a piece of them, stays right while
// the old text is let go.
TEST(TextoCompartido, AssigningItsOwnCharacters) {
  TTextoCompartido t("Pin, Green");
  t = t.c_str();
  EXPECT_STREQ("Pin, Green", t.c_str());
  t = t.c_str() + 5;
  EXPECT_STREQ("Green", t.c_str());
  const TTextoCompartido& mismo = t;
  t = mismo;
  EXPECT_STREQ("Green", t.c_str());
}

