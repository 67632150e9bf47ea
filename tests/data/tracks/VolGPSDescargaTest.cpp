// What a device download does to a track: filling missing positions, the
// point at a time, header copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PuntVolTest.hpp"
#include "VolGPSPrueba.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"

using kt_test::Base_Tiempo;
using kt_test::Punto_Vol;

namespace {

// Tracks are built point by point, some points without a valid position, and then filled, searched
// by time or copied in part. Positions are small whole degrees or thousandths and times are
// seconds after a common base, so each result can be traced back to the index of the point it came
// from.
class VolGPSDescarga : public kt_test::ConPuntVol {};

// Clears just the position bit and keeps the other fix flags. The coordinates stay at 0, 0, which
// is also a real place, so the caller has to put in a marker of its own if it wants to see whether
// they change.
TPuntVol* Sin_Posicion(double segs) {
  TPuntVol* p = Punto_Vol(0, 0, 0, segs);
  p->flags_fix &= ~uint32_t(FIX_POSICION);
  return p;
}

TEST_F(VolGPSDescarga, MissingPositionsTable) {
  // With points 2 and 4 valid, points 0 and 1 copy longitude 2, and point 3 lies halfway between 2
  // and 4, at 3. Points after the last valid one have no second end to interpolate to and keep
  // their -1.
  const struct {
    const char* legend;
    std::vector<int> validos;  // indexes of the five points with a position
    std::vector<double> lon;   // the longitudes afterwards
  } casos[] = {
      {"a run between two valid points", {0, 4}, {0, 1, 2, 3, 4}},
      {"leading points take the first valid position", {2, 4}, {2, 2, 2, 3, 4}},
      {"trailing points stay as they are", {0, 2}, {0, 1, 2, -1, -1}},
      {"no valid point changes nothing", {}, {-1, -1, -1, -1, -1}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    for (int i = 0; i < 5; ++i) {
      const bool valido = std::find(c.validos.begin(), c.validos.end(), i) != c.validos.end();
      // A valid point has latitude 10 + longitude. Filling keeps that relation, so the one list of
      // longitudes also checks the latitudes.
      TPuntVol* p = valido ? Punto_Vol(i, 10 + i, 0, i) : Sin_Posicion(i);
      // No valid point has longitude -1, so it shows which points were left alone.
      if (!valido) p->coord.x = -1;
      t.Anyade_Punto(p, -1, false);
    }
    t.Completa_Posiciones();
    for (int i = 0; i < 5; ++i) {
      EXPECT_DOUBLE_EQ(c.lon[size_t(i)], t.puntos[i].coord.x) << i;
      if (c.lon[size_t(i)] >= 0) {
        EXPECT_DOUBLE_EQ(10 + c.lon[size_t(i)], t.puntos[i].coord.y) << i;
      }
    }
    // The validity flags are not changed.
    for (int i = 0; i < 5; ++i) {
      // A filled point still counts as having no position of its own, so it can be told from a
      // received one afterwards.
      const bool valido = std::find(c.validos.begin(), c.validos.end(), i) != c.validos.end();
      EXPECT_EQ(valido, (t.puntos[i].flags_fix & FIX_POSICION) != 0) << i;
    }
  }
}

TEST_F(VolGPSDescarga, PointAtATime) {
  TVolGPS vacio(nullptr);
  // An empty track gives -1 even with the flag that otherwise accepts times outside the track.
  EXPECT_EQ(-1, vacio.Indice_En_Tiempo(Base_Tiempo(), true));
  TVolGPS t(nullptr);
  for (int i = 0; i < 3; ++i) t.Anyade_Punto(Punto_Vol(i, i, 0, 60 * i), -1, false);
  // The points are at 0, 60 and 120 s. A time between two points gives the later one, not the
  // nearest: 61 s gives index 2. Outside the track the result is -1, or the nearer end when libre
  // is true.
  const struct {
    double segs;
    bool libre;
    int indice;
  } casos[] = {{-1, false, -1}, {-1, true, 0}, {0, false, 0}, {60, false, 1}, {61, false, 2},
               {120, false, 2}, {121, false, -1}, {121, true, 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.segs);
    EXPECT_EQ(c.indice, t.Indice_En_Tiempo(Base_Tiempo() + TDifTemps(c.segs), c.libre));
  }
}

// A download splitting into tracks copies the current track's header,
// device fields included.
TEST_F(VolGPSDescarga, HeaderCopiesKeepTheDeviceFields) {
  TVolGPS t(nullptr);
  for (int i = 0; i < 4; ++i) t.Anyade_Punto(Punto_Vol(0.001 * i, 0, 0, 60 * i), -1, false);
  t.nombre = TStringNomFitx("/tmp/a.trk");
  t.log_dispositivo = "ACTIVE LOG";
  t.color = 0x00FF00;
  t.indice_dispositivo = 4;
  TVolGPS copia(nullptr);
  // Both ends of the range are included, so 1 to 2 copies two points, and the copy's point 0 is
  // the source's point 1 at longitude 0.001.
  copia.Copia_Puntos(t, 1, 2);
  EXPECT_STREQ("/tmp/a.trk", copia.nombre.c_str());
  EXPECT_STREQ("ACTIVE LOG", copia.log_dispositivo.c_str());
  EXPECT_EQ(0x00FF00u, copia.color);
  EXPECT_EQ(4, copia.indice_dispositivo);
  ASSERT_EQ(2, copia.Numero_Puntos());
  EXPECT_DOUBLE_EQ(0.001, copia.puntos[0].coord.x);
}

}  // namespace
