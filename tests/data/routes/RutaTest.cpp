// The route as an element: construction, inserting, deleting, exchanging
// and reversing points, leg polylines, copying, the change rule (default
// name and FAI triangle ends) and the FAI radii.
#include <gtest/gtest.h>

#include <string>

#include "RutaPrueba.hpp"
#include "base/ErrorQOR.hpp"
#include "data/routes/RutaOnRoad.hpp"

namespace {

// Edits small routes in memory and reads back point order, parents, leg polylines and the modified
// state. Most tests lay points P0, P1 and so on along meridian 0, change the route, then compare
// the joined names with an expected string. Legs belong to the point they start from, so a route
// of n points has n - 1 of them and the last point carries none. The tests share the global
// settings, which the base fixture sets before a test and restores after it. Saving first with
// TeGuarde is what lets a later modified check speak for the edit alone.
class Ruta : public kt_test::ConRutas {};

// Joins the names with single spaces and no leading one, so one string comparison checks order and
// count together; an empty route gives an empty string.
std::string Nombres(const TRuta& r) {
  std::string s;
  for (int i = 0; i < r.Numero_Balizas(); ++i) s += (i ? " " : "") + std::string(r.Punto(i).nom.c_str());
  return s;
}

TEST_F(Ruta, StartsEmptyWithItsDefaults) {
  TRuta r;
  EXPECT_EQ(r.tipo, TIPO_RUTA);
  EXPECT_EQ(r.tipo_balizas, BALIZAS_RUTA);
  EXPECT_EQ(r.puntos, &r);
  EXPECT_TRUE(r.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_TRUE(r.Visible());
  // The fixture has put this same value into Color_Rutas before the route is constructed.
  EXPECT_EQ(r.color, 0xFF0000u);
  EXPECT_EQ(r.numero_ruta, -1);
  EXPECT_EQ(r.palabra_fichero, -1);
  EXPECT_EQ(r.ancho_linea, 1);
  EXPECT_EQ(r.valor_tramo, -1.0f);
  EXPECT_EQ(r.tipo_fai, RUTA_NO_FAI);
  EXPECT_FALSE(r.memoria_inicio.Rellenado());
  EXPECT_TRUE(r.Sin_Datos_OnRoad());
  EXPECT_FALSE(r.Modificado());
  EXPECT_EQ(r.Numero_Puntos(), 0);
  EXPECT_EQ(r.Longitud(), 0);
  EXPECT_EQ(r.Altura_Maxima(), 0);
  EXPECT_EQ(r.Altura_Minima(), 0);
  EXPECT_EQ(r.Desnivel_Acumulado(), 0);
  EXPECT_EQ(r.Area(), 0);
  EXPECT_EQ(r.Distancia_FAI(), 0);
  EXPECT_STREQ(r.Nombre_Punto(0), "");
  TPolilineaCoords* p = r.Obten_Polilinea();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->padre, &r);
  // A second call must hand back the same object, so callers may keep the pointer instead of
  // getting a fresh polyline each time.
  EXPECT_EQ(r.Obten_Polilinea(), p);
  EXPECT_EQ(p->Numero_Puntos(), 0);
}

TEST_F(Ruta, AppendedPointsBelongToTheRoute) {
  TRuta r;
  r.Anyade_Punto_Nombre(TPuntoCoord(1, 2, 30), DString("A"));
  ASSERT_EQ(r.Numero_Balizas(), 1);
  EXPECT_EQ(r.Punto(0).padre, &r);
  EXPECT_STREQ(r.Punto(0).nom.c_str(), "A");
  EXPECT_EQ(r.Punto(0).pos.altura, 30.0f);
  EXPECT_TRUE(r.Modificado());
  EXPECT_EQ(r.Indice_Elemento(&r.Punto(0)), 0);
  // A waypoint that was never added to the route has no index, and the answer is -1 rather than an
  // error.
  TBaliza ajena;
  EXPECT_EQ(r.Indice_Elemento(&ajena), -1);
  EXPECT_EQ(r.TieneHijos(), 1);
  // A changed point alone makes the route modified.
  r.TeGuarde();
  // The point carries its own modified bit. With it cleared on a saved route the answer is false;
  // setting it again on the point, without touching the route, must turn the answer true, so
  // Modificado has to look at the points too.
  r.Punto(0).Quita_Flag(ELEM_MODIFICADO);
  EXPECT_FALSE(r.Modificado());
  r.Punto(0).Pon_Flag(ELEM_MODIFICADO);
  EXPECT_TRUE(r.Modificado());
}

TEST_F(Ruta, FirstChangeNamesTheRouteAfterTheRoutesFolder) {
  TRuta r;
  r.Anyade_Punto_Nombre(TPuntoCoord(1, 2), DString("A"));
  const std::string nombre = r.nombre.c_str();
  EXPECT_NE(nombre.find("Route"), std::string::npos) << nombre;
  EXPECT_EQ(nombre.substr(nombre.size() - 4), ".rte") << nombre;
  // Later changes keep the name.
  r.Anyade_Punto_Nombre(TPuntoCoord(1, 3), DString("B"));
  EXPECT_EQ(nombre, r.nombre.c_str());
}

// The index goes in as the point to insert behind and comes back as k + 1, except that an empty
// route gives 0 and k equal to the count stays as it is. The answer is true only when k named an
// existing point: with two points, 0 and 1 give true, while -1, 2 and -5 give false.
TEST_F(Ruta, InsertionPlacesAndNamesTheNewPoint) {
  struct Caso {
    const char* legend;
    int puntos;       // points before
    int k;            // index reference on entry
    int k_despues;    // after
    bool respuesta;
    const char* orden;  // names after, the new point is "r..."
  };
  const Caso casos[] = {
      {"empty route, any k goes to index 0", 0, 5, 0, false, "new"},
      {"after the first point", 2, 0, 1, true, "P0 new P1"},
      {"after the last point", 2, 1, 2, true, "P0 P1 new"},
      {"k equal to the count appends and answers false", 2, 2, 2, false, "P0 P1 new"},
      {"before the first point", 2, -1, 0, false, "new P0 P1"},
      {"a k below -1 appends, as the list does", 2, -5, -4, false, "P0 P1 new"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRuta r;
    Meridiano(r, c.puntos);
    // Inserta_Punto rewrites its index argument, so it works on a copy of the table's value.
    int k = c.k;
    DString texto;
    EXPECT_EQ(r.Inserta_Punto(TPuntoCoord(0.5, 0.5), k, nullptr, texto), c.respuesta);
    EXPECT_EQ(k, c.k_despues);
    ASSERT_EQ(r.Numero_Balizas(), c.puntos + 1);
    // For k = -5 the index comes back as -4, which addresses no point; the new point was appended,
    // so it is taken from the end.
    TBaliza& nuevo = r.Punto(k >= 0 ? k : r.Numero_Balizas() - 1);
    EXPECT_EQ(nuevo.pos.x, 0.5);
    EXPECT_EQ(nuevo.nom.c_str()[0], 'r');
    EXPECT_STREQ(nuevo.icono.c_str(), "Waypoint");
    EXPECT_EQ(nuevo.padre, &r);
    // The generated name is known here only by its first letter, so it is checked first and then
    // replaced by a fixed one that the expected order can spell out.
    nuevo.nom = "new";
    EXPECT_EQ(Nombres(r), c.orden);
    EXPECT_TRUE(r.Modificado());
  }
}

TEST_F(Ruta, InsertingAWaypointCopiesIt) {
  TRuta r;
  Meridiano(r, 2);
  TBalizas lista;
  TBaliza* w = Nueva(lista, "", 3, 4, 120);
  w->descripcion = "summit";
  int k = 0;
  DString texto;
  EXPECT_TRUE(r.Inserta_Punto(TPuntoCoord(0.5, 0.5), k, w, texto));
  TBaliza& copia = r.Punto(1);
  // The waypoint's own position (3, 4) wins over the (0.5, 0.5) passed beside it.
  EXPECT_EQ(copia.pos.x, 3);
  EXPECT_EQ(copia.pos.altura, 120.0f);
  EXPECT_STREQ(copia.descripcion.c_str(), "summit");
  EXPECT_EQ(copia.nom.c_str()[0], 'r') << "an unnamed waypoint gets a default name";
  EXPECT_EQ(copia.padre, &r);
  // The source still belongs to its list, so the route holds a separate object and neither
  // container owns the other's point.
  EXPECT_EQ(w->padre, &lista);
  // Something that is not a waypoint is not copied: the position counts.
  TRuta otra;
  k = 1;
  // The route is now P0, the copy, P1; inserting behind index 1 puts the new point at index 2,
  // ahead of P1.
  EXPECT_TRUE(r.Inserta_Punto(TPuntoCoord(7, 8), k, &otra, texto));
  EXPECT_EQ(r.Punto(2).pos.x, 7);
}

TEST_F(Ruta, NoSymbolSettingLeavesTheIcon) {
  // No restore is needed here, because the fixture's TearDown puts the saved symbol back.
  config_global.Simbolo_WP_Ruta = "";
  TRuta r;
  int k = 0;
  DString texto;
  r.Inserta_Punto(TPuntoCoord(0.5, 0.5), k, nullptr, texto);
  EXPECT_STREQ(r.Punto(0).icono.c_str(), config_global.Simbolo.Copia().c_str());
}

TEST_F(Ruta, LegPolylineGetsThePointInFrontAndTheRouteStyle) {
  TRuta r;
  Meridiano(r, 2);
  // Width, value and colour differ from a new route's 1, -1 and 0xFF0000, so the attributes
  // checked below cannot match by default.
  r.ancho_linea = 3;
  r.valor_tramo = 12.5f;
  r.color = 0x00FF00;
  // Starts 0.001 degree (111 m) east of point 0: the point is put in front.
  TPolilineaCoords* t = Polilinea({{0.001, 0}, {0.001, 0.01}});
  r.Pon_Polilinea_Tramo(t, 0);
  ASSERT_EQ(r.Polilinea_Tramo(0), t);
  EXPECT_EQ(t->padre, &r.Punto(0));
  ASSERT_EQ(t->Numero_Puntos(), 3);
  EXPECT_EQ(t->puntos[0].x, 0);
  EXPECT_EQ(t->tipo_poli, POLI_LINEA);
  ASSERT_NE(t->atributos, nullptr);
  EXPECT_EQ(t->atributos->ancho_minimo, 3);
  EXPECT_EQ(t->atributos->ancho_m, 12.5f);
  EXPECT_EQ(t->atributos->color_borde, 0x00FF00u);
  // Together with the next check this brackets the length between 0.01 and 0.012 degree. The true
  // path is 0.001 degree east plus 0.01 north, 0.011 in all, so a length that missed the added
  // first point's stretch would fail.
  EXPECT_NEAR(t->longitud, 2 * 0.001 * kt_test::kMetrosGrado + 0.0, 0.01 * kt_test::kMetrosGrado);
  EXPECT_GT(t->longitud, 0.01 * kt_test::kMetrosGrado);
  // Within a metre nothing is put in front.
  TPolilineaCoords* cerca = Polilinea({{0.000005, 0}, {0.000005, 0.01}});
  r.Pon_Polilinea_Tramo(cerca, 0);
  // 0.000005 degree is about 0.56 m, under the one metre limit, so the polyline keeps its two
  // points.
  EXPECT_EQ(cerca->Numero_Puntos(), 2);
  // Null makes the leg straight again (the polyline is deleted).
  r.Pon_Polilinea_Tramo(nullptr, 0);
  EXPECT_EQ(r.Polilinea_Tramo(0), nullptr);
}

TEST_F(Ruta, DeletingAPointDropsTheLegIntoIt) {
  TRuta r;
  Meridiano(r, 4);
  // Polyline i starts exactly on point i, so no extra point is put in front.
  for (int i = 0; i < 3; ++i) r.Pon_Polilinea_Tramo(Polilinea({{0, i * 0.01}, {0.001, i * 0.01 + 0.005}}), i);
  // P2 takes its own polyline with it, and P1 loses its polyline because that one ended at P2. P0
  // keeps its polyline, since the leg from P0 to P1 is untouched.
  r.Borra_Punto(2);
  EXPECT_EQ(Nombres(r), "P0 P1 P3");
  EXPECT_NE(r.Polilinea_Tramo(0), nullptr);
  EXPECT_EQ(r.Polilinea_Tramo(1), nullptr) << "the leg of point 1 led to the deleted point";
  r.Borra_Punto(0);
  EXPECT_EQ(Nombres(r), "P1 P3");
  // No such point: nothing changes.
  r.Borra_Punto(2);
  r.Borra_Punto(-1);
  EXPECT_EQ(Nombres(r), "P1 P3");
}

TEST_F(Ruta, ALegForAMissingPointRaisesTheContainerError) {
  TRuta r;
  Meridiano(r, 2);
  EXPECT_THROW(r.Pon_Polilinea_Tramo(Polilinea({{0, 0}, {0, 0.01}}), 5), TErrorQOR);
  // Setting a leg on a missing point throws, but reading one gives null, so a reader need not
  // check the index first.
  EXPECT_EQ(r.Polilinea_Tramo(5), nullptr);
  EXPECT_EQ(r.Polilinea_Tramo(0), nullptr);
}

TEST_F(Ruta, ReversalLeavesEveryLegWithAnEmptyPolyline) {
  TRuta r;
  Meridiano(r, 4);
  for (int i = 0; i < 3; ++i) r.Pon_Polilinea_Tramo(Polilinea({{0, i * 0.01}, {0.003, i * 0.01 + 0.005}}), i);
  r.TeGuarde();
  r.Invierte_Ruta();
  EXPECT_EQ(Nombres(r), "P3 P2 P1 P0");
  // A non-null polyline does not prove that a leg has a drawn shape: after a reversal it exists
  // with no points. Code that asks whether a leg is straight must look at the point count as well.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TPolilineaCoords* t = r.Polilinea_Tramo(i);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Numero_Puntos(), 0);
    EXPECT_EQ(t->padre, &r.Punto(i));
  }
  EXPECT_EQ(r.Polilinea_Tramo(3), nullptr);
  EXPECT_TRUE(r.Modificado());
  // Empty polylines do not lengthen the straight legs.
  EXPECT_NEAR(r.Longitud(), 0.03 * kt_test::kMetrosGrado, 0.01);
}

TEST_F(Ruta, ExchangingPointsDropsTheLegsThatTouchThem) {
  struct Caso {
    const char* legend;
    int i, j;
    const char* orden;
    // Per point: '1' a leg polyline with points, 'e' an empty one, '0' a
    // straight leg, '-' the last point.
    const char* con_tramo;
  };
  // A leg is lost when either of its ends moves. Exchanging 1 and 2 touches legs 0, 1 and 2, and
  // the one between the two is left as an empty polyline; exchanging 0 and 4 touches legs 0 and 3,
  // so 1 and 2 survive.
  const Caso casos[] = {
      {"same point", 2, 2, "P0 P1 P2 P3 P4", "1111-"},
      {"neighbours", 1, 2, "P0 P2 P1 P3 P4", "0e01-"},
      {"neighbours given backwards", 2, 1, "P0 P2 P1 P3 P4", "0e01-"},
      {"apart", 1, 3, "P0 P3 P2 P1 P4", "0000-"},
      {"first and last", 0, 4, "P4 P1 P2 P3 P0", "0110-"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRuta r;
    Meridiano(r, 5);
    for (int i = 0; i < 4; ++i) r.Pon_Polilinea_Tramo(Polilinea({{0, i * 0.01}, {0.003, i * 0.01 + 0.005}}), i);
    r.Intercambia_Puntos_Ruta(c.i, c.j);
    EXPECT_EQ(Nombres(r), c.orden);
    std::string tramos;
    for (int i = 0; i < 5; ++i) {
      const TPolilineaCoords* t = r.Polilinea_Tramo(i);
      // The dash stands only for a last point without a polyline; a stray one there would show as
      // 1 or e and fail the comparison.
      tramos += i == 4 && !t ? '-' : !t ? '0' : t->Numero_Puntos() ? '1' : 'e';
    }
    EXPECT_EQ(tramos, c.con_tramo);
  }
}

TEST_F(Ruta, CopyTakesNamePointsAndFileWordButNotTheStyle) {
  TRuta origen;
  Meridiano(origen, 3);
  origen.nombre = "/tmp/a.rte";
  origen.palabra_fichero = 7;
  origen.color = 0x123456;
  origen.ancho_linea = 4;
  origen.Pon_Polilinea_Tramo(Polilinea({{0, 0}, {0.003, 0.005}}), 0);
  origen.TeModifique();
  TRuta destino;
  // The target starts with more points than the source, so three names afterwards prove
  // replacement rather than appending.
  Meridiano(destino, 5);
  destino.TeGuarde();
  ASSERT_TRUE(origen.Clonate(TIPO_RUTA, &destino));
  EXPECT_EQ(Nombres(destino), "P0 P1 P2");
  EXPECT_STREQ(destino.nombre.c_str(), "/tmp/a.rte");
  EXPECT_EQ(destino.palabra_fichero, 7);
  EXPECT_EQ(destino.color, 0xFF0000u);
  EXPECT_EQ(destino.ancho_linea, 1);
  EXPECT_TRUE(destino.Modificado()) << "the source is modified";
  // Copied points must name the target as parent, or changes to them would be reported to the
  // source route.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(destino.Punto(i).padre, &destino);
  EXPECT_EQ(destino.Polilinea_Tramo(0), nullptr) << "waypoint assignment copies no polyline";
  EXPECT_FALSE(origen.Clonate(TIPO_BALIZAS, &destino));
  // An unmodified source leaves the target's modified state alone.
  origen.TeGuarde();
  destino.TeGuarde();
  // The target is the first argument and the source the second.
  TRuta::Copia_Ruta(destino, origen);
  EXPECT_FALSE(destino.Modificado());
}

TEST_F(Ruta, TwoRoutesExchangeTheirPointsAndGuidance) {
  TRuta a, b;
  Meridiano(a, 2);
  Meridiano(b, 3);
  b.puntos_onroad = new TVectorOnRoad;
  Anyade_Punto_OnRoad(*b.puntos_onroad, 1, 2, 100, 10);
  TRuta::Intercambia_Puntos(a, b);
  EXPECT_EQ(a.Numero_Balizas(), 3);
  EXPECT_EQ(b.Numero_Balizas(), 2);
  EXPECT_FALSE(a.Sin_Datos_OnRoad());
  EXPECT_TRUE(b.Sin_Datos_OnRoad());
  // Parents must follow the points to their new route; swapping the contents alone would leave
  // them naming the old one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(a.Punto(i).padre, &a);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(b.Punto(i).padre, &b);
}

TEST_F(Ruta, EmptyingDropsPointsAndGuidance) {
  TRuta r;
  Meridiano(r, 3);
  r.puntos_onroad = new TVectorOnRoad;
  r.Vacia();
  EXPECT_EQ(r.Numero_Balizas(), 0);
  EXPECT_TRUE(r.Sin_Datos_OnRoad());
  EXPECT_TRUE(r.Tiene_Flag(ELEM_SIN_FICHERO));
}

class TrianguloFAI : public kt_test::ConRutas {
protected:
  // A closed triangle: point 3 on point 0, FAI kind set through the field.
  void SetUp() override {
    ConRutas::SetUp();
    Punto(r, "S", 0, 0);
    Punto(r, "A", 0.1, 0.1);
    Punto(r, "B", 0.2, 0);
    Punto(r, "F", 0, 0);
    r.Modifica_Campo_Global(CAMPO_RUTA_FAI, "1", 1);
  }
  // This member is constructed before SetUp runs, so the route settings made there reach the added
  // points but not its constructor.
  TRuta r;
};

TEST_F(TrianguloFAI, MovingOneEndDragsTheOther) {
  struct Caso {
    const char* legend;
    int movido;
    double dy;  // [degrees]
    bool juntos;
  };
  const Caso casos[] = {
      {"finish moved 2 km: start follows", 3, 0.018, true},
      {"start moved 2 km: finish follows", 0, 0.018, true},
      {"a move under 0.1 m changes nothing", 3, 0.0000005, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TRuta t;
    Punto(t, "S", 0, 0);
    Punto(t, "A", 0.1, 0.1);
    Punto(t, "B", 0.2, 0);
    Punto(t, "F", 0, 0);
    t.Modifica_Campo_Global(CAMPO_RUTA_FAI, "1", 1);
    // Writing the position directly triggers nothing; the end rule runs in TeModifique, so the
    // move has to come first. The 0.018 degree step is about 2 km, and 0.0000005 degree is about
    // 0.06 m.
    t.Punto(c.movido).pos.y += c.dy;
    t.TeModifique();
    if (c.juntos) {
      EXPECT_EQ(t.Punto(0).pos.y, c.dy);
      EXPECT_EQ(t.Punto(3).pos.y, c.dy);
      EXPECT_EQ(t.memoria_inicio.y, c.dy);
    } else {
      // Below the limit the moved end keeps its tiny offset and the other stays at 0: neither is
      // snapped to the other.
      EXPECT_EQ(t.Punto(0).pos.y, c.movido == 0 ? c.dy : 0);
      EXPECT_EQ(t.Punto(3).pos.y, c.movido == 3 ? c.dy : 0);
    }
  }
}

// The fifth point makes the moved point 3 an inner one, so the start must stay at latitude 0
// although the FAI kind is still set.
TEST_F(TrianguloFAI, OnlyFourPointRoutesAreDragged) {
  Punto(r, "G", 0.3, 0.3);
  r.Punto(3).pos.y += 0.018;
  r.TeModifique();
  EXPECT_EQ(r.Punto(0).pos.y, 0);
}

TEST_F(TrianguloFAI, RadiiAndFaiDistance) {
  TRuta c;
  Meridiano(c, 5);
  c.Modifica_Campo_Global(CAMPO_RUTA_FAI, nullptr, 1);
  const float esperados[] = {2500, 400, 400, 400, 2500};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(c.Punto(i).radio, esperados[i]) << i;
  // Each end takes off its 2500 m radius and each inner point twice its 400 m, 7400 m in all. The
  // route is only about 4448 m long, so the expected value is about -2952 m and the result must
  // not be clamped at zero.
  EXPECT_NEAR(c.Distancia_FAI(), c.Longitud() - 2500 - 2500 - 3 * 800, 1e-6);
  // Kind 0 leaves the radii.
  c.Punto(1).radio = 10;
  c.Modifica_Campo_Global(CAMPO_RUTA_FAI, nullptr, 0);
  EXPECT_EQ(c.Punto(1).radio, 10.0f);
  EXPECT_EQ(c.tipo_fai, RUTA_NO_FAI);
}

}  // namespace
