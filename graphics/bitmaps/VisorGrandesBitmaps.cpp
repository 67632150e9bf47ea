/*
 * Answers single-pixel reads of a large image from a cached strip of full-width rows. A read
 * outside the strip has Genera_SubTdib render a new one starting at the requested row, and the
 * pixel is then taken relative to the strip's corner. Reading downwards row by row therefore
 * reuses a strip, while jumping about renders again.
 */
#include "graphics/bitmaps/VisorGrandesBitmaps.hpp"

#include <algorithm>

#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"

// Constructor and destructor are defined here because the unique_ptr needs the complete
// TDibIGformat, which the header only declares.
TVisorGrandesBitmaps::TVisorGrandesBitmaps() = default;
TVisorGrandesBitmaps::~TVisorGrandesBitmaps() = default;

bool TVisorGrandesBitmaps::Genera_SubTdib(const TRectIG&, const TRectIG&, TParamsSubTDib&) { return false; }

bool TVisorGrandesBitmaps::Cabe_Entero() const { return ancho < kLadoMaxEntero && AHeight() < kLadoMaxEntero; }

bool TVisorGrandesBitmaps::Pinta_Entero(TDibIG& destino) {
  TParamsSubTDib params;
  params.dib = &destino;
  const TRectIG r(0, 0, ancho, AHeight());
  return Genera_SubTdib(r, r, params);
}

bool TVisorGrandesBitmaps::EnTira(int x, int y) const {
  return tira_ && x >= rect_tira_.left && x <= rect_tira_.right && y >= rect_tira_.top && y <= rect_tira_.bottom;
}

void TVisorGrandesBitmaps::RenderizaTira(int y, TParamsSubTDib& params) {
  tira_ = std::make_unique<TDibIGformat>();
  // A width of 4000 gives 32 rows. The inner max avoids dividing by zero, the outer one keeps one
  // row for widths above kPixelesTira.
  const int filas = std::max(1, kPixelesTira / std::max(1, ancho));
  rect_tira_ = TRectIG(0, y, ancho, std::min(y + filas - 1, AHeight()));
  params.dib = tira_.get();
  // Pixels are read from it: every cell now, none left to a background load.
  params.multithread = false;
  Genera_SubTdib(rect_tira_, TRectIG(0, 0, ancho, filas), params);
}

TColorIG TVisorGrandesBitmaps::GetPixel(int x, int y) {
  TParamsSubTDib params;
  return GetPixel_Ex(x, y, params);
}

TColorIG TVisorGrandesBitmaps::GetPixel_Ex(int x, int y, TParamsSubTDib& params) {
  if (!EnTira(x, y)) {
    // The strip goes into the bitmap, never onto the caller's context.
    params.dc = nullptr;
    params.coloca_celdas = false;
    RenderizaTira(y, params);
    // Takes the strip's last row out of the cached range unless the strip reaches the image's end;
    // a later read there starts a new strip.
    if (rect_tira_.bottom < AHeight() - 1) --rect_tira_.bottom;
  }
  return tira_->GetPixel(x - rect_tira_.left, y - rect_tira_.top);
}

unsigned TVisorGrandesBitmaps::GetPixelIndex(int x, int y) {
  if (!EnTira(x, y)) {
    TParamsSubTDib params;
    RenderizaTira(y, params);
  }
  return tira_->GetPixelIndex(x - rect_tira_.left, y - rect_tira_.top);
}
