/*
 * Checks how TDibIGformat turns a file name or web address into a bitmap, either read whole into
 * memory or kept behind a viewer that renders regions on request. The name's extension decides
 * which reader is used, and a factory of viewers, shared by the whole process, serves the map
 * formats. Tests that need viewers construct a FabricaVisoresFalsa before calling Lee; it then
 * supplies fake viewers of a chosen size and records what was asked of it. The last tests fetch
 * images from a local HTTP server and look for files left on disk. Because the factory, the
 * configuration and the program path are shared state, each test that changes one must put it
 * back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "DibIGTestSupport.hpp"
#include "LoopbackServer.hpp"
#include "TestSupport.hpp"
#include "VisorFalso.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_dib_test::Nombre;
using kt_test::CacheFalsa;
using kt_test::ColorSintetico;
using kt_test::FabricaVisoresFalsa;
using kt_test::LoopbackServer;
using kt_test::VisorFalso;

// The bytes stay those of the fixture and only the name changes, so a test can pair any content
// with any extension.
std::string Copia(const kt_test::TempDir& dir, const std::string& origen, const std::string& nombre) {
  kt_test::WriteFile(dir.file(nombre), kt_test::ReadFile(origen));
  return dir.file(nombre);
}

// Folders are listed as well as files, so an empty result means that not even an empty subfolder
// was left. The iterator throws if carpeta does not exist.
std::vector<std::string> Ficheros(const std::string& carpeta) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(carpeta)) out.push_back(e.path().string());
  return out;
}

// Holds Cache_ECW at a value for one scope. The destructor also runs when an ASSERT returns early,
// so a failed test does not pass its setting on to the next one.
class CacheECW {
public:
  // antes_ takes the old value in the initialiser list, before the body overwrites the global.
  explicit CacheECW(bool v) : antes_(config_global.Cache_ECW) { config_global.Cache_ECW = v; }
  ~CacheECW() { config_global.Cache_ECW = antes_; }

private:
  bool antes_;
};

TEST(DibIGformat, ReadsByExtensionIgnoringCase) {
  kt_test::TempDir dir;
  struct Caso {
    const char* legend;
    std::string origen, nombre;
    int bits;
  } casos[] = {
      {".bmp", kt_dib_test::Fixture("im-8bit.bmp"), "a.bmp", 8},
      {".BMP", kt_dib_test::Fixture("im-24bit.bmp"), "B.BMP", 24},
      {".gif", kt_test::DataPath("gif/im-16col.gif"), "c.gif", 4},
      {".Gif", kt_test::DataPath("gif/im-2col.gif"), "d.Gif", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(Nombre(Copia(dir, c.origen, c.nombre)), error, nullptr)) << error.c_str();
    EXPECT_EQ(dib.Bits_Per_Pixel(), c.bits);
    EXPECT_FALSE(dib.EsDinamico());
  }
}

TEST(DibIGformat, UnclaimedExtensionsAreRefused) {
  // No viewer service: the raster maps' own registration is set aside.
  TFabricaVisores* registrada = Fabrica_Visores();
  // With no factory registered, the map extensions and JPEG have nobody to claim them.
  Set_Fabrica_Visores(nullptr);
  // Declared before the fake factory below, so it is destroyed after it, and the registration
  // found at the start is the one left standing at the end.
  struct Repone {
    TFabricaVisores* f;
    ~Repone() { Set_Fabrica_Visores(f); }
  } repone{registrada};
  kt_test::TempDir dir;
  const std::string jpg = Copia(dir, kt_dib_test::Fixture("im-rgb.jpg"), "foto.jpg");
  // Only foto.jpg exists in the folder. The other two get the same extension message, so the
  // refusal comes before any complaint about a missing file.
  for (const char* nombre : {"foto.jpg", "mapa.ecw", "mapa.rmap"}) {
    SCOPED_TRACE(nombre);
    TDibIGformat dib;
    DString error;
    EXPECT_FALSE(dib.Lee(Nombre(dir.file(nombre)), error, nullptr));
    // Takes what follows the first dot: in "mapa.ecw" the dot is at 4, so the text from 5 on is
    // "ecw".
    const std::string ext = std::string(nombre).substr(std::string(nombre).find('.') + 1);
    EXPECT_STREQ(error.c_str(), ("Kartovel Quivet cannot open files with this extension: " + ext).c_str());
  }
  // A map plug-in that claims JPEG rasters makes the reader take them.
  FabricaVisoresFalsa fabrica(30, 20, {"JPG"});
  TDibIGformat dib;
  DString error;
  ASSERT_TRUE(dib.Lee(Nombre(jpg), error, nullptr)) << error.c_str();
  EXPECT_EQ(fabrica.ultima_clase, "plugin");
  EXPECT_EQ(dib.Width(), 30);
  // The last column and row of the 30 x 20 image; a copy that stopped short or shifted the pixels
  // would show here.
  EXPECT_EQ(dib.GetPixel(29, 19).color, ColorSintetico(29, 19).color);
}

TEST(DibIGformat, SmallViewerImagesAreReadWholeLargeOnesStayDynamic) {
  struct Caso {
    const char* legend;
    const char* nombre;
    int w, h;
    bool cache_ecw;
    bool dinamico;
    // How many caches the factory is expected to build. It is independent of dinamico: the small
    // ECW gets a cache although it ends up read whole, and the large one without a cache is still
    // dynamic.
    int caches;
  } casos[] = {
      {"ECW 1000 x 1000, cache on", "m.ecw", 1000, 1000, true, false, 1},
      {"ECW 5000 x 3000, cache on", "m.ecw", 5000, 3000, true, true, 1},
      {"ECW 5000 x 3000, cache off", "m.ECW", 5000, 3000, false, true, 0},
      {"own format that fits", "m.rmap", 300, 200, true, false, 0},
      {"own format too large", "m.rmap", 4000, 200, true, true, 1},
      {"elevation image too large", "m.vdem", 4000, 4000, true, true, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    CacheECW cache(c.cache_ecw);
    // A new factory for each case, so its count of caches starts afresh.
    FabricaVisoresFalsa fabrica(c.w, c.h);
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(TStringNomFitx(c.nombre), error, nullptr)) << error.c_str();
    EXPECT_EQ(dib.EsDinamico(), c.dinamico);
    EXPECT_EQ(fabrica.caches, c.caches);
    EXPECT_EQ(dib.Width(), c.w);
    EXPECT_EQ(dib.Height(), c.h);
    if (c.dinamico) {
      // A dynamic bitmap has dimensions and a nominal depth of 24 but no pixel memory; code that
      // goes through GetBits must first ask EsDinamico.
      EXPECT_TRUE(dib.Visor()->utilizable);
      EXPECT_EQ(dib.Bits_Per_Pixel(), 24);
      EXPECT_EQ(dib.GetBits(), nullptr);
    } else {
      // Once the pixels are in memory the viewer is gone, and the header carries the fixed viewer
      // resolution in both directions.
      EXPECT_EQ(dib.Visor(), nullptr);
      EXPECT_EQ(dib.GetInfo()->biXPelsPerMeter, kResolucionVisor);
      EXPECT_EQ(dib.GetInfo()->biYPelsPerMeter, kResolucionVisor);
      EXPECT_EQ(dib.GetPixel(c.w - 1, c.h - 1).color, ColorSintetico(c.w - 1, c.h - 1).color);
    }
  }
}

TEST(DibIGformat, CellCacheArguments) {
  {
    CacheECW cache(true);
    FabricaVisoresFalsa fabrica(5000, 3000);
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(TStringNomFitx("m.ecw"), error, nullptr));
    const TParamsCacheVisor& p = fabrica.ultima_cache;
    EXPECT_EQ(p.ancho_celda, 128);
    EXPECT_EQ(p.alto_celda, 128);
    EXPECT_EQ(p.factor, 0.25);
    // Packs three flags into one number so that a single check covers them: 1, 1 and 0 give 100 +
    // 10 + 0 = 110.
    EXPECT_EQ(p.flag1 * 100 + p.flag2 * 10 + p.flag3, 110);
    EXPECT_EQ(p.flag4, 1);
    // The cast holds because Cache_ECW is on here: the bitmap's viewer is the cache, and the ECW
    // viewer sits inside it.
    EXPECT_EQ(static_cast<CacheFalsa*>(dib.Visor())->Interior()->Clase(), "ecw");
  }
  {
    FabricaVisoresFalsa fabrica(5000, 3000);
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(TStringNomFitx("m.rmap"), error, nullptr));
    const TParamsCacheVisor& p = fabrica.ultima_cache;
    EXPECT_EQ(p.ancho_celda, 256);  // the own format's tiles
    EXPECT_EQ(p.alto_celda, 192);
    EXPECT_EQ(p.factor, 0.75);
    EXPECT_EQ(p.flag4, 0);
  }
  {
    FabricaVisoresFalsa fabrica(5000, 3000, {"PNG"});
    // Must be set before Lee, which is when the plug-in's wish for a cache is consulted. The cell
    // size then is 64 x 32, not the 128 x 128 used for ECW.
    fabrica.plugin_pide_cache = true;
    TDibIGformat dib;
    DString error;
    ASSERT_TRUE(dib.Lee(TStringNomFitx("tile.png"), error, nullptr));
    EXPECT_EQ(fabrica.ultima_cache.ancho_celda, 64);
    EXPECT_EQ(fabrica.ultima_cache.alto_celda, 32);
  }
}

// The three names go through the ECW, own-format and plug-in routes. Each must hand on the
// viewer's own message and leave no half-opened viewer in the bitmap.
TEST(DibIGformat, ViewerThatCannotOpenGivesItsError) {
  for (const char* nombre : {"m.ecw", "m.rmap", "m.png"}) {
    SCOPED_TRACE(nombre);
    FabricaVisoresFalsa fabrica(10, 10, {"PNG"});
    fabrica.falla_abre = true;
    TDibIGformat dib;
    DString error;
    EXPECT_FALSE(dib.Lee(TStringNomFitx(nombre), error, nullptr));
    EXPECT_STREQ(error.c_str(), "cannot open the fake image");
    EXPECT_FALSE(dib.EsDinamico());
  }
}

TEST(DibIGformat, RegionRendering) {
  FabricaVisoresFalsa fabrica(5000, 3000);
  TDibIGformat dib;
  DString error;
  TParamsSubTDib params;
  TRectIG deseado(0, 0, 400, 400), origen(100, 100, 300, 300);
  // Nothing has been read yet, so there is no viewer to render with and the call must return
  // false.
  EXPECT_FALSE(dib.Genera_SubTdib2(deseado, origen, params)) << "no viewer";
  ASSERT_TRUE(dib.Lee(TStringNomFitx("m.ecw"), error, nullptr));
  struct Caso {
    const char* legend;
    TRectIG deseado, origen, resultado;
    bool ok;
  } casos[] = {
      {"enlarged: the source size", {0, 0, 400, 400}, {100, 100, 300, 300}, {0, 0, 200, 200}, true},
      {"reduced: the wanted size", {0, 0, 100, 100}, {100, 100, 300, 300}, {0, 0, 100, 100}, true},
      {"wider only: the source size", {0, 0, 400, 50}, {100, 100, 300, 300}, {0, 0, 200, 200}, true},
      {"empty source", {0, 0, 100, 100}, {100, 100, 100, 300}, {100, 100, 100, 300}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Works on copies because the call writes to its rectangles: on success o comes back as the
    // area filled in the output, starting at 0,0. The source is 200 x 200, so a wanted 400 x 400
    // yields 200 x 200, while 100 x 100 is granted as asked. One side too large is enough to fall
    // back to the source size, as 400 x 50 shows. An empty source fails and leaves o as it was.
    TRectIG d = c.deseado, o = c.origen;
    TDibIG salida;
    params.dib = &salida;
    EXPECT_EQ(dib.Genera_SubTdib2(d, o, params), c.ok);
    EXPECT_EQ(o, c.resultado);
  }
  // The viewer is still attached; clearing this flag alone must stop the rendering.
  dib.Visor()->utilizable = false;
  EXPECT_FALSE(dib.Genera_SubTdib2(deseado, origen, params)) << "viewer not flagged usable";
}

TEST(DibIGformat, OneRegionRenderedAtATimeAndTheFlagSurvivesAFailure) {
  FabricaVisoresFalsa fabrica(5000, 3000);
  // Without the cache, Visor() is the fake viewer itself, which the casts to VisorFalso below rely
  // on.
  CacheECW sin_cache(false);
  TDibIGformat a, b;
  DString error;
  ASSERT_TRUE(a.Lee(TStringNomFitx("a.ecw"), error, nullptr));
  ASSERT_TRUE(b.Lee(TStringNomFitx("b.ecw"), error, nullptr));
  auto* va = static_cast<VisorFalso*>(a.Visor());
  auto* vb = static_cast<VisorFalso*>(b.Visor());
  // Each rendering lingers 2 ms, so that two threads rendering at once would be likely to overlap
  // and be noticed. Set before the threads start.
  va->espera_ms = vb->espera_ms = 2;
  auto trabajo = [&](TDibIGformat& dib) {
    for (int i = 0; i < 20; ++i) {
      TRectIG d(0, 0, 8, 8), o(0, 0, 8, 8);
      TDibIG salida;
      TParamsSubTDib p;
      p.dib = &salida;
      EXPECT_TRUE(dib.Genera_SubTdib2(d, o, p));
    }
  };
  std::thread t1(trabajo, std::ref(a)), t2(trabajo, std::ref(b));
  t1.join();
  t2.join();
  // Two threads of 20 renderings each. The counters are read only after both joins, so no thread
  // is still changing them.
  EXPECT_EQ(va->renders + vb->renders, 40);
  EXPECT_FALSE(va->solapados || vb->solapados) << "two regions rendered at once";

  // A viewer that throws: false, and the next rendering still runs.
  va->lanza = true;
  TRectIG d(0, 0, 8, 8), o(0, 0, 8, 8);
  TParamsSubTDib p;
  EXPECT_FALSE(a.Genera_SubTdib2(d, o, p));
  TDibIG salida;
  p.dib = &salida;
  TRectIG d2(0, 0, 8, 8), o2(0, 0, 8, 8);
  // b is a different bitmap from the one that failed, yet both take turns. The turn must therefore
  // be given back when a viewer throws, or this call could not run.
  EXPECT_TRUE(b.Genera_SubTdib2(d2, o2, p));
}

TEST(DibIGformat, DeleteaAndRereadingDropTheViewer) {
  FabricaVisoresFalsa fabrica(5000, 3000);
  TDibIGformat dib;
  DString error;
  ASSERT_TRUE(dib.Lee(TStringNomFitx("m.ecw"), error, nullptr));
  ASSERT_TRUE(dib.EsDinamico());
  dib.Deletea();
  EXPECT_FALSE(dib.EsDinamico());
  EXPECT_EQ(dib.Width(), 0);
  ASSERT_TRUE(dib.Lee(TStringNomFitx("m.ecw"), error, nullptr));
  kt_test::TempDir dir;
  // Read over a dynamic bitmap without calling Deletea first: Lee itself has to drop the old
  // viewer.
  ASSERT_TRUE(dib.Lee(Nombre(Copia(dir, kt_test::DataPath("gif/im-2col.gif"), "x.gif")), error, nullptr));
  EXPECT_FALSE(dib.EsDinamico());
  EXPECT_EQ(dib.Width(), 37);
}

TEST(DibIGformat, BmpHeaderOnlyForBmpNames) {
  kt_test::TempDir dir;
  int w = 0, h = 0, bits = 0;
  EXPECT_TRUE(TDibIGformat::Lee_Cabecera_File(Nombre(Copia(dir, kt_dib_test::Fixture("im-4bit.bmp"), "a.BMP")), w,
                                              h, bits));
  EXPECT_EQ(w, 13);
  EXPECT_EQ(bits, 4);
  // The content is the same valid BMP as above; only the .gif name makes the header reader refuse
  // it.
  EXPECT_FALSE(TDibIGformat::Lee_Cabecera_File(Nombre(Copia(dir, kt_dib_test::Fixture("im-4bit.bmp"), "a.gif")), w,
                                               h, bits));
}

// Serves the GIF fixture at any path; records the request lines.
class ServidorImagen {
public:
  explicit ServidorImagen(std::string respuesta)
      : server([this](int fd) {
          server.Record(LoopbackServer::ReadRequest(fd));
          LoopbackServer::Send(fd, respuesta_);
        }),
        respuesta_(std::move(respuesta)) {}
  // ruta must bring its own leading slash.
  std::string Url(const std::string& ruta) const { return "http://127.0.0.1:" + std::to_string(server.port()) + ruta; }
  LoopbackServer server;

private:
  std::string respuesta_;
};

TEST(DibIGformat, HttpImagesLeaveNoFileBehind) {
  kt_test::TempDir tmp, programa;
  kt_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
  const DString exe_antes = TStringNomFitx::Ret_Path_Exe();
  // Points the program's folder at an empty one, so that a download stored beside the program
  // would be found as surely as one in TMPDIR.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(programa.path()) + "\\prog").c_str());
  const std::string gif = kt_test::ReadFile(kt_test::DataPath("gif/im-16col.gif"));
  ServidorImagen s(LoopbackServer::Response("200 OK", "Content-Type: image/gif\r\n", gif));
  struct Caso {
    const char* legend;
    std::string ruta;
    bool ok;
  } casos[] = {
      {"plain name", "/maps/pic.gif", true},
      {"query after the name", "/maps/pic.GIF?size=2&x=../../evil.bmp", true},
      {"name with a folder climb", "/maps/..%2F..%2Fpic.gif", true},
      {"no extension: refused by the reader", "/maps/pic", false},
      {"overlong extension", "/maps/pic.gifgifgif", false},
  };
  // Use only EXPECT inside this loop: an ASSERT would return before the program path is restored
  // at the end of the test.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDibIGformat dib;
    DString error;
    EXPECT_EQ(dib.Lee(TStringNomFitx(s.Url(c.ruta).c_str()), error, nullptr), c.ok) << error.c_str();
    if (c.ok) EXPECT_EQ(dib.Width(), 37);
    else EXPECT_EQ(error.strncmp("Kartovel Quivet cannot open files with this extension: ", 55), 0) << error.c_str();
    // front() is safe on an empty list only because gtest evaluates the streamed text when the
    // check fails, that is, when there is a file to name.
    EXPECT_TRUE(Ficheros(tmp.path()).empty()) << Ficheros(tmp.path()).front();
    EXPECT_TRUE(Ficheros(programa.path()).empty()) << Ficheros(programa.path()).front();
  }
  TStringNomFitx::Set_Path_Exe(exe_antes.c_str());
}

TEST(DibIGformat, HttpDownloadFailureGivesTheDownloadsError) {
  kt_test::TempDir tmp;
  kt_test::ScopedEnv tmpdir("TMPDIR", tmp.path());
  // Announces 10000 bytes, sends 3000, hangs up.
  ServidorImagen s("HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\n" + std::string(3000, 'z'));
  TDibIGformat dib;
  DString error;
  EXPECT_FALSE(dib.Lee(TStringNomFitx(s.Url("/cut.gif").c_str()), error, nullptr));
  // The name ends in .gif, so the extension is acceptable and the message must come from the
  // download; 19 is the length of its fixed start.
  EXPECT_EQ(error.strncmp("Error reading HTTP ", 19), 0) << error.c_str();
  EXPECT_TRUE(Ficheros(tmp.path()).empty());
}

}  // namespace
