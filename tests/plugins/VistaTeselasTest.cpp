// A tile map opened by the engine as an image (plug-in list, plug-in
// viewer, cell cache, the PNG plug-in for the tile files) and drawn as an
// 800 x 480 view from the loopback tile service.
#include <gtest/gtest.h>

#include <string>

#include "ProgramaPlugIns.hpp"
#include "ServidorTeselas.hpp"
#include "TestSupport.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/GeometriaIG.hpp"
#include "platform/Paths.hpp"
#include "platform/RegistryStore.hpp"

namespace {

// Pixel (x, y) with y counted from the top of the picture.
TColorIG Pixel(const TDibIG& dib, int x, int y) {
  return dib.GetPixel(x, dib.Height() > 0 ? dib.AHeight() - 1 - y : y);
}

TEST(VistaTeselas, EachTileIsDrawnWhereItsXAndYPutIt) {
  kt_test::ProgramaPlugIns prog;
  prog.Anyade_PNG();
  prog.Anyade_Fichero(KT_PLUGIN_SKELMOR, "Skelmor");
  ASSERT_EQ(prog.Init(), "");
  kt_test::ServidorTeselas servicio;
  ASSERT_TRUE(kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\Skelmor", "Template_Server", servicio.Base()));
  const std::string wgom = prog.dir.file("world.wgom");
  kt_test::WriteFile(wgom, "SERVIDOR_PRINCIPAL=" + servicio.Base() + "/\r\nSERVIDOR_SECUNDARI=" + servicio.Base() +
                               "/\r\nTIPO=0\r\nPIXWIDTH=33554432\r\nPIXHEIGHT=33554432\r\nCACHEDX=256\r\n"
                               "CACHEDY=256\r\nFORMAT=png\r\n");
  TDibIGformat imagen;
  DString error;
  ASSERT_TRUE(imagen.Lee(TStringNomFitx(kt_platform::FromSystemPath(wgom).c_str()), error, nullptr)) << error.c_str();
  ASSERT_TRUE(imagen.EsDinamico());
  // A view at 1:1 whose corner lies inside tile (1000, 500).
  const int ox = 1000 * 256 + 100, oy = 500 * 256 + 37;
  TDibIG vista;
  TParamsSubTDib params;
  params.dib = &vista;
  params.multithread = false;
  TRectIG deseado(0, 0, 800, 480), origen(ox, oy, ox + 799, oy + 479);
  ASSERT_TRUE(imagen.Genera_SubTdib2(deseado, origen, params))
      << params.error.c_str();
  ASSERT_EQ(vista.Width(), 800);
  ASSERT_EQ(vista.AHeight(), 480);
  kt_test::EscribePNG("teselas_vista.png", 800, 480, [&](int x, int y) {
    const TColorIG c = Pixel(vista, x, y);
    return static_cast<uint32_t>(c.Red() | c.Green() << 8 | c.Blue() << 16);
  });
  int malos = 0;
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 800; x += 7) {
      const uint32_t e = kt_test::Color_Tesela((ox + x) / 256, (oy + y) / 256);
      const TColorIG c = Pixel(vista, x, y);
      if (c.Red() != int(e & 0xFF) || c.Green() != int(e >> 8 & 0xFF) || c.Blue() != int(e >> 16)) {
        if (++malos <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " shows " << c.Red() << "," << c.Green();
      }
    }
  EXPECT_EQ(malos, 0);
  // Only the tiles under the view were asked for, at zoom level 0.
  for (const std::string& ruta : servicio.Rutas()) {
    long tx = 0, ty = 0;
    int zoom = -1;
    if (std::sscanf(ruta.c_str(), "/mt?x=%ld&y=%ld&zoom=%d", &tx, &ty, &zoom) != 3) continue;
    EXPECT_EQ(zoom, 0) << ruta;
    EXPECT_TRUE(tx >= 1000 && tx <= 1004 && ty >= 500 && ty <= 502) << ruta;
  }
}

}  // namespace
