#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "IDCTestSupport.hpp"
#include "TestSupport.hpp"
#include "VueloIGC.hpp"
#include "data/routes/RutaPrueba.hpp"
#include "data/tracks/PuntVolTest.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/graphs/ColorVariable.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/ImageFile.hpp"

namespace {

// A path whose point p has the value valores[campo][p], time inicio + p
// seconds and distance 10 p metres; counts the values asked.
class CaminoFalso : public TTrackRutaBase {
public:
  CaminoFalso(TTipoObjetoGPS tipo_, int n, TTempsUTC inicio_ = TTempsUTC(2024, 10, 7, 10, 0, 0))
      : TTrackRutaBase(tipo_, nullptr), n_(n), inicio(inicio_) {}
  int Numero_Puntos() override { return n_; }
  bool Sin_Tiempos() override { return false; }
  TTempsUTC Tiempo_UTC_Punto(int i) override { return inicio + TDifTemps(i); }
  double Longitud() override { return 10.0 * (n_ - 1); }
  double Distancia_En_Indice(int i) override { return 10.0 * i; }
  // Path point (p, 0) is point p.
  double Distancia_En_Punto(int p, int) override { return Distancia_En_Indice(p); }
  TTempsUTC Tiempo_UTC_Punto2(int p, int) override { return Tiempo_UTC_Punto(p); }
  bool Punto_De_Indice(int indice, int& punto, int& offset) override {
    punto = indice;
    offset = 0;
    return true;
  }
  bool Valor_Campo_Punto(TEnumCampo campo, int punto, int, TValCampo& v, bool, bool) override {
    ++pedidos;
    v.SetDouble(Valor(campo, punto));
    return true;
  }
  bool Rango_Campo(TEnumCampo campo, double& mn, double& mx, bool, int, int) override {
    if (n_ == 0) return false;
    mn = mx = Valor(campo, 0);
    for (int i = 1; i < n_; ++i) mn = std::min(mn, Valor(campo, i)), mx = std::max(mx, Valor(campo, i));
    return true;
  }
  double Valor(TEnumCampo campo, int i) const {
    const auto it = valores.find(campo);
    if (it != valores.end()) return it->second[static_cast<size_t>(i)];
    return campo == 6 ? 412.0 + (1876.0 - 412.0) * i / std::max(1, n_ - 1) : 0.0;
  }

  int pedidos = 0;
  std::map<TEnumCampo, std::vector<double>> valores;

private:
  int n_;

public:
  TTempsUTC inicio;
};

TCampos Lista(const char* texto) {
  TCampos c;
  c << texto;
  return c;
}

// Compares a 16-bit drawing with the golden PNG tests/data/graphs/<nombre>
// pixel by pixel; the drawing itself is left as <nombre> in the test folder.
void ComparaConDorada(const kt_platform::PixelBuffer& px, const char* nombre) {
  kt_test::GuardaPNG565(nombre, px);
  kt_platform::ImagenDecodificada ref;
  std::string error;
  ASSERT_TRUE(kt_platform::CargaImagenFichero(
      kt_platform::FromSystemPath(kt_test::DataPath(std::string("graphs/") + nombre)), ref, error))
      << error;
  ASSERT_EQ(ref.ancho, px.width);
  ASSERT_EQ(ref.alto, px.height);
  int distintos = 0;
  for (int y = 0; y < px.height; ++y)
    for (int x = 0; x < px.width; ++x) {
      const uint8_t* q = &ref.pixeles[(static_cast<size_t>(y) * px.width + x) * (ref.bits / 8)];
      const kt_platform::ColorRef r = q[2] | q[1] << 8 | q[0] << 16;  // blue, green, red in the decoded row
      distintos += kt_test::Pixel565(px, x, y) != r;
    }
  EXPECT_EQ(distintos, 0) << "see " << nombre << " in the test folder";
}

TEST(GraficaElemento, RouteDefaultsAndRoundedRange) {
  CaminoFalso ruta(TIPO_RUTA, 50);
  TGraficaElemento g(&ruta, nullptr, false);
  EXPECT_EQ(g.tipo_x, GRAFICA_X_DISTANCIA);
  ASSERT_EQ(g.series.Numero(), 1);  // the setting "Graficas" of "Campos": "6,"
  TVisualizacionY& s = g.series[0];
  EXPECT_EQ(s.campo, 6);
  EXPECT_EQ(s.paso, 100.0);
  g.Rango_Serie(s);
  EXPECT_EQ(s.minimo, 400.0);
  EXPECT_EQ(s.maximo, 1900.0);
  EXPECT_EQ(s.rango, 1500.0);
}

TEST(GraficaElemento, RangeRoundingTable) {
  struct Caso {
    const char* legend;
    double mn, mx, paso, minimo, maximo;
  } casos[] = {
      {"412-1876 m", 412, 1876, 100, 400, 1900},
      {"below zero", -37, 250, 100, -100, 300},
      {"maximum on a step", 0, 1900, 100, 0, 2000},
      {"vertical speed", -3.4, 2.2, 1, -4, 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    CaminoFalso t(TIPO_VUELO, 2);
    t.valores[6] = {c.mn, c.mx};
    TGraficaElemento g(&t, nullptr, false);
    TVisualizacionY s(6, &g.fuente, &g.definicion_x);
    s.paso = c.paso;
    g.Rango_Serie(s);
    EXPECT_DOUBLE_EQ(s.minimo, c.minimo);
    EXPECT_DOUBLE_EQ(s.maximo, c.maximo);
    EXPECT_DOUBLE_EQ(s.rango, c.maximo - c.minimo);
  }
}

TEST(GraficaElemento, SeriesScalesAndSteps) {
  CaminoFalso t(TIPO_VUELO, 3);
  TGraficaElemento g(&t, nullptr, false);
  TCampos campos = Lista("6,3,9,11,29,30,10,60,77,");
  g.Series_De_Campos(campos);
  ASSERT_EQ(g.series.Numero(), 9);
  const double esperado[][2] = {{1, 100}, {20, 1}, {15, 15}, {70, 10}, {70, 1}, {30, 10}, {40, 1}, {40, 1}, {1, 100}};
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(g.series[i].campo);
    EXPECT_EQ(g.series[i].escala, esperado[i][0]);
    EXPECT_EQ(g.series[i].paso, esperado[i][1]);
  }
  EXPECT_NE(g.series[0].color.color, g.series[1].color.color);
}

TEST(GraficaElemento, XAxisChoice) {
  CaminoFalso ruta(TIPO_RUTA, 3), track(TIPO_VUELO, 3);
  int campo = 3;
  TGraficaElemento g(&track, nullptr, false);
  EXPECT_EQ(g.tipo_x, config_global.ParamX_Graficas < 0 ? GRAFICA_X_TIEMPO : int(config_global.ParamX_Graficas));
  g.Inicia_Series(false, false, nullptr, &campo);
  EXPECT_EQ(g.tipo_x, GRAFICA_X_CAMPO);
  EXPECT_EQ(g.campo_x, 3);
  TGraficaElemento gr(&ruta, nullptr, true);
  EXPECT_EQ(gr.tipo_x, GRAFICA_X_DISTANCIA);
  EXPECT_TRUE(gr.base_compartida);
  ASSERT_EQ(gr.series.Numero(), 1);
  EXPECT_EQ(gr.series[0].campo, 6);
  EXPECT_TRUE(gr.autosize);
}

TEST(GraficaElemento, SampleStride) {
  struct Caso {
    int puntos, muestras;
  } casos[] = {{6001, 301}, {600, 600}, {1, 1}, {301, 301}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.puntos);
    CaminoFalso t(TIPO_VUELO, c.puntos);
    TGraficaElemento g(&t, nullptr, false);
    IDC destino;
    destino.BeginPaintDib(TRectIG(0, 0, 100, 100), nullptr);
    g.dc.alto_texto = 10;
    TVisualizacionY s(6, &g.fuente, &g.definicion_x);
    g.tipo_x = GRAFICA_X_DISTANCIA;
    static_cast<IDC&>(g.dc) = destino;
    t.pedidos = 0;
    g.Pinta_Serie(s, 0, g.dc, 0, false, false);
    EXPECT_EQ(t.pedidos, c.muestras);
    static_cast<IDC&>(g.dc) = IDC();
    TDibIG dib;
    destino.EndPaintDib(dib);
  }
}

TEST(GraficaElemento, TrackListSpansAllTracks) {
  CaminoFalso a(TIPO_VUELO, 3600, TTempsUTC(2024, 10, 7, 8, 0, 0)), b(TIPO_VUELO, 100, TTempsUTC(2024, 10, 7, 18, 0, 0)),
      c(TIPO_VUELO, 10, TTempsUTC(2024, 10, 7, 7, 0, 0));
  VectorP<TElementoGPS> lista(4, 4, false);
  lista.Inserta_En_VectorP(&a, -1);
  lista.Inserta_En_VectorP(&b, -1);
  lista.Inserta_En_VectorP(&c, -1);
  TGraficaElemento g(nullptr, nullptr, false);
  g.fuente.lista = &lista;
  g.tipo_x = GRAFICA_X_TIEMPO;
  ASSERT_TRUE(g.Rango_X());
  EXPECT_EQ(g.inicio, TTempsUTC(2024, 10, 7, 7, 0, 0));
  EXPECT_EQ(g.fin, TTempsUTC(2024, 10, 7, 18, 1, 39));
  EXPECT_DOUBLE_EQ(g.rango_x, 11 * 3600 + 99);
  EXPECT_FALSE(g.periodo_corto);
  VectorP<TElementoGPS> corta(4, 4, false);
  corta.Inserta_En_VectorP(&a, -1);
  g.fuente.lista = &corta;
  ASSERT_TRUE(g.Rango_X());
  EXPECT_TRUE(g.periodo_corto);
  VectorP<TElementoGPS> vacia(4, 4, false);
  g.fuente.lista = &vacia;
  EXPECT_FALSE(g.Rango_X());
}

TEST(GraficaElemento, AutosizeGivesStackedSeriesTheAverageHeight) {
  CaminoFalso t(TIPO_VUELO, 20);
  t.valores[3] = std::vector<double>(20, 0.0);
  t.valores[3][5] = 12.0;  // 0-13 m/s
  TGraficaElemento g(&t, nullptr, false);
  TCampos campos = Lista("6,3,");
  g.Series_De_Campos(campos);
  g.autosize = true;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  TPointIG size;
  g.Pinta(destino, size);
  const double h0 = g.series[0].rango * g.series[0].escala, h1 = g.series[1].rango * g.series[1].escala;
  EXPECT_DOUBLE_EQ(h0, (1500 * 1.0 + g.series[1].rango * 20.0) / 2);  // the speed's own scale is 20
  EXPECT_DOUBLE_EQ(h1, h0);
  EXPECT_EQ(g.dc.sx, 1.0);
  EXPECT_GT(g.series[1].base, g.series[0].base + h1);  // an x axis between the bands
  TDibIG dib;
  destino.EndPaintDib(dib);
}

// A span of distance: the x axis runs over the span alone, and the curve,
// whose samples go on beyond it, is clipped at the span's ends.
TEST(GraficaElemento, DistanceSpanPlotsItsPartOnly) {
  CaminoFalso r(TIPO_RUTA, 101);  // 0 to 1000 m
  TGraficaElemento g(&r, nullptr, false);
  g.autosize = false;
  g.tipo_x = GRAFICA_X_DISTANCIA;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, 200, 100), nullptr);
  struct Caso {
    double inicio, fin;
    double offset, rango;
  };
  for (const Caso& c : {Caso{300, 600, 300, 300}, Caso{0, -1, 0, 1000}}) {
    SCOPED_TRACE(c.fin);
    g.ventana_x_inicio = c.inicio;
    g.ventana_x_fin = c.fin;
    destino.Borra_Fondo(TColoresIG::F_White());
    TPointIG size;
    g.Pinta(destino, size);
    EXPECT_EQ(c.offset, g.offset_x);
    EXPECT_EQ(c.rango, g.rango_x);
    const int x0 = static_cast<int>(g.Grafica_X_a_Pixel(c.offset));
    const int x1 = static_cast<int>(g.Grafica_X_a_Pixel(c.offset + c.rango));
    EXPECT_NEAR(x0, g.margen_izquierdo, 1.0);
    EXPECT_NEAR(x1, 200 - g.margen_derecho, 2.0);
    // Nothing right of the span's last column.
    int fuera = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = x1 + 2; x < 200; ++x) fuera += kt_test::Pixel565(destino.Obten_hdc()->Destino(), x, y) != 0xF8FCF8;
    EXPECT_EQ(0, fuera);
  }
  TDibIG dib;
  destino.EndPaintDib(dib);
}

TEST(GraficaElemento, EmptySourceDrawsNothingAfterTheRanges) {
  VectorP<TElementoGPS> vacia(4, 4, false);
  TGraficaElemento g(nullptr, nullptr, false);
  g.fuente.lista = &vacia;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, 100, 100), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  TPointIG size(-1, -1);
  g.Pinta(destino, size);
  EXPECT_EQ(size, TPointIG(-1, -1));
  int pintados = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) pintados += kt_test::Pixel565(destino.Obten_hdc()->Destino(), x, y) != 0xF8FCF8;
  EXPECT_EQ(pintados, 0);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

// A real flight (199 fixes) as a track.
class GraficaVuelo : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
    for (const TPuntVol& p : kt_test::Fijos_IGC("20241007TZN.igc")) track.Anyade_Punto(new TPuntVol(p), -1, false);
    track.Recalculate();
  }
  // Barometric altitudes (the default), whatever another test program
  // running at the same time left in the shared settings store.
  kt_test::ModoAltitud modo_{0};
  TVolGPS track{nullptr};
};

TEST_F(GraficaVuelo, TrackAnswersItsFieldsAtPoints) {
  ASSERT_EQ(track.Numero_Puntos(), 199);
  struct Caso {
    const char* legend;
    TEnumCampo campo;
    int punto;
  } casos[] = {{"altitude", 6, 10}, {"vertical speed", 10, 10}, {"speed", 3, 10}, {"index", 15, -5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TValCampo v;
    EXPECT_TRUE(track.Retorna_Val_Campo_Punto(c.campo, c.punto, v, true, false));
  }
  TValCampo v;
  track.Retorna_Val_Campo_Punto(6, 10, v, true, false);
  EXPECT_EQ(v.numero, track.puntos[10].Altitud_Preferida());
  track.Retorna_Val_Campo_Punto(10, 10, v, true, false);
  EXPECT_EQ(v.numero, track.Vario(10));
  track.Retorna_Val_Campo_Punto(15, 500, v, true, false);
  EXPECT_EQ(v.numero, 198);  // clamped to the last point
  TVolGPS vacio(nullptr);
  EXPECT_FALSE(vacio.Retorna_Val_Campo_Punto(6, 0, v, true, false));
  double mn = 0, mx = 0;
  ASSERT_TRUE(track.Rango_Campo(10, mn, mx, true, -1, -1));
  EXPECT_LT(mn, 0);
  EXPECT_GT(mx, 0);
}

// Altitude and vertical speed against time, stacked, fitted to 640 x 480
// pixels, in the time zone of the flight's pilot (labels in local time).
TEST_F(GraficaVuelo, StackedAltitudeAndVerticalSpeedGolden) {
  kt_test::ScopedEnv tz("TZ", "Europe/Berlin");
  Calcula_Hora_Local();
  const int w = 640, h = 480;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  TGraficaElemento g(&track, nullptr, false);
  TCampos campos = Lista("6,10,");
  g.Inicia_Series(false, false, &campos, nullptr);
  g.tipo_x = GRAFICA_X_TIEMPO;
  g.autosize = false;
  g.estilo = 0;
  TPointIG size;
  g.Pinta(destino, size);
  const kt_platform::PixelBuffer& px = destino.Obten_hdc()->Destino();
  EXPECT_GT(size.x, 600);
  EXPECT_LE(size.x, w);
  EXPECT_GT(size.y, 400);
  EXPECT_LE(size.y, h);

  ComparaConDorada(px, "grafica_vuelo.png");
  hora_local_global = TDifTemps(0);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

}  // namespace

namespace {

// A time window (fixes 50 to 150): a distance axis spans the window's
// stretch of the path; on a time axis the curves and the window's filled
// overlay stand between the window's start and end columns.
TEST_F(GraficaVuelo, TimeWindowLimitsTheCurvesAndIsPaintedOver) {
  TTemps ventana[2] = {track.Tiempo_UTC_Punto(50), track.Tiempo_UTC_Punto(150)};
  {
    TGraficaElemento g(&track, ventana, false);
    g.tipo_x = GRAFICA_X_DISTANCIA;
    ASSERT_TRUE(g.Rango_X());
    EXPECT_DOUBLE_EQ(g.offset_x, track.Distancia_En_Indice(50));
    EXPECT_DOUBLE_EQ(g.rango_x, track.Distancia_En_Indice(150) - track.Distancia_En_Indice(50));
  }
  const int w = 640, h = 240;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  TGraficaElemento g(&track, ventana, false);
  TCampos campos = Lista("6,");
  g.Inicia_Series(false, false, &campos, nullptr);
  g.tipo_x = GRAFICA_X_TIEMPO;
  g.autosize = false;
  g.estilo = 0;
  TPointIG size;
  g.Pinta(destino, size);
  const kt_platform::PixelBuffer& px = destino.Obten_hdc()->Destino();
  kt_test::GuardaPNG565("grafica_ventana.png", px);
  const int x1 = static_cast<int>(g.Grafica_X_a_Pixel((track.Tiempo_UTC_Punto(50) - g.inicio).segundos));
  const int x2 = static_cast<int>(g.Grafica_X_a_Pixel((track.Tiempo_UTC_Punto(150) - g.inicio).segundos));
  ASSERT_LT(x1 + 100, x2);
  const kt_platform::ColorRef azul = kt_platform::ColorDe565(kt_platform::Color565(TColoresIG::F_LtBlue().color));
  int dentro = 0, fuera = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (kt_test::Pixel565(px, x, y) == azul) (x >= x1 && x <= x2 ? dentro : fuera)++;
  EXPECT_GT(dentro, 1000);
  EXPECT_EQ(fuera, 0);
  // Left of the window, between the axis and its start, the band holds no
  // curve (grid lines only).
  const TVisualizacionY& s = g.series[0];
  int curva = 0;
  for (int y = static_cast<int>(g.Grafica_Valor_Y(s.maximo)) + 1; y < static_cast<int>(g.Grafica_Valor_Y(s.minimo)); ++y)
    for (int x = static_cast<int>(g.Grafica_X_a_Pixel(0)) + 2; x < x1 - 1; ++x) curva += kt_test::Pixel565(px, x, y) == 0;
  EXPECT_EQ(curva, 0);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

// The moving map's bottom panel: a compact altitude graph against distance,
// one shared band, no titles, fitted to 320 x 80 pixels.
TEST_F(GraficaVuelo, CompactDistanceGraphHasNoTitles) {
  const int w = 320, h = 80;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  TGraficaElemento g(&track, nullptr, true);
  g.tipo_x = GRAFICA_X_DISTANCIA;
  g.autosize = false;
  TPointIG size;
  g.Pinta(destino, size);
  const kt_platform::PixelBuffer& px = destino.Obten_hdc()->Destino();
  kt_test::GuardaPNG565("grafica_compacta.png", px);
  ASSERT_EQ(g.series.Numero(), 1);
  EXPECT_TRUE(g.base_compartida);
  EXPECT_EQ(g.estilo, 0);
  // Below the x labels (one axis height, not two) nothing is drawn.
  const int bajo = size.y + 1;
  int pintados = 0;
  for (int y = bajo; y < h; ++y)
    for (int x = 0; x < w; ++x) pintados += kt_test::Pixel565(px, x, y) != 0xF8FCF8;
  EXPECT_EQ(pintados, 0);
  EXPECT_LT(size.y, h);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

}  // namespace

namespace {

// The setting "Colorear" of section "Campos" for one test, put back after.
class ColoreaCon {
public:
  explicit ColoreaCon(int campo) : old_(config_global.Colorear) { config_global.Colorear = campo; }
  ~ColoreaCon() { config_global.Colorear = old_; }

private:
  int old_;
};

// The segment of a one-pixel polyline that crosses column x between rows
// y0 and y1: the colour of the first non-white pixel found there.
kt_platform::ColorRef Color_Curva(const kt_platform::PixelBuffer& px, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) {
    const kt_platform::ColorRef c = kt_test::Pixel565(px, x, y);
    if (c != 0xF8FCF8) return c;
  }
  return 0xF8FCF8;
}

// Samples coloured by a field through the element's colour ramp: a flat
// altitude of 550 m whose vertical speed is -5 m/s up to point 49 and +5 m/s
// from point 50 on. The segment that ends at sample p takes the colour of
// point p - 1.
TEST(GraficaElemento, SamplesColouredByTheRampOfTheElement) {
  struct Caso {
    const char* legend;
    int colorear;
    bool rampa;
    bool coloreada;
  } casos[] = {
      {"ramp and setting", 10, true, true},
      {"setting off", -1, true, false},
      {"no ramp", 10, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    ColoreaCon colorea(c.colorear);
    const int n = 100;
    CaminoFalso t(TIPO_VUELO, n);
    t.valores[6] = std::vector<double>(n, 550.0);
    t.valores[10] = std::vector<double>(n, -5.0);
    for (int i = 50; i < n; ++i) t.valores[10][static_cast<size_t>(i)] = 5.0;
    if (c.rampa) {
      t.rampa_color = std::make_shared<TColorVariableParams>();
      t.rampa_color->SetDegreadadoVario();
      t.rampa_color->SetExtremos(-5.0, 5.0);
    }
    const int w = 400, h = 200;
    IDC destino;
    destino.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
    destino.Borra_Fondo(TColoresIG::F_White());
    TGraficaElemento g(&t, nullptr, false);
    TCampos campos = Lista("6,");
    g.Inicia_Series(false, false, &campos, nullptr);
    g.tipo_x = GRAFICA_X_DISTANCIA;
    g.autosize = false;
    g.estilo = 0;
    TPointIG size;
    g.Pinta(destino, size);
    const kt_platform::PixelBuffer& px = destino.Obten_hdc()->Destino();
    if (c.coloreada) kt_test::GuardaPNG565("grafica_coloreada.png", px);
    const int fila = static_cast<int>(g.Grafica_Valor_Y(550.0));
    // Midway between samples 20 and 21, 49 and 50 (still point 48's and
    // 49's colour), 50 and 51 (point 50's), 80 and 81.
    const auto Columna = [&](double p) { return static_cast<int>(g.Grafica_X_a_Pixel(10.0 * p)); };
    TColorVariableParams referencia;
    referencia.SetDegreadadoVario();
    referencia.SetExtremos(-5.0, 5.0);
    const auto En565 = [](const TColorIG& color) {
      return kt_platform::ColorDe565(kt_platform::Color565(color.color));
    };
    const kt_platform::ColorRef azul = En565(referencia.ColorParam(-5.0, TColorIG()));
    const kt_platform::ColorRef rojo = En565(referencia.ColorParam(5.0, TColorIG()));
    ASSERT_NE(azul, rojo) << "the ramp's two ends";
    const kt_platform::ColorRef negro = 0;
    for (const auto& [p, esperado] : std::vector<std::pair<double, kt_platform::ColorRef>>{
             {20.5, azul}, {49.5, azul}, {50.5, rojo}, {80.5, rojo}}) {
      SCOPED_TRACE(p);
      EXPECT_EQ(Color_Curva(px, Columna(p), fila - 1, fila + 1), c.coloreada ? esperado : negro);
    }
    TDibIG dib;
    destino.EndPaintDib(dib);
  }
}

// A route that records the path points whose altitude the graph asks.
class RutaContada : public TRuta {
public:
  bool Valor_Campo_Punto(TEnumCampo campo, int punto, int offset, TValCampo& v, bool metrico,
                         bool con_unidad) override {
    if (campo == 6) pedidos.emplace_back(punto, offset);
    return TRuta::Valor_Campo_Punto(campo, punto, offset, v, metrico, con_unidad);
  }
  std::vector<std::pair<int, int>> pedidos;
};

struct PuntoGPX {
  double lon, lat;
  float ele;
  std::string nombre;
};

// The points of a GPX text: track points (<trkpt>) or waypoints (<wpt>),
// with their elevation (WPT_SIN_ALTURA without one) and name.
std::vector<PuntoGPX> PuntosGPX(const std::string& texto, const char* etiqueta) {
  std::vector<PuntoGPX> puntos;
  const std::regex punto(std::string("<") + etiqueta +
                         R"re( lat="([-0-9.]+)" lon="([-0-9.]+)">([\s\S]*?)</)re" + etiqueta + ">");
  const std::regex ele(R"re(<ele>([-0-9.]+)</ele>)re"), nombre(R"re(<name>([^<]*)</name>)re");
  for (auto it = std::sregex_iterator(texto.begin(), texto.end(), punto); it != std::sregex_iterator(); ++it) {
    const std::string dentro = (*it)[3];
    std::smatch m;
    PuntoGPX p{std::stod((*it)[2]), std::stod((*it)[1]), WPT_SIN_ALTURA, ""};
    if (std::regex_search(dentro, m, ele)) p.ele = std::stof(m[1]);
    if (std::regex_search(dentro, m, nombre)) p.nombre = m[1];
    puntos.push_back(p);
  }
  return puntos;
}

class GraficaRuta : public kt_test::ConRutas {
protected:
  // The eTrex drive around Visnjan reduced to a route: a route point every
  // 13th track point ("001" to "009"), each leg carrying the track points
  // between its two ends (both included) as its polyline, with their
  // altitudes.
  void Ruta_Visnjan(TRuta& r) {
    const std::vector<PuntoGPX> track =
        PuntosGPX(kt_test::ReadFile(kt_test::DataPath("gpx/around-visnjan-with-car.gpx")), "trkpt");
    ASSERT_EQ(track.size(), 104u);
    for (int j = 0; j < 9; ++j) {
      const PuntoGPX& p = track[static_cast<size_t>(Indice(j))];
      DString nombre;
      nombre.Dsprintf("%03d", j + 1);
      Punto(r, nombre.c_str(), p.lon, p.lat, p.ele);
    }
    for (int j = 0; j + 1 < 9; ++j) {
      auto* tramo = new TPolilineaCoords();
      for (int i = Indice(j); i <= Indice(j + 1); ++i) {
        const PuntoGPX& p = track[static_cast<size_t>(i)];
        tramo->puntos.Inserta(new TPuntoCoord(p.lon, p.lat, p.ele), -1);
      }
      tramo->Calcula_Longitud();
      r.Pon_Polilinea_Tramo(tramo, j);
    }
    alto_min_ = alto_max_ = track[0].ele;
    for (const PuntoGPX& p : track) alto_min_ = std::min(alto_min_, p.ele), alto_max_ = std::max(alto_max_, p.ele);
  }
  static int Indice(int j) { return j == 8 ? 103 : 13 * j; }

  float alto_min_ = 0, alto_max_ = 0;
};

// Every sample of a route's graph is a path point taken in order: route
// point i, then each point of its leg, then route point i + 1.
TEST_F(GraficaRuta, SamplesWalkEveryLegInOrder) {
  RutaContada r;
  Ruta_Visnjan(r);
  ASSERT_EQ(r.Numero_Puntos(), 9 + 103 + 8);  // 9 route points, 8 legs holding 104 + 7 points
  std::vector<std::pair<int, int>> camino;
  for (int j = 0; j < 9; ++j) {
    camino.emplace_back(j, 0);
    if (j < 8)
      for (int k = 1; k <= Indice(j + 1) - Indice(j) + 1; ++k) camino.emplace_back(j, k);
  }
  TGraficaElemento g(&r, nullptr, false);
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, 300, 200), nullptr);
  static_cast<IDC&>(g.dc) = destino;
  g.dc.alto_texto = 10;
  TVisualizacionY s(6, &g.fuente, &g.definicion_x);
  g.Pinta_Serie(s, 0, g.dc, 0, false, false);
  static_cast<IDC&>(g.dc) = IDC();
  EXPECT_EQ(r.pedidos, camino);
  // The altitude range covers the legs' points: the drive's highest point
  // (241.91 m, track point 71) lies on a leg.
  double mn = 0, mx = 0;
  ASSERT_TRUE(r.Rango_Campo(6, mn, mx, true, -1, -1));
  EXPECT_EQ(mn, alto_min_);
  EXPECT_EQ(mx, alto_max_);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

// The profile of the route with the default graph settings of a route:
// altitude against distance along its legs, fitted to 640 x 300 pixels,
// filled (style 3), the route points' names along the top edge.
TEST_F(GraficaRuta, RouteWithLegsGolden) {
  TRuta r;
  Ruta_Visnjan(r);
  const int w = 640, h = 300;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  TGraficaElemento g(&r, nullptr, false);
  TCampos campos = Lista("6,");
  g.Inicia_Series(true, false, &campos, nullptr);
  EXPECT_EQ(g.tipo_x, GRAFICA_X_DISTANCIA);
  g.autosize = false;
  g.estilo = 3;
  TPointIG size;
  g.Pinta(destino, size);
  EXPECT_DOUBLE_EQ(g.rango_x, r.Longitud());
  EXPECT_EQ(g.series[0].minimo, 100.0);
  EXPECT_EQ(g.series[0].maximo, 300.0);
  const kt_platform::PixelBuffer& px = destino.Obten_hdc()->Destino();
  // Route point 001's name stands at the top left, joined to its sample.
  const int x0 = static_cast<int>(g.Grafica_X_a_Pixel(0.0));
  EXPECT_EQ(kt_test::Pixel565(px, x0, g.dc.alto_texto / 2 + 2), 0u);
  EXPECT_EQ(kt_test::Pixel565(px, x0 + 2, g.dc.alto_texto / 2), 0u);
  ComparaConDorada(px, "grafica_ruta.png");
  TDibIG dib;
  destino.EndPaintDib(dib);
}

// A route through 16 real waypoints (Blue Hills, GPSBabel's GPX), four of
// them without an altitude: those leave no sample, so the curve joins their
// neighbours instead of plunging to -9999 m below the graph.
TEST_F(GraficaRuta, WaypointsWithoutAltitudeLeaveNoSample) {
  const std::vector<PuntoGPX> wpts =
      PuntosGPX(kt_test::ReadFile(kt_test::DataPath("gpx/blue_hills_gpsbabel.gpx")), "wpt");
  ASSERT_GE(wpts.size(), 16u);
  RutaContada r;
  int sin_altura = 0;
  for (size_t i = 0; i < 16; ++i) {
    Punto(r, wpts[i].nombre.c_str(), wpts[i].lon, wpts[i].lat, wpts[i].ele);
    sin_altura += wpts[i].ele == WPT_SIN_ALTURA;
  }
  ASSERT_EQ(sin_altura, 4);  // 1085, 1100, 1183 and 1191 (the last)
  const int w = 480, h = 240;
  IDC destino;
  destino.BeginPaintDib(TRectIG(0, 0, w, h), nullptr);
  destino.Borra_Fondo(TColoresIG::F_White());
  TGraficaElemento g(&r, nullptr, false);
  TCampos campos = Lista("6,");
  g.Inicia_Series(true, false, &campos, nullptr);
  g.autosize = false;
  g.estilo = 0;
  TPointIG size;
  g.Pinta(destino, size);
  const kt_platform::PixelBuffer& px = destino.Obten_hdc()->Destino();
  kt_test::GuardaPNG565("grafica_ruta_balizas.png", px);
  EXPECT_EQ(g.series[0].minimo, 0.0);    // 40.5 m (1185)
  EXPECT_EQ(g.series[0].maximo, 200.0);  // 155.8 m (1103)
  // No curve runs below the x axis' labels.
  int pintados = 0;
  for (int y = size.y + 1; y < h; ++y)
    for (int x = 0; x < w; ++x) pintados += kt_test::Pixel565(px, x, y) != 0xF8FCF8;
  EXPECT_EQ(pintados, 0);
  // Points 4 and 5 (1085, 1100) have no altitude: the curve runs straight
  // from 1082 (143.3 m, point 3) to 1103 (155.8 m, point 6).
  const double d3 = r.Distancia_Hasta(3), d6 = r.Distancia_Hasta(6), dm = (d3 + d6) / 2;
  const double alto = 143.256 + (155.753 - 143.256) * (dm - d3) / (d6 - d3);
  const int fila = static_cast<int>(g.Grafica_Valor_Y(alto));
  EXPECT_EQ(Color_Curva(px, static_cast<int>(g.Grafica_X_a_Pixel(dm)), fila - 2, fila + 2), 0u);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

}  // namespace
