// The plug-in raster viewer over the test plug-in (opening once, the zone
// lock and the option "concurrent", the options it hands on, the cell cache
// its advanced data ask for), and its HTTP download record against a
// loopback HTTP server.
#include "maps/plugins/VisorPlugInRasters.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "ProgramaPlugIns.hpp"
#include "TestSupport.hpp"
#include "base/MonitorProc.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/ColorIG.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"
#include "platform/Paths.hpp"
#include "support/LoopbackServer.hpp"

namespace {

using kt_test::LoopbackServer;
using Guion = void (*)(int, const char*, const char*, int, int, const char*);
using Contador = int (*)();

// Gives each test a program with the scripted test plug-in loaded as number 0. A test first calls
// guion to set how the plug-in will answer, then uses the viewer, and afterwards asks the plug-in
// through its exported counters what it was asked to do.
class Visor : public testing::Test {
protected:
  void SetUp() override {
    prog.Anyade("guion", "Guion");
    ASSERT_EQ(prog.Init(), "");
    // The function is looked up in the loaded plug-in, so this must follow Init. The pointer is of
    // use while prog keeps the plug-in loaded.
    guion = prog.Funcion<Guion>(0, "Prueba_Guion");
    ASSERT_NE(guion, nullptr);
  }
  int Llamadas(const char* nombre) { return prog.Funcion<Contador>(0, nombre)(); }

  kt_test::ProgramaPlugIns prog;
  Guion guion = nullptr;
};

TEST_F(Visor, OpensOnceAndClosesTheRaster) {
  guion(1, "", "layer_scales=100,200\r\ncache_it=1\r\ncache_dx=256\r\ncache_quality=0.75", 0, 0, "");
  TVisorPlugInRasters v;
  DString error;
  // The path is turned into the engine's form here, and the check on Prueba_Ultimo_Path below
  // shows that the viewer turns it back before calling the plug-in. The space in the name must
  // survive both ways.
  const TStringNomFitx nombre(kt_platform::FromSystemPath(prog.dir.file("Mapa Uno.tst")).c_str());
  ASSERT_TRUE(v.Abre(nombre, error, nullptr)) << error.c_str();
  ASSERT_TRUE(v.Abre(nombre, error, nullptr));
  EXPECT_EQ(Llamadas("Prueba_Llamadas_Abre"), 1) << "the second open does not call the plug-in";
  auto ultimo = prog.Funcion<const char* (*)()>(0, "Prueba_Ultimo_Path");
  EXPECT_STREQ(ultimo(), prog.dir.file("Mapa Uno.tst").c_str()) << "the plug-in gets a host path";
  EXPECT_EQ(v.Width(), 300);
  EXPECT_EQ(v.Height(), 200);
  EXPECT_EQ(v.Bits_Per_Pixel(), 24);
  EXPECT_FALSE(v.Cabe_Entero());
  ASSERT_NE(v.Http(), nullptr);
  EXPECT_EQ(v.Datos().http, v.Http());
  EXPECT_EQ(v.Datos().tamanyo, static_cast<int32_t>(sizeof(TDatosDibPlugIn)));

  // The list starts with one value to show that Escalas_Capas adds to it and does not clear it: 1
  // followed by 100 and 200 makes three entries, with 200 at index 2.
  Vector<double> escalas(10, 10);
  const double antes = 1.0;
  escalas.Inserta(&antes);
  ASSERT_TRUE(v.Escalas_Capas(escalas));
  ASSERT_EQ(escalas.Numero(), 3);
  EXPECT_DOUBLE_EQ(escalas[2], 200);
  // The values checked below start out different from what is expected, so that a field left
  // unwritten shows up: dy starts at 1 and must become 0 because no cache_dy was given, and
  // concurrent goes from 1 to 0 in the same way.
  bool multi = true, barritas = false, cuts = true, disco = true;
  double calidad = 0;
  int dx = 0, dy = 1, concurrent = 1;
  ASSERT_TRUE(v.Get_Datos_Avanzados(multi, calidad, dx, dy, barritas, cuts, concurrent, disco));
  EXPECT_FALSE(multi);
  EXPECT_DOUBLE_EQ(calidad, 0.75);
  EXPECT_EQ(dx, 256);
  EXPECT_EQ(dy, 0);
  EXPECT_TRUE(barritas);
  EXPECT_EQ(concurrent, 0);

  // Closing forgets the plug-in number and the download record as well as the raster. Opening the
  // same name again must then reach the plug-in, which takes its count from 1 to 2.
  v.Cierra();
  EXPECT_FALSE(v.Abierto());
  EXPECT_EQ(v.Http(), nullptr);
  EXPECT_EQ(v.Datos().numero_plugin, -1);
  ASSERT_TRUE(v.Abre(nombre, error, nullptr));
  EXPECT_EQ(Llamadas("Prueba_Llamadas_Abre"), 2);
}

TEST_F(Visor, WithoutOptionsNoScalesAndNoCache) {
  guion(1, "", "", 0, 0, "");
  TVisorPlugInRasters v;
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("a.tst"), error, nullptr));
  Vector<double> escalas(10, 10);
  EXPECT_FALSE(v.Escalas_Capas(escalas));
  EXPECT_EQ(escalas.Numero(), 0);
  // These are left unset on purpose of the call: it returns false and none of them is read
  // afterwards.
  bool b1, b2, b3, b4;
  double d;
  int i1, i2, i3;
  EXPECT_FALSE(v.Get_Datos_Avanzados(b1, d, i1, i2, b2, b3, i3, b4));
}

// Opens rasters through the general image reader and looks at which viewer it ended up with. The
// wrapper is expected only when cache_it is set and both cell sizes are given; otherwise the
// plug-in's viewer serves the zones directly, and the pixels must be right either way.
TEST_F(Visor, AdvancedDataWrapTheRasterInTheCellCache) {
  const struct {
    std::string opciones;
    bool en_cache;
    // What the wrapper got: cell height, background loads, bias, per-cell
    // limit, valid rectangle.
    int alto_celda = 0;
    bool segundo_plano = false;
    // The expected bias follows cache_quality where it is given, 0.75 in the first case, and is
    // 0.5 in the second case, which leaves that option out.
    double sesgo = 0.0;
    int limite = 0;
    bool rect_valido = false;
  } casos[] = {
      {"cache_it=1\r\ncache_dx=64\r\ncache_dy=64\r\ncache_quality=0.75", true, 64, false, 0.75, 0, false},
      {"cache_it=1\r\ncache_dx=64\r\ncache_dy=32\r\ncache_multithread=1\r\nconcurrent=2\r\ncutsburder=1", true, 32,
       true, 0.5, 2, true},
      {"", false},
      {"cache_dx=64\r\ncache_dy=64", false},
      {"cache_it=1\r\ncache_dx=64", false},  // no cell height: served directly
  };
  // Rasters larger than a whole-image read; the test plug-in's own option.
  const std::string talla = "\r\ntest_size=3000x2000";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.opciones);
    guion(1, "", (c.opciones + talla).c_str(), 0, 0, "");
    TDibIGformat imagen;
    DString error;
    ASSERT_TRUE(imagen.Lee(TStringNomFitx("a.tst"), error, nullptr)) << error.c_str();
    ASSERT_NE(imagen.Visor(), nullptr);
    // The cast gives null for any viewer other than the cache, so one pointer both tells the two
    // outcomes apart and gives access to the settings of the wrapper.
    const auto* cache = dynamic_cast<TVisorKartovelFormat_Cache*>(imagen.Visor());
    EXPECT_EQ(cache != nullptr, c.en_cache);
    if (cache) {
      EXPECT_EQ(cache->ancho_celda, 64);
      EXPECT_EQ(cache->alto_celda, c.alto_celda);
      EXPECT_EQ(cache->segundo_plano, c.segundo_plano);
      EXPECT_DOUBLE_EQ(cache->sesgo, c.sesgo);
      EXPECT_EQ(cache->limite_hilos_celda, c.limite);
      EXPECT_EQ(cache->rect_valido, c.rect_valido);
    }
    EXPECT_EQ(imagen.Visor()->Width(), 3000);
    // A zone across cell borders shows the plug-in's pixels: blue the
    // column, green the row (the cache keeps 16-bit colours: 5 and 6 bits).
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    params.multithread = false;  // every cell now
    // Columns 50 to 149 and rows 30 to 99 go unscaled into 100 x 70 pixels.
    ASSERT_TRUE(imagen.Visor()->Genera_SubTdib(TRectIG(50, 30, 149, 99), TRectIG(0, 0, 100, 70), params))
        << params.error.c_str();
    ASSERT_EQ(dib.Width(), 100);
    // The points lie around the cell borders: with cells 64 wide, output columns 13 and 14 are
    // source columns 63 and 64, on either side of a border, and output row 34 is source row 64,
    // the first of a new cell. The other two points are opposite corners of the zone.
    for (const auto& [x, y] : {std::pair{0, 0}, {13, 1}, {14, 34}, {99, 69}}) {
      SCOPED_TRACE(testing::Message() << x << ", " << y);
      const TColorIG color = dib.GetPixel(x, y);
      // The tolerances are what the shorter colours can lose: dropping 3 bits costs up to 7 levels
      // and dropping 2 bits up to 3. Source column 149, for instance, becomes 144 when its low 3
      // bits are cut.
      EXPECT_NEAR(color.Blue(), 50 + x, 7);
      EXPECT_NEAR(color.Green(), 30 + y, 3);
      EXPECT_NEAR(color.Red(), 200, 7);
    }
  }
}

TEST_F(Visor, AZoneNeedsAnOutputBitmap) {
  guion(1, "", "", 0, 0, "");
  TVisorPlugInRasters v;
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("a.tst"), error, nullptr));
  // No bitmap is set yet, so the request must fail with a text in params. The same params then
  // serve for the good request, once dib points to a bitmap.
  TParamsSubTDib params;
  EXPECT_FALSE(v.Genera_SubTdib(TRectIG(0, 0, 9, 9), TRectIG(0, 0, 10, 10), params));
  EXPECT_STREQ(params.error.c_str(), "params.dib==NULL !");
  TDibIG dib;
  params.dib = &dib;
  ASSERT_TRUE(v.Genera_SubTdib(TRectIG(0, 0, 9, 9), TRectIG(0, 0, 5, 4), params)) << params.error.c_str();
  // Results come back in the params of the caller: besides the pixels, the zone call fills in its
  // mode and value.
  EXPECT_EQ(params.modo_resultado, 1);
  EXPECT_DOUBLE_EQ(params.valor_zona, 2.5);
  EXPECT_EQ(dib.Width(), 5);
  EXPECT_EQ(dib.AHeight(), 4);
}

// Two threads ask for zones at once; the plug-in waits up to 2 s inside the
// zone call for the other one and records how many were inside together.
int MaximoDentro(kt_test::ProgramaPlugIns& prog, Guion guion, const char* opciones) {
  // The 2000 is the wait in milliseconds. It has to be long enough for the second thread to
  // arrive, or a plug-in called without the lock could look as if it were called one at a time.
  guion(1, "", opciones, 0, 2000, "");
  TVisorPlugInRasters v;
  DString error;
  // -1 equals neither of the counts the tests expect, so a failed open cannot pass for a result.
  if (!v.Abre(TStringNomFitx("a.tst"), error, nullptr)) return -1;
  // Each thread has its own bitmap and params and shares just the viewer, so the viewer's lock is
  // what decides whether the calls overlap.
  auto zona = [&v] {
    TDibIG dib;
    TParamsSubTDib params;
    params.dib = &dib;
    v.Genera_SubTdib(TRectIG(0, 0, 9, 9), TRectIG(0, 0, 10, 10), params);
  };
  std::thread a(zona), b(zona);
  // Both threads must end before the counter is read and before the viewer they use goes out of
  // scope.
  a.join();
  b.join();
  return prog.Funcion<Contador>(0, "Prueba_Max_Dentro")();
}

TEST_F(Visor, ConcurrentPlugInsAreCalledWithoutTheLock) {
  EXPECT_EQ(MaximoDentro(prog, guion, "concurrent=1"), 2);
}

TEST_F(Visor, OtherPlugInsSeeOneZoneAtATime) {
  // Without the option the second thread is held outside until the first call returns, so the wait
  // of the first runs out with one caller inside.
  EXPECT_EQ(MaximoDentro(prog, guion, ""), 1);
  // Two zone calls show that both threads were served; a maximum of 1 would also come out if one
  // request had never reached the plug-in.
  EXPECT_EQ(Llamadas("Prueba_Llamadas_Zona"), 2);
}

// --- the HTTP download record ------------------------------------------------

struct Servidor {
  // Answers each connection with the same fixed reply. The request is recorded before the reply is
  // sent, so it can be inspected once the download has returned. The handler keeps a pointer to
  // this object, which therefore must stay where it was built.
  explicit Servidor(std::string respuesta)
      : reply(std::move(respuesta)), server([this](int fd) {
          server.Record(LoopbackServer::ReadRequest(fd));
          LoopbackServer::Send(fd, reply);
        }) {}
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(server.port()) + path; }
  // Has to be declared before server: members are built in this order and destroyed in reverse, so
  // the text exists for as long as the server may send it.
  const std::string reply;
  LoopbackServer server;
};

// A request as a plug-in builds it: everything cleared, sentinels after the
// buffer.
struct Peticion {
  // Clearing the record leaves modo at 0, which is text mode; file downloads set it to 1. The
  // buffer is announced as 16 bytes although it has 32, so the upper half keeps its '#' and shows
  // any write past the end. The record points into this same object, so a copy would still refer
  // to the buffer of the first.
  Peticion() {
    std::memset(&p, 0, sizeof p);
    std::memset(buffer, '#', sizeof buffer);
    p.tamanyo = sizeof p;
    p.buffer = buffer;
    p.tam_buffer = 16;
  }
  TPeticionHttpPlugIn p;
  char buffer[32];
};

// Calls through the function pointer and context of the plain interface, as a plug-in would, not
// through the class. The size must be that of the interface part alone, without what THttpPlugIn
// adds to it. Returns 1 for success and 0 for failure.
int Descarga(THttpPlugIn& http, TPeticionHttpPlugIn& p) {
  const TInterfazHttpPlugIn& interfaz = http;  // what the plug-in sees
  EXPECT_EQ(interfaz.tamanyo, static_cast<int32_t>(sizeof(TInterfazHttpPlugIn)));
  return interfaz.descarga(interfaz.contexto, &p);
}

TEST(HttpPlugIn, TextModeFillsTheBufferExactly) {
  Servidor s(LoopbackServer::Response("200 OK", "Content-Type: text/plain\r\n", std::string(40, 'x')));
  THttpPlugIn http;
  Peticion q;
  // The record holds bare pointers, so the address needs a named string that lives until the
  // download returns.
  const std::string url = s.Url("/tile?z=3");
  q.p.url = url.c_str();
  ASSERT_EQ(Descarga(http, q.p), 1) << q.p.error;
  // A reply of 40 characters is cut to the 16 announced and still counts as success. No
  // terminating zero is added when the buffer is full, so the text has to be compared by length.
  EXPECT_EQ(std::string(q.buffer, 16), std::string(16, 'x'));
  EXPECT_EQ(q.buffer[16], '#') << "nothing written past the buffer";
  ASSERT_EQ(s.server.requests().size(), 1u);
  EXPECT_NE(s.server.requests()[0].find(
                "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1; .NET CLR 1.1.4322)\r\n"),
            std::string::npos)
      << s.server.requests()[0];
  // A short text is terminated.
  Servidor corto(LoopbackServer::Response("200 OK", "", "abc"));
  Peticion r;
  const std::string url2 = corto.Url("/");
  r.p.url = url2.c_str();
  ASSERT_EQ(Descarga(http, r.p), 1);
  // The buffer was filled with '#', so the zero after the third letter must have been written by
  // the download.
  EXPECT_STREQ(r.buffer, "abc");
}

TEST(HttpPlugIn, FileModeFillsNameAndType) {
  kt_test::TempDir dir;
  Servidor s(LoopbackServer::Response(
      "200 OK", "Content-Type: image/png\r\nContent-Disposition: attachment; filename=\"tile 3.png\"\r\n", "PNGDATA"));
  THttpPlugIn http;
  Peticion q;
  const std::string url = s.Url("/t.png");
  const std::string fichero = dir.file("t.png");
  q.p.url = url.c_str();
  q.p.modo = 1;
  q.p.fichero = fichero.c_str();
  TMonitorProc monitor;
  // Wraps the engine's monitor in the form a plug-in is given. The position read at the end is 7,
  // the length of PNGDATA in bytes.
  TMonitorProcessPlugInPriv progreso(&monitor);
  q.p.monitor = &progreso;
  ASSERT_EQ(Descarga(http, q.p), 1) << q.p.error;
  // The name comes from the Content-Disposition header without its quotes and with its space kept;
  // it is separate from fichero, the path where the body is stored.
  EXPECT_STREQ(q.p.nombre_fichero, "tile 3.png");
  EXPECT_STREQ(q.p.tipo_contenido, "image/png");
  EXPECT_STREQ(q.p.error, "");
  EXPECT_EQ(kt_test::ReadFile(fichero), "PNGDATA");
  EXPECT_EQ(monitor.pos, 7) << "the progress went to the engine monitor";
}

TEST(HttpPlugIn, AFailureFillsOnlyTheErrorField) {
  kt_test::TempDir dir;
  // Promises 10000 bytes, sends 3 and closes, so the headers arrive complete and the failure comes
  // while the body is being read.
  Servidor cortado("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 10000\r\nConnection: close\r\n\r\nabc");
  THttpPlugIn http;
  struct Caso {
    const char* legenda;
    std::string fichero;
    std::string error;  // its start
  } casos[] = {
      {"body cut short", dir.file("cut.png"), "Error reading HTTP "},
      {"no such folder: a long text cut at 90", dir.file(std::string(120, 'f') + "/x.png"),
       "Error opening the local file for HTTP download: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legenda);
    Peticion q;
    const std::string url = cortado.Url("/x.png");
    q.p.url = url.c_str();
    q.p.modo = 1;
    q.p.fichero = c.fichero.c_str();
    // Both fields are set beforehand to show what a failure touches. The name must keep its text,
    // and the content type must stay empty even though the reply carries one. The error field is
    // filled with '#' so that its content can come only from the download.
    std::strcpy(q.p.nombre_fichero, "set by the plug-in");
    std::memset(q.p.error, '#', sizeof q.p.error);
    EXPECT_EQ(Descarga(http, q.p), 0);
    EXPECT_STREQ(q.p.nombre_fichero, "set by the plug-in");
    EXPECT_STREQ(q.p.tipo_contenido, "");
    // The length is bounded by the field, so a missing terminator cannot make the test read on
    // past it. In the second case the path alone is over 120 characters, and the text must still
    // come out at 90 or fewer.
    const std::string error(q.p.error, strnlen(q.p.error, sizeof q.p.error));
    EXPECT_EQ(error.find(c.error), 0u) << error;
    EXPECT_LE(error.size(), 90u);
  }
}

TEST(HttpPlugIn, AnErrorStatusFailsAFileDownloadAndRemovesTheFile) {
  kt_test::TempDir dir;
  THttpPlugIn http;
  for (const char* estado : {"404 Not Found", "500 Internal Server Error"}) {
    SCOPED_TRACE(estado);
    // The reply of a server is fixed when it is built, so each status gets its own server, on its
    // own port.
    Servidor s(LoopbackServer::Response(estado, "Content-Type: text/html\r\n", "<html>missing</html>"));
    Peticion q;
    const std::string url = s.Url("/x.png");
    const std::string fichero = dir.file("x.png");
    q.p.url = url.c_str();
    q.p.modo = 1;
    q.p.fichero = fichero.c_str();
    EXPECT_EQ(Descarga(http, q.p), 0);
    // The text keeps the number and drops the words: from "404 Not Found" the first three
    // characters give "HTTP error 404".
    EXPECT_EQ(std::string(q.p.error), "HTTP error " + std::string(estado, 3));
    // The page sent with the error must not be left on disk, where it could be taken for an image.
    EXPECT_FALSE(std::filesystem::exists(fichero));
  }
  // Text mode hands over the page of an error answer, as the client does.
  Servidor s(LoopbackServer::Response("404 Not Found", "", "gone"));
  Peticion q;
  const std::string url = s.Url("/");
  q.p.url = url.c_str();
  // Success here means that an answer was received, not that its status was good; in text mode the
  // caller gets no error for a 404.
  EXPECT_EQ(Descarga(http, q.p), 1);
  EXPECT_STREQ(q.buffer, "gone");
}

}  // namespace
