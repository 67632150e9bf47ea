// Route files: the own RTE format written and read back (records, leg
// polylines, extent-only reads, bad lines), GPX "rte" elements, and the
// route as the competition task of IGC flight records (header layout, point
// records, real recorders' C records, the task a track reads).
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RutaPrueba.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "data/routes/TareaRuta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "platform/Paths.hpp"

namespace {

// Writes routes into a temporary directory, compares the records line by line and reads them back,
// then covers GPX elements and the C records of flight files. Route files go through GravateComo
// and LeeEx, which take the name with its extension and return a failure's message in a string. C
// records are fed one by one to Lee_Linea_C_IGC, the declaration header first with true, then the
// points with false; the track tests reach the same kind of route through TVolGPS.
class RutaFicheros : public kt_test::ConRutas {
protected:
  // The directory's path comes in the system's form and has to be converted to the program's own
  // before the file functions get it.
  TStringNomFitx Nombre(const std::string& fichero) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir_.file(fichero)).c_str());
  }
  // The text is written exactly as given, so callers supply the CR LF line ends. Each call
  // overwrites the same file, and r keeps what it held before unless the reader replaces it.
  bool Lee_Texto(TRuta& r, const std::string& texto, DString& error, bool solo_extremos = false) {
    kt_test::WriteFile(dir_.file("leida.rte"), texto);
    return r.LeeEx(Nombre("leida.rte"), error, nullptr, solo_extremos);
  }
  kt_test::TempDir dir_;
};

// Lines of a text split at CR LF.
std::vector<std::string> Lineas(const std::string& texto) {
  std::vector<std::string> r;
  size_t a = 0;
  // Only text closed by CR LF counts as a line: an unfinished last line is dropped, while an empty
  // line gives an empty string. "a\r\n\r\nb" gives "a" and "".
  for (size_t b; (b = texto.find("\r\n", a)) != std::string::npos; a = b + 2) r.push_back(texto.substr(a, b - a));
  return r;
}

TEST_F(RutaFicheros, WrittenRecordsAndRoundTrip) {
  TRuta r;
  r.color = 0xFF0000;
  Punto(r, "Start", 2.1, 41.4, 120);
  // One byte above 127 in a name has to come back as the same single byte.
  Punto(r, "Caf\xE9", 2.2, 41.5, 130);
  Punto(r, "End", 2.3, 41.6, 140);
  // The line starts exactly on point 0, so no extra point is put in front of it and three p
  // records are expected.
  auto* tramo = new TPolilineaCoords(&r);
  *tramo->puntos.Nuevo() = TPuntoCoord(2.1, 41.4, 0);
  *tramo->puntos.Nuevo() = TPuntoCoord(2.15, 41.42, 125.5f);
  *tramo->puntos.Nuevo() = TPuntoCoord(2.2, 41.5, 0);
  r.Pon_Polilinea_Tramo(tramo, 0);
  DString error;
  ASSERT_TRUE(r.GravateComo(Nombre("Lake.rte"), error, nullptr)) << error.c_str();
  EXPECT_FALSE(r.Modificado());
  const std::vector<std::string> l = Lineas(kt_test::ReadFile(dir_.file("Lake.rte")));
  // Guards the fixed indexes below; the test stops here if the file came out short.
  ASSERT_GE(l.size(), 11u);
  EXPECT_EQ("G  WGS 84", l[0]);
  EXPECT_EQ("U  1", l[1]);
  // The colour is written in decimal, 0xFF0000 = 16711680, and the name is the file's without its
  // extension, as the route itself was given none. Width and file word follow.
  EXPECT_EQ("R  16711680,Lake,1,-1", l[2]);
  // The box as smallest longitude and latitude, then largest longitude and latitude, over all
  // points.
  EXPECT_EQ("z  2.100000,41.400000,2.300000,41.600000", l[3]);
  EXPECT_EQ('W', l[4][0]);
  // The literal is split before the E because a hex escape takes every hex digit that follows:
  // "\xBAE" would be read as one character.
  EXPECT_EQ("p  A 41.4000000000\xBAN 2.1000000000\xBA" "E 0.0", l[5]);
  EXPECT_EQ("p  A 41.4200000000\xBAN 2.1500000000\xBA" "E 125.5", l[6]);
  EXPECT_EQ('W', l[8][0]);
  EXPECT_EQ("", l[l.size() - 1]);  // the empty line pair at the end
  EXPECT_EQ("", l[l.size() - 2]);

  TRuta leida;
  ASSERT_TRUE(leida.LeeEx(Nombre("Lake.rte"), error, nullptr, false)) << error.c_str();
  EXPECT_FALSE(leida.Modificado());
  EXPECT_EQ(0xFF0000u, leida.color);
  EXPECT_EQ(1, leida.ancho_linea);
  EXPECT_EQ(-1, leida.palabra_fichero);
  ASSERT_EQ(3, leida.Numero_Balizas());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(r.Punto(i).nom.c_str(), leida.Punto(i).nom.c_str());
    // Positions are written with ten decimals, so a round trip stays well within 1e-9 degrees.
    EXPECT_NEAR(r.Punto(i).pos.x, leida.Punto(i).pos.x, 1e-9);
    EXPECT_NEAR(r.Punto(i).pos.y, leida.Punto(i).pos.y, 1e-9);
  }
  const TPolilineaCoords* leido = leida.Polilinea_Tramo(0);
  ASSERT_NE(nullptr, leido);
  ASSERT_EQ(3, leido->Numero_Puntos());
  EXPECT_NEAR(2.15, leido->puntos[1].x, 1e-9);
  EXPECT_FLOAT_EQ(125.5f, leido->puntos[1].altura);
  // The second leg had no line, and reading must not invent one.
  EXPECT_EQ(nullptr, leida.Polilinea_Tramo(1));
}

// Line ends in a point's name or description are written as blanks and
// ';' (a comment for the line reader) as ',': every point reads back, each
// in its place. A ';' or ',' in the route's name (the R record's second
// field, not read back) is a blank and leaves the width after it.
TEST_F(RutaFicheros, LineBreaksAndSemicolonsInPointTextsKeepEveryPoint) {
  TRuta r;
  r.color = 255;
  r.ancho_linea = 3;
  // The description mixes a line feed, a semicolon and a byte 0xFF; the first two are replaced on
  // writing, the last must pass unchanged.
  Punto(r, "Start", 2.1, 41.4, 120)->descripcion = "Camp\nUpper lake; north \xFF";
  Punto(r, "Ridge\r\nNorth", 2.2, 41.5, 130);
  Punto(r, "Caf\xE9; open Monday", 2.25, 41.55, 135);
  Punto(r, "End", 2.3, 41.6, 140);
  DString error;
  ASSERT_TRUE(r.GravateComo(Nombre("Breaks;a,b.rte"), error, nullptr)) << error.c_str();
  const std::vector<std::string> l = Lineas(kt_test::ReadFile(dir_.file("Breaks;a,b.rte")));
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ("R  255,Breaks a b,3,-1", l[2]);
  TRuta leida;
  ASSERT_TRUE(leida.LeeEx(Nombre("Breaks;a,b.rte"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(3, leida.ancho_linea);
  ASSERT_EQ(4, leida.Numero_Balizas());
  EXPECT_STREQ("Camp Upper lake, north \xFF", leida.Punto(0).descripcion.c_str());
  // CR and LF each become one blank, hence two between the words, while the single LF in the
  // description leaves one.
  EXPECT_STREQ("Ridge  North", leida.Punto(1).nom.c_str());
  EXPECT_STREQ("Caf\xE9, open Monday", leida.Punto(2).nom.c_str());
  EXPECT_STREQ("End", leida.Punto(3).nom.c_str());
  EXPECT_NEAR(2.3, leida.Punto(3).pos.x, 1e-9);
  EXPECT_NEAR(41.6, leida.Punto(3).pos.y, 1e-9);
}

// A waypoint radius beyond half the earth's circumference is not read; one
// set anyway (a waypoint field) widens the box past any fixed line buffer,
// and the box line is still written whole, its line end and the next record
// in place.
TEST_F(RutaFicheros, AbsurdRadiusNotReadAndTheBoxLineWrittenWhole) {
  TRuta leida;
  DString error;
  // Each w record completes the W just before it, and its ninth field is the radius.
  ASSERT_TRUE(Lee_Texto(leida,
                        "W  Start A 41.4\xBAN 2.1\xBA" "E 27-MAR-62 00:00:00 120\r\n"
                        "w ,0,0,0,0,0,0,,2444444444444444,\r\n"
                        "W  Mid A 41.5\xBAN 2.2\xBA" "E 27-MAR-62 00:00:00 120\r\n"
                        "w ,0,0,0,0,0,0,,1500.5,\r\n",
                        error))
      << error.c_str();
  ASSERT_EQ(2, leida.Numero_Balizas());
  // 2e7 m is about half the earth's circumference. The check asks only for a value below it,
  // whatever radius the point keeps.
  EXPECT_LT(leida.Punto(0).radio, 2e7f) << "the absurd radius not taken";
  EXPECT_FLOAT_EQ(1500.5f, leida.Punto(1).radio);

  TRuta r;
  // Set directly on the point, so the reader's limit on the radius does not apply. The box around
  // such a point runs to billions of degrees and makes very long numbers.
  Punto(r, "Start", 2.1, 41.4, 120)->radio = 1e15f;
  Punto(r, "End", 2.3, 41.6, 140);
  ASSERT_TRUE(r.GravateComo(Nombre("Wide.rte"), error, nullptr)) << error.c_str();
  const std::vector<std::string> l = Lineas(kt_test::ReadFile(dir_.file("Wide.rte")));
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ("z  ", l[3].substr(0, 3));
  // Three commas mean that all four box values are there.
  EXPECT_EQ(3u, std::count(l[3].begin(), l[3].end(), ',')) << l[3];
  EXPECT_EQ('W', l[4][0]) << l[4];
  TRuta otra;
  ASSERT_TRUE(otra.LeeEx(Nombre("Wide.rte"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(2, otra.Numero_Balizas());
}

// Coordinate kind 0 (UTM) writes no U record and reads back with kind 0.
TEST_F(RutaFicheros, UtmFileWithoutKindRecord) {
  // The coordinate kind comes from this global setting, not from the route, so it has to be set
  // before writing.
  config_global.Sistema_Guardar = 0;
  TRuta r;
  Punto(r, "A", 2.1, 41.4);
  // Longitude -3.7 lies in UTM zone 30 and 2.1 in zone 31, so the zone has to be kept for each
  // point.
  Punto(r, "B", -3.7, 40.4);
  DString error;
  ASSERT_TRUE(r.GravateComo(Nombre("u.rte"), error, nullptr)) << error.c_str();
  const std::string texto = kt_test::ReadFile(dir_.file("u.rte"));
  EXPECT_EQ(std::string::npos, texto.find("\r\nU  ")) << texto;
  TRuta leida;
  ASSERT_TRUE(leida.LeeEx(Nombre("u.rte"), error, nullptr, false)) << error.c_str();
  ASSERT_EQ(2, leida.Numero_Balizas());
  // 1e-6 degrees of latitude is about 0.11 m, a wider margin than the 1e-9 used for files in
  // degrees.
  EXPECT_NEAR(-3.7, leida.Punto(1).pos.x, 1e-6);
  EXPECT_NEAR(40.4, leida.Punto(1).pos.y, 1e-6);
}

TEST_F(RutaFicheros, ReaderRecordRules) {
  const std::string cabeza = "G  WGS 84\r\nU  1\r\n";
  // One good point, put after the record under test: if it is read, the reader went on past that
  // record, and if not, it stopped there.
  const std::string w = "W  A A 41.5\xBAN 2.25\xBA" "E 27-MAR-62 00:00:00 10.0 d\r\n";
  struct Caso {
    const char* legend;
    std::string texto;
    bool solo_extremos;
    bool ok;
    int puntos;
  } casos[] = {
      {"p before any W is ignored", cabeza + "p  A 41.6\xBAN 2.3\xBA" "E 5.0\r\n" + w, false, true, 1},
      {"extent only stops at z", cabeza + "z  1,2,3,4\r\n" + w, true, true, 0},
      {"z with three values is skipped", cabeza + "z  1,2,3\r\n" + w, true, true, 1},
      {"a rejected W drops its point only", cabeza + "W  bad\r\n" + w, false, false, 1},
      {"unknown records skipped", cabeza + "x  what\r\n" + w + "t  font\r\n", false, true, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRuta r;
    DString error;
    // The result and the points are independent: a rejected W makes the read return false, yet the
    // good W after it is still added, so a failed read can leave points in the route.
    EXPECT_EQ(c.ok, Lee_Texto(r, c.texto, error, c.solo_extremos)) << error.c_str();
    EXPECT_EQ(c.puntos, r.Numero_Balizas());
    if (c.puntos > 0) {
      // A p record that came before its point must not turn into a leg afterwards.
      EXPECT_EQ(nullptr, r.Polilinea_Tramo(0));
    }
  }
  // R record with empty words: colour and width set, file word unchanged.
  TRuta r;
  r.palabra_fichero = 9;
  DString error;
  // The fields are colour, name, width and file word. The empty name is passed over without
  // shifting the width, and the missing fourth field leaves the 9 set above.
  ASSERT_TRUE(Lee_Texto(r, cabeza + "R  255,,3\r\n" + w, error));
  EXPECT_EQ(255u, r.color);
  EXPECT_EQ(3, r.ancho_linea);
  EXPECT_EQ(9, r.palabra_fichero);
  // The route is named after the file it was read from, extension included.
  EXPECT_TRUE(r.nombre.es_extension("rte"));
  TRuta extension;
  ASSERT_TRUE(Lee_Texto(extension, cabeza + "z  1,2,3,4\r\n", error, true));
  // The z record alone fills the box, without a single point read.
  EXPECT_TRUE(extension.extremos.rellenado);
}

TEST_F(RutaFicheros, Failures) {
  TRuta r;
  DString error;
  // The foreign format is recognised by its first line, although the file has the extension rte.
  EXPECT_FALSE(Lee_Texto(r, "OziExplorer Route File Version 1.0\r\n", error));
  EXPECT_STREQ("Quivet version does not read ozi routes", error.c_str());
  const TStringNomFitx gpx = Nombre("Lake.gpx");
  // No such file was created, yet the message is about the format: the extension is checked before
  // the file is opened.
  EXPECT_FALSE(r.LeeEx(gpx, error, nullptr, false));
  EXPECT_EQ(std::string("Unknown file format: ") + gpx.c_str(), error.c_str());
  EXPECT_FALSE(r.GravateComo(gpx, error, nullptr));
  EXPECT_EQ(std::string("Unknown file format: ") + gpx.c_str(), error.c_str());
  EXPECT_FALSE(r.LeeEx(Nombre("none.rte"), error, nullptr, false));
  EXPECT_NE(std::string(error.c_str()).find("none.rte"), std::string::npos) << error.c_str();
  // The mark blocks saving even under a valid rte name, and it has to be cleared again so that the
  // next case fails for its own reason, a directory that does not exist.
  r.formato_ajeno = true;
  EXPECT_FALSE(r.GravateComo(Nombre("x.rte"), error, nullptr));
  EXPECT_STREQ(Texto_No_Guarda_Ruta_Ozi, error.c_str());
  r.formato_ajeno = false;
  EXPECT_FALSE(r.GravateComo(Nombre("no/such/dir/x.rte"), error, nullptr));
  EXPECT_NE(std::string(error.c_str()).find("x.rte"), std::string::npos) << error.c_str();
}

// OpenCPN's route: 16 rtept with foreign extensions.
TEST_F(RutaFicheros, GpxRteOfOpenCpn) {
  TItemXML raiz("gpx");
  TDocumentoXML doc;
  DString error;
  const TStringNomFitx f(kt_platform::FromSystemPath(kt_test::DataPath("gpx/opencpn.gpx")).c_str());
  ASSERT_TRUE(doc.Lee_Documento_XML(f, raiz, error, nullptr)) << error.c_str();
  TItemXML* rte = nullptr;
  // There is no break, so the last "rte" child would win if there were several. The pointer leads
  // into the tree under raiz, which has to outlive it.
  for (int i = 0; i < Numero_Items(raiz); ++i)
    if (Hijo_XML(raiz, i)->nombre == "rte") rte = Hijo_XML(raiz, i);
  ASSERT_NE(nullptr, rte);
  TRuta r;
  // Lee_GPX takes the element's name only when the route has none, so any name from construction
  // is removed first.
  r.nombre.Vacia();
  ASSERT_TRUE(r.Lee_GPX(*rte, error));
  EXPECT_STREQ("Around Orcas", r.nombre.c_str());
  ASSERT_EQ(16, r.Numero_Balizas());
  EXPECT_STREQ("001", r.Punto(0).nom.c_str());
  EXPECT_GT(r.Punto(0).pos.y, 48.0);
  EXPECT_LT(r.Punto(0).pos.x, -122.0);
  // Points read from GPX get the route as their parent, like those added one by one.
  EXPECT_EQ(&r, r.Punto(15).padre);
  // A route that has a name keeps it.
  TRuta con_nombre;
  con_nombre.nombre = "Mine";
  ASSERT_TRUE(con_nombre.Lee_GPX(*rte, error));
  EXPECT_STREQ("Mine", con_nombre.nombre.c_str());
}

TEST_F(RutaFicheros, IgcTaskRecordsWritten) {
  struct Caso {
    const char* legend;
    const char* numero;
    const char* cabecera;
  } casos[] = {
      {"task 7", "7", "C0503240907300603240007" "04" "T1"},
      {"five characters cut to four", "12345", "C0503240907300603241234" "04" "T1"},
      {"empty task number", "", "C0503240907300603240000" "04" "T1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // The header is C, the declaration date and time 050324 090730, the flight date 060324, four
    // digits of task number, two digits for the number of points, and the name. The task number is
    // padded with zeros on the left or cut after four characters.
    TRuta r;
    r.nombre = "T1";
    r.fecha_tarea = TTempsUTC(2024, 3, 5, 9, 7, 30);
    r.numero_tarea = c.numero;
    // Positions are written as degrees and thousandths of a minute: 0.391666667 x 60 = 23.500
    // gives 4523500N, and 0.205 x 60 = 12.300 gives 00612300E.
    Punto(r, "North", 6.205, 45.391666667);
    Punto(r, "West", -6.205, 45.391666667);
    // Far south and east, to fill three digits of degrees: 0.98871667 x 60 = 59.323 gives
    // 16959323E.
    Punto(r, "South", 169.98871667, -44.48753333);
    Punto(r, "D", 0.5, 0.5);
    DString out;
    r.Guarda_Tarea_IGC(out, TTemps(2024, 3, 6, 0, 0, 0));
    const std::vector<std::string> l = Lineas(out.c_str());
    // One header and four points, each closed by CR LF.
    ASSERT_EQ(5u, l.size());
    EXPECT_EQ(c.cabecera, l[0]);
    EXPECT_EQ("C4523500N00612300ENorth", l[1]);
    EXPECT_EQ("C4523500N00612300WWest", l[2]);
    EXPECT_EQ("C4429252S16959323ESouth", l[3]);
  }
}

TEST_F(RutaFicheros, IgcTaskRecordsRead) {
  TRuta r;
  Punto(r, "old", 1, 1);
  // The header starts a new task: it removes the points already there and replaces date, number
  // and name.
  r.Lee_Linea_C_IGC(DString("C0503240907300603240007" "04" "T1"), true);
  EXPECT_EQ(0, r.Numero_Balizas());
  EXPECT_EQ(TTempsUTC(2024, 3, 5, 9, 7, 30), r.fecha_tarea);
  // The number stays text, so its leading zeros are kept.
  EXPECT_STREQ("0007", r.numero_tarea.c_str());
  EXPECT_STREQ("T1", r.nombre.c_str());
  r.Lee_Linea_C_IGC(DString("C0000000N00000000E"), false);
  // A longitude of zero alone is enough to make the record no point, whatever its latitude.
  r.Lee_Linea_C_IGC(DString("C4523500N00000000W zero longitude"), false);
  r.Lee_Linea_C_IGC(DString("Cgarbage"), false);
  EXPECT_EQ(0, r.Numero_Balizas());
  r.Lee_Linea_C_IGC(DString("C4523500N00612300WCol"), false);
  ASSERT_EQ(1, r.Numero_Balizas());
  EXPECT_STREQ("Col", r.Punto(0).nom.c_str());
  EXPECT_NEAR(45.391666667, r.Punto(0).pos.y, 1e-8);
  EXPECT_NEAR(-6.205, r.Punto(0).pos.x, 1e-8);
  // Reading a task does not count as an edit, although it changes points, date and name.
  EXPECT_FALSE(r.Modificado());
}

// C records that name no point: the header of a second declaration, wrong
// hemisphere letters, positions beyond 90 or 180 degrees.
TEST_F(RutaFicheros, IgcTaskRecordsThatAreNoPoint) {
  struct Caso {
    const char* legend;
    const char* registro;
    int puntos;
  } casos[] = {
      {"a declaration header", "C150701213841160701000102 500K Tri", 0},
      {"no hemisphere letters", "C5111359000101899WLasham", 0},
      {"latitude letter E", "C5111359E00101899WLasham", 0},
      {"longitude letter N", "C5111359N00101899NLasham", 0},
      {"latitude 95", "C9500000N00101899WFar north", 0},
      {"longitude 181", "C5111359N18100000WFar west", 0},
      {"latitude 90", "C9000000N00000100EPole", 1},
      {"longitude 180", "C5111359S18000000WDate line", 1},
      {"a point of the sample task", "C5209092N00255227WSarnesfield, TP1", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRuta r;
    // A first header opens the task, so the same header among the records below stands for a
    // second declaration. Read as a point, its latitude would be 1507012 followed by the digit 1
    // where N or S must stand, and so it is refused.
    r.Lee_Linea_C_IGC(DString("C150701213841160701000102 500K Tri"), true);
    r.Lee_Linea_C_IGC(DString(c.registro), false);
    // The limits themselves are valid: latitude 90 and longitude 180 make a point, 95 and 181 do
    // not.
    EXPECT_EQ(c.puntos, r.Numero_Balizas());
  }
}

// A flight record that declares its task twice (as the IGC format document's
// sample flight does) holds the first declaration's points: GPSBabel reads
// one route per declaration (tests/data/igc/tarea-doble.csv), the same six.
TEST_F(RutaFicheros, TaskDeclaredTwice) {
  TVolGPS t(nullptr);
  DString error;
  const TStringNomFitx f(kt_platform::FromSystemPath(kt_test::DataPath("igc/tarea-doble.igc")).c_str());
  ASSERT_TRUE(t.Lee_IGC_Fichero(f, error, nullptr, false)) << error.c_str();
  // The track holds its task through a base type; the cast gives null if it is of another kind,
  // which the next check catches.
  auto* tarea = dynamic_cast<TTareaRuta*>(t.tarea);
  ASSERT_NE(nullptr, tarea);
  EXPECT_STREQ(" 500K Tri", tarea->ruta.nombre.c_str());  // from character 25 on
  std::istringstream in(kt_test::ReadFile(kt_test::DataPath("igc/tarea-doble.csv")));
  std::vector<std::vector<std::string>> filas;
  for (std::string l; std::getline(in, l);) {
    std::vector<std::string> campos;
    // Removes a trailing CR. For an empty line find_last_not_of gives npos, and npos + 1 is 0, so
    // the result is an empty string and not an exception.
    std::istringstream cs(l.substr(0, l.find_last_not_of("\r") + 1));
    for (std::string x; std::getline(cs, x, ',');) campos.push_back(x);
    filas.push_back(campos);
  }
  ASSERT_EQ(13u, filas.size());  // the header and two routes of six
  ASSERT_EQ(6, tarea->ruta.Numero_Balizas());
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The + 1 skips the table's header line, so rows 1 to 6, the first route, are compared. Column
    // 1 is the latitude, 2 the longitude and 4 the text.
    const std::vector<std::string>& g = filas[size_t(i) + 1];
    const TBaliza& b = tarea->ruta.Punto(i);
    EXPECT_NEAR(std::stod(g[1]), b.pos.y, 1e-6);
    EXPECT_NEAR(std::stod(g[2]), b.pos.x, 1e-6);
    // GPSBabel's description is the record's text (a comma in it splits
    // the field here: its first part).
    std::string texto = g[4];
    // A text with a comma is quoted in the table, so its first part still carries the opening
    // quote, which the point's name does not have.
    std::erase(texto, '"');
    EXPECT_TRUE(std::string(b.nom.c_str()).starts_with(texto)) << b.nom.c_str();
  }
}

// The C records of real flight records, fed line by line.
TEST_F(RutaFicheros, RecordersTasks) {
  struct Caso {
    const char* fichero;
    size_t registros;
    int anyo;
    const char* numero;
    int puntos;
    const char* primero;
  } casos[] = {
      {"igc/1G_77fv6m71.igc", 9, 2017, "0002", 6, "006Langenfeld-Wiescheid"},
      {"igc/bad-line.igc", 10, 2022, "0003", 7, "002departSud"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    std::istringstream in(kt_test::ReadFile(kt_test::DataPath(c.fichero)));
    std::vector<std::string> registros;
    for (std::string l; std::getline(in, l);) {
      // Without this a file with CR LF line ends would leave a CR at the end of each point's name.
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (!l.empty() && l[0] == 'C') registros.push_back(l);
    }
    ASSERT_EQ(c.registros, registros.size());
    TRuta r;
    // Only the first record is passed as the header. The first file has 9 records, 8 after the
    // header, and 6 points are expected, so two of them name no point; the second file likewise
    // gives 7 from 9.
    for (size_t i = 0; i < registros.size(); ++i) r.Lee_Linea_C_IGC(DString(registros[i].c_str()), i == 0);
    EXPECT_EQ(c.anyo, r.fecha_tarea.anyo);
    EXPECT_STREQ(c.numero, r.numero_tarea.c_str());
    ASSERT_EQ(c.puntos, r.Numero_Balizas());
    EXPECT_STREQ(c.primero, r.Punto(0).nom.c_str());
  }
}

// A track reading a flight record holds its task as a route.
TEST_F(RutaFicheros, TrackTaskIsARoute) {
  TVolGPS t(nullptr);
  DString error;
  const TStringNomFitx f(kt_platform::FromSystemPath(kt_test::DataPath("igc/bad-line.igc")).c_str());
  ASSERT_TRUE(t.Lee_IGC_Fichero(f, error, nullptr, false)) << error.c_str();
  auto* tarea = dynamic_cast<TTareaRuta*>(t.tarea);
  ASSERT_NE(nullptr, tarea);
  // The same count as when this file's records are fed by hand in the test above.
  EXPECT_EQ(7, tarea->ruta.Numero_Balizas());
  // The task's route has the track as its parent.
  EXPECT_EQ(&t, tarea->ruta.padre);
}

}  // namespace
