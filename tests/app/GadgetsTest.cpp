// The gadgets: the sky plot's geometry and picture, the rectangles the map
// and the panels are drawn into, and the pen in normal and context-menu
// mode, against a view double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImagenPrueba.hpp"
#include "MotorFalso.hpp"
#include "ProgramaPrueba.hpp"
#include "TestSupport.hpp"
#include "app/pages/Gadgets.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC.hpp"
#include "gps/MapaSatelites.hpp"
#include "movingmap/panels/FrameCamposMovingMap.hpp"
#include "movingmap/panels/FrameGraficasInferior.hpp"
#include "platform/ImageFile.hpp"

namespace {

using kt_test::MotorFalso;
using kt_test::VistaPrincipalEspia;

// A page that records the commands its elements raise.
class PaginaGadgets : public TPDAUIEngineElementPage {
 public:
  explicit PaginaGadgets(TPDAUIEngine* e) : TPDAUIEngineElementPage(e) { resourceCache.engine = e; }
  void OnCommand(const TPDAUIEngineCommand& c) override { comandos.push_back(c.command.c_str()); }
  std::vector<std::string> comandos;
};

struct BancoGadgets {
  kt_test::LectorPNG png;
  BancoGadgets() : app(nullptr, "") {
    app.SetView(&vista);
    motor.CarpetaSkins(kt_test::DataPath("uiengine/gadgets/skins"));
    motor.skinName = "default";
    pagina.LoadFromXml(&motor, nullptr, nullptr, nullptr);
  }
  // Adds the gadget to the page at (x, y, w, h).
  template <class G>
  G* Pon(G* g, int x, int y, int w, int h) {
    pagina.AddChild(g, nullptr);
    g->SetBounds(x, y, w, h);
    return g;
  }
  MotorFalso motor;
  VistaPrincipalEspia vista;
  TWayrixAppWinCE app;
  PaginaGadgets pagina{&motor};
};

void Pinta(TPDAUIEngineElement& e, int w, int h, TDibIG& dib) {
  IDC dc;
  dc.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  dc.Clear(TColorIG(0, 0, 0));
  e.Paint(dc, 0, 0);
  ASSERT_TRUE(dc.EndPaintDib(dib));
}

TEST(Gadgets, SkyPlacesSatellitesByAzimuthAndElevation) {
  // Centre (100, 100), R 57: the horizon lies 50 pixels from the centre.
  struct Caso {
    double azimut, elevacion;
    int x, y;
  };
  const Caso casos[] = {
      {0, 90, 100, 100},   {123, 90, 100, 100},  // zenith, whatever the azimuth
      {0, 0, 100, 50},     {90, 0, 150, 100},    // north up, east right
      {180, 0, 100, 150},  {270, 0, 50, 100},    // south down, west left
      {90, 45, 125, 100},  {45, 0, 135, 64},     // half way up; north-east
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.azimut) + " " + std::to_string(c.elevacion));
    const TPointIG p = TGadgetMapaSatelites::PuntoSatelite(c.azimut, c.elevacion, 100, 100, 57);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
  EXPECT_STREQ(TGadgetMapaSatelites::EtiquetaSatelite(7).c_str(), "07");
  EXPECT_STREQ(TGadgetMapaSatelites::EtiquetaSatelite(0).c_str(), "00");
  EXPECT_STREQ(TGadgetMapaSatelites::EtiquetaSatelite(12).c_str(), "12");
}

// The colour at (x, y) of the picture.
uint32_t Pixel(const TDibIG& d, int x, int y) { return d.GetPixel(x, y).Col16bits(); }

TEST(Gadgets, SkyDrawsLettersIconsAndLabelsOverItsImage) {
  BancoGadgets b;
  auto* cielo = b.Pon(new TGadgetMapaSatelites, 0, 0, 160, 160);
  ASSERT_NE(cielo->satelliteIcon, nullptr);
  cielo->background = TPDAUIEngineFill::FromColor(TColorIG(0xFFFFFF));
  cielo->border = {1, TPDAUIEngineBorder::Solid, TColorIG(0x404040)};
  cielo->paddingLeft = cielo->paddingTop = cielo->paddingRight = cielo->paddingBottom = 4;
  cielo->foreground = TColorIG(0x000080);
  cielo->font.size = 12;
  cielo->image = LoadImageResource(&b.pagina.resourceCache, "pageSatellitesSky.png");
  ASSERT_NE(cielo->image, nullptr);

  TDibIG sin_satelites;
  Pinta(*cielo, 160, 160, sin_satelites);

  TMapaSatelites mapa;
  // Zenith with signal, low in the east without: its label box is inverted.
  auto* alto = new TInfoSatelite{7, 90, 0, 40, true};
  auto* bajo = new TInfoSatelite{12, 0, 90, 0, false};
  mapa.satelites.Inserta_En_VectorP(alto, -1);
  mapa.satelites.Inserta_En_VectorP(bajo, -1);
  cielo->mapaSatelites = &mapa;
  TDibIG con;
  Pinta(*cielo, 160, 160, con);
  kt_test::EscribePNG("gadget_sky.png", 160, 160, [&con](int x, int y) { return con.GetPixel(x, y).color; });

  // C is 150 x 150: R 75, the horizon 68 from the centre (80, 80).
  const TPointIG este = TGadgetMapaSatelites::PuntoSatelite(90, 0, 80, 80, 75);
  EXPECT_EQ(este.x, 148);
  // The unsigned label sits on a box of the foreground colour; the label of
  // the zenith satellite is written in the foreground with no box.
  int caja = 0, tinta_centro = 0, fondo_centro = 0;
  for (int y = este.y - 4; y <= este.y + 4; y++)
    for (int x = este.x - 6; x <= este.x + 6; x++) caja += Pixel(con, x, y) == TColorIG(0x000080).Col16bits();
  for (int y = 74; y <= 86; y++)
    for (int x = 73; x <= 87; x++) {
      tinta_centro += Pixel(con, x, y) == TColorIG(0x000080).Col16bits();
      fondo_centro += Pixel(con, x, y) != Pixel(sin_satelites, x, y);
    }
  EXPECT_GT(caja, 60) << "inverted label box";
  EXPECT_GT(tinta_centro, 5);
  EXPECT_GT(fondo_centro, tinta_centro) << "the icon is drawn under the label";
  // Without the map the plot has only its image and the four letters.
  int iguales_fuera = 0;
  for (int x = 0; x < 160; x++) iguales_fuera += Pixel(con, x, 2) == Pixel(sin_satelites, x, 2);
  EXPECT_EQ(iguales_fuera, 160);
}

TEST(Gadgets, SkyWithoutIconStillWritesTheNumbers) {
  BancoGadgets b;
  b.motor.CarpetaSkins(kt_test::DataPath("uiengine/skins"));
  auto* cielo = b.Pon(new TGadgetMapaSatelites, 0, 0, 100, 100);
  EXPECT_EQ(cielo->satelliteIcon, nullptr);
  cielo->background = TPDAUIEngineFill::FromColor(TColorIG(0xFFFFFF));
  TMapaSatelites mapa;
  mapa.satelites.Inserta_En_VectorP(new TInfoSatelite{3, 90, 0, 0, false}, -1);
  cielo->mapaSatelites = &mapa;
  TDibIG d;
  Pinta(*cielo, 100, 100, d);
  int caja = 0;
  for (int y = 46; y <= 54; y++)
    for (int x = 44; x <= 56; x++) caja += Pixel(d, x, y) == TColorIG(0).Col16bits();
  EXPECT_GT(caja, 40);
}

TEST(Gadgets, MapIsDrawnInsideBorderAndPaddingFramesOverTheWholeBounds) {
  BancoGadgets b;
  auto* caja = new TPDAUIEngineElementBox;
  b.pagina.AddChild(caja, nullptr);
  caja->SetBounds(10, 20, 200, 150);
  auto* mapa = new TGadgetVisor2D(&b.app);
  caja->AddChild(mapa, nullptr);
  mapa->SetBounds(5, 6, 100, 80);
  mapa->border = {2, TPDAUIEngineBorder::Solid, TColorIG(0)};
  mapa->paddingLeft = 1;
  mapa->paddingTop = 3;
  mapa->paddingRight = 4;
  mapa->paddingBottom = 5;
  TDibIG d;
  Pinta(b.pagina, 240, 200, d);
  // The view takes the size inside border and padding and draws there at
  // its own pixels, which land on that rectangle of the page.
  const TRectIG dentro(10 + 5 + 2 + 1, 20 + 6 + 2 + 3, 10 + 5 + 100 - 2 - 4, 20 + 6 + 80 - 2 - 5);
  ASSERT_EQ(b.vista.pintados.size(), 1u);
  EXPECT_EQ(b.vista.pintados[0], TRectIG(0, 0, dentro.Width(), dentro.Height()));
  EXPECT_EQ(b.vista.areas, std::vector<TRectIG>{TRectIG(0, 0, dentro.Width(), dentro.Height())});
  const uint16_t rojo = TColorIG(255, 0, 0).Col16bits();
  EXPECT_EQ(Pixel(d, dentro.left, dentro.top), rojo);
  EXPECT_EQ(Pixel(d, dentro.right - 1, dentro.bottom - 1), rojo);
  EXPECT_NE(Pixel(d, dentro.left - 1, dentro.top), rojo) << "the padding";
  EXPECT_NE(Pixel(d, dentro.right, dentro.bottom - 1), rojo) << "the padding";

  // A frame gadget hands its whole bounds to the panel, padding ignored:
  // the bar of data fields fills exactly its gadget.
  auto* datos = new TGadgetPolivalentData(&b.app);
  caja->AddChild(datos, nullptr);
  datos->SetBounds(0, 100, 200, 30);
  datos->paddingLeft = datos->paddingTop = 7;
  ASSERT_NE(datos->Campos(), nullptr);
  EXPECT_FALSE(datos->Campos()->Pantalla_Completa());
  TDibIG d2;
  Pinta(b.pagina, 240, 200, d2);
  if (datos->Campos()->Numero_Celdas() > 0) {
    const TRectIG c0 = datos->Campos()->Celda(0).rect;
    EXPECT_EQ(c0.left, 10);
    EXPECT_EQ(c0.top, 120);
  }
  TGadgetPolivalentDataFullScreen completo(&b.app);
  EXPECT_TRUE(completo.Campos()->Pantalla_Completa());
}

TEST(Gadgets, PenOnTheMapDrivesTheView) {
  BancoGadgets b;
  auto* mapa = b.Pon(new TGadgetVisor2D(&b.app), 0, 0, 200, 200);
  mapa->OnPenDown(30, 40, 0);
  mapa->OnPenMove(35, 45, 0);
  mapa->OnPenUp(50, 60, 0);
  ASSERT_EQ(b.vista.pluma.size(), 3u);
  EXPECT_EQ(b.vista.pluma[0].que, "down");
  EXPECT_EQ(b.vista.pluma[0].flag, 1);
  EXPECT_EQ(b.vista.pluma[1].que, "move");
  EXPECT_EQ(b.vista.pluma[1].x, 35);
  EXPECT_EQ(b.vista.pluma[2].que, "up");
  EXPECT_EQ(b.vista.pluma[2].flag, 0);
  EXPECT_EQ(b.vista.ultimo.x, 50);
  EXPECT_EQ(b.vista.ultimo.y, 60);
  // Its own command (empty on the main page) reaches the page at the
  // pen-down, and the gadget repaints at every event.
  EXPECT_EQ(b.pagina.comandos, std::vector<std::string>{""});
  int repintados = 0;
  for (auto* e : b.motor.invalidados) repintados += e == mapa;
  EXPECT_EQ(repintados, 3);

  mapa->command = "coordSelected";
  mapa->OnPenDown(1, 2, 0);
  EXPECT_EQ(b.pagina.comandos.back(), "coordSelected");
}

TEST(Gadgets, ContextModeIsTakenOnceByTheGadgetTouched) {
  struct Caso {
    const char* nombre;
    TPDAUIEngineElement* (*crea)(TWayrixApp*);
  };
  const Caso casos[] = {
      {"map", [](TWayrixApp* a) -> TPDAUIEngineElement* { return new TGadgetVisor2D(a); }},
      {"data", [](TWayrixApp* a) -> TPDAUIEngineElement* { return new TGadgetPolivalentData(a); }},
      {"full", [](TWayrixApp* a) -> TPDAUIEngineElement* { return new TGadgetPolivalentDataFullScreen(a); }},
      {"route", [](TWayrixApp* a) -> TPDAUIEngineElement* { return new TGadgetGraficaRuta(a); }},
      {"track", [](TWayrixApp* a) -> TPDAUIEngineElement* { return new TGadgetGraficaTrack(a); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    BancoGadgets b;
    TPDAUIEngineElement* g = b.Pon(c.crea(&b.app), 0, 0, 100, 60);
    if (auto* m = dynamic_cast<TGadgetVisor2D*>(g)) m->contextCommand = "ctx";
    if (auto* f = dynamic_cast<TGadgetFrame*>(g)) f->contextCommand = "ctx";
    b.vista.menu_contextual = true;
    g->OnPenDown(12, 34, 0);
    EXPECT_FALSE(b.vista.menu_contextual);
    EXPECT_EQ(b.vista.ultimo.x, 12);
    EXPECT_EQ(b.vista.ultimo.y, 34);
    EXPECT_EQ(b.pagina.comandos, std::vector<std::string>{"ctx"});
    EXPECT_TRUE(b.vista.pluma.empty()) << "the view gets no pen-down in context mode";
    const size_t repintados = b.motor.invalidados.size();
    // The next tap acts normally: a frame only repaints.
    g->OnPenDown(20, 20, 0);
    EXPECT_GT(b.motor.invalidados.size(), repintados);
    if (dynamic_cast<TGadgetFrame*>(g)) {
      EXPECT_EQ(b.pagina.comandos.size(), 1u);
      EXPECT_EQ(b.vista.ultimo.x, 12);
    } else {
      EXPECT_EQ(b.vista.pluma.size(), 1u);
    }
  }
}

TEST(Gadgets, FramesAreBoundToTheDocumentAtLoad) {
  BancoGadgets b;
  auto* ruta = b.Pon(new TGadgetGraficaRuta(&b.app), 0, 0, 100, 60);
  auto* track = b.Pon(new TGadgetGraficaTrack(&b.app), 0, 60, 100, 60);
  EXPECT_NE(dynamic_cast<TFrameGraficasInferior_Ruta*>(ruta->Frame()), nullptr);
  EXPECT_NE(dynamic_cast<TFrameGraficasInferior_Track*>(track->Frame()), nullptr);
  EXPECT_EQ(track->Frame()->AlturaIdeal(), 60);
  // No document: nothing to show, and painting draws the panel background
  // without touching data.
  EXPECT_FALSE(ruta->Frame()->Activado());
  EXPECT_FALSE(track->Frame()->Activado());
  TDibIG d;
  Pinta(b.pagina, 100, 120, d);
}

}  // namespace
