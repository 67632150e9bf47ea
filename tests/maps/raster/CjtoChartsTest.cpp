// The set of open maps over test maps of given metres per pixel: drawing
// and load order, the limit on open maps with its save question, the
// placeholder left by closing all, finding the map at a position,
// reordering, turning the view, properties and drawing order.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/GeoCode.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "MapaPrueba.hpp"
#include "base/Mensaje.hpp"
#include "data/elements/ComandasFalsas.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

using kt_test::ColocacionMapa;

// A vector map that contains every position.
class VectorialEnTodo : public TMapaVectorialBase {
 public:
  VectorialEnTodo() : TMapaVectorialBase(nullptr) {}
  bool Lee_Mapa(const TStringNomFitx&, DString&, TMonitorProc*, void*, bool) override {
    return true;
  }
  void Pinta_Mapa(IDC&) override {}
  TCapasPolilineas* Capas() override { return nullptr; }
  double Resolucion() override { return 0.0; }
  const TProyeccion* Proyeccion() const override { return nullptr; }
  int Memoria_Usada() override { return 0; }
  // True for whatever position is asked, so in the search test the outcome rests on map order and
  // flags, not on this map's extent.
  bool Contiene_Punto(const TPuntoCoord&, int) override { return true; }
  bool Coords_a_Geocode(const TPuntoCoord&, TGeoCode& g, int) override {
    g.nombre = "G";
    return true;
  }
};

// Each test gets a new, empty set_ with no parent. Maps are created with new outside the set; a
// successful Anyade hands them over, while after a refused one the test still has to delete its
// map.
class CjtoCharts : public kt_test::ConDatums {
 protected:
  // The messages must be loaded before any test runs, because the placeholder's name is compared
  // with an entry of Idioma_Mapas.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The tests overwrite the global limit on open maps. It is saved here and put back in TearDown,
  // which gtest also runs after a failed ASSERT, so one test's limit does not leak into the next.
  void SetUp() override {
    ConDatums::SetUp();
    max_mapas_ = config_global.Num_Max_Mapas;
  }
  void TearDown() override {
    config_global.Num_Max_Mapas = max_mapas_;
    ConDatums::TearDown();
  }

  // A named map of `s` metres per pixel over Barcelona, 100 x 100 pixels,
  // of kind `tipo` alone; not in the set.
  TMapa* Mapa(double s, const std::string& nombre, uint32_t tipo = TIPO_MAPA_RASTER) {
    auto* m = new TMapa(&set_);
    ColocacionMapa c;
    c.s = s;
    // The same plane position for every map made here, so they overlap and differ in scale, name
    // and kind.
    c.en_plano = vector2D(430000, 4582000);
    // Nombres strips folder and extension again, so the map "a" is stored as C:\maps\a.imp and
    // compared as "a".
    kt_test::Calibra_Mapa(*m, 100, 100, c, ("C:\\maps\\" + nombre + ".imp").c_str());
    // Set after the calibration so that the kind passed in replaces whatever flags the map has by
    // then.
    m->flags_tipo = tipo;
    return m;
  }
  // The error text and the falta code are dropped; the tests look at the returned flag and at the
  // two lists.
  bool Anyade(TMapa* m) {
    DString error;
    unsigned char falta = 0;
    return set_.Anyade_Mapa(m, 0, error, falta, nullptr);
  }
  // Serves both lists, abiertos and mostrados. The names are copied into strings, so the result
  // can be compared after the set changes.
  static std::vector<std::string> Nombres(const VectorP<TMapa>& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Numero(); ++i) v.push_back(l[i].nombre.nom_fitx_sinext().c_str());
    return v;
  }

  TCjtoCharts set_{nullptr};
  int max_mapas_ = 2;
};

TEST_F(CjtoCharts, ShownMostDetailedFirstOpenInLoadOrder) {
  config_global.Num_Max_Mapas = 0;  // never limits
  struct Caso {
    const char* legend;
    std::vector<double> escalas;  // [m/pixel] in adding order
    std::vector<std::string> mostrados, abiertos;
  } casos[] = {
      {"10, 2, 5", {10, 2, 5}, {"m2", "m5", "m10"}, {"m10", "m2", "m5"}},
      {"an equal scale goes after", {5, 2, 5.0}, {"m2", "m5", "m5b"}, {"m5", "m2", "m5b"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    // The cases share one set, so the maps of the previous case must go first.
    set_.Vacia();
    std::vector<std::string> usados;
    for (double s : k.escalas) {
      std::string n = "m" + std::to_string(static_cast<int>(s));
      // Equal scales would give equal names. For 5, 2, 5 the last map starts as "m5", meets the
      // used "m5" and becomes "m5b"; a third 5 would go on to "m5bb", as the names are checked in
      // the order they were given.
      for (const std::string& u : usados)
        if (u == n) n += "b";
      usados.push_back(n);
      ASSERT_TRUE(Anyade(Mapa(s, n)));
    }
    EXPECT_EQ(Nombres(set_.mostrados), k.mostrados);
    EXPECT_EQ(Nombres(set_.abiertos), k.abiertos);
    // The primary map is the last of the load order, the first visible one the most detailed.
    // After adding 10, 2, 5 they are m5 and m2, two different maps.
    EXPECT_EQ(set_.Mapa_Primario(), &set_.abiertos[set_.Numero_Abiertos() - 1]);
    EXPECT_EQ(set_.Primer_Mapa_Visible(), &set_.mostrados[0]);
  }
}

TEST_F(CjtoCharts, TheLimitOfOpenMapsClosesTheOldestOfTheKindAfterAsking) {
  struct Caso {
    const char* legend;
    int maximo;
    int respuesta;  // to the save question; 0: none asked
    bool anyadido;
    std::vector<std::string> abiertos, mostrados;
  } casos[] = {
      {"limit 2, not saved: the older raster map goes", 2, RESP_NO, true, {"v", "c"}, {"c", "v"}},
      {"limit 0 never limits", 0, 0, true, {"v", "a", "c"}, {"c", "a", "v"}},
      {"cancel keeps the map in both lists", 2, RESP_CANCELAR, false, {"v", "a"}, {"a", "v"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    set_.Vacia();
    config_global.Num_Max_Mapas = k.maximo;
    // v is the oldest map but of another kind.
    ASSERT_TRUE(Anyade(Mapa(10, "v", TIPO_MAPA_VECTORIAL)));
    TMapa* a = Mapa(5, "a");
    ASSERT_TRUE(Anyade(a));
    // The modified flag is what brings up the save question when this map is about to be closed
    // for the limit.
    a->Pon_Flag(ELEM_MODIFICADO);
    // Answers the save question from a script. The queue stays empty where no question is
    // expected.
    kt_test::CajaMensajesGuion caja(k.respuesta ? std::deque<int>{k.respuesta} : std::deque<int>{});
    TMapa* c = Mapa(1, "c");
    // With a limit of 2 the third map forces one out. The candidate is a, the oldest raster map,
    // although v has been open longer, because v is of another kind than c.
    EXPECT_EQ(Anyade(c), k.anyadido);
    // A refused map was not taken over by the set, so it is released here; deleting an accepted
    // one would leave the set with a dangling pointer.
    if (!k.anyadido) delete c;
    EXPECT_EQ(caja.preguntas.size(), k.respuesta ? 1u : 0u);
    EXPECT_EQ(Nombres(set_.abiertos), k.abiertos);
    EXPECT_EQ(Nombres(set_.mostrados), k.mostrados);
  }
}

TEST_F(CjtoCharts, ClosingAllLeavesTheNamedPlaceholderThatARealMapReplaces) {
  config_global.Num_Max_Mapas = 0;
  for (double s : {1.0, 2.0, 3.0})
    ASSERT_TRUE(Anyade(Mapa(s, "m" + std::to_string(static_cast<int>(s)))));
  EXPECT_FALSE(set_.Vacio());
  set_.Cierra_Todos();
  ASSERT_EQ(set_.Numero_Abiertos(), 1);
  ASSERT_EQ(set_.mostrados.Numero(), 1);
  EXPECT_STREQ(set_.Mapa_Primario()->nombre.c_str(), Idioma_Mapas[143]);
  // Vacio holds although one map is open: the placeholder does not count as a real map.
  EXPECT_TRUE(set_.Vacio());
  TMapa* real = Mapa(4, "real");
  ASSERT_TRUE(Anyade(real));
  // Still one map, not two: the real map took the placeholder's place instead of joining it.
  ASSERT_EQ(set_.Numero_Abiertos(), 1);
  EXPECT_EQ(set_.Mapa_Primario(), real);
  EXPECT_EQ(Nombres(set_.mostrados), std::vector<std::string>{"real"});
  EXPECT_FALSE(set_.Vacio());
}

TEST_F(CjtoCharts, ReaddingAnOpenMapWhileAnEmptyMapIsPrimaryKeepsIt) {
  config_global.Num_Max_Mapas = 0;
  TMapa* a = Mapa(2, "a");
  ASSERT_TRUE(Anyade(a));
  auto* vacio = new TMapa(&set_);  // an empty map, such as the blank map of a view
  ASSERT_TRUE(Anyade(vacio));
  ASSERT_TRUE(set_.Mapa_Primario()->Esta_Vacio());
  // The map is already open, so the call succeeds without a second entry and without taking the
  // empty map's place: the count stays at 2 and a keeps index 0.
  EXPECT_TRUE(Anyade(a));
  ASSERT_EQ(set_.Numero_Abiertos(), 2);
  EXPECT_EQ(&set_.abiertos[0], a);
  EXPECT_STREQ(a->nombre.c_str(), "C:\\maps\\a.imp");  // still a live map
}

TEST_F(CjtoCharts, FindingByPositionPrefersVectorMapsAndReordering) {
  config_global.Num_Max_Mapas = 0;
  TMapa* imagen = Mapa(1, "imagen");
  TMapa* vectorial = Mapa(5, "vectorial", TIPO_MAPA_VECTORIAL);
  vectorial->vectorial = new VectorialEnTodo;
  ASSERT_TRUE(Anyade(imagen));
  ASSERT_TRUE(Anyade(vectorial));
  ASSERT_EQ(&set_.mostrados[0], imagen) << "the image is listed first";
  TPuntoCoord dentro;
  // Pixel (50, 50) is the centre of the 100 x 100 image, so both maps contain this position and
  // the preference for vector maps decides.
  ASSERT_TRUE(imagen->Pixel_a_Coords(vector2D(50, 50), dentro));
  EXPECT_EQ(set_.Busca_Mapa_En(dentro, 0), vectorial);
  vectorial->Quita_Flag(ELEM_VISIBLE);
  EXPECT_EQ(set_.Busca_Mapa_En(dentro, 0), imagen) << "a hidden map is passed over";
  TPuntoCoord fuera;
  ASSERT_TRUE(imagen->Pixel_a_Coords(vector2D(500, 50), fuera));
  // Pixel (500, 50) lies 400 pixels past the image's right edge. The vector map would still claim
  // the position, so this result depends on it having been hidden above.
  EXPECT_EQ(set_.Busca_Mapa_En(fuera, 0), nullptr);

  TMapa ajeno(nullptr);
  // A map that is not in the set must leave the order as it is.
  set_.Envia_Atras(&ajeno);
  EXPECT_EQ(Nombres(set_.mostrados), (std::vector<std::string>{"imagen", "vectorial"}));
  set_.Envia_Atras(imagen);
  EXPECT_EQ(Nombres(set_.mostrados), (std::vector<std::string>{"vectorial", "imagen"}));
  set_.Envia_Delante(imagen);
  EXPECT_EQ(Nombres(set_.mostrados), (std::vector<std::string>{"imagen", "vectorial"}));
  set_.Alterna_Mapa();
  EXPECT_EQ(Nombres(set_.mostrados), (std::vector<std::string>{"vectorial", "imagen"}));
  // Moves the vector map from index 0 to 1, the last place, so the same step again has nowhere to
  // go.
  EXPECT_TRUE(set_.Desplaza_Orden_hijo(vectorial, 1));
  EXPECT_FALSE(set_.Desplaza_Orden_hijo(vectorial, 1)) << "no place past the end";
  EXPECT_TRUE(set_.Desplaza_Orden_hijo(nullptr, 0)) << "two maps shown: there is an order";
  set_.Pasa_a_Primario(imagen);
  EXPECT_EQ(set_.Mapa_Primario(), imagen);
  EXPECT_EQ(set_.Busca_Mapa_Nombre(TStringNomFitx("C:\\maps\\vectorial.imp")), vectorial);
  EXPECT_EQ(set_.Busca_Tipo(TIPO_MAPA_VECTORIAL), 0);
  EXPECT_TRUE(set_.Hay_Mapa_Vectorial());
  EXPECT_TRUE(set_.Busca_Elemento_GPS(*imagen));
  EXPECT_FALSE(set_.Busca_Elemento_GPS(ajeno));
}

TEST_F(CjtoCharts, TurningTheViewStoresEachMapsScreenRotation) {
  config_global.Num_Max_Mapas = 0;
  kt_test::LienzoMapa l(400, 300, 1.0);
  ColocacionMapa c;
  // Places the map by the plane point under view pixel (0, 0), so that it lies within the view.
  c.en_plano = l.dc.inversa * vector2D(0, 0);
  auto* m = new TMapa(&set_);
  kt_test::Calibra_Mapa(*m, 100, 100, c);
  ASSERT_TRUE(Anyade(m));
  double negado = 0.0, sin_giro = 0.0;
  l.dc.rumbo = -0.3;
  // The view's heading is already the negative of the requested turn, so there is nothing to
  // change: the call returns false and sin_giro comes back as -1.
  EXPECT_FALSE(set_.Ajusta_Giro(0.3, negado, sin_giro, l.dc));
  EXPECT_DOUBLE_EQ(sin_giro, -1.0);
  l.dc.rumbo = 0.0;
  EXPECT_TRUE(set_.Ajusta_Giro(0.5, negado, sin_giro, l.dc));
  EXPECT_DOUBLE_EQ(negado, -0.5);
  // The magnitude alone is checked; the sign of the stored rotation is left open.
  EXPECT_NEAR(std::fabs(m->giro_pantalla), 0.5, 1e-6);
  EXPECT_DOUBLE_EQ(l.dc.rumbo, 0.0) << "the view's own heading is put back";
}

TEST_F(CjtoCharts, PropertiesAndPopup) {
  config_global.Num_Max_Mapas = 0;
  ASSERT_TRUE(Anyade(Mapa(2, "a")));
  ASSERT_TRUE(Anyade(Mapa(3, "b")));
  TValCampo v;
  ASSERT_TRUE(set_.Retorna_Val_Campo_Global(CAMPO_CHARTS_NUMERO, v, true, true));
  EXPECT_EQ(v.numero, 2);
  ASSERT_TRUE(set_.Retorna_Val_Campo_Global(CAMPO_CHARTS_MEMORIA, v, true, true));
  EXPECT_NE(std::string(v.texto.c_str()).find(" MB"), std::string::npos);
  ASSERT_TRUE(set_.Retorna_Val_Campo_Global(CAMPO_CHARTS_CELDAS, v, true, true));
  // The maps carry no image, so no cells have been loaded.
  EXPECT_STREQ(v.texto.c_str(), "0.0 MB");
  EXPECT_FALSE(set_.Retorna_Val_Campo_Global(CAMPO_CHARTS_CACHE, v, true, true))
      << "no parent to ask";
  EXPECT_FALSE(set_.Retorna_Val_Campo_Global(801, v, true, true));
  EXPECT_TRUE(set_.Campo_Global_Editable(CAMPO_CHARTS_MAX_CELDAS));
  EXPECT_FALSE(set_.Campo_Global_Editable(CAMPO_CHARTS_NUMERO));
  // The fixture restores just the limit on open maps, so this setting is saved and put back by the
  // test itself.
  const int antes = config_global.Maximum_MegaRAM_Cache_Maps_v25;
  // The setting holds whole megabytes: 7.9 is cut to 7, not rounded to 8.
  set_.Modifica_Campo_Global(CAMPO_CHARTS_MAX_CELDAS, "", 7.9);
  EXPECT_EQ(static_cast<int>(config_global.Maximum_MegaRAM_Cache_Maps_v25), 7);
  config_global.Maximum_MegaRAM_Cache_Maps_v25 = antes;
  kt_test::ComandasFalsas comandas;
  EXPECT_TRUE(set_.SetMenuPopup(comandas, false, false, 0));
  // Compares the command numbers together with their order in the menu.
  EXPECT_EQ(comandas.Resumen(), "151 301 302 305 303 338");
  EXPECT_EQ(set_.TieneHijos(), 1);
}

TEST_F(CjtoCharts, PaintingDrawsTheLeastDetailedFirst) {
  config_global.Num_Max_Mapas = 0;
  kt_test::TempDir dir;
  const std::string bmp = kt_test::Crea_Bmp_Prueba(dir, "m.bmp", 100, 100, false);
  kt_test::LienzoMapa l(300, 300, 1.0);
  // A coarse map over the whole view and a detailed one over its centre.
  ColocacionMapa grueso, fino;
  // 100 pixels of 4 m cover 400 m, more than the 300 m the view spans at 1 m per pixel.
  grueso.s = 4.0;
  grueso.en_plano = l.dc.inversa * vector2D(0, 0);
  fino.s = 1.0;
  // At the view's own scale the detailed map fills view pixels 100 to 199 in both directions.
  fino.en_plano = l.dc.inversa * vector2D(100, 100);
  auto* g = new TMapa(&set_);
  kt_test::Calibra_Mapa(*g, 100, 100, grueso, "C:\\maps\\g.imp");
  kt_test::Carga_Imagen(*g, bmp);
  g->color_transparente = -1;
  auto* f = new TMapa(&set_);
  kt_test::Calibra_Mapa(*f, 100, 100, fino, "C:\\maps\\f.imp");
  kt_test::Carga_Imagen(*f, bmp);
  // The detailed map is added first, so its place at the head of mostrados comes from its scale
  // and not from being the newest.
  ASSERT_TRUE(Anyade(f));
  ASSERT_TRUE(Anyade(g));
  ASSERT_EQ(&set_.mostrados[0], f);
  // Painting has to run from the end of mostrados to its head; the other way round the coarse map
  // would cover the detailed one.
  l.Pinta([&](IDC_Kartovel& dc) { set_.Pinta(dc, true, true, nullptr); });
  l.GuardaPNG("charts_painted.png");
  // The detailed map lies on top at its own scale; the coarse one elsewhere.
  EXPECT_EQ(l.At(110, 120), kt_test::Color_Prueba(10, 20).Col16bits());
  // Four view pixels show one coarse pixel, so (20, 40) is map pixel (5, 10). The point above is
  // taken from the detailed map's corner: (110 - 100, 120 - 100) = (10, 20).
  EXPECT_EQ(l.At(20, 40), kt_test::Color_Prueba(5, 10).Col16bits());
}

}  // namespace
