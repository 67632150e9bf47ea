/*
 * Supplies what viewers of cell pyramids have in common: a placeholder bitmap, a progress bar, a
 * request to filter cells again and a cap on the level ratio. The constructor makes the
 * placeholder if no earlier viewer has, and the global cell lock guards it. The cap has to be
 * applied to a ratio before a level is chosen from it.
 */
#include "maps/raster/VisorKartovelFormatBase.hpp"

#include <cmath>

#include "base/DString.hpp"
#include "base/TMatriz3.hpp"
#include "base/vector2D.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "maps/raster/CacheCeldas.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/GlobalesRaster.hpp"

namespace {

// [pixels] side of the default bitmap.
constexpr int kLadoDibDefecto = 64;

}  // namespace

TVisorKartovelFormat_BASE::TVisorKartovelFormat_BASE() { Dib_Defecto(); }

TVisorKartovelFormat_BASE::~TVisorKartovelFormat_BASE() { fichero.Cierra(); }

TDibIG& TVisorKartovelFormat_BASE::Dib_Defecto() {
  TCriticalSectionQOREntra guarda(TBlockerCelda::Lock());
  // Test and creation share one hold of the lock, so two threads cannot both build the bitmap, and
  // it is stored only once painted.
  if (!Dib_Defecto_Visor_Raster) {
    auto dib = std::make_unique<TDibIG>();
    dib->Crea(kLadoDibDefecto, kLadoDibDefecto, 16);
    dib->SetAllPixels(TColoresIG::F_LtGray());
    Dib_Defecto_Visor_Raster = std::move(dib);
  }
  return *Dib_Defecto_Visor_Raster;
}

void TVisorKartovelFormat_BASE::Actualiza_Filtro() {
  if (!entero && cache) cache->Marca_Filtros(this);
}

bool TVisorKartovelFormat_BASE::Descifra_Tile(uint8_t*, uint32_t&) { return true; }

void TVisorKartovelFormat_BASE::Pinta_Progreso(IDC& dc, const TRectIG& destino, double completo,
                                              const DString& texto) const {
  const int cx = (destino.left + destino.right) / 2, cy = (destino.top + destino.bottom) / 2;
  const int w = (destino.right - destino.left) / 4;
  if (barra_progreso) {
    dc.SetPen(TColorIG(0, 0, 0), 6, 0);
    dc.MoveTo(cx - w, cy);
    dc.LineTo(cx + w, cy);
    dc.SetPen(TColoresIG::F_LtRed(), 4, 0);
    dc.MoveTo(cx - w, cy);
    // For a destination 100 pixels wide w is 25, so completo = 0.5 ends the red line at cx,
    // halfway along the black one.
    dc.LineTo(cx - w + static_cast<int>(2 * w * completo), cy);
  }
  if (!texto.IsEmpty()) dc.TextOut(cx - w, cy - 20, texto.c_str());
}

// If 10 destination pixels at the window's centre cover 20 image pixels, the cap is 8: a ratio of
// 12 becomes 8 and one of 5 stays. Without a matrix, a device context or an inverse the ratio
// comes back unchanged.
double TVisorKartovelFormat_BASE::Limita_Ratio_Matriz(double ratio, const TParamsSubTDib& params) const {
  TMatriz3 inversa;
  if (!params.matriz || !params.dc || !params.matriz->Inversa(inversa)) return ratio;
  const TRectIG cliente = params.dc->GetClientRect();
  const double cx = (cliente.left + cliente.right) / 2.0, cy = (cliente.top + cliente.bottom) / 2.0;
  const vector3D a = inversa * vector3D(cx, cy, 1.0), b = inversa * vector3D(cx + 10.0, cy, 1.0);
  // A z this close to zero puts the point at infinity, and dividing by it would give a meaningless
  // cap.
  if (std::fabs(a.z) < 1e-12 || std::fabs(b.z) < 1e-12) return ratio;
  const double tope = 0.4 * (vector2D(a.x / a.z, a.y / a.z) - vector2D(b.x / b.z, b.y / b.z)).norma();
  return ratio >= tope ? tope : ratio;
}
