// The vector map base: its element identity and flags, the defaults of its
// operations, and the point-of-interest layers it hands on; the map file's
// lock around seeks and reads shared by threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RedMapaSupport.hpp"
#include "base/DString.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/Proyeccion.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/MapaVectorialBase.hpp"

namespace {

class MapaMinimo : public TMapaVectorialBase {
public:
  explicit MapaMinimo(TElementoGPS* p) : TMapaVectorialBase(p) {}
  bool Lee_Mapa(const TStringNomFitx&, DString&, TMonitorProc*, void*, bool) override { return true; }
  void Pinta_Mapa(IDC&) override {}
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
  EXPECT_EQ(m.flags.load() & 0x3eu, static_cast<uint32_t>(ELEM_VISIBLE)) << "bits 1-5 cleared, bit 2 set";
  EXPECT_EQ(m.Usos(true), 0);
  EXPECT_EQ(m.Usos(false), 0);
  EXPECT_EQ(m.datum, -1);
  EXPECT_EQ(m.atributos, 0u);
  EXPECT_EQ(m.geocodes, nullptr);

  TPuntoCoord p(2.0, 41.0);
  DString texto = "sin tocar";
  VectorP<TElementoGPS> lista(4, 4, false);
  double escala = 7.0;
  EXPECT_FALSE(m.Coords_a_Geocode(p, texto, 2));
  EXPECT_FALSE(m.Geocode_a_Coords("Main Street", p));
  EXPECT_TRUE(m.Admite_Datum(3));
  EXPECT_FALSE(m.Tiene_Red());
  m.Obten_POIs_Cercanos(p, 100.0, lista);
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
  con->nombre_simbolo = "hotel";
  set.capas.Inserta_En_VectorP(con, -1);
  set.capas.Inserta_En_VectorP(new TCapaPolilineas(&set), -1);
  m.Obten_Capas_POIs(lista);
  ASSERT_EQ(lista.Numero(), 1);
  EXPECT_EQ(&lista[0], con);
}

// Threads reading different parts of one file through Lee_En each get
// their own bytes: the position is never moved between a seek and its read.
TEST(FicheroThreaded, SeekAndReadUnderTheLock) {
  std::string bytes(1 << 16, '\0');
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>(i * 7 + i / 256);
  kt_red_test::FicheroRed fichero(bytes);
  ASSERT_TRUE(fichero.Abierto());
  std::atomic<int> fallos{0};
  std::vector<std::thread> hilos;
  for (int t = 0; t < 4; t++) {
    hilos.emplace_back([&, t] {
      char buf[97];
      for (int i = 0; i < 2000; i++) {
        const int64_t pos = (t * 13331 + i * 389) % (static_cast<int64_t>(bytes.size()) - sizeof buf);
        if (!fichero.f().Lee_En(pos, buf, sizeof buf) || std::memcmp(buf, bytes.data() + pos, sizeof buf) != 0)
          fallos++;
      }
    });
  }
  for (auto& h : hilos) h.join();
  EXPECT_EQ(fallos.load(), 0);
  char buf[8];
  EXPECT_FALSE(fichero.f().Lee_En(static_cast<int64_t>(bytes.size()) - 4, buf, 8)) << "past the end";
  EXPECT_FALSE(fichero.f().Lee_En(-1, buf, 8));
}
