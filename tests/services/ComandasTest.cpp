#include <gtest/gtest.h>

#include <string>

#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "services/Comandas.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

std::string Nombre(int id) {
  DString n;
  NomComanda(id, n);
  return n.c_str();
}

// Sets a language line for the test's lifetime and puts the old text back.
class LineaTemporal {
public:
  LineaTemporal(TIdiomaSeccion& s, int linea, const char* texto)
      : s_(s), linea_(linea), antes_(s[linea]) {
    s_.Modifica_Linea(linea_, texto);
  }
  ~LineaTemporal() { s_.Modifica_Linea(linea_, antes_.c_str()); }

private:
  TIdiomaSeccion& s_;
  int linea_;
  DString antes_;
};

class Comandas : public testing::Test {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

TEST_F(Comandas, IdsWithoutANameAreMarked) {
  for (int id : {9, 118, 3008, 1301, 1601, 0, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ("!!!!", Nombre(id));
  }
}

TEST_F(Comandas, EveryLanguageLineTheCatalogueCitesHasAnEnglishText) {
  // Ids named by a language line of each section the catalogue reads, and
  // the composites: none of them may fall back to the empty-name mark.
  for (int id = 10; id <= 3007; ++id) {
    DString n;
    NomComanda(id, n);
    if (n == "!!!!") continue;
    SCOPED_TRACE(id);
    EXPECT_EQ(n.strstr("_???_"), -1) << n.c_str();
  }
  for (int id : {10, 101, 202, 222, 239, 301, 342, 404, 501, 550, 603, 705, 803, 901, 1001, 1012,
                 1202, 1501, 1901, 1906, 2000, 2001, 2002, 2101, 2102, 2201, 2301, 2357, 2504,
                 3001, 3006}) {
    SCOPED_TRACE(id);
    EXPECT_NE("!!!!", Nombre(id));
  }
}

TEST_F(Comandas, NamesComeFromTheirSource) {
  struct {
    int id;
    std::string esperado;
  } casos[] = {
      {130, "Command_Vistas_Cursor_Teclas"},  // built-in identifier-like text
      {115, "Horizontal - Vertical Views"},   // built-in text
      {249, "!!!!A\xF1" "adir Contacto"},
      {301, Idioma_Menu[3]},                  // H3
      {222, Idioma_MovingMap[16]},            // R16
      {239, std::string(Idioma_MovingMap[58]) + " (Total)"},
      {2101, std::string(Idioma_Vuelos[78]) + ": " + Idioma_Vuelos[80]},
      {2102, std::string(Idioma_Vuelos[78]) + ": " + Idioma_Vuelos[79]},
      {2002, "Add.."},                        // "&Add" of "Windows", mark removed
      {2001, "Remove"},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.id);
    DString esperado(c.esperado.c_str());
    if (esperado.strstr("&&") < 0) esperado.Elimina_Caracter_Todos('&');
    EXPECT_EQ(esperado.c_str(), Nombre(c.id));
  }
}

// The receiver commands (the GPS list of the menu grid) and the transfer
// dialog's operation texts share these lines of the installed language
// file: each must name what its handler does (1014 once read "GPS
// position" and sent the tracks).
TEST_F(Comandas, ReceiverCommandsAreNamedAfterWhatTheyDo) {
  const struct {
    int id;
    const char* esperado;
  } casos[] = {
      {1001, "Download the track"},               // BajarTrack; operation 2
      {1002, "Download waypoints"},               // BajarWaypoints; operation 5
      {1003, "Download routes"},                  // Bajar_Rutas; operation 7
      {1005, "Send waypoints"},                   // Enviar_Balizas; operation 1
      {1010, "Ask the GPS for its version"},      // Admite_Preguntar_Version; operation 4
      {1011, "Turn the GPS off"},                 // operation 12
      {1014, "Send tracks to the GPS"},           // Enviar_Tracks
      {1015, "Clear the GPS track log"},          // operation 11
      {1016, "Delete the GPS waypoints"},         // operation 21
      {1017, "Delete the GPS routes"},            // operation 22
      {1018, "Set the GPS user name"},            // operation 10
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.esperado, Nombre(c.id));
  }
}

TEST_F(Comandas, CompositeCapitalisesItsFirstLetter) {
  LineaTemporal h5(Idioma_Menu, 5, "layers");
  EXPECT_EQ("Layers", Nombre(342));
}

TEST_F(Comandas, AnEmptyLineGivesTheMark) {
  LineaTemporal r16(Idioma_MovingMap, 16, "");
  EXPECT_EQ("!!!!", Nombre(222));
  LineaTemporal r58(Idioma_MovingMap, 58, "");
  EXPECT_EQ("!!!!", Nombre(239));
}

TEST_F(Comandas, AcceleratorMarksGoUnlessDoubled) {
  struct {
    const char* texto;
    const char* esperado;
  } casos[] = {{"&Open", "Open"}, {"A&&B", "A&&B"}, {"Sa&ve &all", "Save all"}, {"&&", "&&"}};
  for (auto& c : casos) {
    SCOPED_TRACE(c.texto);
    LineaTemporal h3(Idioma_Menu, 3, c.texto);
    EXPECT_EQ(c.esperado, Nombre(Command_Mapas_Abrir));
  }
}

TEST_F(Comandas, IconsAndTheirAlternates) {
  struct {
    int id;
    int plano, alternativo;
  } casos[] = {{201, 14, 29}, {230, -1, -1}, {10, 60, 60},   {1311, 9, 32}, {252, 182, 181},
               {2357, 92, 92}, {309, 0, 0},  {9, -1, -1},    {3008, -1, -1}, {1101, 65, 65}};
  for (auto& c : casos) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.plano, IDiconComanda(c.id));
    EXPECT_EQ(c.plano, IDiconComanda(c.id, false));
    EXPECT_EQ(c.alternativo, IDiconComanda(c.id, true));
  }
}

TEST_F(Comandas, RepeatingCommandsAndMenusThatStayOpen) {
  for (int id : {101, 102, 132, 135, 1324, 1347, 1358}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(ComandaRepetitiva(id));
  }
  for (int id : {100, 103, 131, 136, 1323, 1348, 1359, 3007}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ComandaRepetitiva(id));
  }
  for (int id : {129, 202, 221, 230, 269, 270, 276, 501, 2501, 2507, 2509}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ComandaCierraMenu(id));
  }
  for (int id : {10, 128, 203, 2508, 3007, 9}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(ComandaCierraMenu(id));
  }
}

}  // namespace
