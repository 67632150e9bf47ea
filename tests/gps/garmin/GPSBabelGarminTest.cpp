// GPSBabel (its "garmin" serial format) as the host of the played Garmin
// receiver: what it downloads is what the receiver holds and what this
// driver downloads; what it uploads, this driver uploads in the same
// records. Skipped when gpsbabel is not installed (tools/install-deps
// installs it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../PuertosPty.hpp"
#include "DatumsTest.hpp"
#include "EmuladorGarmin.hpp"
#include "IdiomaMotor.hpp"
#include "PseudoTerminal.hpp"
#include "TestSupport.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"
#include "data/elements/GarminIcon.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"

namespace {

using kt_test::EmuladorGarmin;
using kt_test::PaqueteG;
using kt_test::TrkPtG;
using kt_test::WptG;

// Both methods drop the message and answer 1, so a dialog request sent here would get no reply. A
// test whose transfer asks something needs a sink that serves dialogs, or a receiver for which the
// driver asks nothing, as the upload test below arranges.
class SinkMudo : public TEventoGPS {
 public:
  int Envia(unsigned, uintptr_t, intptr_t) override { return 1; }
  int Envia_Si_No_Pendiente(unsigned, uintptr_t, intptr_t) override { return 1; }
};

// Just the exit status counts: a shell that cannot find the program returns a non-zero one, so an
// absent gpsbabel gives false.
bool Hay_GPSBabel() { return std::system("gpsbabel -V >/dev/null 2>&1") == 0; }

// A path that cannot be opened gives an empty string, not an error; in the download tests it then
// shows as a wrong number of points.
std::string Lee(const std::string& path) {
  std::ifstream f(path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct PuntoGPX {
  double lat, lon;
  std::string nombre;  // waypoints
  // Seconds since 1970, UTC; stays 0 when the element has no <time> of the expected form.
  double segs1970 = 0;  // track points
};

// The <wpt> or <trkpt> elements of a GPX text, in order.
std::vector<PuntoGPX> Puntos_GPX(const std::string& gpx, const char* elemento) {
  std::vector<PuntoGPX> v;
  // The element must open with lat and then lon, with nothing after them. The body is matched with
  // [\s\S] because a dot does not match line ends, and non-greedily so that a match stops at its
  // own closing tag instead of running to the last one in the text.
  const std::regex re(std::string("<") + elemento + R"re( lat="([-0-9.]+)" lon="([-0-9.]+)">([\s\S]*?)</)re" +
                      elemento + ">");
  for (std::sregex_iterator it(gpx.begin(), gpx.end(), re), fin; it != fin; ++it) {
    PuntoGPX p{std::stod((*it)[1]), std::stod((*it)[2]), "", 0};
    // The body needs a named string: m keeps iterators into the text it searched, and they would
    // dangle if that text were a temporary.
    const std::string cuerpo = (*it)[3];
    std::smatch m;
    if (std::regex_search(cuerpo, m, std::regex("<name>([^<]*)</name>"))) p.nombre = m[1];
    // Takes whole seconds followed by Z. "2025-12-06T05:46:40Z" gives 1765000000; a time with a
    // fraction does not match and leaves 0.
    if (std::regex_search(cuerpo, m, std::regex(R"(<time>(\d+)-(\d+)-(\d+)T(\d+):(\d+):(\d+)Z</time>)")))
      p.segs1970 = TTempsUTC(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]),
                             std::stoi(m[6]))
                       .Segs1970();
    v.push_back(p);
  }
  return v;
}

// Runs gpsbabel against a played receiver on a pseudo-terminal of its own.
int Ejecuta_GPSBabel(EmuladorGarmin& e, kt_test::Pty& pty, const std::string& antes, const std::string& despues) {
  // The receiver has to be answering before std::system, which blocks until gpsbabel ends. It is
  // stopped afterwards, so what the caller then reads from it no longer changes.
  e.Arranca();
  // The path of the terminal goes between the two parts, so `antes` must end in the option that
  // takes a file name: -f to read from the receiver, -F to write to it. A transfer that hangs is
  // cut after 60 seconds and gives a non-zero status, which fails the test.
  const std::string orden = "timeout 60 gpsbabel " + antes + " " + pty.path + " " + despues + " 2>&1";
  const int rc = std::system(orden.c_str());
  e.Para();
  return rc;
}

// The names have no dot, where the driver would cut them, so the route test can compare them
// whole.
const WptG kWpts[] = {
    {"CASA", 46.5201, 6.6341, "home", 10, 372.0f},
    {"PUERTO", 43.2965, 5.3698, "old port", 18, 12.0f},
    {"CIMA", 45.8326, 6.8652, "summit", 150, 4806.0f},
};

std::vector<TrkPtG> Track() {
  std::vector<TrkPtG> v;
  // Points 15 seconds apart, the first one alone marked as the start of a segment. For i = 2:
  // latitude 46.0026, longitude 7.9958, time 1765000030, altitude 402.
  for (int i = 0; i < 5; ++i) v.push_back({46.0 + 0.0013 * i, 8.0 - 0.0021 * i, 1765000000u + 15u * uint32_t(i),
                                           400.0f + float(i), i == 0});
  return v;
}

class GPSBabel : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, and gtest then leaves out the test body.
    if (!Hay_GPSBabel()) GTEST_SKIP() << "gpsbabel is not installed";
    kt_test::ConDatums::SetUp();
  }
  // This driver against a played receiver: identified, then `f` runs.
  template <class F>
  void Con_Driver(EmuladorGarmin& e, F f) {
    TPuertoCom puerto;
    DString motivo;
    TConfigPuerto registro(config_global);
    // Port 0 has to lead to the terminal the receiver plays on, so the caller creates its
    // PuertosPty and builds `e` on ptys[0] before calling.
    registro.puerto = 0;
    ASSERT_TRUE(puerto.Abre(9600, 0, 9600, motivo, registro));
    e.Arranca();
    TProtocoloGarmin g;
    DString id, serie, t3, extra;
    int producto = 0;
    // Identification goes before any transfer: it fills g.Caps with the record types the receiver
    // announces, and the transfers depend on them.
    g.Pregunta_Version(sink, id, puerto, producto, nullptr, false, serie, t3, extra, 0);
    // An ASSERT that fails inside `f` returns from the lambda alone, so the receiver is still
    // stopped and the port closed below.
    f(g, puerto);
    e.Para();
    puerto.Cierra_Puerto();
  }
  std::string Temporal(const char* nombre) { return tmp.file(nombre); }
  kt_test::TempDir tmp;

  SinkMudo sink;
  kt_test::EscalaPausas pausas{0.1};
};

TEST_F(GPSBabel, DownloadsWhatTheReceiverHoldsAndWhatThisDriverDownloads) {
  const std::string gpx = Temporal("garmin-descarga.gpx");
  // Loads both receivers with the same records, which is what makes the two downloads comparable.
  // The header goes before its points, since the driver opens the named track when it meets it.
  auto carga = [](EmuladorGarmin& e) {
    for (const auto& w : kWpts) e.balizas.push_back(kt_test::D108(w));
    e.tracks.push_back(kt_test::D310("MORNING"));
    for (const auto& p : Track()) e.tracks.push_back(kt_test::D301(p));
  };
  {
    // The inner scope ends this terminal and its receiver before the driver gets a pair of its
    // own.
    kt_test::Pty pty;
    EmuladorGarmin e(pty.master);
    carga(e);
    ASSERT_EQ(0, Ejecuta_GPSBabel(e, pty, "-w -t -i garmin -f", "-o gpx -F " + gpx));
  }
  const std::string texto = Lee(gpx);
  const auto wpts = Puntos_GPX(texto, "wpt");
  const auto trkpts = Puntos_GPX(texto, "trkpt");
  ASSERT_EQ(3u, wpts.size());
  ASSERT_EQ(5u, trkpts.size());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(kWpts[i].ident, wpts[i].nombre);
    EXPECT_NEAR(kWpts[i].lat, wpts[i].lat, 1e-6);
  }

  kt_test::PuertosPty ptys{1};
  EmuladorGarmin e(ptys[0].master);
  carga(e);
  Con_Driver(e, [&](TProtocoloGarmin& g, TPuertoCom& puerto) {
    TBalizas balizas;
    g.Bajar_Balizas(sink, balizas, puerto, nullptr);
    ASSERT_EQ(3, balizas.Numero());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(wpts[size_t(i)].nombre.c_str(), balizas[i].nom.c_str());
      // Tighter than the 1e-6 above: both programs decoded the same record, so just the decimals
      // written in the GPX can make a difference.
      EXPECT_NEAR(wpts[size_t(i)].lat, balizas[i].pos.y, 1e-7);
      EXPECT_NEAR(wpts[size_t(i)].lon, balizas[i].pos.x, 1e-7);
    }
    VectorP<TVolGPS> tracks(2, 2, true);
    // The download expects a track in the list. It stays empty at index 0, because with the flag
    // set the header opens a new one; hence two tracks, with the points in the second.
    tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
    g.Bajar_Track(sink, tracks, puerto, nullptr, true, nullptr);
    ASSERT_EQ(2, tracks.Numero());
    EXPECT_STREQ("MORNING", tracks[1].log_dispositivo.c_str());
    ASSERT_EQ(5, tracks[1].Numero_Puntos());
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(trkpts[size_t(i)].lat, tracks[1].puntos[i].coord.y, 1e-7);
      EXPECT_NEAR(trkpts[size_t(i)].lon, tracks[1].puntos[i].coord.x, 1e-7);
      // Track times are whole seconds on both sides, so they must be equal without a margin.
      EXPECT_DOUBLE_EQ(trkpts[size_t(i)].segs1970, tracks[1].puntos[i].tiempo.Segs1970());
    }
  });
}

TEST_F(GPSBabel, UploadsTheSameRecordsAsThisDriver) {
  const std::string gpx = kt_test::DataPath("gpx/blue_hills_gpsbabel.gpx");
  std::vector<PaqueteG> de_gpsbabel;
  {
    kt_test::Pty pty;
    EmuladorGarmin e(pty.master);
    ASSERT_EQ(0, Ejecuta_GPSBabel(e, pty, "-w -t -i gpx -f " + gpx + " -o garmin -F", ""));
    de_gpsbabel = e.Subida();
  }
  std::vector<WptG> wpts_gb;
  std::vector<TrkPtG> pts_gb;
  // Pid 35 holds waypoints and 34 track points; the other packets are dropped and the order within
  // each kind is kept.
  for (const auto& p : de_gpsbabel) {
    if (p.pid == 35) wpts_gb.push_back(kt_test::Lee_D108(p));
    if (p.pid == 34) pts_gb.push_back(kt_test::Lee_Punto(p));
  }
  const auto gpx_wpts = Puntos_GPX(Lee(gpx), "wpt");
  const auto gpx_pts = Puntos_GPX(Lee(gpx), "trkpt");
  // One record per GPX element; the comparisons by index below rely on these sizes.
  ASSERT_EQ(gpx_wpts.size(), wpts_gb.size());
  ASSERT_EQ(gpx_pts.size(), pts_gb.size());

  // This driver uploads what the GPX holds.
  kt_test::PuertosPty ptys{1};
  EmuladorGarmin e(ptys[0].master);
  // The list is what the receiver announces on identification, so the entry has to be in before
  // Con_Driver runs.
  e.protocolos.push_back({'A', 1006});  // no mode question: the track keeps no name
  std::vector<PaqueteG> nuestros;
  Con_Driver(e, [&](TProtocoloGarmin& g, TPuertoCom& puerto) {
    TBalizas balizas;
    for (const auto& w : gpx_wpts) {
      auto* b = new TBaliza();
      b->nom = w.nombre.c_str();
      b->pos.y = w.lat;
      b->pos.x = w.lon;
      // -1 adds at the end. The order must be that of the GPX, because the uploads are compared
      // index by index.
      balizas.Anyade(*b, -1, true);
    }
    g.Enviar_Balizas(sink, balizas, puerto, nullptr);
    VectorP<TVolGPS> tracks(1, 1, true);
    auto* t = new TVolGPS(nullptr);
    for (const auto& p : gpx_pts) {
      auto* q = new TPuntVol();
      q->coord.y = p.lat;
      q->coord.x = p.lon;
      q->tiempo.SetSegs1970(p.segs1970);
      t->Anyade_Punto(q, -1, false);
    }
    tracks.Inserta_En_VectorP(t, -1);
    g.Envia_Vuelos(sink, tracks, puerto, nullptr);
  });
  nuestros = e.Subida();
  std::vector<WptG> wpts;
  std::vector<TrkPtG> pts;
  for (const auto& p : nuestros) {
    if (p.pid == 35) wpts.push_back(kt_test::Lee_D108(p));
    if (p.pid == 34) pts.push_back(kt_test::Lee_Punto(p));
  }
  ASSERT_EQ(wpts_gb.size(), wpts.size());
  ASSERT_EQ(pts_gb.size(), pts.size());
  for (size_t i = 0; i < wpts.size(); ++i) {
    SCOPED_TRACE(wpts_gb[i].ident);
    // GPSBabel makes names unique with ".1", ".2"...; our names stop at a
    // dot, as for file names.
    EXPECT_EQ(wpts_gb[i].ident.substr(0, wpts_gb[i].ident.find('.')), wpts[i].ident);
    // Both truncate degrees to semicircles: one unit apart at most.
    EXPECT_NEAR(wpts_gb[i].lat, wpts[i].lat, 2 * 180.0 / 2147483648.0);
    EXPECT_NEAR(wpts_gb[i].lon, wpts[i].lon, 2 * 180.0 / 2147483648.0);
  }
  for (size_t i = 0; i < pts.size(); ++i) {
    SCOPED_TRACE(i);
    // The margin is two semicircles: 360 / 2^31, about 1.7e-7 degrees.
    EXPECT_NEAR(pts_gb[i].lat, pts[i].lat, 2 * 180.0 / 2147483648.0);
    EXPECT_NEAR(pts_gb[i].lon, pts[i].lon, 2 * 180.0 / 2147483648.0);
  }
  // Times: GPSBabel sends the GPX's; D301 points go from here with time 0
  // (the receiver stamps them), so they are compared on a D300 device in
  // ProtocoloGarminTest.
}

}  // namespace

namespace {

// Routes go from the receiver to GPSBabel's GPX and back into a receiver
// unchanged; this driver downloads what GPSBabel read and uploads the same
// route records.
TEST_F(GPSBabel, RoutesRoundTripThroughGPSBabelAndThisDriver) {
  const std::string gpx = Temporal("garmin-rutas.gpx");
  auto carga = [](EmuladorGarmin& e) {
    // A point and then its link, after the header. The second argument of D108 is the Pid, 30 for
    // a route point, where a plain waypoint goes with 35.
    e.rutas = {kt_test::D202("TOUR"),       kt_test::D108(kWpts[0], 30), kt_test::D210(),
               kt_test::D108(kWpts[1], 30), kt_test::D210(),             kt_test::D108(kWpts[2], 30),
               kt_test::D210()};
  };
  {
    kt_test::Pty pty;
    EmuladorGarmin e(pty.master);
    carga(e);
    ASSERT_EQ(0, Ejecuta_GPSBabel(e, pty, "-r -i garmin -f", "-o gpx -F " + gpx));
  }
  const std::string texto = Lee(gpx);
  const auto rtepts = Puntos_GPX(texto, "rtept");
  ASSERT_EQ(3u, rtepts.size());
  // The pattern for rtept sees the points but not the name of the route itself, so that is looked
  // for in the raw text.
  EXPECT_NE(std::string::npos, texto.find("<name>TOUR</name>"));

  // GPSBabel uploads its GPX: header, points and links as the receiver held.
  std::vector<PaqueteG> de_gpsbabel;
  {
    kt_test::Pty pty;
    EmuladorGarmin e(pty.master);
    ASSERT_EQ(0, Ejecuta_GPSBabel(e, pty, "-r -i gpx -f " + gpx + " -o garmin -F", ""));
    de_gpsbabel = e.Subida();
  }
  std::vector<WptG> gb;
  for (const auto& p : de_gpsbabel)
    if (p.pid == 30) gb.push_back(kt_test::Lee_D108(p));
  ASSERT_EQ(3u, gb.size());
  ASSERT_FALSE(de_gpsbabel.empty());
  // The header must be the first packet uploaded, its name ended by a zero byte.
  EXPECT_EQ((PaqueteG{29, {'T', 'O', 'U', 'R', 0}}), de_gpsbabel[0]);

  kt_test::PuertosPty ptys{1};
  EmuladorGarmin e(ptys[0].master);
  carga(e);
  Con_Driver(e, [&](TProtocoloGarmin& g, TPuertoCom& puerto) {
    // Unlike the track list, this one starts empty: the driver adds a route when it meets a
    // header.
    VectorP<TRuta> rutas(2, 2, true);
    g.Bajar_Ruta(sink, rutas, puerto, nullptr);
    ASSERT_EQ(1, rutas.Numero());
    EXPECT_STREQ("TOUR", rutas[0].nombre.c_str());
    ASSERT_EQ(3, rutas[0].Numero_Balizas());
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_STREQ(rtepts[size_t(i)].nombre.c_str(), rutas[0].Punto(i).nom.c_str());
      EXPECT_NEAR(rtepts[size_t(i)].lat, rutas[0].Punto(i).pos.y, 1e-7);
      EXPECT_NEAR(rtepts[size_t(i)].lon, rutas[0].Punto(i).pos.x, 1e-7);
    }
    // Uploads the very route just downloaded, in the same session, so a field lost on the way in
    // would be missing on the way out.
    g.Enviar_Ruta(sink, rutas[0], puerto, nullptr);
  });
  std::vector<WptG> nuestros;
  for (const auto& p : e.Subida())
    if (p.pid == 30) nuestros.push_back(kt_test::Lee_D108(p));
  ASSERT_EQ(gb.size(), nuestros.size());
  for (size_t i = 0; i < gb.size(); ++i) {
    SCOPED_TRACE(gb[i].ident);
    EXPECT_EQ(gb[i].ident, nuestros[i].ident);
    EXPECT_NEAR(gb[i].lat, nuestros[i].lat, 2 * 180.0 / 2147483648.0);
    EXPECT_NEAR(gb[i].lon, nuestros[i].lon, 2 * 180.0 / 2147483648.0);
  }
}

}  // namespace
