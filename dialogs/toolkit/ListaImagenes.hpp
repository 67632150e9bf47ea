// Image lists: equal square cells cut from one bitmap strip (a BMP file of
// the resource folder, "<number>.bmp"), drawn without a mask colour.
#pragma once

#include <memory>
#include <string>

#include "platform/Export.hpp"

class IDC;
class TDibIG;

namespace kt_dialogos {

class KT_API TListaImagenes {
 public:
  TListaImagenes();
  ~TListaImagenes();
  TListaImagenes(const TListaImagenes&) = delete;
  TListaImagenes& operator=(const TListaImagenes&) = delete;

  // Reads the strip from a file; cells of `ancho` pixels (the strip's
  // height must be at least that). False (and no images) on failure.
  bool Carga(const std::string& fichero, int ancho = 16);
  // Bitmap `numero` of the resource folder (Abre_Carpeta_Recursos).
  bool Carga_Recurso(int numero, int ancho = 16);
  int Cuenta() const { return cuenta_; }
  int Ancho() const { return ancho_; }
  // Draws image i with its top left at (x, y); nothing for an i out of range.
  void Dibuja(IDC& dc, int i, int x, int y) const;

 private:
  std::unique_ptr<TDibIG> dib_;
  int ancho_ = 16;
  int cuenta_ = 0;
};

// The 16-pixel small-icon list of the dialogs (bitmap 126), shared.
KT_API std::shared_ptr<TListaImagenes> Iconos_Pequenos();

}  // namespace kt_dialogos
