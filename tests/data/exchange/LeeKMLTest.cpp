// The KML and GPX element reader: KML written by GPSBabel 1.8.0 and by
// Google programs (tests/data/kml/README.md), small KML documents written
// here for the cases no file of the corpus has (a LineString placemark,
// colours, malformed tuples), and the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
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

TEST_F(LeeKML, GoogleFilesGiveTheirPointPlacemarksOnly) {
  const struct {
    const char* fichero;
    std::vector<std::vector<std::string>> ficheros;  // waypoint names per file
  } casos[] = {
      // Its gx:Track gives nothing; the start and end points remain.
      {"kml/gxmultitrack.kml", {{"", ""}}},
      // 15 Points with an empty <coordinates/> and a gx:Track: nothing.
      {"kml/addresses.kml", {}},
      // The Point placemark; the Polygon is ignored.
      {"kml/styles.kml", {{"Untitled Placemark"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.fichero);
    ASSERT_TRUE(Lee(Dato(c.fichero))) << Error();
    ASSERT_EQ(out_.Numero(), static_cast<int>(c.ficheros.size()));
    for (size_t f = 0; f < c.ficheros.size(); f++) {
      TBalizas* b = Fichero(static_cast<int>(f));
      ASSERT_NE(b, nullptr);
      ASSERT_EQ(b->Numero(), static_cast<int>(c.ficheros[f].size()));
    }
  }
  ASSERT_TRUE(Lee(Dato("kml/gxmultitrack.kml")));
  EXPECT_NEAR((*Fichero(0))[0].pos.x, -71.324739, 1e-9);
  EXPECT_NEAR((*Fichero(0))[1].pos.y, -40.157777, 1e-9);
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
      {"a point with one number is no point", "<Placemark><Point><coordinates>7</coordinates></Point></Placemark>", 0,
       0, 0},
      {"only styles", "<Style id=\"s\"><LineStyle><color>ff0000ff</color></LineStyle></Style>", 0, 0, 0},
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
  ASSERT_TRUE(Lee(Escribe("caso.kml", Kml(casos[4].cuerpo))));
  ASSERT_EQ(out_.Numero(), 2);
  EXPECT_STREQ(Fichero(0)->nombre.c_str(), "A");
  EXPECT_STREQ(Fichero(1)->nombre.c_str(), "B");
}

TEST_F(LeeKML, FailuresAnswerFalseWithTheirText) {
  const struct {
    const char* legend;
    std::string fichero, contenido, error;
  } casos[] = {
      {"kmz is not read here", "a.kmz", Kml(""), ""},
      {"unreadable XML", "roto.kml", "<kml><Document></kml>", "Err4"},
      {"malformed tuple", "tupla.kml",
       Kml("<Placemark><LineString><coordinates>1,2 3</coordinates></LineString></Placemark>"),
       "Error in <coordinates> tag"},
      {"a number that is not one", "letra.kml",
       Kml("<Placemark><LineString><coordinates>1,2 x,4</coordinates></LineString></Placemark>"),
       "Error in <coordinates> tag"},
      {"no Document", "vacio.kml", "<kml><Folder/></kml>",
       "Kartovel could not read any usefull data from "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    const TStringNomFitx nombre = Escribe(c.fichero, c.contenido);
    EXPECT_FALSE(Lee(nombre));
    EXPECT_EQ(Error().substr(0, c.error.size()), c.error);
    if (!c.error.empty() && c.error[0] == 'K') {
      EXPECT_EQ(Error(), c.error + nombre.c_str());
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
  EXPECT_EQ(Error(), std::string("Kartovel could not read any usefull data from ") + vacio.c_str());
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
