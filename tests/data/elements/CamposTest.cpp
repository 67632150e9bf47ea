// Field lists and registered fields.
#include "data/elements/Campos.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ErrorQOR.hpp"
#include "base/ValCampo.hpp"

namespace {

// Non-const because operator>> is used on the list itself. Each entry comes out as its code, or as
// code:number, with a comma after it, so an empty list gives an empty string.
std::string Texto(TCampos& c) {
  DString s;
  c >> s;
  return s.c_str();
}

// Takes only the codes, so a comparison with this vector checks order and length but says nothing
// of numbers or sub-lists.
std::vector<int> Codigos(const TCampos& c) {
  std::vector<int> v;
  for (int i = 0; i < c.Numero(); ++i) v.push_back(c[i].codigo);
  return v;
}

// An entry without a colon gets numero -1: "5," gives code 5 and -1, while "12:3," gives code 12
// and number 3.
TEST(TCampos, TextFormRoundTrips) {
  TCampos c;
  c << "5,12:3,7,";
  ASSERT_EQ(3, c.Numero());
  EXPECT_EQ(5, c[0].codigo);
  EXPECT_EQ(-1, c[0].numero);
  EXPECT_EQ(12, c[1].codigo);
  EXPECT_EQ(3, c[1].numero);
  EXPECT_EQ(7, c[2].codigo);
  EXPECT_EQ("5,12:3,7,", Texto(c));
}

// The text is cut at commas and each part stands or falls whole: in "4:x,11," the bad number also
// loses code 4. A number that parses but is 0 or negative costs only itself, so "8:-2," is written
// back as "8,".
TEST(TCampos, ReadingAppendsAndSkipsBadParts) {
  struct {
    const char* legend;
    const char* texto;
    const char* escrito;
  } casos[] = {
      {"empty", "", ""},
      {"no final comma", "21,41", "21,41,"},
      {"empty parts", ",,6,,", "6,"},
      {"negative code", "-3,4,", "4,"},
      {"number 0 is not written", "8:0,", "8,"},
      {"negative number", "8:-2,", "8,"},
      {"not a number", "abc,9,", "9,"},
      {"trailing garbage", "9x,10,", "10,"},
      {"bad number after colon", "4:x,11,", "11,"},
      {"too large", "99999999999,12,", "12,"},
      {"empty code before colon", ":3,13,", "13,"},
      {"registered code", "10003:2,", "10003:2,"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TCampos l;
    l << c.texto;
    EXPECT_EQ(c.escrito, Texto(l));
  }
  // Reading never clears the list first. Two reads give two entries, and a null text adds nothing
  // and leaves both in place.
  TCampos l;
  l << "1,";
  l << "2:5,";
  l << nullptr;
  EXPECT_EQ("1,2:5,", Texto(l));
}

TEST(TCampos, SearchRemoveSwapAndAccessErrors) {
  TCampos c;
  c << "1,2,3,2,";
  // Codes may repeat; Busca answers the index of the first match, here 1, and -1 when there is
  // none.
  EXPECT_EQ(1, c.Busca(2));
  EXPECT_EQ(-1, c.Busca(9));
  // Elimina takes a code, not an index, and removes just the first match: 1,2,3,2 becomes 1,3,2.
  c.Elimina(2);
  EXPECT_EQ((std::vector<int>{1, 3, 2}), Codigos(c));
  c.Elimina(9);
  EXPECT_EQ(3, c.Numero());
  c.Swap(0, 2);
  EXPECT_EQ((std::vector<int>{2, 3, 1}), Codigos(c));
  c.Swap(1, 1);
  EXPECT_EQ((std::vector<int>{2, 3, 1}), Codigos(c));
  // Existe asks about an index, not a code. Code 3 is in the list at this point, yet Existe(3) is
  // false because the three entries have indexes 0 to 2.
  EXPECT_TRUE(c.Existe(2));
  EXPECT_FALSE(c.Existe(3));
  EXPECT_FALSE(c.Existe(-1));
  EXPECT_THROW(c.Swap(0, 3), TErrorQOR);
  // The const reference picks the const operator[]. The two accesses below must throw different
  // texts, number 9 for index 3 through k and number 7 for index -1 through c, which is why they
  // are caught by hand instead of with EXPECT_THROW.
  const TCampos& k = c;
  try {
    (void)k[3];
    ADD_FAILURE();
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("VDGerr:9", e.Texto());
  }
  try {
    (void)c[-1];
    ADD_FAILURE();
  } catch (const TErrorQOR& e) {
    EXPECT_STREQ("VDGerr:7", e.Texto());
  }
  c.Vacia();
  EXPECT_EQ(0, c.Numero());
}

// Assignment replaces the old contents, so 9 is gone, and carries over codes alone: 4:2 arrives as
// 4, without its number or its sub-list. The copy constructor must do the same.
TEST(TCampos, CopyTakesCodesOnly) {
  TCampos a;
  a << "4:2,5,";
  a[0].Anyade_Sub(6);
  TCampos b;
  b << "9,";
  b = a;
  EXPECT_EQ("4,5,", Texto(b));
  EXPECT_EQ(nullptr, b[0].sublista);
  TCampos c(a);
  EXPECT_EQ("4,5,", Texto(c));
}

// Each sub-list is moved in right after the entry that owns it: 1 (2, 3), 4 (5), 6 becomes 1 to 6
// in order. The returned pointers are used before the next c.Anyade, so the test does not need
// them to stay valid while the list grows.
TEST(TCampos, FlatteningPutsSubListsBehindTheirEntries) {
  TCampos c;
  TDatosCampo* a = c.Anyade(1);
  a->Anyade_Sub(2);
  a->Anyade_Sub(3);
  TDatosCampo* d = c.Anyade(4);
  d->Anyade_Sub(5);
  c.Anyade(6);
  c.Cancela_Forma_Arbol();
  EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6}), Codigos(c));
  // The sub-list object stays attached to its entry but is left empty.
  ASSERT_NE(nullptr, c[0].sublista);
  EXPECT_EQ(0, c[0].sublista->Numero());
}

TEST(TCampos, BuiltInLists) {
  TCampos c;
  c << "1,";
  // The built-in lists replace what was there, unlike reading text: code 1 is gone and 19 comes
  // first.
  c.Set_Campos_Disponibles_MovingMap();
  ASSERT_EQ(81, c.Numero());
  EXPECT_EQ(19, c[0].codigo);
  EXPECT_EQ(330, c[80].codigo);
  // Checks presence: if 1502 were missing, Busca would answer -1 and the access would throw.
  EXPECT_EQ(1502, c[c.Busca(1502)].codigo);
  c.Set_Campos_Vanto_Carrera();
  EXPECT_EQ("402,401,405,406,404,410,407,409,411,118,506,", Texto(c));
}

TEST(CamposRegistrados, RegisteringTheSameNameKeepsTheCodeAndTakesTheNewKind) {
  // Registered fields outlive a single test, so the expected code is worked out from the count
  // before the call. The name must be one not yet registered at this point.
  const int antes = Numero_Campos_Registrados();
  const TEnumCampo c = Registra_Campo("TrkPnt:Pulse", "Pulse", 20);
  EXPECT_EQ(CAMPO_PRIMER_REGISTRADO + antes, c);
  EXPECT_EQ(20, Tipo_Unidad_Campo(c));
  // The second call finds the name and returns the old code. Its kind 3 replaces 20, but its
  // display text "Other" is dropped, as the check for "Pulse" shows.
  EXPECT_EQ(c, Registra_Campo("TrkPnt:Pulse", "Other", 3));
  EXPECT_EQ(3, Tipo_Unidad_Campo(c));
  EXPECT_STREQ("TrkPnt:Pulse", Nombre_Registrado_Campo(c).c_str());
  DString n;
  Nombre_Campo(c, n);
  EXPECT_STREQ("Pulse", n.c_str());
  EXPECT_EQ(antes + 1, Numero_Campos_Registrados());
  // c + 1 is the first code not yet given out, and 14 is a catalogue code; neither has a
  // registered name, so both answer an empty text.
  EXPECT_STREQ("", Nombre_Registrado_Campo(c + 1).c_str());
  EXPECT_STREQ("", Nombre_Registrado_Campo(14).c_str());
}

// The owner is the text before the first colon and must match whole: "Wpt:Trk:A" counts as Wpt,
// while "TrkPntX:A" and "Trk" without a colon answer -1.
TEST(CamposRegistrados, OwnerTypeFromTheNamesPrefix) {
  struct {
    const char* nombre;
    int tipo;
  } casos[] = {{"TrkPnt:A", 33}, {"Wpt:A", 2},      {"Trk:A", 0},    {"Trk", -1},
               {":Trk", -1},     {"TrkPntX:A", -1}, {"Other:A", -1}, {"Wpt:Trk:A", 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(c.tipo, Tipo_Propietario_Campo(Registra_Campo(c.nombre, "x", 0)));
  }
}

TEST(CamposRegistrados, FieldLineWritesAndRegisters) {
  const TEnumCampo c = Registra_Campo("TrkPnt:HeartRate", "Heart rate", 20);
  DString linea;
  Graba_Linea_Campo_IGC(c, linea);
  EXPECT_STREQ("LXQK FIELD:TrkPnt:HeartRate,Heart rate,20", linea.c_str());
  // Reading back a line of a known name must return its existing code, not register a second
  // field.
  EXPECT_EQ(c, Lee_Linea_Campo_IGC(linea));

  const TEnumCampo nuevo = Lee_Linea_Campo_IGC("LXQK FIELD:TrkPnt:Cadence,Cadence,11");
  EXPECT_GE(nuevo, CAMPO_PRIMER_REGISTRADO);
  EXPECT_STREQ("TrkPnt:Cadence", Nombre_Registrado_Campo(nuevo).c_str());
  EXPECT_EQ(11, Tipo_Unidad_Campo(nuevo));
  EXPECT_EQ(33, Tipo_Propietario_Campo(nuevo));
  DString n;
  Nombre_Campo(nuevo, n);
  EXPECT_STREQ("Cadence", n.c_str());
}

// The prefix is skipped by its length, and the rest is split at commas with empty parts dropped.
// Three parts must remain: "Trk:B,,B,," leaves two and is refused, while ",Trk:C,,C,,4," leaves
// three and is taken.
TEST(CamposRegistrados, FieldLinesThatRegisterNothingOrAreRepaired) {
  struct {
    const char* legend;
    const char* linea;
    bool registra;
    int tipo;
  } casos[] = {
      {"two parts", "LXQK FIELD:Trk:A,A", false, 0},
      {"empty parts do not count", "LXQK FIELD:Trk:B,,B,,", false, 0},
      {"prefix only", "LXQK FIELD:", false, 0},
      {"shorter than the prefix", "LXQK", false, 0},
      {"empty", "", false, 0},
      {"empty parts dropped", "LXQK FIELD:,Trk:C,,C,,4,", true, 4},
      {"prefix not compared", "XXXXXXXXXXXTrk:D,D,2", true, 2},
      {"unknown kind kept plain", "LXQK FIELD:Trk:E,E,99", true, 0},
      {"kind 16 kept plain", "LXQK FIELD:Trk:F,F,16", true, 0},
      {"kind not a number", "LXQK FIELD:Trk:G,G,abc", true, 0},
      {"huge kind", "LXQK FIELD:Trk:H,H,99999999999999", true, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // Taken anew for each row, since every accepted row raises the count and with it the next
    // code.
    const int antes = Numero_Campos_Registrados();
    const TEnumCampo codigo = Lee_Linea_Campo_IGC(c.linea);
    if (!c.registra) {
      EXPECT_EQ(-1, codigo);
      EXPECT_EQ(antes, Numero_Campos_Registrados());
      continue;
    }
    EXPECT_EQ(CAMPO_PRIMER_REGISTRADO + antes, codigo);
    EXPECT_EQ(c.tipo, Tipo_Unidad_Campo(codigo));
    // A field with an unusable kind is kept with kind 0, so that formatting a value of it does not
    // throw.
    TValCampo v(1.0, "", nullptr);
    EXPECT_NO_THROW(Texto_Valor_Campo(codigo, v, false, true));
  }
}

}  // namespace
