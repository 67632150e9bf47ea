// GIF decoding: the block structure, the LZW data and the line writer.
#include "graphics/bitmaps/LectorGIF.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

constexpr int kBloqueFichero = 16384;  // [bytes] read from the file at once
constexpr int kMaxCodigos = 4096;      // 12-bit codes
// Largest image taken [pixels]: the bitmap is made before any data is
// decoded, so a damaged size must not claim memory the data cannot fill.
constexpr int64_t kMaxPixelesGIF = 4096LL * 4096;

// Decoding ends: a code or a line the image cannot take.
constexpr int kFinCodigoMalo = -30;    // a code above the next free slot
constexpr int kFinTamanyoCodigo = -20; // code size outside 2..9
constexpr int kFinLineaFuera = -1;     // more lines than the image has

constexpr unsigned kMascaras[13] = {0,     1,     3,     7,     0xF,   0x1F,  0x3F,
                                    0x7F,  0xFF,  0x1FF, 0x3FF, 0x7FF, 0xFFF};

// Bytes of the file through the read buffer; -1 at the end.
class LectorBytes {
public:
  explicit LectorBytes(TFicheroQOR& f) : f_(f), buffer_(kBloqueFichero + 1) {}

  int Byte() {
    if (pos_ >= lleno_ && !Rellena()) return -1;
    return buffer_[pos_++];
  }
  // n bytes into p; false when the file ends first.
  bool Bytes(uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) {
      const int b = Byte();
      if (b < 0) return false;
      p[i] = static_cast<uint8_t>(b);
    }
    return true;
  }

private:
  bool Rellena() {
    const int64_t quedan = f_.FileSize64() - f_.PosActual64();
    const int n = static_cast<int>(std::clamp<int64_t>(quedan, 0, kBloqueFichero));
    if (n == 0 || !f_.LeeBytes(buffer_.data(), n)) return false;
    buffer_[n] = 255;  // a reader that overshoots a short block sees an end marker
    lleno_ = n;
    pos_ = 0;
    return true;
  }

  TFicheroQOR& f_;
  std::vector<uint8_t> buffer_;
  int lleno_ = 0;
  int pos_ = 0;
};

// Writes decoded lines into the bitmap, bottom-up, plain or interlaced.
class EscritorLineas {
public:
  EscritorLineas(TDibIG& dib, bool entrelazado)
      : dib_(dib), alto_(dib.AHeight()), fila_(alto_ - 1), entrelazado_(entrelazado) {}

  // The line of n pixels (one byte each, packed here in place); 0, or
  // kFinLineaFuera when the image has no line left.
  int Escribe(uint8_t* pixeles, int n) {
    const int bytes = Empaqueta(pixeles, n);
    int fila;
    if (entrelazado_) {
      if (linea_ >= alto_) return kFinLineaFuera;
      fila = alto_ - linea_ - 1;
      SiguienteLineaEntrelazada();
    } else {
      if (fila_ < 0) return kFinLineaFuera;
      fila = fila_--;
    }
    std::memcpy(dib_.Fila(fila), pixeles, static_cast<size_t>(std::min(bytes, dib_.LineSizeBytes())));
    return 0;
  }

private:
  int Empaqueta(uint8_t* p, int n) const {
    const int bits = dib_.Bits_Per_Pixel();
    if (bits == 4) {
      for (int i = 0; i < n; i += 2)
        p[i / 2] = static_cast<uint8_t>((p[i] & 15) << 4 | (i + 1 < n ? p[i + 1] & 15 : 0));
      return (n + 1) / 2;
    }
    if (bits == 1) {
      for (int i = 0; i < n; i += 8) {
        uint8_t b = 0;
        for (int k = 0; k < 8; ++k) b = static_cast<uint8_t>(b << 1 | (i + k < n ? p[i + k] & 1 : 0));
        p[i / 8] = b;
      }
      return (n + 7) / 8;
    }
    return n;
  }

  // Passes: every 8th line from 0, every 8th from 4, every 4th from 2,
  // every 2nd from 1; past the fourth the line stays beyond the image.
  void SiguienteLineaEntrelazada() {
    linea_ += paso_;
    while (linea_ >= alto_ && pasada_ < 3) {
      if (pasada_ > 0) paso_ /= 2;
      ++pasada_;
      linea_ = paso_ / 2;
    }
  }

  TDibIG& dib_;
  int alto_;
  int fila_;  // next row of a plain image
  bool entrelazado_;
  int linea_ = 0;  // next image line of an interlaced image
  int paso_ = 8;
  int pasada_ = 0;
};

// The LZW data of one image.
class DecodificadorLZW {
public:
  DecodificadorLZW(LectorBytes& in, EscritorLineas& out, int ancho) : in_(in), out_(out), ancho_(ancho) {}

  // 0 at the end code or at the end of the data; a negative end code.
  int Decodifica() {
    const int size = in_.Byte();
    if (size < 2 || size > 9) return kFinTamanyoCodigo;
    clear_ = 1 << size;
    fin_ = clear_ + 1;
    primer_libre_ = fin_ + 1;
    tamanyo_ = size;
    Reinicia();
    linea_.assign(static_cast<size_t>(ancho_) + 1, 0);
    int r = Bucle();
    if (r == 0 && n_linea_ > 0) r = out_.Escribe(linea_.data(), n_linea_);
    return r;
  }

private:
  void Reinicia() {
    ancho_codigo_ = tamanyo_ + 1;
    tope_ = 1 << ancho_codigo_;
    libre_ = primer_libre_;
  }

  int Bucle() {
    int previo = 0, primero = 0;
    for (;;) {
      int c = Codigo();
      if (c < 0 || c == fin_) return 0;
      if (c == clear_) {
        Reinicia();
        do c = Codigo(); while (c == clear_);
        if (c < 0 || c == fin_) return 0;
        if (c > libre_) return kFinCodigoMalo;
        if (c == libre_) c = 0;
        previo = primero = c;
        if (const int r = Pixel(static_cast<uint8_t>(c)); r != 0) return r;
        continue;
      }
      if (c > libre_) return kFinCodigoMalo;
      int sp = 0, codigo = c;
      if (codigo == libre_) {  // the previous string followed by its own first pixel
        pila_[sp++] = static_cast<uint8_t>(primero);
        codigo = previo;
      }
      while (codigo >= primer_libre_) {
        if (sp >= kMaxCodigos - 1) return kFinCodigoMalo;
        pila_[sp++] = sufijo_[codigo];
        codigo = prefijo_[codigo];
      }
      pila_[sp++] = static_cast<uint8_t>(codigo);
      if (libre_ < tope_) {
        sufijo_[libre_] = static_cast<uint8_t>(codigo);
        prefijo_[libre_] = static_cast<uint16_t>(previo);
        ++libre_;
      }
      if (libre_ >= tope_ && ancho_codigo_ < 12) {
        tope_ <<= 1;
        ++ancho_codigo_;
      }
      primero = codigo;
      previo = c;
      while (sp > 0) {
        if (const int r = Pixel(pila_[--sp]); r != 0) return r;
      }
    }
  }

  int Pixel(uint8_t p) {
    linea_[static_cast<size_t>(n_linea_++)] = p;
    if (n_linea_ < ancho_) return 0;
    n_linea_ = 0;
    return out_.Escribe(linea_.data(), ancho_);
  }

  // The next code, -1 at the end of the data.
  int Codigo() {
    while (n_bits_ < ancho_codigo_) {
      const int b = ByteBloque();
      if (b < 0) return -1;
      bits_ |= static_cast<uint32_t>(b) << n_bits_;
      n_bits_ += 8;
    }
    const int c = static_cast<int>(bits_ & kMascaras[ancho_codigo_]);
    bits_ >>= ancho_codigo_;
    n_bits_ -= ancho_codigo_;
    return c;
  }

  // The next byte of the data sub-blocks, -1 at the terminator or the end.
  int ByteBloque() {
    if (quedan_ == 0) {
      const int n = in_.Byte();
      if (n <= 0) return -1;
      quedan_ = n;
    }
    --quedan_;
    return in_.Byte();
  }

  LectorBytes& in_;
  EscritorLineas& out_;
  int ancho_;
  int tamanyo_ = 0, clear_ = 0, fin_ = 0, primer_libre_ = 0;
  int ancho_codigo_ = 0, tope_ = 0, libre_ = 0;
  uint32_t bits_ = 0;
  int n_bits_ = 0;
  int quedan_ = 0;  // bytes left in the current sub-block
  std::vector<uint8_t> linea_;
  int n_linea_ = 0;
  uint8_t pila_[kMaxCodigos];
  uint8_t sufijo_[kMaxCodigos];
  uint16_t prefijo_[kMaxCodigos];
};

uint16_t Palabra16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

int BitsDeEntradas(int n) { return n < 3 ? 1 : n <= 16 ? 4 : 8; }

// Skips data sub-blocks up to the terminator; false at the end of the file.
bool SaltaSubBloques(LectorBytes& in) {
  for (;;) {
    const int n = in.Byte();
    if (n < 0) return false;
    if (n == 0) return true;
    for (int i = 0; i < n; ++i)
      if (in.Byte() < 0) return false;
  }
}

// n bytes of a block, then its sub-blocks; false at the end of the file.
bool SaltaDatosExtension(LectorBytes& in, int n) {
  for (int i = 0; i < n; ++i)
    if (in.Byte() < 0) return false;
  return SaltaSubBloques(in);
}

// An extension block after its "!"; false at the end of the file.
bool LeeExtension(LectorBytes& in, int& transparente) {
  const int etiqueta = in.Byte();
  if (etiqueta < 0) return false;
  if (etiqueta == 0xF9) {
    const int n = in.Byte();
    if (n < 0) return false;
    if (n != 4) return SaltaDatosExtension(in, n);
    uint8_t gce[4];
    if (!in.Bytes(gce, 4)) return false;
    if (gce[0] & 1) transparente = gce[3];
  }
  return SaltaSubBloques(in);
}

// The image after its ",": set-up of the bitmap and its LZW data. False
// when it cannot be had or its codes are damaged.
bool LeeImagen(LectorBytes& in, TDibIG& dib, const uint8_t* global, int n_global, int transparente) {
  uint8_t d[9];
  if (!in.Bytes(d, 9)) return false;
  const int ancho = Palabra16(d + 4), alto = Palabra16(d + 6);
  const uint8_t flags = d[8];
  std::vector<uint8_t> rgb(global, global + 3 * n_global);
  int n = n_global;
  if (flags & 0x80) {
    n = 1 << ((flags & 7) + 1);
    rgb.resize(static_cast<size_t>(3 * n));
    if (!in.Bytes(rgb.data(), 3 * n)) return false;
  }
  if (ancho < 1 || alto < 1 || static_cast<int64_t>(ancho) * alto > kMaxPixelesGIF) return false;
  uint32_t tabla[256];
  const int bits = BitsDeEntradas(n);
  bool creado;
  dib.Deletea();  // Crea keeps a bitmap of the same size with its old table
  if (rgb.empty()) {  // no colour table: the grey ramp of the depth
    creado = dib.Crea(ancho, alto, bits);
  } else {
    const int entradas = Tabla_Colores_GIF(rgb.data(), n, transparente, tabla);
    creado = dib.Crea(ancho, alto, bits, entradas, tabla);
  }
  if (!creado) return false;
  dib.SetAllBytes(0);
  EscritorLineas escritor(dib, (flags & 0x40) != 0);
  DecodificadorLZW lzw(in, escritor, ancho);
  return lzw.Decodifica() != kFinCodigoMalo;
}

}  // namespace

int Tabla_Colores_GIF(const uint8_t* rgb, int n, int transparente, uint32_t tabla[256]) {
  n = std::clamp(n, 0, 256);
  for (int i = 0; i < n; ++i)
    tabla[i] = static_cast<uint32_t>(rgb[3 * i]) << 16 | static_cast<uint32_t>(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
  if (transparente < 0) return n;
  constexpr uint32_t kBlanco = 0xFFFFFF;
  const bool hay_blanco = std::find(tabla, tabla + n, kBlanco) != tabla + n;
  std::fill(tabla + n, tabla + 256, kBlanco);
  if (!hay_blanco) tabla[255] = kBlanco;
  return 256;
}

bool Decodifica_GIF(TFicheroQOR& f, TDibIG& dib) {
  LectorBytes in(f);
  uint8_t cabecera[13];
  if (!in.Bytes(cabecera, 13) || std::memcmp(cabecera, "GIF8", 4) != 0) return false;
  const uint8_t flags = cabecera[10];
  const int n_global = (flags & 0x80) ? 1 << ((flags & 7) + 1) : 0;
  std::vector<uint8_t> global(static_cast<size_t>(3 * n_global));
  if (!in.Bytes(global.data(), 3 * n_global)) return false;
  int transparente = -1;
  for (;;) {
    const int b = in.Byte();
    if (b == '!') {
      if (!LeeExtension(in, transparente)) return false;
    } else if (b == ',') {
      // Only the first image is read.
      return LeeImagen(in, dib, global.data(), n_global, transparente);
    } else {
      return false;  // trailer, garbage or end of file before any image
    }
  }
}

bool Lee_GIF_Dib(const TStringNomFitx& nombre, TDibIG& dib, DString& error) {
  TFicheroQOR f;
  if (!f.Abre(nombre, FQ_READ | FQ_BINARY)) {
    error = "Error opening gif:";
    error += nombre.c_str();
    return false;
  }
  try {
    if (Decodifica_GIF(f, dib)) return true;
    error = "Error 2 opening gif ";
  } catch (const TErrorQOR&) {
    throw;
  } catch (...) {
    error = "Error 3 opening gif ";
  }
  error += nombre.c_str();
  return false;
}

