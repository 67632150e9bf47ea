/*
 * Exercises the editing side of DString: splitting, searching, accent folding, replacing,
 * trimming, case changes and hexadecimal or URL forms. Where a test has a table, each row builds a
 * new string, and SCOPED_TRACE names the row that fails. Elsewhere one string often passes through
 * several calls, so each expectation rests on the edits before it and the order of the lines
 * matters. Letters above 127 are written as single CP1252 bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/VectorI.hpp"

namespace {

// Starts from a new vector, so no words of an earlier row can remain, and copies them out so that
// EXPECT_EQ compares whole lists, number of words included.
std::vector<std::string> Palabras(const char* text, const char* seps, int max, bool keep_empty) {
  Vector<DString> v(4, 4);
  DString(text).Separa_En_Palabras(seps, v, max, keep_empty);
  std::vector<std::string> r;
  for (int i = 0; i < v.Numero(); i++) r.push_back(v[i].c_str());
  return r;
}

using Lista = std::vector<std::string>;

}  // namespace

// A max of -1 sets no limit. With max 2, "a,b,c" gives "a" and then everything left, separators
// included: "b,c". Without keep_empty a leading separator is not dropped but stays in the first
// word, so ",a,b" gives ",a" and "b".
TEST(DStringEdit, SplitIntoWords) {
  struct Caso {
    const char* legend;
    const char* text;
    const char* seps;
    int max;
    bool keep_empty;
    Lista expected;
  } casos[] = {
      {"leading separator starts the first word", ",a,b", ",", -1, false, {",a", "b"}},
      {"leading separator keeps an empty word", ",a,b", ",", -1, true, {"", "a", "b"}},
      {"empty words dropped", "a,,b", ",", -1, false, {"a", "b"}},
      {"empty words kept", "a,,b", ",", -1, true, {"a", "", "b"}},
      {"trailing separator gives no last word", "a,b,", ",", -1, true, {"a", "b"}},
      {"rest joins the last word", "a,b,c", ",", 2, false, {"a", "b,c"}},
      {"limit of one", "a,b,c", ",", 1, false, {"a,b,c"}},
      {"empty text", "", ",", -1, true, {}},
      {"two separators", "x y;z", " ;", -1, false, {"x", "y", "z"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.expected, Palabras(c.text, c.seps, c.max, c.keep_empty));
  }
  Vector<DString> v(4, 4);
  DString(" a , b ,c").Separa_En_Palabras_SinEspacios(",", v);
  // Stops the test here on a wrong count, before v is indexed.
  ASSERT_EQ(3, v.Numero());
  EXPECT_STREQ("a", v[0].c_str());
  EXPECT_STREQ("b", v[1].c_str());
  // A limit of 0 on a non-empty text is the container's index error.
  EXPECT_THROW(DString("a,b").Separa_En_Palabras(",", v, 0, false), TErrorQOR);
}

// The third argument asks for whole words, so "RIO" is not found in "RIOS". The last flag alone
// lets the '-' of "SAN-JUAN" match a blank. Results count from the start of the text, not from the
// starting position: the search from 1 gives 4 for "EBRO".
TEST(DStringEdit, AccentInsensitiveSearch) {
  DString rio("R\xEDo Ebro");  // "Río Ebro"
  EXPECT_EQ(0, rio.strstrpos("RIO", 0, false, true, true));
  EXPECT_EQ(0, rio.strstrpos("RIO", 0, true, true, true));
  EXPECT_EQ(-1, rio.strstrpos("RIO", 0, false, false, false));
  EXPECT_EQ(4, rio.strstrpos("EBRO", 1, true, true, true));
  EXPECT_EQ(-1, DString("RIOS").strstrpos("RIO", 0, true, false, false));
  EXPECT_EQ(1, DString("0X0").strstrpos("X", 0, true));  // 0 is not a word character
  EXPECT_EQ(-1, DString("1X1").strstrpos("X", 0, true));
  EXPECT_EQ(0, DString("SAN-JUAN").strstrpos("SAN JUAN", 0, false, false, true));
  EXPECT_EQ(-1, DString().strstrpos("a"));
  // A start beyond the 8 characters finds nothing.
  EXPECT_EQ(-1, rio.strstrpos("o", 40));
}

// The two tables differ. The first leaves bytes it has no letter for, such as \xC3, and returns
// whether it changed anything, hence false the second time. The second turns such bytes into '-',
// and also the capital \xD1, though the small \xF1 becomes 'n'. The literals are split because a
// hexadecimal escape would take the letters a to f after it as digits.
TEST(DStringEdit, AccentTables) {
  DString s("\xD1" "and\xFA \xC3" "x");  // "Ñandú Ãx"
  DString plano(s);
  EXPECT_TRUE(s.SimplificaAcentosEnyesEtc());
  EXPECT_STREQ("Nandu \xC3x", s.c_str());
  EXPECT_FALSE(s.SimplificaAcentosEnyesEtc());
  plano.Elimina_Caracteres_128();
  EXPECT_STREQ("-andu -x", plano.c_str());
  DString alemana("Stra\xDF" "e \xF1" "\x80");
  alemana.Elimina_Caracteres_128();
  EXPECT_STREQ("Strase n-", alemana.c_str());
}

// Two rules meet here. Text joined up by a replacement is searched again: "aab" becomes "ab", then
// "b", which counts 2. Yet a new text that holds the old one is not replaced within itself, or "a"
// to "aa" would never end; "aa" stops at "aaaa" after 2.
TEST(DStringEdit, ReplacementIsBounded) {
  struct Caso {
    const char* legend;
    const char* text;
    const char* old_text;
    const char* new_text;
    bool whole_word;
    int count;
    const char* expected;
  } casos[] = {
      {"same texts change nothing", "abab", "ab", "ab", false, 0, "abab"},
      {"plain", "a-b-c", "-", "+", false, 2, "a+b+c"},
      {"search restarts at the beginning", "aab", "ab", "b", false, 2, "b"},
      {"replacement holds the old text", "x%1y%1", "%1", "[%1]", false, 2, "x[%1]y[%1]"},
      {"replacement doubles the old text", "aa", "a", "aa", false, 2, "aaaa"},
      {"whole words only", "cat catalog cat", "cat", "dog", true, 2, "dog catalog dog"},
      {"empty old text", "abc", "", "x", false, 0, "abc"},
      {"removal", "a, b, c", ", ", "", false, 2, "abc"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString s(c.text);
    EXPECT_EQ(c.count, s.Sustituye(c.old_text, c.new_text, c.whole_word));
    EXPECT_STREQ(c.expected, s.c_str());
  }
  DString t("a.b.c");
  EXPECT_EQ(2, t.Sustituye('.', '/'));
  EXPECT_STREQ("a/b/c", t.c_str());
  EXPECT_EQ(0, t.Sustituye('/', '/'));
}

// The result tells whether the opening mark was there, not whether the text changed: "abc]def"
// returns false and is still cut to "abc". Whatever follows the closing mark is dropped, and outer
// blanks go even when there are no quotes.
TEST(DStringEdit, BlanksAndEnclosures) {
  struct Caso {
    const char* legend;
    const char* text;
    bool (DString::*op)();
    bool result;
    const char* expected;
  } casos[] = {
      {"quotes", "  \"abc\"  ", &DString::Saca_Comillas, true, "abc"},
      {"closing quote only", "abc\"", &DString::Saca_Comillas, false, "abc"},
      {"no quotes", " abc ", &DString::Saca_Comillas, false, "abc"},
      {"angle brackets", "<a@b>", &DString::Saca_Comillas_MayorMenor, true, "a@b"},
      {"brackets", "[abc]def", &DString::Saca_Corchetes, true, "abc"},
      {"closing bracket only", "abc]def", &DString::Saca_Corchetes, false, "abc"},
      {"no bracket", "abc", &DString::Saca_Corchetes, false, "abc"},
      {"parentheses use the last", "(a(b)c)x", &DString::Saca_Parententesis, true, "a(b)c"},
      {"lone quote", "\"", &DString::Saca_Comillas, false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString s(c.text);
    // The parentheses around s.*c.op are needed, as a call binds tighter than .* does.
    EXPECT_EQ(c.result, (s.*c.op)());
    EXPECT_STREQ(c.expected, s.c_str());
  }
  EXPECT_TRUE(DString("[a]").Es_String_Corchetes());
  EXPECT_FALSE(DString("[]").Es_String_Corchetes());

  DString t(" \t x y \t ");
  t.TrimLeft();
  EXPECT_STREQ("x y \t ", t.c_str());
  t.Saca_EspaciosTabs_AntesDespues();
  EXPECT_STREQ("x y", t.c_str());
  t = "\r\nline\r\n";
  t.Saca_Returns_AntesDespues();
  EXPECT_STREQ("line", t.c_str());
  t = "   ";
  t.Saca_Espacios_AntesDespues();
  EXPECT_TRUE(t.IsEmpty());

  int a, b;
  // Finds the first pair with no other inside: in "f(g(x), y)" the positions 3 and 5. A closing
  // parenthesis without an opening one still returns true, with a at -1; an opening one never
  // closed returns false.
  EXPECT_TRUE(DString("f(g(x), y)").Busca_Parentesis_Internos(a, b));
  EXPECT_EQ(3, a);
  EXPECT_EQ(5, b);
  EXPECT_FALSE(DString("f(x").Busca_Parentesis_Internos(a, b));
  EXPECT_TRUE(DString("x)").Busca_Parentesis_Internos(a, b));
  EXPECT_EQ(-1, a);
  EXPECT_EQ(1, b);
}

TEST(DStringEdit, CaseAndRemoval) {
  DString s("hello W\xF6rld");
  s.A_Mayusculas();
  EXPECT_STREQ("HELLO W\xF6RLD", s.c_str());  // 128 and above unchanged
  // With false the first character keeps its capital while the rest is lowered.
  s.A_Minusculas(false);
  EXPECT_STREQ("Hello w\xF6rld", s.c_str());
  s = "&file";
  // The leading '&' is passed over, so the capital goes to the 'f'.
  s.Primera_Letra_Mayusculas();
  EXPECT_STREQ("&File", s.c_str());
  EXPECT_STREQ("File", s.Elimina_Umpersand());
  EXPECT_FALSE(s.Elimina_Caracter('z'));
  EXPECT_TRUE(s.Elimina_Caracter('l'));
  EXPECT_STREQ("Fie", s.c_str());
  s = "a-b_c-d";
  EXPECT_TRUE(s.Elimina_Caracter_Todos('-'));
  EXPECT_STREQ("ab_cd", s.c_str());
  // The argument is a set of characters, not a text: '_' and 'd' go separately.
  EXPECT_TRUE(s.Elimina_Caracteres_Todos("_d"));
  EXPECT_STREQ("abc", s.c_str());
}

TEST(DStringEdit, WordsAndAssignments) {
  // The blank inside the quotes does not end the word, so the next one starts at 6, the 'c'.
  // Trailing blanks alone give -1.
  EXPECT_EQ(6, DString("\"a b\" c  d").Obten_Siguiente_Palabra(" "));
  EXPECT_EQ(-1, DString("abc   ").Obten_Siguiente_Palabra(" "));
  DString n, v;
  // Splits at the first '=', so the value may hold others. An empty name or a missing '=' fails.
  EXPECT_TRUE(DString("key=a=b").Separa_Por_Asignacion(n, v));
  EXPECT_STREQ("key", n.c_str());
  EXPECT_STREQ("a=b", v.c_str());
  EXPECT_FALSE(DString("=x").Separa_Por_Asignacion(n, v));
  EXPECT_FALSE(DString("x").Separa_Por_Asignacion(n, v));
}

TEST(DStringEdit, HexUrlAndBody) {
  DString h("4142");
  int n = 0;
  EXPECT_TRUE(h.SacaHex(n));
  EXPECT_STREQ("AB", h.c_str());
  EXPECT_EQ(2, n);
  DString impar("414");
  // An odd number of digits is refused and the text stays as it was.
  EXPECT_FALSE(impar.SacaHex(n));
  EXPECT_STREQ("414", impar.c_str());

  // Bytes with a NUL inside survive the hexadecimal form.
  DString bin;
  bin.memcpy("\x01\x00\xFF", 3);
  EXPECT_STREQ("0100FF", bin.PasaHexL(3).c_str());
  DString todo("Az");
  EXPECT_STREQ("417A", todo.PasaHexL(-1).c_str());
  // Converts in place and keeps just the one character asked for: 'A' is 41 and the 'z' is lost.
  todo.PasaHex(1);
  EXPECT_STREQ("41", todo.c_str());

  DString u("a b/c\xE9");
  u.Codifica_String_url();
  EXPECT_STREQ("a b%2Fc%E9", u.c_str());

  DString html("<HTML><BODY>\r\n42\r\n</BODY></HTML>");
  // The line breaks around the body are dropped with the tags. When nothing is selected, the text
  // is left alone.
  EXPECT_TRUE(html.Select_Body_url());
  EXPECT_STREQ("42", html.c_str());
  DString sin("<body>x</body>");
  EXPECT_FALSE(sin.Select_Body_url());
  EXPECT_STREQ("<body>x</body>", sin.c_str());
}
