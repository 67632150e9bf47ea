// Waypoint files in GPX 1.1: the document frame and its date-time text,
// "wpt" elements read (edge cases, real files of other programs), our files
// written, checked by xmllint, read back and read by GPSBabel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BalizasPrueba.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "data/elements/DocumentoGPX.hpp"
#include "platform/Paths.hpp"
#include "platform/Reloj.hpp"

namespace {

class BalizasGPX : public kt_test::ConBalizas {
protected:
  void TearDown() override {
    kt_platform::Anula_Correccion_Hora();
    ConBalizas::TearDown();
  }
  static TStringNomFitx Nombre(const std::string& ruta) {
    return TStringNomFitx(kt_platform::FromSystemPath(ruta).c_str());
  }
  // Reads a GPX text (written to a file first) into a fresh list.
  bool Lee_Texto_GPX(TBalizas& b, const std::string& texto, DString& error) {
    const std::string ruta = dir_.file("in.gpx");
    kt_test::WriteFile(ruta, texto);
    return b.Lee_GPX(Nombre(ruta), error, nullptr);
  }
  // The list of the round trip and of the GPSBabel reference.
  static void Lista_Referencia(TBalizas& b) {
    TBaliza* w = Nueva(b, "Caf\xE9 <1> & \"2\"", 2.1234567, 41.3851, 512.25f);
    w->descripcion = "Terrace \x80 5";
    w->icono = "Blue Flag";  // GPX display name "Flag, Blue"
    w->link = "http://example.org/?a=1&b=2";
    w = Nueva(b, "Low", -0.5, -33.25, WPT_SIN_ALTURA);
    w->icono = "Summit";
    Nueva(b, "NoIcon", 139.6917, 35.6895, 40);
  }
  static void Fija_Reloj() { kt_platform::Fija_Hora_UTC(kt_platform::FechaHora{2026, 12, 14, 12, 30, 45, 0}); }
  kt_test::TempDir dir_;
};

TEST_F(BalizasGPX, DateTimeTextWrittenAndRead) {
  DString t;
  TTemps fecha(2007, 3, 5, 8, 9, 10);
  fecha.segundos = 10.7f;
  EXPECT_STREQ("2007-03-05T08:09:10Z", Texto_Fecha_GPX(t, fecha).c_str());
  EXPECT_STREQ("0998-12-31T23:59:59Z", Texto_Fecha_GPX(t, TTemps(998, 12, 31, 23, 59, 59)).c_str());
  struct Caso {
    const char* legend;
    const char* texto;
    bool ok;
    TTemps esperado;  // UTC
    bool con_zona;    // an offset from UTC, which the general parser drops
  } casos[] = {
      {"canonical", "2007-03-05T08:09:10Z", true, TTemps(2007, 3, 5, 8, 9, 10), false},
      {"milliseconds", "2025-01-17T18:02:31.123Z", true, TTemps(2025, 1, 17, 18, 2, 31), false},
      {"zone offset", "2001-06-24T20:59:47+02:00", true, TTemps(2001, 6, 24, 18, 59, 47), true},
      {"east of UTC at midnight: the day before", "2024-06-02T00:00:00+02:00", true, TTemps(2024, 6, 1, 22, 0, 0),
       true},
      {"west of UTC: later", "2024-06-02T00:00:00-05:00", true, TTemps(2024, 6, 2, 5, 0, 0), true},
      {"half-hour zone without colon", "2024-12-31T23:10:00+0530", true, TTemps(2024, 12, 31, 17, 40, 0), true},
      {"fraction then offset", "2024-03-01T01:00:00.750-01:30", true, TTemps(2024, 3, 1, 2, 30, 0), true},
      {"zero offset", "2024-06-02T00:00:00+00:00", true, TTemps(2024, 6, 2, 0, 0, 0), false},
      {"no zone letter", "2001-06-24T20:59:47", true, TTemps(2001, 6, 24, 20, 59, 47), false},
      {"unpadded fields", "2007-3-5T8:9:10Z", true, TTemps(2007, 3, 5, 8, 9, 10), false},
      {"month 13", "2007-13-05T08:09:10Z", false, TTemps(), false},
      {"day 0", "2007-03-00T08:09:10Z", false, TTemps(), false},
      {"hour 99, minute 99", "2007-03-05T99:99:99Z", false, TTemps(), false},
      {"hour 24", "2007-03-05T24:00:00Z", false, TTemps(), false},
      {"minute 60", "2007-03-05T08:60:00Z", false, TTemps(), false},
      {"second 60", "2007-03-05T08:09:60Z", false, TTemps(), false},
      {"last second of a day", "2007-03-05T23:59:59Z", true, TTemps(2007, 3, 5, 23, 59, 59), false},
      {"unpadded hour 25", "2007-3-5T25:9:10Z", false, TTemps(), false},
      {"unpadded minute 75", "2007-3-5T8:75:10Z", false, TTemps(), false},
      {"too few fields", "2007-03-05", false, TTemps(), false},
      {"empty", "", false, TTemps(), false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TTemps leido;
    EXPECT_EQ(c.ok, Lee_Fecha_GPX(DString(c.texto), leido));
    if (!c.ok) {
      EXPECT_EQ(TTemps(), leido) << "a refused time is left as it was";
      continue;
    }
    EXPECT_EQ(c.esperado, leido);
    if (c.con_zona) continue;
    // The general parser the fast form stands in for gives the same time.
    TTemps general;
    EXPECT_TRUE(general.Lee_Fecha_aaaa_mm_dd_hora(c.texto, "TZ:-"));
    EXPECT_EQ(general, leido);
  }
}

TEST_F(BalizasGPX, HeaderAndMetadataBytes) {
  TItemXML raiz("gpx");
  raiz.atributo = false;
  const double limites[4] = {2.0, 3.0, 42.0, 41.5};  // west, east, north, south
  Grava_Cabecera_GPX(raiz, TTempsUTC(2007, 3, 5, 8, 9, 10), limites);
  const std::string ruta = dir_.file("h.gpx");
  TDocumentoXML doc;
  DString error;
  ASSERT_TRUE(doc.Guarda_Cabecera_XML(Nombre(ruta), raiz, error)) << error.c_str();
  const std::string esperado = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\r\n") +
                               "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"" + kCreadorGPX +
                               "\" version=\"1.1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
                               "http://www.topografix.com/GPX/1/1/gpx.xsd\">\r\n"
                               "  <metadata>\r\n"
                               "    <link href=\"" +
                               kWebCreadorGPX + "\">\r\n      <text>" + kTextoCreadorGPX +
                               "</text>\r\n    </link>\r\n"
                               "    <time>2007-03-05T08:09:10Z</time>\r\n"
                               "    <bounds maxlat=\"42.000000\" maxlon=\"3.000000\" minlat=\"41.500000\" "
                               "minlon=\"2.000000\"/>\r\n"
                               "  </metadata>\r\n"
                               "</gpx>\r\n";
  EXPECT_EQ(esperado, kt_test::ReadFile(ruta));
}

TEST_F(BalizasGPX, WptElementsEdgeCases) {
  const std::string cabeza = "<gpx version=\"1.1\">";
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Texto_GPX(
      b,
      cabeza +
          "<wpt lat=\"41.5\" lon=\"2.25\"/>"
          "<wpt lat=\"1\" lon=\"2\"><name>D</name><desc>only desc</desc><sym>No such symbol</sym></wpt>"
          "<wpt lat=\"3\"><name>NoLon</name></wpt>"
          "<wpt lon=\"3\"><name>NoLat</name></wpt>"
          "<wpt lat=\"5\" lon=\"6\"><name>S</name><cmt>c</cmt><sym>flag, blue</sym><ele>12.5</ele>"
          "<link href=\"http://x.org/a?b=1&amp;c=2\"><text>t</text></link></wpt>"
          "<wpt><name>P</name><Point><coordinates>7.5,45.25,1200</coordinates></Point></wpt>"
          "<wpt><Point><coordinates>,8.5,,46.5,</coordinates></Point></wpt>"
          "<wpt><Point><coordinates>9</coordinates></Point></wpt>"
          "<trk><trkseg><trkpt lat=\"9\" lon=\"9\"/><trkpt/></trkseg><wpt lat=\"9\" lon=\"9\"/></trk>"
          "<rte><rtept lat=\"0\" lon=\"0\"/></rte></gpx>",
      error))
      << error.c_str();
  ASSERT_EQ(5, b.Numero());
  struct Esperado {
    const char* nombre;
    const char* descripcion;
    double lon, lat;
    float altura;
  } esperados[] = {
      {"", "", 2.25, 41.5, WPT_SIN_ALTURA}, {"D", "", 2, 1, WPT_SIN_ALTURA}, {"S", "c", 6, 5, 12.5f},
      {"P", "", 7.5, 45.25, 1200}, {"", "", 8.5, 46.5, WPT_SIN_ALTURA}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(esperados[i].nombre, b[i].nom.c_str());
    EXPECT_STREQ(esperados[i].descripcion, b[i].descripcion.c_str());
    EXPECT_NEAR(esperados[i].lon, b[i].pos.x, 1e-9);
    EXPECT_NEAR(esperados[i].lat, b[i].pos.y, 1e-9);
    EXPECT_FLOAT_EQ(esperados[i].altura, b[i].pos.altura);
  }
  EXPECT_STREQ("No such symbol", b[1].icono.c_str());
  EXPECT_STREQ("Blue Flag", b[2].icono.c_str());  // the icon of that GPX display name
  EXPECT_STREQ("http://x.org/a?b=1&c=2", b[2].link.c_str());
  EXPECT_TRUE(b.extremos.rellenado);
  // Appended to what the list holds; the list takes the file's name.
  ASSERT_TRUE(Lee_Texto_GPX(b, cabeza + "<wpt lat=\"1\" lon=\"1\"/></gpx>", error));
  EXPECT_EQ(6, b.Numero());
  EXPECT_TRUE(b.nombre.es_extension("gpx"));
}

TEST_F(BalizasGPX, BrokenAndMissingFilesFailWithTheReadersText) {
  TBalizas b;
  Nueva(b, "Kept", 1, 2, 3);
  DString error;
  EXPECT_FALSE(Lee_Texto_GPX(b, "<gpx><wpt lat=\"1\" lon=\"2\"></gpx>", error));
  EXPECT_STREQ("Err4", error.c_str());
  EXPECT_FALSE(Lee_Texto_GPX(b, "<gpx><wpt lat=\"1\" lon=\"2\">", error));
  EXPECT_STREQ("EOF", error.c_str());
  // Waypoints read whole before the fault are not kept either.
  EXPECT_FALSE(Lee_Texto_GPX(b, "<gpx><wpt lat=\"1\" lon=\"2\"/><wpt lat=\"3\" lon=\"4\"/><trk></gpx>", error));
  EXPECT_STREQ("Err4", error.c_str());
  EXPECT_FALSE(b.Lee_GPX(Nombre(dir_.file("none.gpx")), error, nullptr));
  EXPECT_NE(std::string(error.c_str()).find("none.gpx"), std::string::npos) << error.c_str();
  ASSERT_EQ(1, b.Numero());
  EXPECT_STREQ("Kept", b[0].nom.c_str());
}

// GPX 1.0 from ExpertGPS: CDATA texts, CR LF, a processing instruction,
// no newline at the end; descriptions are "desc" only.
TEST_F(BalizasGPX, BlueHillsWaypoints) {
  TBalizas b;
  DString error;
  ASSERT_TRUE(b.Lee_GPX(Nombre(kt_test::DataPath("gpx/blue_hills.gpx")), error, nullptr)) << error.c_str();
  ASSERT_EQ(46, b.Numero());
  EXPECT_STREQ("LOOKOUT", b[0].nom.c_str());
  EXPECT_NEAR(42.209547, b[0].pos.y, 1e-9);
  EXPECT_NEAR(-71.119025, b[0].pos.x, 1e-9);
  EXPECT_NEAR(86.2584, b[0].pos.altura, 1e-4);
  EXPECT_STREQ("Summit", b[0].icono.c_str());
  EXPECT_STREQ("", b[0].descripcion.c_str());
  EXPECT_STREQ("TUCKER", b[45].nom.c_str());
  EXPECT_NEAR(-71.0864, b[45].pos.x, 1e-9);
}

// GPSBabel's GPX: UTF-8 texts read as CP1252 (the CJK name has no CP1252
// form), entities decoded once.
TEST_F(BalizasGPX, GpsbabelWaypointTexts) {
  TBalizas b;
  DString error;
  ASSERT_TRUE(b.Lee_GPX(Nombre(kt_test::DataPath("gpx/wpts_gpsbabel.gpx")), error, nullptr)) << error.c_str();
  ASSERT_EQ(3, b.Numero());
  EXPECT_STREQ("R\xEDo Ebro", b[0].nom.c_str());
  EXPECT_STREQ("Orilla & puente <norte>", b[0].descripcion.c_str());
  EXPECT_FLOAT_EQ(210.5f, b[0].pos.altura);
  EXPECT_STREQ("Z\xFCrich HB", b[1].nom.c_str());
  EXPECT_STREQ("Gleis 5 \"Ost\"", b[1].descripcion.c_str());
  EXPECT_STREQ("\x81\xE6\x9D\xB1\x81\xE4\xBA\xAC", b[2].nom.c_str());  // kept: no CP1252 form
  EXPECT_STREQ("Tokyo \x80 100", b[2].descripcion.c_str());
  EXPECT_NEAR(139.6917, b[2].pos.x, 1e-9);
}

// Text in any script read from GPX is written back as it was read, to GPX
// directly and after a round trip through the own waypoint text format.
TEST_F(BalizasGPX, TextOutsideTheCodePageSurvivesRoundTrips) {
  const std::string nombre = "\xD0\x96\xD0\xB5\xD0\xBB\xD1\x82\xD0\xB0\xD1\x8F";  // "Zheltaya" in Cyrillic
  const std::string cmt = "caf\xC3\xA9 \xE2\x80\x93 \xE5\x8C\x97\xE4\xBA\xAC";   // cafe, en dash, Beijing
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Texto_GPX(b,
                            "<gpx><wpt lat=\"39.9\" lon=\"116.4\"><name>" + nombre + "</name><cmt>" + cmt +
                                "</cmt></wpt><wpt lat=\"1\" lon=\"2\"><name>&#x5317;&#x4EAC;</name></wpt></gpx>",
                            error))
      << error.c_str();
  ASSERT_EQ(2, b.Numero());
  const struct {
    const char* legend;
    const char* extension;
  } casos[] = {{"GPX to GPX", "gpx"}, {"GPX to the own text format to GPX", "wpt"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TBalizas copia;
    const std::string intermedio = dir_.file(std::string("medio.") + c.extension);
    b.TeModifique();
    ASSERT_TRUE(b.GravateComo(Nombre(intermedio), error, nullptr)) << error.c_str();
    ASSERT_TRUE(copia.LeeEx(Nombre(intermedio), error, nullptr, false)) << error.c_str();
    const std::string ruta = dir_.file("final.gpx");
    copia.TeModifique();
    ASSERT_TRUE(copia.GravateComo(Nombre(ruta), error, nullptr)) << error.c_str();
    const std::string texto = kt_test::ReadFile(ruta);
    EXPECT_NE(texto.find("<name>" + nombre + "</name>"), std::string::npos) << texto;
    EXPECT_NE(texto.find("<cmt>" + cmt + "</cmt>"), std::string::npos) << texto;
    EXPECT_NE(texto.find("<name>\xE5\x8C\x97\xE4\xBA\xAC</name>"), std::string::npos) << texto;
    EXPECT_EQ(0, std::system(("xmllint --noout '" + ruta + "'").c_str()));
  }
}

// A byte of the file that is no UTF-8 is the CP1252 character it is, and a
// save writes that character: a byte 0x81 is U+0081 whatever follows it,
// never the mark of a character kept from UTF-8 (before I circumflex and
// the copyright sign, whose CP1252 bytes CE A9 are the UTF-8 of omega, it
// once came back as an omega).
TEST_F(BalizasGPX, BytesThatAreNoUtf8ComeBackAsTheirCharacters) {
  const struct {
    const char* legend;
    std::string leido;    // the name's bytes in the file
    std::string escrito;  // its UTF-8 after a save
  } casos[] = {
      {"0x81 before I circumflex and the copyright sign", "x\x81\xC3\x8E\xC2\xA9", "x\xC2\x81\xC3\x8E\xC2\xA9"},
      {"0x81 at the end", "y\x81", "y\xC2\x81"},
      {"0x81 before a Cyrillic letter", "\x81\xD0\x96", "\xC2\x81\xD0\x96"},
      {"0x81 twice before the UTF-8 of U+0081", "\x81\x81\xC2\x81", "\xC2\x81\xC2\x81\xC2\x81"},
      {"a Latin-1 e acute", "caf\xE9", "caf\xC3\xA9"},
  };
  const char* extensiones[] = {"gpx", "wpt"};  // saved as GPX, and through the own format
  for (const auto& c : casos) {
    for (const char* extension : extensiones) {
      SCOPED_TRACE(std::string(c.legend) + ", through " + extension);
      TBalizas b;
      DString error;
      ASSERT_TRUE(Lee_Texto_GPX(b, "<gpx><wpt lat=\"1\" lon=\"2\"><name>" + c.leido + "</name></wpt></gpx>", error))
          << error.c_str();
      ASSERT_EQ(1, b.Numero());
      const std::string intermedio = dir_.file(std::string("medio.") + extension);
      b.TeModifique();
      ASSERT_TRUE(b.GravateComo(Nombre(intermedio), error, nullptr)) << error.c_str();
      TBalizas copia;
      ASSERT_TRUE(copia.LeeEx(Nombre(intermedio), error, nullptr, false)) << error.c_str();
      ASSERT_EQ(1, copia.Numero());
      EXPECT_EQ(std::string(b[0].nom.c_str()), copia[0].nom.c_str());
      const std::string ruta = dir_.file("final.gpx");
      copia.TeModifique();
      ASSERT_TRUE(copia.GravateComo(Nombre(ruta), error, nullptr)) << error.c_str();
      const std::string texto = kt_test::ReadFile(ruta);
      EXPECT_NE(texto.find("<name>" + c.escrito + "</name>"), std::string::npos) << texto;
    }
  }
}

// Names and comments of many scripts, ';' and y diaeresis: GPX read, saved
// as the own waypoint format, read again, saved as GPX, and read by GPSBabel.
// Everything comes back exact but each ';', which the own format writes as
// ',' (its reader takes ';' as a comment).
TEST_F(BalizasGPX, TextsOfManyScriptsThroughTheOwnFormatReachGpsbabel) {
  const struct {
    const char* legend;
    std::string utf8;
    std::string esperado;  // after the own format
  } textos[] = {
      {"semicolon", "Caf\xC3\xA9; open Monday", "Caf\xC3\xA9, open Monday"},
      {"Cyrillic", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", ""},
      {"y diaeresis", "\xC3\xBF end \xC3\xBF", ""},
      {"U+0081 before A diaeresis and OE", "x\xC2\x81\xC3\x84\xC5\x92", ""},
      {"Greek, CJK and emoji", "\xCE\xA9 \xE5\x8C\x97 \xF0\x9F\x98\x80", ""},
  };
  std::string gpx = "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">";
  for (size_t i = 0; i < std::size(textos); ++i)
    gpx += "<wpt lat=\"41." + std::to_string(i) + "\" lon=\"2.5\"><name>" + textos[i].utf8 + "</name><cmt>" +
           textos[i].utf8 + ";x</cmt></wpt>";
  gpx += "</gpx>";
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Texto_GPX(b, gpx, error)) << error.c_str();
  b.TeModifique();
  ASSERT_TRUE(b.GravateComo(Nombre(dir_.file("medio.wpt")), error, nullptr)) << error.c_str();
  TBalizas propio;
  ASSERT_TRUE(propio.LeeEx(Nombre(dir_.file("medio.wpt")), error, nullptr, false)) << error.c_str();
  ASSERT_EQ(static_cast<int>(std::size(textos)), propio.Numero());
  propio.TeModifique();
  const std::string ruta = dir_.file("final.gpx");
  ASSERT_TRUE(propio.GravateComo(Nombre(ruta), error, nullptr)) << error.c_str();
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  const std::string csv = dir_.file("final.csv");
  ASSERT_EQ(0, std::system(("gpsbabel -w -i gpx -f '" + ruta + "' -o unicsv -F '" + csv + "'").c_str()));
  std::istringstream filas(kt_test::ReadFile(csv));
  std::string fila;
  std::getline(filas, fila);  // the header
  for (const auto& t : textos) {
    SCOPED_TRACE(t.legend);
    ASSERT_TRUE(std::getline(filas, fila));
    const std::string esperado = t.esperado.empty() ? t.utf8 : t.esperado;
    // No,Latitude,Longitude,Name,Description,Symbol (no altitude: the file has none)
    EXPECT_NE(std::string::npos, fila.find(",\"" + esperado + "\",\"" + esperado + ",x\",")) << fila;
  }
}

// A file without an XML declaration reads as a document.
TEST_F(BalizasGPX, DocumentWithoutDeclaration) {
  TItemXML raiz("gpx");
  TDocumentoXML doc;
  DString error;
  ASSERT_TRUE(doc.Lee_Documento_XML(Nombre(kt_test::DataPath("gpx/Friday-Evening-Run.gpx")), raiz, error, nullptr))
      << error.c_str();
  EXPECT_STREQ("gpx", raiz.nombre.c_str());
  TBalizas b;
  EXPECT_TRUE(b.Lee_GPX(raiz, "wpt", error));
  EXPECT_EQ(0, b.Numero());
}

// A waypoint's own time, when it has one (the null time is none), goes to
// its "time" element, after "ele" as GPX 1.1 orders them.
TEST_F(BalizasGPX, AWaypointsTimeIsWrittenWhenItHasOne) {
  const struct {
    const char* legend;
    bool con_fecha;
    TTemps fecha;
    const char* hijos;  // the children of the "wpt" written
    const char* time;
  } casos[] = {
      {"no time", false, TTemps(), "lat lon ele name", ""},
      {"the null time", true, TTemps(), "lat lon ele name", ""},
      {"a time", true, TTemps(2007, 3, 5, 8, 9, 10), "lat lon ele time name", "2007-03-05T08:09:10Z"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    w.nom = "T";
    w.pos.altura = 12.0f;
    w.icono.Vacia();  // no "sym"
    if (c.con_fecha) w.fecha = std::make_unique<TTemps>(c.fecha);
    TItemXML xml("gpx");
    DString error;
    ASSERT_TRUE(w.Guarda_GPX(xml, "wpt", error));
    ASSERT_EQ(1, Numero_Items(xml));
    const TItemXML& wpt = *Hijo_XML(xml, 0);
    std::string hijos, time;
    for (int i = 0; i < Numero_Items(wpt); i++) {
      const TItemXML& h = *Hijo_XML(wpt, i);
      hijos += std::string(hijos.empty() ? "" : " ") + h.nombre.c_str();
      if (h.nombre == "time") time = h.valor.c_str();
    }
    EXPECT_EQ(c.hijos, hijos);
    EXPECT_EQ(c.time, time);
  }
}

TEST_F(BalizasGPX, SavedWaypointsReadBackAndPassXmllint) {
  TBalizas b;
  Lista_Referencia(b);
  b.TeModifique();
  const std::string ruta = dir_.file("out.gpx");
  DString error;
  Fija_Reloj();
  ASSERT_TRUE(b.GravateComo(Nombre(ruta), error, nullptr)) << error.c_str();
  EXPECT_FALSE(b.Modificado());
  EXPECT_TRUE(b.nombre.es_extension("gpx"));
  const std::string texto = kt_test::ReadFile(ruta);
  EXPECT_NE(texto.find("<time>2026-12-14T12:30:45Z</time>"), std::string::npos);
  EXPECT_NE(texto.find("<bounds maxlat=\"41.385100\" maxlon=\"139.691700\" minlat=\"-33.250000\" minlon=\"-0.500000\"/>"),
            std::string::npos)
      << texto;
  EXPECT_NE(texto.find("<name>Caf\xC3\xA9 &lt;1&gt; &amp; &quot;2&quot;</name>"), std::string::npos) << texto;
  EXPECT_EQ(0, std::system(("xmllint --noout '" + ruta + "'").c_str()));
  TBalizas r;
  ASSERT_TRUE(r.Lee_GPX(Nombre(ruta), error, nullptr)) << error.c_str();
  ASSERT_EQ(b.Numero(), r.Numero());
  for (int i = 0; i < b.Numero(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(b[i].nom.c_str(), r[i].nom.c_str());
    EXPECT_STREQ(b[i].descripcion.c_str(), r[i].descripcion.c_str());
    EXPECT_STREQ(b[i].link.c_str(), r[i].link.c_str());
    EXPECT_NEAR(b[i].pos.x, r[i].pos.x, 1e-6);
    EXPECT_NEAR(b[i].pos.y, r[i].pos.y, 1e-6);
  }
  EXPECT_NE(texto.find("<sym>Flag, Blue</sym>"), std::string::npos);
  EXPECT_STREQ("Blue Flag", r[0].icono.c_str());
  EXPECT_STREQ("Summit", r[1].icono.c_str());
  EXPECT_STREQ("Waypoint", r[2].icono.c_str());  // no "sym": the default icon
  EXPECT_FLOAT_EQ(512.25f, r[0].pos.altura);
  EXPECT_FLOAT_EQ(WPT_SIN_ALTURA, r[1].pos.altura);  // unknown altitude: no "ele", read as none
  // A file that cannot be created fails with the writer's text, marked unsaved.
  b.TeModifique();
  EXPECT_FALSE(b.GravateComo(Nombre(dir_.file("no/such/dir/x.gpx")), error, nullptr));
  EXPECT_NE(std::string(error.c_str()).find("x.gpx"), std::string::npos) << error.c_str();
  EXPECT_TRUE(b.Modificado());
}

// Rows "name,lat,lon,alt" of GPSBabel's unicsv output.
std::vector<std::vector<std::string>> Filas_Csv(const std::string& texto) {
  std::vector<std::vector<std::string>> filas;
  std::istringstream in(texto);
  std::string linea;
  while (std::getline(in, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    std::vector<std::string> campos;
    std::string campo;
    bool comillas = false;
    for (size_t i = 0; i < linea.size(); ++i) {
      const char c = linea[i];
      if (c == '"' && comillas && i + 1 < linea.size() && linea[i + 1] == '"') {
        campo += '"';
        ++i;
      } else if (c == '"') {
        comillas = !comillas;
      } else if (c == ',' && !comillas) {
        campos.push_back(campo);
        campo.clear();
      } else {
        campo += c;
      }
    }
    campos.push_back(campo);
    filas.push_back(campos);
  }
  return filas;
}

// tests/data/gpx/kartovel-wpts.gpx is what this writer wrote (clock set),
// kartovel-wpts.csv GPSBabel's reading of it (tools/gpx/make-own-reference).
TEST_F(BalizasGPX, GpsbabelReadsOurFile) {
  TBalizas b;
  Lista_Referencia(b);
  const char* destino = std::getenv("KARTOVEL_REFERENCIA_WPT");
  const std::string ruta = destino && *destino ? destino : dir_.file("kartovel-wpts.gpx");
  DString error;
  Fija_Reloj();
  ASSERT_TRUE(b.GravateComo(Nombre(ruta), error, nullptr)) << error.c_str();
  EXPECT_EQ(kt_test::ReadFile(kt_test::DataPath("gpx/kartovel-wpts.gpx")), kt_test::ReadFile(ruta));
  const auto filas = Filas_Csv(kt_test::ReadFile(kt_test::DataPath("gpx/kartovel-wpts.csv")));
  ASSERT_EQ(4u, filas.size());  // header and three waypoints
  const std::vector<std::string>& cab = filas[0];
  auto columna = [&](const char* nombre) {
    for (size_t i = 0; i < cab.size(); ++i)
      if (cab[i] == nombre) return static_cast<int>(i);
    return -1;
  };
  const int cn = columna("Name"), clat = columna("Latitude"), clon = columna("Longitude"), calt = columna("Altitude");
  ASSERT_TRUE(cn >= 0 && clat >= 0 && clon >= 0 && calt >= 0);
  EXPECT_EQ("Caf\xC3\xA9 <1> & \"2\"", filas[1][cn]);
  EXPECT_EQ("NoIcon", filas[3][cn]);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(b[i].pos.y, std::atof(filas[i + 1][clat].c_str()), 1e-6);
    EXPECT_NEAR(b[i].pos.x, std::atof(filas[i + 1][clon].c_str()), 1e-6);
  }
  EXPECT_NEAR(512.25, std::atof(filas[1][calt].c_str()), 0.06);  // GPSBabel prints one decimal
}

}  // namespace
