// Calibration text (.imp): the sectioned form written and read back, its
// reading rules (sections, keys, point numbering, coordinate kinds, version
// and failure texts) and the older form of bare lines.
#include <gtest/gtest.h>

#include <string>

#include "NombreFichero.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

// The shortest opening the sectioned cases share: the first line selects the sectioned reader,
// Projection=1 is latitude/longitude and the datum is known. Its Header section is closed, so a
// case that needs more header keys opens a second <Header> after it.
const char* kCabecera =
    "Kartovel MAP File\r\n<Header>\r\nProjection=1\r\nDatum=WGS 84\r\n</Header>\r\n";

// Tests go through real files in one temporary folder per test. Lee puts a text in m.imp and reads
// it; Escribe saves a map to w.imp and returns the bytes. Tests that reopen w.imp by name
// therefore have to call Escribe first.
class MapaIMP : public kt_test::ConDatums {
protected:
  // The texts are loaded once for the suite, before a test compares an error with an Idioma_GPS
  // entry.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // m.imp is replaced at each call, so cases in a loop don't see each other's text. The result is
  // returned unchecked because many cases expect a failure.
  bool Lee(TMapa& m, const std::string& texto, DString& error) {
    const std::string f = dir.file("m.imp");
    kt_test::WriteFile(f, texto);
    return m.Lee_IMP(Nombre(f), error);
  }
  // The check is an EXPECT because gtest's ASSERT macros need a function that returns void; after
  // a failed save the helper still returns what it can read.
  std::string Escribe(TMapa& m) {
    const std::string f = dir.file("w.imp");
    DString error;
    EXPECT_TRUE(m.Guarda_IMP(Nombre(f), error)) << error.c_str();
    return kt_test::ReadFile(f);
  }
  // A geographic map of 1000 x 800 pixels with three points.
  static void Geografico(TMapa& m) {
    // The function returns void so that it can use ASSERT_TRUE. A failure there leaves this helper
    // only, and the calling test goes on.
    m.nombre_imagen = "C:\\maps\\g.bmp";
    m.ancho = 1000;
    m.alto = 800;
    ASSERT_TRUE(m.proyeccion.SetTipo(PROY_LATLON));
    // Each row is pixel x, pixel y, longitude, latitude. The nine decimals are one more than the
    // writer keeps, so rounding shows: 2.523456781 is written as 2.52345678.
    const double c[3][4] = {{0, 0, 2.123456789, 41.987654321}, {1000, 0, 2.523456781, 41.987654321},
                            {0, 800, 2.123456789, 41.687654329}};
    m.puntos.Vacia();
    for (const auto& p : c) {
      TPuntoUnion& u = m.puntos.Anyade();
      u.pixel = vector2D(p[0], p[1]);
      u.coord = TPuntoGrados(p[2], p[3]);
    }
  }
  kt_test::TempDir dir;
};

TEST_F(MapaIMP, WriteThenReadKeepsPointsAndPolygon) {
  TMapa m(nullptr);
  Geografico(m);
  for (double x : {2.12345671, 2.52345679}) {
    *m.poligono_coords.puntos.Nuevo() = TPuntoCoord(x, 41.91234567);
  }
  const std::string texto = Escribe(m);
  // The line break in front anchors the match to a whole line; 1 is the value written for points
  // in latitude/longitude.
  EXPECT_NE(texto.find("\r\nCoordinates=1\r\n"), std::string::npos);
  // Pins the layout of a point line: pixel x and y with eight decimals, the letter A, then
  // longitude before latitude.
  EXPECT_NE(texto.find("P1=1000.00000000,0.00000000,A,2.52345678,41.98765432\r\n"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("ZoomLevel"), std::string::npos) << "levels at -1 write no lines";
  TMapa r(nullptr);
  DString error;
  ASSERT_TRUE(r.Lee_IMP(Nombre(dir.file("w.imp")), error)) << error.c_str();
  // Fatal on purpose, since the loop below indexes three points.
  ASSERT_EQ(r.puntos.Numero(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.puntos[i].coord.GetTipo(), PROY_LATLON);
    // Rounding to eight decimals moves a value by at most 5e-9, which stays inside this tolerance.
    EXPECT_NEAR(r.puntos[i].coord.Get_x(), m.puntos[i].coord.Get_x(), 1e-8);
    EXPECT_NEAR(r.puntos[i].coord.Get_y(), m.puntos[i].coord.Get_y(), 1e-8);
  }
  ASSERT_EQ(r.poligono_coords.Numero_Puntos(), 2);
  // The vertex was written from 2.52345679, which is 1e-8 away from the number here, so the check
  // asks for seven decimals.
  EXPECT_NEAR(r.poligono_coords.puntos[1].x, 2.5234568, 1e-7);
  EXPECT_EQ(r.ancho, 1000);
  EXPECT_STREQ(r.nombre_imagen.c_str(), "C:\\maps\\g.bmp");
}

// Names the writer puts in the file come back whole: a ';' in them, a '='
// at their end, and a name longer than any line buffer.
TEST_F(MapaIMP, ImageNamesReadBackWhole) {
  for (const std::string& nombre : {std::string("\\maps\\red;1.png"), std::string("\\maps\\red.png="),
                                    "\\maps\\" + std::string(3000, 'x') + ";2.png"}) {
    // The third name is over 3000 characters long; the trace keeps the first 20 so that a failure
    // message stays readable.
    SCOPED_TRACE(nombre.substr(0, 20));
    TMapa m(nullptr);
    Geografico(m);
    m.nombre_imagen = nombre.c_str();
    Escribe(m);
    TMapa r(nullptr);
    DString error;
    ASSERT_TRUE(r.Lee_IMP(Nombre(dir.file("w.imp")), error)) << error.c_str();
    EXPECT_STREQ(r.nombre_imagen.c_str(), nombre.c_str());
    EXPECT_EQ(r.puntos.Numero(), 3);
  }
}

// Point 0 is in degrees and point 1 in UTM. The file has one coordinate kind for all its points,
// so the writer has to convert point 1 to degrees.
TEST_F(MapaIMP, MixedPointsAreWrittenInTheFormOfPointZero) {
  TMapa m(nullptr);
  Geografico(m);
  TPuntoUTM u;
  TPuntoCoordE g;
  g = TPuntoGrados(2.523456781, 41.987654321);
  // Fills u with the UTM equivalent of the same position under the map's datum, so the values
  // expected after reading are the degrees set above.
  g.A_UTM(u, m.datum);
  m.puntos[1].coord = u;
  // Setting one level is enough for both lines to be written; the maximum, left unset, goes out as
  // -1.000.
  m.zoom_min = 0.0f;
  const std::string texto = Escribe(m);
  EXPECT_NE(texto.find("MaxZoomLevel=-1.000\r\nMinZoomLevel=0.000\r\n"), std::string::npos) << texto;
  TMapa r(nullptr);
  DString error;
  ASSERT_TRUE(r.Lee_IMP(Nombre(dir.file("w.imp")), error)) << error.c_str();
  EXPECT_EQ(r.puntos[1].coord.GetTipo(), PROY_LATLON);
  // Looser than in the plain round trip, because this point went to UTM and back as well as
  // through the rounding.
  EXPECT_NEAR(r.puntos[1].coord.Get_x(), 2.523456781, 1e-7);
  EXPECT_NEAR(r.puntos[1].coord.Get_y(), 41.987654321, 1e-7);
}

TEST_F(MapaIMP, SavingReplacesTheOldFileWhole) {
  const std::string f = dir.file("w.imp");
  kt_test::WriteFile(f, "old content");
  TMapa m(nullptr);
  Geografico(m);
  DString error;
  ASSERT_TRUE(m.Guarda_IMP(Nombre(f), error)) << error.c_str();
  // rfind with position 0 can match only at the start of the text, so a result of 0 means the file
  // begins with the signature and nothing of the old content precedes it.
  EXPECT_EQ(kt_test::ReadFile(f).rfind("Kartovel MAP File\r\n", 0), 0u);
  // Geografico leaves nombre alone, so this value comes from the save itself.
  EXPECT_STREQ(m.nombre.c_str(), Nombre(f).c_str());
}

TEST_F(MapaIMP, ReadingRules) {
  // The keys are out of order and don't start at 0. Points are filled in file order: P7 becomes
  // point 0 with longitude 2, and P3 becomes point 1 with pixel x 100.
  const std::string p = "<Calibration>\r\nP7=0,0,A,2,42\r\nP3=100,0,A,3,42\r\n</Calibration>\r\n";
  // A ';' starts a comment only at a line's start: the writer's names hold it.
  const std::string map = "<Map>\r\n; the image\r\nBitmap=a;1.bmp\r\n</Map>\r\n";
  // The image is compared on failures too, which shows how far the reading got: ReqVersion 2.53
  // stops it before the Map section and leaves the name empty, while the unknown datum doesn't
  // keep the later Bitmap line from being read.
  struct Caso {
    const char* nombre;
    std::string texto;
    bool ok;
    std::string error;
    const char* imagen;
  } casos[] = {
      {"blanks around the first line", "   Kartovel MAP File  \r\n<Header>\r\nProjection=1\r\nDatum=WGS 84\r\n</Header>\r\n" + map + p, true, "", "a;1.bmp"},
      {"empty Bitmap changes nothing", std::string(kCabecera) + "<Map>\r\nBitmap=\r\n</Map>\r\n" + p, false,
       "Map does not specify a image file name.", ""},
      {"datum with blanks", "Kartovel MAP File\r\n<Header>\r\nProjection=1\r\nDatum = WGS 84\r\n</Header>\r\n" + map + p,
       false, std::string(Idioma_GPS[56]) + " WGS 84", "a;1.bmp"},
      {"ReqVersion 2.52", std::string(kCabecera) + "<Header>\r\nReqVersion=2.52\r\n</Header>\r\n" + map + p, true, "", "a;1.bmp"},
      {"ReqVersion 2.53", std::string(kCabecera) + "<Header>\r\nReqVersion=2.53\r\n</Header>\r\n" + map + p, false,
       std::string("m2 ") + Idioma_GPS[49], ""},
      {"VOID ends the reading", std::string(kCabecera) + map + p + "VOID\r\n<Map>\r\nBitmap=b.bmp\r\n</Map>\r\n", true, "", "a;1.bmp"},
      {"VOID before a comment ends the reading",
       std::string(kCabecera) + map + p + "VOID ; the end\r\n<Map>\r\nBitmap=b.bmp\r\n</Map>\r\n", true, "", "a;1.bmp"},
      {"ContextMenu", std::string(kCabecera) + map + "<ContextMenu>\r\n" + p, false, "Err: <ContextMenu>", "a;1.bmp"},
      {"short P line", std::string(kCabecera) + map + "<Calibration>\r\nP0=1,2,A,3\r\n</Calibration>\r\n", false,
       "Error reading calibration point IMP2", "a;1.bmp"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMapa m(nullptr);
    DString error;
    EXPECT_EQ(Lee(m, c.texto, error), c.ok) << error.c_str();
    if (!c.ok) {
      EXPECT_STREQ(error.c_str(), c.error.c_str());
    }
    EXPECT_STREQ(m.nombre_imagen.c_str(), c.imagen);
    if (c.ok) {
      // Stops before the indexing below if the points were not read.
      ASSERT_GE(m.puntos.Numero(), 2);
      EXPECT_DOUBLE_EQ(m.puntos[0].coord.Get_x(), 2.0) << "the first P line fills point 0 whatever its key";
      EXPECT_DOUBLE_EQ(m.puntos[1].pixel.x, 100.0);
    }
  }
}

// A ';' after a value starts a comment on every line but those naming the
// image or the vector map, where the writer puts names holding ';': each
// kind of line with a comment reads as the same line without one.
TEST_F(MapaIMP, CommentsAfterValuesDropOutsideNames) {
  // The comment carries its own line end, so a line it is added to must not have one as well.
  const std::string comentario = " ; from the receiver\r\n";
  // con and sin are the same text with and without comments. Several cases leave their section
  // open, and the <Map> tag that follows starts the next one.
  const struct {
    const char* legend;
    std::string con, sin;
  } casos[] = {
      {"Datum", "<Header>\r\nProjection=1\r\nDatum=WGS 84" + comentario, "<Header>\r\nProjection=1\r\nDatum=WGS 84\r\n"},
      {"Projection", "<Header>\r\nProjection=1,Lat/Long," + comentario + "Datum=WGS 84\r\n",
       "<Header>\r\nProjection=1,Lat/Long,\r\nDatum=WGS 84\r\n"},
      {"ProjectionToView", std::string(kCabecera) + "<Header>\r\nProjectionToView=1" + comentario,
       std::string(kCabecera) + "<Header>\r\nProjectionToView=1\r\n"},
      {"Coordinates and zoom levels",
       std::string(kCabecera) + "<Header>\r\nCoordinates=0" + comentario + "MaxZoomLevel=4" + comentario,
       std::string(kCabecera) + "<Header>\r\nCoordinates=0\r\nMaxZoomLevel=4\r\n"},
      {"a section's tag", "<Header>" + comentario + "Projection=1\r\nDatum=WGS 84\r\n",
       "<Header>\r\nProjection=1\r\nDatum=WGS 84\r\n"},
      {"sizes and colours of the Map section",
       std::string(kCabecera) + "<Map>\r\nBitmapWidth=1000" + comentario + "TransparentColor=255" + comentario +
           "</Map>" + comentario,
       std::string(kCabecera) + "<Map>\r\nBitmapWidth=1000\r\nTransparentColor=255\r\n</Map>\r\n"},
      {"polygon points", std::string(kCabecera) + "<MainPolygonBitmap>\r\nM0=0,0" + comentario + "M1=10,20" + comentario,
       std::string(kCabecera) + "<MainPolygonBitmap>\r\nM0=0,0\r\nM1=10,20\r\n"},
  };
  // The image named with a ';' and the points written after each case.
  const std::string mapa = "<Map>\r\nBitmap=red;1.png\r\nVectorMap=v;2.mpvf\r\n</Map>\r\n";
  // The comments here are in both texts of a pair, so the comparison can't reveal a fault in them;
  // expecting the plain text to read well is what covers them.
  const std::string puntos = "<Calibration>\r\nP0=0,0,A,2,42" + comentario + "P1=100,0,A,3,42\r\nP2=0,100,A,2,41\r\n"
                             "Offset=1.5,2.5" + comentario + "</Calibration>\r\n";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa con(nullptr), sin(nullptr);
    DString error_con, error_sin;
    // Both readings use m.imp, so the first has to be finished before the second replaces the
    // file.
    const bool ok_con = Lee(con, "Kartovel MAP File\r\n" + c.con + mapa + puntos, error_con);
    const std::string texto_con = ok_con ? Escribe(con) : "";
    const bool ok_sin = Lee(sin, "Kartovel MAP File\r\n" + c.sin + mapa + puntos, error_sin);
    EXPECT_TRUE(ok_sin) << error_sin.c_str();
    EXPECT_EQ(ok_con, ok_sin) << error_con.c_str();
    EXPECT_STREQ(error_con.c_str(), error_sin.c_str());
    EXPECT_EQ(con.datum, sin.datum);
    EXPECT_STREQ(con.nombre_imagen.c_str(), "red;1.png");
    EXPECT_STREQ(con.nombre_vectorial.c_str(), "v;2.mpvf");
    // Comparing the saved texts covers all that the writer puts out, without a list of fields to
    // keep up to date.
    if (ok_con && ok_sin) EXPECT_EQ(texto_con, Escribe(sin));
  }
}

TEST_F(MapaIMP, CoordinatesKindAndTypeApplyWhereTheyStand) {
  // The header is left open: what a case adds after this text is still in it, and resto begins
  // with the closing tag.
  const std::string proy = "Kartovel MAP File\r\n<Header>\r\nProjection=2\r\nDatum=WGS 84\r\n";
  // The eastings are degrees of longitude at 111319.49 metres each: 2 degrees give 222638.98 and 3
  // give 333958.47. The Type=77 in the Map section is there to be ignored.
  const std::string resto =
      "</Header>\r\n<Map>\r\nBitmap=a.bmp\r\nType=77\r\n</Map>\r\n<Calibration>\r\nP0=0,0,A,222638.98,5160979.44\r\nP1=100,0,A,333958.47,5160979.44\r\n</Calibration>\r\n";
  {
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(Lee(m, proy + "Coordinates=-1\r\nType=5\r\n" + resto, error)) << error.c_str();
    EXPECT_EQ(m.puntos_proyectados, 1);
    EXPECT_NEAR(m.puntos[0].coord.A_PuntoCoord().x, 2.0, 1e-6) << "projected values converted after the file";
    EXPECT_NEAR(m.puntos[0].coord.A_PuntoCoord().y, 42.0, 1e-6);
    EXPECT_EQ(m.flags_tipo, 5u) << "Type is read in the header only";
  }
  {
    TMapa m(nullptr);
    DString error;
    // The same key as above, now after the points. They were already read under the default kind,
    // so it changes nothing for them.
    Lee(m, proy + resto + "<Header>\r\nCoordinates=-1\r\n</Header>\r\n", error);
    EXPECT_EQ(m.puntos_proyectados, 0);
    EXPECT_DOUBLE_EQ(m.puntos[0].coord.Get_x(), 222638.98) << "read as UTM easting, not as projected";
  }
}

TEST_F(MapaIMP, LegacyForm) {
  // The first line is not the signature, so it is taken as the image name and the older form is
  // read. The line a case adds next decides the outcome: 2 is accepted, 3 is refused.
  const std::string base =
      "img;1.bmp\r\n0\r\n0\r\n400000\r\n4600000\r\n1000\r\n800\r\n410000\r\n4592000\r\nx\r\n1000\r\n800\r\n31T\r\n0\r\n0\r\n31T\r\n";
  {
    TMapa m(nullptr);
    DString error;
    // After the 2 comes the number of points, 4, then five lines for each: pixel x, pixel y,
    // easting, northing and zone. The closing 24 is the bits per pixel.
    ASSERT_TRUE(Lee(m, base + "2\r\n4\r\n0\r\n0\r\n400000\r\n4600000\r\n31T\r\n1000\r\n0\r\n410000\r\n4600000\r\n31T\r\n"
                               "0\r\n800\r\n400000\r\n4592000\r\n31T\r\n1000\r\n800\r\n410000\r\n4592000\r\n31T\r\n24\r\n",
                    error))
        << error.c_str();
    EXPECT_EQ(m.puntos.Numero(), 4);
    EXPECT_EQ(m.bits_pixel, 24);
    EXPECT_EQ(m.ancho, 1000);
    EXPECT_DOUBLE_EQ(m.puntos[3].coord.Get_y(), 4592000);
    // In this form a bare image name is joined to the folder of the calibration file, and its ';'
    // is kept.
    EXPECT_STREQ(m.nombre_imagen.c_str(), kt_platform::FromSystemPath(dir.file("img;1.bmp")).c_str());
  }
  {
    TMapa m(nullptr);
    DString error;
    EXPECT_FALSE(Lee(m, base + "3\r\n0\r\n", error));
    // The same language text as for a refused ReqVersion, told apart by the prefix: m1 here, m2
    // there.
    EXPECT_STREQ(error.c_str(), (std::string("m1 ") + Idioma_GPS[49]).c_str());
  }
  {
    TMapa m(nullptr);
    DString error;
    // The text ends after three lines, so the reading fails, but the image name has been stored by
    // then and can still be checked.
    EXPECT_FALSE(Lee(m, "kartovel map file\r\n0\r\n0\r\n", error));
    EXPECT_STREQ(m.nombre_imagen.c_str(), kt_platform::FromSystemPath(dir.file("kartovel map file")).c_str())
        << "another letter case reads the legacy form, the line naming the image";
  }
}

}  // namespace
