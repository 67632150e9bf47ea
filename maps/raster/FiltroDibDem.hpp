// The bitmap filters of the raster maps.
//
// TFiltroDibDem turns a bitmap of 16-bit terrain heights (the image of an
// elevation model) into a 16-bit RGB565 picture: each height takes the
// colour of the hypsometric ramp (Colores_Hipsometricos), darkened or
// lightened by a north-south shading, optionally crossed by contour lines
// that continue across cell borders when the neighbouring cells are given.
// TFiltroDibNocturno halves the brightness of 8- and 24-bit map images
// while night vision is on.
//
// Both read their settings on every application: "Salto_Color_Todo_DEM",
// "Sombreado_Todo_DEM" and "Pintar_Curvas_Nivel_DEM" (section "DEM"),
// "Vision_Nocturna" (section "Windows").
//
// Threads: any; the elevation filter holds the ramp's lock for a whole
// application, so cells loaded on several threads are coloured one at a
// time with one consistent ramp.
#pragma once

#include <cstdint>

#include "graphics/bitmaps/FiltroDib.hpp"
#include "platform/Export.hpp"

class KT_API TFiltroDibDem : public TFiltroDib {
public:
  // `little_endian`: heights are stored least significant byte first (0:
  // big-endian, each value is byte-swapped). `divisor`: the shading
  // divisor (500 for elevation models). A height equal to `no_data` is
  // taken as -1.
  TFiltroDibDem(bool little_endian, int divisor, int no_data)
      : little_endian_(little_endian ? 1 : 0), divisor_(divisor), no_data_(no_data) {}

  // Contours on and a colour step above 5.
  bool Quiere_Vecinos() const override;
  // False when the source is not a 16-bit bitmap.
  bool Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const* vecinos) override;
  // Always 24 (the destination itself is 16 bits per pixel).
  int Test_Salida(const TDibIG&) const override { return 24; }
  // The destination's depth.
  int Bits_Salida() const override { return 16; }

  // The stored value as a height: swapped for big-endian data, the
  // no-data value as -1.
  int Altura(const uint8_t* celda) const;
  // The height quantised by the colour step `salto` (0 or 1: unchanged);
  // heights that round to 0 or 1 but are at least 1 become 2.
  int Cuantiza(int v, int salto) const;
  // Brightness out of 256 of a pixel whose upper and lower neighbours hold
  // the heights a and b: 256 - clamp(256 (a - b) / divisor + 100, 0, 256).
  static int Brillo(int a, int b, int divisor);

private:
  unsigned char little_endian_;
  int divisor_;
  int no_data_;
};

class KT_API TFiltroDibNocturno : public TFiltroDib {
public:
  bool Quiere_Vecinos() const override { return false; }
  // 8 bits: the pixels with every palette entry halved; 24 bits: every
  // byte halved. False for other depths and while night vision is off.
  bool Aplica(const TDibIG& origen, TDibIG& destino, const TDibIG* const* vecinos) override;
  // The source's bits per pixel while night vision is on, else -1.
  int Test_Salida(const TDibIG& origen) const override;
};

// The engine's night filter (a global object of the engine library).
extern KT_API TFiltroDibNocturno Filtro_Nocturno;
