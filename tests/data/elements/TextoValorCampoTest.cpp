// The value formatter and an element's fields as one line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "IdiomaMotor.hpp"
#include "UnidadesPrueba.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "base/ValCampo.hpp"

namespace {

// Unit settings held in plain (unstored) variables; -1 is each kind's default
// unit (distance Km, altitude m, speed Km/h, temperature degrees C, short
// distance m, map scale m/pixel).
class TextoValorCampo : public testing::Test, protected kt_test::UnidadesPrueba {
protected:
  // A failed ASSERT leaves SetUp at once: Instala and the test body are skipped, but GoogleTest
  // still runs TearDown and so Quita.
  void SetUp() override {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
    Instala();
  }
  void TearDown() override { Quita(); }

  // Formats one value and returns its text; the unit code is left in `unidad`, which holds the
  // result of the latest call only. The text starts as "untouched" so that a kind the formatter
  // does not write can be told from one that gives an empty text.
  std::string Texto(TEnumCampo codigo, double numero, bool metrico = false, bool con_unidad = true) {
    TValCampo v;
    v.numero = numero;
    v.texto = "untouched";
    Texto_Valor_Campo(codigo, v, metrico, con_unidad);
    unidad = v.unidad;
    return v.texto.c_str();
  }

  int unidad = 0;
};

// Inputs are in internal units: 10.5 m/s times 3.6 gives 37.8 Km/h, 293.15 K less 273.15 gives 20
// degrees, and pi/2 radians gives 90, padded to "090".
TEST_F(TextoValorCampo, NumbersInTheUsersUnits) {
  struct {
    const char* legend;
    TEnumCampo codigo;
    double numero;  // internal unit
    const char* texto;
    int unidad;
  } casos[] = {
      {"distance 12.3456 km: two digits, 2 decimals", 14, 12345.6, "12.35 Km", 11},
      {"distance below 1 km keeps the unit's 3 decimals", 14, 500.0, "0.500 Km", 11},
      {"distance 1234 km: no decimals", 14, 1234000.0, "1234 Km", 11},
      {"distance over 9999 km: still no decimals", 14, 98765432.0, "98765 Km", 11},
      {"altitude in metres keeps its 1 decimal", 6, 1234.5, "1234.5 m", 10},
      {"speed 36 km/h: .0 cut", 3, 10.0, "36 Km/h", 21},
      {"speed 37.8 km/h", 3, 10.5, "37.8 Km/h", 21},
      {"temperature from kelvin", 11, 293.15, "20 \xBA" "C", 30},
      {"angle, three digits", 16, M_PI / 2, "090 \xBA", 40},
      {"angle of NaN", 16, std::nan(""), "000 \xBA", 40},
      {"route distance 1500 m turns km, 1 decimal below 2", 300, 1500.0, "1.5 Km", 11},
      {"route distance 150 m truncated to hundreds", 300, 150.0, "100 m", 10},
      {"route distance 1.5 m keeps 1 decimal", 300, 1.5, "1.5 m", 10},
      {"route distance 9000 m in km", 301, 9000.0, "9 Km", 11},
      {"HDOP without decimals", 152, 1.234, "1 m", 10},
      {"map scale below 1: 2 decimals", 805, 0.5, "0.50 m/pixel", 80},
      {"map scale below 10: .0 cut", 805, 5.0, "5 m/pixel", 80},
      {"map scale 250", 805, 250.0, "250 m/pixel", 80},
      {"reload period always in minutes", 828, 120.0, "2 min", 101},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // Texto has to run before the next check, because it is what sets `unidad`.
    EXPECT_EQ(c.texto, Texto(c.codigo, c.numero));
    EXPECT_EQ(c.unidad, unidad);
  }
}

TEST_F(TextoValorCampo, ADistanceOf1234Point5MetresWithMetresConfigured) {
  dist = 0;  // offset 0 of the distance family: metres
  // The half metre is dropped, not rounded up to 1235.
  EXPECT_EQ("1234 m", Texto(14, 1234.5));
  EXPECT_EQ("1234", Texto(14, 1234.5, false, false));
}

TEST_F(TextoValorCampo, UnitChangesFollowTheSettings) {
  // Each setting is an offset within its family of units. By hand: 1000 m is 3280.84 ft, 10 m/s is
  // 19.44 knots, 20 degrees C is 20 * 1.8 + 32 = 68 F, and 0.48 m/pixel over 0.00048 m/pixel is
  // 1:1000.
  alt = 4;  // feet
  EXPECT_EQ("3281 ft", Texto(6, 1000.0));
  vel = 3;  // knots
  EXPECT_EQ("19.4 kt", Texto(3, 10.0));
  temp = 1;  // Fahrenheit
  EXPECT_EQ("68 \xBA" "F", Texto(11, 293.15));
  escala = 1;  // "1:" scales from the screen resolution (0.48 mm/pixel)
  EXPECT_EQ("1:1000", Texto(805, 0.48, false, false));
}

TEST_F(TextoValorCampo, ColoursYesNoAndTextKinds) {
  EXPECT_EQ("rgb=255,0,0", Texto(169, 255.0));
  // Red is in the lowest byte: 0x00FF8040 splits into 0x40 = 64 red, 0x80 = 128 green and 0xFF =
  // 255 blue.
  EXPECT_EQ("rgb=64,128,255", Texto(708, static_cast<double>(0x00FF8040)));
  EXPECT_EQ("rgb=0,0,0", Texto(708, std::nan("")));
  EXPECT_EQ("Yes", Texto(5, 1.0));
  // Being different from zero is not enough for a "Yes".
  EXPECT_EQ("No", Texto(5, 0.5));
  EXPECT_EQ("untouched", Texto(19, 3.0));   // kind 0
  EXPECT_EQ("untouched", Texto(2, 3.0));    // time of day: the element writes it
  EXPECT_EQ("untouched", Texto(705, 3.0));  // kind 18
  EXPECT_EQ("untouched", Texto(28, 3.0));   // unknown code
}

// A value kept in the internal unit is named by the internal unit, not the
// user's (12345.6 m is not "12346 Km").
TEST_F(TextoValorCampo, InternalValuesCarryTheInternalUnitsName) {
  EXPECT_EQ("12346 m", Texto(14, 12345.6, true, true));
  EXPECT_EQ(10, unidad);
  EXPECT_EQ("10 m/s", Texto(3, 10.0, true, true));
}

// Answers with fixed numbers in internal units, so the expected line can be worked out: 12345.6 m
// for field 14 and 10 m/s, that is 36 Km/h, for the others.
class ElementoConCampos : public TElementoGPS {
public:
  ElementoConCampos() : TElementoGPS(TIPO_VUELO, nullptr) {}
  bool Retorna_Val_Campo_Global(TEnumCampo campo, TValCampo& v, bool metrico, bool con_unidad) override {
    v.numero = campo == 14 ? 12345.6 : 10.0;
    Texto_Valor_Campo(campo, v, metrico, con_unidad);
    return true;
  }
};

TEST_F(TextoValorCampo, FieldsOfAnElementAsOneLine) {
  ElementoConCampos e;
  TCampos campos;
  campos << "14,3,";
  DString linea;
  // Each field ends in two blanks, the last one too. The second call reuses `linea` and must
  // replace its text, not add to it; its last argument asks for the short field names.
  Texto_Campos_Elemento(e, linea, campos, false);
  EXPECT_STREQ("Distance: 12.35 Km  Ground speed: 36 Km/h  ", linea.c_str());
  Texto_Campos_Elemento(e, linea, campos, true);
  EXPECT_STREQ("Dist: 12.35 Km  GS: 36 Km/h  ", linea.c_str());
}

TEST(TValCampo, ConstructionSettersAndAssignment) {
  TValCampo v;
  EXPECT_EQ(nullptr, v.dib);
  EXPECT_EQ(0, v.tipo);
  EXPECT_EQ(0.0, v.numero);
  EXPECT_TRUE(v.texto.IsEmpty());
  v.SetDouble(-3.9);
  EXPECT_EQ(TValCampo::VALOR_NUMERO, v.tipo);
  // The fraction is cut towards zero: -3.9 gives -3, not -4.
  EXPECT_EQ(-3, v.AsInteger());
  v.SetString("abc");
  EXPECT_EQ(TValCampo::VALOR_TEXTO, v.tipo);
  v.dato2 = 7;
  v.unidad = 11;
  // Starts with other contents so that the assignment is seen to replace them.
  TValCampo w(1.0, "x", nullptr);
  w = v;
  EXPECT_STREQ("abc", w.texto.c_str());
  EXPECT_EQ(7, w.dato2);
  EXPECT_EQ(11, w.unidad);
  // Changing the source afterwards shows that the copy has a text of its own.
  v.texto = "changed";
  EXPECT_STREQ("abc", w.texto.c_str());
  // Converting a double outside the range of int is undefined in C++, so AsInteger has to stop at
  // the largest int here and give 0 for NaN.
  v.numero = 1e300;
  EXPECT_EQ(2147483647, v.AsInteger());
  v.numero = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(0, v.AsInteger());
}

}  // namespace
