// The vector map base: its element identity and flags, the defaults of its
// operations, and the point-of-interest layers it hands on.
#include <gtest/gtest.h>

#include "base/DString.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

// Gives bodies to six operations and nothing else, so the other calls in these tests run the
// base's own code.
class MapaMinimo : public TMapaVectorialBase {
 public:
  explicit MapaMinimo(TElementoGPS* p) : TMapaVectorialBase(p) {}
  bool Lee_Mapa(const TStringNomFitx&, DString&, TMonitorProc*, void*, bool) override {
    return true;
  }
  void Pinta_Mapa(IDC&) override {}
  // Hands out the pointer as it stands: null until a test sets it, and never freed here, so a test
  // can point it at a set on its own stack.
  TCapasPolilineas* Capas() override { return capas; }
  double Resolucion() override { return 0.0; }
  const TProyeccion* Proyeccion() const override { return nullptr; }
  int Memoria_Usada() override { return 0; }
  TCapasPolilineas* capas = nullptr;
};

}  // namespace

TEST(MapaVectorialBase, ElementAndDefaults) {
  TCapasPolilineas padre(nullptr);
  MapaMinimo m(&padre);
  EXPECT_EQ(m.tipo, TIPO_MAPA_VECTORIAL_FAST);
  EXPECT_EQ(m.padre, &padre);
  // The mask 0x3e is binary 111110, so bit 0 and the bits from 6 up are left unchecked.
  EXPECT_EQ(m.flags.load() & 0x3eu, static_cast<uint32_t>(ELEM_VISIBLE))
      << "bits 1-5 cleared, bit 2 set";
  EXPECT_EQ(m.Usos(true), 0);
  EXPECT_EQ(m.Usos(false), 0);
  EXPECT_EQ(m.datum, -1);
  EXPECT_EQ(m.atributos, 0u);
  EXPECT_EQ(m.geocodes, nullptr);

  TPuntoCoord p(2.0, 41.0);
  // A marker text: the calls below that have nothing to answer must leave the caller's string as
  // it was.
  DString texto = "sin tocar";
  VectorP<TGeoCode> lista(4, 4, true);
  TGeoCode g;
  double escala = 7.0;
  EXPECT_FALSE(m.Coords_a_Geocode(p, g, 2));
  EXPECT_FALSE(m.Geocode_a_Coords(g, lista, 0, 10, texto));
  EXPECT_STREQ(texto.c_str(), "sin tocar");
  EXPECT_TRUE(m.Admite_Datum(3));
  EXPECT_FALSE(m.Tiene_Red());
  m.Obten_POIs_Cercanos(p, 7, lista);
  EXPECT_EQ(lista.Numero(), 0);
  EXPECT_EQ(m.Redes(), nullptr);
  DString error;
  const TProyeccion proyeccion;
  EXPECT_TRUE(m.Lee(TStringNomFitx("x.mpvf"), proyeccion, 0, error, nullptr));
  EXPECT_FALSE(m.ScaleMpix(escala));
  EXPECT_FALSE(m.Contiene_Punto(p, 0));
  m.Nombre_Datum(texto);
  EXPECT_STREQ(texto.c_str(), "sin tocar");
  EXPECT_EQ(m.Flag(), 0);
}

TEST(MapaVectorialBase, PointOfInterestLayersComeFromTheLayerSet) {
  MapaMinimo m(nullptr);
  VectorP<TCapaPolilineas> lista(4, 4, false);
  m.Obten_Capas_POIs(lista);
  EXPECT_EQ(lista.Numero(), 0) << "no layer set";
  m.nombre = "POIs";
  TCapasPolilineas set(&m);
  m.capas = &set;
  auto* con = new TCapaPolilineas(&set);
  // The symbol name is the only difference between the two layers, so it alone decides which one
  // Obten_Capas_POIs hands on.
  con->nombre_simbolo = "hotel";
  set.capas.Inserta_En_VectorP(con, -1);
  set.capas.Inserta_En_VectorP(new TCapaPolilineas(&set), -1);
  m.Obten_Capas_POIs(lista);
  ASSERT_EQ(lista.Numero(), 1);
  // Compares addresses: the list receives the set's own layer, not a copy, so it must not be used
  // once the set is gone.
  EXPECT_EQ(&lista[0], con);
}
