#include "graphics/bitmaps/DibIGyMask.hpp"

#include <cmath>

#include "base/DString.hpp"

// TDibIGyMask

bool TDibIGyMask::Lee(const TStringNomFitx& nombre, DString& error) {
  nombre_ = nombre;
  if (nombre.es_extension("ico")) return LeeICO(nombre, error);
  if (!nombre.es_extension("bmp") && !nombre.es_extension("MBM")) return false;
  if (!image_.ReadFile_BMP(nombre, error, nullptr)) return false;
  image_.SetYDirection(false);
  Calcula_MaskColor_Transparente();
  image_.CreateSurfaceGDW(&color_);
  return true;
}

bool TDibIGyMask::LeeICO(const TStringNomFitx& nombre, DString&) {
  nombre_ = nombre;
  TIconIG icono;
  const bool existe = icono.Carga(nombre, 0);
  icono.Get_Dibs(image_, mask_);
  return existe;
}

void TDibIGyMask::Calcula_MaskColor_Transparente() {
  color_ = image_.GetPixel(image_.Width() - 1, image_.AHeight() - 1);
}

bool TDibIGyMask::Set_Angulo_Giro(double angulo) {
  if (std::fabs(angulo - angulo_) < 0.02) return true;
  delete girado_;
  girado_ = nullptr;
  angulo_ = angulo;
  if (std::fabs(angulo) < 0.02) return true;
  girado_ = new TDibIGyMask();
  girado_->color_ = color_;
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
  return nombre.Verifica_Existencia_Archivo();
}

void TIconIG::Deletea() {
  delete imagen;
  delete mascara;
  delete imagen_girada;
  delete mascara_girada;
  Init_Giros();
}

void TIconIG::Init_Giros() {
  palabra1 = palabra2 = 0;
  imagen = mascara = imagen_girada = mascara_girada = nullptr;
}

bool TIconIG::Get_Dibs(TDibIG& img, TDibIG& mask) const {
  const TDibIG* i = imagen_girada ? imagen_girada : imagen;
  const TDibIG* m = imagen_girada ? mascara_girada : mascara;
  if (i) img.Asigna(*i);
  else img.Deletea();
  if (m) mask.Asigna(*m);
  else mask.Deletea();
  return true;
}
