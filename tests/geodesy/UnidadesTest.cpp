// Units: tables, conversions, reading typed values, the combo helpers and
// the fall-back of a unit setting that names no unit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "UnidadesPrueba.hpp"
#include "base/Configuracion.hpp"
#include "base/ErrorQOR.hpp"
#include "geodesy/ControlLista.hpp"
#include "geodesy/Unidades.hpp"

namespace {

// Unit settings held in plain (unstored) variables, installed for one test.
class UnidadesTest : public testing::Test, protected kt_test::UnidadesPrueba {
protected:
  void SetUp() override { Instala(); }
  void TearDown() override { Quita(); }

  TUnidades u;
};

// A list control over a vector of wide texts.
class ListaFalsa : public TControlLista {
public:
  // Emptying also drops the selection; a sel of -1 stands for no item chosen.
  void Vacia() override {
    items.clear();
    sel = -1;
  }
  // Returns the zero-based position of the new item, the same index that Selecciona and Texto
  // take.
  int Anade(const wchar_t* t) override {
    items.emplace_back(t);
    return static_cast<int>(items.size()) - 1;
  }
  void Selecciona(int i) override { sel = i; }
  int Seleccionado() const override { return sel; }
  // Copies at most max - 1 characters and then a terminator: with max 4, "parsecs" gives "par". A
  // bad index, or a max of 0 or less, returns false and leaves buf as it was.
  bool Texto(int i, wchar_t* buf, int max) const override {
    if (i < 0 || i >= static_cast<int>(items.size()) || max <= 0) return false;
    const std::wstring s = items[i].substr(0, max - 1);
    std::wcsncpy(buf, s.c_str(), max);
    buf[s.size()] = 0;
    return true;
  }
  std::vector<std::wstring> items;
  int sel = -1;
};

}  // namespace

TEST_F(UnidadesTest, DefaultUnitsWithNoSettings) {
  // Takes out the variables that SetUp installed, so that each kind has to answer with its
  // built-in unit.
  TUnidades::Set_Variables(nullptr);
  struct {
    int kind;
    int unit;
    const char* name;
  } cases[] = {{MAG_DISTANCIA, 11, "Km"}, {MAG_ALTURA, 10, "m"},        {MAG_VELOCIDAD, 21, "Km/h"},
               {MAG_VARIO, 20, "m/s"},    {MAG_TEMPERATURA, 30, "\xBA" "C"}, {MAG_ESCALA_MAPA, 80, "m/pixel"},
               {MAG_ANGULO, 40, "\xBA"},  {MAG_DURACION, 102, "h"},      {MAG_PROPORCION, 71, "%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(u.Unidad_Por_Defecto(c.kind), c.unit);
    EXPECT_STREQ(u.Nombre_Unidad_Mag(c.kind), c.name);
  }
  // Kinds 16 and 25 and unit 27 are not known: each must raise the error, not pass quietly for a
  // default.
  EXPECT_THROW(u.Unidad_Por_Defecto(16), TErrorQOR);
  EXPECT_THROW(u.Unidad_Por_Defecto(25), TErrorQOR);
  EXPECT_THROW(u.Nombre_Unidad(27), TErrorQOR);
}

// A stored unit offset that names no unit of the family (a hand-edited
// store, an old version) used to end the program on the first conversion;
// it now reads as the kind's default unit.
TEST_F(UnidadesTest, OutOfRangeSettingFallsBackToDefaultUnit) {
  // A setting holds an offset from the first unit of its family, so dist = 7 means 10 + 7 = 17,
  // which is no unit, and the default 11 is expected. The rows vel = 2 (20 + 2 = 22) and dist = 4
  // (10 + 4 = 14) are valid and must be kept, which shows that the fall-back does not swallow good
  // settings.
  struct {
    TintConfig* var;
    int value;
    int kind;
    int expected;
  } cases[] = {{&dist, 7, MAG_DISTANCIA, 11}, {&dist, -10, MAG_DISTANCIA, 11}, {&dist, 250, MAG_DISTANCIA, 11},
               {&temp, 3, MAG_TEMPERATURA, 30}, {&escala, 5, MAG_ESCALA_MAPA, 80}, {&vel, 2, MAG_VELOCIDAD, 22},
               {&dist, 4, MAG_DISTANCIA, 14}};
  // Each setting goes back to -1 at the end of its turn, so that a row is not affected by the one
  // before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    *c.var = c.value;
    EXPECT_EQ(u.Unidad_Por_Defecto(c.kind), c.expected);
    EXPECT_NO_THROW(u.Convierte_a_Usuario(1000.0, c.kind));
    *c.var = -1;
  }
}

TEST_F(UnidadesTest, ConversionsUseThisSystemsConstants) {
  // The expected values are the program's own constants, not the international ones: a nautical
  // mile is 1853.32 m here, not 1852 m, and a mile 1609.370878864 m, not 1609.344 m. Putting the
  // standard figures in would fail these rows. Unit 27 has no name, yet converting it to itself
  // must still give back 7.5.
  struct {
    const char* legend;
    double v;
    int kind, from, to;
    double expected;
  } cases[] = {
      {"mile", 1, MAG_DISTANCIA, 12, 10, 1609.370878864},
      {"nautical mile", 1, MAG_DISTANCIA, 13, 10, 1853.32},
      {"knot in Km/h", 1, MAG_VELOCIDAD, 23, 21, 1.85332},
      {"MPH in Km/h", 1, MAG_VELOCIDAD, 22, 21, 1.609370878864},
      {"feet", 1000, MAG_ALTURA, 14, 10, 304.8},
      {"fathoms", 1, MAG_ALTURA, 15, 14, 6.0},
      {"g", 1, MAG_ACELERACION, 51, 50, 9.8},
      {"hectares", 1, MAG_AREA, 112, 111, 100},
      {"KWh", 1, MAG_ENERGIA, 135, 131, 3600},
      {"0 C in F", 0, MAG_TEMPERATURA, 30, 31, 32},
      {"300 K in C", 300, MAG_TEMPERATURA, 32, 30, 26.85},
      {"212 F in K", 212, MAG_TEMPERATURA, 31, 32, 373.15},
      {"temperature to a non-temperature unit is Celsius", 300, MAG_TEMPERATURA, 32, 10, 26.85},
      {"same unit", 7.5, MAG_DISTANCIA, 27, 27, 7.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    // The limit grows with the expected value, about 1.6e-9 for the mile row; the added 1e-12
    // keeps it above zero for small values.
    EXPECT_NEAR(u.Convierte(c.v, c.kind, c.from, c.to), c.expected, 1e-12 * std::fabs(c.expected) + 1e-12);
  }
  EXPECT_DOUBLE_EQ(u.KmH_a_ms(36), 10);
}

// Internal -> user -> internal for every kind with a setting and every unit
// its combo offers.
TEST_F(UnidadesTest, EveryMagnitudeRoundTrips) {
  // base is the unit that offset 0 stands for: unit 24 of MAG_VARIO is stored as 24 - 20 = 4.
  struct {
    int kind;
    TintConfig* var;
    int base;
    std::vector<int> units;
  } kinds[] = {{MAG_DISTANCIA, &dist, 10, {10, 11, 12, 13, 14, 15}},
               {MAG_ALTURA, &alt, 10, {10, 14, 15}},
               {MAG_VELOCIDAD, &vel, 20, {20, 21, 22, 23, 24, 25, 26}},
               {MAG_VARIO, &vario, 20, {20, 24, 25, 26}},
               {MAG_TEMPERATURA, &temp, 30, {30, 31, 32}},
               {MAG_ACELERACION, &acel, 50, {50, 51, 52, 53}},
               {MAG_DISTANCIA_CORTA, &anillo, 10, {10, 11, 12, 13, 14}},
               {MAG_ESCALA_MAPA, &escala, 80, {80, 81, 82}},
               {MAG_AREA, &area, 110, {110, 111, 112}},
               {MAG_ENERGIA, &energia, 130, {130, 131, 132, 133, 134, 135}}};
  // One number serves for every kind; as a temperature it is in kelvin, so it shows as 14.5 in
  // Celsius.
  const double internal = 287.65;
  for (auto& k : kinds) {
    for (int unit : k.units) {
      SCOPED_TRACE(unit);
      *k.var = unit - k.base;
      const double shown = u.Convierte_a_Usuario(internal, k.kind);
      EXPECT_NEAR(u.Convierte_a_Metrico(shown, k.kind), internal, 1e-9);
      // An explicit -1 must mean the same as leaving the unit out: the user's own unit.
      EXPECT_NEAR(u.Convierte_a_Metrico(shown, k.kind, -1), internal, 1e-9);
    }
    *k.var = -1;
  }
  // No setting is written for these kinds, so both directions have to agree on the unit without
  // one.
  for (int kind : {MAG_POTENCIA, MAG_SEGUNDOS, MAG_DURACION, MAG_PROPORCION, MAG_MASA}) {
    SCOPED_TRACE(kind);
    EXPECT_NEAR(u.Convierte_a_Metrico(u.Convierte_a_Usuario(internal, kind), kind), internal, 1e-9);
  }
}

TEST_F(UnidadesTest, SpecialRules) {
  // Temperatures to internal ignore the unit argument: the user's unit rules.
  temp = 0;
  // Offset 0 selects Celsius, so 20 becomes 293.15 K. If the argument 32 (kelvin) counted, the
  // result would stay 20.
  EXPECT_NEAR(u.Convierte_a_Metrico(20, MAG_TEMPERATURA, 32), 293.15, 1e-9);
  // Angles are brought into [0, 2 pi] before conversion.
  EXPECT_NEAR(u.Convierte_a_Usuario(-M_PI / 2, MAG_ANGULO), 270, 1e-9);
  // The map-scale unit follows the screen resolution [mm/pixel].
  escala = 1;
  // Offset 1 is unit 81, the 1:X scale: metres per pixel divided by the pixel's size in metres. At
  // 0.48 mm, 1 m/pixel is about 1:2083; at 0.25 mm it is 1:4000.
  EXPECT_NEAR(u.Convierte_a_Usuario(1.0, MAG_ESCALA_MAPA), 1.0 / 0.00048, 1e-6);
  resolucion = 0.25;
  EXPECT_NEAR(u.Convierte_a_Usuario(1.0, MAG_ESCALA_MAPA), 1.0 / 0.00025, 1e-6);
  EXPECT_STREQ(u.Nombre_Unidad(81, true), "1:XXX.XXX");
  EXPECT_STREQ(u.Nombre_Unidad(81, false), "");
  // These two are fixed per kind: temp is still set to Celsius here, yet the answer is kelvin.
  EXPECT_EQ(u.Unidad_Internacional(MAG_TEMPERATURA), 32);
  EXPECT_EQ(u.Unidad_Standard_IGC(MAG_ACELERACION), 53);
  EXPECT_EQ(u.Decimales_Display(MAG_DISTANCIA), 3);
  EXPECT_EQ(u.Cifras_Display(MAG_ANGULO), 3);
  EXPECT_EQ(u.Cifras_Display(MAG_DISTANCIA), 0);
}

TEST_F(UnidadesTest, LeeStringUnit) {
  // Distances come back in Km, so 2 Mi is 2 x 1.609370878864, while altitudes come back in metres.
  // A space, a tab or nothing may stand before the unit. An unknown unit leaves the number as
  // typed, and an empty text reads as 0.
  struct {
    const char* text;
    int kind;
    double expected;
  } cases[] = {{"1000 ft", MAG_ALTURA, 304.8},     {"12.5 km", MAG_DISTANCIA, 12.5},  // lower-case km unknown
               {"-3Km", MAG_DISTANCIA, -3},         {"2 Mi", MAG_DISTANCIA, 3.218741757728},
               {"1\tKg", MAG_MASA, 1},              {"", MAG_DISTANCIA, 0},
               {"3 W", MAG_POTENCIA, 3},            {"5 cent_m/s\xB2", MAG_ACELERACION, 5},  // not recognised
               {"2KWh", MAG_ENERGIA, 7200000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(u.Lee_String_Unit(c.kind, DString(c.text)), c.expected, 1e-9);
  }
}

TEST_F(UnidadesTest, LongitudOportuna) {
  // With corta set, 1500 m stays in metres but 2500 m does not; without it even 300 m goes to Km.
  // In the rows with modo 1 the value itself is rounded, not just its text: 1.6 becomes 1.5 and
  // 0.3 becomes 1.
  struct {
    const char* legend;
    double metres;
    bool corta;
    int modo;
    double v;
    int unit;
    const char* text;
  } cases[] = {{"1500 m stays in metres", 1500, true, 0, 1500, 10, "1500 m"},
               {"2500 m in Km", 2500, true, 0, 2.5, 11, "2.500 Km"},
               {"1600 m rounds to the 1.5 step", 1600, false, 1, 1.5, 11, "1.5 Km"},
               {"300 m rounds to the 1 step", 300, false, 1, 1, 11, "1 Km"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.legend);
    double v = c.metres;
    // v and unit are both overwritten by the call; 0 is none of the expected units, so a unit left
    // unset would be noticed.
    TEnumUnidades unit = 0;
    DString text;
    u.Convierte_a_Longitud_Oportuna(v, unit, text, c.corta, c.modo, true);
    EXPECT_NEAR(v, c.v, 1e-12);
    EXPECT_EQ(unit, c.unit);
    EXPECT_STREQ(text.c_str(), c.text);
  }
}

TEST_F(UnidadesTest, ComboFillsSelectsAndStores) {
  ListaFalsa combo;
  // This item must be gone after the first fill, which shows that Rellena_Combo empties the list
  // first.
  combo.Anade(L"old");
  dist = 3;  // unit 13, nm: third in the combo
  u.Rellena_Combo(combo, MAG_DISTANCIA, -1);
  // The combo's order is not that of the unit numbers (11, 12, 13, 10, 14), so a position cannot
  // be used as an offset.
  ASSERT_EQ(combo.items, (std::vector<std::wstring>{L"Km", L"Mi", L"nm", L"m", L"ft"}));
  EXPECT_EQ(combo.sel, 2);
  // A unit given explicitly decides the selection; the -1 above left that to the setting.
  u.Rellena_Combo(combo, MAG_TEMPERATURA, 31);
  EXPECT_EQ(combo.items[1], L"\u00BAF");
  EXPECT_EQ(combo.sel, 1);

  combo.Selecciona(2);  // K
  // With true the choice is also stored, as 32 - 30 = 2.
  EXPECT_EQ(u.Lee_Combo(combo, MAG_TEMPERATURA, true), 32);
  EXPECT_EQ(temp.GetValor(), 2);
  EXPECT_EQ(u.Lee_Combo(combo, MAG_TEMPERATURA, false), 32);

  // An unknown item stores 0 minus the family base; the setting then reads
  // as the default unit instead of failing.
  combo.Vacia();
  combo.Anade(L"parsecs");
  combo.Selecciona(0);
  EXPECT_EQ(u.Lee_Combo(combo, MAG_DISTANCIA, true), 0);
  EXPECT_EQ(dist.GetValor(), -10);
  EXPECT_EQ(u.Unidad_Por_Defecto(MAG_DISTANCIA), 11);
}
