// Device context state: selection, colours and modes, clipping, pixels and
// the clipped, mixed spans every drawing call ends in.
#include "platform/DeviceContext.hpp"

#include <algorithm>

#include "platform/DeviceContextInternal.hpp"
#include "platform/PixelAccess.hpp"
#include "platform/TextDrawing.hpp"

namespace kt_platform {

namespace {
// Keeps the state of a drawing context and carries pixel writes through it. Selection swaps
// borrowed pointers, and a non-stock bitmap also points back at its context, so whichever of the
// two is destroyed first can undo the link. Drawing turns a colour into a raw pixel value of the
// target once, then SpanValor limits each run to the target and the clip and applies the mix mode
// on request. Text is handed to one renderer shared by every context.
DibujanteTexto* dibujante_texto = nullptr;
}

void Registra_DibujanteTexto(DibujanteTexto* d) { dibujante_texto = d; }
DibujanteTexto* DibujanteTextoRegistrado() { return dibujante_texto; }

// Puts the stock bitmap back into the context that still has this one selected, so its bitmap_
// never dangles and Destino can keep dereferencing it.
Bitmap::~Bitmap() {
  if (dc_) {
    dc_->bitmap_ = static_cast<Bitmap*>(ObjetoStock(kStockBitmapInicial));
  }
}

ContextoDispositivo::ContextoDispositivo()
    : memoria_(true),
      pluma_(static_cast<Pluma*>(ObjetoStock(7))),
      brocha_(static_cast<Brocha*>(ObjetoStock(0))),
      fuente_(static_cast<Fuente*>(ObjetoStock(13))),
      bitmap_(static_cast<Bitmap*>(ObjetoStock(kStockBitmapInicial))) {}

// bitmap_ stays null here: Destino reads destino_, and Selecciona refuses bitmaps before touching
// bitmap_.
ContextoDispositivo::ContextoDispositivo(const PixelBuffer& destino)
    : memoria_(false),
      destino_(destino),
      pluma_(static_cast<Pluma*>(ObjetoStock(7))),
      brocha_(static_cast<Brocha*>(ObjetoStock(0))),
      fuente_(static_cast<Fuente*>(ObjetoStock(13))) {}

ContextoDispositivo::~ContextoDispositivo() {
  // A bitmap may outlive its context; clearing the link keeps its destructor from writing into a
  // dead one.
  if (bitmap_ && !bitmap_->EsStock()) bitmap_->dc_ = nullptr;
}

void ContextoDispositivo::Redirige(const PixelBuffer& destino) {
  if (!memoria_) destino_ = destino;
}

const PixelBuffer& ContextoDispositivo::Destino() const { return memoria_ ? bitmap_->buffer_ : destino_; }

ObjetoGdi* ContextoDispositivo::Selecciona(ObjetoGdi* o) {
  if (!o) return nullptr;
  ObjetoGdi* antes = nullptr;
  switch (o->Tipo()) {
    case TipoObjeto::kPluma:
      antes = pluma_;
      pluma_ = static_cast<Pluma*>(o);
      break;
    case TipoObjeto::kBrocha:
      antes = brocha_;
      brocha_ = static_cast<Brocha*>(o);
      break;
    case TipoObjeto::kFuente:
      antes = fuente_;
      fuente_ = static_cast<Fuente*>(o);
      break;
    case TipoObjeto::kBitmap: {
      auto* b = static_cast<Bitmap*>(o);
      if (!memoria_ || (b->dc_ && b->dc_ != this)) return nullptr;
      antes = bitmap_;
      // Unlinking the old bitmap comes before linking the new one, so selecting the same bitmap
      // again ends with its link set.
      if (!bitmap_->EsStock()) bitmap_->dc_ = nullptr;
      bitmap_ = b;
      if (!b->EsStock()) b->dc_ = this;
      break;
    }
  }
  return antes;
}

ColorRef ContextoDispositivo::SetTextColor(ColorRef c) {
  // After the swap the parameter holds the previous colour, which is what gets returned.
  std::swap(color_texto_, c);
  return c;
}

ColorRef ContextoDispositivo::SetBkColor(ColorRef c) {
  std::swap(color_fondo_, c);
  return c;
}

int ContextoDispositivo::SetBkMode(int modo) {
  if (modo != kTransparente && modo != kOpaco) return 0;
  std::swap(modo_fondo_, modo);
  return modo;
}

int ContextoDispositivo::SetROP2(int modo) {
  // Mezcla uses mode - 1 as a four-bit table, so 1 to 16 covers exactly the tables 0 to 15.
  if (modo < 1 || modo > 16) return 0;
  std::swap(rop2_, modo);
  return modo;
}

int ContextoDispositivo::SetPolyFillMode(int modo) {
  if (modo != kAlternado && modo != kSinuoso) return 0;
  std::swap(modo_relleno_, modo);
  return modo;
}

int ContextoDispositivo::SelectClipRgn(const Region* r) {
  // An empty region still counts as a clip and blocks all drawing; only null lifts the limit.
  hay_clip_ = r != nullptr;
  if (r)
    clip_ = *r;
  else
    clip_.Vacia();
  return hay_clip_ ? clip_.TipoRegion() : Region::kSimple;
}

Rect ContextoDispositivo::GetClipBox() const {
  const PixelBuffer& d = Destino();
  const Rect todo{0, 0, d.width, d.height};
  if (!hay_clip_) return todo;
  Region r(todo);
  r.Combina(r, clip_, Region::kAnd);
  return r.Caja();
}

bool ContextoDispositivo::Dentro(int x, int y) const {
  const PixelBuffer& d = Destino();
  if (!d.Valido() || x < 0 || y < 0 || x >= d.width || y >= d.height) return false;
  return !hay_clip_ || clip_.Contiene(x, y);
}

// The mix mode as a truth table: bit (2 P + D) of (mode - 1) is the result
// for pen bit P over destination bit D, applied to every bit of the values.
uint32_t ContextoDispositivo::Mezcla(uint32_t p, uint32_t d) const {
  // For kR2XorPen (7), t is 6, binary 0110: the terms ~p & d and p & ~d are joined, giving p ^ d.
  // For kR2CopyPen (13), t is 12 and the two terms with p add up to p itself.
  const unsigned t = static_cast<unsigned>(rop2_ - 1);
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  // The complements set bits above the pixel's depth, so the result is cut to the bits a value can
  // hold.
  return r & MascaraValor(Destino().bits);
}

void ContextoDispositivo::SpanValor(int y, int x0, int x1, uint32_t valor, bool con_rop) {
  const PixelBuffer& d = Destino();
  if (!d.Valido() || y < 0 || y >= d.height) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, d.width);
  auto pinta = [&](int a, int b) {
    // Copy mode needs no read of the old pixel, so Mezcla is skipped for it.
    for (int x = a; x < b; x++)
      PonValor(d, x, y, con_rop && rop2_ != kR2CopyPen ? Mezcla(valor, LeeValor(d, x, y)) : valor);
  };
  if (!hay_clip_) return pinta(x0, x1);
  // Clip rectangles must not overlap, or a mode such as xor would change a shared pixel twice.
  for (const Rect& c : clip_.Rects())
    if (y >= c.top && y < c.bottom) pinta(std::max(x0, c.left), std::min(x1, c.right));
}

// Row i of the mask is target row caja.top + i. Runs must already be merged by Normaliza, since an
// overlap would be mixed twice.
void ContextoDispositivo::AplicaMascara(const Mascara& m, uint32_t valor) {
  for (size_t i = 0; i < m.filas.size(); i++)
    for (const auto& [x0, x1] : m.filas[i]) SpanValor(m.caja.top + static_cast<int>(i), x0, x1, valor, true);
}

ColorRef ContextoDispositivo::SetPixel(int x, int y, ColorRef c) {
  if (!Dentro(x, y)) return kColorInvalido;
  const PixelBuffer& d = Destino();
  const uint32_t v = ValorDeColor(d, c);
  PonValor(d, x, y, v);
  // Converting back from the stored value shows the caller any rounding by the target's depth.
  return ColorDeValor(d, v);
}

ColorRef ContextoDispositivo::GetPixel(int x, int y) const {
  const PixelBuffer& d = Destino();
  // Tests the target alone instead of calling Dentro, because reading ignores the clip.
  if (!d.Valido() || x < 0 || y < 0 || x >= d.width || y >= d.height) return kColorInvalido;
  return LeeColor(d, x, y);
}

void ContextoDispositivo::MezclaPixel(int x, int y, ColorRef c) {
  if (!Dentro(x, y)) return;
  SpanValor(y, x, x + 1, ValorDeColor(Destino(), c), true);
}

void ContextoDispositivo::FillRect(const Rect& r, const Brocha* brocha) {
  if (!brocha || brocha->Nula()) return;
  const PixelBuffer& d = Destino();
  const uint32_t v = ValorDeColor(d, brocha->color);
  const int y1 = std::min(r.bottom, d.height);
  // Rows are limited here so a huge rectangle costs no empty passes; SpanValor limits the columns.
  for (int y = std::max(r.top, 0); y < y1; y++) SpanValor(y, r.left, r.right, v, false);
}

bool ContextoDispositivo::TextOut(int x, int y, const std::wstring& texto) {
  return dibujante_texto && dibujante_texto->Dibuja(*this, x, y, texto);
}

bool ContextoDispositivo::GetTextExtent(const std::wstring& texto, int& ancho, int& alto) const {
  ancho = alto = 0;
  return dibujante_texto && dibujante_texto->Extension(*this, texto, ancho, alto);
}

}  // namespace kt_platform
