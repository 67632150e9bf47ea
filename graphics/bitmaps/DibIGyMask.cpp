/*
 * Loads symbols with a transparent colour, turns them, and keeps the icon records they can come
 * from. A bitmap file is keyed by its corner pixel; an icon is decoded by TIconIG, and Toma_Icono
 * then paints its masked pixels in a free colour, so both kinds end as image_ keyed by color_.
 * Set_Angulo_Giro puts a turned copy in girado_, and the size and bitmap accessors answer from it
 * while it exists.
 */
#include "graphics/bitmaps/DibIGyMask.hpp"

#include <cmath>
#include <vector>

#include "base/DString.hpp"
#include "base/FicheroQOR.hpp"
#include "graphics/bitmaps/LectorICO.hpp"

// TDibIGyMask

bool TDibIGyMask::Lee(const TStringNomFitx& nombre, DString& error) {
  nombre_ = nombre;
  if (nombre.es_extension("ico")) return LeeICO(nombre, error);
  if (!nombre.es_extension("bmp") && !nombre.es_extension("MBM")) return false;
  if (!image_.ReadFile_BMP(nombre, error, nullptr)) return false;
  image_.SetYDirection(false);
  // The key has to be known before CreateSurfaceGDW, which receives it.
  Calcula_MaskColor_Transparente();
  image_.CreateSurfaceGDW(&color_);
  return true;
}

namespace {

// A key colour that no visible pixel of the image has, also once both are
// brought to 16 bits (the kit surfaces key in RGB565).
TColorIG ClaveLibre(const TDibIG& imagen, const TDibIG& mascara) {
  static const TColorIG candidatas[] = {TColorIG(255, 0, 255), TColorIG(0, 255, 255), TColorIG(255, 255, 0),
                                        TColorIG(1, 254, 3),   TColorIG(129, 2, 253)};
  for (const TColorIG& c : candidatas) {
    bool usada = false;
    // Stops at the first visible pixel (mask index 0) that matches. Comparing at 16 bits catches
    // colours that merge there: (1, 254, 3) loses its low bits and equals pure green.
    for (int y = 0; y < imagen.AHeight() && !usada; ++y)
      for (int x = 0; x < imagen.Width() && !usada; ++x)
        usada = mascara.GetPixelIndex(x, y) == 0 && imagen.GetPixel(x, y).Col16bits() == c.Col16bits();
    if (!usada) return c;
  }
  // When every candidate is in use the first serves anyway, and visible pixels of that colour
  // count as key.
  return candidatas[0];
}

}  // namespace

bool TDibIGyMask::LeeICO(const TStringNomFitx& nombre, DString&) {
  nombre_ = nombre;
  TIconIG icono;
  const bool existe = icono.Carga(nombre, 0);
  // The result is ignored: a file that exists but holds no readable image still gives true, with
  // image_ and mask_ emptied. Es_Vacio tells the two cases apart.
  Toma_Icono(icono);
  return existe;
}

bool TDibIGyMask::Toma_Icono(const TIconIG& icono) {
  // The accessors prefer girado_, so a copy left here would go on showing the previous symbol.
  delete girado_;
  girado_ = nullptr;
  angulo_ = 0.0;
  icono.Get_Dibs(image_, mask_);
  if (image_.Bits_Per_Pixel() == 0) return false;
  // The transparent pixels take a key colour of their own, so the symbol
  // draws keyed like the bitmap symbols.
  color_ = ClaveLibre(image_, mask_);
  for (int y = 0; y < image_.AHeight(); ++y)
    for (int x = 0; x < image_.Width(); ++x)
      if (mask_.GetPixelIndex(x, y)) image_.SetPixel(x, y, color_);
  image_.CreateSurfaceGDW(&color_);
  return true;
}

void TDibIGyMask::Calcula_MaskColor_Transparente() {
  color_ = image_.GetPixel(image_.Width() - 1, image_.AHeight() - 1);
}

bool TDibIGyMask::Set_Angulo_Giro(double angulo) {
  // Compared with the last angle applied, which small changes leave alone, so they add up: from 0,
  // a call with 0.015 does nothing and a following 0.03 turns the symbol.
  if (std::fabs(angulo - angulo_) < 0.02) return true;
  delete girado_;
  girado_ = nullptr;
  angulo_ = angulo;
  if (std::fabs(angulo) < 0.02) return true;
  girado_ = new TDibIGyMask();
  girado_->color_ = color_;
  // Turned from the unturned image_ each time, so losses from successive turns do not build up.
  // Only the image is turned; the copy's transparency rests on its key colour.
  return girado_->image_.Copia_Girando(image_, angulo, color_, true, TColorIG(), nullptr);
}

int TDibIGyMask::Width() const { return girado_ ? girado_->image_.Width() : image_.Width(); }
int TDibIGyMask::Height() const { return girado_ ? girado_->image_.Height() : image_.Height(); }
int TDibIGyMask::AHeight() const { return girado_ ? girado_->image_.AHeight() : image_.AHeight(); }
TDibIG& TDibIGyMask::Dib() { return girado_ ? girado_->image_ : image_; }
const TDibIG& TDibIGyMask::Dib() const { return girado_ ? girado_->image_ : image_; }
TDibIG& TDibIGyMask::Mask() { return girado_ ? girado_->mask_ : mask_; }

void TDibIGyMask::Deletea() {
  delete girado_;
  girado_ = nullptr;
  image_.Deletea();
  mask_.Deletea();
}

// TIconIG

TIconIG::TIconIG(const TStringNomFitx& nombre, int) { (void)nombre.Verifica_Existencia_Archivo(); }

TIconIG::TIconIG(const TIconIG& o) { CopiaDe(o); }

TIconIG& TIconIG::operator=(const TIconIG& o) {
  // Without this test, self-assignment would delete the bitmaps it is about to copy.
  if (this != &o) {
    Deletea();
    CopiaDe(o);
  }
  return *this;
}

namespace {

TDibIG* CopiaBitmap(const TDibIG* d) {
  if (!d) return nullptr;
  auto* copia = new TDibIG();
  copia->Asigna(*d);
  return copia;
}

}  // namespace

// Overwrites the pointers without deleting, so the icon must be new or just emptied. The bitmaps
// are duplicated, but handle_ is shared with the source.
void TIconIG::CopiaDe(const TIconIG& o) {
  palabra = o.palabra;
  handle_ = o.handle_;
  palabra1 = o.palabra1;
  palabra2 = o.palabra2;
  imagen = CopiaBitmap(o.imagen);
  mascara = CopiaBitmap(o.mascara);
  imagen_girada = CopiaBitmap(o.imagen_girada);
  mascara_girada = CopiaBitmap(o.mascara_girada);
}

bool TIconIG::Carga(const TStringNomFitx& nombre, int) {
  Deletea();
  if (!nombre.Verifica_Existencia_Archivo()) return false;
  // Icon files are small: read whole, up to 4 MB (256 × 256 at 32 bits in
  // several sizes fits well within).
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) return true;
  const int64_t tam = f.FileSize64();
  // Checked before the size is used for the allocation and narrowed to int.
  if (tam <= 0 || tam > 4 * 1024 * 1024) return true;
  std::vector<uint8_t> bytes(static_cast<size_t>(tam));
  if (!f.LeeBytes(bytes.data(), static_cast<int>(tam))) return true;
  // Decoded into separate bitmaps, so the icon gets both image and mask or neither.
  auto* img = new TDibIG();
  auto* masc = new TDibIG();
  DString error;
  if (Decodifica_ICO(bytes.data(), bytes.size(), *img, *masc, error)) {
    imagen = img;
    mascara = masc;
  } else {
    delete img;
    delete masc;
  }
  return true;
}

void TIconIG::Deletea() {
  delete imagen;
  delete mascara;
  delete imagen_girada;
  delete mascara_girada;
  // Clears the pointers just deleted; otherwise the destructor would delete them again.
  Init_Giros();
}

// On an icon that still owns bitmaps this loses them; Deletea is the call that frees.
void TIconIG::Init_Giros() {
  palabra1 = palabra2 = 0;
  imagen = mascara = imagen_girada = mascara_girada = nullptr;
}

bool TIconIG::Get_Dibs(TDibIG& img, TDibIG& mask) const {
  const TDibIG* i = imagen_girada ? imagen_girada : imagen;
  // Chosen by the turned image, not the turned mask, so an image is never paired with the mask of
  // the other position.
  const TDibIG* m = imagen_girada ? mascara_girada : mascara;
  if (i) img.Asigna(*i);
  else img.Deletea();
  if (m) mask.Asigna(*m);
  else mask.Deletea();
  return true;
}
