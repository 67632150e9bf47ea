// The field catalogue: kinds, widths, sensor codes and names.
#include <gtest/gtest.h>

#include <string>

#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

// With segunda set, the result is the part of the text after the bar instead of the display name.
std::string Nombre(TEnumCampo c, bool segunda = false) {
  DString s;
  Nombre_Campo(c, s, segunda);
  return s.c_str();
}

std::string Abreviacion(TEnumCampo c) {
  DString s;
  Abreviacion_Campo(c, s);
  return s.c_str();
}

std::string Sensor(TEnumCampo c) {
  DString s;
  Sensor_de_Campo(c, s);
  return s.c_str();
}

// Codes that are unknown, negative or unregistered still get an answer: kind 0, width 50 and
// sensor "XXX". "XXX" is also what known fields without a sensor code give, so it does not tell
// the two apart.
TEST(CatalogoCampos, KindsWidthsAndSensorsOfKnownAndUnknownCodes) {
  struct {
    const char* legend;
    TEnumCampo codigo;
    int tipo;
    int ancho;
    const char* sensor;
  } casos[] = {
      {"date, kind 18", 0, 18, 50, "XXX"},
      {"ground speed", 3, 3, 50, "GSP"},
      {"airspeed writes IAS", 4, 3, 50, "IAS"},
      {"altitude", 6, 2, 50, "XXX"},
      {"wind speed", 8, 3, 50, "WVE"},
      {"wind direction, angle", 9, 6, 50, "WDI"},
      {"vertical speed", 10, 4, 50, "VAR"},
      {"temperature", 11, 5, 50, "TMP"},
      {"satellites write SIU", 13, 20, 50, "SIU"},
      {"distance", 14, 1, 50, "DST"},
      {"course writes HDT", 16, 6, 50, "HDT"},
      {"acceleration x", 50, 7, 50, "ACX"},
      {"acceleration z", 52, 7, 50, "ACZ"},
      {"pulse", 56, 0, 50, "PUL"},
      {"rpm", 94, 0, 50, "RPM"},
      {"GPS coordinates, 140 wide", 19, 0, 140, "XXX"},
      {"place, 300 wide", 46, 0, 300, "XXX"},
      {"max altitude", 119, 2, 100, "XXX"},
      {"icon", 149, 19, 35, "XXX"},
      {"HDOP", 152, 8, 50, "XXX"},
      {"energy", 174, 23, 50, "XXX"},
      {"mass", 178, 24, 50, "XXX"},
      {"distance to target", 300, 8, 50, "XXX"},
      {"race width only", 401, 0, 55, "XXX"},
      {"race distance", 404, 1, 40, "XXX"},
      {"colour", 708, 14, 50, "XXX"},
      {"reload period", 828, 15, 50, "XXX"},
      {"yes/no", 1801, 22, 50, "XXX"},
      {"elevation file", 1601, 0, 150, "XXX"},
      {"unknown 28", 28, 0, 50, "XXX"},
      {"answered but not catalogued 1802", 1802, 0, 50, "XXX"},
      {"unknown 2801", 2801, 0, 50, "XXX"},
      {"negative", -5, 0, 50, "XXX"},
      {"unregistered 10000+", 19999, 0, 50, "XXX"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.tipo, Tipo_Unidad_Campo(c.codigo));
    EXPECT_EQ(c.ancho, Ancho_Campo(c.codigo));
    // Sensor returns a std::string, so this compares the characters and not two pointers.
    EXPECT_EQ(c.sensor, Sensor(c.codigo));
  }
}

// 379 codes, then the waypoint file's 1802 and 1805 and the polyline's
// 2301 to 2320 and 2404.
TEST(CatalogoCampos, TheCatalogueKnows402Codes) {
  // The scan starts below zero and runs well past the highest code checked here, so a negative or
  // stray code that counted as known would change the total: 379 + 2 + 20 + 1 = 402.
  int conocidos = 0;
  for (int c = -10; c < 3000; ++c)
    if (Campo_Conocido(c)) ++conocidos;
  EXPECT_EQ(402, conocidos);
  // 2320 is the last code of the polyline run and 2321 the first one after it.
  EXPECT_TRUE(Campo_Conocido(2320));
  EXPECT_FALSE(Campo_Conocido(2321));
  EXPECT_FALSE(Campo_Conocido(28));
  EXPECT_TRUE(Campo_Conocido(2609));
  EXPECT_FALSE(Campo_Conocido(2606));
}

// Several sensor codes can lead to one field: IAS and TAS both read as 4, though field 4 writes
// only IAS. The match is on the whole text and its case, so "var", "VA" and "VARX" fail. "XXX",
// written for fields without a sensor, does not read back as a field.
TEST(CatalogoCampos, SensorCodesReadExactly) {
  struct {
    const char* sensor;
    TEnumCampo codigo;
  } casos[] = {{"VAR", 10}, {"IAS", 4},  {"TAS", 4},   {"HDM", 16}, {"HDT", 16}, {"GSP", 3},  {"SIV", 13},
               {"SIU", 13}, {"WDI", 9},  {"WVE", 8},   {"TMP", 11}, {"ACX", 50}, {"ACY", 51}, {"ACZ", 52},
               {"PUL", 56}, {"DST", 14}, {"RPM", 94},  {"var", -1}, {"VA", -1},  {"VARX", -1}, {"", -1},
               {"XXX", -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.sensor);
    EXPECT_EQ(c.codigo, Campo_de_Sensor(c.sensor));
  }
  // A null text is answered like an unknown sensor.
  EXPECT_EQ(-1, Campo_de_Sensor(nullptr));
}

// Expected units come from the current defaults instead of fixed numbers, so the test does not
// depend on which units those are. Code 828 is the exception: its unit is always 101, whatever its
// kind.
TEST(CatalogoCampos, UnitOfACodeFollowsItsKindExceptReloadPeriod) {
  EXPECT_EQ(Unidades().Unidad_Por_Defecto(MAG_DISTANCIA), Unidad_Campo(14));
  EXPECT_EQ(Unidades().Unidad_Por_Defecto(MAG_ALTURA), Unidad_Campo(6));
  EXPECT_EQ(101, Unidad_Campo(828));
  EXPECT_STREQ(Unidades().Nombre_Unidad_Mag(MAG_VELOCIDAD), Nombre_Unidad_Campo(3));
}

// Loads the language texts before each test, as the names are taken from them. A failed load stops
// the test body from running, which would otherwise fail on every name. Loading each time also
// matters because one test rewrites a line.
class NombresCampos : public testing::Test {
protected:
  void SetUp() override {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// Display and short names can come from different places: code 404 has no display name and answers
// "Error", yet its short name is "Dist". Where a text has no short form, the display name serves
// for both, as with 109. A code without any text gives "Error" twice, known (1801) or not (28).
TEST_F(NombresCampos, DisplayAndShortNamesFromLongShortLines) {
  struct {
    const char* legend;
    TEnumCampo codigo;
    const char* nombre;
    const char* corto;
  } casos[] = {
      {"long|short line of Vuelos", 14, "Distance", "Dist"},
      {"line of DodadEDI without a short form", 109, "Date", "Date"},
      {"code 1 appends (UTC)", 1, "Date (UTC)", "Date (UTC)"},
      {"code 2 appends (UTC)", 2, "Time (UTC)", "Time (UTC)"},
      {"built-in text", 47, "Brujula", "Brujula"},
      {"built-in CP1252 text", 48, "Barra de Navegaci\xF3n", "Barra de Navegaci\xF3n"},
      {"built-in with own short name", 19, "Coord. GPS", "Pgps"},
      {"speed's short name", 21, "Speed", "V"},
      {"short from DodadEDI line 18", 11, "Temperature", "Temp"},
      {"short from DodadEDI line 92", 101, "Id", "Pilot"},
      {"short from Vuelos line 24", 149, "Icon", "Icon"},
      {"race distance", 404, "Error", "Dist"},
      {"track number", 1304, "WPT number", "#"},
      {"date's short name is a space", 0, "Position", " "},
      {"MovingMap line", 300, "Distance to waypoint", "Dist WP"},
      {"Mapas line", 812, "Projection", "Proj"},
      {"Windows line", 1102, "Name", "Name"},
      {"Opciones line", 172, "Width [m]", "Width"},
      {"Menu line", 1305, "Waypoints", "Waypoints"},
      {"Relieves line", 1602, "Cell size", "Cell"},
      {"Competicion line", 1401, "Cylinder radius", "Radius"},
      {"Rutas line", 1301, "Leg length", "Leg"},
      {"Balizas line", 701, "Name", "Name"},
      {"unknown code", 28, "Error", "Error"},
      {"known code without a text", 1801, "Error", "Error"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.nombre, Nombre(c.codigo));
    EXPECT_EQ(c.corto, Abreviacion(c.codigo));
  }
}

TEST_F(NombresCampos, AmpersandsAreRemovedAndTheBarSplitsAtItsFirstOccurrence) {
  Idioma_Vuelos.Modifica_Linea(101, "&Dis&tance|Di|st");
  EXPECT_EQ("Distance", Nombre(14));
  EXPECT_EQ("Di|st", Nombre(14, true));
  // An empty line counts as having no name and gives "Error", not an empty text.
  Idioma_Vuelos.Modifica_Linea(101, "");
  EXPECT_EQ("Error", Nombre(14));
}

// Every line a code names exists in the shipped file: no code reads past the
// end of its section.
TEST_F(NombresCampos, EveryCodeNamedByALineFindsItInTheShippedFile) {
  // Gaps between codes are scanned too. They pass because an unknown code answers "Error", which
  // is neither empty nor the marker searched for below.
  for (int c = 0; c < 3000; ++c) {
    SCOPED_TRACE(c);
    const std::string n = Nombre(c);
    EXPECT_EQ(std::string::npos, n.find("_???_"));
    EXPECT_FALSE(n.empty());
    const std::string a = Abreviacion(c);
    EXPECT_EQ(std::string::npos, a.find("_???_"));
  }
}

}  // namespace
