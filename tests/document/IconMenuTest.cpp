#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EstadosFalsos.hpp"
#include "IdiomaMotor.hpp"
#include "ImagenPrueba.hpp"
#include "TestSupport.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/IconMenu.hpp"
#include "services/VectorComandas.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"
#include "platform/TextoFreeType.hpp"
#include "platform/Window.hpp"

namespace {

namespace kp = kt_platform;

class Pitidos : public kp::ReproductorSonido {
public:
  Pitidos() { anterior_ = kp::Instala_Reproductor(this); }
  ~Pitidos() override { kp::Instala_Reproductor(anterior_); }
  void Reproduce(const char*) override {}
  void Pitido() override { ++n; }
  int n = 0;

private:
  kp::ReproductorSonido* anterior_;
};

TVectorComandas* Pagina(std::initializer_list<int> ids) {
  auto* l = new TVectorComandas;
  for (int id : ids) l->Anyade_Comanda(id);
  return l;
}

// The RGB word (red in the low byte) of a pixel of a 16-bit frame buffer.
uint32_t Pixel(const kp::PixelBuffer& b, int x, int y) {
  const uint8_t* p = b.Fila(y) + 2 * x;
  const unsigned w = p[0] | p[1] << 8;
  return ((w >> 11) << 3) | ((((w >> 5) & 63) << 2) << 8) | (((w & 31) << 3) << 16);
}

class IconMenu : public testing::Test {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
    kp::Asegura_DibujanteTexto();
  }
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    // The program folder the build lays out: the six bitmaps and the icon strip.
    TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(KT_BIN_DIR) + "\\prog").c_str());
    paginas.Anyade_Popup("Maps", Pagina({301, 302, 303, 304, 305}));
    paginas.Anyade_Popup("Tracks", Pagina({701, 706}));
    paginas.Anyade_Popup("Nothing", Pagina({10, 10}));
  }
  void TearDown() override { TStringNomFitx::Set_Path_Exe((exe_ + "\\x").c_str()); }

  // A menu over the whole of a window of w x h pixels at `ppp` dots per inch.
  kp::VentanaHeadless& Prepara(int ancho, int alto, int ppp) {
    win_ = std::make_unique<kp::VentanaHeadless>(ancho, alto);
    kp::VentanaHeadless& win = *win_;
    menu.Set_hDC_WIN(&win);
    menu.Obten_hdc()->PonPixelesPorPulgada(ppp);
    int w, h;
    win.ClientSize(w, h);
    menu.rect = TRectIG(0, 0, w, h);
    menu.lista = &paginas;
    menu.Init();
    menu.Repintate();
    return win;
  }
  // Press and lift at a point.
  bool Toca(int x, int y) {
    bool cerrar = false;
    menu.MouseDown(TPointIG(x, y));
    menu.MouseUp(TPointIG(x, y), cerrar);
    return cerrar;
  }
  bool Tecla(int tecla) {
    bool cerrar = false;
    menu.TeclaDown(tecla);
    menu.TeclaUp(tecla, cerrar);
    return cerrar;
  }

  TVectorComandas paginas;
  Pitidos pitidos;
  std::unique_ptr<kp::VentanaHeadless> win_;  // outlives the menu's hold on it
  TIconMenu menu;
  DString exe_;
};

TEST_F(IconMenu, HighDensityLayoutAndHitTest) {
  kp::VentanaHeadless& win = Prepara(320, 480, 192);
  EXPECT_DOUBLE_EQ(2.0, menu.escala_pantalla);
  EXPECT_DOUBLE_EQ(1.3, menu.escala_celda);
  EXPECT_EQ(2, menu.multiplicador);
  EXPECT_EQ(5, menu.celdas_visibles);
  EXPECT_EQ(58, menu.margen_lateral);  // (320 - 102 x 2) / 2
  struct Caso {
    int x, y, elemento;
  } casos[] = {
      {100, 56, ICONMENU_TITULO},     {10, 56, ICONMENU_IZQUIERDA}, {300, 0, ICONMENU_DERECHA},
      {10, 57, 0},                    {200, 57, 1},                 {160, 124, 1},
      {159, 125, 2},                  {10, 192, 2},                 {10, 193, 4},
      {319, 479, 13},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.elemento, menu.Elemento(TPointIG(c.x, c.y)));
  }
  // The title row is 57 pixels: the title bitmap's bottom border is on row
  // 56, the first button starts on row 57; the button rows are 67 apart.
  const kp::PixelBuffer& b = win.FrameBuffer();
  kt_test::EscribePNG("iconmenu-192dpi.png", 320, 480, [&b](int x, int y) { return Pixel(b, x, y); });
  EXPECT_NE(Pixel(b, 160, 56), Pixel(b, 160, 30));
  EXPECT_NE(Pixel(b, 100, 57 + 30), Pixel(b, 100, 57 + 67));
  EXPECT_EQ(Pixel(b, 100, 57 + 67 + 30), Pixel(b, 100, 57 + 30));
}

TEST_F(IconMenu, ArrowsWrapAroundThePages) {
  Prepara(240, 320, 96);
  EXPECT_FALSE(Toca(5, 10));  // left arrow on page 0
  EXPECT_EQ(2, menu.pagina);
  EXPECT_EQ(0, menu.celdas_visibles);  // separators only
  EXPECT_FALSE(Toca(235, 10));
  EXPECT_EQ(0, menu.pagina);
  EXPECT_FALSE(Toca(235, 10));
  EXPECT_EQ(1, menu.pagina);
  EXPECT_EQ(2, menu.celdas_visibles);
  EXPECT_EQ(3, pitidos.n);
  EXPECT_FALSE(Toca(120, 10));  // the title does nothing
  EXPECT_EQ(1, menu.pagina);
  EXPECT_EQ(-1, menu.GetCommandOk());
}

TEST_F(IconMenu, SlidingOffAButtonChoosesNothing) {
  Prepara(240, 320, 96);
  bool cerrar = true;
  menu.MouseDown(TPointIG(10, 50));  // button 0
  EXPECT_EQ(0, menu.pulsado);
  menu.MouseMove(TPointIG(200, 50));
  EXPECT_EQ(ICONMENU_NINGUNO, menu.pulsado);
  menu.MouseUp(TPointIG(200, 50), cerrar);
  EXPECT_FALSE(cerrar);
  EXPECT_EQ(1, menu.resaltado);
  EXPECT_EQ(-1, menu.GetCommandOk());
  EXPECT_EQ(0, pitidos.n);
  // Pressing and lifting on it chooses it.
  EXPECT_TRUE(Toca(200, 50));
  EXPECT_EQ(302, menu.GetCommandOk());
  EXPECT_EQ(1, pitidos.n);
  // A cell without a button chooses -1 and still closes.
  menu.Init();
  EXPECT_TRUE(Toca(200, 44 + 2 * 52 + 10));  // cell 5, only 0..4 drawn
  EXPECT_EQ(-1, menu.GetCommandOk());
}

TEST_F(IconMenu, KeysMoveTheHighlight) {
  Prepara(240, 320, 96);
  struct Paso {
    int tecla;
    int resaltado;
    int pagina;
  } pasos[] = {
      {40, 0, 0}, {40, 2, 0}, {40, 4, 0}, {40, 4, 0},  // down stops at the last row
      {39, 4, 0},                                      // no button 5
      {37, 3, 0}, {38, 1, 0}, {38, ICONMENU_TITULO, 0},
      {39, ICONMENU_TITULO, 1},  // right on the title turns the page
      {37, ICONMENU_TITULO, 0},  {37, ICONMENU_TITULO, 2},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(testing::Message() << "key " << p.tecla);
    EXPECT_FALSE(Tecla(p.tecla));
    EXPECT_EQ(p.resaltado, menu.resaltado);
    EXPECT_EQ(p.pagina, menu.pagina);
  }
  // A key lifted that never went down does nothing.
  bool cerrar = true;
  menu.TeclaUp(37, cerrar);
  EXPECT_TRUE(cerrar);
  EXPECT_EQ(2, menu.pagina);
  // Enter on the separator-only page does nothing; down finds no button.
  EXPECT_FALSE(Tecla(40));
  EXPECT_EQ(ICONMENU_TITULO, menu.resaltado);
  EXPECT_FALSE(Tecla(13));
  EXPECT_EQ(-1, menu.GetCommandOk());
  EXPECT_EQ(2, menu.pagina);
  // Enter on a button chooses it.
  Tecla(39);
  Tecla(40);
  EXPECT_TRUE(Tecla(13));
  EXPECT_EQ(301, menu.GetCommandOk());
}

TEST_F(IconMenu, CommandStatesHideButtons) {
  kt_test::VisorFalso visor;
  TDatos_Kartovel_Quivet doc(nullptr);
  paginas.Borra_Todo(true);
  paginas.Anyade_Popup("Mixed", Pagina({152, 101, 10, 302, 223}));
  menu.visor = &visor;
  menu.datos = &doc;
  visor.vacio = false;  // 101 enabled; 152 never visible; 302 disabled without maps
  Prepara(240, 320, 96);
  EXPECT_EQ(2, menu.celdas_visibles);
  EXPECT_EQ(101, menu.comandas_celdas[0]);
  EXPECT_EQ(223, menu.comandas_celdas[1]);
}

TEST_F(IconMenu, AGoldenPageAndTheDrawnFallback) {
  kp::VentanaHeadless& win = Prepara(240, 320, 96);
  menu.resaltado = 1;
  menu.Repintate();
  const kp::PixelBuffer& b = win.FrameBuffer();
  const std::string dorada = kt_test::DataPath("iconmenu/pagina.png");
  auto rgb = [&b](int x, int y) { return Pixel(b, x, y); };
  kt_test::EscribePNG("iconmenu-pagina.png", 240, 320, rgb);
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) kt_test::EscribePNG(dorada, 240, 320, rgb);
  const std::string bytes = kt_test::ReadFile(dorada);
  kp::ImagenDecodificada img;
  std::string error;
  ASSERT_TRUE(kp::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error))
      << error;
  ASSERT_EQ(240, img.ancho);
  ASSERT_EQ(320, img.alto);
  int distintos = 0;
  for (int y = 0; y < 320; ++y) {
    for (int x = 0; x < 240; ++x) {
      const uint8_t* p = &img.pixeles[static_cast<size_t>((y * 240 + x) * img.bits / 8)];
      const uint32_t dorado = p[2] | p[1] << 8 | p[0] << 16;
      distintos += dorado != Pixel(b, x, y);
    }
  }
  EXPECT_LE(distintos, 40) << "pixels differing from " << dorada << " (see iconmenu-pagina.png)";

  // Without the bitmaps: drawn rectangles and arrows, the highlighted button filled.
  kt_test::TempDir vacia;
  TStringNomFitx::Set_Path_Exe((kp::FromSystemPath(vacia.path()) + "\\prog").c_str());
  TIconMenu sin;
  kp::VentanaHeadless win2(240, 320);
  sin.Set_hDC_WIN(&win2);
  sin.rect = TRectIG(0, 0, 240, 320);
  sin.lista = &paginas;
  sin.Init();
  sin.resaltado = 1;
  sin.Repintate();
  EXPECT_EQ(2, sin.estado_bitmaps);
  EXPECT_EQ(5, sin.celdas_visibles);
  const kp::PixelBuffer& c = win2.FrameBuffer();
  kt_test::EscribePNG("iconmenu-sin-bitmaps.png", 240, 320, [&c](int x, int y) { return Pixel(c, x, y); });
  const uint32_t fondo = Pixel(c, 5, 300);
  EXPECT_NE(fondo, Pixel(c, 230, 50));  // button 1 highlighted
  EXPECT_EQ(fondo, Pixel(c, 5, 50));    // button 0 keeps the background
  sin.Set_hDC_WIN(nullptr);
}

}  // namespace
