// The track painter passes over blocks of points that lie off screen
// (TBloquesTrack): it must draw exactly the pixels of the painter that
// walks every point (PintaTrackReferencia.hpp), keep the same screen
// positions for every point it walks, and mark the points it passes over
// "not drawn" (x -10000) only where that painter found them outside the
// area. A table of tracks (a drive in long runs, steps crossing the view
// between two off-screen points, segments, breaks and empty slots, a point
// that projects to no number, dots) against a table of views (whole, zoomed,
// panned, turned), and a sequence of appends, removals and a change of
// projection between frames. Also the summary itself, and the number of
// points a zoomed frame projects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "LienzoMapa.hpp"
#include "PintaTrackReferencia.hpp"
#include "VolGPSPrueba.hpp"
#include "base/TMatriz3.hpp"
#include "data/tracks/BloquesTrack.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"

namespace {

constexpr int kW = 800, kH = 480;
constexpr double kEscalaTrazado = 0.5;  // [pixels per metre] of the layout view the tracks are drawn in
const TPuntoCoord kCentro(2.17, 41.385);

// A view: centred on the layout's centre at `escala`, turned, then moved.
struct Vista {
  const char* leyenda;
  double escala;  // [pixels per metre]
  double rumbo;   // [rad]
  double dx, dy;  // [pixels]
};

const Vista kVistas[] = {
    {"whole, 0.05 px/m", 0.05, 0, 0, 0},
    {"zoomed 4 times", 2.0, 0, 0, 0},
    {"zoomed 20 times", 10.0, 0, 0, 0},
    {"zoomed 20 times, moved", 10.0, 0, 350, -230},
    {"zoomed 60 times off the centre", 30.0, 0, 600, -300},
    {"turned 2.2 rad, zoomed 20 times", 10.0, 2.2, -120, 90},
};

class PintaBloques : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    modo_puntos_ = config_global.Modo_Pintar_Puntos_Track;
    config_global.Modo_Pintar_Puntos_Track = 0;
    lienzo_ = std::make_unique<kt_test::LienzoMapa>(kW, kH, kEscalaTrazado);
  }
  void TearDown() override {
    config_global.Modo_Pintar_Puntos_Track = modo_puntos_;
    ConDatums::TearDown();
  }

  // A track through positions given as pixels of the layout view, one point
  // a second; `hueco` leaves that many empty slots before each point it
  // names (pointer storage).
  std::unique_ptr<TVolGPS> Track(const std::vector<vector2D>& pixeles,
                                 const std::function<int(int)>& hueco = nullptr) {
    Pon_Vista({"the layout view", kEscalaTrazado, 0, 0, 0});
    auto t = std::make_unique<TVolGPS>(nullptr);
    t->color = 0x0000C8;
    int indice = 0;
    for (size_t i = 0; i < pixeles.size(); i++) {
      auto* p = new TPuntVol;
      p->coord = lienzo_->Posicion(pixeles[i].x, pixeles[i].y);
      p->tiempo = kt_test::Base_Tiempo() + TDifTemps(static_cast<double>(i));
      p->vario = static_cast<float>(static_cast<int>(i % 11) - 5);
      if (hueco) indice += hueco(static_cast<int>(i));
      t->Anyade_Punto(p, hueco ? indice : -1, false);
      ++indice;
    }
    t->Recalculate();
    return t;
  }

  // A drive in parallel runs up and down the layout, `por_pasada` points a
  // run about 2 pixels apart, each run reaching far above and below the
  // view; the runs lie 37 pixels apart about the view's centre.
  static std::vector<vector2D> Recorrido(int pasadas, int por_pasada) {
    std::vector<vector2D> v;
    for (int r = 0; r < pasadas; r++) {
      for (int k = 0; k < por_pasada; k++) {
        const double s = static_cast<double>(k) / (por_pasada - 1);
        const double y = -3000.0 + 6480.0 * (r % 2 ? 1.0 - s : s);
        v.push_back({400.0 + 37.0 * (r - pasadas / 2) + 15.0 * std::sin(k * 0.01), y});
      }
    }
    return v;
  }

  // Steps crossing the view between two points off screen, across, down and
  // corner to corner; runs left of the view whose steps cross its height
  // (drawn by the crossing rule though off screen); a run 15 pixels left of
  // the view under a 40-pixel pen.
  static std::vector<vector2D> Cruces() {
    std::vector<vector2D> v;
    for (int k = 0; k < 300; k++) v.push_back({k % 2 ? 3800.0 : -3000.0, 1.6 * k});
    for (int k = 0; k < 300; k++) v.push_back({2.7 * k, k % 2 ? 3500.0 : -3000.0});
    for (int k = 0; k < 300; k++) v.push_back({-2500.0 + 3.0 * k, k % 3 ? -2000.0 + 15.0 * k : 2500.0});
    for (int k = 0; k < 300; k++) v.push_back({k % 2 ? 2800.0 : -2000.0, k % 2 ? 2500.0 : -2000.0 + k});
    for (int k = 0; k < 300; k++) v.push_back({-15.0, -500.0 + 5.0 * k});
    for (int k = 0; k < 300; k++) v.push_back({-4000.0 + 10.0 * k, -700.0 - 3.0 * k});
    return v;
  }

  std::vector<uint16_t> Pixeles() const {
    std::vector<uint16_t> r;
    r.reserve(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) r.push_back(lienzo_->At(x, y));
    return r;
  }

  void Pon_Vista(const Vista& v) {
    IDC_Kartovel& dc = lienzo_->dc;
    dc.rumbo = v.rumbo;
    dc.matriz_correccion = TMatriz3();
    dc.Calcula_Matriz_Vista();
    dc.Centra_En(kCentro, v.escala);
    Mueve(v.dx, v.dy);
  }
  void Mueve(double dx, double dy) {
    IDC_Kartovel& dc = lienzo_->dc;
    dc.matriz_correccion = dc.matriz_correccion * TMatriz3Desp(vector2D(-dx, -dy));
    dc.Calcula_Matriz_Vista();
  }

  struct Resultado {
    int saltados = 0;     // points passed over
    bool fuera = false;   // the track's extent was off screen: nothing walked
  };

  // Paints t with both painters into the same view: the same pixels; each
  // point's screen position that of the walking painter, or "not drawn"
  // where that painter found it outside the area.
  Resultado Compara(TVolGPS& t) {
    kt_test::PintaTrackReferencia ref(t, lienzo_->dc);
    lienzo_->Pinta([&](IDC_Kartovel&) { ref.Pinta_Vuelo(); });
    const std::vector<uint16_t> esperados = Pixeles();
    lienzo_->Pinta([&](IDC_Kartovel& dc) { t.Pinta_Vuelo(0, dc, 0, -1, nullptr, true); });
    const std::vector<uint16_t> pintados = Pixeles();
    int distintos = 0, primero = -1;
    for (size_t k = 0; k < esperados.size(); k++)
      if (esperados[k] != pintados[k]) {
        if (primero < 0) primero = static_cast<int>(k);
        ++distintos;
      }
    EXPECT_EQ(distintos, 0) << "first at x " << primero % kW << " y " << primero / kW;
    Resultado res;
    res.fuera = true;
    for (int i = 0; i < t.puntos.Numero(); i++) {
      if (!t.puntos.Existe(i)) continue;
      const TPointIG r = ref.pantalla[static_cast<size_t>(i)];
      const TPointIG q = t.Posicion_Pantalla(i);
      if (r.x == -10000 && r.y == kt_test::kSinPantalla) {  // the whole track off screen
        EXPECT_EQ(q.x, -10000) << "point " << i;
        continue;
      }
      res.fuera = false;
      if (q.x == r.x && q.y == r.y) continue;
      const bool fuera = r.x <= -10 || r.x >= kW + 10 || r.y <= -10 || r.y >= kH + 10;
      if (q.x == -10000 && fuera) {
        ++res.saltados;
        continue;
      }
      ADD_FAILURE() << "point " << i << ": (" << q.x << ", " << q.y << ") where the walk found (" << r.x
                    << ", " << r.y << ")";
      break;
    }
    return res;
  }

  std::unique_ptr<kt_test::LienzoMapa> lienzo_;

private:
  int modo_puntos_ = 0;
};

TEST_F(PintaBloques, SamePixelsAndScreenPositionsAsWalkingEveryPoint) {
  struct Caso {
    const char* leyenda;
    std::function<std::unique_ptr<TVolGPS>()> track;
    int modo_puntos;
    bool salta_de_cerca;  // zoomed views pass over points
  };
  const Caso casos[] = {
      {"a drive in 8 runs of 1,000 points", [&] { return Track(Recorrido(8, 1000)); }, 0, true},
      {"steps crossing the view between two points off screen",
       [&] {
         auto t = Track(Cruces());
         t->ancho_linea = 40;
         return t;
       },
       0, true},
      {"segments, breaks and empty slots",
       [&] {
         auto t = Track(Recorrido(4, 1000), [](int i) { return i % 397 == 5 ? 3 : 0; });
         for (int k : {700, 2100, 3500}) {
           if (!t->puntos.Existe(k)) continue;
           t->puntos[k].tramo = new TDatosTramoTrack;
           t->puntos[k].tramo->color = 0x00AA00u + static_cast<uint32_t>(k);
           t->puntos[k].tramo->ancho = 3;
         }
         for (int k : {1000, 1500, 2333, 3900})
           if (t->puntos.Existe(k)) t->puntos[k].continua = 0;
         return t;
       },
       0, true},
      {"a point that projects to no number (drawn at 0, 0)",
       [&] {
         auto t = Track(Recorrido(2, 1000));
         t->puntos[100].coord.x = std::numeric_limits<double>::quiet_NaN();
         return t;
       },
       0, true},
      {"dots at climbing points", [&] { return Track(Recorrido(3, 1000)); }, 2, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    config_global.Modo_Pintar_Puntos_Track = c.modo_puntos;
    std::unique_ptr<TVolGPS> t = c.track();
    for (const Vista& v : kVistas) {
      SCOPED_TRACE(v.leyenda);
      Pon_Vista(v);
      const Resultado r = Compara(*t);
      EXPECT_FALSE(r.fuera) << "the view shows part of the track";
      if (c.salta_de_cerca && v.escala >= 10.0) {
        EXPECT_GT(r.saltados, 0);
      }
    }
    // Pan steps one after the other, as a drag gives them.
    Pon_Vista(kVistas[3]);
    for (int paso = 0; paso < 3; paso++) {
      SCOPED_TRACE("pan step " + std::to_string(paso));
      Mueve(37, -23);
      Compara(*t);
    }
  }
}

TEST_F(PintaBloques, AppendsRemovalsAndANewProjectionBetweenFrames) {
  auto t = Track(Recorrido(4, 1000));
  Pon_Vista(kVistas[4]);
  Compara(*t);
  {
    SCOPED_TRACE("300 live fixes into the view, the last block growing");
    for (int k = 0; k < 300; k++) {
      auto* p = new TPuntVol;
      p->coord = lienzo_->Posicion(430.0 + k * 0.1, 200.0 + k * 0.3);
      p->tiempo = kt_test::Base_Tiempo() + TDifTemps(4000.0 + k);
      ASSERT_GE(t->Anyade_Punto_Tiempo_Real(p, 120), 0);
    }
    Compara(*t);
  }
  {
    SCOPED_TRACE("the first 1,000 points removed: every block moves");
    t->Elimina_Puntos_Inicio(1000);
    Compara(*t);
  }
  {
    SCOPED_TRACE("a fix inserted in time order before the end");
    auto* p = new TPuntVol(t->puntos[2000]);
    p->tiempo = p->tiempo + TDifTemps(0.5);
    p->coord = lienzo_->Posicion(400, 240);
    ASSERT_GE(t->Anyade_Punto_Tiempo_Real(p, 0), 0);
    Compara(*t);
  }
  {
    SCOPED_TRACE("another projection: UTM zone 30");
    TProyeccion utm30;
    utm30.SetProyeccion(new TProyeccionUTM(30, true));
    lienzo_->dc.Set_Proyeccion(utm30);
    Pon_Vista(kVistas[3]);
    Compara(*t);
  }
  {
    SCOPED_TRACE("off screen whole, then back");
    Mueve(50000, 0);
    EXPECT_TRUE(Compara(*t).fuera);
    for (int i = 0; i < t->puntos.Numero(); i++) ASSERT_EQ(t->Posicion_Pantalla(i).x, -10000) << i;
    Mueve(-50000, 0);
    Compara(*t);
  }
  {
    SCOPED_TRACE("the recalculation breaks the line where a step lasts over an hour");
    // A step drawn on screen, both ends inside.
    auto dentro = [&](int i) {
      const TPointIG p = t->Posicion_Pantalla(i);
      return p.x > 50 && p.x < kW - 50 && p.y > 50 && p.y < kH - 50;
    };
    int corte = 1;
    while (corte < t->puntos.Numero() && !(dentro(corte - 1) && dentro(corte))) corte++;
    ASSERT_LT(corte, t->puntos.Numero());
    {
      TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
      for (int i = corte; i < t->puntos.Numero(); i++) t->puntos[i].tiempo += TDifTemps(7200.0);
    }
    t->necesita_recalculo = 1;
    t->Recalculate();
    ASSERT_FALSE(t->puntos[corte].continua);
    Compara(*t);
  }
  {
    SCOPED_TRACE("segment data given to a point already in the track");
    TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
    t->puntos[1200].tramo = new TDatosTramoTrack;
    t->puntos[1200].tramo->color = 0x00AA00;
    t->bloques.Invalida();
    Compara(*t);
  }
}

// The points a frame walks keep their pixel; the points it passes over are
// "not drawn" without being projected.
TEST_F(PintaBloques, AZoomedFrameWalksThePointsNearTheScreenOnly) {
  auto t = Track(Recorrido(10, 3000));
  IDC_Kartovel dc;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kW, kH);
  dc.matriz_base.m[1][1] = -1.0;
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(31, true));
  dc.Set_Proyeccion(utm);
  dc.Centra_En(kCentro, 10.0);
  dc.BeginPaintDib(TRectIG(0, 0, kW, kH), nullptr);
  t->Pinta_Vuelo(0, dc, 0, -1, nullptr, true);
  TDibIG dib;
  dc.EndPaintDib(dib);
  int recorridos = 0;
  for (int i = 0; i < t->puntos.Numero(); i++) recorridos += t->Posicion_Pantalla(i).x != -10000;
  // Some 30 points of one run are on screen, and the blocks at its edges
  // are walked (128 points each); the other blocks are passed over.
  EXPECT_LT(recorridos, 1500) << "of " << t->puntos.Numero();
  EXPECT_GT(recorridos, 20);
}

// --- the summary --------------------------------------------------------------

TPuntVol* Punto(double x, double y) {
  auto* p = new TPuntVol;
  p->proyectado = vector3D(x, y, 0);
  return p;
}

TEST(BloquesTrack, BoundsSegmentDataAndNumbersPerBlock) {
  constexpr int K = TBloquesTrack::kPuntos;
  VectorQ<TPuntVol> puntos;
  for (int i = 0; i < 3 * K - 10; i++) puntos.Inserta(Punto(i, -i), -1);
  puntos[K + 5].tramo = new TDatosTramoTrack;
  puntos[2 * K + 1].proyectado.x = std::numeric_limits<double>::infinity();
  TBloquesTrack b;
  b.Actualiza(puntos);
  ASSERT_EQ(b.Numero(), 3);
  const struct {
    const char* leyenda;
    int bloque;
    double min_x, max_x, min_y, max_y;
    bool con_tramo, no_finito;
  } casos[] = {
      {"first block", 0, 0, K - 1, -(K - 1), 0, false, false},
      {"segment data at K + 5", 1, K, 2 * K - 1, -(2 * K - 1), -K, true, false},
      {"an infinite x, the last block short", 2, 2 * K, 3 * K - 11, -(3 * K - 11), -2 * K, false, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    const TBloquesTrack::Bloque& k = b[c.bloque];
    EXPECT_FALSE(k.vacio);
    EXPECT_EQ(k.min_x, c.min_x);
    EXPECT_EQ(k.max_x, c.max_x);
    EXPECT_EQ(k.min_y, c.min_y);
    EXPECT_EQ(k.max_y, c.max_y);
    EXPECT_EQ(k.con_tramo, c.con_tramo);
    EXPECT_EQ(k.no_finito, c.no_finito);
  }
  EXPECT_EQ(b.Primer_Tramo(puntos, 0, 3 * K), K + 5);
  EXPECT_EQ(b.Primer_Tramo(puntos, K + 6, 3 * K), -1);
  EXPECT_EQ(b.Primer_Tramo(puntos, 0, K + 4), -1);
}

TEST(BloquesTrack, AppendsExtendRemovalsRebuild) {
  constexpr int K = TBloquesTrack::kPuntos;
  VectorQ<TPuntVol> puntos;
  for (int i = 0; i < K + 2; i++) puntos.Inserta(Punto(i, 0), -1);
  TBloquesTrack b;
  b.Actualiza(puntos);
  b[1].sin_pantalla = true;
  puntos.Inserta(Punto(-50, 7), -1);  // appended into block 1
  b.Actualiza(puntos);
  EXPECT_EQ(b[1].min_x, -50);
  EXPECT_EQ(b[1].max_y, 7);
  EXPECT_FALSE(b[1].sin_pantalla) << "a new point has no screen position of the painter";
  puntos.Inserta(Punto(1000, 0), K + 40);  // past the end: empty slots between
  b.Actualiza(puntos);
  EXPECT_EQ(b[1].max_x, 1000);
  puntos.Elimina(0);  // every point moves down one index
  b.Actualiza(puntos);
  EXPECT_EQ(b[0].min_x, 1);
  EXPECT_EQ(b[1].min_x, -50);
  EXPECT_EQ(b[0].max_x, K);
  puntos.Vacia();
  b.Actualiza(puntos);
  EXPECT_EQ(b.Numero(), 0);
  // A reprojection (Invalida) reads every point again.
  puntos.Inserta(Punto(3, 3), -1);
  b.Actualiza(puntos);
  puntos[0].proyectado.x = 9;
  b.Invalida();
  b.Actualiza(puntos);
  EXPECT_EQ(b[0].max_x, 9);
}

// The compact arrays by index, and the screen positions kept beside them:
// they survive a rebuild of the blocks (Invalida) and are lost, every
// point "not drawn", when the list changes at existing indexes.
TEST(BloquesTrack, CompactArraysAndScreenPositions) {
  constexpr int K = TBloquesTrack::kPuntos;
  VectorQ<TPuntVol> puntos;
  for (int i = 0; i < K + 4; i++) puntos.Inserta(Punto(i, 2 * i), -1);
  puntos[5].continua = 0;
  puntos.Inserta(Punto(77, 78), K + 10);  // past the end: empty slots between
  TBloquesTrack b;
  b.Actualiza(puntos);
  const struct {
    const char* leyenda;
    int indice;
    bool existe, continua;
    double x, y;
  } casos[] = {
      {"the first point", 0, true, true, 0, 0},
      {"a break", 5, true, false, 5, 10},
      {"the next block", K + 1, true, true, K + 1, 2 * K + 2},
      {"an empty slot", K + 6, false, false, 0, 0},
      {"after the empty slots", K + 10, true, true, 77, 78},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    EXPECT_EQ(b.Existe(c.indice), c.existe);
    if (!c.existe) continue;
    EXPECT_EQ(b.Continua(c.indice), c.continua);
    EXPECT_EQ(b.Proyectado(c.indice).x, c.x);
    EXPECT_EQ(b.Proyectado(c.indice).y, c.y);
  }
  EXPECT_EQ(b[0].continuan, K - 1) << "the break at 5";
  EXPECT_EQ(b[1].continuan, 5) << "K .. K + 3 and K + 10";
  EXPECT_EQ(b.Pantalla(puntos, 3).x, TBloquesTrack::kNoDibujado) << "never painted";
  b.Prepara_Pantalla(puntos);
  b.Pon_Pantalla(3, 40, 50);
  EXPECT_EQ(b.Pantalla(puntos, 3), TPointIG(40, 50));
  EXPECT_EQ(b.Pantalla(puntos, 4).x, TBloquesTrack::kNoDibujado);
  puntos[5].continua = 1;
  b.Invalida();
  b.Actualiza(puntos);
  EXPECT_TRUE(b.Continua(5)) << "a rebuild reads the flag again";
  EXPECT_EQ(b[0].continuan, K);
  EXPECT_EQ(b.Pantalla(puntos, 3), TPointIG(40, 50)) << "the points kept their indexes";
  puntos.Inserta(Punto(1, 1), K + 11);  // appended: no index moves
  b.Actualiza(puntos);
  EXPECT_EQ(b.Pantalla(puntos, 3), TPointIG(40, 50));
  EXPECT_EQ(b.Pantalla(puntos, K + 11).x, TBloquesTrack::kNoDibujado) << "appended after the paint";
  puntos.Elimina(0);  // every point moves down one index
  EXPECT_EQ(b.Pantalla(puntos, 2).x, TBloquesTrack::kNoDibujado) << "before the summary follows";
  b.Actualiza(puntos);
  EXPECT_EQ(b.Pantalla(puntos, 2).x, TBloquesTrack::kNoDibujado);
  EXPECT_EQ(b.Pantalla(puntos, 3).x, TBloquesTrack::kNoDibujado);
}

}  // namespace
