/*
 * Writes language definitions into a temporary executable folder, reads them through TIdiomaDef
 * and checks the texts that land in the registered section objects. Init2 sets language and
 * variant, then Lee takes its texts from the definition or from the binary cache IDIOMA.FST beside
 * it. A parse leaves that cache behind, so some tests delete it to force a parse, while others let
 * one read build on the last. The log and the message box are global and installed by the fixture;
 * the log text "FAST LEIDO OK!!" tells a cached read from a parsed one.
 */
#include "base/IdiomaDef.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Mensaje.hpp"
#include "base/Registra.hpp"
#include "platform/Paths.hpp"

namespace {

// Counts message boxes instead of showing them.
class CajaContada : public TCajaMensajes {
public:
  // Answers at once, so a read that reports a problem continues without a user.
  int Muestra(void*, const char* text, const char*, unsigned) override {
    ++veces;
    ultimo = text;
    return RESP_OK;
  }
  int veces = 0;
  std::string ultimo;
};

// A definition with the languages section, the button captions and one
// plain section "Prueba" (letter C), read from a file in a temporary
// executable folder with its own global log.
class Definicion : public TIdiomaDef {
public:
  // The order must follow that of the sections in the file. It also fixes the letters used in
  // references: position 0 is A, 1 is B for the buttons, and 2 is C for prueba.
  Definicion() : TIdiomaDef("idioma.def"), prueba("Prueba", 'C') {
    Anyade_Seccion(idiomas);
    Anyade_Seccion(windows);
    Anyade_Seccion(prueba);
  }
  TIdiomaWindows windows;
  TIdiomaSeccion prueba;
};

// Ends inside [Windows], so whatever a test appends next is read as button entries.
const char* const kCabecera =
    "[Idiomas]\r\n\"English | eng\"\r\n\"Espanol|es\"\r\nFINIDIOMA\r\n"
    "[Windows]\r\nnumero=3\r\n";

// Builds one entry per button, for example the title &Aceptar followed by "&Aceptar en", "&Aceptar
// es" and FINIDIOMA. The titles must keep this order, because the reader compares each one with
// the title it expects at that place.
std::string Botones() {
  const char* titulos[] = {"&Aceptar", "&Cancelar", "&Nuevo", "&Modificar", "&Cerrar", "&Copiar",
                           "&Eliminar", "&Si", "&No", "&Siguiente", "&Atras", "&Terminar",
                           "&Parar", "&Explorar", "&Agregar", "&Quitar", "SelectUnselect"};
  std::string s;
  for (const char* t : titulos) s += std::string(t) + "\r\n\"" + t + " en\"\r\n\"" + t + " es\"\r\nFINIDIOMA\r\n";
  return s;
}

std::string Repite(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class IdiomaDef : public testing::Test {
protected:
  void SetUp() override {
    // The path is set before the log is created, because the log's bare name has to land in the
    // temporary folder where Log() reads it.
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\prog").c_str());
    log = std::make_unique<TRegistra>(TStringNomFitx("test_log.txt"));
    Set_Log_Global(log.get());
    Set_Caja_Mensajes(&caja);
  }
  // Both globals point at members of this fixture, so they are cleared while log and caja still
  // exist.
  void TearDown() override {
    Set_Caja_Mensajes(nullptr);
    Set_Log_Global(nullptr);
  }
  void Escribe(const std::string& prueba) {
    kt_test::WriteFile(dir.file("idioma.def"), kCabecera + Botones() + "[Prueba]\r\n" + prueba);
  }
  std::string Log() { return kt_test::ReadFile(dir.file("test_log.txt")); }
  // Returns false with a text in error when nothing can be read; mistakes in the grammar come out
  // as TErrorQOR instead.
  bool Lee(Definicion& d, int language, DString& error, int sub = 0) {
    DString unused;
    d.Init2(language, unused, sub);
    return d.Lee(error, true);
  }

  kt_test::TempDir dir;
  std::unique_ptr<TRegistra> log;
  CajaContada caja;
};

TEST_F(IdiomaDef, EntriesPickTheirLanguageOrTheFirstText) {
  // An entry is an optional title, one text per language and FINIDIOMA. An empty or VOID text
  // falls back to the first one, and VOID alone gives an empty line. A title ends at its equals
  // sign, a backslash in a text becomes a carriage return, and a leading @ keeps ";title" from
  // being taken as a comment.
  Escribe(
      "numero=5\r\n"
      "\"uno\"\r\n\"dos\"\r\n\"tres\"\r\nFINIDIOMA\r\n"
      "Titulo=comentario\r\n\"primero\"\r\n\"\"\r\nFINIDIOMA\r\n"
      "VOID\r\nFINIDIOMA\r\n"
      "\"dos\\palabras\"   \r\nVOID\r\nFINIDIOMA\r\n"
      "; a comment line\r\n@;title\r\n\"x\"\r\nFINIDIOMA\r\n");
  struct {
    int language;
    const char* expected[5];
  } cases[] = {
      {0, {"uno", "primero", "", "dos\rpalabras", "x"}},
      {1, {"dos", "primero", "", "dos\rpalabras", "x"}},
      {5, {"uno", "primero", "", "dos\rpalabras", "x"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.language);
    Definicion d;
    DString error;
    // Without this, a case could be served from the cache the previous one left and its definition
    // would not be parsed.
    std::remove(dir.file("IDIOMA.FST").c_str());
    ASSERT_TRUE(Lee(d, c.language, error)) << error.c_str();
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(c.expected[i], d.prueba[i]) << i;
    EXPECT_STREQ("Titulo", d.prueba.Linea(1).titulo);
    EXPECT_STREQ(";title", d.prueba.Linea(4).titulo);
    // The count line of the buttons said 3: all 17 built-in lines are read.
    EXPECT_STREQ(c.language == 1 ? "&Quitar es" : "&Quitar en", d.windows[15]);
  }
  Definicion d;
  DString error;
  ASSERT_TRUE(Lee(d, 1, error));
  EXPECT_EQ(2, d.Numero_Idiomas());
  EXPECT_STREQ("Espanol", d.Nombre_Idioma(1));
  // The short name is the part after the bar in "Espanol|es", for the language being read.
  EXPECT_STREQ("es", d.idiomas.nom_curt);
}

TEST_F(IdiomaDef, GrammarErrorsRaiseTheirTexts) {
  // Some expected texts are split after \xED because a hexadecimal escape takes every hex digit
  // that follows, and the next letter is an a.
  struct {
    const char* legend;
    std::string file;
    const char* error_start;
  } cases[] = {
      {"semicolon cuts the text", kCabecera + Botones() + "[Prueba]\r\nnumero=1\r\nT\r\n\"a;b\"\r\nFINIDIOMA\r\n",
       "Error en IDIOMA.DEF: L\xEDnea "},
      {"no FINIDIOMA", kCabecera + Botones() + "[Prueba]\r\nnumero=1\r\n" + Repite("\"t\"\r\n", 40),
       "Error en IDIOMA: No hay FINIDIOMA"},
      {"wrong button title",
       std::string(kCabecera) + "&OK\r\n\"x\"\r\nFINIDIOMA\r\n",
       "Error, en IDIOMA, l\xEDnea '&OK' deber\xED" "a tener un t\xEDtulo de &Aceptar"},
      {"wrong head", kCabecera + Botones() + "[Otra]\r\nnumero=0\r\n",
       "Error, en IDIOMA, l\xEDnea 'Otra' Deber\xED" "a ser [Prueba]"},
      {"count without number", kCabecera + Botones() + "[Prueba]\r\nnumero\r\n",
       "Error en IDIOMA.DEF, numero= VACIO! "},
      {"language without code", "[Idiomas]\r\n\"English\"\r\nFINIDIOMA\r\n",
       "Error en IDIOMA.DEF, seccion inicial de Idiomas, falta |"},
      {"count beyond what the file can hold",
       "[Idiomas]\r\n\"English | eng\"\r\nFINIDIOMA\r\n[Windows]\nnumero=99999999\n",
       "Error en IDIOMA.DEF, numero=99999999 mayor que el archivo"},
      {"title with empty name", kCabecera + Botones() + "[Prueba]\r\nnumero=1\r\n=x\r\n\"t\"\r\nFINIDIOMA\r\n",
       "Error, en IDIOMA, l\xEDnea '=x' NO deber\xED" "a tener un = "},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    kt_test::WriteFile(dir.file("idioma.def"), c.file);
    Definicion d;
    DString error;
    try {
      Lee(d, 0, error);
      ADD_FAILURE() << "no error raised";
    } catch (const TErrorQOR& e) {
      // Searching backwards from position 0 can match only at the start, so this compares a prefix
      // and leaves the rest of the message open.
      EXPECT_EQ(0, std::string(e.Texto()).rfind(c.error_start, 0)) << e.Texto();
    }
  }
}

TEST_F(IdiomaDef, MacrosVariantsAndReferences) {
  // The entry titled %COSA% defines a macro whose text replaces that name in the second entry. In
  // the others <1/...> is the text for variant 1 and <//...> the default.
  Escribe(
      "numero=4\r\n"
      "%COSA%\r\n\"route\"\r\nFINIDIOMA\r\n"
      "\"the %COSA% is saved\"\r\nFINIDIOMA\r\n"
      "\"el <1/vuelo><//track> guardado\"\r\nFINIDIOMA\r\n"
      "\"<1/a><//b> y <1/c><//d>\"\r\nFINIDIOMA\r\n");
  struct {
    int sub;
    const char* variants;
    const char* second_defaults;
  } cases[] = {{1, "el vuelo guardado", "a y c"}, {0, "el track guardado", "b y "}};
  // Variant 1 takes "vuelo", "a" and "c". Variant 0 takes the defaults, but in the last entry only
  // the first of them is used: "b" appears and "d" does not.
  for (auto& c : cases) {
    SCOPED_TRACE(c.sub);
    std::remove(dir.file("IDIOMA.FST").c_str());
    Definicion d;
    DString error;
    ASSERT_TRUE(Lee(d, 0, error, c.sub)) << error.c_str();
    EXPECT_STREQ("the route is saved", d.prueba[1]);
    EXPECT_STREQ(c.variants, d.prueba[2]);
    EXPECT_STREQ(c.second_defaults, d.prueba[3]);

    // A reference is a section letter and a line number in braces, and must be the whole string.
    // An unknown section, a line that is not there or text around the braces leaves the string as
    // it was.
    struct {
      const char* in;
      const char* out;
    } refs[] = {{"{B0}", "&Aceptar en"}, {"{C1}", "the route is saved"}, {"{#}", "0"},
                {"{Z99}", "{Z99}"}, {"{C99}", "{C99}"}, {"see {B0}", "see {B0}"}};
    for (auto& r : refs) {
      DString t(r.in);
      d.Sustituye_Id_Idioma(t);
      EXPECT_STREQ(r.out, t.c_str()) << r.in;
    }
  }
}

// A section list with an empty slot (letter C here): the slot is skipped by
// the read, the macros, the cache and the references, never a container error.
TEST_F(IdiomaDef, EmptySlotOfTheSectionListIsSkipped) {
  kt_test::WriteFile(dir.file("idioma.def"), kCabecera + Botones() +
                                                 "[Prueba]\r\nnumero=1\r\n\"hello\"\r\nFINIDIOMA\r\n");
  // The first pass finds no cache, parses and writes one; the second pass reads the same list from
  // it.
  for (const char* pasada : {"from the definition", "from the cache"}) {
    SCOPED_TRACE(pasada);
    TIdiomaIdiomas idiomas;
    TIdiomaWindows windows;
    TIdiomaSeccion prueba("Prueba", 'D');
    TIdiomaDef d("idioma.def");
    d.Anyade_Seccion(idiomas);
    d.Anyade_Seccion(windows);
    // Placed directly at position 3, which matches the letter D and leaves position 2, letter C,
    // empty.
    d.secciones.Inserta_En_VectorP(&prueba, 3);
    ASSERT_FALSE(d.secciones.Ocupado(2));
    DString unused, error;
    d.Init2(0, unused, 0);
    ASSERT_TRUE(d.Lee(error, true)) << error.c_str();
    EXPECT_STREQ("hello", prueba[0]);
    EXPECT_STREQ("&Aceptar en", windows[0]);
    // The file does have a third section, but the letter counts positions in the list, so C finds
    // nothing and D finds "hello".
    DString ref("{C0}");
    d.Sustituye_Id_Idioma(ref);
    EXPECT_STREQ("{C0}", ref.c_str());
    ref = "{D0}";
    d.Sustituye_Id_Idioma(ref);
    EXPECT_STREQ("hello", ref.c_str());
  }
}

TEST_F(IdiomaDef, MissingLineGivesPlaceholderLogAndOneBox) {
  Escribe("numero=0\r\n");
  Definicion d;
  DString error;
  ASSERT_TRUE(Lee(d, 0, error));
  EXPECT_STREQ("_???_", d.windows[40]);
  EXPECT_STREQ("_???_", d.windows[41]);
  EXPECT_EQ(1, caja.veces);
  EXPECT_EQ("Error in IDIOMA.DEF. B40", caja.ultimo);
  std::string text = Log();
  EXPECT_NE(std::string::npos, text.find("Error de Idioma.DEF Secci\xF3n [Windows] no existe la l\xEDnea 40"));
  EXPECT_NE(std::string::npos, text.find("no existe la l\xEDnea 41"));
}

TEST_F(IdiomaDef, CacheIsUsedWhenFreshAndRebuiltOtherwise) {
  Escribe("numero=1\r\n\"hello\"\r\n\"hola\"\r\nFINIDIOMA\r\n");
  DString error;
  {
    Definicion first;
    ASSERT_TRUE(Lee(first, 0, error));
  }
  std::string cache = kt_test::ReadFile(dir.file("IDIOMA.FST"));
  // A header of 24 bytes and an end tag of 11 are the least a complete cache holds.
  ASSERT_GE(cache.size(), 24u + 11u);
  // Where char is signed this byte would read as 249 - 256 = -7, hence the cast.
  EXPECT_EQ(249, static_cast<unsigned char>(cache[0]));
  // The tag is a two-byte length of 8, eight characters and a null, 2 + 8 + 1 = 11. The length is
  // passed explicitly because the text contains nulls.
  EXPECT_EQ(std::string("\x08\x00" "3.141592\x00", 11), cache.substr(cache.size() - 11));
  EXPECT_EQ(std::string::npos, Log().find("FAST LEIDO OK!!"));

  {  // Second start: from the cache.
    Definicion second;
    ASSERT_TRUE(Lee(second, 0, error));
    EXPECT_STREQ("hello", second.prueba[0]);
    EXPECT_NE(std::string::npos, Log().find("FAST LEIDO OK!!"));
  }
  {  // Another language: parsed again and the cache rewritten for it.
    Definicion third;
    ASSERT_TRUE(Lee(third, 1, error));
    EXPECT_STREQ("hola", third.prueba[0]);
    // Byte 12 of the header holds the language the cache was written for, which is how a request
    // for another one is noticed.
    EXPECT_EQ(1, kt_test::ReadFile(dir.file("IDIOMA.FST"))[12]);
  }
  {  // Without the definition file the cache serves whatever its header says.
    // Language 0 is asked for, yet "hola" comes back, because the cache left by the block above
    // was written for language 1. These blocks depend on running in this order.
    std::rename(dir.file("idioma.def").c_str(), dir.file("otro.def").c_str());
    Definicion fourth;
    ASSERT_TRUE(Lee(fourth, 0, error));
    EXPECT_STREQ("hola", fourth.prueba[0]);
    std::rename(dir.file("otro.def").c_str(), dir.file("idioma.def").c_str());
  }
  {  // Cambia_Idioma reads again for the new language.
    Definicion fifth;
    ASSERT_TRUE(Lee(fifth, 1, error));
    // The cache still holds language 1, so the change has to parse the definition again and leave
    // a cache marked 0.
    fifth.Cambia_Idioma(0);
    EXPECT_STREQ("hello", fifth.prueba[0]);
    EXPECT_EQ(0, kt_test::ReadFile(dir.file("IDIOMA.FST"))[12]);
  }
}

TEST_F(IdiomaDef, DamagedCacheIsRebuilt) {
  Escribe("numero=1\r\n\"hello\"\r\nFINIDIOMA\r\n");
  DString error;
  {
    Definicion d;
    ASSERT_TRUE(Lee(d, 0, error));
  }
  const std::string good = kt_test::ReadFile(dir.file("IDIOMA.FST"));
  std::string huge_count = good;
  // The first section's count follows the header as two bytes, low byte first: ff 7f is 32767, far
  // more lines than the file holds.
  huge_count[24] = '\xff';
  huge_count[25] = '\x7f';
  std::string negative_length = good;
  // The next two bytes are a text length; 00 80 is 0x8000, which is -32768 as a signed 16-bit
  // value.
  negative_length[26 + 0] = '\x00';
  negative_length[27] = '\x80';
  std::string bad_tail = good;
  // Third from the end is the 9 of the tag, so it reads 3.1415X2 while the rest of the cache stays
  // intact.
  bad_tail[bad_tail.size() - 3] = 'X';
  struct {
    const char* legend;
    std::string bytes;
  } cases[] = {{"cut short", good.substr(0, good.size() / 2)},
               {"header only", good.substr(0, 24)},
               {"huge count", huge_count},
               {"negative length", negative_length},
               {"damaged end tag", bad_tail},
               {"empty", ""}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.legend);
    kt_test::WriteFile(dir.file("IDIOMA.FST"), c.bytes);
    // Emptied so that the search below sees only what this read logs.
    kt_test::WriteFile(dir.file("test_log.txt"), "");
    Definicion d;
    ASSERT_TRUE(Lee(d, 0, error)) << error.c_str();
    EXPECT_STREQ("hello", d.prueba[0]);
    EXPECT_STREQ("&Aceptar en", d.windows[0]);
    EXPECT_EQ(std::string::npos, Log().find("FAST LEIDO OK!!"));
    // Definition and language are unchanged, so the rebuilt cache must match the first one byte
    // for byte.
    EXPECT_EQ(good, kt_test::ReadFile(dir.file("IDIOMA.FST")));
  }
}

TEST_F(IdiomaDef, MissingDefinitionWithoutCache) {
  Definicion d;
  DString error;
  // With neither definition nor cache, Lee reports failure by its result and a text and does not
  // raise.
  EXPECT_FALSE(Lee(d, 0, error));
  EXPECT_STREQ("File Idioma.DEF not found!", error.c_str());
}

// Our own language file: every section in order, and the texts the base
// library uses as formats hold exactly their conversions.
TEST_F(IdiomaDef, OurLanguageFileReads) {
  kt_test::WriteFile(dir.file("idioma.def"), kt_test::ReadFile(kt_test::DataPath("../../resources/idioma.def")));
  static const char* const kTitulos[] = {
      "Macros", "DodadEDI", "Competicion", "Opciones", "Menu", "Vuelos", "Rutas", "Mapas",
      "Balizas", "Comunicaciones", "Relieves", "Race", "OLC", "TrackServer", "MovingMap",
      "Graphs", "VantoQuivetComm", "Layers", "3D", "Fotos", "Video"};
  TIdiomaDef d("idioma.def");
  TIdiomaWindows windows;
  TIdiomaPrinter printer;
  // The definition keeps referring to the sections it was given, so each has its own allocation
  // and stays in place when the vector grows.
  std::vector<std::unique_ptr<TIdiomaSeccion>> others;
  d.Anyade_Seccion(d.idiomas);
  d.Anyade_Seccion(windows);
  d.Anyade_Seccion(printer);
  for (int i = 0; i < 21; ++i) {
    // Idiomas, Windows and the printer section take A to C, so these 21 run from D to X; others[1]
    // is E and others[7] is K.
    others.push_back(std::make_unique<TIdiomaSeccion>(kTitulos[i], static_cast<char>('D' + i)));
    d.Anyade_Seccion(*others.back());
  }
  DString error, unused;
  d.Init2(0, unused, 0);
  ASSERT_TRUE(d.Lee(error, true)) << error.c_str();
  EXPECT_STREQ("English", d.Nombre_Idioma(0));
  EXPECT_STREQ("&OK", *windows.Aceptar);
  TIdiomaSeccion& edi = *others[1];
  TIdiomaSeccion& mapas = *others[7];
  EXPECT_GT(edi.Numero_Lineas(), 56);  // every line read above is there
  EXPECT_TRUE(Formato_Valido(edi[50], "s"));
  EXPECT_TRUE(Formato_Valido(edi[51], "s"));
  EXPECT_STRNE("", edi[12]);
  EXPECT_STRNE("", edi[56]);
  for (int line : {19, 21, 22, 74}) EXPECT_STRNE("", mapas[line]) << line;
  // A line number above that did not exist would have raised a box.
  EXPECT_EQ(0, caja.veces);
}

// The second argument lists the conversions the caller will supply, in order, and the format must
// use exactly those. A doubled percent sign counts for nothing and a width such as -20 is
// accepted. A star is refused because it would consume another argument, and so is %n, which
// writes to memory.
TEST(IdiomaFormato, FormatsHoldOnlyTheCallersConversions) {
  struct {
    const char* fmt;
    const char* conversions;
    bool ok;
  } cases[] = {
      {"File %s cannot be read", "s", true},
      {"100%% of %s", "s", true},
      {"No conversion", "s", false},
      {"%s and %s", "s", false},
      {"%d files", "s", false},
      {"%n", "", false},
      {"%-20s", "s", true},
      {"%*s", "s", false},
      {"Line %d of %s", "ds", true},
      {"trailing %", "", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.fmt);
    EXPECT_EQ(c.ok, Formato_Valido(c.fmt, c.conversions));
  }
}

}  // namespace
