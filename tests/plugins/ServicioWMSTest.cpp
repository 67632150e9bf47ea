// The Web Map Service plug-in: its image geometry, calibration text and
// GetMap requests, and its zones from MapServer's CGI program (run under
// Python's CGI server) compared with map2img's pictures of the same box.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ModuloPlugIn.hpp"
#include "TestSupport.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"

// Tests the WMS plug-in module first without a network, pinning the image size, the calibration
// text and the exact GetMap URLs, and then against MapServer over loopback HTTP. The WMS fixture
// owns the temporary folder and the loaded module; Descripcion and Escribe make the description
// file that AbreRaster and LeeCalibracion read by its path. ServidorWMS runs the server as a child
// process and gives its request log. That log ties the picture comparison together: the box read
// from the last request is the one handed to map2img.
extern char** environ;

namespace {

using kt_test::HttpGuion;
using kt_test::ModuloPlugIn;
using kt_test::Raster;
using kt_test::Texto;

const std::string kMapa = kt_test::DataPath("wms/rejilla.map");

// Starts a program (searched in PATH) and gives its pid; -1 when it cannot.
pid_t Lanza(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // The pointers are borrowed from args, which must live until the spawn returns. The const_cast
  // only meets the signature: posix_spawnp does not change the strings.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  // pid is read only after a successful spawn, as it has no value otherwise. The child gets this
  // process's environment.
  return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Runs a program to its end and gives its exit code, or -1 when it did not start or was ended by a
// signal. Because it waits, a file the program writes is complete when this returns.
int Ejecuta(const std::vector<std::string>& args) {
  const pid_t pid = Lanza(args);
  int estado = 0;
  if (pid < 0 || waitpid(pid, &estado, 0) != pid) return -1;
  return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// MapServer's CGI program behind python3's CGI server on a free port.
class ServidorWMS {
 public:
  ServidorWMS() {
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("www/cgi-bin"));
    fs::create_symlink("/usr/lib/cgi-bin/mapserv", dir.file("www/cgi-bin/mapserv"));
    // MS_MAP_PATTERN is the regular expression that the path in a request's map= must match; "."
    // accepts any path that is not empty, so the test data's map file can be named by its full
    // path.
    kt_test::WriteFile(conf(), "CONFIG\n  ENV\n    MS_MAP_PATTERN \".\"\n  END\nEND\n");
    pid_ = Lanza({"python3", std::string(KT_PLUGINS_FUENTE) + "/servidor_wms.py", dir.file("www"), conf(),
                  dir.file("port"), dir.file("log")});
    // The port file is the sign that the server is ready. The wait lasts at most 200 x 50 ms = 10
    // s and is skipped when the spawn failed; puerto then stays 0, which the tests check before
    // they go on.
    for (int i = 0; i < 200 && pid_ > 0 && !fs::exists(dir.file("port")); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (fs::exists(dir.file("port"))) puerto = std::stoi(kt_test::ReadFile(dir.file("port")));
  }
  ~ServidorWMS() {
    // The test on pid_ matters: it is -1 when nothing was started, and kill with -1 would signal
    // every process this user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Reaps the child and makes sure it has ended before dir, which holds the server's files, is
      // destroyed.
      waitpid(pid_, nullptr, 0);
    }
  }
  std::string conf() const { return dir.file("ms.conf"); }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(puerto); }
  // The request lines served so far ("<status> <path>").
  std::vector<std::string> Log() const {
    std::vector<std::string> l;
    const std::string t = std::filesystem::exists(dir.file("log")) ? kt_test::ReadFile(dir.file("log")) : "";
    // Only lines closed by a line break are returned, so an unfinished last one is left out. A log
    // that does not exist yet gives an empty list.
    size_t a = 0, b;
    while ((b = t.find('\n', a)) != std::string::npos) {
      l.push_back(t.substr(a, b - a));
      a = b + 1;
    }
    return l;
  }

  kt_test::TempDir dir;
  int puerto = 0;

 private:
  pid_t pid_ = -1;
};

// A worked example: 2..3 degrees east, 40..41 north, 10 m pixels.
std::string Descripcion(const std::string& web, const std::string& extra = "") {
  // extra goes last because a repeated key takes its later value: LAT1=41 given there replaces the
  // LAT1=40 above it, which the refusal cases rely on.
  return "VERSION=1\r\nWEB=" + web + "\r\nPARAMS=&LAYERS=rejilla&STYLES=&FORMAT=image/png&SRS=EPSG:4326\r\n" +
         "LAT1=40\r\nLON1=2\r\nLAT2=41\r\nLON2=3\r\nCOORDS=1\r\nSCALE=10\r\nCACHEDX=1024\r\n"
         "MAXZOOMLEVEL=18\r\nFORMAT=png\r\n" + extra;
}

// Zone files get a folder of their own below dir, apart from the description and its calibration
// copy, so a test can ask whether temp() is empty. modulo is declared after dir and is therefore
// unloaded before the folder goes.
class WMS : public ::testing::Test {
 protected:
  WMS() : modulo(KT_PLUGIN_BRANDEL) {
    std::filesystem::create_directories(temp());
    modulo.SetTempFolder(temp());
  }
  std::string temp() const { return dir.file("temp"); }
  std::string Escribe(const std::string& texto) {
    kt_test::WriteFile(dir.file("mapa.vwms"), texto);
    return dir.file("mapa.vwms");
  }

  kt_test::TempDir dir;
  ModuloPlugIn modulo;
};

TEST_F(WMS, ImageAndCalibrationOfTheExample) {
  const std::string path = Escribe(Descripcion("http://wms/?REQUEST=GetMap"));
  Raster r;
  Texto error;
  ASSERT_EQ(modulo.AbreRaster(path, r.datos, error), 1) << error.texto;
  // One degree is about 111319.49 m, or 11131.9 pixels of 10 m, cut to 11131. The height is the
  // same number with a minus sign, as rows run from the top.
  EXPECT_EQ(r.datos.ancho, 11131);
  EXPECT_EQ(r.datos.alto, -11131);
  // The description's CACHEDX=1024 is not kept: 256 comes out, the same as for CACHEDY, which it
  // does not give.
  EXPECT_NE(r.opciones.texto.find("\r\ncache_dx=256\r\ncache_dy=256\r\n"), std::string::npos) << r.opciones.texto;
  modulo.CierraRaster(r.datos);

  Texto mapa;
  ASSERT_EQ(modulo.LeeCalibracion(path, mapa, error), 1) << error.texto;
  // Pixel rows count from the north: P0 is the top left corner (LON1, LAT2), P1 the top right and
  // P2 the bottom left. BitmapHeight is positive here, unlike the raster record's alto.
  const std::string esperado =
      "Kartovel MAP File\r\n<Header>\r\nVersion=2\r\nProjection=1,Lat/Long,\r\nCoordinates=1\r\nDatum=WGS84\r\n"
      "Copyright=1\r\nMaxZoomLevel=18.0\r\n</Header>\r\n<Map>\r\nBitmap=" + path +
      "\r\nBitmapWidth=11131\r\nBitmapHeight=11131\r\nBitsPerPixel=0\r\nMemoryUse=0\r\nRemote=1\r\n</Map>\r\n"
      "<Calibration>\r\n"
      "P0=0.00000000,0.00000000,30T,2.00000000,41.00000000\r\n"
      "P1=11131.00000000,0.00000000,30T,3.00000000,41.00000000\r\n"
      "P2=0.00000000,11131.00000000,30T,2.00000000,40.00000000\r\n"
      "Offset=0.00000000,0.00000000\r\n</Calibration>\r\n";
  EXPECT_EQ(mapa.texto, esperado);
  EXPECT_EQ(kt_test::ReadFile(dir.file("mapa.impXXX")), esperado);
  // The copy is replaced; one that cannot be written is skipped.
  kt_test::WriteFile(dir.file("mapa.impXXX"), "old");
  ASSERT_EQ(modulo.LeeCalibracion(path, mapa, error), 1);
  EXPECT_EQ(kt_test::ReadFile(dir.file("mapa.impXXX")), esperado);
  std::filesystem::remove(dir.file("mapa.impXXX"));
  // A folder under the copy's name makes it impossible to write, whatever rights the test runs
  // with. The old file has to go first, or the folder could not be created.
  std::filesystem::create_directory(dir.file("mapa.impXXX"));
  EXPECT_EQ(modulo.LeeCalibracion(path, mapa, error), 1);
}

// A description whose corners or scale make no picture is refused with a
// text that says why, both when opened and when its calibration is asked.
TEST_F(WMS, AnAreaWithoutPixelsIsRefusedWithItsReason) {
  const struct {
    const char* legenda;
    std::string extra;
  } casos[] = {{"corners swapped", "LAT1=41\r\nLAT2=40\r\n"}, {"zero scale", "SCALE=0\r\n"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legenda);
    const std::string path = Escribe(Descripcion("http://wms/?A=1", c.extra));
    Raster r;
    Texto error;
    EXPECT_EQ(modulo.AbreRaster(path, r.datos, error), 0);
    EXPECT_EQ(error.texto, "Error in " + path +
                               ": LAT2 and LON2 must lie north-east of LAT1 and LON1, and SCALE above 0");
    // A text of its own, so that the comparison cannot pass on what the opening left in error.
    Texto mapa, error2;
    EXPECT_EQ(modulo.LeeCalibracion(path, mapa, error2), 0);
    EXPECT_EQ(error2.texto, error.texto);
  }
}

// GetMap URLs: the zone's south-west and north-east corners, longitude
// first, with the picture size asked.
TEST_F(WMS, GetMapRequests) {
  HttpGuion http([](TPeticionHttpPlugIn& q) {
    kt_test::WriteFile(q.fichero, "picture");
    return 1;
  });
  struct Caso {
    const char* legenda;
    std::string descripcion;
    // Rows grow to the south while latitudes grow to the north. In "a quarter", rows 5565 to 11131
    // reach 5566 rows above the south edge, 5566 x 10 m / 111319.49 = 0.500002 degrees, hence the
    // north side 40.500002; column 5565 gives 2.499912 in the same way. In the coarse cell each
    // picture pixel covers 16384 / 256 = 64 image pixels, and 11131 / 64 = 173.9 gives the 174
    // asked.
    int x1, x2, y1, y2, ancho, alto;
    std::string url;
  } casos[] = {
      {"the whole example image", Descripcion("http://wms/?A=1"), 0, 11131, 0, 11131, 256, 256,
       "http://wms/?A=1&width=256&height=256&LAYERS=rejilla&STYLES=&FORMAT=image/png&SRS=EPSG:4326"
       "&bbox=2.000000,40.000000,2.999915,40.999915"},
      // The box as Python computes it from the same corners and 10 m pixels.
      {"a quarter", Descripcion("http://wms/?A=1"), 0, 5565, 5565, 11131, 128, 64,
       "http://wms/?A=1&width=128&height=64&LAYERS=rejilla&STYLES=&FORMAT=image/png&SRS=EPSG:4326"
       "&bbox=2.000000,40.000000,2.499912,40.500002"},
      {"projected units unchanged (COORDS=0)",
       "WEB=w?\nPARAMS=&P\nCOORDS=0\nLON1=100000\nLON2=200000\nLAT1=0\nLAT2=50000\nSCALE=100\n", 0, 1000, 250, 500,
       300, 150, "w?&width=300&height=150&P&bbox=100000.000000,0.000000,200000.000000,25000.000000"},
      // Cells past the east and south edges are cut there, the picture in
      // proportion: 123 of the cell's 256 columns lie inside the image
      // (box and sizes as Python computes them from the same numbers).
      {"a cell past the east edge", Descripcion("http://wms/?A=1"), 11008, 11264, 0, 256, 256, 256,
       "http://wms/?A=1&width=123&height=256&LAYERS=rejilla&STYLES=&FORMAT=image/png&SRS=EPSG:4326"
       "&bbox=2.988865,40.976918,2.999915,40.999915"},
      {"a coarse cell past both edges (factor 64)", Descripcion("http://wms/?A=1"), 0, 16384, 0, 16384, 256, 256,
       "http://wms/?A=1&width=174&height=174&LAYERS=rejilla&STYLES=&FORMAT=image/png&SRS=EPSG:4326"
       "&bbox=2.000000,40.000000,2.999915,40.999915"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    Raster r(&http.registro);
    Texto error;
    ASSERT_EQ(modulo.AbreRaster(Escribe(c.descripcion), r.datos, error), 1) << error.texto;
    TPeticionZonaPlugIn z = kt_test::Peticion_Zona();
    // Cleared after opening, so that the single request counted below is the zone's own.
    http.llamadas.clear();
    EXPECT_EQ(modulo.AbreZona(r.datos, c.x1, c.x2, c.y1, c.y2, c.ancho, c.alto, z, error), 1);
    ASSERT_EQ(http.llamadas.size(), 1u);
    EXPECT_EQ(http.llamadas[0].url, c.url);
    EXPECT_EQ(http.llamadas[0].modo, 1);
    modulo.CierraRaster(r.datos);
  }
}

// The box of a GetMap URL.
bool Caja(const std::string& url, double caja[4]) {
  const size_t p = url.find("&bbox=");
  return p != std::string::npos &&
         std::sscanf(url.c_str() + p, "&bbox=%lf,%lf,%lf,%lf", &caja[0], &caja[1], &caja[2], &caja[3]) == 4;
}

kt_platform::ImagenDecodificada Imagen(const std::string& fichero) {
  kt_platform::ImagenDecodificada i;
  std::string error;
  // EXPECT and not ASSERT, which gtest allows only in functions that return void; after a failure
  // the caller goes on with the image as it stands.
  EXPECT_TRUE(kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(fichero), i, error)) << error;
  return i;
}

TEST_F(WMS, ZonesFromMapServerEqualMap2img) {
  ServidorWMS servidor;
  ASSERT_GT(servidor.puerto, 0) << "python3 CGI server did not start";
  THttpPlugIn http;
  Raster r(&http);
  Texto error;
  const std::string web = servidor.Base() + "/cgi-bin/mapserv?map=" + kMapa + "&SERVICE=WMS&VERSION=1.1.1&REQUEST=GetMap";
  ASSERT_EQ(modulo.AbreRaster(Escribe(Descripcion(web)), r.datos, error), 1) << error.texto;
  // The whole image, its north-west quarter, and an inner part of 2000 x 1000 pixels drawn at a
  // tenth of its size. None passes the image's edges, so the picture has exactly the size asked.
  struct Caso {
    int x1, x2, y1, y2, ancho, alto;
  } casos[] = {{0, 11131, 0, 11131, 256, 256}, {0, 5565, 0, 5565, 256, 256}, {2000, 4000, 7000, 8000, 200, 100}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1));
    TPeticionZonaPlugIn z = kt_test::Peticion_Zona();
    ASSERT_EQ(modulo.AbreZona(r.datos, c.x1, c.x2, c.y1, c.y2, c.ancho, c.alto, z, error), 1) << error.texto;
    const std::vector<std::string> log = servidor.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(0, 4), "200 ");
    double caja[4];
    ASSERT_TRUE(Caja(log.back(), caja)) << log.back();
    // map2img's box is the map's extent, whose corners are pixel centres;
    // a GetMap box runs to the outer pixel edges: half a pixel in.
    const double mx = (caja[2] - caja[0]) / c.ancho / 2, my = (caja[3] - caja[1]) / c.alto / 2;
    const std::string ref = dir.file("map2img.png");
    char e[4][32];
    // The box is the one sent, already rounded to six decimals, so both programs draw the same
    // area. For the whole image the inset is 0.999915 / 256 / 2, about 0.001953 degrees; twelve
    // decimals keep it from being rounded away.
    std::snprintf(e[0], 32, "%.12f", caja[0] + mx);
    std::snprintf(e[1], 32, "%.12f", caja[1] + my);
    std::snprintf(e[2], 32, "%.12f", caja[2] - mx);
    std::snprintf(e[3], 32, "%.12f", caja[3] - my);
    ASSERT_EQ(Ejecuta({"map2img", "-m", kMapa, "-conf", servidor.conf(), "-o", ref, "-e", e[0], e[1], e[2], e[3],
                       "-s", std::to_string(c.ancho), std::to_string(c.alto), "-l", "rejilla"}),
              0);
    const kt_platform::ImagenDecodificada zona = Imagen(z.fichero), esperada = Imagen(ref);
    EXPECT_EQ(zona.ancho, c.ancho);
    EXPECT_EQ(zona.alto, c.alto);
    EXPECT_EQ(zona.bits, esperada.bits);
    // Every pixel must match. EXPECT_TRUE on the comparison keeps gtest from printing both
    // pictures when they differ.
    EXPECT_TRUE(zona.pixeles == esperada.pixeles) << "the zone differs from map2img's picture";
    std::filesystem::remove(z.fichero);
  }
  modulo.CierraRaster(r.datos);
}

// A failed download answers 0 with the download's error and leaves no file.
TEST_F(WMS, A404AnswersZero) {
  ServidorWMS servidor;
  ASSERT_GT(servidor.puerto, 0);
  THttpPlugIn http;
  Raster r(&http);
  Texto error;
  // Opening succeeds although the server has no such program; the failure comes with the zone's
  // request.
  ASSERT_EQ(modulo.AbreRaster(Escribe(Descripcion(servidor.Base() + "/cgi-bin/none?map=x")), r.datos, error), 1);
  TPeticionZonaPlugIn z = kt_test::Peticion_Zona();
  EXPECT_EQ(modulo.AbreZona(r.datos, 0, 256, 0, 256, 256, 256, z, error), 0);
  EXPECT_EQ(error.texto, "HTTP error 404");
  EXPECT_EQ(z.fichero[0], '\0');
  // Neither a partial file nor the server's error page may stay behind under the zone's name.
  EXPECT_TRUE(std::filesystem::is_empty(temp()));
  ASSERT_FALSE(servidor.Log().empty());
  EXPECT_EQ(servidor.Log().back().substr(0, 4), "404 ");
  modulo.CierraRaster(r.datos);
}

}  // namespace
