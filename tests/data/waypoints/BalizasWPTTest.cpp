// The own waypoint text format: records written, edge cases read, and
// written files read back equal except for the format's own losses.
#include <gtest/gtest.h>

#include <string>

#include "BalizasPrueba.hpp"
#include "data/elements/Contenedor.hpp"

namespace {

// Checks the own waypoint text format in both directions. Linea_W and Escribe_Texto turn waypoints
// into records; Lee_Texto and the record readers of TBaliza turn records back, and several tests
// chain the two to see what survives. The first letter gives the record its role: G the datum, U
// the kind of coordinates, z the extent, W a waypoint, w its presentation, t its font, a a linked
// file. Line order matters, because w and a lines mean one thing before the first W and another
// after it. The record readers see no U line, so those tests pass the kind of coordinates
// themselves.
class BalizasWPT : public kt_test::ConBalizas {};

// The result can hold more than one line, since Grava_Linea_WPT adds the "w" record when the
// presentation calls for it.
std::string Linea_W(const TBaliza& w, EProyeccion kind = PROY_LATLON) {
  DString t;
  w.Grava_Linea_WPT(t, kind, -1);
  return t.c_str();
}

TEST_F(BalizasWPT, WRecordExactBytes) {
  TBalizas b;
  TBaliza* w = Nueva(b, "Summit", 2.17, 41.385, 512.5f);
  w->descripcion = "top of the hill";
  // Latitude comes first in the record, although Nueva takes the longitude first. Positions have
  // ten decimals and the altitude six. The literal is cut before the E because E is a hexadecimal
  // digit and would otherwise be read as part of \xBA.
  EXPECT_EQ(Linea_W(*w),
            "W  Summit A 41.3850000000\xBAN 2.1700000000\xBA"
            "E 27-MAR-62 00:00:00 512.500000 top of the hill\r\n");
}

TEST_F(BalizasWPT, NamesPaddedAndUnderscored) {
  // The name has to be a single word, so blanks become underscores, and a name shorter than six
  // characters is filled up with them: "A B" is written as A_B___. Reading turns underscores into
  // blanks and trims the ends, which brings back "A B" but loses the outer blanks of " Peak ".
  struct Caso {
    const char* legend;
    const char* nombre;
    const char* escrito;
    const char* leido;
  } casos[] = {
      {"empty name", "", "W  ______ ", ""},
      {"one blank", "A B", "W  A_B___ ", "A B"},
      {"six letters", "ABCDEF", "W  ABCDEF ", "ABCDEF"},
      {"blanks around", " Peak ", "W  _Peak_ ", "Peak"},
      // The record's words are split at blanks and tabs: a tab is written
      // as a blank is, and the position after the name stays in place.
      {"tab", "Hut\tNorth", "W  Hut_North ", "Hut North"},
      {"tab and blanks", "\tA \t", "W  _A____ ", "A"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBalizas b;
    Nueva(b, c.nombre, 1, 2, 0);
    const std::string texto = Escribe_Texto(b);
    EXPECT_NE(texto.find(c.escrito), std::string::npos) << texto;
    TBalizas r;
    DString error;
    ASSERT_TRUE(Lee_Texto(r, texto, error)) << error.c_str();
    ASSERT_EQ(r.Numero(), 1);
    EXPECT_STREQ(r[0].nom.c_str(), c.leido);
    // A name that split into two words would push the coordinates out of place, so the position is
    // checked along with the name.
    EXPECT_NEAR(r[0].pos.x, 1, 1e-9);
    EXPECT_NEAR(r[0].pos.y, 2, 1e-9);
  }
}

// A line end in a text (a GPX "cmt" of "Camp&#10;Upper lake") is written as
// a blank and a ';' (a comment for the line reader) as ',': the record stays
// whole and so does the waypoint after it. Byte 0xFF is the character y
// diaeresis and is kept.
TEST_F(BalizasWPT, LineBreaksAndSemicolonsInTextsStayInTheirRecord) {
  // CR LF counts as one line end and gives one blank, not two. A line end at the edge of a name
  // disappears on reading, because names are trimmed: "Hut\r" comes back as "Hut".
  struct Caso {
    const char* legend;
    const char* nombre;
    const char* descripcion;
    const char* link;
    const char* nombre_leido;
    const char* descripcion_leida;
    const char* link_leido;
  } casos[] = {
      {"LF in the description", "Camp", "Camp\nUpper lake", "", "Camp", "Camp Upper lake", ""},
      {"CR LF in the description", "Camp", "Camp\r\nUpper lake", "", "Camp", "Camp Upper lake", ""},
      {"LF in the name", "Camp\nNorth", "", "", "Camp North", "", ""},
      {"CR in the name", "Hut\r", "", "", "Hut", "", ""},
      {"LF in the link", "Camp", "", "http://a.example/\nb", "Camp", "", "http://a.example/ b"},
      {"semicolon in the name", "Caf\xE9; open Monday", "", "", "Caf\xE9, open Monday", "", ""},
      {"semicolon in the description", "Camp", "before;after", "", "Camp", "before,after", ""},
      {"only semicolons", ";", ";;", "", ",", ",,", ""},
      {"y diaeresis", "\xFFsur \xFF", "end \xFF", "", "\xFFsur \xFF", "end \xFF", ""},
      {"y diaeresis then semicolon", "\xFF;", "\xFF;\xFF", "", "\xFF,", "\xFF,\xFF", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBalizas b;
    TBaliza* w = Nueva(b, c.nombre, 7.5, 46.25, 1500);
    w->descripcion = c.descripcion;
    w->link = c.link;
    // A second waypoint shows damage that the first might hide: the loose half of a broken record
    // would upset the count or the record after it.
    Nueva(b, "Next", 172.5, -43.5, 10);
    const std::string texto = Escribe_Texto(b);
    TBalizas r;
    DString error;
    ASSERT_TRUE(Lee_Texto(r, texto, error)) << error.c_str();
    ASSERT_EQ(r.Numero(), 2) << texto;
    EXPECT_STREQ(r[0].nom.c_str(), c.nombre_leido);
    EXPECT_STREQ(r[0].descripcion.c_str(), c.descripcion_leida);
    EXPECT_STREQ(r[0].link.c_str(), c.link_leido);
    EXPECT_STREQ(r[1].nom.c_str(), "Next");
    EXPECT_NEAR(r[1].pos.x, 172.5, 1e-9);
    EXPECT_NEAR(r[1].pos.y, -43.5, 1e-9);
  }
}

TEST_F(BalizasWPT, PresentationRecordOnlyWhenNotDefault) {
  TBalizas b;
  TBaliza* w = Nueva(b, "P", 1, 2, 0);
  // The line end in the search pattern makes sure that only a record starting with w is found, not
  // a letter inside the W line.
  EXPECT_EQ(Linea_W(*w).find("\r\nw "), std::string::npos);
  // One value away from the default is enough to have the whole record written.
  w->radio = 50;
  const std::string t = Linea_W(*w);
  const size_t p = t.find("\r\nw ");
  ASSERT_NE(p, std::string::npos) << t;
  // The order is icon, text position, visibility, background, colour, transparency, flags, link
  // and radius. 16777215 (0xFFFFFF) and 255 are the colours the fixture puts in the configuration,
  // so changing them there changes this text.
  EXPECT_EQ(t.substr(p + 2), "w ,0,-1.000000,16777215,255,1,39,,50.000000,\r\n");
}

TEST_F(BalizasWPT, HeaderRecords) {
  TBalizas b;
  Nueva(b, "A", 2.0, 41.0, 0);
  Nueva(b, "B", 3.0, 42.0, 0);
  const std::string t = Escribe_Texto(b);
  // The z record gives the lowest longitude and latitude, then the highest: 2,41 from A and 3,42
  // from B.
  EXPECT_EQ(t.substr(0, t.find("W  ")),
            "G  WGS 84\r\nU  1\r\nz  2.000000,41.000000,3.000000,42.000000\r\n");
  // The text ends with an empty line after the last record.
  EXPECT_EQ(t.substr(t.size() - 4), "\r\n\r\n");
}

TEST_F(BalizasWPT, UtmFileHasNoKindRecordAndReadsBack) {
  // With 0 positions are saved in UTM. TearDown of the fixture restores the setting, so the test
  // need not do it.
  config_global.Sistema_Guardar = 0;
  TBalizas b;
  Nueva(b, "Utm", 2.1234567, 41.7654321, 100);
  const std::string t = Escribe_Texto(b);
  // The absence of a U record is itself the mark of UTM: the reader below gets no other hint of
  // the kind.
  EXPECT_EQ(t.find("U  "), std::string::npos);
  // Longitude 2.12 lies in zone 31, from 0 to 6 degrees east, and latitude 41.77 in band T, from
  // 40 to 48 north.
  EXPECT_NE(t.find("W  Utm___ 31T "), std::string::npos) << t;
  TBalizas r;
  DString error;
  ASSERT_TRUE(Lee_Texto(r, t, error)) << error.c_str();
  ASSERT_EQ(r.Numero(), 1);
  // One decimal of a metre in the file: within 0.1 m, about 1.5e-6 degrees.
  EXPECT_NEAR(r[0].pos.x, 2.1234567, 2e-6);
  EXPECT_NEAR(r[0].pos.y, 41.7654321, 2e-6);
}

TEST_F(BalizasWPT, WLinesRead) {
  // South and west give negative degrees, VOID stands for an empty name, and a line that ends
  // before the altitude leaves it at 0. Runs of blanks in a short description shrink to one: "x
  // y" is read as "x y".
  struct Caso {
    const char* legend;
    const char* linea;
    bool ok;
    const char* nombre;
    double lat, lon;
    float altura;
    const char* descripcion;
  } casos[] = {
      {"full record", "W  Summit A 41.5\xBAN 2.25\xBA" "E 27-MAR-62 00:00:00 512.5 the top", true, "Summit", 41.5, 2.25,
       512.5f, "the top"},
      {"seven words", "W X Name A 41.5\xBAN 2.25\xBA" "E more", true, "Name", 41.5, 2.25, 0.0f, ""},
      {"VOID name", "W  VOID A 10\xBAS 20\xBAW d t 5", true, "", -10, -20, 5.0f, ""},
      {"tabs and runs", "W\tTab\t\tA 1\xBAN  2\xBA" "E d t 7 x   y", true, "Tab", 1, 2, 7.0f, "x y"},
      {"six words", "W  A A 1\xBAN 2\xBA" "E", false, "", 0, 0, 0, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TBaliza w;
    DString error;
    EXPECT_EQ(w.Lee_Linea_WPT(c.linea, -1, error, PROY_LATLON), c.ok);
    // After a failed read the fields of w are not compared; only the result counts.
    if (!c.ok) continue;
    EXPECT_STREQ(w.nom.c_str(), c.nombre);
    EXPECT_NEAR(w.pos.y, c.lat, 1e-12);
    EXPECT_NEAR(w.pos.x, c.lon, 1e-12);
    EXPECT_FLOAT_EQ(w.pos.altura, c.altura);
    EXPECT_STREQ(w.descripcion.c_str(), c.descripcion);
  }
  TBaliza w;
  DString error;
  EXPECT_FALSE(w.Lee_Linea_WPT("W  A A 1", -1, error, PROY_LATLON));
  EXPECT_STREQ(error.c_str(), "Error in WPT file");
}

TEST_F(BalizasWPT, LongDescriptionKeptWhole) {
  std::string palabras;
  // Eight words stand before w1, so the line has 25 in all. The wide gaps around "tail" and "end"
  // lie beyond the nineteenth word, where blanks are no longer joined.
  for (int i = 1; i <= 15; ++i) palabras += " w" + std::to_string(i);
  const std::string linea = "W  N A 1\xBAN 2\xBA" "E d t 3" + palabras + "   tail  end";
  TBaliza w;
  DString error;
  ASSERT_TRUE(w.Lee_Linea_WPT(linea.c_str(), -1, error, PROY_LATLON));
  // Words up to the 19th rejoined with single blanks, the rest as it stands.
  EXPECT_STREQ(w.descripcion.c_str(), "w1 w2 w3 w4 w5 w6 w7 w8 w9 w10 w11 w12 w13 w14 w15   tail  end");
}

TEST_F(BalizasWPT, PresentationRecordRead) {
  TBaliza w;
  // The blanks around the icon and the link are there to be trimmed, and 250.75 loses its decimals
  // because visibility is read as a whole number.
  w.Lee_Linea_WPT_Ext("w  Flag ,3,250.75,123,456,0,9,  http://x ,12.5,");
  EXPECT_STREQ(w.icono.c_str(), "Flag");
  EXPECT_EQ(w.pos_texto, 3);
  EXPECT_FLOAT_EQ(w.visibilidad, 250.0f);
  EXPECT_EQ(w.color_fondo, 123u);
  EXPECT_EQ(w.color, 456u);
  EXPECT_FALSE(w.texto_transp);
  EXPECT_EQ(w.flags_presentacion, 9);
  EXPECT_STREQ(w.link.c_str(), "http://x");
  EXPECT_FLOAT_EQ(w.radio, 12.5f);
  TBaliza z;
  // Flags are the seventh field. A 0 there means the default presentation, not a waypoint that
  // shows nothing.
  z.Lee_Linea_WPT_Ext("w ,,,,,,0");
  EXPECT_EQ(z.flags_presentacion, WPT_VER_DEFECTO);
}

TEST_F(BalizasWPT, CompactRecordRead) {
  TBaliza w;
  DString error;
  // This record is split at commas, so an empty field keeps its place. VOID means no name, as in
  // the W record.
  ASSERT_TRUE(w.Lee_Linea_m("m,VOID,desc,A,41.5\xBAN,2.5\xBA" "E,,Flag,2,300,1,2,1,0", -1, error, PROY_LATLON));
  EXPECT_STREQ(w.nom.c_str(), "");
  EXPECT_STREQ(w.descripcion.c_str(), "desc");
  EXPECT_NEAR(w.pos.y, 41.5, 1e-12);
  EXPECT_FLOAT_EQ(w.pos.altura, 0.0f);
  EXPECT_STREQ(w.icono.c_str(), "Flag");
  EXPECT_EQ(w.pos_texto, 2);
  EXPECT_EQ(w.flags_presentacion, 0);  // unlike "w", flags 0 stay 0
  // The record stops right after the position, which is too short to be accepted.
  EXPECT_FALSE(w.Lee_Linea_m("m,a,b,A,1,2", -1, error, PROY_LATLON));
  EXPECT_STREQ(error.c_str(), "Error in WPT file");
}

TEST_F(BalizasWPT, TemplatesAndListLinks) {
  // The first w line comes before any waypoint and acts as a template, so One gets Flag and colour
  // 65280 from it. Two has its own w line after it, and that one wins. The a line also precedes
  // the waypoints, so the file belongs to the list and not to One.
  const std::string texto =
      "G  WGS 84\r\nU  1\r\n"
      "w Flag,2,0,0,65280,0,3,,0,\r\n"
      "a shared.wav,0\r\n"
      "W  One A 1\xBAN 2\xBA" "E d t 0\r\n"
      "W  Two A 3\xBAN 4\xBA" "E d t 0\r\n"
      "w Pin,0,0,0,255,1,39,,0,\r\n"
      "t \"Arial\",12,0,0,0, 700\r\n";
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Texto(b, texto, error)) << error.c_str();
  ASSERT_EQ(b.Numero(), 2);
  EXPECT_STREQ(b[0].icono.c_str(), "Flag");
  EXPECT_EQ(b[0].color, 65280u);
  EXPECT_EQ(b[0].flags_presentacion, 3);
  EXPECT_STREQ(b[1].icono.c_str(), "Pin");
  EXPECT_EQ(b[1].color, 255u);
  ASSERT_NE(b.GetContenedor(0), nullptr);
  EXPECT_EQ(b.GetContenedor(0)->Numero(), 1);
  EXPECT_EQ(b[0].contenedor, nullptr);
  // Filling a list by reading does not count as a change, unlike adding waypoints with Nueva.
  EXPECT_FALSE(b.Modificado());
}

TEST_F(BalizasWPT, ExtentOnlyStopsAtExtentRecord) {
  // The waypoint at longitude 2, latitude 1 lies outside the extent given by z, so limits worked
  // out from waypoints could not pass for those of the record.
  const std::string texto =
      "G  WGS 84\r\nz  1.5,40.5,3.5,42.5\r\nW  One A 1\xBAN 2\xBA" "E d t 0\r\n";
  TBalizas b;
  DString error;
  ASSERT_TRUE(Lee_Texto(b, texto, error, true));
  // The W line after the extent is never turned into a waypoint.
  EXPECT_EQ(b.Numero(), 0);
  ASSERT_TRUE(b.extremos.rellenado);
  double x1, y1, x2, y2;
  b.extremos.Obten_Limites_Grados(x1, y1, x2, y2);
  EXPECT_NEAR(x1, 1.5, 1e-9);
  EXPECT_NEAR(y2, 42.5, 1e-9);
}

TEST_F(BalizasWPT, BadLinesDropOnlyTheirWaypoint) {
  // One bad record stands before the good one and one after it. Reading goes on past the first,
  // unlike in an OziExplorer file, yet the final result is still false.
  const std::string texto =
      "G  WGS 84\r\nU  1\r\nW  Short A\r\nW  Good A 1\xBAN 2\xBA" "E d t 0\r\nW  Bad A 1\r\n";
  TBalizas b;
  DString error;
  EXPECT_FALSE(Lee_Texto(b, texto, error));
  ASSERT_EQ(b.Numero(), 1);
  EXPECT_STREQ(b[0].nom.c_str(), "Good");
}

TEST_F(BalizasWPT, UnknownDatumTakesPositionsAsTheyAre) {
  const std::string texto = "G  No Such Datum\r\nU  1\r\nW  P A 1\xBAN 2\xBA" "E d t 0\r\n";
  TBalizas b;
  DString error;
  // An unknown datum is not an error in this format, whereas the OziExplorer reader refuses the
  // file; the latitude stays exactly 1.
  ASSERT_TRUE(Lee_Texto(b, texto, error));
  ASSERT_EQ(b.Numero(), 1);
  EXPECT_DOUBLE_EQ(b[0].pos.y, 1.0);
}

// A list with every kind of content: written, read back, the format's own
// losses checked one by one.
TEST_F(BalizasWPT, WriteReadBackEqualExceptListedLosses) {
  TBalizas b;
  TBaliza* a = Nueva(b, "Plain", 2.1234567891, 41.9876543219, 1234.5f);
  a->descripcion = "two words";
  TBaliza* c = Nueva(b, "  Styled Name ", -3.5, -12.25, -1000.0f);
  c->icono = "Flag";
  c->pos_texto = 3;
  c->visibilidad = 750.5f;
  c->color = 0x00123456;
  c->color_fondo = 0x00ABCDEF;
  c->texto_transp = false;
  // The bit 0x40 is added to the named flags to check that the number is stored whole, not rebuilt
  // from known flags.
  c->flags_presentacion = WPT_VER_NOMBRE | WPT_VER_ALTURA | 0x40;
  c->link = "http://example.org/a";
  c->radio = 25.5f;
  c->descripcion = "cut here; not this";
  c->fuente = new TLogFont();
  c->fuente->alto = 12;
  TBaliza* d = Nueva(b, "Linked", 10, 20, -1001.0f);
  d->Lee_Linea_Contenedor("a photo.jpg,0");
  const std::string t = Escribe_Texto(b);
  // The font is written even though it does not come back: r[1] has none after the read.
  EXPECT_NE(t.find("\r\nt \""), std::string::npos);
  EXPECT_NE(t.find("cut here, not this"), std::string::npos);
  TBalizas r;
  DString error;
  ASSERT_TRUE(Lee_Texto(r, t, error)) << error.c_str();
  ASSERT_EQ(r.Numero(), 3);
  // Plain: equal (ten decimals of a degree).
  EXPECT_STREQ(r[0].nom.c_str(), "Plain");
  EXPECT_NEAR(r[0].pos.x, 2.1234567891, 1e-10);
  EXPECT_NEAR(r[0].pos.y, 41.9876543219, 1e-10);
  EXPECT_FLOAT_EQ(r[0].pos.altura, 1234.5f);
  EXPECT_STREQ(r[0].descripcion.c_str(), "two words");
  // Styled: trimmed name, integer visibility, ";" written as ",",
  // altitude at or below -1000 becomes -9999, font record skipped.
  EXPECT_STREQ(r[1].nom.c_str(), "Styled Name");
  EXPECT_STREQ(r[1].descripcion.c_str(), "cut here, not this");
  EXPECT_FLOAT_EQ(r[1].pos.altura, -9999.0f);
  EXPECT_FLOAT_EQ(r[1].visibilidad, 750.0f);
  EXPECT_EQ(r[1].fuente, nullptr);
  EXPECT_STREQ(r[1].icono.c_str(), "Flag");
  EXPECT_EQ(r[1].pos_texto, 3);
  EXPECT_EQ(r[1].color, 0x00123456u);
  EXPECT_EQ(r[1].color_fondo, 0x00ABCDEFu);
  EXPECT_FALSE(r[1].texto_transp);
  EXPECT_EQ(r[1].flags_presentacion, WPT_VER_NOMBRE | WPT_VER_ALTURA | 0x40);
  EXPECT_STREQ(r[1].link.c_str(), "http://example.org/a");
  EXPECT_FLOAT_EQ(r[1].radio, 25.5f);
  // Linked: its file line comes back.
  EXPECT_FLOAT_EQ(r[2].pos.altura, -9999.0f);
  ASSERT_NE(r[2].contenedor, nullptr);
  // For a linked file only the number of entries is compared, not the name.
  EXPECT_EQ(r[2].contenedor->Numero(), 1);
  // Written again: the same bytes.
  EXPECT_EQ(Escribe_Texto(r), Escribe_Texto(r));
  TBalizas r2;
  ASSERT_TRUE(Lee_Texto(r2, Escribe_Texto(r), error));
  // The losses have happened by the first read, so a second round trip must change nothing. The
  // comparison is with the text of r, not with t, which still holds the font record.
  EXPECT_EQ(Escribe_Texto(r2), Escribe_Texto(r));
}

TEST_F(BalizasWPT, FileOnDiskAndErrors) {
  kt_test::TempDir dir;
  const TStringNomFitx name(kt_platform::FromSystemPath(dir.file("peaks.wpt")).c_str());
  TBalizas b;
  Nueva(b, "Peak", 7.5, 46.5, 3000);
  DString error;
  ASSERT_TRUE(b.GravateComo(name, error, nullptr)) << error.c_str();
  // Saving clears the modified state that Nueva had set.
  EXPECT_FALSE(b.Modificado());
  TBalizas r;
  ASSERT_TRUE(r.Lee(name, error, nullptr)) << error.c_str();
  ASSERT_EQ(r.Numero(), 1);
  // Reading the file also fills the extent of the list.
  EXPECT_TRUE(r.extremos.rellenado);
  const TStringNomFitx falta(kt_platform::FromSystemPath(dir.file("missing.wpt")).c_str());
  EXPECT_FALSE(r.Lee(falta, error, nullptr));
  EXPECT_NE(std::string(error.c_str()).find("missing.wpt"), std::string::npos) << error.c_str();
  const TStringNomFitx plt(kt_platform::FromSystemPath(dir.file("track.plt")).c_str());
  EXPECT_FALSE(r.LeeEx(plt, error, nullptr, false));
  // The error carries the full name with its path, not just the extension.
  EXPECT_EQ(std::string(error.c_str()), std::string("Unknown file format: ") + plt.c_str());
  EXPECT_FALSE(r.GravateComo(plt, error, nullptr));
  // No such file was created in the folder, so this read has to fail and name the file in its
  // error.
  const TStringNomFitx gpx(kt_platform::FromSystemPath(dir.file("a.gpx")).c_str());
  EXPECT_FALSE(r.LeeEx(gpx, error, nullptr, false));
  EXPECT_NE(std::string(error.c_str()).find("a.gpx"), std::string::npos) << error.c_str();
}

TEST_F(BalizasWPT, TextBlockOfWaypointDialog) {
  TBaliza w;
  DString error;
  // The empty line between the two records must not end the block, or the icon would not be read.
  const DString texto("W  Dlg A 5\xBAN 6\xBA" "E d t 10 desc\r\n\r\nw Pin,1,0,0,255,1,39,,0,\r\n");
  ASSERT_TRUE(w.Lee_Linea_WPT_W_w(texto, -1, error, PROY_LATLON));
  EXPECT_STREQ(w.nom.c_str(), "Dlg");
  EXPECT_STREQ(w.icono.c_str(), "Pin");
  // A presentation record alone is not enough: the block needs a W record to give the position.
  EXPECT_FALSE(w.Lee_Linea_WPT_W_w(DString("w Pin,1\r\n"), -1, error, PROY_LATLON));
}

}  // namespace
