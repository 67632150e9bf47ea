// TVisorKartovelFormat_Cache: the caching wrapper of a large image (an own
// tiled raster file, an ECW or JPEG 2000 image, a plug-in raster). It builds
// a power-of-two pyramid of cells over the inner viewer, asks the inner
// viewer for one cell at a time, and keeps the cells in the global
// multi-threaded cell cache, loading them on the drawing thread or on the
// loader threads.
#pragma once

#include "base/VectorI.hpp"
#include "maps/raster/CapaRaster.hpp"
#include "maps/raster/VisorKartovelFormatBase.hpp"
#include "platform/Export.hpp"

class KT_API TVisorKartovelFormat_Cache : public TVisorKartovelFormat_BASE {
public:
  // Takes `interior` (owned). `disco` is not used.
  TVisorKartovelFormat_Cache(TVisorGrandesBitmaps* interior, int ancho_celda, int alto_celda, bool segundo_plano,
                             double sesgo, bool disco, bool barra_progreso, bool rect_valido, int limite_hilos);
  ~TVisorKartovelFormat_Cache() override;

  // Discards the levels (their cells leave the cache, loads are cancelled
  // and waited for), frees the inner viewer: a closed wrapper is not opened
  // again.
  void Cierra() override;
  // Opens the inner viewer; an image that fits is passed through whole,
  // else the pyramid is built.
  bool Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) override;
  bool Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params) override;
  TColorIG GetPixel(int x, int y) override { return GetPixel(x, y, 1); }
  TColorIG GetPixel(int x, int y, int factor);
  unsigned GetPixelIndex(int x, int y) override { return GetPixelIndex(x, y, 1); }
  unsigned GetPixelIndex(int x, int y, int factor);
  bool Esta_Protegido() const override;
  bool Pregunta_13() const override;
  bool Pregunta_14() const override;
  bool Pregunta_15() const override;
  int Tipo_Remoto() const override;
  // Completeness 0.5 and the file's name while cells load in the
  // background.
  bool Estado_Carga(double& completo, DString& texto) const;
  bool Pregunta_17() const override { return segundo_plano; }
  bool GetPalete(int& n) const override;
  // True for ECW files, else the valid-rectangle flag.
  bool Tiene_Rect_Valido() const override;
  bool Descifra_Tile(uint8_t*, uint32_t&) override { return true; }

  // The level of a ratio with this wrapper's quality bias.
  int Nivel_Ratio(double ratio) const;
  TCapaRaster_BASE* Capa_Para(int nivel) const;
  int Numero_Capas() const { return capas.Numero(); }

  double sesgo;
  bool rect_valido;
  bool piramide_uniforme = false;
  bool piramide_lista = false;
  VectorP<TCapaRaster_BASE> capas;

private:
  TCapaRaster_BASE* Capa_Factor(int factor) const;
};
