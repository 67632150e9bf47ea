// On-road guidance: the guidance table operations, the remaining time, the
// icon and prompt files of the manoeuvre codes, the authored icons and
// recordings, and a route computed by a (fake) road router followed from
// start to arrival.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RutaPrueba.hpp"
#include "TestSupport.hpp"
#include "base/DifTemps.hpp"
#include "data/routes/EnrutadorRuta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "geodesy/Proyeccion.hpp"

namespace {

// A plain copy of the record members that the tests compare, so that a whole table can be checked
// against a list of literals.
struct Registro {
  int nodo, arco;
  float longitud, velocidad, tiempo;
};

std::vector<Registro> Registros(TVectorOnRoad& t) {
  std::vector<Registro> v;
  for (int i = 0; i < t.Numero(); ++i) v.push_back({t[i].nodo, t[i].arco, t[i].longitud, t[i].velocidad, t[i].tiempo});
  return v;
}

// The file names of a sound list, without their folder.
std::string Nombres(TListaSonidos& lista) {
  std::string s;
  for (int i = 0; i < lista.Numero(); ++i) {
    const std::string f = lista[i].c_str();
    // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept. Names are joined by single spaces, which lets a test compare a list as one string.
    s += (s.empty() ? "" : " ") + f.substr(f.find_last_of('\\') + 1);
  }
  return s;
}

class OnRoad : public kt_test::ConRutas {
protected:
  void SetUp() override {
    ConRutas::SetUp();
    // The setting is global and outlasts the test, so its value is kept here and put back in
    // TearDown. The fixed folder makes the full paths expected below independent of the
    // configuration.
    carpeta_ = config_global.IconosBalizas_Tot_2.Copia();
    config_global.IconosBalizas_Tot_2 = "C:\\Kartovel\\symbols";
  }
  void TearDown() override {
    config_global.IconosBalizas_Tot_2 = carpeta_;
    ConRutas::TearDown();
  }

private:
  DString carpeta_;
};

TEST_F(OnRoad, RecordsRaiseTheSpeedAndTakeTheirTime) {
  TVectorOnRoad t;
  // A speed of 0.5 is raised to 1 before the time is worked out, so 500 m take 500 s and not 1000
  // s. The second record keeps its speed: 1000 / 20 = 50 s.
  Anyade_Punto_OnRoad(t, 7, 9, 500, 0.5f);
  Anyade_Punto_OnRoad(t, 8, 10, 1000, 20);
  ASSERT_EQ(t.Numero(), 2);
  EXPECT_EQ(t[0].velocidad, 1.0f);
  EXPECT_EQ(t[0].tiempo, 500.0f);
  EXPECT_EQ(t[0].nodo_anterior, -1);
  EXPECT_EQ(t[1].tiempo, 50.0f);
  Vacia_Puntos_OnRoad(t);
  EXPECT_EQ(t.Numero(), 0);
}

TEST_F(OnRoad, InstructionsShiftToTheArcOutOfTheirNode) {
  TVectorOnRoad t;
  // Collected from the destination C back to the start A, each with the arc
  // into its node.
  Anyade_Punto_OnRoad(t, 'C', 'c', 30, 3);
  Anyade_Punto_OnRoad(t, 'B', 'b', 20, 2);
  Anyade_Punto_OnRoad(t, 'A', 'a', 10, 1);
  // The table is first reversed to A, B, C, then arc and length move one record towards the start.
  // A gets arc b with 20 m, B gets arc c with 30 m, and C, with no arc leaving it, gets -1 and 0.
  // Speed and time do not move, so afterwards a record's length no longer equals its speed times
  // its time.
  Desplaza_Instrucciones_OnRoad(t);
  const auto r = Registros(t);
  ASSERT_EQ(r.size(), 3u);
  const Registro esperados[] = {{'A', 'b', 20, 1, 10}, {'B', 'c', 30, 2, 10}, {'C', -1, 0, 3, 10}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r[i].nodo, esperados[i].nodo);
    EXPECT_EQ(r[i].arco, esperados[i].arco);
    EXPECT_EQ(r[i].longitud, esperados[i].longitud);
    EXPECT_EQ(r[i].velocidad, esperados[i].velocidad) << "speed stays with its record";
    EXPECT_EQ(r[i].tiempo, esperados[i].tiempo) << "time stays with its record";
  }
  TVectorOnRoad vacia;
  Desplaza_Instrucciones_OnRoad(vacia);
  EXPECT_EQ(vacia.Numero(), 0);
}

TEST_F(OnRoad, MergingJoinsOnlyNeighbours) {
  TVectorOnRoad t;
  Anyade_Punto_OnRoad(t, 1, 11, 100, 10);  // 10 s
  Anyade_Punto_OnRoad(t, 2, 12, 300, 30);  // 10 s
  Anyade_Punto_OnRoad(t, 3, 13, 0, 1);
  // The pairs are, in turn, a second index past the end, records that are not adjacent, neighbours
  // in the wrong order, a second index equal to the count, and a negative first index. Each must
  // leave the table as it was. The first element is spelled as std::pair because the type of the
  // braced ones is taken from it.
  for (auto [i, j] : {std::pair{2, 4}, {0, 2}, {1, 0}, {2, 3}, {-1, 0}}) {
    SCOPED_TRACE(testing::Message() << i << "," << j);
    Fusiona_Puntos_OnRoad(t, i, j);
    EXPECT_EQ(t.Numero(), 3);
  }
  // Lengths and times add up to 400 m and 20 s, and the joint speed follows as 400 / 20 = 20.
  // Record 1 disappears, so node 3 moves up to index 1.
  Fusiona_Puntos_OnRoad(t, 0, 1);
  ASSERT_EQ(t.Numero(), 2);
  EXPECT_EQ(t[0].longitud, 400.0f);
  EXPECT_EQ(t[0].tiempo, 20.0f);
  EXPECT_EQ(t[0].velocidad, 20.0f);
  EXPECT_EQ(t[1].nodo, 3);
}

TEST_F(OnRoad, RemainingTime) {
  TRuta r;
  Meridiano(r, 3);
  TDifTemps tramo(-1), total(-1);
  // On failure the results keep their previous values, which is why they start at -1.
  EXPECT_FALSE(r.Tiempo_Restante(0, 100, tramo, total)) << "no guidance table";
  EXPECT_EQ(total.segundos, -1);
  r.puntos_onroad = new TVectorOnRoad;
  Anyade_Punto_OnRoad(*r.puntos_onroad, 1, 1, 100, 10);  // 10 s
  Anyade_Punto_OnRoad(*r.puntos_onroad, 2, 2, 200, 10);  // 20 s
  Anyade_Punto_OnRoad(*r.puntos_onroad, 3, -1, 300, 10); // 30 s
  // On the last leg (i = count - 2) with 100 m left.
  ASSERT_TRUE(r.Tiempo_Restante(1, 100, tramo, total));
  EXPECT_DOUBLE_EQ(tramo.segundos, 10);
  EXPECT_DOUBLE_EQ(total.segundos, 40);
  ASSERT_TRUE(r.Tiempo_Restante(0, 50, tramo, total));
  EXPECT_DOUBLE_EQ(tramo.segundos, 5);
  EXPECT_DOUBLE_EQ(total.segundos, 20 + 30 + 5);
  EXPECT_FALSE(r.Tiempo_Restante(2, 0, tramo, total)) << "no record after the last";
  EXPECT_FALSE(r.Tiempo_Restante(-3, 0, tramo, total));
}

TEST_F(OnRoad, IconAndPromptFiles) {
  const struct {
    int codigo;
    const char* icono;  // null: none
    const char* aviso;
  } casos[] = {
      {0, "debug_null", nullptr},       {100, "strait", "Straight"},     {202, "right_strong", "TurnRight"},
      {402, nullptr, "Arrive"},         {504, "debug_rotonda_Sale", nullptr}, {510, "Roundpoint6", "Roundpoint6"},
      {600, nullptr, "then"},           {700, "enter_hw_right", "enter_hw"}, {704, "follow_hw_right", nullptr},
      {1500, "tome_coja_ferry", nullptr}, {3, nullptr, nullptr},         {-1, nullptr, nullptr},
  };
  // Icon and prompt are independent: a code may have both, one or neither. Where there is none,
  // the call returns false and leaves the name alone, which the "unchanged" start value shows.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    TStringNomFitx f("unchanged");
    EXPECT_EQ(Nombre_Icono_Maniobra(c.codigo, f), c.icono != nullptr);
    EXPECT_STREQ(f.c_str(), c.icono ? (std::string("C:\\Kartovel\\symbols\\navigation\\") + c.icono + ".bmp").c_str()
                                    : "unchanged");
    TStringNomFitx s("unchanged");
    EXPECT_EQ(Genera_Aviso_Voz(c.codigo, s), c.aviso != nullptr);
    EXPECT_STREQ(s.c_str(), c.aviso ? (std::string("C:\\Kartovel\\symbols\\sounds\\es\\") + c.aviso + ".wav").c_str()
                                    : "unchanged");
  }
  // A folder that ends in a backslash gets no second one.
  config_global.IconosBalizas_Tot_2 = "C:\\Kartovel\\symbols\\";
  TStringNomFitx f;
  ASSERT_TRUE(Nombre_Icono_Maniobra(401, f));
  EXPECT_STREQ(f.c_str(), "C:\\Kartovel\\symbols\\navigation\\start.bmp");
}

TEST_F(OnRoad, ManoeuvrePrompts) {
  const struct {
    int codigo;
    bool respuesta;
    const char* archivos;
  } casos[] = {
      {510, true, "RbCross.wav RbExit6.wav"}, {505, true, "RbCross.wav RbExit1.wav"},
      {512, true, "RbCross.wav RbExit8.wav"}, {402, true, "Arrive.wav"},
      {303, true, "TurnLeft.wav"},            {704, false, ""},
      {504, false, ""},                       {513, false, ""},
  };
  // Codes 505 to 512 give the crossing prompt and then exit number code - 504, so 510 gives exit
  // 6. Their neighbours 504 and 513 give nothing. Other codes give their single prompt if they
  // have one.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    TListaSonidos lista(4, 4);
    EXPECT_EQ(Genera_Aviso_Voz_Rotonda(c.codigo, lista), c.respuesta);
    EXPECT_EQ(Nombres(lista), c.archivos);
  }
  TListaSonidos lista(4, 4);
  Genera_Aviso_Voz_Rotonda(505, lista);
  // Nombres drops the folder, so the full path is checked once here.
  EXPECT_STREQ(lista[0].c_str(), "C:\\Kartovel\\symbols\\sounds\\es\\RbCross.wav");
}

TEST_F(OnRoad, DistancePrompts) {
  const struct {
    double metros;
    const char* archivos;
  } casos[] = {
      {0, "after.wav 50.wav meters.wav"},     {40, "after.wav 50.wav meters.wav"},
      {65, "after.wav 50.wav meters.wav"},    {66, "after.wav 80.wav meters.wav"},
      {70, "after.wav 80.wav meters.wav"},    {98.9, "after.wav 80.wav meters.wav"},
      {99, "after.wav 100.wav meters.wav"},   {450, "after.wav 400.wav meters.wav"},
      {798, "after.wav 700.wav meters.wav"},  {799, "after.wav 800.wav meters.wav"},
      {950, "after.wav 800.wav meters.wav"},  {999.9, "after.wav 800.wav meters.wav"},
      {1000, "after.wav 1Km.wav"},            {1200, "after.wav 1Km.wav"},
      {1500, "after.wav 1Km.wav"},            {1500.5, "after.wav 3Km.wav"},
      {8000, "after.wav 3Km.wav"},
  };
  // The distance is mapped to a recorded step. Up to 65 m it is 50, and up to just under 99 m it
  // is 80. From there hundreds are rounded down, with one metre of grace: 798 gives 700 but 799
  // gives 800. There is no 900 step, so 800 holds until 1000 m. Then 1Km serves up to 1500 m and
  // 3Km anything longer.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.metros);
    TListaSonidos lista(4, 4);
    EXPECT_TRUE(Genera_Aviso_Distancia(c.metros, lista));
    EXPECT_EQ(Nombres(lista), c.archivos);
  }
}

// Every icon and recording that the guidance names is shipped, as a BMP or
// a RIFF WAVE file.
TEST(RecursosGuia, EveryIconAndRecordingIsShipped) {
  namespace fs = std::filesystem;
  const std::string raiz = kt_test::ResourcePath("symbols");
  // The set starts with the names that the prompt functions use besides the manoeuvre table: the
  // roundabout crossing, its eight exits and the distance steps.
  std::set<std::string> iconos, sonidos = {"RbCross", "after", "1Km", "3Km", "meters"};
  for (int k = 1; k <= 8; ++k) sonidos.insert("RbExit" + std::to_string(k));
  for (int n : {50, 80, 100, 200, 300, 400, 500, 600, 700, 800}) sonidos.insert(std::to_string(n));
  int n = 0;
  const TManiobra* tabla = Tabla_Maniobras(n);
  // The call above sets n to the number of table entries. Without this check an empty table would
  // let the loops pass with hardly anything tested.
  ASSERT_GE(n, 40);
  for (int i = 0; i < n; ++i) {
    // Either name may be null, and building a std::string from a null pointer is undefined
    // behaviour.
    if (tabla[i].icono) iconos.insert(tabla[i].icono);
    if (tabla[i].aviso) sonidos.insert(tabla[i].aviso);
  }
  for (const std::string& i : iconos) {
    SCOPED_TRACE(i);
    const std::string datos = kt_test::ReadFile(raiz + "/navigation/" + i + ".bmp");
    // A BMP file has 14 bytes of file header and 40 of the usual info header, so a larger file
    // also holds data beyond them.
    ASSERT_GT(datos.size(), 54u);
    EXPECT_EQ(datos.substr(0, 2), "BM");
  }
  for (const std::string& s : sonidos) {
    SCOPED_TRACE(s);
    const std::string datos = kt_test::ReadFile(raiz + "/sounds/es/" + s + ".wav");
    ASSERT_GT(datos.size(), 44u + 800u) << "a header and at least 0.1 s of sound";
    EXPECT_EQ(datos.substr(0, 4), "RIFF");
    // Bytes 4 to 7 hold the RIFF size and are skipped. The format chunk must follow the WAVE mark
    // directly.
    EXPECT_EQ(datos.substr(8, 8), "WAVEfmt ");
  }
  // Nothing beyond what is named.
  size_t bmps = 0;
  // Each named icon was found above, so equal counts mean that the folder holds no further BMP.
  for (const auto& e : fs::directory_iterator(raiz + "/navigation")) bmps += e.path().extension() == ".bmp";
  EXPECT_EQ(bmps, iconos.size());
}

// A road router that finds A -> B -> C: north along meridian 0, then east,
// each leg's road bending half way. Collects its records from C back to A
// as a network search does.
class EnrutadorFalso : public TEnrutadorRuta {
public:
  bool Calcula_Ruta(const TPeticionEnrutado& p, TRuta& ruta, DString& error) override {
    const TPuntoCoord &desde = p.desde, &hasta = p.hasta;
    ++llamadas;
    // A destination more than 100 km away is refused before the route is touched, which gives the
    // tests a failing case.
    if (desde.Distancia(hasta, DIST_ESFERA) > 100000) {
      error = "Destination not reached";
      return false;
    }
    ruta.Vacia();
    // The corner takes the start's longitude and the destination's latitude, which makes leg 0 run
    // along the meridian and leg 1 along the parallel.
    const TPuntoCoord esquina(desde.x, hasta.y);
    ruta.Anyade_Punto_Nombre(desde, DString("A"));
    ruta.Anyade_Punto_Nombre(esquina, DString("B"));
    ruta.Anyade_Punto_Nombre(hasta, DString("C"));
    ruta.Punto(0).simbolo = MANIOBRA_SALIDA;
    ruta.Punto(1).simbolo = MANIOBRA_DERECHA;
    ruta.Punto(2).simbolo = MANIOBRA_LLEGADA;
    auto* t = new TVectorOnRoad;
    const double l1 = desde.Distancia(esquina, DIST_ESFERA), l2 = esquina.Distancia(hasta, DIST_ESFERA);
    Anyade_Punto_OnRoad(*t, 30, 2, static_cast<float>(l2), 25);
    Anyade_Punto_OnRoad(*t, 20, 1, static_cast<float>(l1), 10);
    Anyade_Punto_OnRoad(*t, 10, -1, 0, 10);
    // Before the shift each record holds the arc into its node. Afterwards A has arc 1 with l1, B
    // has arc 2 with l2, and C has -1 with 0, so record i describes leg i.
    Desplaza_Instrucciones_OnRoad(*t);
    ruta.puntos_onroad = t;
    for (int i = 0; i < 2; ++i) {
      const TPuntoCoord& a = ruta.Punto(i).pos;
      const TPuntoCoord& b = ruta.Punto(i + 1).pos;
      auto* camino = new TPolilineaCoords();
      camino->puntos.Inserta(new TPuntoCoord(a), -1);
      // The bend lies 0.0005 degree, about 56 m, east and south of the midpoint. It is vertex 1 of
      // three, the place the test later uses as a position on the road.
      camino->puntos.Inserta(new TPuntoCoord((a.x + b.x) / 2 + 0.0005, (a.y + b.y) / 2 - 0.0005), -1);
      camino->puntos.Inserta(new TPuntoCoord(b), -1);
      ruta.Pon_Polilinea_Tramo(camino, i);
    }
    return true;
  }
  int llamadas = 0;
};

// The sound queue, recorded.
class ColaFalsa : public TColaSonidos {
public:
  void Reproduce(const TListaSonidos& lista) override {
    for (int i = 0; i < lista.Numero(); ++i) {
      const std::string f = lista[i].c_str();
      oidos.push_back(f.substr(f.find_last_of('\\') + 1));
    }
  }
  std::vector<std::string> oidos;
};

TEST_F(OnRoad, ARoutedRouteCarriesIconsPromptsAndTimes) {
  EnrutadorFalso falso;
  // The previous router is returned and must be registered again, because the fake one is a local
  // object that ends with the test.
  TEnrutadorRuta* antes = Registra_Enrutador_Ruta(&falso);
  ASSERT_EQ(Enrutador_Ruta(), &falso);
  TRuta r;
  DString error;
  // Five degrees of longitude here are about 556 km, well over the fake router's limit.
  EXPECT_FALSE(Enrutador_Ruta()->Calcula_Ruta({TPuntoCoord(0, 0.1), -1.0, TPuntoCoord(5, 0.1), 0.0, 0.0}, r, error));
  EXPECT_STREQ(error.c_str(), "Destination not reached");
  ASSERT_TRUE(Enrutador_Ruta()->Calcula_Ruta({TPuntoCoord(0, 0.1), -1.0, TPuntoCoord(0.02, 0.12), 0.0, 0.0}, r, error));
  Registra_Enrutador_Ruta(antes);

  ASSERT_EQ(r.Numero_Balizas(), 3);
  EXPECT_FALSE(r.Sin_Datos_OnRoad());
  const auto reg = Registros(*r.puntos_onroad);
  EXPECT_EQ(reg[0].arco, 1);
  EXPECT_EQ(reg[2].arco, -1);
  // Icons of the points' manoeuvres; arrival has none.
  TStringNomFitx f;
  std::string iconos;
  for (int i = 0; i < 3; ++i) {
    f = "";
    if (!Nombre_Icono_Maniobra(r.Punto(i).simbolo, f)) continue;
    const std::string s = f.c_str();
    iconos += s.substr(s.find_last_of('\\') + 1) + " ";
  }
  EXPECT_EQ(iconos, "start.bmp right.bmp ");
  // Following it: on leg 0's road 1 km before the turn.
  TProyeccion tm;
  tm.Set_Transversal_Mercator(0.0);
  double p = -1, d = -1;
  bool en_linea = false;
  TPuntoCoord cercano;
  const TPuntoCoord sobre_tramo0 = r.Polilinea_Tramo(0)->puntos[1];
  r.Calcula_Navegacion_Ruta(p, d, sobre_tramo0, en_linea, cercano, &tm);
  ASSERT_TRUE(en_linea);
  // The whole part of p is the leg, and the fraction counts road segments, not metres: the end of
  // the first of two segments gives 0.5, although the bend lies about 1058 m along a leg of 2227
  // m.
  EXPECT_DOUBLE_EQ(p, 0.5);
  // About 1169 m remain, which falls between 1000 and 1500 m and so selects the 1Km prompt
  // expected below.
  const double restante = r.Distancia_Entre(0, 1) - d;
  TDifTemps tramo, total;
  ASSERT_TRUE(r.Tiempo_Restante(static_cast<int>(p), restante, tramo, total));
  EXPECT_NEAR(tramo.segundos, restante / 10, 1e-3);
  // The records after the first hold the times of the arcs into their
  // nodes (the router gave them before shifting the arcs).
  EXPECT_NEAR(total.segundos, restante / 10 + (*r.puntos_onroad)[1].tiempo + (*r.puntos_onroad)[2].tiempo, 1e-2);
  // The prompt of the next point, handed to the sound queue.
  ColaFalsa cola;
  TColaSonidos* cola_antes = Registra_Cola_Sonidos(&cola);
  TListaSonidos aviso(4, 4);
  // Both calls append to the same list, so their order is the order of speech: first the distance,
  // then the manoeuvre.
  Genera_Aviso_Distancia(restante, aviso);
  Genera_Aviso_Voz_Rotonda(r.Punto(1).simbolo, aviso);
  EXPECT_TRUE(Reproduce_Sonidos(aviso));
  // With no queue registered the same list is refused, and the fake queue keeps just the three
  // names from the first call.
  Registra_Cola_Sonidos(nullptr);
  EXPECT_FALSE(Reproduce_Sonidos(aviso)) << "no queue registered";
  Registra_Cola_Sonidos(cola_antes);
  const std::vector<std::string> esperado = {"after.wav", "1Km.wav", "TurnRight.wav"};
  EXPECT_EQ(cola.oidos, esperado);
  // On leg 1's road the leg changes.
  EXPECT_TRUE(r.Calcula_Navegacion_Ruta(p, d, r.Polilinea_Tramo(1)->puntos[1], en_linea, cercano, &tm));
  EXPECT_DOUBLE_EQ(p, 1.5);
}

}  // namespace
