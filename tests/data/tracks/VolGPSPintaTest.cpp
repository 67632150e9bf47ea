// Track painting into a map view's 16-bit back buffer (UTM zone 31 north up
// at 0.5 pixels per metre): tracks are laid out in pixels and painted, and
// the picture is read back. Covers hidden and off-screen tracks, a long
// track drawn in chunks, segment colours, widths and widths in metres,
// lines leaving and crossing the screen, point skipping, vertical-speed
// dots, moving-map tracks and their recording mobile, breaks between
// pieces, and a golden picture of a real track.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "LienzoMapa.hpp"
#include "TestSupport.hpp"
#include "VolGPSPrueba.hpp"
#include "data/tracks/MovilGrabacion.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"

namespace {

constexpr int kW = 800, kH = 480;
constexpr uint32_t kColor = 0x0000C8;  // the track colour (red 200)

class PintaTrack : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    modo_puntos_ = config_global.Modo_Pintar_Puntos_Track;
    modo_mm_ = config_global.Modo_Pintar_Track_MovingMap;
    espesor_mm_ = config_global.Espesor_m_Track_MovingMap;
    config_global.Modo_Pintar_Puntos_Track = 0;
    config_global.Modo_Pintar_Track_MovingMap = 0;
    lienzo_ = std::make_unique<kt_test::LienzoMapa>(kW, kH, 0.5);
  }
  void TearDown() override {
    config_global.Modo_Pintar_Puntos_Track = modo_puntos_;
    config_global.Modo_Pintar_Track_MovingMap = modo_mm_;
    config_global.Espesor_m_Track_MovingMap = espesor_mm_;
    ConDatums::TearDown();
  }

  // A track through the given pixels, one point a second, recalculated.
  std::unique_ptr<TVolGPS> Track(const std::vector<vector2D>& pixeles) {
    auto t = std::make_unique<TVolGPS>(nullptr);
    t->color = kColor;
    for (size_t i = 0; i < pixeles.size(); i++) {
      auto* p = new TPuntVol;
      p->coord = lienzo_->Posicion(pixeles[i].x, pixeles[i].y);
      p->tiempo = kt_test::Base_Tiempo() + TDifTemps(static_cast<double>(i));
      t->Anyade_Punto(p, -1, false);
    }
    t->Recalculate();
    return t;
  }

  static std::vector<vector2D> Recta(vector2D a, vector2D b, int n) {
    std::vector<vector2D> v;
    for (int i = 0; i < n; i++) v.push_back(a + (b - a) * (static_cast<double>(i) / (n - 1)));
    return v;
  }

  void Pinta(TVolGPS& t, bool guarda = false) {
    lienzo_->Pinta([&](IDC_Kartovel& dc) { t.Pinta_Vuelo(0, dc, 0, -1, nullptr, guarda); });
  }

  // Painted pixels of column x between rows y0 and y1.
  int Grosor(int x, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; y++) n += !lienzo_->Blanco(x, y);
    return n;
  }

  std::unique_ptr<kt_test::LienzoMapa> lienzo_;  // made once the datum table is read

private:
  int modo_puntos_ = 0, modo_mm_ = 0;
  double espesor_mm_ = 0;
};

TEST_F(PintaTrack, HiddenOrOffScreenTracksDrawNothing) {
  auto oculto = Track(Recta({100, 240}, {700, 240}, 50));
  oculto->Quita_Flag(ELEM_VISIBLE);
  Pinta(*oculto);
  EXPECT_EQ(lienzo_->Pintados(), 0);

  auto fuera = Track(Recta({2000, 240}, {2600, 300}, 50));
  Pinta(*fuera, true);
  EXPECT_EQ(lienzo_->Pintados(), 0);
  for (int i = 0; i < fuera->puntos.Numero(); i++) ASSERT_EQ(fuera->Posicion_Pantalla(i).x, -10000) << i;
}

TEST_F(PintaTrack, LongTrackIsDrawnInChunksAsOneContinuousLine) {
  // 2,500 points 0.3 pixels apart: chunks 0-1000, 1000-2000, 2000-2499.
  auto t = Track(Recta({20, 240}, {780, 240}, 2500));
  Pinta(*t, true);
  for (int x = 21; x < 780; x++) ASSERT_TRUE(lienzo_->Es(x, 240, kColor)) << "gap at x " << x;
  EXPECT_TRUE(lienzo_->Blanco(10, 240));
  EXPECT_TRUE(lienzo_->Blanco(790, 240));
  // Every point's pixel was kept.
  for (int i = 0; i < 2500; i += 499) EXPECT_NEAR(t->Posicion_Pantalla(i).x, 20 + 760.0 * i / 2499, 1.0) << i;
  // The segment painter answers the end of the track, and -1 for bad indexes.
  lienzo_->Pinta([&](IDC_Kartovel& dc) {
    EXPECT_EQ(t->Pinta_Track(0, 0, 2, dc, 0, -1, nullptr, false), -1);
    EXPECT_EQ(t->Pinta_Track(2500, 0, 2, dc, 0, -1, nullptr, false), -1);
    EXPECT_EQ(t->Pinta_Track(0, 2500, 2, dc, 0, -1, nullptr, false), -1);
    EXPECT_EQ(t->Pinta_Track(-1, 0, 2, dc, 0, -1, nullptr, false), -1);
  });
}

TEST_F(PintaTrack, SegmentDataSetColourWidthAndWidthInMetres) {
  const struct {
    const char* legend;
    uint32_t color;
    int ancho;
    float metros;
    uint32_t esperado;
    int grosor;
  } casos[] = {
      {"colour 0 (black) is not used", 0x000000, -1, -1, kColor, 2},
      {"colour -1 is none", 0xFFFFFFFF, -1, -1, kColor, 2},
      {"own colour", 0x00AA00, -1, -1, 0x00AA00, 2},
      {"own width", 0x00AA00, 5, -1, 0x00AA00, 5},
      {"30 m at 0.5 px/m is 15 px", 0xFFFFFFFF, -1, 30, kColor, 15},
      {"30 m wins over a smaller own width", 0xFFFFFFFF, 4, 30, kColor, 15},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    auto t = Track(Recta({100, 240}, {700, 240}, 30));
    t->puntos[0].tramo = new TDatosTramoTrack;
    t->puntos[0].tramo->color = c.color;
    t->puntos[0].tramo->ancho = static_cast<int16_t>(c.ancho);
    t->puntos[0].tramo->valor = c.metros;
    Pinta(*t);
    EXPECT_TRUE(lienzo_->Es(400, 240, c.esperado));
    EXPECT_NEAR(Grosor(400, 200, 280), c.grosor, 1);
  }
  // A colour override replaces the track colour, not a segment's own.
  auto t = Track(Recta({100, 240}, {700, 240}, 30));
  const TColorIG azul(0xFF0000);
  lienzo_->Pinta([&](IDC_Kartovel& dc) { t->Pinta_Vuelo(0, dc, 0, -1, &azul, false); });
  EXPECT_TRUE(lienzo_->Es(400, 240, 0xFF0000));
}

TEST_F(PintaTrack, SegmentsAreDrawnEachInTheirOwnPen) {
  auto t = Track(Recta({100, 240}, {700, 240}, 61));  // 10 px apart
  t->puntos[30].tramo = new TDatosTramoTrack;
  t->puntos[30].tramo->color = 0x00AA00;
  Pinta(*t);
  EXPECT_TRUE(lienzo_->Es(250, 240, kColor));
  EXPECT_TRUE(lienzo_->Es(550, 240, 0x00AA00));
}

TEST_F(PintaTrack, LinesLeavingAndCrossingTheScreenReachItsEdges) {
  // Down off the bottom and back up: both legs reach the bottom edge.
  auto t = Track({{100, 240}, {300, 240}, {300, 3000}, {500, 3000}, {500, 240}, {700, 240}});
  Pinta(*t, true);
  for (int y = 240; y < kH; y += 20) {
    EXPECT_TRUE(lienzo_->Es(300, y, kColor)) << y;
    EXPECT_TRUE(lienzo_->Es(500, y, kColor)) << y;
  }
  EXPECT_NEAR(t->Posicion_Pantalla(3).y, 3000, 1);  // off-screen pixels are kept too
  // Two points off opposite sides: the step crosses the whole view.
  auto cruza = Track({{-500, 100}, {1500, 100}});
  Pinta(*cruza);
  for (int x = 0; x < kW; x += 50) EXPECT_TRUE(lienzo_->Es(x, 100, kColor)) << x;
  // Two points off the same side draw nothing.
  auto lado = Track({{-500, 100}, {-100, 300}});
  Pinta(*lado);
  EXPECT_EQ(lienzo_->Pintados(), 0);
}

TEST_F(PintaTrack, CrowdedPointsAreSkippedButTheLast20AreAllDrawn) {
  // A zig-zag 3 px across and 5 px up and down: |dx| + |dy| = 8 < 10.
  std::vector<vector2D> v;
  for (int i = 0; i < 200; i++) v.push_back({20.0 + 3 * i, i % 2 ? 105.0 : 100.0});
  auto t = Track(v);
  t->ancho_linea = 1;
  Pinta(*t, true);
  int perdidos = 0;
  for (int i = 0; i < 180; i++) perdidos += lienzo_->Blanco(t->Posicion_Pantalla(i).x, t->Posicion_Pantalla(i).y);
  EXPECT_GT(perdidos, 20) << "most crowded points are not drawn";
  for (int i = 180; i < 200; i++) {
    EXPECT_FALSE(lienzo_->Blanco(t->Posicion_Pantalla(i).x, t->Posicion_Pantalla(i).y)) << "point " << i;
  }
}

TEST_F(PintaTrack, VerticalSpeedDotsInTheRampColours) {
  const struct {
    const char* legend;
    int modo;
    double escala;
    uint32_t subida, bajada;  // colour at a point climbing 5 m/s, sinking 5 m/s
  } casos[] = {
      {"mode 0: no dots", 0, 0.5, 0xFFFFFF, 0xFFFFFF},
      {"mode 1: a dot at every point", 1, 0.5, 0x0000FF, 0xFF0000},
      {"mode 2: only climbing points", 2, 0.5, 0x0000FF, 0xFFFFFF},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.Modo_Pintar_Puntos_Track = c.modo;
    auto t = Track(Recta({40, 240}, {760, 240}, 19));  // 40 px apart
    for (int i = 0; i < 19; i++) t->puntos[i].vario = i % 2 ? -5.0f : 5.0f;
    Pinta(*t, true);
    EXPECT_TRUE(lienzo_->Es(t->Posicion_Pantalla(4).x - 2, 237, c.subida));
    EXPECT_TRUE(lienzo_->Es(t->Posicion_Pantalla(5).x - 2, 237, c.bajada));
  }
  // Points closer than 7 px on average get no dots.
  config_global.Modo_Pintar_Puntos_Track = 1;
  auto denso = Track(Recta({40, 240}, {760, 240}, 200));
  for (int i = 0; i < 200; i++) denso->puntos[i].vario = 5.0f;
  Pinta(*denso);
  EXPECT_TRUE(lienzo_->Blanco(400, 236));
}

TEST_F(PintaTrack, MovingMapTrackFollowsItsRecordingMobile) {
  config_global.Espesor_m_Track_MovingMap = 20.0;  // 10 px at 0.5 px/m
  auto t = Track(Recta({100, 240}, {700, 240}, 30));
  auto movil = std::make_unique<TMovilGrabacion>();
  movil->Configura_Vuelo_Moving_Map(*t);
  EXPECT_EQ(t->copia_bak, 1);

  Pinta(*t);
  EXPECT_NEAR(Grosor(400, 200, 280), 10, 1) << "the moving map's width in metres";

  movil->Set_Visible(false);
  Pinta(*t);
  EXPECT_EQ(lienzo_->Pintados(), 0) << "a hidden mobile hides its track";

  movil.reset();  // the mobile goes while the track still names it
  Pinta(*t);
  EXPECT_FALSE(t->movil_grabando.Tiene()) << "a mobile that is gone is forgotten";
  EXPECT_NEAR(Grosor(400, 200, 280), 10, 1);

  config_global.Modo_Pintar_Track_MovingMap = 3;
  Pinta(*t);
  EXPECT_EQ(lienzo_->Pintados(), 0) << "mode 3 hides the moving-map track";

  // The kind word 1 takes the moving map's width without being one.
  config_global.Modo_Pintar_Track_MovingMap = 0;
  auto propio = Track(Recta({100, 240}, {700, 240}, 30));
  propio->tipo_vuelo = 1;
  Pinta(*propio);
  EXPECT_NEAR(Grosor(400, 200, 280), 10, 1);
}

// A moving-map track is as wide as its width in metres at the view's scale
// (0.5 px/m here) only where that is wider than its pixel width and than
// 2 pixels: at street scales the default 2 m make the pixel width, a thin
// line.
TEST_F(PintaTrack, MovingMapWidthInMetresOnlyWhenWiderThanThePixelWidth) {
  const struct {
    const char* leyenda;
    double metros;    // "Espesor_m_Track_MovingMap"
    int ancho;        // the track's pixel width
    int esperado;     // [pixels]
  } casos[] = {
      {"the default 2 m: 1 px, the pixel width stays", 2.0, 2, 2},
      {"5 m: 2.5 px, truncated, not above the pixel width", 5.0, 2, 2},
      {"3 m: 1.5 px, a pixel width of 1 stays", 3.0, 1, 1},
      {"5 m: 2.5 px above a pixel width of 1: 2 px", 5.0, 1, 2},
      {"12 m: 6 px", 12.0, 2, 6},
      {"12 m under a pixel width of 8: 8 px", 12.0, 8, 8},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    config_global.Espesor_m_Track_MovingMap = c.metros;
    auto t = Track(Recta({100, 240}, {700, 240}, 30));
    t->ancho_linea = c.ancho;
    t->tipo_vuelo = 1;
    Pinta(*t);
    EXPECT_EQ(c.esperado, Grosor(400, 200, 280));
  }
}

TEST_F(PintaTrack, APieceBreakIsNotJoined) {
  auto t = Track({{100, 240}, {300, 240}, {500, 240}, {700, 240}});
  t->puntos[2].continua = 0;
  Pinta(*t);
  EXPECT_TRUE(lienzo_->Es(200, 240, kColor));
  EXPECT_TRUE(lienzo_->Blanco(400, 240));
  EXPECT_TRUE(lienzo_->Es(600, 240, kColor));
}

// The points of a real track: a Garmin eTrex 20x drive (see tests/data/gpx).
std::vector<TPuntoCoord> PuntosGPX(const std::string& texto) {
  std::vector<TPuntoCoord> puntos;
  const std::regex trkpt(R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)")re");
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), trkpt); it != std::sregex_iterator(); ++it) {
    puntos.emplace_back(std::stod((*it)[2]), std::stod((*it)[1]));
  }
  return puntos;
}

TEST_F(PintaTrack, RealTrackMatchesTheGoldenImage) {
  const std::vector<TPuntoCoord> gpx = PuntosGPX(kt_test::ReadFile(kt_test::DataPath("gpx/around-visnjan-with-car.gpx")));
  ASSERT_EQ(gpx.size(), 104u);
  TVolGPS t(nullptr);
  t.color = kColor;
  for (size_t i = 0; i < gpx.size(); i++) {
    auto* p = new TPuntVol;
    p->coord = gpx[i];
    p->tiempo = kt_test::Base_Tiempo() + TDifTemps(10.0 * static_cast<double>(i));
    p->vario = static_cast<float>(static_cast<int>(i % 11) - 5);  // -5 .. 5 m/s
    t.Anyade_Punto(p, -1, false);
  }
  // A second segment, green and 4 px wide, from point 52 on.
  t.puntos[52].tramo = new TDatosTramoTrack;
  t.puntos[52].tramo->color = 0x00AA00;
  t.puntos[52].tramo->ancho = 4;
  t.Recalculate();
  config_global.Modo_Pintar_Puntos_Track = 1;

  kt_test::LienzoMapa lienzo(320, 240, 1.0);
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(33, true));
  lienzo.dc.Set_Proyeccion(utm);
  lienzo.dc.Zoom_A_Rect(t.extension, true);
  lienzo.dc.Zoom_Escala(2.5, nullptr);  // dots show; part of the track runs off the view
  lienzo.Pinta([&](IDC_Kartovel& dc) { t.Pinta_Vuelo(0, dc, 0, -1, nullptr, false); });
  lienzo.ComparaConDorada("mapview/track_painted.png");
}

}  // namespace
