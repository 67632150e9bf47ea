// The KML and GPX element reader: KML written by GPSBabel 1.8.0 and by
// Google programs (tests/data/kml/README.md), small KML documents written
// here for the cases no file of the corpus has (a LineString placemark,
// colours, malformed tuples), and the failures, a file too big for the
// memory left among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "DatumsTest.hpp"
#include "MemoriaLimitada.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/DocumentoXML.hpp"
#include "base/ItemXML.hpp"
#include "base/StringNomFitx.hpp"
#include "data/exchange/LeeKML.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "platform/Paths.hpp"

namespace {

class LeeKML : public kt_test::ConDatums {
protected:
  static TStringNomFitx Nombre(const std::string& linux_path) {
    return TStringNomFitx(kt_platform::FromSystemPath(linux_path).c_str());
  }
  static TStringNomFitx Dato(const std::string& relativo) { return Nombre(kt_test::DataPath(relativo)); }

  // A KML document written to the test's folder under `fichero`.
  static TStringNomFitx Escribe(const std::string& fichero, const std::string& documento) {
    std::ofstream(fichero, std::ios::binary) << documento;
    return Nombre((std::filesystem::current_path() / fichero).string());
  }
  static std::string Kml(const std::string& cuerpo) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n" +
           cuerpo + "\n</Document>\n</kml>\n";
  }

  bool Lee(const TStringNomFitx& nombre) {
    out_.Borra_Todo(true);
    error_ = "";
    return ::Lee_KML(nombre, out_, error_);
  }
  TBalizas* Fichero(int i) { return dynamic_cast<TBalizas*>(&out_[i]); }
  TVolGPS* Track(int i) { return dynamic_cast<TVolGPS*>(&out_[i]); }
  std::string Error() const { return error_.c_str() ? error_.c_str() : ""; }

  VectorP<TElementoGPS> out_{10, 10, true};
  DString error_;
};

TEST_F(LeeKML, GpsbabelBlueHillsGivesItsFourWaypointFoldersAndNoTrack) {
  ASSERT_TRUE(Lee(Dato("kml/blue_hills_gpsbabel.kml"))) << Error();
  // GPSBabel writes tracks as MultiGeometry placemarks, which are not read;
  // each track folder's "Points" folder is a waypoint file of 30.
  const struct {
    const char* nombre;
    int n;
  } esperados[] = {{"Waypoints", 46}, {"Points", 30}, {"Points", 30}, {"Points", 30}};
  ASSERT_EQ(out_.Numero(), 4);
  for (int i = 0; i < 4; i++) {
    SCOPED_TRACE(i);
    TBalizas* b = Fichero(i);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->nombre.c_str(), esperados[i].nombre);
    EXPECT_EQ(b->Numero(), esperados[i].n);
    EXPECT_TRUE(b->Tiene_Flag(ELEM_SIN_FICHERO));
    EXPECT_FALSE(b->Tiene_Flag(ELEM_MODIFICADO));
    EXPECT_EQ(b->padre, nullptr);
    EXPECT_TRUE(b->extremos.rellenado);
  }
  // The first waypoint as GPSBabel wrote it (datum 0 is the working datum here).
  const TBaliza& w = (*Fichero(0))[0];
  EXPECT_STREQ(w.nom.c_str(), "LOOKOUT");
}

TEST_F(LeeKML, GpsbabelWaypointsKeepTheirNames) {
  ASSERT_TRUE(Lee(Dato("kml/wpts_gpsbabel.kml"))) << Error();
  ASSERT_EQ(out_.Numero(), 1);
  TBalizas& b = *Fichero(0);
  ASSERT_EQ(b.Numero(), 3);
  // UTF-8 names in CP1252; Tokyo's characters, which have no CP1252 form,
  // are kept (each the mark byte and its UTF-8 bytes).
  const struct {
    const char* nombre;
    double lon, lat, alt;
  } esperados[] = {{"R\xEDo Ebro", -0.875, 40.6578, 210.5}, {"Z\xFCrich HB", 8.5417, 47.3769, 408.0},
                   {"\x81\xE6\x9D\xB1\x81\xE4\xBA\xAC", 139.6917, 35.6895, 40.0}};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(b[i].nom.c_str(), esperados[i].nombre);
    EXPECT_NEAR(b[i].pos.x, esperados[i].lon, 1e-9);
    EXPECT_NEAR(b[i].pos.y, esperados[i].lat, 1e-9);
    EXPECT_NEAR(b[i].pos.altura, esperados[i].alt, 1e-9);
  }
}

// Files written by Google programs and by a KML library: each waypoint
// file with its name and its waypoints' names, and the tracks. Google Earth
// and pykml write <extrude> and <altitudeMode> before a Point's
// <coordinates>.
TEST_F(LeeKML, GoogleAndLibraryFilesGiveTheirPointsWhereverTheCoordinatesStand) {
  struct Lista {
    std::string nombre;  // "" : the KML file's own name
    std::vector<std::string> balizas;
  };
  const struct {
    const char* fichero;
    std::vector<Lista> ficheros;  // waypoint files in order
    int tracks;
  } casos[] = {
      // Its gx:Track gives nothing; the start and end points remain.
      {"kml/gxmultitrack.kml",
       {{"", {"12/04/2014 11:24 AM (d\xE9part)", "12/04/2014 11:24 AM (fin)"}}},
       0},
      // The Point placemark; the Polygon is ignored.
      {"kml/styles.kml", {{"", {"Untitled Placemark"}}}, 0},
      // Google's KML samples: the folder "Placemarks" (two of its three
      // Points give <altitudeMode> first) and the six paths of "Paths".
      {"kml/google_kml_samples.kml",
       {{"Placemarks", {"Simple placemark", "Floating placemark", "Extruded placemark"}}},
       6},
      {"kml/google_tutorial_cdata.kml", {{"", {"CDATA example"}}}, 0},
      // pykml: eleven Points, each with <extrude> and <altitudeMode> first.
      {"kml/pykml_gateway_arch.kml", {{"", {"H", "e", "l", "l", "o", "W", "o", "r", "l", "d", "!"}}}, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    const TStringNomFitx nombre = Dato(c.fichero);
    ASSERT_TRUE(Lee(nombre)) << Error();
    int tracks = 0;
    size_t f = 0;
    for (int i = 0; i < out_.Numero(); i++) {
      if (Track(i)) {
        tracks++;
        continue;
      }
      TBalizas* b = Fichero(i);
      ASSERT_NE(b, nullptr);
      ASSERT_LT(f, c.ficheros.size());
      const std::string esperado = c.ficheros[f].nombre.empty() ? nombre.c_str() : c.ficheros[f].nombre;
      EXPECT_EQ(esperado, b->nombre.c_str());
      std::vector<std::string> nombres;
      for (int k = 0; k < b->Numero(); k++) nombres.push_back((*b)[k].nom.c_str());
      EXPECT_EQ(c.ficheros[f].balizas, nombres);
      f++;
    }
    EXPECT_EQ(f, c.ficheros.size());
    EXPECT_EQ(tracks, c.tracks);
  }
  ASSERT_TRUE(Lee(Dato("kml/gxmultitrack.kml")));
  EXPECT_NEAR((*Fichero(0))[0].pos.x, -71.324739, 1e-9);
  EXPECT_NEAR((*Fichero(0))[1].pos.y, -40.157777, 1e-9);
  // The extruded placemark of Google's samples: altitude from the tuple.
  ASSERT_TRUE(Lee(Dato("kml/google_kml_samples.kml")));
  const TBaliza& w = (*Fichero(0))[2];
  EXPECT_NEAR(w.pos.x, -122.0857667006183, 1e-9);
  EXPECT_NEAR(w.pos.y, 37.42156927867553, 1e-9);
  EXPECT_NEAR(w.pos.altura, 50, 1e-9);
  EXPECT_STREQ(Track(1)->nombre.c_str(), "Tessellated");
  EXPECT_EQ(Track(1)->Numero_Puntos(), 2);
}

// What GPSBabel reads of the same files: the same points, in order. In
// Google's samples GPSBabel reads one more, the Point of a Document nested
// in a Folder, which the reader here leaves (it reads Folders only).
TEST_F(LeeKML, GpsbabelReadsThePointsWeRead) {
  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  const struct {
    const char* fichero;
    size_t suyos;
    const char* solo_suyo;  // the name of the point GPSBabel alone reads
  } casos[] = {{"kml/google_kml_samples.kml", 4, "Roll over this icon"},
               {"kml/pykml_gateway_arch.kml", 11, ""},
               {"kml/google_tutorial_cdata.kml", 1, ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    ASSERT_TRUE(Lee(Dato(c.fichero))) << Error();
    std::vector<std::pair<double, double>> nuestros;
    for (int i = 0; i < out_.Numero(); i++)
      if (TBalizas* b = Fichero(i))
        for (int k = 0; k < b->Numero(); k++) nuestros.push_back({(*b)[k].pos.y, (*b)[k].pos.x});
    const std::string csv = std::filesystem::current_path().string() + "/kml_gpsbabel.csv";
    ASSERT_EQ(0, std::system(("gpsbabel -w -i kml -f '" + kt_test::DataPath(c.fichero) + "' -o unicsv -F '" + csv + "'")
                                 .c_str()));
    std::istringstream in(kt_test::ReadFile(csv));
    std::string fila;
    std::getline(in, fila);
    std::vector<std::pair<double, double>> suyos;
    size_t leidas = 0;
    while (std::getline(in, fila)) {
      int n;
      double lat, lon;
      if (std::sscanf(fila.c_str(), "%d,%lf,%lf", &n, &lat, &lon) != 3) continue;
      leidas++;
      if (*c.solo_suyo && fila.find(c.solo_suyo) != std::string::npos) continue;
      suyos.push_back({lat, lon});
    }
    EXPECT_EQ(leidas, c.suyos);
    ASSERT_EQ(nuestros.size(), suyos.size());
    for (size_t i = 0; i < suyos.size(); i++) {
      EXPECT_NEAR(nuestros[i].first, suyos[i].first, 1e-6) << i;
      EXPECT_NEAR(nuestros[i].second, suyos[i].second, 1e-6) << i;
    }
  }
}

TEST_F(LeeKML, LineStringPlacemarkBecomesATrackInItsOwnColour) {
  const std::string doc = Kml(R"(<Placemark><name>P1</name><Point><coordinates>2.1,41.3</coordinates></Point></Placemark>
<Placemark>
  <name>Ridge walk</name>
  <Style><LineStyle><color>ff11aa00</color><width>3</width></LineStyle></Style>
  <LineString>
    <tessellate>1</tessellate>
    <coordinates>
      2.10,41.30,100
      2.11,41.31,120
      2.12,41.32
    </coordinates>
  </LineString>
</Placemark>
<Placemark><name>P2</name><Point><coordinates> 2.2 , 41.4 , 5 </coordinates></Point></Placemark>)");
  ASSERT_TRUE(Lee(Escribe("linea.kml", doc))) << Error();
  ASSERT_EQ(out_.Numero(), 2);  // the track, then the waypoint file
  TVolGPS* t = Track(0);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->nombre.c_str(), "Ridge walk");
  EXPECT_EQ(t->color, 0x11AA00u) << "an opaque KML colour is used, its alpha byte dropped";
  EXPECT_TRUE(t->Tiene_Flag(ELEM_SIN_FICHERO));
  ASSERT_EQ(t->Numero_Puntos(), 3);
  EXPECT_NEAR(t->puntos[1].coord.x, 2.11, 1e-12);
  EXPECT_NEAR(t->puntos[1].coord.altura, 120, 1e-12);
  EXPECT_NEAR(t->puntos[2].coord.altura, 0, 1e-12);
  EXPECT_GT(t->Distancia_Total(), 2000.0) << "recalculated";
  TBalizas* b = Fichero(1);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Numero(), 2);
  EXPECT_STREQ(b[0][1].nom.c_str(), "P2");
  EXPECT_NEAR(b[0][1].pos.altura, 5, 1e-12);
}

// A variometer writes its battery state as comments between the lines of
// its coordinates; names can mix CDATA with plain text.
TEST_F(LeeKML, TextSplitByCommentsOrCdataIsReadWhole) {
  const struct {
    const char* legend;
    std::string cuerpo;
    int puntos;
    const char* nombre;
  } casos[] = {
      {"comment lines between the tuples",
       "<Placemark><name>Flight</name><LineString><coordinates>\n7.1,46.1,900\n<!-- bat: 89% -->\n"
       "7.2,46.2,950\n<!-- bat: 88% -->\n7.3,46.3,1000 <!-- bat: 87% --> 7.4,46.4,990\n</coordinates></LineString>"
       "</Placemark>",
       4, "Flight"},
      {"a comment right after a tuple", "<Placemark><name>F</name><LineString><coordinates>7.1,46.1<!-- x -->\n"
       "7.2,46.2</coordinates></LineString></Placemark>",
       2, "F"},
      {"a name of text and CDATA", "<Placemark><name>Upper <![CDATA[lake]]> hut</name><LineString>"
       "<coordinates>7.1,46.1 7.2,46.2</coordinates></LineString></Placemark>",
       2, "Upper lake hut"},
      {"CDATA taken as it stands", "<Placemark><name><![CDATA[Bed & Breakfast, Tom &amp; Jerry]]></name><LineString>"
       "<coordinates>7.1,46.1 7.2,46.2</coordinates></LineString></Placemark>",
       2, "Bed & Breakfast, Tom &amp; Jerry"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    ASSERT_TRUE(Lee(Escribe("partido.kml", Kml(c.cuerpo)))) << Error();
    ASSERT_EQ(out_.Numero(), 1);
    ASSERT_NE(Track(0), nullptr);
    EXPECT_EQ(Track(0)->Numero_Puntos(), c.puntos);
    EXPECT_STREQ(Track(0)->nombre.c_str(), c.nombre);
  }
}

TEST_F(LeeKML, PlacemarkEdgeCases) {
  const struct {
    const char* legend;
    std::string cuerpo;
    int tracks, balizas;
    uint32_t color;  // of the track; 0xFFFFFFFF: the track's own
  } casos[] = {
      {"point and line string give only a track",
       "<Placemark><Point><coordinates>1,2</coordinates></Point>"
       "<LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>",
       1, 0, 0xFFFFFFFF},
      {"a translucent colour is used as well", "<Placemark><Style><LineStyle><color>7f0000ff</color></LineStyle></Style>"
       "<LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>",
       1, 0, 0x0000FF},
      {"coordinates after other children of the Point",
       "<Placemark><Point><extrude>1</extrude><altitudeMode>relativeToGround</altitudeMode><gx:drawOrder>1"
       "</gx:drawOrder><coordinates>7,8,9</coordinates></Point></Placemark>",
       0, 1, 0},
      {"folders, depth first",
       "<Folder><name>A</name><Folder><name>B</name><Placemark><Point><coordinates>1,2</coordinates></Point>"
       "</Placemark></Folder><Placemark><Point><coordinates>3,4</coordinates></Point></Placemark></Folder>",
       0, 2, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    ASSERT_TRUE(Lee(Escribe("caso.kml", Kml(c.cuerpo)))) << Error();
    int tracks = 0, balizas = 0;
    for (int i = 0; i < out_.Numero(); i++) {
      if (TVolGPS* t = Track(i)) {
        tracks++;
        if (c.color != 0xFFFFFFFF) {
          EXPECT_EQ(t->color, c.color);
        }
      } else {
        balizas += Fichero(i)->Numero();
      }
    }
    EXPECT_EQ(tracks, c.tracks);
    EXPECT_EQ(balizas, c.balizas);
  }
  // Folder A's own waypoint file comes before its folder B's.
  ASSERT_TRUE(Lee(Escribe("caso.kml", Kml(casos[3].cuerpo))));
  ASSERT_EQ(out_.Numero(), 2);
  EXPECT_STREQ(Fichero(0)->nombre.c_str(), "A");
  EXPECT_STREQ(Fichero(1)->nombre.c_str(), "B");
}

TEST_F(LeeKML, FailuresAnswerFalseWithTheirText) {
  const struct {
    const char* legend;
    std::string fichero, contenido, error;
  } casos[] = {
      {"kmz is not read here", "a.kmz", Kml(""),
       "Compressed KML (KMZ) is not read: unpack it and open the KML file it holds: "},
      {"unreadable XML", "roto.kml", "<kml><Document></kml>", "Err4"},
      {"malformed tuple", "tupla.kml",
       Kml("<Placemark><LineString><coordinates>1,2 3</coordinates></LineString></Placemark>"),
       "Error in <coordinates> tag"},
      {"a number that is not one", "letra.kml",
       Kml("<Placemark><LineString><coordinates>1,2 x,4</coordinates></LineString></Placemark>"),
       "Error in <coordinates> tag"},
      {"no Document", "vacio.kml", "<kml><Folder/></kml>",
       "Kartovel could not read any usefull data from "},
      {"a Document of styles only", "estilos.kml",
       Kml("<Style id=\"s\"><LineStyle><color>ff0000ff</color></LineStyle></Style>"),
       "Kartovel could not read any usefull data from "},
      {"a point with one number is no point", "uno.kml",
       Kml("<Placemark><Point><coordinates>7</coordinates></Point></Placemark>"),
       "Kartovel could not read any usefull data from "},
      // Google Location History: 15 Points with an empty <coordinates/>
      // and gx:Tracks.
      {"points without a position", "", "", "Kartovel could not read any usefull data from "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const TStringNomFitx nombre = c.fichero.empty() ? Dato("kml/addresses.kml") : Escribe(c.fichero, c.contenido);
    EXPECT_FALSE(Lee(nombre));
    EXPECT_EQ(out_.Numero(), 0);
    EXPECT_EQ(Error().substr(0, c.error.size()), c.error);
    if (c.error[0] == 'K' || c.error[0] == 'C') {
      EXPECT_EQ(Error(), c.error + Nombre_Mostrado(nombre.c_str()).c_str());
    }
  }
}

TEST_F(LeeKML, WholeGpxFilesGiveWaypointsTracksAndRoutes) {
  // ExpertGPS 1.1.1: 46 waypoints and 3 tracks (tests/data/gpx/README.md).
  ASSERT_TRUE(Lee(Dato("gpx/blue_hills.gpx"))) << Error();
  ASSERT_EQ(out_.Numero(), 4);
  ASSERT_NE(Fichero(0), nullptr);
  EXPECT_EQ(Fichero(0)->Numero(), 46);
  for (int i = 1; i < 4; i++) {
    SCOPED_TRACE(i);
    ASSERT_NE(Track(i), nullptr);
    EXPECT_GT(Track(i)->Numero_Puntos(), 10);
    EXPECT_EQ(out_[i].padre, nullptr);
  }
  // OpenCPN: one route of 16 points, no waypoints.
  ASSERT_TRUE(Lee(Dato("gpx/opencpn.gpx"))) << Error();
  ASSERT_EQ(out_.Numero(), 1);
  TRuta* r = dynamic_cast<TRuta*>(&out_[0]);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Numero_Balizas(), 16);

  // Document order after the waypoint file; elements without children are
  // left out, and so are points without a position and unknown elements
  // (dropped as the file is read).
  const std::string gpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <extensions><x><y/></x></extensions>
  <rte><name>R1</name><rtept lat="41.0" lon="2.0"/><rtept/><rtept lat="41.1" lon="2.1"/></rte>
  <wpt lat="41.5" lon="2.5"><name>A</name></wpt>
  <trk/>
  <trk><name>T1</name><trkseg><trkpt/><trkpt lat="41.0" lon="2.0"/><trkpt lat="41.005"/><trkpt lat="41.01" lon="2.0"/></trkseg></trk>
  <wpt lat="41.6" lon="2.6"><name>B</name></wpt>
</gpx>
)";
  ASSERT_TRUE(Lee(Escribe("mezcla.gpx", gpx))) << Error();
  ASSERT_EQ(out_.Numero(), 3);
  ASSERT_NE(Fichero(0), nullptr);
  EXPECT_EQ(Fichero(0)->Numero(), 2);
  EXPECT_NE(dynamic_cast<TRuta*>(&out_[1]), nullptr);
  EXPECT_EQ(dynamic_cast<TRuta*>(&out_[1])->Numero_Balizas(), 2);
  ASSERT_NE(Track(2), nullptr);
  EXPECT_EQ(Track(2)->Numero_Puntos(), 2);

  const TStringNomFitx vacio = Escribe("vacio.gpx", "<gpx version=\"1.1\"><metadata/></gpx>");
  EXPECT_FALSE(Lee(vacio));
  EXPECT_EQ(Error(), std::string("Kartovel could not read any usefull data from ") + Nombre_Mostrado(vacio.c_str()).c_str());
}

// Track points go into their tracks as the file is read: each "trk" keeps
// its own points, names and segments (a second "trkseg" starts a new
// segment), in document order between the routes.
TEST_F(LeeKML, StreamedTracksKeepTheirPointsSegmentsAndOrder) {
  const std::string gpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>T1</name><trkseg><trkpt lat="41.0" lon="2.0"/><trkpt lat="41.01" lon="2.0"/></trkseg>
    <trkseg><trkpt lat="41.02" lon="2.0"><ele>310</ele></trkpt></trkseg></trk>
  <rte><name>R1</name><rtept lat="41.0" lon="2.0"/><rtept lat="41.1" lon="2.1"/></rte>
  <trk><name>T2</name><desc>second</desc><trkseg><trkpt lat="42.0" lon="3.0"/></trkseg></trk>
</gpx>
)";
  ASSERT_TRUE(Lee(Escribe("tracks.gpx", gpx))) << Error();
  ASSERT_EQ(out_.Numero(), 3);
  TVolGPS* t1 = Track(0);
  ASSERT_NE(t1, nullptr);
  ASSERT_EQ(t1->Numero_Puntos(), 3);
  EXPECT_STREQ(t1->nombre.c_str(), "T1");
  EXPECT_EQ(t1->puntos[1].tramo, nullptr);
  EXPECT_NE(t1->puntos[2].tramo, nullptr) << "the second trkseg starts a segment";
  EXPECT_FLOAT_EQ(t1->puntos[2].altura_gps, 310.0f);
  EXPECT_NE(dynamic_cast<TRuta*>(&out_[1]), nullptr);
  TVolGPS* t2 = Track(2);
  ASSERT_NE(t2, nullptr);
  ASSERT_EQ(t2->Numero_Puntos(), 1);
  EXPECT_STREQ(t2->nombre.c_str(), "T2");
  EXPECT_STREQ(t2->descripcion.c_str(), "second");
  EXPECT_NEAR(t2->puntos[0].coord.y, 42.0, 1e-9);
}

// A GPX point without "ele", or with an empty one, has no altitude (the
// data model's -9999 m): wpt, rtept and trkpt, in our own file and in one
// GPSBabel wrote, and after a round trip through our writer, which leaves
// "ele" out for it, read by us and by GPSBabel. Real altitudes, below sea
// level too, stay.
TEST_F(LeeKML, MissingElevationsStayUnknown) {
  const std::string gpx = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <wpt lat="41.1" lon="2.1"><name>none</name></wpt>
  <wpt lat="41.2" lon="2.2"><ele></ele><name>empty</name></wpt>
  <wpt lat="41.3" lon="2.3"><ele>-12.5</ele><name>low</name></wpt>
  <rte><name>R</name><rtept lat="41.1" lon="2.1"><name>r1</name></rtept><rtept lat="41.2" lon="2.2"><ele> </ele><name>r2</name></rtept>
    <rtept lat="41.3" lon="2.3"><ele>300</ele><name>r3</name></rtept></rte>
  <trk><name>T</name><trkseg>
    <trkpt lat="41.1" lon="2.1"><time>2024-10-07T10:00:00Z</time></trkpt>
    <trkpt lat="41.2" lon="2.2"><ele/><time>2024-10-07T10:00:05Z</time></trkpt>
    <trkpt lat="41.3" lon="2.3"><ele>-3</ele><time>2024-10-07T10:00:10Z</time></trkpt>
  </trkseg></trk>
</gpx>
)";
  constexpr float kNo = WPT_SIN_ALTURA;
  const bool gpsbabel = std::system("gpsbabel -V > /dev/null 2>&1") == 0;
  const std::string aqui = std::filesystem::current_path().string() + "/";
  Escribe("alturas.gpx", gpx);
  struct Caso {
    const char* legend;
    std::string fichero;
    float wpt[3], rtept[3], trkpt[3];
  } casos[] = {
      {"written here", "alturas.gpx", {kNo, kNo, -12.5f}, {kNo, kNo, 300}, {kNo, kNo, -3}},
      // GPSBabel reads an empty "ele" as 0 m, and writes that; a missing
      // one it leaves out.
      {"written by GPSBabel", "alturas_gpsbabel.gpx", {kNo, 0, -12.5f}, {kNo, 0, 300}, {kNo, 0, -3}},
  };
  if (gpsbabel) {
    ASSERT_EQ(0, std::system(("gpsbabel -w -r -t -i gpx -f '" + aqui + "alturas.gpx' -o gpx,gpxver=1.1 -F '" + aqui +
                              "alturas_gpsbabel.gpx'")
                                 .c_str()));
  }
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    if (!gpsbabel && c.fichero != "alturas.gpx") continue;
    const float* const wpt = c.wpt;
    const float* const rtept = c.rtept;
    const float* const trkpt = c.trkpt;
    ASSERT_TRUE(Lee(Nombre(aqui + c.fichero))) << Error();
    ASSERT_EQ(out_.Numero(), 3);
    TBalizas* b = Fichero(0);
    TRuta* r = dynamic_cast<TRuta*>(&out_[1]);
    TVolGPS* t = Track(2);
    ASSERT_TRUE(b && r && t);
    ASSERT_EQ(b->Numero(), 3);
    ASSERT_EQ(r->Numero_Balizas(), 3);
    ASSERT_EQ(t->Numero_Puntos(), 3);
    for (int i = 0; i < 3; i++) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ((*b)[i].pos.altura, wpt[i]);
      EXPECT_FLOAT_EQ(r->Punto(i).pos.altura, rtept[i]);
      if (trkpt[i] == kNo)
        EXPECT_LT(t->puntos[i].Altitud_Preferida(), -999.0f);
      else
        EXPECT_FLOAT_EQ(t->puntos[i].Altitud_Preferida(), trkpt[i]);
    }
    // Ours -> ours: the writers leave "ele" out for the unknown altitudes.
    DString error;
    ASSERT_TRUE(b->GravateComo(Nombre(aqui + "wpt_ours.gpx"), error, nullptr)) << error.c_str();
    t->nombre = Nombre(aqui + "trk_ours.gpx");
    ASSERT_TRUE(t->Guarda_GPX_Trk_Archivo(error)) << error.c_str();
    for (const char* escrito : {"wpt_ours.gpx", "trk_ours.gpx"}) {
      const std::string texto = kt_test::ReadFile(aqui + escrito);
      int eles = 0;
      for (size_t k = texto.find("<ele>"); k != std::string::npos; k = texto.find("<ele>", k + 1)) eles++;
      EXPECT_EQ(eles, 3 - static_cast<int>(std::count(wpt, wpt + 3, kNo))) << texto;
    }
    TBalizas b2;
    ASSERT_TRUE(b2.Lee_GPX(Nombre(aqui + "wpt_ours.gpx"), error, nullptr)) << error.c_str();
    TVolGPS t2(nullptr);
    ASSERT_TRUE(t2.Lee_GPX_Trk_Archivo(Nombre(aqui + "trk_ours.gpx"), error, nullptr)) << error.c_str();
    ASSERT_EQ(b2.Numero(), 3);
    ASSERT_EQ(t2.Numero_Puntos(), 3);
    for (int i = 0; i < 3; i++) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(b2[i].pos.altura, wpt[i]);
      EXPECT_FLOAT_EQ(t2.puntos[i].altura_gps, trkpt[i]);
      EXPECT_EQ(t2.puntos[i].Altitud_Preferida() < -999.0f, trkpt[i] == kNo);
    }
    // Ours -> GPSBabel: no altitude where we have none.
    if (!gpsbabel) continue;
    const struct {
      const char* escrito;
      const char* opcion;
      const float* alturas;
    } leidos[] = {{"wpt_ours.gpx", "-w", wpt}, {"trk_ours.gpx", "-t", trkpt}};
    for (const auto& l : leidos) {
      SCOPED_TRACE(l.escrito);
      const std::string csv = aqui + "leido.csv";
      ASSERT_EQ(0, std::system(("gpsbabel " + std::string(l.opcion) + " -i gpx -f '" + aqui + l.escrito +
                                "' -o unicsv -F '" + csv + "'")
                                   .c_str()));
      std::istringstream in(kt_test::ReadFile(csv));
      auto campos = [](const std::string& fila) {
        std::vector<std::string> celdas;
        std::stringstream f(fila + ",");
        for (std::string x; std::getline(f, x, ',');) celdas.push_back(x);
        return celdas;
      };
      std::string fila;
      std::getline(in, fila);
      const std::vector<std::string> cabecera = campos(fila);
      size_t columna = 0;
      while (columna < cabecera.size() && cabecera[columna] != "Altitude") columna++;
      ASSERT_LT(columna, cabecera.size()) << fila;
      for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(std::getline(in, fila));
        const std::vector<std::string> celdas = campos(fila);
        ASSERT_EQ(celdas.size(), cabecera.size()) << fila;
        if (l.alturas[i] == kNo)
          EXPECT_EQ(celdas[columna], "") << fila;
        else
          EXPECT_NEAR(std::atof(celdas[columna].c_str()), l.alturas[i], 0.06) << fila;
      }
    }
  }
  if (!gpsbabel) GTEST_SKIP() << "gpsbabel is not installed";
}

// Placemark names in CDATA sections keep their line breaks, tabs and runs
// of blanks as they stand; saved as GPX they come back the same from our
// reader, and GPSBabel reads the same names from our file (it trims white
// space at both ends of a name, and keeps the rest: a CR LF too, which a
// raw line end in XML would have made an LF).
TEST_F(LeeKML, CdataNamesAcrossLinesSurviveGpx) {
  const char* nombres[] = {"First line\nsecond  line", "CR LF\r\n\r\nand a tab\there", " blanks at the ends  ",
                           "plain name"};
  std::string cuerpo;
  for (const char* n : nombres)
    cuerpo += std::string("<Placemark><name><![CDATA[") + n +
              "]]></name><Point><coordinates>2.25,41.5</coordinates></Point></Placemark>\n";
  ASSERT_TRUE(Lee(Escribe("lineas.kml", Kml(cuerpo)))) << Error();
  ASSERT_EQ(out_.Numero(), 1);
  TBalizas* b = Fichero(0);
  ASSERT_TRUE(b);
  ASSERT_EQ(b->Numero(), 4);
  for (int i = 0; i < 4; i++) EXPECT_STREQ((*b)[i].nom.c_str(), nombres[i]) << i;

  const std::string aqui = std::filesystem::current_path().string() + "/";
  DString error;
  ASSERT_TRUE(b->GravateComo(Nombre(aqui + "lineas.gpx"), error, nullptr)) << error.c_str();
  TBalizas leidas;
  ASSERT_TRUE(leidas.Lee_GPX(Nombre(aqui + "lineas.gpx"), error, nullptr)) << error.c_str();
  ASSERT_EQ(leidas.Numero(), 4);
  for (int i = 0; i < 4; i++) EXPECT_STREQ(leidas[i].nom.c_str(), nombres[i]) << "ours -> ours, " << i;

  if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel is not installed";
  // GPSBabel writes the names it read as raw text between <name> and
  // </name>, with the three entities below.
  ASSERT_EQ(0, std::system(("gpsbabel -w -i gpx -f '" + aqui + "lineas.gpx' -o gpx -F '" + aqui + "suyo.gpx'").c_str()));
  const std::string suyo = kt_test::ReadFile(aqui + "suyo.gpx");
  std::vector<std::string> suyos;
  for (size_t k = suyo.find("<name>"); k != std::string::npos; k = suyo.find("<name>", k + 1)) {
    const size_t fin = suyo.find("</name>", k);
    ASSERT_NE(fin, std::string::npos);
    std::string n = suyo.substr(k + 6, fin - k - 6);
    for (const auto& [entidad, c] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
      for (size_t e = n.find(entidad); e != std::string::npos; e = n.find(entidad, e + 1)) n.replace(e, entidad.size(), c);
    suyos.push_back(n);
  }
  ASSERT_EQ(suyos.size(), 4u) << suyo;
  for (int i = 0; i < 4; i++) {
    std::string esperado = nombres[i];
    esperado.erase(esperado.find_last_not_of(" \t\r\n") + 1);
    esperado.erase(0, esperado.find_first_not_of(" \t\r\n"));
    EXPECT_EQ(suyos[i], esperado) << "ours -> GPSBabel, " << i;
  }
}

// The file is read as it streams in (one placemark in the item tree at a
// time); what it gives is what the containers of the whole tree give, in
// the same order, failures included.
TEST_F(LeeKML, StreamedReadingGivesWhatTheWholeTreeGives) {
  const std::string anidado = Kml(R"(<name>D</name>
<Placemark><name>a</name><Point><coordinates>1,2</coordinates></Point></Placemark>
<Folder><Placemark><name>f0</name><Point><coordinates>5,6</coordinates></Point></Placemark></Folder>
<Folder><Style><LineStyle><color>ff0000ff</color></LineStyle></Style><name>F1</name>
  <Folder><name>F2</name><Placemark><name>b</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>
    <Placemark><name>c</name><Point><extrude>1</extrude><coordinates>3,4,5</coordinates></Point></Placemark></Folder>
  <Placemark><name>d</name><Point><coordinates>7,8</coordinates></Point></Placemark>
  <name>second name</name></Folder>
<Placemark><name>e</name><LineString><coordinates>9,10 11,12</coordinates></LineString></Placemark>
<Document><Placemark><name>nested</name><Point><coordinates>1,1</coordinates></Point></Placemark></Document>)");
  const std::string fallo_en_carpeta = Kml(R"(<Placemark><name>a</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark>
<Folder><name>F</name><Placemark><name>x</name><LineString><coordinates>1,2 3</coordinates></LineString></Placemark></Folder>
<Placemark><name>b</name><LineString><coordinates>5,6 7,8</coordinates></LineString></Placemark>)");
  const std::string fallo_tras_carpeta = Kml(R"(<Folder><name>F</name><Placemark><name>a</name><LineString><coordinates>1,2 3,4</coordinates></LineString></Placemark></Folder>
<Placemark><name>b</name><LineString><coordinates>5,6 7,8</coordinates></LineString></Placemark>
<Placemark><name>x</name><LineString><coordinates>1,2 y,3</coordinates></LineString></Placemark>)");
  const std::string dos_documentos = "<kml><Document><Placemark><name>1</name><Point><coordinates>1,2</coordinates>"
                                     "</Point></Placemark></Document><Document><Placemark><name>2</name><Point>"
                                     "<coordinates>3,4</coordinates></Point></Placemark></Document></kml>";
  const struct {
    const char* legend;
    TStringNomFitx nombre;
  } casos[] = {
      {"nested folders", Escribe("anidado.kml", anidado)},
      {"a failure in a folder", Escribe("fallo1.kml", fallo_en_carpeta)},
      {"a failure after a folder", Escribe("fallo2.kml", fallo_tras_carpeta)},
      {"two Documents", Escribe("dos.kml", dos_documentos)},
      {"Google's samples", Dato("kml/google_kml_samples.kml")},
      {"GPSBabel's blue hills", Dato("kml/blue_hills_gpsbabel.kml")},
      {"My Tracks", Dato("kml/gxmultitrack.kml")},
  };
  // Type, name and positions of each element.
  auto Describe = [](VectorP<TElementoGPS>& v) {
    std::vector<std::string> r;
    for (int i = 0; i < v.Numero(); i++) {
      char linea[128];
      if (auto* t = dynamic_cast<TVolGPS*>(&v[i])) {
        std::string d = std::string("track ") + t->nombre.c_str();
        for (int k = 0; k < t->Numero_Puntos(); k++) {
          std::snprintf(linea, sizeof linea, " %.9f,%.9f,%.3f", t->puntos[k].coord.x, t->puntos[k].coord.y,
                        t->puntos[k].coord.altura);
          d += linea;
        }
        // (A track without a colour of its own takes the next default
        // colour, which changes from one read to the next.)
        std::snprintf(linea, sizeof linea, " flags %u", t->Tiene_Flag(ELEM_SIN_FICHERO) ? 1 : 0);
        r.push_back(d + linea);
      } else if (auto* b = dynamic_cast<TBalizas*>(&v[i])) {
        // (A folder without a name gets the next new name, numbered in the
        // waypoints folder of the settings, which another test of the same
        // process may have set.)
        const std::string n = b->nombre.c_str();
        static const std::regex nuevo(R"((^\.\\|\\Waypoints[0-9]+\.wpt$))");
        std::string d = "waypoints " + (std::regex_search(n, nuevo) ? std::string("<new name>") : n);
        for (int k = 0; k < b->Numero(); k++) {
          std::snprintf(linea, sizeof linea, " %s@%.9f,%.9f,%.3f", (*b)[k].nom.c_str(), (*b)[k].pos.x, (*b)[k].pos.y,
                        (*b)[k].pos.altura);
          d += linea;
        }
        std::snprintf(linea, sizeof linea, " modified %d flags %u extent %d", b->Modificado() ? 1 : 0,
                      b->Tiene_Flag(ELEM_SIN_FICHERO) ? 1 : 0, b->extremos.rellenado ? 1 : 0);
        r.push_back(d + linea);
      }
    }
    return r;
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const bool ok = Lee(c.nombre);
    const std::string error = Error();
    const std::vector<std::string> leido = Describe(out_);
    // The whole tree, then its first Document.
    TItemXML raiz("");
    TDocumentoXML doc;
    DString e;
    ASSERT_TRUE(doc.Lee_Documento_XML(c.nombre, raiz, e, nullptr)) << e.c_str();
    VectorP<TElementoGPS> arbol{10, 10, true};
    TItemXML* documento = nullptr;
    for (int i = 0; i < Numero_Items(raiz) && !documento; i++)
      if (Existe_Hijo_XML(raiz, i) && Hijo_XML(raiz, i)->nombre == "Document") documento = Hijo_XML(raiz, i);
    ASSERT_NE(documento, nullptr);
    const bool ok_arbol = Lee_Contenedor_KML(*documento, arbol, DString(c.nombre.c_str()), e);
    EXPECT_EQ(ok, ok_arbol && arbol.Numero() > 0);
    if (!ok_arbol) {
      EXPECT_EQ(error, e.c_str());
    }
    EXPECT_EQ(leido, Describe(arbol));
    EXPECT_FALSE(leido.empty());
  }
}

// GPX waypoints and route points go into their waypoint file and route as
// the file is read, and leave the item tree at once: what comes out is what
// the readers of the whole tree make (the waypoint file, then the tracks and
// routes in document order), a route's name after its points included, and
// a damaged file gives nothing.
TEST_F(LeeKML, StreamedGpxWaypointsAndRoutesGiveWhatTheWholeTreeGives) {
  const std::string rutas = R"(<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <rte><rtept lat="41.0" lon="2.0"><name>p1</name><sym>Flag</sym></rtept><rtept lat="41.1" lon="2.1"/><name>after</name></rte>
  <wpt lat="41.5" lon="2.5"><ele>12.5</ele><name>A</name><cmt>first</cmt><link href="http://a/"/></wpt>
  <rte><rtept lat="42.0" lon="3.0"/></rte>
  <rte><name>only a name</name></rte>
  <rte><rtept/></rte>
  <trk><name>T</name><trkseg><trkpt lat="41.0" lon="2.0"/></trkseg></trk>
  <wpt lon="2.6"><name>no latitude</name></wpt>
  <wpt lat="41.7" lon="2.7"/>
</gpx>
)";
  auto Describe = [](VectorP<TElementoGPS>& v) {
    std::vector<std::string> r;
    auto puntos = [](TBalizas& b) {
      std::string d;
      char linea[200];
      for (int k = 0; k < b.Numero(); k++) {
        std::snprintf(linea, sizeof linea, " %s|%s|%s|%s@%.9f,%.9f,%.3f", b[k].nom.c_str(), b[k].descripcion.c_str(),
                      b[k].icono.c_str(), b[k].link.c_str(), b[k].pos.x, b[k].pos.y, b[k].pos.altura);
        d += linea;
      }
      double l[4] = {0, 0, 0, 0};
      if (b.extremos.rellenado) b.extremos.Obten_Limites(l);
      char extension[160];
      std::snprintf(extension, sizeof extension, " extent %d %.9f %.9f %.9f %.9f", b.extremos.rellenado ? 1 : 0, l[0],
                    l[1], l[2], l[3]);
      return d + extension;
    };
    for (int i = 0; i < v.Numero(); i++) {
      if (auto* t = dynamic_cast<TVolGPS*>(&v[i]))
        r.push_back(std::string("track ") + t->nombre.c_str() + " " + std::to_string(t->Numero_Puntos()));
      else if (auto* ruta = dynamic_cast<TRuta*>(&v[i]))
        r.push_back(std::string("route ") + ruta->nombre.c_str() + puntos(*ruta));
      else if (auto* b = dynamic_cast<TBalizas*>(&v[i]))
        r.push_back("waypoints" + puntos(*b));
    }
    return r;
  };
  const struct {
    const char* legend;
    TStringNomFitx nombre;
  } casos[] = {
      {"routes and waypoints in any order", Escribe("rutas.gpx", rutas)},
      {"ExpertGPS's blue hills", Dato("gpx/blue_hills.gpx")},
      {"OpenCPN's route", Dato("gpx/opencpn.gpx")},
      {"GPSBabel's waypoints", Dato("gpx/wpts_gpsbabel.gpx")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    ASSERT_TRUE(Lee(c.nombre)) << Error();
    const std::vector<std::string> leido = Describe(out_);
    // The whole tree, read by the readers of one element each.
    TItemXML raiz("");
    TDocumentoXML doc;
    DString e;
    ASSERT_TRUE(doc.Lee_Documento_XML(c.nombre, raiz, e, nullptr)) << e.c_str();
    VectorP<TElementoGPS> arbol{10, 10, true};
    auto* lista = new TBalizas(nullptr, BALIZAS_NORMAL);
    lista->Lee_GPX(raiz, "wpt", e);
    if (lista->Numero() > 0)
      arbol.Inserta_En_VectorP(lista, -1);
    else
      delete lista;
    for (int i = 0; i < Numero_Items(raiz); i++) {
      TItemXML* h = Existe_Hijo_XML(raiz, i) ? Hijo_XML(raiz, i) : nullptr;
      if (!h || !(h->nombre == "rte")) continue;
      bool con_algo = false;
      for (int k = 0; k < Numero_Items(*h); k++) {
        const TItemXML* x = Hijo_XML(*h, k);
        bool lat = false, lon = false;
        for (int j = 0; j < Numero_Items(*x); j++) {
          lat = lat || Hijo_XML(*x, j)->nombre == "lat";
          lon = lon || Hijo_XML(*x, j)->nombre == "lon";
        }
        con_algo = con_algo || !(x->nombre == "rtept") || (lat && lon);
      }
      if (!con_algo) continue;  // no point with a position, nothing else
      auto* r = new TRuta(nullptr);
      ASSERT_TRUE(r->Lee_GPX(*h, e));
      arbol.Inserta_En_VectorP(r, -1);
    }
    std::vector<std::string> esperado = Describe(arbol);
    // The tracks stand between the routes in document order.
    std::vector<std::string> sin_tracks;
    for (const std::string& l : leido)
      if (l.rfind("track ", 0) != 0) sin_tracks.push_back(l);
    EXPECT_EQ(sin_tracks, esperado);
  }
  // The first file in detail.
  ASSERT_TRUE(Lee(Escribe("rutas.gpx", rutas))) << Error();
  const std::vector<std::string> r = Describe(out_);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].rfind("waypoints A|first|", 0), 0u) << r[0];
  EXPECT_EQ(r[1].rfind("route after p1|", 0), 0u) << r[1];
  EXPECT_EQ(r[2].rfind("route  ", 0), 0u) << r[2];
  EXPECT_EQ(r[3], "route only a name extent 0 0.000000000 0.000000000 0.000000000 0.000000000");
  EXPECT_EQ(r[4], "track T 1");
  EXPECT_EQ(dynamic_cast<TBalizas*>(&out_[0])->Numero(), 2);

  // Cut in the middle of the waypoints: the reader's error, nothing out.
  const std::string cortado = rutas.substr(0, rutas.find("<wpt lat=\"41.7\""));
  EXPECT_FALSE(Lee(Escribe("cortado.gpx", cortado)));
  EXPECT_EQ(Error(), "EOF");
  EXPECT_EQ(out_.Numero(), 0);
}

TEST(LeeCoordenadasKML, TuplesSplitAtBlanksAndCommas) {
  Vector<TPuntoGrados> p(10, 10);
  DString error;
  ASSERT_TRUE(Lee_Coordenadas_KML(DString(" 1,2,3\t4,,5  \n 6,7,8,9 "), p, error));
  ASSERT_EQ(p.Numero(), 3);
  EXPECT_EQ(p[0].x, 1);
  EXPECT_EQ(p[0].altura, 3);
  EXPECT_EQ(p[1].y, 5);  // empty parts dropped
  EXPECT_EQ(p[1].altura, 0);
  EXPECT_EQ(p[2].altura, 8);
  Vector<TPuntoGrados> q(10, 10);
  EXPECT_TRUE(Lee_Coordenadas_KML(DString(""), q, error));
  EXPECT_EQ(q.Numero(), 0);
  EXPECT_FALSE(Lee_Coordenadas_KML(DString("1,2 nan,3"), q, error));
  EXPECT_STREQ(error.c_str(), "Error in <coordinates> tag");
}

}  // namespace

// A GPX file too big for the memory left, read in a child whose large
// blocks are refused (MemoriaLimitada.hpp; 200,000 waypoints, whose list
// outgrows them): the read ends with its own error and `out` keeps only the
// element it held before; the list's failed growth raised VDGerr:15, which
// ended the program from the read's thread. With the memory back (not under
// AddressSanitizer, whose limit stays: a small file needs no large block)
// the reader reads a small file whole.
TEST_F(LeeKML, AGpxTooBigForMemoryEndsTheReadWithItsError) {
  const std::string cabecera = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"prueba\">\n";
  {
    // Line by line: the test runs again in the child, where no large block
    // is to be had.
    std::ofstream f("grande.gpx", std::ios::binary);
    f << cabecera;
    for (int i = 0; i < 200000; i++) f << "<wpt lat=\"41.38" << i % 10 << "\" lon=\"2.17\"/>\n";
    f << "</gpx>\n";
  }
  const TStringNomFitx grande = Nombre((std::filesystem::current_path() / "grande.gpx").string());
  const TStringNomFitx pequenyo =
      Escribe("pequenyo.gpx", cabecera + "<wpt lat=\"41.38\" lon=\"2.17\"/><wpt lat=\"41.39\" lon=\"2.18\"/></gpx>\n");
  const std::string esperado = std::string("Not enough memory to read ") + Nombre_Mostrado(grande.c_str()).c_str();
  kt_test::HijoMemoriaLimitada hijo;
  EXPECT_EXIT(
      {
        TBalizas* abierta = new TBalizas(nullptr, BALIZAS_NORMAL);
        out_.Inserta_En_VectorP(abierta, -1);
        kt_test::Limita_Memoria(size_t{4} << 20);  // room for the reader, not for the list
        bool ok = true;
        try {
          ok = ::Lee_KML(grande, out_, error_);
        } catch (const TErrorQOR& e) {
          std::fprintf(stderr, "raised %s\n", e.Texto());
          std::_Exit(2);
        } catch (const std::bad_alloc&) {
          std::fprintf(stderr, "std::bad_alloc left the reader\n");
          std::_Exit(3);
        }
        if (ok || Error() != esperado) {
          std::fprintf(stderr, "answer %d, error '%s'\n", ok, Error().c_str());
          std::_Exit(4);
        }
        if (out_.Numero() != 1 || &out_[0] != abierta) {
          std::fprintf(stderr, "%d elements out\n", out_.Numero());
          std::_Exit(5);
        }
        kt_test::Libera_Memoria();
        if (!Lee(pequenyo) || out_.Numero() != 1 || !Fichero(0) || Fichero(0)->Numero() != 2) {
          std::fprintf(stderr, "small file: '%s', %d elements\n", Error().c_str(), out_.Numero());
          std::_Exit(6);
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}
