// The document's set of open maps: emptiness, finding and checking maps,
// extents with the "Centrar_Mapas" setting, saving, the map-set fields,
// addresses and painting with the map background colour.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "geodesy/GeoCode.hpp"
#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "LienzoMapa.hpp"
#include "base/Mensaje.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"
#include "VectorialDirecciones.hpp"

namespace {

// The document under test is built afresh for each test, and Abre fills it; the engine's texts are
// read once for the suite.
class DocumentoMapas : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void TearDown() override {
    // config_global outlives the fixture, so a value left here would reach the next test in the
    // process. These are fixed values, not the ones found at the start: a test that changes
    // another setting must add its line.
    config_global.Centrar_Mapas = true;
    config_global.Vision_Nocturna = false;
    ConDatums::TearDown();
  }
  // A 100 x 100 map of 10 m per pixel with its top-left corner at `en` [UTM 31 m].
  TMapa* Abre(const vector2D& en, const char* nombre = "C:\\maps\\m.imp") {
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.s = 10.0;
    c.en_plano = en;
    kt_test::Calibra_Mapa(*m, 100, 100, c, nombre);
    DString error;
    unsigned char falta = 0;
    // An EXPECT, since gtest's ASSERT macros cannot stand in a function that returns a value. A
    // refused map is reported, but its pointer still comes back.
    EXPECT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
    return m;
  }
  TDatos_Kartovel_Quivet doc{nullptr};
};

TEST_F(DocumentoMapas, EmptinessFindingAndChecking) {
  EXPECT_TRUE(doc.DatosVacio());
  TMapa* m = Abre(vector2D(430000, 4582000));
  EXPECT_FALSE(doc.DatosVacio());
  EXPECT_EQ(doc.Busca_Mapa(m), m);
  EXPECT_TRUE(doc.Verifica_Objeto(m));
  EXPECT_TRUE(doc.Verifica_Objeto(&doc.charts));
  TMapa ajeno(nullptr);
  EXPECT_EQ(doc.Busca_Mapa(&ajeno), nullptr);
  EXPECT_FALSE(doc.Verifica_Objeto(&ajeno));
  doc.charts.Cierra_Todos();
  EXPECT_TRUE(doc.DatosVacio()) << "only the placeholder map is left";
}

TEST_F(DocumentoMapas, ExtentsHonourCentrarMapasOnTheFirstPass) {
  TMapa* m = Abre(vector2D(430000, 4582000));
  // The map's corner opposite its origin. It lies 1100 pixels, or 11 km, on each axis from the
  // waypoint placed below, so an extent that contains it must have counted the map.
  TPuntoCoord esquina;
  ASSERT_TRUE(m->Pixel_a_Coords(vector2D(100, 100), esquina));
  TBalizas* user = doc.BalizasUserN();
  auto* b = new TBaliza;
  b->radio = 0;
  ASSERT_TRUE(
      m->Pixel_a_Coords(vector2D(-1000, -1000), b->pos));  // 14 km off, beyond its own 5 km margin
  user->Anyade(*b, -1, false);
  struct Caso {
    const char* legend;
    bool centrar, usar_config, con_mapa;
  } casos[] = {
      {"maps counted", true, true, true},
      {"maps left out by the setting", false, true, false},
      {"the setting ignored without the flag", false, false, true},
  };
  // The waypoint gives the first pass something in each case, so no second pass hides the
  // setting's effect. The map is missing just when the setting is off and the flag asks for it to
  // be honoured.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    config_global.Centrar_Mapas = k.centrar;
    TRectCoord r;
    ASSERT_TRUE(doc.Incre_Extremos(r, k.usar_config));
    EXPECT_EQ(r.Contiene(esquina), k.con_mapa);
  }
  // With nothing but the map, the second pass counts it anyway.
  user->Vacia();
  config_global.Centrar_Mapas = false;
  TRectCoord r;
  ASSERT_TRUE(doc.Incre_Extremos(r, true));
  EXPECT_TRUE(r.Contiene(esquina));
}

TEST_F(DocumentoMapas, SavingAllAsksForAModifiedMap) {
  TMapa* m = Abre(vector2D(430000, 4582000));
  // Marked by hand, as nothing is edited here. The scripted box cancels the one question, which
  // makes the whole save answer false.
  m->Pon_Flag(ELEM_MODIFICADO);
  kt_test::CajaMensajesGuion caja({RESP_CANCELAR});
  EXPECT_FALSE(doc.Guardar_Todo(true));
  ASSERT_EQ(caja.preguntas.size(), 1u);
  EXPECT_NE(caja.preguntas[0].texto.find("m.imp"), std::string::npos);
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 1) << "saving closes nothing";
}

TEST_F(DocumentoMapas, MapSetFieldsAndAddresses) {
  for (TEnumCampo campo : {CAMPO_CHARTS_CELDAS, CAMPO_CHARTS_VECTORIAL}) {
    SCOPED_TRACE(campo);
    TValCampo v;
    EXPECT_TRUE(doc.Retorna_Val_Campo_Global(campo, v, true, true));
    EXPECT_STREQ(v.texto.c_str(), "0.0 MB");
  }
  // Longitude and latitude in degrees, inside the 1 km square of the map opened below: the first
  // failure is for want of a map, not of a place nearby.
  TPuntoCoord p(2.17, 41.385);
  TGeoCode direccion;
  EXPECT_FALSE(doc.Coords_a_Geocode(p, direccion, 3)) << "no map";
  TMapa* m = Abre(vector2D(430000, 4582000));
  m->vectorial = new VectorialDirecciones;
  EXPECT_TRUE(doc.charts.HayMapasGeocodes());
  ASSERT_TRUE(doc.Coords_a_Geocode(p, direccion, 3));
  EXPECT_STREQ(direccion.nombre.c_str(), "street 3");
  VectorP<TGeoCode> lugares(10, 10, true);
  DString letras;
  ASSERT_TRUE(doc.Geocode_a_Coords(direccion, lugares, 1, 10, letras));
  ASSERT_EQ(1, lugares.Numero());
  // 2.0 and not the 2.17 asked for above: the place comes from the map's address layer, not from
  // the earlier query's point handed back.
  EXPECT_EQ(lugares[0].punto.x, 2.0);
  EXPECT_STREQ(lugares[0].nombre.c_str(), "street 3");
}

TEST_F(DocumentoMapas, PaintingClearsWithTheMapBackground) {
  struct Caso {
    const char* legend;
    bool nocturna;
    uint32_t fondo;
  } casos[] = {
      {"day: the setting", false, static_cast<uint32_t>(config_global.Color_Fondo_Mapa.GetValor())},
      {"night vision: black", true, 0x000000},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    config_global.Vision_Nocturna = k.nocturna;
    // A new canvas for each case, so the second cannot pass on pixels left by the first. With no
    // map open nothing covers the background, and two opposite corners show that the clearing
    // reaches the edges.
    kt_test::LienzoMapa l(40, 30, 1.0);
    l.Pinta([&](IDC_Kartovel& dc) { doc.Pinta_Charts(dc, true, nullptr); });
    EXPECT_TRUE(l.Es(0, 0, k.fondo));
    EXPECT_TRUE(l.Es(39, 29, k.fondo));
  }
}

}  // namespace
