// The tiled web-map plug-in against a loopback tile service, through the
// engine's own HTTP record (libcurl).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

#include "ModuloPlugIn.hpp"
#include "ServidorTeselas.hpp"
#include "TestSupport.hpp"
#include "maps/plugins/VisorPlugInRasters.hpp"
#include "platform/RegistryStore.hpp"

namespace {

using kt_test::HttpGuion;
using kt_test::ModuloPlugIn;
using kt_test::Raster;
using kt_test::Texto;

// Tests write Template_Server under this key. The fixture points the registry store at its own
// temporary folder, so nothing they write outlives the test.
const char* const kClave = "HKLM\\SOFTWARE\\Kartovel\\Skelmor";

// The calibration part of a description.
const char* const kCalibracion =
    "[IMP]\r\nKartovel MAP File\r\n<Header>\r\nDatum=WGS 84\r\n</Header>\r\n<Map>\r\n  Remote=1  \r\n"
    "\r\nBitmapWidth=33554432\r\n</Map>\r\n";

// Each test gets its own loopback service, registry folder and loaded module. Abre writes a
// description and opens it, Zona asks for one 256 x 256 zone, and Teselas_Pedidas tells which
// tiles that cost. Member order matters: the registry redirection and the service exist before the
// module is loaded and go after it.
class Teselas : public ::testing::Test {
 protected:
  Teselas() : http_engine(), modulo(KT_PLUGIN_SKELMOR) {
    modulo.SetTempFolder(temp());
    // The folder must exist even when no tile is ever written, because the tests call is_empty on
    // it, which throws for a missing path.
    std::filesystem::create_directories(temp());
  }
  // The body runs before any member is destroyed, so the rasters are closed while the module and
  // the HTTP record they use still exist.
  ~Teselas() override {
    for (Raster* r : abiertos) modulo.CierraRaster(r->datos);
  }

  std::string temp() const { return dir.file("temp"); }

  // A description of the world image of kind `tipo` (COORDS=0 and SCALE=1
  // unless `extra` says otherwise) whose servers are the loopback service.
  std::string Descripcion(int tipo, const std::string& extra = "", const std::string& tras = kCalibracion) {
    // The name is fixed, so a second call overwrites the first description. ZoneToTile opens a map
    // and then a satellite raster this way and expects the first to keep its kind.
    const std::string path = dir.file("world.wgom");
    // `extra` follows the default keys because a repeated key replaces the earlier one;
    // FailedDownloads changes a server like that. `tras` comes last since [IMP] ends the keys.
    kt_test::WriteFile(path, "VERSION=1\r\nSERVIDOR_PRINCIPAL=" + servicio.Base() + "/\r\nSERVIDOR_SECUNDARI=" +
                                 servicio.Base() + "/\r\nTIPO=" + std::to_string(tipo) +
                                 "\r\nPIXWIDTH=33554432\r\nPIXHEIGHT=33554432\r\nCOORDS=0\r\nSCALE=1\r\n" + extra +
                                 tras);
    return path;
  }

  Raster& Abre(int tipo, const std::string& extra = "") {
    // A list never moves its elements, so the references handed out here and the pointers in
    // `abiertos` stay valid as more rasters are opened.
    rasters.emplace_back(&http_engine);
    Raster& r = rasters.back();
    Texto error;
    // EXPECT rather than ASSERT: the fatal form needs a function returning void. After a failed
    // opening the raster is still returned and later closed.
    EXPECT_EQ(modulo.AbreRaster(Descripcion(tipo, extra), r.datos, error), 1) << error.texto;
    abiertos.push_back(&r);
    return r;
  }

  struct Resultado {
    int valor;
    std::string error;
    std::string fichero;
  };
  // Both x limits come before both y limits. The request record is local, so its file name is
  // copied into the result; deleting the file is left to the test.
  Resultado Zona(Raster& r, int x1, int x2, int y1, int y2) {
    TPeticionZonaPlugIn p = kt_test::Peticion_Zona();
    Texto error;
    const int valor = modulo.AbreZona(r.datos, x1, x2, y1, y2, 256, 256, p, error);
    return {valor, error.texto, p.fichero};
  }

  // The tile paths asked since the last call.
  std::vector<std::string> Teselas_Pedidas() {
    std::vector<std::string> t;
    const std::vector<std::string> todas = servicio.Rutas();
    // rfind with position 0 tests for a prefix. Start pages, view announcements and templates are
    // passed over.
    for (size_t i = vistas; i < todas.size(); ++i)
      if (todas[i].rfind("/mt?", 0) == 0 || todas[i].rfind("/kh?", 0) == 0) t.push_back(todas[i]);
    // The mark moves past the skipped paths too, so the next call looks at new requests alone.
    vistas = todas.size();
    return t;
  }

  kt_test::TempDir dir;
  kt_test::ScopedEnv registro{"KARTOVEL_REGISTRY", dir.file("registry")};
  kt_test::ServidorTeselas servicio;
  THttpPlugIn http_engine;
  ModuloPlugIn modulo;
  std::list<Raster> rasters;
  std::vector<Raster*> abiertos;
  // How many of the service's recorded paths Teselas_Pedidas has already gone through.
  size_t vistas = 0;
};

TEST_F(Teselas, ZoneToTile) {
  // The address has to be in place before the first zone, which is when the templates are fetched.
  ASSERT_TRUE(kt_platform::RegistryWrite(kClave, "Template_Server", servicio.Base()));
  Raster& mapa = Abre(0);
  Raster& satelite = Abre(1);
  // The world is 33554432 = 256 x 2^17 pixels wide, so a satellite key at zoom z is a "t" followed
  // by 17 - z letters, one per halving: 17 letters at zoom 0, 15 at zoom 2, none at zoom 17.
  const std::string s17(17, 'q');
  struct Caso {
    const char* legenda;
    Raster& r;
    // The width gives the zoom, rounded down to 256 x 2^zoom: 1024 gives 2, 768 gives 1, and 255
    // gives no tile. The corner divided by that size gives the tile: 2048 / 1024 = 2 and 1024 /
    // 1024 = 1 for the first case.
    int x1, x2, y1, y2;
    // 1 is a delivered tile and -1 a zone that has none, which comes without error text. A failed
    // download would be 0.
    int valor;
    // Satellite letters name quadrants: q top left, r top right, s bottom right, t bottom left.
    // Column 0 of the last row therefore repeats t, and column -1, wrapped to the last one,
    // repeats r in row 0.
    std::string tesela;  // path asked, "" for none
  } casos[] = {
      {"map, 1024 px: zoom 2", mapa, 2048, 3072, 1024, 2048, 1, "/mt?x=2&y=1&zoom=2"},
      {"map, 256 px: zoom 0", mapa, 256, 512, 0, 256, 1, "/mt?x=1&y=0&zoom=0"},
      {"map, 768 px: zoom 1", mapa, 0, 768, 0, 768, 1, "/mt?x=0&y=0&zoom=1"},
      {"satellite, 1024 px: zoom 2, 16 letters", satelite, 0, 1024, 0, 1024, 1, "/kh?t=t" + std::string(15, 'q')},
      {"satellite, 256 px: zoom 0, 18 letters", satelite, 0, 256, 0, 256, 1, "/kh?t=t" + s17},
      {"satellite, last row of zoom 0", satelite, 0, 256, 33554176, 33554432, 1, "/kh?t=t" + std::string(17, 't')},
      {"satellite, row below the world", satelite, 0, 256, 33554432, 33554688, -1, ""},
      {"satellite, column left of the origin wraps", satelite, -256, 0, 0, 256, 1, "/kh?t=t" + std::string(17, 'r')},
      {"satellite, last column of zoom 0", satelite, 33554176, 33554432, 0, 256, 1, "/kh?t=t" + std::string(17, 'r')},
      {"satellite, zoom 16 (1,1)", satelite, 16777216, 33554432, 16777216, 33554432, 1, "/kh?t=ts"},
      {"satellite, zoom 16 (1,0)", satelite, 16777216, 33554432, 0, 16777216, 1, "/kh?t=tr"},
      {"satellite, zoom 16 (0,1)", satelite, 0, 16777216, 16777216, 33554432, 1, "/kh?t=tt"},
      {"satellite, zoom 17 row 0: key t", satelite, 0, 33554432, 0, 33554432, 1, "/kh?t=t"},
      {"satellite, zoom 17 row 1", satelite, 0, 33554432, 33554432, 67108864, -1, ""},
      {"satellite, zoom 18", satelite, 0, 67108864, 0, 67108864, -1, ""},
      {"narrower than a tile", mapa, 0, 255, 0, 255, -1, ""},
      {"satellite narrower than a tile", satelite, 0, 100, 0, 100, -1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    const Resultado z = Zona(c.r, c.x1, c.x2, c.y1, c.y2);
    EXPECT_EQ(z.valor, c.valor) << z.error;
    const std::vector<std::string> pedidas = Teselas_Pedidas();
    if (c.tesela.empty()) {
      EXPECT_TRUE(pedidas.empty());
      EXPECT_EQ(z.error, "");
      continue;
    }
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(pedidas.size(), 1u);
    EXPECT_EQ(pedidas[0], c.tesela);
    ASSERT_FALSE(z.fichero.empty());
    // A PNG file starts with a non-text byte, so the letters are at offsets 1 to 3.
    EXPECT_EQ(kt_test::ReadFile(z.fichero).substr(1, 3), "PNG");
    std::filesystem::remove(z.fichero);
  }
  // Each template was fetched once, cut at its first line end.
  const std::vector<std::string> rutas = servicio.Rutas();
  // The two rasters and all their zones share this one fetch, so a template is not kept per
  // raster.
  EXPECT_EQ(std::count(rutas.begin(), rutas.end(), "/plugins/url_google_map.php"), 1);
  EXPECT_EQ(std::count(rutas.begin(), rutas.end(), "/plugins/url_google_ortho.php"), 1);
}

// The start page comes first; then the view announcement of the zone, then
// the tile.
TEST_F(Teselas, RequestsOfOneZone) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kClave, "Template_Server", servicio.Base()));
  struct Caso {
    const char* legenda;
    int tipo;
    std::string extra;
    // The order of the cases matters: the first one brings both templates, so the later lists
    // leave them out. The start page is in each list because each case opens a new raster.
    std::vector<std::string> rutas;
  } casos[] = {
      {"map", 0, "",
       {"/plugins/url_google_map.php", "/plugins/url_google_ortho.php", "/maps?file=hp&hl=en",
        "/maps?ll=512.000000,512.000000&spn=1024.000000,1024.000000&vp=512.000000,512.000000&z=2",
        "/mt?x=0&y=0&zoom=2"}},
      {"satellite", 1, "",
       {"/maps?file=hp&hl=en", "/maps?spn=1024.0,1024.0&z=2&vp=512.0,512.0&ev=zi", "/kh?t=t" + std::string(15, 'q')}},
      // One pixel of 6378137 x pi / 180 m is one degree.
      {"map in degrees", 0, "COORDS=1\r\nSCALE=111319.49079327357\r\n",
       {"/maps?file=hp&hl=en",
        "/maps?ll=512.000000,512.000000&spn=1024.000000,1024.000000&vp=512.000000,512.000000&z=2",
        "/mt?x=0&y=0&zoom=2"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    Raster& r = Abre(c.tipo, c.extra);
    // Counted after the opening, so the comparison below covers the zone's requests alone, with
    // their order. For 0 to 1024 the announced centre is 512 and the span 1024.
    const size_t antes = servicio.Rutas().size();
    const Resultado z = Zona(r, 0, 1024, 0, 1024);
    EXPECT_EQ(z.valor, 1) << z.error;
    const std::vector<std::string> todas = servicio.Rutas();
    EXPECT_EQ(std::vector<std::string>(todas.begin() + long(antes), todas.end()), c.rutas);
  }
}

TEST_F(Teselas, AnHtmlAnswerIsOverzoomAndLeavesNoFile) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kClave, "Template_Server", servicio.Base()));
  Raster& r = Abre(0);
  // Switched on after the raster is open, so the zone request is what meets the HTML answer.
  servicio.html = true;
  const Resultado z = Zona(r, 0, 256, 0, 256);
  EXPECT_EQ(z.valor, 0);
  // The result is 0 with a text, unlike the silent -1 of a zone outside the world.
  EXPECT_EQ(z.error, "Overzoom");
  EXPECT_EQ(z.fichero, "");
  EXPECT_TRUE(std::filesystem::is_empty(temp()));
}

TEST_F(Teselas, FailedDownloads) {
  ASSERT_TRUE(kt_platform::RegistryWrite(kClave, "Template_Server", servicio.Base()));
  // The tile server answers 404 for every tile: the download's error, no file.
  Raster& r = Abre(0, "SERVIDOR_SECUNDARI=" + servicio.Base() + "/missing/\r\n");
  Resultado z = Zona(r, 0, 256, 0, 256);
  EXPECT_EQ(z.valor, 0);
  EXPECT_EQ(z.error, "HTTP error 404");
  EXPECT_TRUE(std::filesystem::is_empty(temp()));
  // The start page cannot be fetched (nothing listens there).
  kt_test::LoopbackServer cerrado([](int) {});
  const int puerto = cerrado.port();
  Raster& sin = Abre(0, "SERVIDOR_PRINCIPAL=http://127.0.0.1:" + std::to_string(puerto) + "/\r\n");
  const size_t antes = servicio.Rutas().size();
  z = Zona(sin, 0, 256, 0, 256);
  EXPECT_EQ(z.valor, 0);
  // Just the start of the text is compared, as the rest depends on the transport failure. A status
  // answer reads "HTTP error 404" instead.
  EXPECT_EQ(z.error.find("Error "), 0u) << z.error;
  // The count takes in templates as well; the first zone already brought them, so they are not
  // asked again here.
  EXPECT_EQ(servicio.Rutas().size(), antes) << "no tile asked";
}

// With the template server not answering, every zone asks it again; the
// tile URL then holds no template.
TEST_F(Teselas, TemplatesAreAskedAgainUntilTheyCome) {
  // The handler names its own server, which works because it runs on a request, after
  // construction. It records the request and sends nothing back.
  kt_test::LoopbackServer mudo([&](int fd) { mudo.Record(kt_test::LoopbackServer::ReadRequest(fd)); });
  ASSERT_TRUE(
      kt_platform::RegistryWrite(kClave, "Template_Server", "http://127.0.0.1:" + std::to_string(mudo.port())));
  Raster& r = Abre(0);
  for (int zona = 1; zona <= 2; ++zona) {
    SCOPED_TRACE(zona);
    Zona(r, 0, 256, 0, 256);
    // Two templates per zone: 2 requests after the first, 4 after the second.
    EXPECT_EQ(mudo.requests().size(), size_t(2 * zona)) << "map and satellite templates asked each zone";
  }
  // The coordinates follow the server's slash directly; with a template the path would start
  // "/mt?x=0".
  EXPECT_EQ(servicio.Rutas().back(), "/x=0&y=0&zoom=0");
  // Without a template server nothing is asked and the templates stay empty.
  ASSERT_TRUE(kt_platform::RegistryWrite(kClave, "Template_Server", ""));
  // The raster is not reopened, so the emptied setting has to take effect at the next zone: the
  // count stays at 4.
  Zona(r, 0, 256, 0, 256);
  EXPECT_EQ(mudo.requests().size(), 4u);
  EXPECT_EQ(servicio.Rutas().back(), "/x=0&y=0&zoom=0");
}

TEST_F(Teselas, DescriptionChecks) {
  struct Caso {
    const char* legenda;
    std::string texto;
    int resultado;
    std::string error;
  } casos[] = {
      {"TIPO 2", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=b\nTIPO=2\nPIXWIDTH=1\nPIXHEIGHT=1\n", 0,
       "Error in onmp file."},
      {"no TIPO", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=b\nPIXWIDTH=1\nPIXHEIGHT=1\n", 0, "Error in onmp file."},
      {"no PIXWIDTH", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=b\nTIPO=1\nPIXHEIGHT=1\n", 0, "Error in onmp file."},
      {"no PIXHEIGHT", "SERVIDOR_PRINCIPAL=a\nSERVIDOR_SECUNDARI=b\nTIPO=1\nPIXWIDTH=1\n", 0, "Error in onmp file."},
      {"no tile server", "SERVIDOR_PRINCIPAL=a\nTIPO=1\nPIXWIDTH=1\nPIXHEIGHT=1\n", 0, "Error in onmp file."},
      {"servers not needed before [IMP]", "TIPO=1\nPIXWIDTH=8\nPIXHEIGHT=1\n[IMP]\nno key here\n", 1, ""},
      {"[IMP] ends the keys", "TIPO=1\nPIXWIDTH=8\nPIXHEIGHT=1\n[IMP]\nPIXWIDTH=9\n", 1, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    kt_test::WriteFile(dir.file("d.wgom"), c.texto);
    // No HTTP record is given, since opening a description downloads nothing.
    Raster r;
    Texto error;
    EXPECT_EQ(modulo.AbreRaster(dir.file("d.wgom"), r.datos, error), c.resultado);
    EXPECT_EQ(error.texto, c.error);
    if (c.resultado) {
      // Both accepted texts say PIXWIDTH=8 before [IMP]; the 9 after it must not count.
      EXPECT_EQ(r.datos.ancho, 8);
      // The height is stored negated: PIXHEIGHT=1 gives -1.
      EXPECT_EQ(r.datos.alto, -1);
    }
    // This raster is not in `abiertos`, so the fixture would not close it.
    modulo.CierraRaster(r.datos);
  }
}

TEST_F(Teselas, CalibrationText) {
  Texto mapa, error;
  ASSERT_EQ(modulo.LeeCalibracion(Descripcion(0), mapa, error), 1) << error.texto;
  // The text starts after the [IMP] line. Each line loses its outer spaces, blank lines are
  // dropped, and the ends come out as \n\r although the file has \r\n.
  EXPECT_EQ(mapa.texto,
            "Kartovel MAP File\n\r<Header>\n\rDatum=WGS 84\n\r</Header>\n\r<Map>\n\rRemote=1\n\r"
            "BitmapWidth=33554432\n\r</Map>\n\r");
  struct Caso {
    const char* legenda;
    std::string tras;
    std::string error;
  } casos[] = {
      {"no Remote=", "[IMP]\r\nKartovel MAP File\r\n", "Error in " + dir.file("world.wgom") +
                                                          " Please download it again from the Kartovel internet "
                                                          "map index"},
      {"no [IMP]", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    Texto m, e;
    EXPECT_EQ(modulo.LeeCalibracion(Descripcion(0, "", c.tras), m, e), 0);
    EXPECT_EQ(e.texto, c.error);
    // Counting calls tells a callback that was never used from one that was handed an empty text.
    EXPECT_EQ(m.llamadas, 0);
  }
  // A description that cannot be read: no text.
  Texto m, e;
  EXPECT_EQ(modulo.LeeCalibracion(dir.file("none.wgom"), m, e), 0);
  EXPECT_EQ(e.llamadas, 0);
}

// The progress record goes with the tile download only.
TEST_F(Teselas, ProgressRecordGoesWithTheTile) {
  HttpGuion http([](TPeticionHttpPlugIn& q) {
    // Mode 1 is the download into a file, so the scripted service must leave one there; the other
    // requests just succeed.
    if (q.modo == 1) kt_test::WriteFile(q.fichero, "picture");
    return 1;
  });
  Raster r(&http.registro);
  Texto error;
  ASSERT_EQ(modulo.AbreRaster(Descripcion(0), r.datos, error), 1);
  TMonitorProcessPlugIn monitor{};
  TPeticionZonaPlugIn p = kt_test::Peticion_Zona();
  ASSERT_EQ(modulo.AbreZona(r.datos, 0, 256, 0, 256, 256, 256, p, error, &monitor), 1);
  // No Template_Server is set in this test, so there are no template requests: start page, view
  // announcement, tile.
  ASSERT_EQ(http.llamadas.size(), 3u);
  EXPECT_EQ(http.llamadas[0].monitor, nullptr);
  EXPECT_EQ(http.llamadas[1].monitor, nullptr);
  EXPECT_EQ(http.llamadas[2].monitor, &monitor);
  EXPECT_EQ(http.llamadas[2].modo, 1);
  // Closed by hand while the scripted HTTP record it was given is still alive.
  modulo.CierraRaster(r.datos);
}

}  // namespace
