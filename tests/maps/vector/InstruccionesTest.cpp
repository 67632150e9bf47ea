// Turn instructions: the manoeuvre rules over small junctions made by the
// network writer, roundabout exits, dropped points, icons and prompts, and
// the window of a route's guidance that grows inside a roundabout.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "DatumsTest.hpp"
#include "RedMapaSupport.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/routes/PolilineaCoords.hpp"

using namespace kt_red_test;

namespace {

// A network whose arcs are straight lines carrying a road name and layer
// code by key (keys without an entry have no geometry).
class RedNombrada : public TRedMapa {
 public:
  RedNombrada() : TRedMapa(true) {}
  // Answers the two end points as the arc's line, with the name and layer that vias holds for the
  // key. For a key without an entry it answers false and leaves poli untouched.
  bool Obten_Geometria_Arco(int& clave, float, const TPuntoCoord& p1, const TPuntoCoord& p2,
                            TPolilineaCoords& poli) override {
    const auto it = vias.find(clave);
    if (it == vias.end()) return false;
    // The caller's polyline may still hold points of an earlier arc. The box and the length are
    // worked out last, since they depend on the new points.
    poli.Vacia_Puntos();
    *poli.puntos.Nuevo() = p1;
    *poli.puntos.Nuevo() = p2;
    poli.nombre = it->second.first.c_str();
    poli.categoria = it->second.second;
    poli.Calcula_Extremos();
    poli.Calcula_Longitud();
    return true;
  }
  std::map<int, std::pair<std::string, int>> vias;
};

// One arm of a junction at node 0: its end node lies 100 m away at the
// bearing [degrees]; the arc from node 0 has key arm + 1.
struct Brazo {
  // Clockwise from north: 0 is north and 90 east, as the sine goes to x and the cosine to y below.
  double rumbo;
  int clase = 5;
  int tipo = 0;
  std::string nombre{};
  int capa = 1;
  int giro_desde_entrada = 3;  // turn value entering it from the incoming arm
};

constexpr double kLat = 45.0, kLon = 7.0;

// Route points measure themselves through the datum table.
class Instrucciones : public kt_test::ConDatums {};

// A junction written as a network section and read back. Arm i has node i + 1 at its end, and that
// number is also the key of the arcs both ways and of their entry in vias, so callers turn an arm
// index into a node by adding 1.
class Cruce {
 public:
  // Arm `entrada` is where the route comes from.
  Cruce(const std::vector<Brazo>& brazos, int entrada) {
    kt_mpvf::Grafo g;
    g.nodos.resize(brazos.size() + 1);
    g.nodos[0].x = kLon;
    g.nodos[0].y = kLat;
    red_ = new RedNombrada();
    for (size_t i = 0; i < brazos.size(); i++) {
      const Brazo& b = brazos[i];
      const double r = b.rumbo * M_PI / 180.0;
      kt_mpvf::Nodo& n = g.nodos[i + 1];
      // 100 m are turned into degrees with 111195 m to a degree, and the longitude is also divided
      // by the cosine of the latitude: at latitude 45 a bearing of 90 gives 100 / 78627 = 0.00127
      // degrees.
      n.x = kLon + 100.0 * std::sin(r) / (111195.0 * std::cos(kLat * M_PI / 180.0));
      n.y = kLat + 100.0 * std::cos(r) / 111195.0;
      kt_mpvf::Arco a;
      a.destino = static_cast<int>(i + 1);
      a.longitud = 100.0f;
      a.clase = b.clase;
      a.tipo = b.tipo;
      a.clave = static_cast<uint32_t>(i + 1);
      // The turn values take two bits for each arm one may come from, the lowest for arm 0. The
      // field is set to 3 throughout except for the pair of entrada: with entrada 0 and turn value
      // 2 the result is 0xfffc | 2 = 0xfffe. Sixteen bits have room for eight arms.
      a.giros = static_cast<uint16_t>((0xffff & ~(3u << (2 * entrada))) |
                                      static_cast<uint32_t>(b.giro_desde_entrada) << (2 * entrada));
      g.nodos[0].arcos.push_back(a);
      kt_mpvf::Arco v = a;
      v.destino = 0;
      v.giros = 0xffff;
      n.arcos.push_back(v);
      red_->vias[static_cast<int>(i + 1)] = {b.nombre, b.capa};
    }
    kt_mpvf::Red r;
    r.grafo = g;
    r.opciones.formato = '6';
    fichero_ = std::make_unique<FicheroRed>(kt_mpvf::Escribe_Seccion({r}));
    redes_ = std::make_unique<TRedesMapa>(red_, new TRedMapa(false));
    EXPECT_TRUE(redes_->Lee(fichero_->f(), false, 0, nullptr));
  }
  TRedMapa& red() { return *red_; }

 private:
  // redes_ owns the network that red_ points to, so it must not be deleted here or used once
  // redes_ is gone. redes_ is declared after the file and therefore destroyed before it.
  RedNombrada* red_;
  std::unique_ptr<FicheroRed> fichero_;
  std::unique_ptr<TRedesMapa> redes_;
};

}  // namespace

TEST_F(Instrucciones, ManoeuvreAtJunctions) {
  // entrada and salida are arm indices, and codigo is what Calcula_Maniobra must answer. A brace
  // list gives an arm's bearing, class, type, name, layer and turn value in that order, the rest
  // keeping the defaults.
  struct Caso {
    const char* nombre;
    std::vector<Brazo> brazos;
    int entrada, salida;
    int codigo;
  };
  const Brazo sur{180};
  // In the row for turning right, the route comes from the south and heads north. Arm 1 goes
  // straight on with turn value 2 and so is the continuation; leaving by the arm at 90 degrees is
  // a right turn, 201. At 30 degrees it is 200 and at 135 it is 202.
  const Caso casos[] = {
      {"a bend", {sur, {60}}, 0, 1, 0},
      {"no other road that is classified, onto a motorway",
       {sur, {0, 0}, {90, 5, 2}}, 0, 2, 0},
      {"no other road that may be entered", {sur, {0, 5, 0, "", 1, 0}, {90}}, 0, 2, 0},
      {"continuing by turn value 2", {sur, {0, 5, 0, "", 1, 2}, {90}}, 0, 1, 0},
      {"turning right off the continuation", {sur, {0, 5, 0, "", 1, 2}, {90}}, 0, 2, 201},
      {"slight right", {sur, {0, 5, 0, "", 1, 2}, {30}}, 0, 2, 200},
      {"sharp right", {sur, {0, 5, 0, "", 1, 2}, {135}}, 0, 2, 202},
      {"left", {sur, {0, 5, 0, "", 1, 2}, {270}}, 0, 2, 302},
      {"slight left", {sur, {0, 5, 0, "", 1, 2}, {330}}, 0, 2, 301},
      {"sharp left", {sur, {0, 5, 0, "", 1, 2}, {225}}, 0, 2, 303},
      {"the continuation by the road's name",
       {{180, 5, 0, "Major"}, {10, 5, 0, "Major"}, {80}}, 0, 2, 201},
      {"fork to the right onto layer 0",
       {{180, 0}, {8, 5, 0, "", 0}, {352, 5, 0, "", 0}}, 0, 1, 704},
      {"fork to the left onto layer 0",
       {{180, 0}, {8, 5, 0, "", 0}, {352, 5, 0, "", 0}}, 0, 2, 705},
      {"fork to the right on a layer", {{180, 0}, {8, 5, 0, "", 2}, {352, 5, 0, "", 1}}, 0, 1,
       200},
      {"fork whose other road lies on a higher layer",
       {{180, 0}, {8, 5, 0, "", 1}, {352, 5, 0, "", 2}}, 0, 1, 0},
      {"motorway entry", {sur, {0, 5, 0, "", 1, 2}, {45, 5, 2}}, 0, 2, 700},
      {"motorway exit to the right", {{180, 5, 2}, {0, 5, 2, "", 1, 2}, {45}}, 0, 2, 701},
      {"motorway exit to the left", {{180, 5, 6}, {0, 5, 6, "", 1, 2}, {315}}, 0, 2, 702},
      {"keep right at a lane fork", {sur, {0, 5, 0, "", 1, 2}, {30, 5, 0, "", 1, 1}}, 0, 2, 203},
      {"crossing: the only road to the right", {sur, {90}, {0}, {270}}, 0, 1, 201},
      {"crossing: straight on", {sur, {90}, {0}, {270}}, 0, 2, 100},
      {"crossing: the only road to the left", {sur, {90}, {0}, {270}}, 0, 3, 302},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Cruce cruce(c.brazos, c.entrada);
    EXPECT_EQ(Calcula_Maniobra(cruce.red(), 0, c.entrada + 1, c.salida + 1, false, false),
              c.codigo);
  }
  // The roundabout rules come first and need no junction.
  Cruce cruce({sur, {90}}, 0);
  // The last two arguments say whether the arriving and the leaving leg lie in a roundabout:
  // entering gives 501, leaving 504 and staying inside 502.
  EXPECT_EQ(Calcula_Maniobra(cruce.red(), 0, 1, 2, false, true), 501);
  EXPECT_EQ(Calcula_Maniobra(cruce.red(), 0, 1, 2, true, false), 504);
  EXPECT_EQ(Calcula_Maniobra(cruce.red(), 0, 1, 2, true, true), 502);
  EXPECT_EQ(Calcula_Maniobra(cruce.red(), 1, 0, 0, true, true), 403) << "one classified arc";
  EXPECT_EQ(Calcula_Maniobra(cruce.red(), 77, 0, 1, false, false), 0) << "no record: a bend";
}

TEST_F(Instrucciones, TurnAngles) {
  const double g = M_PI / 180.0;
  struct Caso {
    double a, b, angulo;
    bool derecha;
  };
  // The turn is the shorter way round between two bearings: from 0 to 330 is 30 to the left, and
  // from 350 to 100 it is 110 to the right across north. Equal bearings give 0 and do not count as
  // right.
  for (const Caso& c : {Caso{0, 30, 30, true}, Caso{0, 330, 30, false}, Caso{10, 170, 160, true},
                        Caso{350, 100, 110, true}, Caso{90, 90, 0, false}}) {
    bool derecha = false;
    EXPECT_NEAR(Angulo_Giro(c.a * g, c.b * g, &derecha), c.angulo, 1e-9) << c.a << " " << c.b;
    EXPECT_EQ(derecha, c.derecha) << c.a << " " << c.b;
  }
}

namespace {

// A route of points with the given codes and a guidance table; each leg a
// two-point polyline of `longitud` metres' record.
void Ruta_Codigos(TRuta& ruta, const std::vector<int>& codigos) {
  ruta.puntos_onroad = new TVectorOnRoad();
  for (size_t i = 0; i < codigos.size(); i++) {
    ruta.Anyade_Punto_Nombre(TPuntoCoord(7.0 + 0.001 * i, 45.0), DString());
    ruta.Punto(static_cast<int>(i)).simbolo = codigos[i];
    Anyade_Punto_OnRoad(*ruta.puntos_onroad, static_cast<int>(i), static_cast<int>(i), 10.0f, 10.0f);
  }
  // Leg i joins points i and i + 1, so there is one leg fewer than points. Writing the condition
  // as i + 1 < size keeps an empty list from wrapping the unsigned size.
  for (size_t i = 0; i + 1 < codigos.size(); i++) {
    auto* tramo = new TPolilineaCoords();
    *tramo->puntos.Nuevo() = ruta.Punto(static_cast<int>(i)).pos;
    *tramo->puntos.Nuevo() = ruta.Punto(static_cast<int>(i + 1)).pos;
    ruta.Pon_Polilinea_Tramo(tramo, static_cast<int>(i));
  }
}

std::vector<int> Codigos(const TRuta& ruta) {
  std::vector<int> v;
  for (int i = 0; i < ruta.Numero_Balizas(); i++) v.push_back(ruta.Punto(i).simbolo);
  return v;
}

}  // namespace

TEST_F(Instrucciones, RoundaboutExitsDroppedPointsIconsAndPrompts) {
  // The entry code becomes 504 plus the number of exits: in the first row the codes 502, 502 and
  // 504 make three, so 501 turns into 507. In the second the count reaches nine and 501 stays as
  // it was.
  struct Caso {
    const char* nombre;
    std::vector<int> codigos;
    std::vector<int> numeradas;
  };
  const Caso casos[] = {
      {"three exits counted, 403 skipped",
       {401, 501, 502, 403, 502, 504, 100, 402},
       {401, 507, 502, 403, 502, 504, 100, 402}},
      {"nine counted: no exit number",
       {501, 502, 502, 504, 502, 502, 504, 502, 502, 504, 402},
       {501, 502, 502, 504, 502, 502, 504, 502, 502, 504, 402}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TRuta ruta;
    Ruta_Codigos(ruta, c.codigos);
    Numera_Salidas_Rotonda(ruta, 0, static_cast<int>(c.codigos.size()) - 1);
    EXPECT_EQ(Codigos(ruta), c.numeradas);
  }

  // Points 1, 3 and 4 need no manoeuvre: their legs and guidance records
  // join those of the points before.
  TRuta ruta;
  Ruta_Codigos(ruta, {401, 0, 201, 403, 502, 402});
  // Passed by reference: it goes in as the last index of the range and comes back as that point's
  // new index, 5 - 3 = 2.
  int ultimo = 5;
  Quita_Puntos_Sin_Maniobra(ruta, 0, ultimo);
  EXPECT_EQ(ultimo, 2);
  EXPECT_EQ(Codigos(ruta), (std::vector<int>{401, 201, 402}));
  ASSERT_EQ(ruta.puntos_onroad->Numero(), 3);
  // Record 0 takes in that of point 1, 10 + 10 = 20, and the record of point 2 takes in those of 3
  // and 4, which makes 30.
  EXPECT_FLOAT_EQ((*ruta.puntos_onroad)[0].longitud, 20.0f);
  EXPECT_FLOAT_EQ((*ruta.puntos_onroad)[1].longitud, 30.0f);
  TPolilineaCoords* tramo = ruta.Polilinea_Tramo(1);
  ASSERT_NE(tramo, nullptr);
  EXPECT_NEAR(tramo->puntos[tramo->Numero_Puntos() - 1].x, 7.005, 1e-9) << "reaches the end";
  ASSERT_NE(ruta.Polilinea_Tramo(0), nullptr);
  EXPECT_NEAR(ruta.Polilinea_Tramo(0)->puntos[ruta.Polilinea_Tramo(0)->Numero_Puntos() - 1].x,
              7.002, 1e-9);

  Asigna_Iconos_y_Avisos(ruta, 0, 2);
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(i);
    const TBaliza& b = ruta.Punto(i);
    TStringNomFitx icono;
    if (Nombre_Icono_Maniobra(b.simbolo, icono)) {
      EXPECT_STREQ(b.icono.c_str(), icono.c_str());
    }
    EXPECT_FLOAT_EQ(b.radio, 0.001f);
  }
  const TBaliza& giro = ruta.Punto(1);
  ASSERT_NE(giro.contenedor, nullptr);
  TStringNomFitx aviso;
  ASSERT_TRUE(Genera_Aviso_Voz(201, aviso));
  ASSERT_EQ(giro.contenedor->Numero(), 1);
  EXPECT_STREQ((*giro.contenedor)[0].nombre.nom_fitx_ext(), aviso.nom_fitx_ext());
  Vector<double>& d = giro.contenedor->Tiempos();
  ASSERT_EQ(d.Numero(), 3);
  EXPECT_EQ(d[0], 800.0);
  EXPECT_EQ(d[1], 300.0);
  EXPECT_EQ(d[2], 40.0);
  // A point that has its container keeps it.
  TContenedor* antes = giro.contenedor;
  Asigna_Iconos_y_Avisos(ruta, 1, 1);
  EXPECT_EQ(ruta.Punto(1).contenedor, antes);
}

namespace {

// A chain of 30 nodes eastwards; the arcs listed are roundabout arcs.
struct Cadena {
  explicit Cadena(const std::vector<int>& rotonda) {
    kt_mpvf::Grafo g;
    g.nodos.resize(30);
    red_ = new RedNombrada();
    for (int k = 0; k < 30; k++) {
      g.nodos[k].x = 7.0 + 0.001 * k;
      g.nodos[k].y = 45.0;
      for (int d : {k - 1, k + 1}) {
        if (d < 0 || d >= 30) continue;
        kt_mpvf::Arco a;
        a.destino = d;
        a.longitud = 78.6f;
        a.clase = 5;
        // The lower node number names the stretch in both directions, so the two arcs between
        // nodes 18 and 19 share key 118, the name Carrer 18 and the type: 3 when 18 is in rotonda,
        // else 0.
        const int tramo = std::min(k, d);
        a.tipo = std::count(rotonda.begin(), rotonda.end(), tramo) ? 3 : 0;
        a.clave = static_cast<uint32_t>(100 + tramo);
        g.nodos[k].arcos.push_back(a);
        red_->vias[100 + tramo] = {"Carrer " + std::to_string(tramo), 1};
      }
    }
    kt_mpvf::Red r;
    r.grafo = g;
    fichero_ = std::make_unique<FicheroRed>(kt_mpvf::Escribe_Seccion({r}));
    redes_ = std::make_unique<TRedesMapa>(red_, new TRedMapa(false));
    EXPECT_TRUE(redes_->Lee(fichero_->f(), false, 0, nullptr));
  }
  // The route over the chain as the route builder leaves it: point 0
  // "Start", the last "End", codes 1 between.
  void Ruta(TRuta& ruta) {
    ruta.puntos_onroad = new TVectorOnRoad();
    for (int k = 0; k < 30; k++) {
      ruta.Anyade_Punto_Nombre(red_->Punto_Nodo(k), DString(k == 0 ? "Start" : k == 29 ? "End" : ""));
      ruta.Punto(k).simbolo = k == 0 ? 401 : k == 29 ? 402 : 1;
      // Point k carries the arc to point k + 1; the last point has none, hence key -1 and length
      // 0.
      Anyade_Punto_OnRoad(*ruta.puntos_onroad, k, k < 29 ? 100 + k : -1, k < 29 ? 78.6f : 0.0f,
                          10.0f);
      (*ruta.puntos_onroad)[k].nodo_anterior = k - 1;
    }
  }
  RedNombrada* red_;
  std::unique_ptr<FicheroRed> fichero_;
  std::unique_ptr<TRedesMapa> redes_;
};

}  // namespace

TEST_F(Instrucciones, WindowGrowsInsideARoundabout) {
  struct Caso {
    const char* nombre;
    std::vector<int> rotonda;
    int limite_final;  // after the points without manoeuvre are dropped
    std::vector<int> codigos_inicio;
    int puntos;
  };
  const Caso casos[] = {
      {"no roundabout", {}, 1, {401, 1}, 11},
      {"a roundabout leg from point 18 to 19", {18}, 3, {401, 505, 504, 1}, 12},
      {"and from 19 to 20: the check repeats", {18, 19}, 3, {401, 506, 504, 1}, 11},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Cadena cadena(c.rotonda);
    TRuta ruta;
    cadena.Ruta(ruta);
    // Points 0 to 20 are to be handled. In the plain chain 1 to 19 are dropped, so 30 - 19 = 11
    // points remain and the window's end moves to index 1. With leg 18 a roundabout, points 18 and
    // 19 stay and 18 others go, which means the window had grown to 21; with legs 18 and 19 it
    // reaches 22, 19 points go and 11 remain.
    int limite = 20;
    ASSERT_TRUE(TRedesMapa::Genera_Instrucciones(*cadena.red_, ruta, limite));
    EXPECT_EQ(limite, c.limite_final);
    // The count covers indices 0 to limite, hence one more than the limit.
    EXPECT_EQ(ruta.puntos_onroad->puntos_procesados, limite + 1);
    ASSERT_EQ(ruta.Numero_Balizas(), c.puntos);
    EXPECT_EQ(ruta.puntos_onroad->Numero(), c.puntos);
    for (size_t i = 0; i < c.codigos_inicio.size() && i < 2; i++)
      EXPECT_EQ(ruta.Punto(static_cast<int>(i)).simbolo, c.codigos_inicio[i]) << i;
    // The named start keeps its name; the others take their road's.
    EXPECT_STREQ(ruta.Punto(0).nom.c_str(), "Start");
    if (c.rotonda.empty()) continue;
    EXPECT_EQ(ruta.Punto(2).simbolo, c.codigos_inicio[2]);
    EXPECT_STREQ(ruta.Punto(1).nom.c_str(), "Carrer 18");
    // Leg 0 now runs from node 0 to node 18 and its record holds the
    // eighteen arcs.
    TPolilineaCoords* tramo = ruta.Polilinea_Tramo(0);
    ASSERT_NE(tramo, nullptr);
    EXPECT_NEAR(tramo->puntos[tramo->Numero_Puntos() - 1].x, 7.018, 1e-5);
    EXPECT_NEAR((*ruta.puntos_onroad)[0].longitud, 18 * 78.6f, 0.01);
  }
}

TEST_F(Instrucciones, ExtensionFollowsTheHandleOfTheNetwork) {
  TRuta ruta;
  {
    Cadena cadena({});
    cadena.Ruta(ruta);
    // The route keeps a handle and not a pointer, which is how the extension can find out later
    // that the network no longer exists.
    ruta.puntos_onroad->asa_red = cadena.red_->Asa();
    int limite = 5;
    ASSERT_TRUE(TRedesMapa::Genera_Instrucciones(*cadena.red_, ruta, limite));
    const int procesados = ruta.puntos_onroad->puntos_procesados;
    const int puntos = ruta.Numero_Balizas();
    // Far from the first unprocessed point: nothing yet.
    EXPECT_FALSE(Extiende_Instrucciones(ruta, procesados - 6));
    EXPECT_EQ(ruta.puntos_onroad->puntos_procesados, procesados);
    // Held by another thread (a search): the route stays as it is.
    bool libre = false;
    {
      // tomada tells this thread that the lock is held, suelta tells the other to let go. Both are
      // atomic because two threads use them.
      std::atomic<bool> tomada{false}, suelta{false};
      std::thread otro([&] {
        cadena.red_->Bloqueo().Entra();
        tomada = true;
        while (!suelta) std::this_thread::yield();
        cadena.red_->Bloqueo().Sale();
      });
      while (!tomada) std::this_thread::yield();
      // The call must come back without waiting for the lock: suelta is set after it, so a wait
      // here would not end. The answer is stored and checked after the join, when the other thread
      // has let go of the local flags.
      libre = Extiende_Instrucciones(ruta, procesados - 1);
      suelta = true;
      otro.join();
    }
    EXPECT_FALSE(libre);
    EXPECT_EQ(ruta.Numero_Balizas(), puntos);
    // Within 5 points: extended (the straight chain's points drop out).
    EXPECT_TRUE(Extiende_Instrucciones(ruta, procesados - 1));
    EXPECT_LT(ruta.Numero_Balizas(), puntos);
  }
  // The map (its network) is gone: the handle answers none.
  const int procesados = ruta.puntos_onroad->puntos_procesados;
  const int puntos = ruta.Numero_Balizas();
  // The same distance to the first unprocessed point was enough above, so the refusal here comes
  // from the network being gone.
  EXPECT_FALSE(Extiende_Instrucciones(ruta, procesados - 1));
  EXPECT_EQ(ruta.Numero_Balizas(), puntos);
}
