// Symbols drawn with one colour left transparent (waypoint icons, the
// position arrow, skin glyphs): TDibIGyMask, a bitmap with its transparent
// colour and, when turned, a turned copy of itself; and TIconIG, the icon
// record of a waypoint symbol, which knows whether its file exists and can
// hand out up to two image and mask pairs.
//
// One thread at a time (the user-interface thread, where symbols are drawn).
#pragma once

#include <cstdint>

#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Export.hpp"

class DString;
class TIconIG;

class KT_API TDibIGyMask {
 public:
  TDibIGyMask() = default;
  ~TDibIGyMask() { Deletea(); }
  TDibIGyMask(const TDibIGyMask&) = delete;
  TDibIGyMask& operator=(const TDibIGyMask&) = delete;

  // Reads a "bmp" or "MBM" file (top-down, 16 bits, keyed by its
  // bottom-right pixel) or an "ico" file (LeeICO); false with the reader's
  // error for a failed read, false with `error` untouched for any other
  // extension.
  bool Lee(const TStringNomFitx& nombre, DString& error);
  // True when the icon file exists; its image, when it has one, becomes
  // the image (its transparent pixels in a key colour no visible pixel
  // has, which becomes the transparent colour) and the mask.
  bool LeeICO(const TStringNomFitx& nombre, DString& error);
  // The icon's image and mask become this symbol's, keyed as LeeICO keys
  // them (unturned); false when the icon holds no image.
  bool Toma_Icono(const TIconIG& icono);
  // The transparent colour becomes the image's bottom-right pixel.
  void Calcula_MaskColor_Transparente();
  // Turns the symbol by `angulo` [radians]: a turned copy is made (or
  // dropped below 0.02 rad); changes under 0.02 rad do nothing.
  bool Set_Angulo_Giro(double angulo);

  // Of the turned copy when there is one, else of the symbol itself.
  int Width() const;
  int Height() const;
  int AHeight() const;
  TDibIG& Dib();
  TDibIG& Mask();
  const TDibIG& Dib() const;
  bool Es_Vacio() const { return image_.Bits_Per_Pixel() == 0; }

  // Drops the turned copy and empties image and mask.
  void Deletea();

  double angulo() const { return angulo_; }
  const TColorIG& color_transparente() const { return color_; }
  void Set_Color_Transparente(const TColorIG& c) { color_ = c; }
  const TStringNomFitx& nombre() const { return nombre_; }
  TDibIGyMask* girado() const { return girado_; }

 private:
  double angulo_ = 0.0;  // [radians]
  TColorIG color_;       // transparent colour, black at first
  TStringNomFitx nombre_;
  TDibIG image_;
  TDibIG mask_;
  TDibIGyMask* girado_ = nullptr;  // owned turned copy
};

class KT_API TIconIG {
 public:
  TIconIG() = default;
  // An empty icon: the file's existence is looked up and not kept.
  TIconIG(const TStringNomFitx& nombre, int numero);
  virtual ~TIconIG() { Deletea(); }
  // Deep copies: each icon owns its own bitmaps.
  TIconIG(const TIconIG& o);
  TIconIG& operator=(const TIconIG& o);

  virtual void* GetHandle() const { return handle_; }

  // Empties the icon, then reads the file's image nearest 32 × 32 pixels
  // (LectorICO.hpp) as image and mask; true when the file exists, even
  // when it holds no image that can be read (the icon stays empty then).
  // There are no platform icon handles: Cargado stays false.
  bool Carga(const TStringNomFitx& nombre, int numero);
  bool CargaDibs() { return false; }
  void Vacia() { Deletea(); }
  // Deletes the four bitmaps, clears them and the two words before them.
  void Deletea();
  // Clears the two words and the four pointers without deleting.
  void Init_Giros();
  bool Cargado() const { return handle_ != nullptr; }
  // The turned pair when there is a turned image, else the plain pair,
  // copied into the two bitmaps (an absent one empties its bitmap). True.
  bool Get_Dibs(TDibIG& imagen, TDibIG& mascara) const;

  uint16_t palabra = 0;
  void* handle_ = nullptr;  // the icon handle, none unless set
  int palabra1 = 0, palabra2 = 0;
  TDibIG* imagen = nullptr;  // owned
  TDibIG* mascara = nullptr;
  TDibIG* imagen_girada = nullptr;
  TDibIG* mascara_girada = nullptr;

 private:
  void CopiaDe(const TIconIG& o);
};
