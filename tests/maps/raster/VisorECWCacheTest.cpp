// The cell cache over an inner viewer that behaves as the wavelet-image
// viewer does at the image's edges (the window clipped to the image, the
// destination narrowed in proportion): at one to one every edge pixel is in
// place, and while a fine edge cell is still loading the coarser cell that
// stands in is drawn in place too.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/raster/CeldaRasterGeneral.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"

namespace {

constexpr int kAnchoImagen = 1100, kAltoImagen = 200;

// Pixel (x, y) of the image: red and green hold x, blue holds y.
TColorIG Color(int x, int y) { return TColorIG(x & 0xFF, x >> 8, y & 0xFF); }
int X_De(const TColorIG& c) { return c.Red() + 256 * c.Green(); }

// Reads like the wavelet viewer: the window's right and bottom edges are
// clipped to the image and the destination shrinks in proportion; nearest
// sampling. Requests wait while the gate is closed.
class InteriorRecorta : public TVisorGrandesBitmaps {
public:
  InteriorRecorta() {
    ancho = kAnchoImagen;
    alto = -kAltoImagen;
  }
  bool Abre(const TStringNomFitx&, DString&, TMonitorProc*) override { return true; }
  int Bits_Per_Pixel() const override { return 32; }
  bool Genera_SubTdib(const TRectIG& o, const TRectIG& d, TParamsSubTDib& p) override {
    {
      std::unique_lock<std::mutex> l(m);
      cv.wait(l, [this] { return abierta; });
    }
    int dw = d.right - d.left, dh = d.bottom - d.top;
    int x1 = o.right, y1 = o.bottom;
    if (x1 >= kAnchoImagen) {
      if (x1 > kAnchoImagen) dw = static_cast<int>(dw * static_cast<double>(kAnchoImagen - 1 - o.left) / (x1 - o.left) + 1.0);
      x1 = kAnchoImagen - 1;
    }
    if (y1 >= kAltoImagen) {
      if (y1 > kAltoImagen) dh = static_cast<int>(dh * static_cast<double>(kAltoImagen - 1 - o.top) / (y1 - o.top) + 1.0);
      y1 = kAltoImagen - 1;
    }
    dw = std::min(dw, x1 - o.left + 1);
    dh = std::min(dh, y1 - o.top + 1);
    if (dw < 1 || dh < 1 || !p.dib->Crea(dw, -dh, 32)) return false;
    for (int j = 0; j < dh; ++j)
      for (int i = 0; i < dw; ++i)
        p.dib->SetPixel(i, j, Color(o.left + i * (x1 - o.left + 1) / dw, o.top + j * (y1 - o.top + 1) / dh));
    return true;
  }
  void Puerta(bool abrir) {
    {
      std::lock_guard<std::mutex> l(m);
      abierta = abrir;
    }
    cv.notify_all();
  }

private:
  std::mutex m;
  std::condition_variable cv;
  bool abierta = true;
};

struct Cache {
  // The wrapper as the image reader builds it for ECW files (128-pixel
  // cells, background loads, bias 0.25, valid rectangle) under `nombre`.
  explicit Cache(const char* nombre)
      : interior(new InteriorRecorta), v(interior, 128, 128, true, 0.25, true, false, true, 0) {
    v.cache = &cache;
    DString error;
    EXPECT_TRUE(v.Abre(TStringNomFitx(nombre), error, nullptr));
  }
  ~Cache() {
    interior->Puerta(true);
    for (int i = 0; i < 2000 && Pendiente(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    v.Cierra();
  }
  bool Pendiente() {
    for (int n = 0; n < v.Numero_Capas(); ++n) {
      TCapaRaster_BASE* k = v.Capa_Para(n);
      for (int r = 0; r < k->filas; ++r)
        for (int c = 0; c < k->columnas; ++c) {
          TBlockerCelda g;
          auto* celda = static_cast<TCeldaRaster_GENERAL*>(cache.Busca(k, r, c, g));
          if (celda && (celda->pendiente || celda->flag_thread_ahora)) return true;
        }
    }
    return false;
  }
  // The zone (inclusive source) at w x h; false when nothing was drawn.
  bool Zona(const TRectIG& origen, int w, int h, bool multithread, TDibIG& dib) {
    TParamsSubTDib p;
    p.dib = &dib;
    p.multithread = multithread;
    return v.Genera_SubTdib(origen, TRectIG(0, 0, w, h), p);
  }
  TCacheCeldas_GENERAL cache;
  InteriorRecorta* interior;
  TVisorKartovelFormat_Cache v;
};

TEST(CacheECW, EdgeCellsAtOneToOne) {
  for (const char* nombre : {"m.ECW", "m.jp2"}) {
    SCOPED_TRACE(nombre);
    Cache c(nombre);
    TDibIG dib;
    // The last 100 columns and rows: the right edge cell holds 76 columns,
    // the bottom one 72 rows.
    ASSERT_TRUE(c.Zona(TRectIG(1000, 100, 1099, 199), 100, 100, false, dib));
    ASSERT_EQ(dib.Width(), 100);
    int malas = 0;
    for (int j = 0; j < 100; ++j)
      for (int i = 0; i < 100; ++i) malas += dib.GetPixel(i, j) != Color(1000 + i, 100 + j);
    EXPECT_EQ(malas, 0);
  }
}

// Level 1 is loaded; the fine edge cell (columns 1024-1099) waits behind the
// closed gate, so its coarser cell (38 pixels for 76 columns) stands in, in
// place, whether the valid rectangle comes from the ECW extension or from
// the wrapper's flag; an own-format wrapper over the same viewer agrees.
TEST(CacheECW, ACoarseEdgeCellStandsInForALoadingOne) {
  for (const char* nombre : {"m.ECW", "m.jp2", "m.rmap"}) {
    SCOPED_TRACE(nombre);
    Cache c(nombre);
    TDibIG grueso;
    ASSERT_TRUE(c.Zona(TRectIG(0, 0, kAnchoImagen - 1, kAltoImagen - 1), kAnchoImagen / 2, kAltoImagen / 2, false, grueso));
    c.interior->Puerta(false);
    TDibIG dib;
    ASSERT_TRUE(c.Zona(TRectIG(1024, 0, 1099, 127), 76, 128, true, dib));
    ASSERT_EQ(dib.Width(), 76);
    int gruesos = 0, lejos = 0;
    for (int i = 0; i < 76; ++i) {
      const int x = X_De(dib.GetPixel(i, 10));
      gruesos += x % 2 == 0;
      lejos += std::abs(x - (1024 + i)) > 1;
    }
    EXPECT_EQ(gruesos, 76) << "drawn from the coarser level";
    EXPECT_EQ(lejos, 0) << "every column within a coarse pixel of its place";
  }
}

}  // namespace
