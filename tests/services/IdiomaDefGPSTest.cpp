// The engine's language definition over a language file in a temporary
// program folder.
#include "services/IdiomaDefGPS.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/Paths.hpp"

namespace {

// Declared ahead because Fichero calls it before its definition.
std::string Lineas(int n, const std::string& prefijo);

// Sections A to X with a given body for some of them (others are empty).
std::string Fichero(const std::string& macros, const std::string& dodadedi, const std::string& comm) {
  const char* const titulos[] = {"Windows", "Printer", "Macros", "DodadEDI", "Competicion", "Opciones",
                                 "Menu", "Vuelos", "Rutas", "Mapas", "Balizas", "Comunicaciones",
                                 "Relieves", "Race", "OLC", "TrackServer", "MovingMap", "Graphs",
                                 "VantoQuivetComm", "Layers", "3D", "Fotos", "Video"};
  std::string s = "[Idiomas]\r\n\"English | eng\"\r\nFINIDIOMA\r\n";
  for (const char* t : titulos) {
    s += std::string("[") + t + "]\r\n";
    const std::string nombre = t;
    if (nombre == "Windows")
      s += Lineas(17, "button ");  // its built-in captions are always read
    else if (nombre == "Macros")
      s += macros;
    else if (nombre == "DodadEDI")
      s += dodadedi;
    else if (nombre == "Comunicaciones")
      s += comm;
    else
      s += "numero=0\r\n";
  }
  return s;
}

// The count comes first and must match the entries that follow, numbered from 0: two lines with
// prefix "e" give "e0" and "e1".
std::string Lineas(int n, const std::string& prefijo) {
  std::string s = "numero=" + std::to_string(n) + "\r\n";
  for (int i = 0; i < n; ++i) s += "\"" + prefijo + std::to_string(i) + "\"\r\nFINIDIOMA\r\n";
  return s;
}

class IdiomaDefGPS : public testing::Test {
protected:
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // The definition is opened by its bare name and looked up in the program folder, so that
    // folder is moved to the temporary directory. The last component is only there to be dropped.
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\pathmira").c_str());
  }
  void TearDown() override { TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str()); }

  kt_test::TempDir dir;
  DString exe_;
};

TEST(IdiomaDefGPSCodigos, ShortCodeOfEachLanguageNumber) {
  // Five numbers have a code of their own; the others tried here, 0 and -1 among them, fall back
  // to "uk".
  struct {
    int num;
    const char* code;
  } cases[] = {{1, "es"}, {2, "fr"}, {3, "it"}, {4, "de"}, {8, "ct"}, {0, "uk"},
               {5, "uk"}, {6, "uk"}, {7, "uk"}, {9, "uk"}, {-1, "uk"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.num);
    EXPECT_STREQ(c.code, TIdiomaDefGPS::Codigo_Idioma(c.num));
  }
  // NomCurtIdioma2 goes by the global language number, which is put back afterwards for the other
  // tests.
  const int antes = config_global.num_idioma;
  config_global.num_idioma = 3;
  EXPECT_STREQ("it", TIdiomaDefGPS("idioma.def").NomCurtIdioma2());
  config_global.num_idioma = antes;
}

TEST_F(IdiomaDefGPS, ReadsEverySectionWithTheEditionsMacrosAndTheProductName) {
  // The 22 lines of DodadEDI are "zero", "Some other name" and then e0 to e19. The substr cuts off
  // the "numero=20" heading of the inner block, since the outer count already covers its lines.
  kt_test::WriteFile(dir.file("idioma.def"),
                     Fichero("numero=2\r\n%VUELO%\r\n\"flight\"\r\nFINIDIOMA\r\n%MAPA%\r\n\"chart\"\r\nFINIDIOMA\r\n",
                             "numero=22\r\n\"zero\"\r\nFINIDIOMA\r\n\"Some other name\"\r\nFINIDIOMA\r\n" +
                                 Lineas(20, "e").substr(std::string("numero=20\r\n").size()),
                             Lineas(13, "comm ")));
  TIdiomaDefGPS def("idioma.def");
  DString error;
  ASSERT_TRUE(def.Init2(1, error, -1)) << error.c_str();
  // The section with the languages is counted too: 1 and the 23 titles of Fichero make 24.
  EXPECT_EQ(24, def.secciones.Numero());
  EXPECT_STREQ("Idiomas", def.secciones[0].Titulo());
  EXPECT_STREQ("Video", def.secciones[23].Titulo());
  EXPECT_STREQ(kNombreProducto, Idioma_GPS[1]);
  EXPECT_STREQ("e18", Idioma_GPS.texto_linea20.c_str());
  // The file's "%VUELO%" gives way to the edition's word; "%MAPA%" stays.
  DString texto("Save the %VUELO% on the %MAPA%");
  VectorP<TMacroIdiomaDef> macros(4, 4, true);
  Pon_Macro_Idioma(macros, "%VUELO%", "flight");
  Pon_Macro_Idioma(macros, "%MAPA%", "chart");
  // Must run after the file's macros are in the list and before the text is substituted: it turns
  // "flight" into "track" and leaves "chart".
  def.Define_Macros(macros);
  Sustituye_Macros_Texto(macros, texto);
  EXPECT_STREQ("Save the track on the chart", texto.c_str());
  // "{M12}": the section of letter M is "Comunicaciones".
  DString ref("{M12}");
  def.Sustituye_Id_Idioma(ref);
  // Lines count from 0, so 12 is the last of the 13 "comm" lines.
  EXPECT_STREQ("comm 12", ref.c_str());
}

TEST_F(IdiomaDefGPS, MacrosOfTheFileGiveWayInTheTexts) {
  kt_test::WriteFile(dir.file("idioma.def"),
                     Fichero("numero=1\r\n%VUELO%\r\n\"flight\"\r\nFINIDIOMA\r\n",
                             "numero=3\r\n\"\"\r\nFINIDIOMA\r\n\"\"\r\nFINIDIOMA\r\n\"Open %VUELO%\"\r\nFINIDIOMA\r\n",
                             "numero=0\r\n"));
  TIdiomaDefGPS def("idioma.def");
  DString error;
  ASSERT_TRUE(def.Init2(1, error, -1)) << error.c_str();
  EXPECT_STREQ("Open track", Idioma_GPS[2]);
}

TEST_F(IdiomaDefGPS, AMissingFileFails) {
  TIdiomaDefGPS def("idioma.def");
  DString error;
  // The temporary program folder is empty in this test, so the lookup fails, and the reason comes
  // back in the caller's string.
  EXPECT_FALSE(def.Init2(1, error, -1));
  EXPECT_STREQ("File Idioma.DEF not found!", error.c_str());
}

}  // namespace
