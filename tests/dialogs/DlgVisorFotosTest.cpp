// The photo viewer over a headless program window: its size for pictures
// of several shapes, an unreadable file, a second request while it is open,
// a tap closing it, and the reviewed picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "PantallaDialogos.hpp"
#include "base/StringNomFitx.hpp"
#include "platform/Paths.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

void Pon16(std::string& s, uint32_t v) { s += static_cast<char>(v & 0xFF), s += static_cast<char>(v >> 8 & 0xFF); }
void Pon32(std::string& s, uint32_t v) { Pon16(s, v & 0xFFFF), Pon16(s, v >> 16); }

// A 24-bit bottom-up BMP of w x h: a colour gradient with a dark frame and
// a diagonal, so that stretching and centring show.
void EscribeBmp(const std::string& ruta, int w, int h) {
  const int fila = (w * 3 + 3) & ~3;
  std::string s = "BM";
  Pon32(s, 54 + fila * h), Pon32(s, 0), Pon32(s, 54);
  Pon32(s, 40), Pon32(s, w), Pon32(s, h), Pon16(s, 1), Pon16(s, 24), Pon32(s, 0), Pon32(s, fila * h);
  Pon32(s, 2835), Pon32(s, 2835), Pon32(s, 0), Pon32(s, 0);
  for (int y = h - 1; y >= 0; y--) {
    std::string r;
    for (int x = 0; x < w; x++) {
      const bool borde = x < 3 || y < 3 || x >= w - 3 || y >= h - 3 || std::abs(x * h - y * w) < 2 * w;
      r += static_cast<char>(borde ? 40 : 255 * y / h);    // blue
      r += static_cast<char>(borde ? 40 : 160);            // green
      r += static_cast<char>(borde ? 40 : 255 * x / w);    // red
    }
    r.resize(fila, '\0');
    s += r;
  }
  std::ofstream(ruta, std::ios::binary) << s;
}

class DlgVisorFotos : public kt_test::PantallaDialogos {
 protected:
  TStringNomFitx Foto(const std::string& nombre, int w, int h) {
    const std::string ruta = dir.file(nombre);
    if (w > 0) EscribeBmp(ruta, w, h);
    else std::ofstream(ruta, std::ios::binary) << "not a picture";
    return TStringNomFitx(kp::FromSystemPath(ruta).c_str());
  }
  // Pixels of the viewer's client area that are not its black background.
  static int NoNegros() {
    const kp::PixelBuffer& s = Dlg().Superficie();
    int n = 0;
    for (int y = 0; y < s.height; y++)
      for (int x = 0; x < s.width; x++) n += kt_test::Pixel565(s, x, y) != kp::RGBref(0, 0, 0);
    return n;
  }
};

TEST_F(DlgVisorFotos, TheWindowFitsThePicture) {
  struct Caso {
    const char* legend;
    int w, h;       // picture (0: an unreadable file)
    int ancho, alto;  // viewer
    int visibles;     // at least this many pixels drawn over the background
  };
  const Caso casos[] = {
      {"small pictures grow by 1.04 at most", 100, 50, 104, 52, 104 * 52 / 2},
      {"the smaller factor wins, sides at least 50", 2300, 460, 230, 50, 230 * 46 / 2},
      {"a tall picture", 46, 460, 50, 230, 23 * 230 / 2},
      {"an unreadable file shows its error", 0, 0, 230, 230, 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Paso([&] {
      EXPECT_EQ(Dlg().Ancho(), c.ancho);
      EXPECT_EQ(Dlg().Alto(), c.alto);
      EXPECT_EQ(Dlg().AltoTitulo(), 0);
      EXPECT_EQ(Dlg().posicion.left, (240 - c.ancho) / 2);
      EXPECT_EQ(Dlg().posicion.top, (320 - c.alto) / 2);
      Dlg().Pinta();
      EXPECT_GT(NoNegros(), c.visibles);  // the picture, or the error's text
      // A tap anywhere closes the viewer.
      b->Tap(120, 160);
    });
    dialogos.Ejecuta_Dlg_Visor_Fotos(Foto("foto.bmp", c.w, c.h));
    EXPECT_EQ(kd::DialogosAbiertos(), 0);
  }
}

TEST_F(DlgVisorFotos, ASecondRequestOnlyReloads) {
  const TStringNomFitx segunda = Foto("segunda.bmp", 2300, 460);
  Paso([&] {
    EXPECT_EQ(Dlg().Ancho(), 104);
    dialogos.Ejecuta_Dlg_Visor_Fotos(segunda);
    EXPECT_EQ(kd::DialogosAbiertos(), 1);
    // Painted before the reload: no picture, the background only.
    Dlg().Pinta();
    EXPECT_EQ(NoNegros(), 0);
  });
  Paso([&] {
    EXPECT_EQ(Dlg().Ancho(), 230);
    EXPECT_EQ(Dlg().Alto(), 50);
  });
  Escape();
  dialogos.Ejecuta_Dlg_Visor_Fotos(Foto("primera.bmp", 100, 50));
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
  // Closed: a new request opens the viewer again.
  Paso([&] { EXPECT_EQ(Dlg().Ancho(), 230); });
  Escape();
  dialogos.Ejecuta_Dlg_Visor_Fotos(segunda);
}

TEST_F(DlgVisorFotos, EqualsItsReference) {
  ComparaConReferencia("visor_fotos.png");
  Escape();
  dialogos.Ejecuta_Dlg_Visor_Fotos(Foto("foto.bmp", 200, 120));
}

}  // namespace
