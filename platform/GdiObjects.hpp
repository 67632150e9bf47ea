// The drawing objects a device context selects: pens, brushes, fonts and
// bitmaps (DIB sections over their own or borrowed pixel memory).
//
// Objects are made with new (or the Crea functions) and deleted by whoever
// made them, never while a device context has them selected; the stock
// objects live for the whole process and must not be deleted.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Export.hpp"
#include "platform/PixelBuffer.hpp"
#include "platform/Rect.hpp"

namespace kt_platform {

class ContextoDispositivo;

enum class TipoObjeto { kPluma, kBrocha, kFuente, kBitmap };

class KT_API ObjetoGdi {
 public:
  virtual ~ObjetoGdi() = default;
  virtual TipoObjeto Tipo() const = 0;
  bool EsStock() const { return stock_; }

 protected:
  friend KT_API ObjetoGdi* ObjetoStock(int indice);
  bool stock_ = false;
};

// Pen styles 0 to 5 (the program's own styles are drawn by the graphics
// layer, through solid pens).
enum EstiloPluma { kPsSolid = 0, kPsDash = 1, kPsDot = 2, kPsDashDot = 3, kPsDashDotDot = 4, kPsNull = 5 };

// The on and off pieces of a dash style, repeated along a whole polyline:
// dash 18 on 6 off, dot 3 3, dash-dot 9 6 3 6, dash-dot-dot 9 3 3 3 3 3, in
// pixels for one-pixel pens and in pen widths for wider ones. No pieces
// (n = 0) for the other styles, which draw solid.
struct PatronGuiones {
  const int* trozos = nullptr;
  int n = 0;
};
KT_API PatronGuiones PatronDeEstilo(int estilo);

// Walks the pattern along a stretch `largo` long whose start lies `fase`
// into the pattern (pieces `ancho` times their length), calling
// dibuja(desde, paso) for each drawn piece, `desde` measured from the
// stretch's start; `fase` comes back at the stretch's end.
template <class Dibuja>
void Recorre_Guiones(const PatronGuiones& patron, double ancho, double largo, double& fase, Dibuja&& dibuja) {
  double total = 0;
  for (int i = 0; i < patron.n; i++) total += patron.trozos[i] * ancho;
  for (double s = 0; s < largo;) {
    const double f = std::fmod(fase + s, total);
    double fin = 0;
    int trozo = 0;
    for (; trozo < patron.n; trozo++) {
      fin += patron.trozos[trozo] * ancho;
      if (f < fin) break;
    }
    const double paso = std::min(fin - f, largo - s);
    if ((trozo & 1) == 0) dibuja(s, paso);
    s += paso;
  }
  fase += largo;
}

class KT_API Pluma : public ObjetoGdi {
 public:
  // Widths below 1 draw one pixel wide; unknown styles draw solid.
  Pluma(int estilo_pluma, int ancho_pluma, ColorRef color_pluma)
      : estilo(estilo_pluma), ancho(ancho_pluma), color(color_pluma) {}
  TipoObjeto Tipo() const override { return TipoObjeto::kPluma; }
  const int estilo, ancho;
  const ColorRef color;
};

class KT_API Brocha : public ObjetoGdi {
 public:
  explicit Brocha(ColorRef color_brocha) : color(color_brocha) {}
  TipoObjeto Tipo() const override { return TipoObjeto::kBrocha; }
  const ColorRef color;
  bool Nula() const { return nula_; }

 private:
  friend KT_API ObjetoGdi* ObjetoStock(int indice);
  bool nula_ = false;
};

// What a font is asked to be; the text renderer (platform/TextDrawing.hpp)
// chooses the face that fits it.
struct DescripcionFuente {
  int32_t alto = 0;   // [pixels] character height; 0: the renderer's default
  int32_t ancho = 0;  // [pixels] average width; 0: from the height
  int32_t escapement = 0, orientacion = 0;
  int32_t peso = 0;  // 400 normal, 700 bold
  bool cursiva = false, subrayado = false, tachado = false;
  uint8_t juego_caracteres = 0;
  uint8_t calidad = 0;  // output quality; kCalidadSinSuavizado: never anti-aliased
  std::wstring cara;    // face name
};
constexpr uint8_t kCalidadSinSuavizado = 3;

class KT_API Fuente : public ObjetoGdi {
 public:
  explicit Fuente(const DescripcionFuente& d) : descripcion(d) {}
  TipoObjeto Tipo() const override { return TipoObjeto::kFuente; }
  const DescripcionFuente descripcion;
};

// A bitmap: a DIB section whose pixels the program reaches directly and
// device contexts draw into. A bitmap is selected into at most one memory
// device context at a time.
class KT_API Bitmap : public ObjetoGdi {
 public:
  // Largest pixel memory a bitmap may have [bytes].
  static constexpr int64_t kMaxBytes = 256LL * 1024 * 1024;

  // A DIB section of width x |height| pixels, bottom-up for a positive
  // height and top-down for a negative one, pixels zeroed; for 1 to 8 bits
  // the colour table takes the given entries (blue in the lowest byte; the
  // rest of the table black; a null table gives greys). Null for a depth
  // other than 1, 2, 4, 8, 16, 24, 32, an empty size, or more than kMaxBytes.
  static std::unique_ptr<Bitmap> CreaDibSeccion(int width, int height, int bits,
                                                const uint32_t* colores = nullptr, int num_colores = 0);
  // A bitmap of the screen's format (16-bit RGB565, top-down).
  static std::unique_ptr<Bitmap> CreaCompatible(int width, int height);
  // A bitmap over memory the caller owns and keeps alive (same descriptor
  // rules; null when the descriptor is not valid).
  static std::unique_ptr<Bitmap> Envuelve(const PixelBuffer& memoria);

  ~Bitmap() override;
  TipoObjeto Tipo() const override { return TipoObjeto::kBitmap; }

  const PixelBuffer& Pixeles() const { return buffer_; }
  // The colour table (palette depths), entries writable in place.
  uint32_t* Colores() { return colores_.empty() ? nullptr : colores_.data(); }
  int NumColores() const { return static_cast<int>(colores_.size()); }
  // The memory device context it is selected into, if any.
  ContextoDispositivo* Contexto() const { return dc_; }

 private:
  friend class ContextoDispositivo;
  friend KT_API ObjetoGdi* ObjetoStock(int indice);
  Bitmap() = default;
  PixelBuffer buffer_;
  std::vector<uint8_t> memoria_;
  std::vector<uint32_t> colores_;
  ContextoDispositivo* dc_ = nullptr;
};

// Stock objects by the platform's numbers: 0 white brush, 1 light grey,
// 2 grey, 3 dark grey, 4 black brush, 5 null brush, 6 white pen, 7 black
// pen, 8 null pen, 13 the system font; 100 the 1 x 1 monochrome bitmap a
// new memory device context starts with. Null for any other number.
KT_API ObjetoGdi* ObjetoStock(int indice);
constexpr int kStockBitmapInicial = 100;

}  // namespace kt_platform
