/*
 * Reads XML text into TItemXML trees and writes such trees to files, comparing trees as text dumps
 * and written files byte by byte. Lee and Guarda pass through doc.xml and out.xml in the fixture's
 * temporary folder, and the round-trip tests read back the out.xml that Guarda left there. Tests
 * about a particular back end open the file themselves and call Lee_Raiz_XML on it. Attributes and
 * child elements are both children of an item, so a dump shows them in the same form. Guarda runs
 * xmllint, which must be installed for the writing tests to pass.
 */
#include "base/DocumentoXML.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "PacketWriter.hpp"
#include "TestSupport.hpp"
#include "base/ArchivoMultipleRead.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/ItemXML.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "services/IdiomaGPS.hpp"
#include "platform/Paths.hpp"

namespace {

// The tree as tools/xml_tree_dump.py prints it.
void Vuelca(const TItemXML& item, int nivel, std::string& out) {
  out += std::string(2 * nivel, ' ') + item.nombre.c_str() + " = [";
  // Backslashes and line breaks are escaped to keep an item on one line of the dump. The loop
  // stops at a byte 0, so what follows one in a value does not show.
  for (const char* p = item.valor.c_str(); *p; ++p) {
    if (*p == '\\') out += "\\\\";
    else if (*p == '\r') out += "\\r";
    else if (*p == '\n') out += "\\n";
    else out += *p;
  }
  out += "]\n";
  // Attributes are children too, so they come out here in the item's own order, one level deeper
  // than their element.
  for (int i = 0; i < Numero_Items(item); ++i) Vuelca(*Hijo_XML(item, i), nivel + 1, out);
}

std::string Vuelca(const TItemXML& raiz) {
  std::string out;
  Vuelca(raiz, 0, out);
  return out;
}

// A Linux path in the system's own form.
TStringNomFitx Nombre(const std::string& ruta) {
  return TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str());
}

// Holds the temporary folder and the two helpers that go through it. A second call of Lee or
// Guarda in the same test overwrites the file of the first.
class XML : public ::testing::Test {
protected:
  // Reads a document from text; the error text ("" on success).
  std::string Lee(const std::string& texto, TItemXML& raiz, TMonitorProc* monitor = nullptr) {
    // The text goes through a real file, so the read covers opening as well as parsing.
    const std::string ruta = dir_.file("doc.xml");
    kt_test::WriteFile(ruta, texto);
    TDocumentoXML doc;
    DString error;
    const bool ok = doc.Lee_Documento_XML(Nombre(ruta), raiz, error, monitor);
    // The result and the error text must agree. This lets the tests look at the returned text
    // alone.
    EXPECT_EQ(ok, error.IsEmpty()) << error.c_str();
    return error.c_str();
  }
  // Writes a tree; the bytes of the file, checked by xmllint.
  std::string Guarda(TItemXML& raiz) {
    const std::string ruta = dir_.file("out.xml");
    TDocumentoXML doc;
    DString error;
    EXPECT_TRUE(doc.Guarda_Cabecera_XML(Nombre(ruta), raiz, error)) << error.c_str();
    // The status is 0 just when xmllint ran and accepted the file, so a machine without xmllint
    // fails here as well. The quotes keep a path with blanks in one argument.
    EXPECT_EQ(0, std::system(("xmllint --noout '" + ruta + "'").c_str())) << kt_test::ReadFile(ruta);
    return kt_test::ReadFile(ruta);
  }
  kt_test::TempDir dir_;
};

// The declaration the writer puts before the root, with its CR LF. The expected bytes of the
// writing tests begin with it.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n";

TEST_F(XML, ReaderCases) {
  // Text rules the table fixes: blanks at the start go, a run becomes one blank, and a run at the
  // end leaves one, so "  Hello   world  " gives "Hello world ". A character outside CP1252 is
  // kept as byte 0x81 followed by its UTF-8 bytes: U+6771 gives 81 E6 9D B1. References to 0 and
  // to the surrogate D800 give a blank, and so does the unfinished "&T" of "AT&T", whose T is
  // lost. Text on both sides of a child joins in the parent's value.
  struct Caso {
    const char* legend;
    const char* xml;
    const char* arbol;
  } casos[] = {
      {"spaces around the equals sign", "<a x = \"1\" y= \"2\" z =\"3\"/>",
       "a = []\n  x = [1]\n  y = [2]\n  z = [3]\n"},
      {"single-quoted values", "<a x='1' y='it\"s' z=\"it's\"/>",
       "a = []\n  x = [1]\n  y = [it\"s]\n  z = [it's]\n"},
      {"white space runs collapse", "<a>  Hello   world  </a>", "a = [Hello world ]\n"},
      {"white space inside values collapses", "<a x=\"p  \r\n q\"/>", "a = []\n  x = [p q]\n"},
      {"CDATA as it stands", "<a><![CDATA[a<b  c]]></a>", "a = [a<b  c]\n"},
      {"a reference inside CDATA is text", "<a><![CDATA[Tom &amp; Jerry]]></a>", "a = [Tom &amp; Jerry]\n"},
      {"an ampersand inside CDATA is text", "<a><![CDATA[Bed & Breakfast]]></a>", "a = [Bed & Breakfast]\n"},
      {"CDATA keeps a semicolon and what follows", "<a><![CDATA[a &b; c &#233;]]></a>", "a = [a &b; c &#233;]\n"},
      {"CDATA between texts with references", "<a>x &amp; <![CDATA[&amp;]]> &lt;</a>", "a = [x & &amp; <]\n"},
      {"UTF-8 inside CDATA", "<a><![CDATA[Caf\xC3\xA9 & T\xC3\xA9]]></a>", "a = [Caf\xE9 & T\xE9]\n"},
      {"question mark before the end tag", "<a>what?</a>", "a = [what?]\n"},
      {"question mark inside a text", "<a>is it? yes</a>", "a = [is it? yes]\n"},
      {"predefined entities", "<a x=\"&lt;&amp;&gt;\">&quot;&apos;</a>",
       "a = [\"']\n  x = [<&>]\n"},
      {"numeric references become characters", "<a>caf&#233; &#xE9;&#x20AC;</a>",
       "a = [caf\xE9 \xE9\x80]\n"},
      {"unknown and bad references give a space", "<a>AT&T</a><!-- -->", "a = [AT ]\n"},
      {"numeric reference outside CP1252 is kept", "<a>&#x6771;&#0;&#xD800;</a>", "a = [\x81\xE6\x9D\xB1  ]\n"},
      {"UTF-8 to CP1252, characters outside kept", "<a>R\xC3\xADo \xE2\x82\xAC \xE6\x9D\xB1</a>",
       "a = [R\xEDo \x80 \x81\xE6\x9D\xB1]\n"},
      {"a lone quote in element text", "<a>5\" screen</a>", "a = [5\" screen]\n"},
      {"slash and greater-than in element text", "<a>/path > x</a>", "a = [/path > x]\n"},
      {"text around a child element joins", "<a>one<b/>two</a>", "a = [onetwo]\n  b = []\n"},
      {"text split by a comment joins", "<c>1,2,3 <!-- c --> 4,5,6</c>", "c = [1,2,3 4,5,6]\n"},
      {"a blank after a comment stays one blank", "<c>1,2,3<!-- bat: 89% -->\n4,5,6</c>", "c = [1,2,3 4,5,6]\n"},
      {"no blank where none stood", "<c>ab<!-- x -->cd</c>", "c = [abcd]\n"},
      {"CDATA after text joins", "<name>a<![CDATA[b]]></name>", "name = [ab]\n"},
      {"text after CDATA joins", "<name><![CDATA[a<]]> b &amp; c</name>", "name = [a< b & c]\n"},
      {"text split by a processing instruction joins", "<a>x<?pi y?>z</a>", "a = [xz]\n"},
      {"processing instruction on its own line", "<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"s.xsl\"?>\n<a/>",
       "a = []\n"},
      {"declaration and root on one line", "<?xml version=\"1.0\"?><a><b>1</b></a>",
       "a = []\n  b = [1]\n"},
      {"byte-order mark", "\xEF\xBB\xBF<?xml version='1.0'?>\n<a/>", "a = []\n"},
      {"comments are skipped", "<!-- top --><a><!-- x > y --><b/>t<!---->u</a>",
       "a = [tu]\n  b = []\n"},
      {"document type with internal subset", "<?xml version=\"1.0\"?>\n<!DOCTYPE g [ <!ENTITY e \"a>b\"> ]>\n<g/>",
       "g = []\n"},
      {"processing instruction inside an element", "<a><?pi x?><b/></a>", "a = []\n  b = []\n"},
      {"nesting", "<g v=\"1\"><w la=\"2\"><n>A</n></w><w/></g>",
       "g = []\n  v = [1]\n  w = []\n    la = [2]\n    n = [A]\n  w = []\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // The root starts without a name; the reader fills in the name, value and children from the
    // document.
    TItemXML raiz("");
    EXPECT_EQ("", Lee(c.xml, raiz));
    EXPECT_EQ(c.arbol, Vuelca(raiz));
  }
}

TEST_F(XML, ReaderErrors) {
  struct Caso {
    const char* legend;
    // A std::string with an explicit length, because some documents contain bytes 0, where a plain
    // literal would end: "<\0\0/>" is 5 bytes.
    std::string xml;
    const char* error;
  } casos[] = {
      {"closing tag of another element", "<a></b>", "Err4"},
      // A name that a byte 0 ends at once is none: "<>" would be written.
      {"root name of bytes 0", std::string("<\0\0/>", 5), "Err1"},
      {"element name of a byte 0", std::string("<a><\0/></a>", 11), "Err1"},
      {"attribute name of a byte 0", std::string("<a \0=\"1\"/>", 9), "Err7"},
      {"end of file inside an element", "<a><b>text</b>", "EOF"},
      {"comment never closed", "<a><!-- note ]]> still a comment </a>", "EOF"},
      {"no name after <", "</a>", "Err1"},
      {"slash not followed by >", "<a /x>", "Err2"},
      {"closing name not followed by >", "<a></a x>", "Err5"},
      {"text where a start tag was expected", "hello <a/>", "Err6"},
      {"attribute without a name", "<a =\"1\"/>", "Err7"},
      {"attribute without equals sign", "<a x/>", "Err7"},
      {"unquoted attribute value", "<a x=1/>", "Err8"},
      {"mismatched quotes", "<a x=\"1'/>", "EOF"},
      {"empty file", "", "EOF"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TItemXML raiz("");
    // Only the error is compared, because a read that fails may leave part of the tree in raiz.
    EXPECT_EQ(c.error, Lee(c.xml, raiz));
  }
}

// The memory file and the entry of a packet file answer 0 past their end,
// like a byte 0; the regular file answers -1, like a byte 0xFF. The reader
// ends at the file's end on every back end and reads both bytes as text.
TEST_F(XML, EndOfFileOnEveryBackEnd) {
  struct Caso {
    const char* legend;
    // The byte 0 case needs its length of 10 to reach the closing tag.
    std::string xml;
    const char* error;
    // Empty where an error is expected; the tree is then not compared. For the byte 0 case it
    // shows "x", because the value is seen as a C string although the reader went on to the
    // closing tag.
    const char* arbol;
  } casos[] = {
      {"empty document", "", "EOF", ""},
      {"cut inside a text", "<a><b>text", "EOF", ""},
      {"cut inside a comment", "<a><!--", "EOF", ""},
      {"cut inside a tag", "<a x=\"1", "EOF", ""},
      {"byte 0xFF inside a text", "<a>x\xFFy</a>", "", "a = [x\xFFy]\n"},
      {"byte 0 inside a text", std::string("<a>x\0y</a>", 10), "", "a = [x]\n"},
  };
  // Paths that lead into a packet file are resolved through this global manager, so it must be set
  // before the entry is opened.
  TArchivoMultipleReadR paquetes;
  Set_MultipleFiles_Manager(&paquetes);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::WriteFile(dir_.file("doc.xml"), c.xml);
    // The packet holds the same bytes under the name doc.xml, so the back ends differ just in how
    // they deliver them.
    kt_test::WriteFile(dir_.file("p.hmap"), kt_test::BuildPacket({{"doc.xml", c.xml}}));
    TFicheroQOR fichero;
    ASSERT_TRUE(fichero.Abre(Nombre(dir_.file("doc.xml")), FQ_READ | FQ_TEXT));
    TFicheroQOR entrada;
    ASSERT_TRUE(entrada.Abre(Nombre(dir_.file("p.hmap") + "\\doc.xml"), FQ_READ | FQ_TEXT));
    // FQ_HANDLE was not asked for. Its presence in modo shows that the entry was opened through
    // the packet and not as an ordinary file.
    ASSERT_TRUE(entrada.modo & FQ_HANDLE);
    // The memory file takes a writable buffer, so it gets a copy of the case. Being declared
    // first, the copy outlives the memory file.
    std::string copia = c.xml;
    TFicheroQORdatos memoria(FQ_READ | FQ_TEXT, copia.data(), static_cast<int>(copia.size()));
    const std::pair<const char*, TFicheroQOR*> back_ends[] = {
        {"regular file", &fichero}, {"packet entry", &entrada}, {"memory file", &memoria}};
    for (const auto& [nombre, f] : back_ends) {
      SCOPED_TRACE(nombre);
      TItemXML raiz("");
      TDocumentoXML doc;
      DString error;
      // Success is expected exactly when the case names no error.
      EXPECT_EQ(c.error[0] == 0, doc.Lee_Raiz_XML(*f, raiz, error));
      EXPECT_STREQ(c.error, error.c_str());
      if (c.arbol[0]) {
        EXPECT_EQ(c.arbol, Vuelca(raiz));
      }
    }
  }
  // paquetes is local, so the global pointer must be cleared before it goes out of scope.
  Set_MultipleFiles_Manager(nullptr);
}

// The reader takes the file in blocks: what follows the root element stays
// for the caller on every back end, also past the first block.
TEST_F(XML, TextAfterTheRootStaysForTheCaller) {
  // Begins with a line break and a second element, which a reader going too far would take. More
  // than 40000 bytes span over two of the reader's blocks of 16384, so text not yet loaded from
  // the file counts as well.
  std::string resto = "\r\n<b>next</b>\r\n";
  while (resto.size() < 40000) resto += "more text after the document ";
  const std::string xml = "<?xml version=\"1.0\"?>\r\n<a x=\"1\">t<c/></a>" + resto;
  kt_test::WriteFile(dir_.file("doc.xml"), xml);
  kt_test::WriteFile(dir_.file("p.hmap"), kt_test::BuildPacket({{"doc.xml", xml}}));
  TArchivoMultipleReadR paquetes;
  Set_MultipleFiles_Manager(&paquetes);
  TFicheroQOR fichero;
  ASSERT_TRUE(fichero.Abre(Nombre(dir_.file("doc.xml")), FQ_READ | FQ_TEXT));
  TFicheroQOR entrada;
  ASSERT_TRUE(entrada.Abre(Nombre(dir_.file("p.hmap") + "\\doc.xml"), FQ_READ | FQ_TEXT));
  std::string copia = xml;
  TFicheroQORdatos memoria(FQ_READ | FQ_TEXT, copia.data(), static_cast<int>(copia.size()));
  const std::pair<const char*, TFicheroQOR*> back_ends[] = {
      {"regular file", &fichero}, {"packet entry", &entrada}, {"memory file", &memoria}};
  for (const auto& [nombre, f] : back_ends) {
    SCOPED_TRACE(nombre);
    TItemXML raiz("");
    TDocumentoXML doc;
    DString error;
    ASSERT_TRUE(doc.Lee_Raiz_XML(*f, raiz, error)) << error.c_str();
    // The tree must end with the root; nothing of the second element may be in it.
    EXPECT_EQ("a = [t]\n  x = [1]\n  c = []\n", Vuelca(raiz));
    std::string leido;
    char c = 0;
    while (f->Lee_Car_Texto(c)) leido += c;
    // The first character handed back is the CR straight after "</a>". Text the reader had already
    // taken in its block must come before text still in the file, with no gap and no repetition.
    EXPECT_EQ(resto, leido);
  }
  Set_MultipleFiles_Manager(nullptr);
}

// The reader takes the common forms (a tag's name, name="value", an
// element's plain text, the "<" after white space, ">" and "/>") straight
// from its block when they lie in it whole, and through its tokens when the
// block ends inside them. The same document gives the same tree and error
// whichever of its characters is the first of a block (the reader's blocks
// are 16384 bytes: a comment in front moves the document).
TEST_F(XML, SameTreeWhereverTheBlockEnds) {
  // Must equal the reader's own block size. With another value the cuts would fall elsewhere and
  // the test would pass without trying the block ends.
  constexpr int kBloque = 16384;
  // Some cases fix lenient readings: "/ >" and "</c >" are accepted. A quote followed directly by
  // a name does not close the value, so x="1"y="2" gives x the value 1"y="2 and no item y.
  struct Caso {
    const char* legend;
    std::string xml;
    const char* error;
    const char* arbol;  // "" for an error
  } casos[] = {
      {"track points",
       "<trkseg>\r\n  <trkpt lat=\"41.500000\" lon='2.25'>\r\n    <ele>100.000</ele>\r\n"
       "    <time>2026-01-01T00:00:00Z</time>\r\n  </trkpt>\r\n  <trkpt lat=\"-1\" lon=\"2\"/>\r\n</trkseg>",
       "",
       "trkseg = []\n  trkpt = []\n    lat = [41.500000]\n    lon = [2.25]\n    ele = [100.000]\n"
       "    time = [2026-01-01T00:00:00Z]\n  trkpt = []\n    lat = [-1]\n    lon = [2]\n"},
      {"values that are not plain", "<a x=\"&lt;1\" y=\"p  q\" z=\"caf\xC3\xA9\" w=\"\" v='a\"b'/>", "",
       "a = []\n  x = [<1]\n  y = [p q]\n  z = [caf\xE9]\n  w = []\n  v = [a\"b]\n"},
      {"an attribute run on into the next", "<a x=\"1\"y=\"2\" z=\"3\"/>", "", "a = []\n  x = [1\"y=\"2]\n  z = [3]\n"},
      {"spaces in the tags", "<r><b x = \"1\" / ><c\ty='2'\r\n></c ></r>", "", "r = []\n  b = []\n    x = [1]\n  c = []\n    y = [2]\n"},
      {"texts that are not plain",
       "<r><a>x&amp;y</a><b>caf\xC3\xA9</b><c>what?</c><d>a  b</d><e> lead</e><f>trail </f><g>1<h/>2</g></r>", "",
       "r = []\n  a = [x&y]\n  b = [caf\xE9]\n  c = [what?]\n  d = [a b]\n  e = [lead]\n  f = [trail ]\n  g = [12]\n"
       "    h = []\n"},
      {"texts around comments, instructions and CDATA",
       "<r><a>t<!-- c -->u</a><b>t<?pi x?>u</b><c><![CDATA[x<]]>y</c><d>1 <!-- c -->2</d></r>", "",
       "r = []\n  a = [tu]\n  b = [tu]\n  c = [x<y]\n  d = [1 2]\n"},
      {"a tag's name with odd characters", "<r><a.b-c:d_1 x=\"1\"/><e=f/><g\xE9/></r>", "",
       "r = []\n  a.b-c:d_1 = []\n    x = [1]\n  e=f = []\n  g\xE9 = []\n"},
      {"unquoted value", "<r><a x=1/></r>", "Err8", ""},
      {"attribute without a name", "<r><a =\"1\"/></r>", "Err7", ""},
      {"closing tag of another element", "<r><a>t</b></r>", "Err4", ""},
      {"slash not followed by >", "<r><a x=\"1\"/x></r>", "Err2", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // k is the number of document bytes in the first block. With k = 0 the whole document starts
    // the second block; with k equal to its size the document ends exactly with the first.
    for (size_t k = 0; k <= c.xml.size(); ++k) {
      SCOPED_TRACE("block ends before byte " + std::to_string(k));
      // The comment's marks take 7 characters. For k = 10 there are 16367 x's, the comment is
      // 16374 bytes long, and the tenth byte of the document is the last of the block.
      const std::string antes = "<!--" + std::string(kBloque - k - 7, 'x') + "-->";
      ASSERT_EQ(static_cast<size_t>(kBloque), antes.size() + k);
      TItemXML raiz("");
      // The filler is a comment before the root, which adds nothing to the tree, so the expected
      // tree is the same for each k.
      EXPECT_EQ(c.error, Lee(antes + c.xml, raiz));
      if (!c.error[0]) {
        EXPECT_EQ(c.arbol, Vuelca(raiz));
      }
    }
  }
}

TEST_F(XML, DeepNestingFailsCleanlyKeepingWhatWasRead) {
  // Far deeper than the limit, and well formed, so the depth is the one reason for an error.
  std::string xml;
  for (int i = 0; i < 100000; ++i) xml += "<a>";
  for (int i = 0; i < 100000; ++i) xml += "</a>";
  TItemXML raiz("");
  EXPECT_EQ("Err9", Lee(xml, raiz));
  int profundidad = 0;
  // Follows the first child from level to level. The root itself is level 0 and is not counted, so
  // the count is the number of elements nested below it.
  for (const TItemXML* p = &raiz; Numero_Items(*p) > 0; p = Hijo_XML(*p, 0)) ++profundidad;
  EXPECT_EQ(kProfundidadMaximaXML, profundidad);
  // Exactly at the limit still reads.
  xml.clear();
  // The <= gives one tag more than the limit: the root plus kProfundidadMaximaXML levels below it.
  for (int i = 0; i <= kProfundidadMaximaXML; ++i) xml += "<a>";
  for (int i = 0; i <= kProfundidadMaximaXML; ++i) xml += "</a>";
  TItemXML otra("");
  EXPECT_EQ("", Lee(xml, otra));
}

// A monitor whose user presses cancel as soon as the read has started.
class TMonitorCancelado : public TMonitorProc {
public:
  void Start(int n) override {
    TMonitorProc::Start(n);
    // Comes after the base class has started, so the cancel falls inside a read that is already
    // under way.
    Cancelar();
  }
};

TEST_F(XML, StoppedMonitorCancelsTheRead) {
  TMonitorCancelado monitor;
  TItemXML raiz("");
  // The document is tiny, so the reader has to look at the monitor at least once even in a short
  // file.
  EXPECT_EQ("Canceled!", Lee("<a><b/></a>", raiz, &monitor));
  // A stop of the parent reaches the read's child monitor.
  TMonitorProc padre;
  TMonitorProcHijo hijo(&padre, 5);
  // The parent is stopped and the child is not touched. The read sees only the child, which must
  // report its parent's stop.
  padre.Cancelar();
  TItemXML otra("");
  EXPECT_EQ("Canceled!", Lee("<a><b/></a>", otra, &hijo));
}

TEST_F(XML, MonitorFollowsTheFile) {
  TMonitorProc monitor;
  std::string xml = "<g>";
  // Each line has 9 bytes, so the document has 3 + 900 + 4 = 907.
  for (int i = 0; i < 100; ++i) xml += "<p>1</p>\n";
  xml += "</g>";
  TItemXML raiz("");
  EXPECT_EQ("", Lee(xml, raiz, &monitor));
  // The total is the file's size in bytes, not a number of elements.
  EXPECT_EQ(static_cast<int>(xml.size()), monitor.total);
  // The last reported position may lie up to 8 bytes before the end, here at 899 or later.
  EXPECT_GE(monitor.pos, static_cast<int>(xml.size()) - 8);
  EXPECT_EQ(100, Numero_Items(raiz));
}

TEST_F(XML, MissingFileGivesTheLanguageTextWithTheName) {
  // The second path lies in folders that do not exist, so creating the file fails.
  const std::string leer = dir_.file("missing.gpx"), crear = dir_.file("no/such/dir/x.gpx");
  // Messages name the files as the user reads them, with '/'.
  const std::string nombre_leer = leer, nombre_crear = crear;
  struct Caso {
    const char* legend;
    const char* linea50;
    const char* linea51;
    std::string leer, crear;
  } casos[] = {
      {"the language texts", "No %s here.", "Cannot make %s!", "No " + nombre_leer + " here.",
       "Cannot make " + nombre_crear + "!"},
      {"texts with other conversions are not used as formats", "%d %s", "%s %n",
       "The XML file " + nombre_leer + " cannot be opened for reading.",
       "The XML file " + nombre_crear + " cannot be created."},
  };
  // The lines the language file would fill at start-up.
  while (Idioma_GPS.Numero_Lineas() < 69) new TIdiomaLinea("", Idioma_GPS);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Idioma_GPS.Modifica_Linea(50, c.linea50);
    Idioma_GPS.Modifica_Linea(51, c.linea51);
    TDocumentoXML doc;
    DString error;
    TItemXML raiz("");
    EXPECT_FALSE(doc.Lee_Documento_XML(Nombre(leer), raiz, error, nullptr));
    EXPECT_EQ(c.leer, error.c_str());
    // Cleared so that the next comparison cannot succeed or fail on the text of the failed read.
    error = "";
    EXPECT_FALSE(doc.Guarda_Cabecera_XML(Nombre(crear), raiz, error));
    EXPECT_EQ(c.crear, error.c_str());
  }
}

// A gpx root with version 1.1 and a wpt with lat, lon and a name leaf.
TItemXML* Gpx_Ejemplo(const char* nombre) {
  // The caller owns the returned tree; the tests hold it in a unique_ptr.
  auto* gpx = new TItemXML("gpx");
  // The last argument chooses the form: true for an attribute in the tag, false for a child
  // element, as with "name" below.
  Anyade_Atributo_XML(*gpx, "version", "1.1", true);
  auto* wpt = new TItemXML("wpt");
  // Marks wpt as an element in its own right and not an attribute of gpx.
  wpt->atributo = false;
  Anyade_Atributo_XML(*wpt, "lat", "41.5", true);
  Anyade_Atributo_XML(*wpt, "lon", "2.25", true);
  Anyade_Atributo_XML(*wpt, "name", nombre, false);
  // Attached once it is complete. From here on wpt is reached through gpx and is not deleted
  // separately.
  Anyade_Hijo_XML(*gpx, wpt);
  return gpx;
}

TEST_F(XML, WrittenGpxBytes) {
  std::unique_ptr<TItemXML> gpx(Gpx_Ejemplo("A&B"));
  // Elements stand on lines of their own, two blanks deeper per level, with CR LF ends. A leaf's
  // value stays on the line of its tags, so no line break becomes part of it.
  EXPECT_EQ(std::string(kDecl) +
                "<gpx version=\"1.1\">\r\n"
                "  <wpt lat=\"41.5\" lon=\"2.25\">\r\n"
                "    <name>A&amp;B</name>\r\n"
                "  </wpt>\r\n"
                "</gpx>\r\n",
            Guarda(*gpx));
}

TEST_F(XML, WrittenForms) {
  // An item with attributes and no value or elements closes with "/>", while one with nothing at
  // all is written as an opening and a closing tag.
  struct Caso {
    const char* legend;
    // A function, so that the tree is built when its case runs; the loop below takes ownership of
    // what it returns.
    std::function<TItemXML*()> arbol;
    const char* bytes;
  } casos[] = {
      {"root with only attributes", [] {
         auto* r = new TItemXML("gpx");
         Anyade_Atributo_XML(*r, "version", "1.1", true);
         Anyade_Atributo_XML(*r, "creator", "K \"Q\" <&>'", true);
         return r;
       },
       "<gpx version=\"1.1\" creator=\"K &quot;Q&quot; &lt;&amp;&gt;&apos;\"/>\r\n"},
      {"empty element", [] { return new TItemXML("x"); }, "<x></x>\r\n"},
      {"value and attribute together", [] {
         auto* r = new TItemXML("ele");
         Anyade_Atributo_XML(*r, "u", "m", true);
         r->valor = "12.5";
         return r;
       },
       "<ele u=\"m\">12.5</ele>\r\n"},
      {"CP1252 to UTF-8 and control characters", [] {
         // 0xED and 0x80 are CP1252 and become two and three bytes of UTF-8. The control character
         // 0x01 has no place in XML 1.0 and is written as '?'.
         auto* r = new TItemXML("n");
         r->valor = "R\xEDo \x80\x01";
         return r;
       },
       "<n>R\xC3\xADo \xE2\x82\xAC?</n>\r\n"},
      {"text and children", [] {
         // With a text before it, the child follows directly, without a line break or indent.
         // Those would be read back as a blank at the end of "t".
         auto* r = new TItemXML("a");
         r->valor = "t";
         Anyade_Atributo_XML(*r, "b", "", false);
         return r;
       },
       "<a>t<b></b>\r\n</a>\r\n"},
      {"white space the reader would fold, as references", [] {
         // The reader folds plain white space, so the writer keeps one blank of a run and writes
         // the others as references: "two  three " becomes "two &#32;three&#32;". Blanks at either
         // end, tabs and line breaks are references throughout.
         auto* r = new TItemXML("name");
         Anyade_Atributo_XML(*r, "x", " a  b\t", true);
         r->valor = "one\r\ntwo  three ";
         return r;
       },
       "<name x=\"&#32;a &#32;b&#9;\">one&#13;&#10;two &#32;three&#32;</name>\r\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    std::unique_ptr<TItemXML> r(c.arbol());
    EXPECT_EQ(std::string(kDecl) + c.bytes, Guarda(*r));
  }
}

TEST_F(XML, WrittenTreeReadsBack) {
  std::unique_ptr<TItemXML> gpx(Gpx_Ejemplo("Caf\xE9 <&> \"x\" 'y'"));
  // Called for the out.xml it leaves in the folder; the returned bytes are not needed.
  Guarda(*gpx);
  TDocumentoXML doc;
  DString error;
  TItemXML leido("");
  ASSERT_TRUE(doc.Lee_Documento_XML(Nombre(dir_.file("out.xml")), leido, error, nullptr)) << error.c_str();
  EXPECT_EQ(Vuelca(*gpx), Vuelca(leido));
}

// Values with line breaks, tabs and runs of blanks (a KML name in a CDATA
// section, say) come back from our own file as they were, in an element
// and in an attribute; xmllint checks each file.
TEST_F(XML, WhiteSpaceOfValuesReadsBack) {
  const struct {
    const char* legend;
    const char* valor;
  } casos[] = {
      {"line feed", "First line\nsecond line"},
      {"CR LF and an empty line", "a\r\n\r\nb"},
      {"tab", "a\tb"},
      {"run of blanks", "a  b   c"},
      {"blanks at both ends", " a "},
      {"only white space", " \n "},
      {"a blank next to a line feed", "a \n b"},
      {"one blank", " "},
      {"plain", "a b"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The same value goes into an attribute and an element, because the two are written and read
    // by different rules.
    TItemXML raiz("wpt");
    Anyade_Atributo_XML(raiz, "a", c.valor, true);
    Anyade_Atributo_XML(raiz, "name", c.valor, false);
    Guarda(raiz);
    TDocumentoXML doc;
    DString error;
    TItemXML leido("");
    ASSERT_TRUE(doc.Lee_Documento_XML(Nombre(dir_.file("out.xml")), leido, error, nullptr)) << error.c_str();
    // The dumps escape CR and LF, so a mismatch between line breaks shows in the message.
    EXPECT_EQ(Vuelca(raiz), Vuelca(leido));
  }
}

// The tree as the writer lays it out: an item's leaves, which it writes as
// attributes, before its other children. A tree that was read holds its
// leaf elements as such leaves.
void Vuelca_Como_Escrito(const TItemXML& item, int nivel, std::string& out) {
  // The value is not escaped here. These dumps are compared with one another and not with a fixed
  // text.
  out += std::string(2 * nivel, ' ') + item.nombre.c_str() + " = [" + item.valor.c_str() + "]\n";
  // Two passes over the children: first the leaves marked as attributes, then the rest, each group
  // in its own order. For <a>t<b x="1"/><c>u</c></a> the leaf c comes before b, which has a child.
  for (const bool hojas : {true, false})
    for (int i = 0; i < Numero_Items(item); ++i) {
      const TItemXML& h = *Hijo_XML(item, i);
      if ((h.atributo && !h.hijos) == hojas) Vuelca_Como_Escrito(h, nivel + 1, out);
    }
}

// A document read, written and read again gives the same tree: an
// element's text before its children gains no blank from the line break
// that follows it.
TEST_F(XML, ReadTreeWrittenReadsBackTheSame) {
  const struct {
    const char* legend;
    std::string xml;
  } casos[] = {
      {"text, then children", "<a>t<b x=\"1\"/><c>u</c></a>"},
      {"blanks around a text before a child", "<a> t <b x=\"1\"/></a>"},
      {"text on both sides of a child", "<a>t<b x=\"1\"/> u</a>"},
      {"a text at every level", "<a>t<b>u<c x=\"1\">v</c></b><d x=\"2\"/></a>"},
      // A mutated KML file: the root's text, " 4 ", stands before its child.
      {"hostile KML", kt_test::ReadFile(kt_test::DataPath("xml/texto-raiz-e-hijos.xml"))},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TItemXML leido("");
    ASSERT_EQ("", Lee(c.xml, leido));
    // The written file may hold an element of the source as an attribute, since a leaf that was
    // read counts as one. This is why the plain dumps could differ in order.
    Guarda(leido);
    TDocumentoXML doc;
    DString error;
    TItemXML otra("");
    ASSERT_TRUE(doc.Lee_Documento_XML(Nombre(dir_.file("out.xml")), otra, error, nullptr)) << error.c_str();
    std::string a, b;
    Vuelca_Como_Escrito(leido, 0, a);
    Vuelca_Como_Escrito(otra, 0, b);
    // Compares names, values and nesting in the writer's order. A blank gained by "t" before its
    // child would show here as "t ".
    EXPECT_EQ(a, b);
  }
}

TEST_F(XML, FilesWrittenByGpsBabelReadIntoTheExpectedTrees) {
  const char* ficheros[] = {"gpx/wpts_gpsbabel.gpx", "kml/wpts_gpsbabel.kml",
                            "gpx/blue_hills_gpsbabel.gpx", "kml/blue_hills_gpsbabel.kml"};
  for (const char* f : ficheros) {
    SCOPED_TRACE(f);
    TDocumentoXML doc;
    DString error;
    TItemXML raiz("");
    ASSERT_TRUE(doc.Lee_Documento_XML(Nombre(kt_test::DataPath(f)), raiz, error, nullptr)) << error.c_str();
    // The expected dump lies beside the data file, with ".tree" added to its full name. It must be
    // made again if the form of Vuelca changes.
    EXPECT_EQ(kt_test::ReadFile(kt_test::DataPath(std::string(f) + ".tree")), Vuelca(raiz));
  }
}

TEST_F(XML, GpsBabelWaypointValues) {
  TDocumentoXML doc;
  DString error;
  TItemXML gpx("");
  ASSERT_TRUE(doc.Lee_Documento_XML(Nombre(kt_test::DataPath("gpx/wpts_gpsbabel.gpx")), gpx, error, nullptr));
  // The index counts gpx's attributes together with its elements, so this is the sixth child and
  // not the sixth waypoint.
  const TItemXML& wpt = *Hijo_XML(gpx, 5);
  ASSERT_STREQ("wpt", wpt.nombre.c_str());
  EXPECT_STREQ("40.657800000", Hijo_XML(wpt, 0)->valor.c_str());
  // The value is in CP1252, whatever the encoding of the file: the accented i is the one byte
  // 0xED.
  EXPECT_STREQ("R\xEDo Ebro", Hijo_XML(wpt, 3)->valor.c_str());
  EXPECT_STREQ("Orilla & puente <norte>", Hijo_XML(wpt, 4)->valor.c_str());
}

}  // namespace
