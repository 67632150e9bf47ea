// The keyboard cross-hair: placed at the view's centre, moved 5 pixels per
// arrow key with its map position following, other keys refused, drawn only
// while active.
#include <gtest/gtest.h>

#include "DatumsTest.hpp"
#include "LienzoMapa.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "movingmap/CursorFlechas.hpp"

namespace {

class CursorFlechas : public kt_test::ConDatums {};

TEST_F(CursorFlechas, ArrowKeysMoveItFivePixelsAndItsPosition) {
  kt_test::LienzoMapa l(200, 100, 2.0);  // 2 pixels per metre
  TCursorFlechas c;
  EXPECT_FALSE(c.activo);
  c.Centra(l.dc);
  ASSERT_TRUE(c.activo);
  EXPECT_EQ(c.x, 100);
  EXPECT_EQ(c.y, 50);
  const TPuntoCoord centro = c.posicion;
  // Four presses of 5 pixels take x from 100 to 120, which at 2 pixels per metre is 10 m on the
  // ground.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(c.Mueve(l.dc, VK_FLECHA_DER));
  EXPECT_EQ(c.x, 120);
  EXPECT_EQ(c.y, 50);
  EXPECT_NEAR(centro.Distancia(c.posicion, DIST_UTM), 10.0, 0.01) << "20 pixels at 2 per metre";
  vector2D p;
  // Projecting the map position back to pixels checks that it and the pixel pair still describe
  // the same place.
  ASSERT_TRUE(l.dc.cvar(c.posicion, p));
  EXPECT_NEAR(p.x, 120, 0.01);
  EXPECT_NEAR(p.y, 50, 0.01);

  // Screen y grows downwards, so the up arrow subtracts 5.
  struct Caso {
    int tecla;
    int dx, dy;
  } casos[] = {{VK_FLECHA_IZQ, -5, 0}, {VK_FLECHA_ARRIBA, 0, -5}, {VK_FLECHA_ABAJO, 0, 5}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.tecla);
    // The cases share one cursor, so each is measured from where the previous key left it: x 120
    // to 115, then y 50 to 45 and back to 50.
    const int x = c.x, y = c.y;
    EXPECT_TRUE(c.Mueve(l.dc, k.tecla));
    EXPECT_EQ(c.x, x + k.dx);
    EXPECT_EQ(c.y, y + k.dy);
  }
  // A refused key must leave both the pixel pair and the map position exactly as they were.
  const TPuntoCoord antes = c.posicion;
  const int x = c.x, y = c.y;
  EXPECT_FALSE(c.Mueve(l.dc, 36)) << "Home is not an arrow";
  EXPECT_EQ(c.x, x);
  EXPECT_EQ(c.y, y);
  EXPECT_EQ(c.posicion.Distancia(antes, DIST_UTM), 0.0);
}

TEST_F(CursorFlechas, DrawnOnlyWhileActive) {
  kt_test::LienzoMapa l(60, 40, 1.0);
  TCursorFlechas c;
  l.Pinta([&](IDC_Kartovel& dc) { c.Pinta(dc); });
  EXPECT_EQ(l.Pintados(), 0);
  c.Centra(l.dc);
  l.Pinta([&](IDC_Kartovel& dc) { c.Pinta(dc); });
  // The 60 x 40 canvas puts the centre at (30, 20); these two samples lie on the arms, well away
  // from the crossing.
  EXPECT_TRUE(l.Es(5, 20, 0x777777)) << "grey across";
  EXPECT_TRUE(l.Es(30, 5, 0x777777)) << "grey down";
  // The 3 x 3 pixels around the crossing are black, not the grey of the arms.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_TRUE(l.Es(30 + dx, 20 + dy, 0x000000)) << dx << "," << dy;
}

}  // namespace
