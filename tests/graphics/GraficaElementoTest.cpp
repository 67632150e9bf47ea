#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "IDCTestSupport.hpp"
#include "TestSupport.hpp"
#include "VueloIGC.hpp"
#include "data/tracks/PuntVolTest.hpp"
#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/TrackRutaBase.hpp"
#include "data/elements/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "engine/Config.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/graphs/GraficaElemento.hpp"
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
  kt_test::GuardaPNG565("grafica_vuelo.png", px);
  EXPECT_GT(size.x, 600);
  EXPECT_LE(size.x, w);
  EXPECT_GT(size.y, 400);
  EXPECT_LE(size.y, h);

  kt_platform::ImagenDecodificada ref;
  std::string error;
  ASSERT_TRUE(kt_platform::CargaImagenFichero(kt_platform::FromSystemPath(kt_test::DataPath("graphs/grafica_vuelo.png")),
                                               ref, error))
      << error;
  ASSERT_EQ(ref.ancho, w);
  ASSERT_EQ(ref.alto, h);
  int distintos = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* q = &ref.pixeles[(static_cast<size_t>(y) * w + x) * (ref.bits / 8)];
      const kt_platform::ColorRef c = kt_test::Pixel565(px, x, y);
      const kt_platform::ColorRef r = q[2] | q[1] << 8 | q[0] << 16;  // blue, green, red in the decoded row
      distintos += c != r;
    }
  EXPECT_EQ(distintos, 0) << "see grafica_vuelo.png in the test folder";
  hora_local_global = TDifTemps(0);
  TDibIG dib;
  destino.EndPaintDib(dib);
}

}  // namespace

namespace {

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
