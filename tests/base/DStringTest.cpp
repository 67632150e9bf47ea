/*
 * Pins down how DString manages its storage, formats and reads numbers, compares, searches and
 * cuts text, and converts to and from wide characters and binary records, along with the helpers
 * DUString, VecDString and throw_str. The storage tests keep the pointer from c_ptr() and compare
 * it after an operation: the same pointer means the block was reused, another means it was
 * replaced. Many tests carry one string through successive steps, so an added or moved line
 * changes what later expectations see.
 */
#include "base/DString.hpp"

#include <gtest/gtest.h>

#include <utility>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/DUString.hpp"
#include "base/VecDString.hpp"
#include "base/ErrorQOR.hpp"

// A string without storage returns null from c_ptr() but a shared empty text from c_str().
// DString's own == takes a null pointer as "", whereas the CDString view tells the two apart.
TEST(DString, EmptyStringHasNoStorage) {
  DString s;
  EXPECT_EQ(nullptr, s.c_ptr());
  EXPECT_EQ(CDString::Get_str_null(), s.c_str());
  EXPECT_EQ(0, s.strlen());
  EXPECT_TRUE(s == "");
  EXPECT_TRUE(s == static_cast<const char*>(nullptr));

  // The read-only view's == is pointer-aware.
  const CDString& sin = s;
  EXPECT_TRUE(sin == nullptr);
  DString con;
  // Empty() on a new string leaves it with an empty text, so the view no longer equals nullptr.
  con.Empty();
  const CDString& vista = con;
  EXPECT_FALSE(vista == nullptr);
  EXPECT_TRUE(vista == "");
}

// Assigning "" reuses the block a string already has and makes none for a string without one; both
// return the string itself.
TEST(DString, AssigningEmptyTextKeepsOrAvoidsStorage) {
  DString con("abc");
  const char* antes = con.c_ptr();
  EXPECT_EQ(&con, &(con = ""));
  EXPECT_EQ(antes, con.c_ptr());
  EXPECT_EQ(0, con.strlen());

  DString sin;
  EXPECT_EQ(&sin, &(sin = ""));
  EXPECT_EQ(&sin, &(sin = static_cast<const char*>(nullptr)));
  EXPECT_EQ(nullptr, sin.c_ptr());

  // A copy of a source with storage has storage, also for "".
  DString copia(con);
  EXPECT_NE(nullptr, copia.c_ptr());
  DString copia_sin(sin);
  EXPECT_EQ(nullptr, copia_sin.c_ptr());
}

// A first block holds n + 13 characters; growth to (n + 2) * 3 / 2 + 11.
TEST(DString, StorageGrowsByHalfAgainPlusEleven) {
  DString s("abc");  // capacity 16: texts up to 14 characters fit
  const char* bloque = s.c_ptr();
  while (s.strlen() < 14) s += 'x';
  EXPECT_EQ(bloque, s.c_ptr());
  s += 'x';  // 15 + 2 > 16: capacity becomes 17 * 3 / 2 + 11 = 36
  EXPECT_NE(bloque, s.c_ptr());
  // A capacity of 36 leaves room for 34 characters, as two places stay reserved, so the 35th is
  // the one that moves the text.
  bloque = s.c_ptr();
  while (s.strlen() < 34) s += 'y';
  EXPECT_EQ(bloque, s.c_ptr());
  s += 'y';
  EXPECT_NE(bloque, s.c_ptr());
  // 3 + 12 + 20 = 35 characters, which have come through two changes of block.
  EXPECT_EQ(std::string("abc") + std::string(12, 'x') + std::string(20, 'y'), s.c_str());
}

// A text kept as read takes storage of its own size (its length + 2, as
// every block has room for two more, rounded up to the block's size: 10
// for texts of up to 8 characters): a few characters more grow it as any
// block grows.
TEST(DString, AsignaJustoTakesStorageOfTheTextsSize) {
  // 7 + 13 = 20, and the 10 characters after the append need 12.
  DString holgado("W000001");  // capacity 20: three characters more fit
  const char* bloque = holgado.c_ptr();
  holgado += "xyz";
  EXPECT_EQ(bloque, holgado.c_ptr());

  DString justo;
  EXPECT_EQ(&justo, &justo.Asigna_Justo("W000001"));  // capacity 9 or 10
  EXPECT_STREQ("W000001", justo.c_str());
  bloque = justo.c_ptr();
  justo += "xyz";  // 10 + 2 > 10
  EXPECT_NE(bloque, justo.c_ptr());
  EXPECT_STREQ("W000001xyz", justo.c_str());

  // Storage that holds the text is kept, also for a piece of itself.
  DString largo("a text longer than the one that follows");
  bloque = largo.c_ptr();
  // The source lies inside the block being written, so the characters must be moved in a way that
  // bears the overlap.
  largo.Asigna_Justo(largo.c_str() + 2);
  EXPECT_EQ(bloque, largo.c_ptr());
  EXPECT_STREQ("text longer than the one that follows", largo.c_str());
  largo.Asigna_Justo("short");
  EXPECT_EQ(bloque, largo.c_ptr());
  EXPECT_STREQ("short", largo.c_str());

  // A longer text than the storage holds: new storage of its size, with
  // the old storage's precision.
  DString corto;
  corto.Asigna_Justo("ab");
  corto.SetPrecision_Floats(3);
  bloque = corto.c_ptr();
  DString otro("abcdefghijklmnopqrst");
  // 20 characters need 22 places and the block for "ab" has about 10, so it has to be replaced.
  corto.Asigna_Justo(otro.c_str());
  EXPECT_NE(bloque, corto.c_ptr());
  EXPECT_STREQ("abcdefghijklmnopqrst", corto.c_str());
  corto << 0.5;  // the storage's precision goes along, also as it grows
  EXPECT_STREQ("abcdefghijklmnopqrst0.500", corto.c_str());

  // "" and null empty the text, keeping its storage; none is made.
  bloque = corto.c_ptr();
  corto.Asigna_Justo("");
  EXPECT_EQ(bloque, corto.c_ptr());
  EXPECT_STREQ("", corto.c_str());
  DString nada;
  nada.Asigna_Justo(nullptr);
  nada.Asigna_Justo("");
  EXPECT_EQ(nullptr, nada.c_ptr());
}

// The first row's 0 is not used: fijar false leaves the string untouched, which gives one decimal,
// while the last row really sets 0 and gives none. A negative precision leaves the format to C's
// default of six decimals.
TEST(DString, FloatPrecisionWhenAppending) {
  struct Caso {
    const char* legend;
    bool fijar;
    int precision;
    const char* expected;
  } casos[] = {
      {"fresh string: one decimal", false, 0, "1.2"},
      {"three decimals", true, 3, "1.235"},
      {"negative: C default", true, -1, "1.234560"},
      {"zero decimals", true, 0, "1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString s;
    if (c.fijar) s.SetPrecision_Floats(c.precision);
    s << 1.23456;
    EXPECT_STREQ(c.expected, s.c_str());
    DString f;
    if (c.fijar) f.SetPrecision_Floats(c.precision);
    f << 1.23456f;
    EXPECT_STREQ(c.expected, f.c_str());
  }
}

// The precision belongs to the storage, not to the text. It survives the growth of s, the copy
// starts again at one decimal, and assigning copia to s brings in "2.0" but still prints 0.5 as
// "0.500".
TEST(DString, PrecisionTravelsWithStorageButNotWithCopies) {
  DString s;
  s.SetPrecision_Floats(3);
  s = "a very long text that makes the storage grow: ";
  s << 2.0;
  EXPECT_STREQ("a very long text that makes the storage grow: 2.000", s.c_str());
  DString copia(s);
  copia = "";
  copia << 2.0;
  EXPECT_STREQ("2.0", copia.c_str());
  s = copia;  // assigning a text does not take the source's precision
  s << 0.5;
  EXPECT_STREQ("2.00.500", s.c_str());
}

// A string moved into a new one, or into one without storage, takes the
// source's characters but not its precision, as a copy does; one with
// storage keeps its own.
TEST(DString, MovedStringsDoNotTakeThePrecision) {
  // The source is set to 5 decimals, so "2.00000" in a result would show that its precision had
  // come along. Each function returns a std::string because its local DString dies on return.
  struct Caso {
    const char* legend;
    std::string (*mueve)(DString&);  // the text after "<< 2.0"
    const char* esperado;
  } casos[] = {
      {"move construction",
       [](DString& s) {
         DString d(std::move(s));
         d << 2.0;
         return std::string(d.c_str());
       },
       "t=2.0"},
      {"move assignment into a string without storage",
       [](DString& s) {
         DString d;
         d = std::move(s);
         d << 2.0;
         return std::string(d.c_str());
       },
       "t=2.0"},
      {"move assignment into a string with storage of precision 3",
       [](DString& s) {
         DString d("x");
         d.SetPrecision_Floats(3);
         d = std::move(s);
         d << 2.0;
         return std::string(d.c_str());
       },
       "t=2.000"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString s;
    s.SetPrecision_Floats(5);
    s << "t=";
    EXPECT_EQ(c.esperado, c.mueve(s));
  }
}

// The casts choose the overload: (char)65 appends 'A' where plain 65 appends its digits. A bool
// gives 1 or 0, and a null text appends nothing. 18446744073709551615 is the largest 64-bit
// unsigned value, so it must not pass through a signed type.
TEST(DString, StreamOutput) {
  DString s;
  s << (char)65 << ' ' << 65 << ' ' << true << false << ' ' << (short)-7 << ' ' << 4000000000u
    << ' ' << -5000000000L << ' ' << 18446744073709551615ul << ' ' << (unsigned char)'z'
    << (const char*)nullptr << DString("!");
  EXPECT_STREQ("A 65 10 -7 4000000000 -5000000000 18446744073709551615 z!", s.c_str());
}

TEST(DString, DsprintfGrowsToFitAndNeverCuts) {
  std::string largo(5000, 'q');
  DString s;
  // The result is the length of the text: '<', 5000 letters, '>' and "07" make 5004.
  EXPECT_EQ(5004, s.Dsprintf("<%s>%02d", largo.c_str(), 7));
  EXPECT_EQ("<" + largo + ">07", s.c_str());

  // The arguments may be the string itself.
  s = "abc";
  s.Dsprintf("%s-%s", s.c_str(), s.c_str());
  EXPECT_STREQ("abc-abc", s.c_str());
  std::string grande(300, 'w');
  s = grande.c_str();
  // The 600 characters do not fit where the 300 are, so the block must grow while the arguments
  // still point into the old one. Releasing or overwriting it before formatting would spoil them.
  s.Dsprintf("%s%s", s.c_str(), s.c_str());
  EXPECT_EQ(grande + grande, s.c_str());

  // Float formats of the stream operators grow too.
  DString f;
  f.SetPrecision_Floats(-1);
  f << 1e300;
  EXPECT_EQ(301u + 1u + 6u, std::string(f.c_str()).size());  // 1e300 has 301 digits
}

// The digits are a total width for sign and figures, without the point. For 12.3456 with 4, two go
// to the integer part and two are left as decimals; for -1.5 with 3, the sign and the 1 leave one.
// The integer part is not cut: 12345.6 with 3 rounds to "12346". Starting from "old" shows that
// the text is replaced, not appended to.
TEST(DString, PrintFloatCifras) {
  struct Caso {
    const char* legend;
    double x;
    int digits;
    const char* expected;
  } casos[] = {
      {"example", 12.3456, 4, "12.35"},
      {"minus sign counts", -1.5, 3, "-1.5"},
      {"integer part longer than digits", 12345.6, 3, "12346"},
      {"small number", 0.123456, 3, "0.12"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString s("old");
    s.Print_Float_Cifras(c.x, c.digits);
    EXPECT_STREQ(c.expected, s.c_str());
  }
}

// The sign of Strcmpi is no ordering when the string is empty: against "x" it gives 1, though the
// operator < puts the empty string before "a". Code that sorts should use the operators, which
// keep the empty text first.
TEST(DString, Comparisons) {
  DString abc("abc"), vacio;
  EXPECT_EQ(0, abc.Strcmpi("ABC"));
  EXPECT_EQ(-1, abc.Strcmpi("abcd"));
  EXPECT_NE(0, abc.Strcmpi("abd"));
  EXPECT_EQ(0, vacio.Strcmpi(""));
  EXPECT_EQ(1, vacio.Strcmpi("x"));
  EXPECT_EQ(1, abc.Strcmpi(nullptr));
  EXPECT_EQ(0, abc.CompareNoCase(L"AbC"));
  EXPECT_EQ(-1, Dstrcmpi("Rio", "rios"));
  EXPECT_EQ(0, Dstrcmpi("RIO", "rio"));
  EXPECT_EQ(0, Dstrncmpi("RIOS", "rio", 3));
  // Case must be ignored for this to hold: as plain bytes 'a' (97) comes after 'B' (66).
  EXPECT_LT(Dstrncmpi("a", "B", 1), 0);

  EXPECT_TRUE(vacio < "a");
  EXPECT_FALSE(abc < "");
  EXPECT_FALSE(vacio < "");
  EXPECT_TRUE(abc > "");
  EXPECT_FALSE(vacio > "");
  EXPECT_FALSE(vacio > "a");
  EXPECT_TRUE(abc < DString("abd"));
  EXPECT_TRUE(DString("b") > abc);
  EXPECT_TRUE(abc != "abd");

  // strncmp: a null argument is 0 only for an empty text; an empty text
  // against any non-null argument is 1.
  EXPECT_EQ(1, vacio.strncmp("", 1));
  EXPECT_EQ(0, vacio.strncmp(nullptr, 1));
  EXPECT_EQ(1, abc.strncmp(nullptr, 1));
  EXPECT_EQ(0, abc.strncmp("abx", 2));
}

// Ties go towards minus infinity, not away from zero as in std::round: 0.5 gives 0 and -0.5 gives
// -1. The results are those of the ceiling of x - 0.5: for -2.5 that is -3.
TEST(DString, RoundIntTiesGoDown) {
  struct Caso {
    double x, expected;
  } casos[] = {{0.5, 0}, {1.5, 1}, {2.5, 2}, {-0.5, -1}, {-2.5, -3},
               {2.4, 2}, {-2.6, -3}, {-2.4, -2}, {7, 7}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(c.expected, RoundInt(c.x));
  }
  // The second argument is the tolerance: 3.0000001 is 1e-7 from an integer, within 1e-6, but 2.5
  // is 0.5 away, beyond 0.4.
  EXPECT_TRUE(EsInt(3.0000001, 1e-6));
  EXPECT_FALSE(EsInt(2.5, 0.4));
}

// The second argument differs between these calls. Mid takes a count, so (2, 3) gives three
// characters. Mid2 takes the last position, included, so (1, 2) gives "bc" and (2, 1) nothing.
// SubString also takes a position, cut down to the text's length when larger.
TEST(DString, Pieces) {
  DString s("abcdef");
  EXPECT_STREQ("cdef", s.SubString(2, 100).c_str());
  EXPECT_STREQ("", s.SubString(7, 9).c_str());
  EXPECT_STREQ("", s.SubString(4, 2).c_str());
  EXPECT_STREQ("bc", DString("abcd").Mid2(1, 2).c_str());
  EXPECT_STREQ("", DString("abcd").Mid2(2, 1).c_str());
  EXPECT_STREQ("cde", s.Mid(2, 3).c_str());
  EXPECT_STREQ("", DString().SubString(0, 3).c_str());

  DString t("key=value");
  // Cuts the text at the character found and returns where it was, which is the new length.
  EXPECT_EQ(3, t.Caracter_Final('='));
  EXPECT_STREQ("key", t.c_str());
  EXPECT_EQ(-1, t.Caracter_Final('#'));

  t = "abcdef";
  t.SkipFirsts(2);
  EXPECT_STREQ("cdef", t.c_str());
  t.SkipFirsts(4);
  EXPECT_STREQ("", t.c_str());

  t = "abef";
  t.Inserta("cd", 2);
  EXPECT_STREQ("abcdef", t.c_str());
  // Position 7 lies beyond the end of the 6 characters, so nothing is inserted.
  t.Inserta("zz", 7);
  EXPECT_STREQ("abcdef", t.c_str());
  // Opening the gap at 0 shifts the very characters to be inserted, so "ef" must be kept aside or
  // found again after the move.
  t.Inserta(t.c_str() + 4, 0);  // from inside itself
  EXPECT_STREQ("efabcdef", t.c_str());
  EXPECT_EQ('f', t.Ultimo_Caracter());
  EXPECT_EQ(0, DString().Ultimo_Caracter());
}

// With two arguments the starting position comes first, but the result still counts from the
// beginning of the text. As in C, the terminator can be searched for and is found at the length,
// 7. In memchr the number is how many characters to look at: 3 stops just before the ';' at
// position 3.
TEST(DString, Searches) {
  DString s("a,b;c,d");
  EXPECT_EQ(1, s.strchr(','));
  EXPECT_EQ(5, s.strchr(2, ','));
  EXPECT_EQ(5, s.strchr_inv(','));
  EXPECT_EQ(7, s.strchr('\0'));
  EXPECT_EQ(3, s.strchrs(2, ";,"));
  EXPECT_EQ(-1, s.strchrs(0, ""));
  EXPECT_EQ(4, s.strstr("c,"));
  EXPECT_EQ(-1, s.strstr("x"));
  EXPECT_EQ(2, s.Cuenta_Caracter(','));
  EXPECT_EQ(3, s.memchr(';', 7));
  EXPECT_EQ(-1, s.memchr(';', 3));
  DString vacio;
  EXPECT_EQ(0, vacio.strchr('\0'));
  EXPECT_EQ(-1, vacio.strchr(','));
  EXPECT_EQ(-1, vacio.strchr(0, ','));
  EXPECT_EQ(-1, vacio.strstr(""));
  // The const reference selects the reading operator[], which gives 0 past the end and, as the
  // last check shows, makes no storage.
  const DString& lectura = vacio;
  EXPECT_EQ(0, lectura[5]);
  EXPECT_EQ(nullptr, vacio.c_ptr());
}

TEST(DString, WritablePositionsNeverOverflow) {
  DString s;
  // The writing operator[] makes room up to the position asked for. Position 0 still holds 0, so
  // the length stays 0.
  s[20] = 'x';
  EXPECT_EQ(0, s.strlen());  // the text stays empty until terminated
  DString t;
  t.rellena('-', 3);
  // After raw filling or copying by position, the caller writes the terminator itself, here and
  // after memcat.
  t[3] = 0;
  EXPECT_STREQ("---", t.c_str());
  t.memcat(3, "ab", 2);
  t[5] = 0;
  EXPECT_STREQ("---ab", t.c_str());
  t.strncpy("hello", 3);
  EXPECT_STREQ("hel", t.c_str());
  // The lowest int, spelt as a subtraction because 2147483648 does not fit an int. Its sign cannot
  // simply be flipped, so the conversion must handle it apart.
  t.itoa(-2147483647 - 1);
  EXPECT_STREQ("-2147483648", t.c_str());
  char* buf = t.pchar(100);
  std::snprintf(buf, 110, "%s", std::string(109, 'k').c_str());
  // The length follows what was written through the raw pointer, with no call to announce it.
  EXPECT_EQ(109, t.strlen());
}

// strncpy: the first n characters of s, or those before a NUL within them;
// every position up to n is 0 after them (the buffer is read as fixed
// width), whatever the string held before.
TEST(DString, StrncpyStopsAtANulAndZeroesUpToN) {
  struct Caso {
    const char* legend;
    const char* s;  // null: a null pointer
    int n;
    const char* texto;
  } casos[] = {
      {"shorter n", "hello", 3, "hel"},
      {"n the length", "hello", 5, "hello"},
      {"a NUL before n", "ab", 6, "ab"},
      {"n 0", "hello", 0, ""},
      {"null text", nullptr, 4, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // A longer old text, so that characters left behind would show: for "ab" with n 6, positions 2
    // to 6 held '2' to '6' and must now be 0.
    DString t("0123456789abcdef");
    t.strncpy(c.s, c.n);
    EXPECT_STREQ(c.texto, t.c_str());
    for (int i = static_cast<int>(std::strlen(c.texto)); i <= c.n; ++i) EXPECT_EQ(0, t.c_str()[i]) << i;
  }
  DString propio("abcdef");
  propio.strncpy(propio.c_str() + 2, 3);
  EXPECT_STREQ("cde", propio.c_str());
}

// The source of each append or assignment is the string's own block, which may move or be
// overwritten meanwhile. "ab" doubles to "abab", and its tail "bab" makes "ababbab".
TEST(DString, AppendingItself) {
  DString s("ab");
  s += s;
  s += s.c_str() + 1;
  EXPECT_STREQ("ababbab", s.c_str());
  s = s.c_str() + 2;
  EXPECT_STREQ("abbab", s.c_str());
  // The + builds a new string and leaves s alone, or the next line would see the '!' too.
  EXPECT_STREQ("abbab!", (s + '!').c_str());
  EXPECT_STREQ("abbabx", (s + "x").c_str());
  // Appending a NUL adds nothing to the length.
  s += '\0';
  EXPECT_EQ(5, s.strlen());
}

// Each >> takes the text up to the first blank and removes both. A leading blank means an empty
// word: the number is 0 and the rest is lost as well. Starting v at -1 shows that 0 is really
// stored when there is no number.
TEST(DString, StreamInputTakesTheFirstWord) {
  struct Caso {
    const char* legend;
    const char* text;
    int number;
    const char* rest;
  } casos[] = {
      {"blank inside", "12 34", 12, "34"},
      {"no blank", "1234", 1234, ""},
      {"leading blank empties", " 34", 0, ""},
      {"not a number", "abc def", 0, "def"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    DString s(c.text);
    int v = -1;
    s >> v;
    EXPECT_EQ(c.number, v);
    EXPECT_STREQ(c.rest, s.c_str());
  }
  DString s("1.5 -2.25 1 0 70000 4000000000 tail");
  double d;
  float f;
  bool b1, b2;
  short sh;
  unsigned long ul;
  s >> d >> f >> b1 >> b2 >> sh >> ul;
  EXPECT_EQ(1.5, d);
  EXPECT_EQ(-2.25f, f);
  EXPECT_TRUE(b1);
  EXPECT_FALSE(b2);
  // 70000 does not fit a 16-bit short and keeps its low bits: 70000 - 65536 = 4464.
  EXPECT_EQ(static_cast<short>(70000), sh);
  EXPECT_EQ(4000000000ul, ul);
  DString rest;
  s >> rest;
  EXPECT_STREQ("tail", rest.c_str());
  EXPECT_TRUE(s.IsEmpty());
  char c = 'x';
  DString t("qrs");
  // A char receives the first letter, yet the whole word is consumed.
  t >> c;
  EXPECT_EQ('q', c);
  EXPECT_TRUE(t.IsEmpty());
}

TEST(DString, TextToNumber) {
  EXPECT_EQ(-42, DString("-42abc").atoi());
  EXPECT_EQ(0, DString().atoi());
  // Decimal text out of range stops at the largest int, while eight hexadecimal digits wrap:
  // FFFFFFFF gives -1.
  EXPECT_EQ(2147483647, DString("99999999999").atoi());
  EXPECT_EQ(255, DString("ff").ahextoi());
  EXPECT_EQ(-1, DString("FFFFFFFF").ahextoi());
  EXPECT_EQ(0, DString().ahextoi());
  EXPECT_EQ(1500.0, DString("1.5e3").atof());
  EXPECT_EQ(0.0, DString().atof());
  EXPECT_EQ(0.0, DString("x").atof_formula());
  EXPECT_EQ(-0.25, Datof(" -0.25", false));
}

TEST(DString, WideText) {
  // "Río 40º" in CP1252
  DString s(L"R\u00EDo 40\u00BA \u20AC \u4E2D");
  // The euro sign has its own CP1252 byte, 80, while the Chinese character has none and becomes
  // '?'. The way back therefore yields '?' too, not the original.
  EXPECT_STREQ("R\xEDo 40\xBA \x80 ?", s.c_str());

  // n = -1 converts the whole text however long.
  std::wstring largo(200, L'\u00E9');
  DString l;
  l.Lee_Unicode(largo.c_str(), -1);
  EXPECT_EQ(std::string(200, '\xE9'), l.c_str());
  // A null text empties the string, whatever the count says.
  l.Lee_Unicode(nullptr, 5);
  EXPECT_TRUE(l.IsEmpty());
  l = L"abc";
  l += L"\u00F1";
  EXPECT_STREQ("abc\xF1", l.c_str());

  wchar_t* w = s.AllocSysString();
  EXPECT_EQ(std::wstring(L"R\u00EDo 40\u00BA \u20AC ?"), w);
  // The wide copy belongs to the caller and is released with its matching function.
  FreeSysString(w);

  DUString u("Espa\xF1" "a");
  EXPECT_EQ(6, u.strlen());
  EXPECT_EQ(std::wstring(L"Espa\u00F1a"), static_cast<wchar_t*>(u));
  DUString corto("abcdef", 3);
  EXPECT_EQ(std::wstring(L"abc"), static_cast<wchar_t*>(corto));
  // The size counts the terminator: 4 places hold 3 letters, so a longer text is cut to "abc".
  DUString fijo(4);
  EXPECT_EQ(0, fijo.strlen());
  fijo = "abcdef";
  EXPECT_EQ(std::wstring(L"abc"), static_cast<wchar_t*>(fijo));
}

// A record is a two-byte length, low byte first, then the characters without a terminator. An
// empty string is stored as length 0 and reads back as a success.
TEST(DString, BinaryRecord) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(nullptr, f);
  DString("hola").Grava(f);
  DString().Grava(f);
  DString("too long").Grava(f);
  // A stream needs repositioning between writing and reading, besides going back to the first
  // record.
  std::rewind(f);
  unsigned char cab[3];
  ASSERT_EQ(3u, std::fread(cab, 1, 3, f));
  EXPECT_EQ(4, cab[0]);
  EXPECT_EQ(0, cab[1]);
  EXPECT_EQ('h', cab[2]);
  std::rewind(f);

  DString s;
  EXPECT_EQ(1, s.Lee(f, 100));
  EXPECT_STREQ("hola", s.c_str());
  EXPECT_EQ(1, s.Lee(f, 100));
  EXPECT_STREQ("", s.c_str());
  long antes = std::ftell(f);
  EXPECT_EQ(0, s.Lee(f, 3));  // stored length 8 above max 3
  // A refused record has had just its two length bytes read, so the file stands at its characters
  // and not at the next record.
  EXPECT_EQ(antes + 2, std::ftell(f));
  std::fclose(f);

  // A record cut short reads as a failure, not as garbage.
  f = std::tmpfile();
  ASSERT_NE(nullptr, f);
  // The length says 10 but 3 characters follow. The literal is split so that "abc" is not read as
  // part of the escape.
  std::fwrite("\x0A\x00" "abc", 1, 5, f);
  std::rewind(f);
  EXPECT_EQ(0, s.Lee(f, 100));
  EXPECT_TRUE(s.IsEmpty());
  std::fclose(f);
}

TEST(DString, VecDStringHandsOutPointers) {
  VecDString v(3, 40);
  v[0] = "uno";
  v[2] = "tres";
  const char** p = v.c_str();
  EXPECT_STREQ("uno", p[0]);
  EXPECT_STREQ("", p[1]);
  EXPECT_STREQ("tres", p[2]);
  VecDString w(3);
  w[1] = "x";
  // Assignment also copies the empty elements, so the "x" does not remain.
  w = v;
  EXPECT_STREQ("", w[1].c_str());
  EXPECT_STREQ("tres", w[2].c_str());
  v.reset();
  EXPECT_TRUE(v[0].IsEmpty());
}

TEST(DString, ThrowStrWithDString) {
  DString t("bad thing");
  try {
    throw_str(t);
    // Reached only if throw_str returns, which is a failure.
    FAIL();
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("bad thing", e.Texto());
    // The message is also left in the global error text, besides travelling in the exception.
    EXPECT_STREQ("bad thing", Texto_Error_Global());
  }
}
