// The caching wrapper and the multi-threaded cell cache over scripted inner
// viewers: pyramids, the quality bias, the memory budget, the upkeep of
// failed cells, synchronous requests for queued cells, find-only requests,
// the valid rectangle, the load notifier, the image reader wrapping a
// large own-format file, and the messages of a cell read too long or
// destroyed too early.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AjusteConfig.hpp"
#include "NombreFichero.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/raster/CeldaRasterGeneral.hpp"
#include "maps/raster/FiltroDibDem.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"
#include "services/Config.hpp"
#include "services/MensajesMotor.hpp"
#include "platform/Pausa.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Nombre;

// An inner viewer of w x h: each cell request paints the destination size
// in 32 bits with the colour of the source's top-left corner, counts the
// requests per source left edge, fails with `fallo` for sources starting
// at x >= falla_desde, and waits at a gate when one is closed.
class Interior : public TVisorGrandesBitmaps {
public:
  Interior(int w, int h, bool entero = false) : entero_(entero) {
    ancho = w;
    alto = h;
  }
  bool Abre(const TStringNomFitx&, DString&, TMonitorProc*) override { return true; }
  bool Cabe_Entero() const override { return entero_; }
  int Bits_Per_Pixel() const override { return 32; }
  bool Genera_SubTdib(const TRectIG& o, const TRectIG& d, TParamsSubTDib& p) override {
    {
      std::unique_lock<std::mutex> l(m);
      ++lecturas[o.left * 100000 + o.top];
      cv.wait(l, [this] { return abierta; });
    }
    if (o.left >= falla_desde) {
      p.error = fallo.c_str();
      return false;
    }
    if (!p.dib->Crea(d.right, -d.bottom, 32)) return false;
    p.dib->SetAllPixels(TColorIG(o.left % 256, o.top % 256, 7));
    return true;
  }
  int Lecturas(int x, int y) {
    std::lock_guard<std::mutex> l(m);
    return lecturas[x * 100000 + y];
  }
  void Puerta(bool abrir) {
    {
      std::lock_guard<std::mutex> l(m);
      abierta = abrir;
    }
    cv.notify_all();
  }
  int falla_desde = 1 << 30;
  std::string fallo;

private:
  bool entero_;
  std::mutex m;
  std::condition_variable cv;
  bool abierta = true;
  std::map<int, int> lecturas;
};

struct Envoltura {
  Envoltura(int w, int h, int celda, bool fondo, double sesgo = 0.75, bool entero = false)
      : interior(new Interior(w, h, entero)), v(interior, celda, celda, fondo, sesgo, true, false, false, 0) {
    v.cache = &cache;
    DString error;
    EXPECT_TRUE(v.Abre(TStringNomFitx("m.rmap"), error, nullptr));
  }
  ~Envoltura() { v.Cierra(); }
  TCeldaRaster_GENERAL* Celda(int nivel, int fila, int col, bool multithread, TBlockerCelda& g,
                              TNotificadorCarga* n = nullptr, bool solo_buscar = false) {
    TParamsSubTDib p;
    p.multithread = multithread;
    p.notificador = n;
    p.solo_buscar = solo_buscar;
    return static_cast<TCeldaRaster_GENERAL*>(cache.Busca_o_Crea(v.Capa_Para(nivel), fila, col, &p, g));
  }
  // Waits until no cell is queued or being read.
  void Espera() {
    for (int i = 0; i < 2000 && Ocupada(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  bool Ocupada() {
    bool ocupada = false;
    for (int n = 0; n < v.Numero_Capas(); ++n) {
      TCapaRaster_BASE* k = v.Capa_Para(n);
      for (int r = 0; r < k->filas; ++r)
        for (int c = 0; c < k->columnas; ++c) {
          TBlockerCelda g;
          auto* celda = static_cast<TCeldaRaster_GENERAL*>(cache.Busca(k, r, c, g));
          if (celda && (celda->pendiente || celda->flag_thread_ahora)) ocupada = true;
        }
    }
    return ocupada;
  }
  TCacheCeldas_GENERAL cache;
  Interior* interior;
  TVisorKartovelFormat_Cache v;
};

TEST(VisorKartovelFormatCache, Pyramids) {
  struct Caso {
    int w, h;
    bool entero;
    int niveles;
    int ancho_ultimo;
  } casos[] = {{2048, 1536, false, 5, 128}, {1100, 900, false, 4, 137}, {255, 100, false, 1, 255},
               {300, 200, true, 0, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.w);
    Envoltura e(c.w, c.h, 128, false, 0.75, c.entero);
    ASSERT_EQ(e.v.Numero_Capas(), c.niveles);
    EXPECT_EQ(e.v.entero, c.entero);
    if (c.niveles == 0) continue;
    TCapaRaster_BASE* ultima = e.v.Capa_Para(c.niveles - 1);
    EXPECT_EQ(ultima->ancho, c.ancho_ultimo);
    EXPECT_EQ(ultima->factor, 1 << (c.niveles - 1));
    EXPECT_EQ(ultima->columnas, (c.ancho_ultimo - 1) / 128 + 1);
    EXPECT_EQ(e.v.Capa_Para(0)->mas_gruesa, c.niveles > 1 ? e.v.Capa_Para(1) : nullptr);
  }
}

TEST(VisorKartovelFormatCache, QualityBias) {
  Envoltura propio(4096, 4096, 128, false, 0.75), ecw(4096, 4096, 128, false, 0.25);
  EXPECT_EQ(propio.v.Nivel_Ratio(2.0), 1);
  EXPECT_EQ(propio.v.Nivel_Ratio(1.5), 0);
  EXPECT_EQ(ecw.v.Nivel_Ratio(1.5), 1);
}

// With the default 3 MB: unloading starts above 2.7 MB, and a second cell
// goes in the same pass only above 3.24 MB.
TEST(VisorKartovelFormatCache, MemoryBudget) {
  struct Caso {
    const char* legend;
    int celda;  // [pixels] of 32-bit cells
    int cargas, quedan;
  } casos[] = {
      {"64 KiB cells: 43 stay (2.69 MB)", 128, 60, 43},
      {"3 x 1.051 MB = 3.15 MB: one goes", 525, 3, 2},
      {"3 x 1.100 MB = 3.30 MB: two go", 537, 3, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Envoltura e(c.celda * 64, c.celda * 64, c.celda, false);
    for (int i = 0; i < c.cargas; ++i) {
      TBlockerCelda g;
      ASSERT_NE(e.Celda(0, i / 64, i % 64, false, g), nullptr);
    }
    EXPECT_EQ(e.cache.Numero(), c.quedan);
  }
}

// Background loads: the notifier hears -1.0 before and after each one; a
// failure stays as a failed cell with its error text, and the upkeep
// purges it unless the text is "Overzoom".
TEST(VisorKartovelFormatCache, BackgroundLoadsAndUpkeep) {
  Envoltura e(4096, 4096, 128, true);
  struct Notas {
    std::atomic<int> n{0}, otros{0};
  } notas;
  TNotificadorCarga notificador;
  notificador.contexto = &notas;
  notificador.funcion = [](void* c, float v) {
    auto* n = static_cast<Notas*>(c);
    ++n->n;
    if (v != -1.0f) ++n->otros;
    return 0;
  };
  e.interior->falla_desde = 128 * 2;
  e.interior->fallo = "Overzoom";
  {
    TBlockerCelda g0, g1, g2;
    EXPECT_FALSE(e.Celda(0, 0, 0, true, g0, &notificador)->cargada) << "answered at once";
    e.Celda(0, 0, 1, true, g1, &notificador);
    e.Celda(0, 0, 2, true, g2, &notificador);
  }
  e.Espera();
  EXPECT_EQ(notas.n, 6);
  EXPECT_EQ(notas.otros, 0);
  e.interior->fallo = "Network down";
  {
    TBlockerCelda g;
    e.Celda(0, 0, 3, true, g, &notificador);
  }
  e.Espera();
  TBlockerCelda g0, g2, g3;
  EXPECT_TRUE(e.Celda(0, 0, 0, true, g0)->cargada);
  TCeldaRaster_GENERAL* c2 = e.Celda(0, 0, 2, true, g2);
  TCeldaRaster_GENERAL* c3 = e.Celda(0, 0, 3, true, g3);
  ASSERT_NE(c2, nullptr);
  ASSERT_NE(c3, nullptr);
  EXPECT_FALSE(c2->cargada);
  EXPECT_STREQ(c3->error.c_str(), "Network down");
  g2.Libera();
  g3.Libera();
  e.cache.Mantenimiento();
  TBlockerCelda h2, h3;
  EXPECT_NE(e.cache.Busca(e.v.Capa_Para(0), 0, 2, h2), nullptr) << "Overzoom stays";
  EXPECT_EQ(e.cache.Busca(e.v.Capa_Para(0), 0, 3, h3), nullptr) << "purged";
}

// A synchronous request for a queued cell loads it at once, and the loader
// does not read it again; find-only never creates.
TEST(VisorKartovelFormatCache, SynchronousRequestForAQueuedCell) {
  Envoltura e(4096, 4096, 128, true);
  e.interior->Puerta(false);  // the loader stops inside its first read
  {
    TBlockerCelda g;
    e.Celda(0, 0, 0, true, g);
  }
  for (int i = 0; i < 500 && e.interior->Lecturas(0, 0) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  TBlockerCelda g1;
  TCeldaRaster_GENERAL* c1 = e.Celda(0, 0, 1, true, g1);
  EXPECT_TRUE(c1->pendiente);
  e.interior->Puerta(true);
  TBlockerCelda g2;
  EXPECT_EQ(e.Celda(0, 0, 1, false, g2), c1);
  EXPECT_TRUE(c1->cargada);
  EXPECT_FALSE(c1->pendiente);
  e.Espera();
  EXPECT_EQ(e.interior->Lecturas(128, 0), 1);
  TBlockerCelda g3;
  EXPECT_EQ(e.Celda(0, 5, 5, false, g3, nullptr, true), nullptr);
  EXPECT_EQ(e.interior->Lecturas(5 * 128, 5 * 128), 0);
}

TEST(VisorKartovelFormatCache, ValidRectangle) {
  Envoltura e(4096, 4096, 128, false);
  EXPECT_FALSE(e.v.Tiene_Rect_Valido());
  TVisorKartovelFormat_Cache ecw(new Interior(4096, 4096), 128, 128, true, 0.25, true, false, true, 0);
  DString error;
  ASSERT_TRUE(ecw.Abre(TStringNomFitx("m.ECW"), error, nullptr));
  EXPECT_TRUE(ecw.Tiene_Rect_Valido());
  TVisorKartovelFormat_Cache otro(new Interior(4096, 4096), 128, 128, true, 0.25, true, false, false, 0);
  ASSERT_TRUE(otro.Abre(TStringNomFitx("m.ecw"), error, nullptr));
  EXPECT_TRUE(otro.Tiene_Rect_Valido()) << "the extension decides";
}

// The image reader wraps a large own-format file: zones and pixels come
// through the wrapper's pyramid over the file's own direct cell reads.
TEST(VisorKartovelFormatCache, ImageReaderWrapsLargeOwnFiles) {
  TDibIGformat dib;
  DString error;
  ASSERT_TRUE(dib.Lee(Nombre(kt_test::DataPath("rmap/ancho.rmap")), error, nullptr)) << error.c_str();
  auto* v = dynamic_cast<TVisorKartovelFormat_Cache*>(dib.Visor());
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Numero_Capas(), 4);
  EXPECT_EQ(v->ancho_celda, 128);
  // Pixels through the strip of rendered rows (first, while no cell is
  // loaded) are complete.
  TParamsSubTDib tira;
  EXPECT_EQ(v->GetPixel_Ex(7 * 128 + 5, 100, tira).color & 0xF8FCF8, TColorIG(140, 140, 140).color & 0xF8FCF8);
  for (int columna = 0; columna < 10; ++columna) {
    SCOPED_TRACE(columna);
    EXPECT_EQ(v->GetPixel(columna * 128 + 5, 9).color & 0xFFFFFF,
              TColorIG(columna * 20, columna * 20, columna * 20).color);
  }
  TDibIG salida;
  TParamsSubTDib p;
  p.dib = &salida;
  p.multithread = false;
  ASSERT_TRUE(v->Genera_SubTdib(TRectIG(0, 0, 1279, 127), TRectIG(0, 0, 640, 64), p));
  // 8 bits without a colour table of the wrapper's own: a 16-bit output.
  EXPECT_EQ(salida.Bits_Per_Pixel(), 16);
  EXPECT_EQ(salida.GetPixel(64 * 3 + 5, 10).color & 0xF8FCF8, TColorIG(60, 60, 60).color & 0xF8FCF8)
      << "level 1, column 3";
}

}  // namespace

namespace {

// One thread per cell, at most one reading: the others wait and are started
// as the reading ones finish; each cell is read once.
TEST(VisorKartovelFormatCache, PerCellThreads) {
  Envoltura e(4096, 4096, 128, true);
  e.v.limite_hilos_celda = 1;
  e.interior->Puerta(false);
  std::vector<TCeldaRaster_GENERAL*> celdas;
  for (int c = 0; c < 4; ++c) {
    TBlockerCelda g;
    celdas.push_back(e.Celda(0, 0, c, true, g));
    // The first thread is reading (held at the gate) before the others come.
    for (int i = 0; c == 0 && i < 500 && e.interior->Lecturas(0, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  int esperando = 0;
  for (TCeldaRaster_GENERAL* c : celdas) {
    TCriticalSectionQOREntra l(*c->lock_celda);
    esperando += c->hilo_propio && c->hilo_propio->esperando;
  }
  EXPECT_EQ(esperando, 3);
  e.interior->Puerta(true);
  e.Espera();
  for (int c = 0; c < 4; ++c) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(celdas[c]->cargada);
    EXPECT_EQ(e.interior->Lecturas(c * 128, 0), 1);
  }
}

// Closing while a per-cell load waits at the gate: the close cancels, waits
// for the reading thread, and leaves no cell behind.
TEST(VisorKartovelFormatCache, CloseCancelsWaitingCellThreads) {
  Envoltura e(4096, 4096, 128, true);
  e.v.limite_hilos_celda = 1;
  e.interior->Puerta(false);
  for (int c = 0; c < 3; ++c) {
    TBlockerCelda g;
    e.Celda(0, 0, c, true, g);
    for (int i = 0; c == 0 && i < 500 && e.interior->Lecturas(0, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::thread abre([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    e.interior->Puerta(true);
  });
  for (int n = 0; n < e.v.Numero_Capas(); ++n) e.cache.Descarta_Capa(e.v.Capa_Para(n));
  e.cache.VaciaCapa(e.v.Capa_Para(0), &e.v);
  abre.join();
  EXPECT_EQ(e.cache.Numero(), 0);
  EXPECT_LE(e.interior->Lecturas(128, 0) + e.interior->Lecturas(256, 0), 0) << "waiting threads end unread";
}

}  // namespace

namespace {

// The engine messages reported while one lives (code and text).
class Mensajes {
public:
  Mensajes() {
    actual = this;
    SetCallbackMensajesMotor(
        [](void*, int codigo, const char* texto, int) {
          std::lock_guard<std::mutex> l(actual->m);
          actual->vistos.emplace_back(codigo, texto ? texto : "");
        },
        nullptr);
  }
  ~Mensajes() {
    SetCallbackMensajesMotor(nullptr, nullptr);
    actual = nullptr;
  }
  std::vector<int> Codigos() {
    std::lock_guard<std::mutex> l(m);
    std::vector<int> c;
    for (const auto& v : vistos) c.push_back(v.first);
    return c;
  }
  std::vector<std::pair<int, std::string>> vistos;

private:
  static inline Mensajes* actual = nullptr;
  std::mutex m;
};

// Pauses at a thousandth for the test's lifetime.
struct PausasCortas {
  PausasCortas() { kt_platform::Fija_Escala_Pausas(0.001); }
  ~PausasCortas() { kt_platform::Fija_Escala_Pausas(1.0); }
};

// A synchronous request for a cell a loader is reading waits for the
// loader (1000 pauses of 100 ms, here 1 ms each); when the loader is still
// reading after them, message 1072 and the cell as it is.
TEST(VisorKartovelFormatCache, SynchronousRequestForACellBeingRead) {
  PausasCortas pausas;
  for (bool acaba : {true, false}) {
    SCOPED_TRACE(acaba ? "the loader finishes during the wait" : "it does not");
    Mensajes mensajes;
    Envoltura e(4096, 4096, 128, true);
    e.interior->Puerta(false);
    TCeldaRaster_GENERAL* cola;
    {
      TBlockerCelda g;
      cola = e.Celda(0, 0, 0, true, g);
    }
    for (int i = 0; i < 500 && !cola->flag_thread_ahora; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(cola->flag_thread_ahora) << "the loader reads the cell";
    std::thread abre;
    if (acaba) {
      abre = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        e.interior->Puerta(true);
      });
    }
    TBlockerCelda g;
    EXPECT_EQ(e.Celda(0, 0, 0, false, g), cola);
    EXPECT_EQ(cola->cargada, acaba);
    EXPECT_EQ(mensajes.Codigos(), acaba ? std::vector<int>{} : std::vector<int>{1072});
    if (abre.joinable()) abre.join();
    e.interior->Puerta(true);
    e.Espera();
    EXPECT_EQ(e.interior->Lecturas(0, 0), 1) << "read once, by the loader";
  }
}

// A cell destroyed while pinned, or while it still names a loader of its
// own (a fault: such a cell stays pinned until its loader is done),
// reports 1002 or 1003.
TEST(VisorKartovelFormatCache, CellsDestroyedTooEarlyAreReported) {
  Envoltura e(4096, 4096, 128, false);
  const struct {
    const char* legend;
    bool fijada, con_hilo;
    std::vector<int> codigos;
  } casos[] = {
      {"a free cell", false, false, {}},
      {"a pinned cell", true, false, {1002}},
      {"a cell naming its own loader", false, true, {1003}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    Mensajes mensajes;
    auto* celda = new TCeldaRaster_GENERAL(&e.v, e.v.Capa_Para(0), 0, 0);
    celda->lock_celda = std::make_unique<TCriticalSectionQOR>();
    std::unique_ptr<TThreadCacheCelda> hilo;
    if (c.con_hilo) {
      hilo = std::make_unique<TThreadCacheCelda>(e.cache, *celda);  // never started
      celda->hilo_propio = hilo.get();
    }
    if (c.fijada) celda->blocked_use = 1;  // no other thread knows the cell
    delete celda;
    EXPECT_EQ(mensajes.Codigos(), c.codigos);
    if (!mensajes.vistos.empty()) {
      EXPECT_EQ(mensajes.vistos[0].second, c.con_hilo ? "~TCeldaRaster_GENERAL cannot destroy thread2"
                                                      : "Error in ~TCeldaRaster_GENERALblocked_use=1 flag_thread_ahora=0");
    }
  }
}

}  // namespace

namespace {

// An inner viewer of 16-bit terrain heights (least significant byte
// first): (37 x + 23 y) mod 3000 metres at pixel (x, y) of the full image.
class Alturas : public TVisorGrandesBitmaps {
public:
  Alturas(int w, int h) {
    ancho = w;
    alto = h;
  }
  bool Abre(const TStringNomFitx&, DString&, TMonitorProc*) override { return true; }
  bool Cabe_Entero() const override { return false; }
  int Bits_Per_Pixel() const override { return 16; }
  bool Genera_SubTdib(const TRectIG& o, const TRectIG& d, TParamsSubTDib& p) override {
    const int w = d.right - d.left, h = d.bottom - d.top;
    if (w < 1 || h < 1 || !p.dib->Crea(w, -h, 16)) return false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The source's last pixel is included, as for the own format.
        const int fx = o.left + x * (o.right - o.left + 1) / w, fy = o.top + y * (o.bottom - o.top + 1) / h;
        const int v = (37 * fx + 23 * fy) % 3000;
        p.dib->Fila(y)[2 * x] = static_cast<uint8_t>(v & 0xFF);
        p.dib->Fila(y)[2 * x + 1] = static_cast<uint8_t>(v >> 8);
      }
    return true;
  }
};

// An elevation model behind the cell cache of a viewer without loading
// threads, drawn with contour lines: a cell loads its neighbours then and
// there, and each of those is coloured without asking for neighbours of its
// own (it asked for the first cell, not yet in the cache, and so on along
// the level until the stack ran out). The zone is drawn, with contour
// lines, and drawn again after a new contour step.
TEST(VisorKartovelFormatCache, ElevationCellsOfAViewerWithoutThreadsTakeTheirNeighbours) {
  kt_test::AjusteConfig<TboolConfig, bool> sombreado(config_global.Sombreado_Todo_DEM, false);
  kt_test::AjusteConfig<TboolConfig, bool> curvas(config_global.Pintar_Curvas_Nivel_DEM, true);
  kt_test::AjusteConfig<TfloatConfig, double> salto(config_global.Salto_Color_Todo_DEM, 100.0);
  TCacheCeldas_GENERAL cache;
  TVisorKartovelFormat_Cache v(new Alturas(2048, 64), 16, 16, false, 0.75, true, false, false, 0);
  v.cache = &cache;
  DString error;
  ASSERT_TRUE(v.Abre(TStringNomFitx("m.rmap"), error, nullptr)) << error.c_str();
  ASSERT_FALSE(v.entero);
  TFiltroDibDem filtro(true, 500, -9999);
  ASSERT_TRUE(filtro.Quiere_Vecinos());
  v.Aplica_Filtro(&filtro);
  const TRectIG zona(0, 0, 48, 48);
  // The contour pixels (black) of the zone drawn; -1 when it is not drawn.
  const auto curvas_en = [&](TDibIG& vista) {
    TParamsSubTDib p;
    p.dib = &vista;
    p.multithread = false;
    if (!v.Genera_SubTdib(zona, zona, p)) return -1;
    int n = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) n += vista.GetPixel(x, y).Col16bits() == 0;
    return n;
  };
  TDibIG antes, despues;
  EXPECT_GT(curvas_en(antes), 100);
  EXPECT_GT(cache.Numero(), 9) << "the zone's 9 cells and neighbours of theirs";
  config_global.Salto_Color_Todo_DEM = 250.0;
  v.Actualiza_Filtro();
  EXPECT_GT(curvas_en(despues), 20);
  int distintos = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) distintos += antes.GetPixel(x, y).color != despues.GetPixel(x, y).color;
  EXPECT_GT(distintos, 100) << "coloured again with the new step";
  v.Aplica_Filtro(nullptr);
  v.Cierra();
}

}  // namespace
