// The device-independent bitmap of the whole system: map tiles and images,
// icons, skin images, the 16-bit back buffers of the views and the output
// of the image readers.
//
// A TDibIG holds a Windows DIB: a BITMAPINFOHEADER, the three colour masks
// of 16-bit bit-field bitmaps, a colour table of up to 256 entries and the
// pixel memory. Rows are padded to 32 bits; a positive height is a
// bottom-up bitmap (the platform's default), a negative one top-down.
// Depths 1, 2, 4 and 8 bits use the colour table; 16 bits are RGB565 (red
// in the top five bits); 24 and 32 bits store blue, green, red (and a
// fourth byte, the alpha of 32-bit images).
//
// BMP files: 14-byte file header, a 40-byte BITMAPINFOHEADER or 12-byte
// OS/2 1.x core header, the masks of bit-field bitmaps, the colour table,
// the rows. Uncompressed, bit-field and run-length (RLE8, RLE4) files are
// read; run-length rows are decoded as they are read.
//
// The pixel memory belongs to a DIB section of the platform's drawing layer
// (Get_HBITMAP), so device contexts draw into it (Get_memDC).
//
// Limits: a bitmap's pixel memory never exceeds kMaxBytesDib bytes; sizes
// are computed in 64 bits.
//
// A bitmap belongs to one thread at a time and has no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/context/ColorIG.hpp"
#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"

class CGapiSurfaceAQOR;
class CGapiSurfaceQOR;
class DString;
class TBitmapIG;
class TFicheroQOR;
class TFiltroDib;
class TMonitorProc;
class TParamsSubTDib;
class TPointIG;
class TRectIG;
class TStringNomFitx;
namespace kt_platform {
class Bitmap;
class ContextoDispositivo;
class ObjetoGdi;
struct ImagenDecodificada;
}  // namespace kt_platform

// Largest pixel memory of one bitmap [bytes].
constexpr int64_t kMaxBytesDib = 256LL * 1024 * 1024;

// Compression values of the header.
enum : uint32_t { kDibRGB = 0, kDibRLE8 = 1, kDibRLE4 = 2, kDibBitFields = 3 };

// The platform's BITMAPINFOHEADER, field for field (40 bytes in files).
struct TBitmapInfoHeaderIG {
  uint32_t biSize = 0;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // < 0: rows top-down
  uint16_t biPlanes = 0;
  uint16_t biBitCount = 0;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;  // [bytes] of pixel rows
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

// One colour-table entry in the platform's order.
struct KT_API TRgbQuadIG {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;

  TRgbQuadIG() = default;
  TRgbQuadIG(const TColorIG& c) { *this = c; }
  operator TColorIG() const { return TColorIG(rgbRed, rgbGreen, rgbBlue); }
  TRgbQuadIG& operator=(const TColorIG& c);
  // Red, green and blue only.
  bool operator==(const TColorIG& c) const;
  // The entry as a 32-bit table word, blue in the lowest byte.
  uint32_t Palabra() const;
};

// Header, masks and colour table as one owned copy.
struct TInfoDibIG {
  TBitmapInfoHeaderIG bmiHeader;
  uint32_t mascaras[3] = {0, 0, 0};  // red, green, blue of bit-field bitmaps
  TRgbQuadIG bmiColors[256];
};

// Colour-table entries of a depth: 2, 16, 256 for 1, 4, 8 bits; 0 for 16,
// 24, 32; -1 for any other.
KT_API long NColors(int bits);

class KT_API TDibIG {
public:
  TDibIG();
  // Only empties the bitmap: platform bitmaps are not adopted.
  TDibIG(TBitmapIG* bitmap, bool flag1, bool flag2);
  virtual ~TDibIG();
  TDibIG(const TDibIG&) = delete;
  TDibIG& operator=(const TDibIG&) = delete;

  // Virtual operations, in the order the system's table has them.
  virtual int Width() const;
  virtual int Height() const;  // signed; 0 without a header
  virtual TColorIG GetPixel(int x, int y) const;
  virtual TColorIG GetPixel_Ex(int x, int y, TParamsSubTDib& params) const;
  virtual void Deletea();
  virtual bool Genera_SubTdib2(TRectIG& deseado, TRectIG& origen, TParamsSubTDib& params);
  virtual bool EsDinamico() const { return false; }
  virtual int Bits_Per_Pixel() const;  // 0 without a header
  // A new[] array the caller delete[]s: the table words for depths up to
  // 8 bits (n of them); for deeper bitmaps n = 0 and a copy of the three
  // masks when there are masks, else null.
  virtual uint32_t* GetPalete(int& n) const;
  virtual void Aplica_Filtro(TFiltroDib* filtro);
  virtual void ResetFiltro() {}
  virtual void SetTransparentColor(const TColorIG&, unsigned char) {}

  // Sizes.
  static int ScanBytes(int width, int bits);  // bytes of one padded row
  int AHeight() const;                        // |Height()|
  int LineSizeBytes() const;                  // the override when > 0, else ScanBytes
  int64_t BitsSize() const;                   // ScanBytes × |height|
  int64_t MemoriaUsada() const;               // width × |height| × bits / 8
  void Modifica_Bytes_Fila(int bytes) { bytes_fila_ = bytes; }

  // The held DIB.
  TBitmapInfoHeaderIG* GetInfo() const { return info_; }
  TBitmapInfoHeaderIG* Get_BITMAPINFOHEADER() const { return info_; }
  uint32_t* GetMascaras() const { return mascaras_; }
  uint8_t* GetBits() const { return bits_; }
  unsigned short Usage() const { return usage_; }
  TRgbQuadIG* GetPallete() const { return paleta_; }
  int NumColoresPaleta() const { return n_colores_; }
  // The DIB section (the platform's bitmap over these pixels), its colour
  // table brought up to date with this bitmap's; null without pixels.
  kt_platform::Bitmap* Get_HBITMAP() const;
  // A memory device context with the section selected, made on first use
  // (with the resolution of `dc` when given) and kept until Deletea; each
  // call brings the section's colour table up to date. Null without pixels
  // or when the section is selected elsewhere.
  kt_platform::ContextoDispositivo* Get_memDC(const kt_platform::ContextoDispositivo* dc);
  // The pixels for the drawing layer (device contexts, blits); an invalid
  // descriptor without pixels. Its colour table is a copy taken at the
  // call, valid until the next call or until the bitmap changes.
  kt_platform::PixelBuffer Buffer_Pixeles() const;
  // Start of row y in memory order (row 0 is the first row of the pixel
  // memory); null outside 0..|height| - 1 or without pixels.
  uint8_t* Fila(int y) const;

  // Creation.
  bool Crea(int width, int height, int bits, int colores = 0, const uint32_t* paleta = nullptr);
  bool Crea_Info2(int width, int height, int bits, int colores, const uint32_t* paleta, bool) {
    return Crea(width, height, bits, colores, paleta);
  }
  // Creates, then uses `pixeles` (kept by the caller, at least |height| rows
  // of `bytes_fila` bytes) as the pixel memory. False when `bytes_fila` is
  // shorter than a row.
  bool Crea3(int width, int height, int bits, int colores, const uint32_t* paleta, void* pixeles,
             int bytes_fila);
  bool Crea_de_Bitmap(TBitmapIG*) {
    Deletea();
    return true;
  }
  bool Crea_de_hBitmap(void*) {
    Deletea();
    return true;
  }
  // PNG and JPEG files through the platform's image loader; 24 bits, or 32
  // (blue, green, red, alpha) for images with an alpha channel. The error
  // is "error in loadImageFile " and the extension.
  bool Crea_Usando_SHLoadImageFile(const TStringNomFitx& nombre, DString& error);
  // The same from a PNG or JPEG file held in memory (n bytes); false when
  // it cannot be decoded.
  bool Crea_Imagen_Memoria(const uint8_t* datos, size_t n);
  bool Asigna(const TDibIG& otro);
  // Exchanges everything but the kit surfaces and the colour word.
  void Swap(TDibIG& otro);

  // BMP files.
  static bool Lee_Cabecera_File_BMP(const TStringNomFitx& nombre, int& width, int& height, int& bits);
  bool ReadFile_BMP(const TStringNomFitx& nombre, DString& error, TMonitorProc* monitor);
  bool Read_BMP_FicheroQOR(TFicheroQOR& f, bool con_cabecera_fichero, DString& error,
                           TMonitorProc* monitor);
  bool Save_BMP_FicheroQOR(TFicheroQOR& f, bool con_cabecera_fichero, TMonitorProc* monitor);

  // Pixels and palette. Outside the bitmap reads give black or 0 and writes
  // are ignored.
  unsigned GetPixelIndex(int x, int y) const;
  void SetPixel(int x, int y, unsigned valor);
  void SetPixelIndex(int x, int y, unsigned valor) { SetPixel(x, y, valor); }
  void SetPixel(int x, int y, const TColorIG& c);
  void SetAllPixels(const TColorIG& c);
  void SetAllBytes(unsigned valor);
  int IndexColorPal(const TColorIG& c, bool cercano) const;
  void Crea_Paleta_Grises();
  void SetColorIndex(int i, const TColorIG& c);
  bool EsSoloGrises() const;
  void Invierte_Rojo_Azul();

  // Conversions between depths.
  void ConvertDIB_Bits(int bits);
  void ConvertDIB_Bits(int bits, TDibIG& salida) const;
  void ConvertDIB_24_16();
  void ConvertDIB_32_16();
  void ConvertDIB_16_24();
  void ConvertDIB_32_24();
  void ConvierteDIB_Pal_24();
  void ConvierteDIB_Pal_24(TDibIG& salida) const;
  void ConvierteDIB_Pal_32();
  void ConvertDIB_Grises(TDibIG& salida) const;
  void ConvertDIB_16_32() {}
  void ConvertDIB_24_32() {}
  void Descomprime() {}

  // Kit surfaces over the pixel memory (SuperficiesDib.hpp). A 32-bit
  // bitmap gets an alpha surface; any other is first converted to 16 bits
  // and gets a 16-bit surface keyed with `clave` when given. True, and
  // nothing done, when either surface exists; true also when the depth
  // cannot take a surface (none is made then).
  bool CreateSurfaceGDW(const TColorIG* clave = nullptr, int palabra1 = -1, int palabra2 = -1);
  // The alpha surface of a 32-bit bitmap; with `convierte` each blue,
  // green, red, alpha pixel is first rewritten as (RGB565 << 16) | alpha.
  bool CreateSurfaceGDWa(bool convierte, int palabra1 = -1, int palabra2 = -1);
  void SetBkColorAlpha(const TColorIG&) {}
  CGapiSurfaceQOR* Superficie() const { return superficie_; }
  CGapiSurfaceAQOR* SuperficieAlfa() const { return superficie_alfa_; }

  // Geometry (DibIGGeometria.cpp). Coordinates count memory rows, as
  // GetPixel does.
  // Rows brought to the order asked (bottom-up or top-down).
  void SetYDirection(bool bottom_up);
  // Moves the pixel memory by dy rows and dx pixels (8 bits and more).
  void Desplaza(int dx, int dy);
  // Rows of `r`'s width from `origen` at `desde` into `r` of this bitmap;
  // false when the depths differ. The caller keeps both areas inside.
  bool CopiaBits(const TRectIG& r, const TPointIG& desde, const TDibIG& origen);
  // `salida` becomes the rectangle of this bitmap (a 16-bit bitmap gives 24).
  bool Copia_Trozo(TDibIG& salida, const TRectIG& r) const;
  // `salida` becomes the source rectangle sampled down to the wanted size
  // (never enlarged); false when `monitor` cancels.
  bool Genera_SubTdib_dir(const TRectIG& deseado, const TRectIG& origen, TDibIG& salida, bool flag,
                          TMonitorProc* monitor);
  // Nearest-pixel copy of the source rectangle of `origen` into `destino`.
  bool StretchDIBits(const TRectIG& destino, const TRectIG& origen, const TDibIG& fuente);
  // [bytes] of a copy turned by `angulo` [radians]; -1 without a header.
  int Tamanyo_Girado(double angulo) const;
  // This bitmap becomes `origen` turned by `angulo` [radians] in the box
  // around it; outside the source it holds `clave` (rellena_fuera) on
  // `fondo`. The kit road converts both bitmaps to 16 bits.
  bool Copia_Girando(TDibIG& origen, double angulo, const TColorIG& clave, bool rellena_fuera, const TColorIG& fondo,
                     TMonitorProc* monitor);
  // This bitmap becomes the one-bit mask of `origen`: 1 where its colour is
  // `color` (those pixels of `origen` are set to black), else 0.
  void Crea_Mascara(TDibIG& origen, const TColorIG& c);

  // Not used by the class itself.
  int color = -1;

protected:
  // Creates the pixel memory from a header (with the masks and colour
  // table in `info`) and adopts a copy of it. False when the header is not
  // one this bitmap can hold or the memory cannot be had.
  bool InfoFromHeader(const TInfoDibIG& info);
  // Takes a decoded image of the platform's loader (rows top-down).
  bool Crea_de_Imagen(const kt_platform::ImagenDecodificada& imagen);

private:
  void Verifica_Paleta_Negro();
  bool Dentro(int x, int y) const;
  void Enlaza();
  void LiberaMemDC();
  // Reading steps of Read_BMP_FicheroQOR.
  // `comprimido`: the header's size of run-length data (0: unknown).
  bool LeeCabeceraInfo(TFicheroQOR& f, TInfoDibIG& info, bool& os2, uint32_t& comprimido, DString& error);
  bool LeeMascarasYTabla(TFicheroQOR& f, TInfoDibIG& info, bool os2, int64_t antes_pixeles,
                         DString& error);
  void NormalizaMascaras();
  // The converted copy of a bitmap of 16 bits or more as a new bitmap of
  // `bits`; false when it cannot be made.
  bool ConvierteProfundo(int bits);
  // The kit surfaces follow the pixel memory after it changed hands.
  void ReataSuperficies();
  void LiberaSuperficies();

  CGapiSurfaceQOR* superficie_ = nullptr;       // kit surface (owned)
  CGapiSurfaceAQOR* superficie_alfa_ = nullptr; // alpha kit surface (owned)
  int reservado_ = 0;
  TBitmapInfoHeaderIG* info_ = nullptr;  // into cabecera_
  uint32_t* mascaras_ = nullptr;         // into cabecera_, 16-bit bit-field bitmaps
  uint8_t* bits_ = nullptr;              // pixel memory
  unsigned short usage_ = 0;
  unsigned short usage2_ = 0;
  TRgbQuadIG* paleta_ = nullptr;  // into cabecera_
  int n_colores_ = 0;
  unsigned short palabra_ = 0;
  int bytes_fila_ = -1;  // row length override [bytes]; -1: ScanBytes
  std::unique_ptr<kt_platform::Bitmap> seccion_;  // DIB section: owns the pixels unless they are the caller's
  std::unique_ptr<TInfoDibIG> cabecera_;
  kt_platform::ObjetoGdi* objeto_previo_ = nullptr;  // what mem_dc_ held before the section
  std::unique_ptr<kt_platform::ContextoDispositivo> mem_dc_;
  mutable uint32_t colores_buffer_[256];  // table words handed out by Buffer_Pixeles
};
