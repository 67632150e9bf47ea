// TVisorGrandesBitmaps: the base of the viewers of images too large to hold
// in memory (ECW and JPEG 2000 images, the own tiled raster format, rasters
// served by map plug-ins, and the cell caches that wrap them). A viewer
// renders any region on demand; the base keeps the image size, decides
// whether an image is small enough to read whole, serves single pixels from
// a cached horizontal strip, and carries the filter to apply.
//
// The concrete viewers belong to the raster maps; the image reader
// (TDibIGformat) attaches them to a bitmap.
//
// One thread at a time; TDibIGformat serialises the region rendering of all
// viewers.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/context/ColorIG.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Export.hpp"

class DString;
class TDibIG;
class TDibIGformat;
class TFiltroDib;
class TMonitorProc;
class TParamsSubTDib;
class TStringNomFitx;

// Images of this many pixels or more along either side stay dynamic.
constexpr int kLadoMaxEntero = 1100;
// [pixels] rendered at once for single-pixel reads.
constexpr int kPixelesTira = 128000;

class KT_API TVisorGrandesBitmaps {
public:
  TVisorGrandesBitmaps();
  // Deletes the strip.
  virtual ~TVisorGrandesBitmaps();
  TVisorGrandesBitmaps(const TVisorGrandesBitmaps&) = delete;
  TVisorGrandesBitmaps& operator=(const TVisorGrandesBitmaps&) = delete;

  // Virtual operations, in the order of the system's table.
  virtual void Cierra() {}
  // Opens the image and sets width and height; each viewer opens its own.
  virtual bool Abre(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor) = 0;
  // Renders the source rectangle of the image into the target rectangle
  // (of params.dib or params.dc). The base renders nothing.
  virtual bool Genera_SubTdib(const TRectIG& origen, const TRectIG& destino, TParamsSubTDib& params);
  // True when width and |height| are both below kLadoMaxEntero.
  virtual bool Cabe_Entero() const;
  virtual bool Pregunta_05() const { return false; }
  virtual int Bits_Per_Pixel() const = 0;
  // 0 local, 2 declared remote, 3 fetched over HTTP; a local viewer answers 0.
  virtual int Tipo_Remoto() const { return 0; }
  virtual TColorIG GetPixel(int x, int y);
  // Through the strip (see Strip); `params` is reused for the rendering.
  virtual TColorIG GetPixel_Ex(int x, int y, TParamsSubTDib& params);
  virtual unsigned GetPixelIndex(int x, int y);
  // Stores the filter (not owned).
  virtual void Aplica_Filtro(TFiltroDib* filtro) { filtro_ = filtro; }
  virtual void ResetFiltro() { filtro_ = nullptr; }
  // Queries whose answers belong to the concrete viewers; the base says no.
  virtual bool Esta_Protegido() const { return false; }
  virtual bool Pregunta_13() const { return false; }
  virtual bool Pregunta_14() const { return false; }
  virtual bool Pregunta_15() const { return false; }
  virtual bool Pregunta_16() const { return false; }
  virtual bool Pregunta_17() const { return false; }
  virtual bool Pregunta_18() const { return false; }
  virtual void Gancho_19() {}
  virtual bool GetPalete(int& n) const {
    n = 0;
    return false;
  }

  // Renders the whole image, source and target (0, 0, width, |height|),
  // into `destino`.
  bool Pinta_Entero(TDibIG& destino);

  int Width() const { return ancho; }
  int Height() const { return alto; }
  int AHeight() const { return alto < 0 ? -alto : alto; }
  TFiltroDib* Filtro() const { return filtro_; }
  // The cached strip and its rectangle (bounds included); null before the
  // first pixel read.
  const TDibIGformat* Tira() const { return tira_.get(); }
  const TRectIG& Rect_Tira() const { return rect_tira_; }

  int32_t ancho = 0;   // [pixels], set by the viewer when it opens an image
  int32_t alto = 0;    // [pixels]; negative for a top-down image
  bool utilizable = false;  // set by the image reader when attached dynamically

private:
  bool EnTira(int x, int y) const;
  // Renders the strip that starts at row y; `params` names it as target.
  void RenderizaTira(int y, TParamsSubTDib& params);

  std::unique_ptr<TDibIGformat> tira_;
  TRectIG rect_tira_;
  TFiltroDib* filtro_ = nullptr;
};
