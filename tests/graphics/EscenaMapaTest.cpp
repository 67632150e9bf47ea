// A map-coordinate scene painted headless through the main view's context
// and compared with golden pictures: a real track (a Garmin eTrex 20x drive
// near Visnjan, UTM zone 33) fitted into a 240 x 320 window, with a
// graticule, its start and end, and a dimension line; once flat and north
// up, once rotated and tilted in perspective with widths in metres.
//
// The golden pictures were made by this code and looked at; regenerate
// them with KARTOVEL_REGENERA_DORADAS=1 after a deliberate drawing change
// (the labels depend on the pinned Liberation fonts).
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IDCTestSupport.hpp"
#include "TestSupport.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "graphics/context/IDC_QuivetGPS.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

// Finds only points written with lat first, then lon, in exactly this spacing; others are skipped
// silently, which the count in SetUp would reveal. The raw string needs its "re" delimiter because
// the pattern itself contains a parenthesis followed by a quote.
std::vector<TPuntoCoord> PuntosGPX(const std::string& texto) {
  std::vector<TPuntoCoord> puntos;
  const std::regex trkpt(R"re(<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)")re");
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), trkpt); it != std::sregex_iterator(); ++it) {
    // The groups are swapped on purpose: the file gives latitude first, TPuntoCoord takes
    // longitude first.
    puntos.emplace_back(std::stod((*it)[2]), std::stod((*it)[1]));
  }
  return puntos;
}

// SetUp loads the track and ties the context to the window, Encuadra chooses the view, and
// ComparaConDorada forces a paint message, whose handler calls Pinta. The view must therefore be
// complete before the comparison starts.
class EscenaMapa : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    track_ = PuntosGPX(kt_test::ReadFile(kt_test::DataPath("gpx/around-visnjan-with-car.gpx")));
    // Pinta and the dimension line use point 52 without checking, so a shorter track must stop the
    // test here.
    ASSERT_EQ(track_.size(), 104u);
    ventana_.SetProcedimiento([this](kp::VentanaHeadless&, uint32_t m, uintptr_t, intptr_t) {
      if (m == kp::kWmPaint) Pinta();
      return intptr_t{0};
    });
    dc_.Init(&ventana_, nullptr);
    // Latitude grows upwards but pixel rows grow downwards, hence the change of sign.
    dc_.matriz_base.m[1][1] = -1.0;  // north up
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(33, true));
    dc_.Set_Proyeccion(utm);
  }

  // The flat fit comes first in both views, as the tilted one starts from its scale. Rotation and
  // tilt are then set, and the centre is pinned last, because changing them moves where a point
  // falls on the screen.
  void Encuadra(bool inclinada) {
    TRectCoord extension;
    for (const TPuntoCoord& p : track_) extension.Incre_Punto(p, 0.0, false);
    dc_.Zoom_A_Rect(extension, true);
    if (!inclinada) return;
    TPuntoCoord centro;
    extension.Centro(centro);
    dc_.rumbo = 0.5;
    dc_.perspectiva = true;
    dc_.inclinacion = 0.87;
    dc_.Zoom_Escala(1.0, nullptr);
    // Column 120 is the middle of the 240 wide window; row 190 is 30 below its middle, leaving
    // more room for the distance above.
    dc_.Ajusta_Punto_A_Pixel(centro, TPointIG(120, 190), nullptr);
  }

  std::vector<TPointIG> Pixeles(const std::vector<TPuntoCoord>& puntos) const {
    std::vector<TPointIG> px(puntos.size());
    // A point that cannot be projected is reported, but its slot stays in place so that indices
    // still match those of puntos.
    for (size_t i = 0; i < puntos.size(); i++) EXPECT_TRUE(dc_.cvar(puntos[i], px[i]));
    return px;
  }

  void Reticula() {
    dc_.SetPen(TColorIG(170, 170, 170), 1, 0);
    // Thirteen lines each way, 0.002 degrees apart: longitudes 13.708 to 13.732 and latitudes
    // 45.268 to 45.292. Only the two ends of each are projected, with a straight stroke between
    // them.
    for (int k = 0; k <= 12; k++) {
      const double lon = 13.708 + 0.002 * k, lat = 45.268 + 0.002 * k;
      const std::vector<TPuntoCoord> meridiano = {TPuntoCoord(lon, 45.262), TPuntoCoord(lon, 45.290)};
      const std::vector<TPuntoCoord> paralelo = {TPuntoCoord(13.700, lat), TPuntoCoord(13.732, lat)};
      const std::vector<TPointIG> m = Pixeles(meridiano), p = Pixeles(paralelo);
      dc_.Polyline(m.data(), 2, nullptr, 1);
      dc_.Polyline(p.data(), 2, nullptr, 1);
    }
  }

  // A waypoint: a disc of the colour, outlined in black.
  void Punto(const TPointIG& p, const TColorIG& color) {
    dc_.SetPen(color, 1, 0);
    dc_.SetBrush(color);
    dc_.CircleSolid(p, 5);
    dc_.SetPen(TColorIG(0, 0, 0), 1, 0);
    dc_.Circle(p, 5);
  }

  // Later drawing covers earlier, so the order is part of the golden picture: graticule, track,
  // discs, labels, dimension line.
  void Pinta() {
    dc_.BeginPaintDBuffer(dc_.Obten_hdc(), &ventana_);
    dc_.Borra_Fondo(TColorIG(244, 240, 226));
    Reticula();
    const std::vector<TPointIG> px = Pixeles(track_);
    dc_.SetPen(TColorIG(200, 20, 20), 3, 0);
    dc_.SetBrush(TColorIG(200, 20, 20));
    if (dc_.perspectiva) {
      // PolylineGvar takes a pointer to points it may modify, and px is still needed for the discs
      // and labels.
      std::vector<TPointIG> copia = px;
      dc_.PolylineGvar(copia.data(), static_cast<int>(copia.size()), 12.0, 1);  // 12 m wide
    } else {
      dc_.Polyline(px.data(), static_cast<int>(px.size()), nullptr, 3);
    }
    Punto(px.front(), TColorIG(20, 90, 200));
    Punto(px[52], TColorIG(20, 160, 60));
    dc_.SetFont("Arial", 13, 0, 0, 0, 700);
    dc_.SetBkMode(1);
    dc_.SetTextColor(TColorIG(0, 0, 0));
    dc_.TextOut(px.front() + TPointIG(7, 2), "Start");
    dc_.TextOut(px[52] + TPointIG(-36, -18), "Turn");
    dc_.SetPen(TColorIG(40, 40, 120), 1, 0);
    // Takes map coordinates, unlike the calls above, which are given pixels already projected.
    dc_.CotaDistancia(track_.front(), track_[52], 6, 3, true, 12);
    dc_.EndPaintDBuffer(nullptr);
  }

  void ComparaConDorada(const std::string& nombre) {
    ventana_.InvalidateRect(nullptr, false);
    ASSERT_TRUE(ventana_.UpdateWindow());
    const kp::PixelBuffer& fb = ventana_.FrameBuffer();
    // Saved before any comparison, so the picture is there to look at when the test fails.
    kt_test::GuardaPNG565(nombre, fb);
    const std::string dorada = kt_test::DataPath("mapview/" + nombre);
    // The new golden file is read back just below, so a regenerating run compares the picture with
    // itself and proves little.
    if (std::getenv("KARTOVEL_REGENERA_DORADAS")) kt_test::GuardaPNG565(dorada, fb);
    const std::string bytes = kt_test::ReadFile(dorada);
    kp::ImagenDecodificada img;
    std::string error;
    ASSERT_TRUE(kp::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error))
        << error;
    ASSERT_EQ(img.ancho, fb.width);
    ASSERT_EQ(img.alto, fb.height);
    int distintos = 0, rojos = 0;
    for (int y = 0; y < fb.height; y++) {
      for (int x = 0; x < fb.width; x++) {
        // Rows follow each other without padding. At 24 bits, pixel 1 of row 0 starts at byte 1 *
        // 24 / 8 = 3; at 32 bits, at byte 4. Blue comes first, hence the reversed order in the
        // next line.
        const uint8_t* p = &img.pixeles[static_cast<size_t>((y * fb.width + x) * img.bits / 8)];
        const kp::ColorRef esperado = kp::RGBref(p[2], p[1], p[0]);
        distintos += kt_test::Pixel565(fb, x, y) != esperado;
        // The pen's 200,20,20 after 5-6-5 rounding: blue keeps five bits, so 20 becomes 16, while
        // 200 and 20 survive in red and green.
        rojos += esperado == kp::RGBref(200, 20, 16);
      }
    }
    // Guards the golden file itself: two equally blank pictures would otherwise match.
    EXPECT_GT(rojos, 300) << "the track is in the picture";
    EXPECT_LE(distintos, 20) << "pixels differing from " << dorada;
  }

  // Declared before dc_, which holds a pointer to it, so the context is destroyed first.
  kp::VentanaHeadless ventana_{240, 320};
  IDC_QuivetGPS dc_;
  std::vector<TPuntoCoord> track_;
};

TEST_F(EscenaMapa, FlatNorthUpMatchesTheGoldenImage) {
  Encuadra(false);
  // The fitted track fills the width at 90 %.
  const std::vector<TPointIG> px = Pixeles(track_);
  // Starts as a box around the first point alone and grows to take in the rest.
  TRectIG caja(px.front(), px.front());
  for (const TPointIG& p : px) caja.Crece_Incluyendo(p);
  // 90 % of 240 is 216; the margin of 3 allows for rounding to whole pixels.
  EXPECT_NEAR(caja.Width(), 216, 3);
  ComparaConDorada("scene_flat.png");
}

TEST_F(EscenaMapa, RotatedAndTiltedMatchesTheGoldenImage) {
  Encuadra(true);
  // The horizon lies inside the window, 158 rows above the centre pinned at row 190.
  EXPECT_EQ(dc_.GetYHorizonte(), 32);
  ComparaConDorada("scene_tilted.png");
}

}  // namespace
