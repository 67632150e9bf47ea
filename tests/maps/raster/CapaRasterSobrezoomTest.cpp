// Zone drawing while cells are still loading: the part of a loaded coarser
// cell stands in (overzoom), completeness is the mean of the cells', and the
// progress bar is drawn over them. A scripted cache serves the cells: every
// cell of the finest level is loading, the coarser level is loaded.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

#include "base/DString.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/IDC.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"

namespace {

class VisorPrueba : public TVisorKartovelFormat_BASE {
public:
  bool Abre(const TStringNomFitx&, DString&, TMonitorProc*) override { return false; }
};

class CeldaCargando : public TCeldaRaster_BASE {
public:
  using TCeldaRaster_BASE::TCeldaRaster_BASE;
  void Estado_Carga(double& completo, DString& texto) const override {
    completo = 0.25;
    texto = "loading";
  }
};

// Quadrant colours of the coarse cell: red, green / blue, white.
const TColorIG kCuadrantes[2][2] = {{TColorIG(255, 0, 0), TColorIG(0, 255, 0)},
                                    {TColorIG(0, 0, 255), TColorIG(255, 255, 255)}};

class CacheGuion : public TCacheCeldas_BASE {
public:
  CacheGuion(VisorPrueba& v, TCapaRaster_BASE& fina, TCapaRaster_BASE& gruesa) : fina_(fina) {
    auto c = std::make_unique<TCeldaRaster>(&v, &gruesa, 0, 0);
    c->dib->Crea(64, -64, 24);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) c->dib->SetPixel(x, y, kCuadrantes[y / 32][x / 32]);
    c->cargada = true;
    celdas_[{&gruesa, 0, 0}] = std::move(c);
    for (int r = 0; r < 2; ++r)
      for (int col = 0; col < 2; ++col) celdas_[{&fina, r, col}] = std::make_unique<CeldaCargando>(&v, &fina, col, r);
  }
  void VaciaCapa(TCapaRaster_BASE*, TVisorKartovelFormat_BASE*) override {}
  TCeldaRaster_BASE* Busca_o_Crea(TCapaRaster_BASE* k, int f, int c, TParamsSubTDib*, TBlockerCelda& g) override {
    return Busca(k, f, c, g);
  }
  TCeldaRaster_BASE* Busca(TCapaRaster_BASE* k, int f, int c, TBlockerCelda& g) override {
    auto it = celdas_.find({k, f, c});
    if (it == celdas_.end()) return nullptr;
    g.Block(it->second.get());
    return it->second.get();
  }
  void Marca_Filtros(TVisorKartovelFormat_BASE*) override {}
  void Vecinos(TCeldaRaster_BASE*, const TDibIG* v[4], bool& inc, TBlockerCelda[4]) override {
    for (int i = 0; i < 4; ++i) v[i] = nullptr;
    inc = false;
  }

private:
  TCapaRaster_BASE& fina_;
  std::map<std::tuple<TCapaRaster_BASE*, int, int>, std::unique_ptr<TCeldaRaster_BASE>> celdas_;
};

struct Piramide {
  Piramide() : fina(&v), gruesa(&v), cache(v, fina, gruesa) {
    v.ancho_celda = v.alto_celda = 64;
    v.ancho = 128;
    v.alto = -128;
    v.bits_pixel = 24;
    v.cache = &cache;
    fina.ancho = 128, fina.alto = -128, fina.columnas = fina.filas = 2, fina.factor = 1;
    gruesa.ancho = 64, gruesa.alto = -64, gruesa.columnas = gruesa.filas = 1, gruesa.factor = 2, gruesa.indice = 1;
    fina.mas_gruesa = &gruesa;
    gruesa.mas_fina = &fina;
  }
  ~Piramide() {
    // The scripted cache goes before its levels.
    v.cache = nullptr;
  }
  VisorPrueba v;
  TCapaRaster fina, gruesa;
  CacheGuion cache;
};

TEST(CapaRasterSobrezoom, CoarserCellStandsIn) {
  Piramide p;
  TDibIG salida;
  TParamsSubTDib params;
  params.dib = &salida;
  TZonaCapa zona;
  zona.right = zona.bottom = 128;
  ASSERT_TRUE(p.fina.Pinta_Zona(zona, TRectIG(0, 0, 128, 128), params));
  EXPECT_DOUBLE_EQ(params.completo, 0.25);
  // Each fine cell shows its quarter of the coarse cell, enlarged twice.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE(r * 2 + c);
      const TColorIG e = salida.GetPixel(c * 64 + 30, r * 64 + 30);
      EXPECT_EQ(e.color & 0xF8FCF8, kCuadrantes[r][c].color & 0xF8FCF8);
    }
}

TEST(CapaRasterSobrezoom, ProgressBarOverLoadingCells) {
  Piramide p;
  p.v.barra_progreso = true;
  IDC dc;
  ASSERT_TRUE(dc.BeginPaintDib(TRectIG(0, 0, 128, 128), nullptr));
  dc.Clear(TColoresIG::F_White());
  TParamsSubTDib params;
  params.dc = &dc;
  TZonaCapa zona;
  zona.right = zona.bottom = 128;
  ASSERT_TRUE(p.fina.Pinta_Zona(zona, TRectIG(0, 0, 128, 128), params));
  TDibIG imagen;
  ASSERT_TRUE(dc.EndPaintDib(imagen));
  auto en = [&](int x, int y) { return imagen.GetPixel(x, imagen.Height() < 0 ? y : 127 - y).Col16bits(); };
  // Cell (0, 0): bar from x 16 to 48 at y 32; a quarter of it light red.
  EXPECT_EQ(en(18, 32), TColoresIG::F_LtRed().Col16bits());
  EXPECT_EQ(en(40, 32), TColorIG(0, 0, 0).Col16bits());
  EXPECT_EQ(en(40, 45), TColorIG(255, 0, 0).Col16bits() | 0) << "the coarse cell's red quarter below the bar";
}

}  // namespace
