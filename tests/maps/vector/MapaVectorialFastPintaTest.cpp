// Drawing fast vector maps made by the file writer into the 16-bit back
// buffer of a UTM view: the level chosen by tile count and threshold, the
// two passes over all tiles, pen widths, blended areas, highlighted lines,
// labels (not in perspective) and the per-tile transform of a map in
// another projection.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>

#include "CapasPrueba.hpp"
#include "DatumsTest.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "VistaMapaPrueba.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGyMask.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

namespace kp = kt_platform;

namespace {

const TPuntoCoord kCentro(2.5, 41.5);

using kt_test::Capa;
using kt_test::Capas;

std::string Linea(TProyeccionVirtual* v) {
  TProyeccion p;
  p.SetProyeccion(v);
  DString linea;
  p.Guarda_IMP(linea);
  return linea.c_str();
}

std::string Linea_Geografica() {
  TProyeccion p;
  DString linea, error;
  EXPECT_TRUE(p.Lee_IMP("1", error)) << error.c_str();
  p.Guarda_IMP(linea);
  return linea.c_str();
}

vector2D Utm(const TPuntoCoord& c) {
  TProyeccion p;
  p.SetProyeccion(new TProyeccionUTM(31, true));
  vector2D v;
  EXPECT_TRUE(p.Coords_a_Proyeccion2D(c, v, 0));
  return v;
}

// The features of the tile with extent (x0, y0)-(x1, y1) at (column, row).
using Contenido = std::function<kt_mpvf::Tesela(int columna, int fila, double x0, double y0, double x1, double y1)>;

struct Nivel {
  int lado;  // columns = rows
  double umbral;
  Contenido contenido;
};

kt_mpvf::Rasgo Area(int capa, double x0, double y0, double x1, double y1) {
  kt_mpvf::Rasgo r;
  r.capa = capa;
  r.tipo = 3;
  r.puntos = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  return r;
}

kt_mpvf::Rasgo Linea(int capa, std::vector<std::pair<double, double>> puntos, int banderas = 0) {
  kt_mpvf::Rasgo r;
  r.capa = capa;
  r.id = 1;
  r.banderas = banderas;
  r.puntos = std::move(puntos);
  return r;
}

// A whole tile of one layer's area.
Contenido Llena(int capa) {
  return [capa](int, int, double x0, double y0, double x1, double y1) {
    kt_mpvf::Tesela t;
    t.rasgos = {Area(capa, x0, y0, x1, y1)};
    return t;
  };
}

// Map of version 12 (block version 8: float points, which may leave the
// tile's extent) over 2 km x 2 km round (ox, oy), in UTM 31 unless told.
std::string Mapa(const std::vector<Capa>& capas, const std::vector<Nivel>& niveles, double ox, double oy,
                 const std::string& proyeccion = Linea(new TProyeccionUTM(31, true)), double lado = 2000.0) {
  kt_mpvf::Mapa m;
  m.version = 12;
  m.esquina_a[0] = 2.0;
  m.esquina_a[1] = 41.0;
  m.esquina_b[0] = 3.0;
  m.esquina_b[1] = 42.0;
  m.proyeccion = proyeccion;
  m.x0 = ox - lado / 2;
  m.y0 = oy - lado / 2;
  m.x1 = ox + lado / 2;
  m.y1 = oy + lado / 2;
  m.capas = Capas(capas);
  for (const Nivel& n : niveles) {
    kt_mpvf::Nivel k;
    k.columnas = k.filas = n.lado;
    k.umbral = n.umbral;
    const double paso = lado / n.lado;
    for (int f = 0; f < n.lado; f++)
      for (int c = 0; c < n.lado; c++) {
        const double x0 = m.x0 + c * paso, y0 = m.y0 + f * paso;
        kt_mpvf::Tesela t = n.contenido(c, f, x0, y0, x0 + paso, y0 + paso);
        t.min_x = x0;
        t.min_y = y0;
        t.max_x = x0 + paso;
        t.max_y = y0 + paso;
        k.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 8));
      }
    m.niveles.push_back(k);
  }
  return kt_mpvf::Escribe_Mapa(m);
}

// A geographic tile holding one area of layer 1, about 80 x 110 m round
// the centre.
Contenido Cuadro_Central() {
  return [](int, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    t.rasgos = {Area(1, 2.4995, 41.4995, 2.5005, 41.5005)};
    return t;
  };
}

class PintaFast : public kt_test::ConDatums {
 protected:
  void SetUp() override {
    ConDatums::SetUp();
    centro_ = Utm(kCentro);
    vista_.Centra(kCentro, 1.0);  // 1 m per pixel
  }
  void Abre(const std::string& bytes) {
    mapa_.reset(new TMapaVectorialFast(nullptr));
    const std::string ruta = dir_.file("m" + std::to_string(++n_) + ".mpvf");
    kt_test::WriteFile(ruta, bytes);
    DString error;
    ASSERT_TRUE(mapa_->Lee_Mapa(TStringNomFitx(ruta.c_str()), error, nullptr, nullptr, false)) << error.c_str();
  }
  void Pinta() {
    vista_.Dibuja([&](IDC_QuivetGPS& dc) { mapa_->Pinta_Mapa(dc); });
  }
  // The pixel of a point in UTM metres.
  TPointIG Pixel(double x, double y) {
    TPointIG p;
    vista_.dc.cvar_matrix(vector2D(x, y), p);
    return p;
  }
  static kp::ColorRef C(uint32_t bgr) { return kt_test::VistaMapaPrueba::En565(TColorIG(static_cast<int>(bgr))); }

  kt_test::TempDir dir_;
  int n_ = 0;
  vector2D centro_;
  kt_test::VistaMapaPrueba vista_;
  std::unique_ptr<TMapaVectorialFast> mapa_;
};

constexpr uint32_t kRojo = 0x0000FF, kAzul = 0xFF0000, kVerde = 0x00C000, kNegro = 0, kBlanco = 0xFFFFFF;

}  // namespace

// 20 x 20 tiles of 100 m put 12 in a 240 x 320 m view: that level is not
// drawn and the next one is; thresholds pass over levels whose map units
// per pixel are too fine, threshold 0 and the last level are always tried.
TEST_F(PintaFast, LevelByTileCountAndThreshold) {
  const std::vector<Capa> capas = {{1, kNegro, kRojo, 0, -1, -1}, {2, kNegro, kAzul, 0, -1, -1}};
  struct Caso {
    const char* legend;
    std::vector<Nivel> niveles;
    uint32_t esperado;
  };
  const Caso casos[] = {
      {"12 fine tiles fall through to the next level", {{20, 0.0, Llena(1)}, {2, 0.0, Llena(2)}}, kAzul},
      {"12 tiles of the last level draw nothing", {{20, 0.0, Llena(1)}}, kBlanco},
      {"threshold 0 is drawn when reached", {{2, 0.0, Llena(1)}, {1, 0.0, Llena(2)}}, kRojo},
      {"threshold below 1 m/pixel is passed over", {{2, 0.5, Llena(1)}, {1, 0.0, Llena(2)}}, kAzul},
      {"threshold above 1 m/pixel is drawn", {{2, 2.0, Llena(1)}, {1, 0.0, Llena(2)}}, kRojo},
      {"the last level is tried whatever its threshold", {{2, 0.5, Llena(1)}, {1, 0.5, Llena(2)}}, kAzul},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Abre(Mapa(capas, c.niveles, centro_.x, centro_.y));
    Pinta();
    EXPECT_EQ(vista_.At(60, 80), C(c.esperado));
    EXPECT_EQ(vista_.At(180, 240), C(c.esperado));
  }
}

// Two style-6 roads of different tiles cross: every outline is drawn
// before any fill, so the fill of the first road runs on through the
// outline of the second.
TEST_F(PintaFast, OutlinesOfAllTilesBeforeAnyFill) {
  const double cx = centro_.x, cy = centro_.y;
  const std::vector<Capa> capas = {{5, kNegro, 0x00FFFF, 6, 9.0f, -1}};
  Contenido cruce = [&](int c, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    if (c == 0) t.rasgos = {Linea(5, {{cx - 100, cy + 50}, {cx + 100, cy + 50}})};  // horizontal
    else t.rasgos = {Linea(5, {{cx + 30, cy - 100}, {cx + 30, cy + 120}})};         // vertical
    return t;
  };
  Abre(Mapa(capas, {{2, 0.0, cruce}}, cx, cy));
  Pinta();
  kt_test::GuardaPNG565("fast_cruce.png", vista_.Pixeles());
  const TPointIG p = Pixel(cx + 30, cy + 50);
  const kp::ColorRef relleno = C(0x00FFFF);
  for (int dx = -4; dx <= 4; dx++) EXPECT_EQ(vista_.At(p.x + dx, p.y), relleno) << dx;
  for (int dy = -4; dy <= 4; dy++) EXPECT_EQ(vista_.At(p.x, p.y + dy), relleno) << dy;
  EXPECT_EQ(vista_.At(p.x + 40, p.y - 4), C(kNegro)) << "the outline of the horizontal road";
}

// The pen width is the layer's width times the scale, an even width less 1.
TEST_F(PintaFast, EvenWidthsLoseOnePixel) {
  const double cx = centro_.x, cy = centro_.y;
  struct Caso {
    float ancho_m;
    int pixeles;
  };
  for (const Caso& c : {Caso{2.0f, 1}, Caso{4.0f, 3}, Caso{5.0f, 5}, Caso{0.2f, 1}}) {
    SCOPED_TRACE(c.ancho_m);
    const std::vector<Capa> capas = {{7, kVerde, kBlanco, 0, c.ancho_m, -1}};
    Contenido linea = [&](int, int, double, double, double, double) {
      kt_mpvf::Tesela t;
      t.rasgos = {Linea(7, {{cx - 50, cy}, {cx + 50, cy}})};
      return t;
    };
    Abre(Mapa(capas, {{1, 0.0, linea}}, cx, cy));
    Pinta();
    const TPointIG p = Pixel(cx, cy);
    EXPECT_EQ(vista_.Cuenta(C(kVerde), TRectIG(p.x, p.y - 10, p.x + 1, p.y + 10)), c.pixeles);
  }
}

// An area of opacity 0.5 with 3 points is blended: over a black area its
// blue fill is halved; an opaque one is not.
TEST_F(PintaFast, HalfOpaqueAreaIsBlended) {
  const double cx = centro_.x, cy = centro_.y;
  for (float opacidad : {0.5f, -1.0f}) {
    SCOPED_TRACE(opacidad);
    const std::vector<Capa> capas = {{1, kNegro, kNegro, 0, -1, -1}, {2, kAzul, kAzul, 0, -1, opacidad}};
    Contenido capas_ = [&](int, int, double x0, double y0, double x1, double y1) {
      kt_mpvf::Tesela t;
      kt_mpvf::Rasgo tri;
      tri.capa = 2;
      tri.tipo = 3;
      tri.puntos = {{cx - 60, cy - 60}, {cx + 60, cy - 60}, {cx, cy + 60}};
      t.rasgos = {Area(1, x0, y0, x1, y1), tri};
      return t;
    };
    Abre(Mapa(capas, {{1, 0.0, capas_}}, cx, cy));
    Pinta();
    const TPointIG p = Pixel(cx, cy - 20);
    const kp::ColorRef c = vista_.At(p.x, p.y);
    if (opacidad > 0) {
      EXPECT_EQ(c & 0xFFu, 0u);
      EXPECT_EQ(c >> 8 & 0xFFu, 0u);
      EXPECT_NEAR(static_cast<int>(c >> 16 & 0xFF), 123, 8) << "half of full blue";
    } else {
      EXPECT_EQ(c, C(kAzul));
    }
    EXPECT_EQ(vista_.At(p.x + 100, p.y), C(kNegro));
    const TPointIG fuera = Pixel(cx + 50, cy + 50);  // inside the box, outside the triangle
    EXPECT_EQ(vista_.At(fuera.x, fuera.y), C(kNegro));
  }
}

// A highlighted line is magenta only while value 64 of the routing options
// is set.
TEST_F(PintaFast, HighlightedLineIsMagentaWithOption64) {
  const double cx = centro_.x, cy = centro_.y;
  const int antes = config_global.Params_Shortest_Route.GetValor();
  const std::vector<Capa> capas = {{7, kVerde, kBlanco, 0, 3.0f, -1}};
  Contenido linea = [&](int, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    t.rasgos = {Linea(7, {{cx - 50, cy}, {cx + 50, cy}}, 4), Linea(7, {{cx - 50, cy + 30}, {cx + 50, cy + 30}})};
    return t;
  };
  Abre(Mapa(capas, {{1, 0.0, linea}}, cx, cy));
  for (int opciones : {15, 15 | 64}) {
    SCOPED_TRACE(opciones);
    config_global.Params_Shortest_Route = opciones;
    Pinta();
    const TPointIG p = Pixel(cx, cy), q = Pixel(cx, cy + 30);
    EXPECT_EQ(vista_.At(p.x, p.y), (opciones & 64) ? C(0xFF00FF) : C(kVerde));
    EXPECT_EQ(vista_.At(q.x, q.y), C(kVerde)) << "a line without the flag";
  }
  config_global.Params_Shortest_Route = antes;
}

// Labels are drawn in a flat view to the right of their point and not in
// perspective; a point feature shows its name.
TEST_F(PintaFast, LabelsAndPointNamesNotInPerspective) {
  const double cx = centro_.x, cy = centro_.y;
  Contenido rotulos = [&](int, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    t.etiquetas = {{static_cast<float>(cx - 80), static_cast<float>(cy + 80), "Label", 0}};
    kt_mpvf::Rasgo poi;
    poi.capa = 0;
    poi.nombre = "Fuente";
    poi.puntos = {{cx - 80, cy - 80}};
    t.rasgos = {poi};
    return t;
  };
  Abre(Mapa({}, {{1, 0.0, rotulos}}, cx, cy));
  Pinta();
  kt_test::GuardaPNG565("fast_rotulos.png", vista_.Pixeles());
  const TPointIG l = Pixel(cx - 80, cy + 80), f = Pixel(cx - 80, cy - 80);
  EXPECT_GT(vista_.Cuenta(C(kNegro), TRectIG(l.x, l.y, l.x + 40, l.y + 14)), 10);
  EXPECT_EQ(vista_.Cuenta(C(kNegro), TRectIG(l.x - 40, l.y - 20, l.x - 1, l.y + 20)), 0);
  EXPECT_GT(vista_.Cuenta(C(kNegro), TRectIG(f.x, f.y, f.x + 50, f.y + 14)), 10);

  vista_.dc.perspectiva = true;  // the same affine view, flagged as perspective
  vista_.dc.escala_persp_base = 1.0;
  Pinta();
  vista_.dc.perspectiva = false;
  EXPECT_EQ(vista_.Cuenta(C(kNegro), TRectIG(l.x, l.y, l.x + 40, l.y + 14)), 0);
  EXPECT_GT(vista_.Cuenta(C(kNegro), TRectIG(f.x, f.y, f.x + 50, f.y + 14)), 10) << "point names stay";
}

// A geographic map in the UTM view: each tile's transform is computed once
// over repeated draws, and again after the view's projection changes; the
// area lands where its position is.
TEST_F(PintaFast, TileTransformCachedPerViewProjection) {
  const std::vector<Capa> capas = {{1, kNegro, kRojo, 0, -1, -1}};
  const Contenido cuadro = Cuadro_Central();
  Abre(Mapa(capas, {{1, 0.0, cuadro}}, 2.5, 41.5, Linea_Geografica(), 0.01));  // one tile, 0.01 degrees a side
  Pinta();
  Pinta();
  Pinta();
  std::shared_ptr<TDibVect> t = Cache_Celdas_MPVF().Obten_Celda_MPVF(mapa_->niveles[0], 0, 0);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->calculos_transformacion, 1);
  kt_test::GuardaPNG565("fast_geografico.png", vista_.Pixeles());
  EXPECT_EQ(vista_.At(120, 160), C(kRojo));
  EXPECT_EQ(vista_.At(120 + 60, 160), C(kBlanco));
  EXPECT_EQ(vista_.At(120, 160 + 80), C(kBlanco));

  TProyeccion otra;
  otra.SetProyeccion(new TProyeccionUTM(30, true));
  vista_.dc.Set_Proyeccion(otra);
  vista_.Centra(kCentro, 1.0);
  Pinta();
  Pinta();
  EXPECT_EQ(t->calculos_transformacion, 2);
  EXPECT_EQ(vista_.At(120, 160), C(kRojo));
}

// A geographic map (degrees) in a view that took its projection, as the
// view does with its first map: the view's copy counts metres, so the map's
// grid is not the view's and each tile goes through its transform; the
// area lands where its position is.
TEST_F(PintaFast, GeographicMapInTheViewOfItsOwnProjection) {
  const std::vector<Capa> capas = {{1, kNegro, kRojo, 0, -1, -1}};
  const Contenido cuadro = Cuadro_Central();
  Abre(Mapa(capas, {{1, 0.0, cuadro}}, 2.5, 41.5, Linea_Geografica(), 0.01));
  vista_.dc.Set_Proyeccion(mapa_->proyeccion);
  ASSERT_TRUE(vista_.dc.Proyeccion()->Misma_Proyeccion(mapa_->proyeccion));
  vista_.Centra(kCentro, 1.0);
  Pinta();
  EXPECT_EQ(vista_.At(120, 160), C(kRojo));
  EXPECT_EQ(vista_.At(120 + 60, 160), C(kBlanco));
  EXPECT_EQ(vista_.At(120, 160 + 80), C(kBlanco));
}

// A tile of 3,000 areas once drawn: the map set's field 838 tells the
// memory the tile cache holds (over 0.1 MB here).
TEST_F(PintaFast, MapSetFieldTellsTheTileCacheMemory) {
  const std::vector<Capa> capas = {{1, kNegro, kRojo, 0, -1, -1}};
  Contenido muchas = [&](int, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    for (int i = 0; i < 3000; ++i) {
      const double x = 2.4951 + (i % 60) * 0.00016, y = 41.4951 + (i / 60) * 0.00019;
      t.rasgos.push_back(Area(1, x, y, x + 0.0001, y + 0.0001));
    }
    return t;
  };
  Abre(Mapa(capas, {{1, 0.0, muchas}}, 2.5, 41.5, Linea_Geografica(), 0.01));
  Pinta();
  ASSERT_GT(Memoria_Cache_Vectorial(), 100000);
  TCjtoCharts charts(nullptr);
  TValCampo campo;
  ASSERT_TRUE(charts.Retorna_Val_Campo_Global(CAMPO_CHARTS_VECTORIAL, campo, true, true));
  char megas[48];
  std::snprintf(megas, sizeof megas, "%.1f MB", Memoria_Cache_Vectorial() * 1e-6);
  EXPECT_STREQ(campo.texto.c_str(), megas);
}

// A point feature of a layer with a symbol: the symbol is centred on the
// point and the name starts half the symbol's width to its right; a layer
// that hides texts shows the symbol alone.
TEST_F(PintaFast, PointSymbolCentredAndNameBesideIt) {
  const double cx = centro_.x, cy = centro_.y;
  TDibIGyMask simbolo;
  ASSERT_TRUE(simbolo.Dib().Crea(10, 6, 24));
  for (int y = 0; y < 6; y++)
    for (int x = 0; x < 10; x++) simbolo.Dib().SetPixel(x, y, TColorIG(static_cast<int>(kRojo)));
  simbolo.Set_Color_Transparente(TColorIG(static_cast<int>(kBlanco)));
  Contenido poi = [&](int, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    kt_mpvf::Rasgo r;
    r.capa = 8;
    r.nombre = "Poi";
    r.puntos = {{cx, cy}};
    t.rasgos = {r};
    return t;
  };
  for (bool texto : {true, false}) {
    SCOPED_TRACE(texto);
    Abre(Mapa({{8, kNegro, kBlanco, 0, -1, -1}}, {{1, 0.0, poi}}, cx, cy));
    TCapaPolilineas& capa = mapa_->capas.capas[0];
    capa.atributos.simbolo = &simbolo;
    capa.muestra_texto = texto ? 1 : 0;
    Pinta();
    if (texto) kt_test::GuardaPNG565("fast_simbolo.png", vista_.Pixeles());
    const TPointIG p = Pixel(cx, cy);
    const TRectIG caja = vista_.Caja(C(kRojo));
    EXPECT_EQ(caja.left, p.x - 5);
    EXPECT_EQ(caja.right, p.x + 5);
    EXPECT_EQ(caja.top, p.y - 3);
    EXPECT_EQ(caja.bottom, p.y + 3);
    EXPECT_EQ(vista_.Cuenta(C(kNegro), TRectIG(0, 0, p.x + 5, 320)), 0) << "nothing left of the text start";
    EXPECT_EQ(vista_.Cuenta(C(kNegro), TRectIG(p.x + 5, p.y, p.x + 40, p.y + 14)) > 10, texto);
    capa.atributos.simbolo = nullptr;
  }
}

// In perspective a line is drawn as trapezoids whose widths follow the
// scale of each end's row (here 1 pixel per metre everywhere): a 12 m road
// is 12 pixels wide, not the flat view's odd pen width of 11, and both ends
// get round caps.
TEST_F(PintaFast, PerspectiveLinesFollowTheRowScale) {
  const double cx = centro_.x, cy = centro_.y;
  const std::vector<Capa> capas = {{7, kVerde, kBlanco, 0, 12.0f, -1}};
  Contenido linea = [&](int, int, double, double, double, double) {
    kt_mpvf::Tesela t;
    t.rasgos = {Linea(7, {{cx - 20, cy - 100}, {cx - 20, cy + 140}})};  // vertical
    return t;
  };
  Abre(Mapa(capas, {{1, 0.0, linea}}, cx, cy));
  Pinta();
  const TPointIG p = Pixel(cx - 20, cy - 50);
  EXPECT_EQ(vista_.Cuenta(C(kVerde), TRectIG(p.x - 20, p.y, p.x + 20, p.y + 1)), 11) << "flat";
  vista_.dc.perspectiva = true;
  vista_.dc.escala_persp_base = 1.0;
  vista_.dc.y_horizonte = 100;
  Pinta();
  vista_.dc.perspectiva = false;
  vista_.dc.y_horizonte = 0;
  kt_test::GuardaPNG565("fast_perspectiva.png", vista_.Pixeles());
  EXPECT_NEAR(vista_.Cuenta(C(kVerde), TRectIG(p.x - 20, p.y, p.x + 20, p.y + 1)), 12, 1) << "perspective";
  const TPointIG fin = Pixel(cx - 20, cy + 140);
  EXPECT_GT(vista_.Cuenta(C(kVerde), TRectIG(fin.x - 6, fin.y - 4, fin.x + 6, fin.y)), 20) << "cap beyond the end";
}
