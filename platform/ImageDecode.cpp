// PNG and JPEG images decoded in memory. Uses nothing of the system but its
// own header, so that the PNG image plug-in builds this file in as well.
#include "platform/ImageFile.hpp"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <png.h>

namespace kt_platform {
namespace {

bool EsPng(const uint8_t* d, size_t n) {
  static const uint8_t firma[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  return n >= 8 && std::memcmp(d, firma, 8) == 0;
}

bool EsJpeg(const uint8_t* d, size_t n) { return n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF; }

// Refuses sizes of more pixels than the caller's bound (negative: none) or
// whose pixels would exceed the decoded-image limit, each with its text.
bool TamanyoAdmitido(int64_t ancho, int64_t alto, int bytes_pixel, int64_t max_pixeles, std::string& error) {
  if (ancho < 1 || alto < 1) {
    error = "empty image";
    return false;
  }
  const std::string tamanyo = std::to_string(ancho) + " x " + std::to_string(alto) + " pixels";
  if (max_pixeles >= 0 && ancho * alto > max_pixeles) {
    error = "image too large: " + tamanyo;
    return false;
  }
  constexpr int64_t kMB = 1024 * 1024;
  const int64_t bytes = ancho * alto * bytes_pixel;
  if (bytes > kMaxBytesImagenDecodificada) {
    error = "image too large to hold: " + tamanyo + " need " + std::to_string((bytes + kMB - 1) / kMB) +
            " MB, more than " + std::to_string(kMaxBytesImagenDecodificada / kMB) + " MB";
    return false;
  }
  return true;
}

bool DecodificaPng(const uint8_t* datos, size_t n, ImagenDecodificada& imagen, int64_t max_pixeles,
                   std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, datos, n)) {
    error = png.message;
    return false;
  }
  const bool alfa = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = alfa ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const int bytes_pixel = alfa ? 4 : 3;
  if (!TamanyoAdmitido(png.width, png.height, bytes_pixel, max_pixeles, error)) {
    png_image_free(&png);
    return false;
  }
  imagen.pixeles.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, imagen.pixeles.data(), 0, nullptr)) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  imagen.ancho = static_cast<int>(png.width);
  imagen.alto = static_cast<int>(png.height);
  imagen.bits = bytes_pixel * 8;
  return true;
}

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the decoder with the library's message.
struct ErrorJpeg {
  jpeg_error_mgr mgr;
  std::jmp_buf salto;
  char mensaje[JMSG_LENGTH_MAX];
};

void SalidaErrorJpeg(j_common_ptr cinfo) {
  ErrorJpeg* e = reinterpret_cast<ErrorJpeg*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->mensaje);
  std::longjmp(e->salto, 1);
}

void SinAvisoJpeg(j_common_ptr, int) {}

// A progressive file may repeat its scans without end, each one a pass over
// the whole image: the library reads every scan of the file before the
// first row comes out and sets no limit of its own. Real files have about
// ten; past kMaxScansJpeg the decoding fails with its own message.
constexpr int kMaxScansJpeg = 100;

// libjpeg's progress monitor: called at least once per row of blocks of
// every scan while the file is read.
void CuentaScansJpeg(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const int scan = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
  if (scan <= kMaxScansJpeg) return;
  ErrorJpeg* e = reinterpret_cast<ErrorJpeg*>(cinfo->err);
  std::snprintf(e->mensaje, sizeof e->mensaje, "JPEG image of more than %d scans", kMaxScansJpeg);
  std::longjmp(e->salto, 1);
}

// The decoding proper, between setjmp and the library's cleanup. Holds no
// object with a destructor, so that the jump skips none.
bool DecodificaJpegC(jpeg_decompress_struct& cinfo, const uint8_t* datos, size_t n,
                     ImagenDecodificada& imagen, int64_t max_pixeles, std::string& error) {
  jpeg_mem_src(&cinfo, datos, static_cast<unsigned long>(n));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
    error = "CMYK JPEG images are not supported";
    return false;
  }
  cinfo.out_color_space = JCS_EXT_BGR;
  if (!TamanyoAdmitido(cinfo.image_width, cinfo.image_height, 3, max_pixeles, error)) return false;
  jpeg_start_decompress(&cinfo);
  const size_t fila = static_cast<size_t>(cinfo.output_width) * 3;
  imagen.pixeles.resize(fila * cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW p = imagen.pixeles.data() + fila * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &p, 1);
  }
  jpeg_finish_decompress(&cinfo);
  imagen.ancho = static_cast<int>(cinfo.output_width);
  imagen.alto = static_cast<int>(cinfo.output_height);
  imagen.bits = 24;
  return true;
}

bool DecodificaJpeg(const uint8_t* datos, size_t n, ImagenDecodificada& imagen, int64_t max_pixeles,
                    std::string& error) {
  jpeg_decompress_struct cinfo;
  ErrorJpeg err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = SalidaErrorJpeg;
  err.mgr.emit_message = SinAvisoJpeg;
  err.mensaje[0] = 0;
  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progreso{};
  progreso.progress_monitor = CuentaScansJpeg;
  cinfo.progress = &progreso;
  bool ok = false;
  if (setjmp(err.salto) == 0) {
    ok = DecodificaJpegC(cinfo, datos, n, imagen, max_pixeles, error);
  } else {
    error = err.mensaje;
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace

bool DecodificaImagen(const uint8_t* datos, size_t n, ImagenDecodificada& imagen, std::string& error,
                      int64_t max_pixeles) {
  imagen = ImagenDecodificada();
  error.clear();
  bool ok;
  if (EsPng(datos, n)) {
    ok = DecodificaPng(datos, n, imagen, max_pixeles, error);
  } else if (EsJpeg(datos, n)) {
    ok = DecodificaJpeg(datos, n, imagen, max_pixeles, error);
  } else {
    error = "not a PNG or JPEG image";
    ok = false;
  }
  if (!ok) imagen = ImagenDecodificada();
  return ok;
}

}  // namespace kt_platform
