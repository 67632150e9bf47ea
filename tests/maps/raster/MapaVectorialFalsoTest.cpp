// A map element holding a vector map, through a fake vector map installed in
// the vector-map factory: which names get an object, and what the map asks
// of it (hint, scale, containment, geocodes, dropping, transparency).
#include <gtest/gtest.h>

#include <string>

#include "base/DString.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

// Checks which questions a map element passes on to the vector map it holds. Crea_Vectorial judges
// the file name, asks the installed factory for an object and keeps it; from then on the map's own
// methods put their questions to that object. The fake answers with fixed values or with its
// arguments turned into text, so a test sees both that the call arrived and which number came with
// it. The factory is shared by the whole program, so each test that changes it puts the previous
// one back.
class VectorialFalso : public TMapaVectorialBase {
public:
  explicit VectorialFalso(TElementoGPS* p) : TMapaVectorialBase(p) {}
  void Hint_Elemento(DString& text, int indice) override { text = ("vector hint " + std::to_string(indice)).c_str(); }
  bool Incre_Extremos(TRectCoord& rect) override {
    rect.Incre_Punto(TPuntoCoord(1, 2), 0.0, true);
    rect.Incre_Punto(TPuntoCoord(3, 4), 0.0, true);
    return true;
  }
  bool Campo_Global_Editable(TEnumCampo campo) const override { return campo == 805; }
  bool ScaleMpix(double& m) const override {
    m = 2.5;
    return true;
  }
  bool Contiene_Punto(const TPuntoCoord& p, int) override { return p.x > 0; }
  bool Coords_a_Geocode(const TPuntoCoord&, TGeoCode& g, int precision) override {
    // Echoes the precision, so asking with 6 gives "G6" and shows that the map passed the number
    // on unchanged.
    g.carretera = ("G" + std::to_string(precision)).c_str();
    return true;
  }
  bool Geocode_a_Coords(const TGeoCode& consulta, VectorP<TGeoCode>& resultados, int, int maximo,
                        DString& letras) override {
    auto* g = new TGeoCode(consulta);
    g->punto = TPuntoCoord(7, 8);
    resultados.Inserta_En_VectorP(g, -1);
    letras = std::to_string(maximo).c_str();
    return true;
  }
  void Nombre_Datum(DString& n) const override { n = "WGS 84"; }
  bool Lee_Mapa(const TStringNomFitx&, DString&, TMonitorProc*, void*, bool) override { return true; }
  void Pinta_Mapa(IDC&) override {}
  TCapasPolilineas* Capas() override { return nullptr; }
  double Resolucion() override { return 0.0; }
  const TProyeccion* Proyeccion() const override { return nullptr; }
  int Memoria_Usada() override { return 0; }
};

TMapaVectorialBase* Fabrica(TElementoGPS* padre) { return new VectorialFalso(padre); }

class ConFabrica : public testing::Test {
protected:
  // Installing a factory returns the one it replaces, which TearDown needs to restore it.
  void SetUp() override { anterior_ = Pon_Fabrica_Mapa_Vectorial(Fabrica); }
  void TearDown() override { Pon_Fabrica_Mapa_Vectorial(anterior_); }

private:
  TFabricaMapaVectorial anterior_ = nullptr;
};

// The name has an accepted extension, so only the missing factory can be the reason that no object
// is made.
TEST(MapaVectorial, WithoutAFactoryNoObjectIsMade) {
  const TFabricaMapaVectorial anterior = Pon_Fabrica_Mapa_Vectorial(nullptr);
  TMapa m(nullptr);
  m.nombre_vectorial = "C:\\maps\\roads.mpvf";
  m.Crea_Vectorial();
  EXPECT_FALSE(m.Es_Vectorial());
  Pon_Fabrica_Mapa_Vectorial(anterior);
}

TEST_F(ConFabrica, OnlyMpvfAndVmapNamesGetAnObject) {
  struct Caso {
    const char* nombre;
    bool vectorial;
  } casos[] = {{"C:\\m\\a.mpvf", true}, {"C:\\m\\a.VMAP", true}, {"C:\\m\\a.shp", false}, {"", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMapa m(nullptr);
    m.nombre_vectorial = c.nombre;
    m.Crea_Vectorial();
    ASSERT_EQ(m.Es_Vectorial(), c.vectorial);
    if (!c.vectorial) continue;
    EXPECT_EQ(static_cast<VectorialFalso*>(m.vectorial)->padre, &m) << "the map is the vector map's parent";
    TMapaVectorialBase* antes = m.vectorial;
    m.Crea_Vectorial();
    EXPECT_EQ(m.vectorial, antes) << "a held object is kept";
  }
}

TEST_F(ConFabrica, TheMapAsksItsVectorMap) {
  TMapa m(nullptr);
  m.nombre = "C:\\maps\\roads.imp";
  m.nombre_vectorial = "C:\\maps\\roads.mpvf";
  m.Crea_Vectorial();
  ASSERT_TRUE(m.Es_Vectorial());

  DString s;
  m.Hint_Elemento(s, 4);
  EXPECT_STREQ(s.c_str(), "vector hint 4");
  EXPECT_DOUBLE_EQ(m.Escala_MPix(), 2.5);
  // The fake answers 2.5 metres per pixel, and Escala is its inverse in pixels per metre: 1 / 2.5
  // = 0.4.
  EXPECT_DOUBLE_EQ(m.Escala(), 0.4);
  EXPECT_TRUE(m.Contiene_Punto(TPuntoCoord(1, 1), 0));
  TGeoCode g;
  ASSERT_TRUE(m.Coords_a_Geocode(TPuntoCoord(1, 1), g, 6));
  EXPECT_STREQ(g.carretera.c_str(), "G6");
  VectorP<TGeoCode> resultados(4, 4, true);
  DString letras;
  ASSERT_TRUE(m.Geocode_a_Coords(g, resultados, 0, 12, letras));
  ASSERT_EQ(resultados.Numero(), 1);
  EXPECT_EQ(resultados[0].punto.x, 7);
  // The text is the limit of 12 results as the fake received it.
  EXPECT_STREQ(letras.c_str(), "12");
  EXPECT_TRUE(m.Campo_Global_Editable(805));
  EXPECT_FALSE(m.Campo_Global_Editable(812));

  TRectCoord r;
  ASSERT_TRUE(m.Incre_Extremos(r));
  double x1, y1, x2, y2;
  r.Obten_Limites_Grados(x1, y1, x2, y2);
  // The fake adds the points (1, 2) and (3, 4), so the box runs from 1 to 3 in x and from 2 to 4
  // in y.
  EXPECT_EQ(x1, 1);
  EXPECT_EQ(y2, 4);

  TElementoGPS ruta(TIPO_RUTA, nullptr);
  EXPECT_TRUE(m.Aceptas_Drag(ruta, true)) << "a vector map takes a dropped route";

  // Each variable starts with a value other than the expected one, so a result left unwritten is
  // noticed.
  bool transparente = false, vect = false, tercero = true;
  double opacidad = 0;
  m.Modo_Transparencia(transparente, vect, tercero, opacidad);
  EXPECT_TRUE(transparente);
  EXPECT_TRUE(vect);
  EXPECT_FALSE(tercero);
  EXPECT_EQ(opacidad, 1.0);

  EXPECT_STREQ(m.Nombre_Fichero().c_str(), "C:\\maps\\roads.imp");
  // Nombre_Fichero keeps an .imp name but answers an .mpvf one with the extension .MPV. The new
  // name also matters below, where the map must stay unmodified.
  m.nombre = "C:\\maps\\roads.mpvf";
  EXPECT_STREQ(m.Nombre_Fichero().c_str(), "C:\\maps\\roads.MPV");

  m.TeModifique();
  EXPECT_FALSE(m.Modificado()) << "a vector map read from an mpvf file never becomes modified";
  int icono = 0;
  TStringNomFitx f;
  m.GetIcon(icono, f);
  EXPECT_EQ(icono, 24);
}

// With no vector map to ask, both directions of the search answer false.
TEST(MapaVectorial, WithoutAVectorMapGeocodesFail) {
  TMapa m(nullptr);
  TGeoCode g;
  VectorP<TGeoCode> resultados(4, 4, true);
  DString letras;
  EXPECT_FALSE(m.Coords_a_Geocode(TPuntoCoord(1, 1), g, 6));
  EXPECT_FALSE(m.Geocode_a_Coords(g, resultados, 0, 10, letras));
}

}  // namespace
