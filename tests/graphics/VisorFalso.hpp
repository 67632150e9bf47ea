// Large-image viewers and the raster maps' viewer service for the tests:
// a viewer of a synthetic image of any size whose pixel (x, y) has red
// x % 256, green y % 256 and blue (x / 256 + y / 256) % 256, counting its
// renders; and a service that hands such viewers out.
#pragma once

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/FabricaVisores.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"

namespace kt_test {

inline TColorIG ColorSintetico(int x, int y) {
  return TColorIG(x % 256, y % 256, (x / 256 + y / 256) % 256);
}

class VisorFalso : public TVisorGrandesBitmaps {
public:
  VisorFalso(int w, int h, const char* clase = "plain") : w_(w), h_(h), clase_(clase) {}

  bool Abre(const TStringNomFitx&, DString& error, TMonitorProc*) override {
    ++aperturas;
    if (falla_abre) {
      error = "cannot open the fake image";
      return false;
    }
    ancho = w_;
    alto = h_;
    return true;
  }
  void Cierra() override { ++cierres; }
  int Bits_Per_Pixel() const override { return 24; }

  // Fills params.dib with the source rectangle sampled onto the target
  // rectangle's size (memory row j holds source row origen.top + j).
  bool Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) override {
    const bool otro_aqui = ++dentro > 1;
    const bool otro_en_otro = ++DentroTodos() > 1;
    if (otro_aqui || otro_en_otro) solapados = true;
    ++renders;
    ultimo_origen = origen;
    ultimo_destino = destino;
    if (espera_ms) std::this_thread::sleep_for(std::chrono::milliseconds(espera_ms));
    if (lanza) {
      --dentro;
      --DentroTodos();
      throw std::runtime_error("fake viewer failure");
    }
    bool ok = params.dib && params.dib->Crea(destino.Width(), destino.Height(), 24);
    if (ok) {
      for (int j = 0; j < destino.Height(); ++j)
        for (int i = 0; i < destino.Width(); ++i) params.dib->SetPixel(i, j, ColorSintetico(origen.left + i, origen.top + j));
      params.modo_resultado = 1;
    }
    --dentro;
    --DentroTodos();
    return ok;
  }

  const std::string& Clase() const { return clase_; }
  // Renders running in all fake viewers at once.
  static std::atomic<int>& DentroTodos() {
    static std::atomic<int> n{0};
    return n;
  }

  int aperturas = 0, cierres = 0;
  std::atomic<int> renders{0};
  std::atomic<int> dentro{0};
  std::atomic<bool> solapados{false};
  bool falla_abre = false;
  bool lanza = false;
  int espera_ms = 0;
  TRectIG ultimo_origen, ultimo_destino;

private:
  int w_, h_;
  std::string clase_;
};

// A cell cache over a viewer: passes everything on, keeps its arguments.
class CacheFalsa : public VisorFalso {
public:
  CacheFalsa(TVisorGrandesBitmaps* interior, const TParamsCacheVisor& p)
      : VisorFalso(0, 0, "cache"), params(p), interior_(interior) {}
  ~CacheFalsa() override { delete interior_; }
  bool Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc* m) override {
    if (!interior_->Abre(nombre, error, m)) return false;
    ancho = interior_->Width();
    alto = interior_->Height();
    return true;
  }
  bool Genera_SubTdib(const TRectIG& o, const TRectIG& d, TParamsSubTDib& p) override {
    return interior_->Genera_SubTdib(o, d, p);
  }
  VisorFalso* Interior() const { return static_cast<VisorFalso*>(interior_); }

  TParamsCacheVisor params;

private:
  TVisorGrandesBitmaps* interior_;
};

// Hands out fake viewers of the given size; claims the extensions given as
// plug-in rasters. Registers itself for its lifetime.
class FabricaVisoresFalsa : public TFabricaVisores {
public:
  FabricaVisoresFalsa(int w, int h, std::vector<std::string> raster_plugin = {})
      : w_(w), h_(h), raster_(std::move(raster_plugin)), antes_(Fabrica_Visores()) {
    Set_Fabrica_Visores(this);
  }
  ~FabricaVisoresFalsa() override { Set_Fabrica_Visores(antes_); }
  FabricaVisoresFalsa(const FabricaVisoresFalsa&) = delete;
  FabricaVisoresFalsa& operator=(const FabricaVisoresFalsa&) = delete;

  TVisorGrandesBitmaps* Crea_Visor_ECW() override { return Nuevo("ecw"); }
  TVisorGrandesBitmaps* Crea_Visor_Kartovel_Format() override { return Nuevo("own"); }
  TVisorGrandesBitmaps* Crea_Visor_PlugIn() override { return Nuevo("plugin"); }
  TVisorGrandesBitmaps* Crea_Visor_Cache(TVisorGrandesBitmaps* interior, const TParamsCacheVisor& p) override {
    ++caches;
    ultima_cache = p;
    return new CacheFalsa(interior, p);
  }
  void Tamanyo_Tesela(TVisorGrandesBitmaps&, int& w, int& h) override {
    w = 256;
    h = 192;
  }
  bool Parametros_Cache_PlugIn(TVisorGrandesBitmaps&, TParamsCacheVisor& p) override {
    if (!plugin_pide_cache) return false;
    p.ancho_celda = 64;
    p.alto_celda = 32;
    p.factor = 0.5;
    return true;
  }
  bool EsFicheroRaster(const TStringNomFitx& nombre, bool) override {
    for (const std::string& e : raster_)
      if (nombre.es_extension(e.c_str())) return true;
    return false;
  }

  int creados = 0, caches = 0;
  bool plugin_pide_cache = false;
  bool falla_abre = false;
  TParamsCacheVisor ultima_cache;
  std::string ultima_clase;

private:
  VisorFalso* Nuevo(const char* clase) {
    ++creados;
    ultima_clase = clase;
    auto* v = new VisorFalso(w_, h_, clase);
    v->falla_abre = falla_abre;
    return v;
  }
  int w_, h_;
  std::vector<std::string> raster_;
  TFabricaVisores* antes_;  // the service registered before this one
};

}  // namespace kt_test
