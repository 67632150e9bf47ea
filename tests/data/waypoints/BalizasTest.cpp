// The waypoint file as a list: adding, searching, sorting, names, the
// proximity search, change tracking, cloning and plug-in waypoints.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BalizasPrueba.hpp"
#include "PlugInsMapasFalso.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/elements/PlugInsMapas.hpp"

namespace {

// Exercises a TBalizas as a list in memory. Most waypoints come from Nueva, which creates a
// TBaliza and hands it to the list with Anyade; the list becomes its padre, and a change in the
// waypoint then shows in Modificado of the list. A waypoint stays with its list until Devora moves
// it to another one or Saca_Hijo gives it back to the caller. The last test fills lists through
// LeeEx instead, with a fake plug-in that delivers either points or a text.
class Balizas : public kt_test::ConBalizas {};

TEST_F(Balizas, AddingBeyondTheEndLeavesEmptySlots) {
  TBalizas b;
  Nueva(b, "a", 0, 0, 0);
  Nueva(b, "b", 0, 1, 0);
  TBaliza* w = new TBaliza;
  // The list holds two waypoints, so index 5 leaves slots 2, 3 and 4 empty. Numero counts them as
  // well, which is why code that walks a list by index has to ask Existe.
  EXPECT_EQ(b.Anyade(*w, 5, true), 5);
  EXPECT_EQ(b.Numero(), 6);
  EXPECT_FALSE(b.Existe(3));
  EXPECT_TRUE(b.Existe(5));
  EXPECT_EQ(w->padre, &b);
  EXPECT_TRUE(b.Modificado());
}

TEST_F(Balizas, SecondKindMarksItsWaypoints) {
  TBalizas b(nullptr, BALIZAS_LISTA2);
  EXPECT_EQ(b.tipo, TIPO_BALIZAS2);
  TBaliza* w = new TBaliza;
  // The waypoint was built without a list; it gets the type of the second kind only on being
  // added.
  b.Anyade(*w, -1, false);
  EXPECT_EQ(w->tipo, TIPO_BALIZA_LISTA2);
}

TEST_F(Balizas, SearchesByNameAndPosition) {
  TBalizas b;
  Nueva(b, "Alpha", 0, 0, 0);
  TBaliza* beta = Nueva(b, "Beta", 1, 1, 0);
  Nueva(b, "Gamma", 2, 2, 0);
  // Busca ignores case, unlike Contiene further down.
  EXPECT_EQ(b.Busca("BETA"), 1);
  EXPECT_EQ(b.Busca("delta"), -1);
  EXPECT_EQ(b.Busca(beta), 1);
  EXPECT_EQ(b.Localiza_Proxima(TPuntoCoord(1.9, 1.8)), 2);
  TBalizas vacia;
  EXPECT_EQ(vacia.Localiza_Proxima(TPuntoCoord(0, 0)), -1);
  // An empty list is contained in another one, as there is no name to miss.
  EXPECT_TRUE(b.Contiene(vacia));
  TBalizas otra;
  Nueva(otra, "Beta", 5, 5, 0);
  // Names alone decide: this Beta lies at 5,5 and the one in b at 1,1.
  EXPECT_TRUE(b.Contiene(otra));
  Nueva(otra, "beta", 5, 5, 0);  // names compare with case
  EXPECT_FALSE(b.Contiene(otra));
}

TEST_F(Balizas, SortByFieldAndProximity) {
  TBalizas b;
  Nueva(b, "far", 0, 3, 0);
  Nueva(b, "near", 0, 1, 0);
  Nueva(b, "mid", 0, 2, 0);
  b.Ordena_Proximidad(TPuntoCoord(0, 0));
  EXPECT_STREQ(b[0].nom.c_str(), "near");
  EXPECT_STREQ(b[1].nom.c_str(), "mid");
  EXPECT_STREQ(b[2].nom.c_str(), "far");
  b.Ordena_Por_Campo(713, false);
  // The proximity sort had left "far" last, so finding it first shows that this sort moved it.
  EXPECT_STREQ(b[0].nom.c_str(), "far");
  TBalizas once;
  // Latitudes run from 11 down to 1, so the nearest waypoint is the last. The first one is still
  // at 11 after the call: with eleven waypoints the order is not changed to nearest first.
  for (int i = 0; i < 11; ++i) Nueva(once, "w", 0, 11 - i, 0);
  once.Ordena_Proximidad(TPuntoCoord(0, 0));
  EXPECT_DOUBLE_EQ(once[0].pos.y, 11);
}

// The counter is the process's: the names follow from wherever it stands.
TEST_F(Balizas, DefaultNamesSkipTakenOnesAndShareOneCounter) {
  auto nombre = [](const char* prefijo, int n) {
    char t[32];
    // At least three digits: 7 gives wpt007 and 1234 gives wpt1234.
    std::snprintf(t, sizeof t, "%s%03d", prefijo, n);
    return std::string(t);
  };
  TBalizas b;
  TBaliza w;
  b.Set_Nombre_porDefecto(w, "wpt");
  const int n = std::atoi(w.nom.c_str() + 3);
  ASSERT_EQ(nombre("wpt", n), w.nom.c_str());
  // A name in capitals counts as taken as well. If n is 7, WPT008 and wpt009 are in use, the next
  // name is wpt010, and the other list goes on with wpt011.
  Nueva(b, nombre("WPT", n + 1).c_str(), 0, 0, 0);
  Nueva(b, nombre("wpt", n + 2).c_str(), 0, 0, 0);
  b.Set_Nombre_porDefecto(w, "wpt");
  EXPECT_EQ(nombre("wpt", n + 3), w.nom.c_str());
  TBalizas otra;
  otra.Set_Nombre_porDefecto(w, "wpt");
  EXPECT_EQ(nombre("wpt", n + 4), w.nom.c_str());
}

TEST_F(Balizas, ProximitySearch) {
  TBalizas b;
  // It lies right on the searched position with a radius of 1000, and still is not found because
  // it has no linked file.
  TBaliza* sin = Nueva(b, "no files", 0, 0, 0);
  sin->radio = 1000;
  EXPECT_EQ(b.Busca_Proximidad(TPuntoCoord(0, 0)), nullptr);
  TBaliza* a = Nueva(b, "a", 0, 0.001, 0);  // 111 m north
  a->radio = 500;
  a->Lee_Linea_Contenedor("a a.wav,0");
  TBaliza* c = Nueva(b, "c", 0, 0.002, 0);  // 222 m north
  c->radio = 300;
  c->Lee_Linea_Contenedor("a c.wav,0");
  // Both hold the position; the later one is nearer than the first's radius.
  EXPECT_EQ(b.Busca_Proximidad(TPuntoCoord(0, 0.0015)), c);
  // About 1000 m from a and 890 m from c, beyond their radii of 500 and 300.
  EXPECT_EQ(b.Busca_Proximidad(TPuntoCoord(0, 0.01)), nullptr);
  TBalizas grande;
  for (int i = 0; i < 2001; ++i) {
    TBaliza* w = Nueva(grande, "w", 0, 0, 0);
    w->Lee_Linea_Contenedor("a w.wav,0");
  }
  EXPECT_EQ(grande.Busca_Proximidad(TPuntoCoord(0, 0)), nullptr);
}

TEST_F(Balizas, ChangeTrackingAndEmptying) {
  TBalizas b;
  EXPECT_FALSE(b.Modificado());
  b.Pon_Flag(ELEM_MODIFICADO);
  EXPECT_FALSE(b.Modificado());  // an empty list is never modified
  TBaliza* w = Nueva(b, "x", 1, 2, 0);
  EXPECT_TRUE(b.Modificado());
  b.TeGuarde();
  EXPECT_FALSE(b.Modificado());
  w->TeModifique();
  EXPECT_TRUE(b.Modificado());
  EXPECT_FALSE(b.nombre.IsEmpty());  // a default file name
  b.Vacia();
  EXPECT_EQ(b.Numero(), 0);
  EXPECT_FALSE(b.Modificado());
}

TEST_F(Balizas, CloneIsACopyBesideTheFile) {
  TBalizas b;
  b.nombre = "\\data\\Alps.wpt";
  Nueva(b, "Peak", 7, 46, 3000);
  TBalizas copia;
  ASSERT_TRUE(b.Clonate(TIPO_BALIZAS, &copia));
  // The prefix goes before the file name, not before the folder.
  EXPECT_STREQ(copia.nombre.c_str(), "\\data\\Copy of Alps.wpt");
  ASSERT_EQ(copia.Numero(), 1);
  EXPECT_EQ(copia[0].padre, &copia);
  // The copy counts as modified because it has not been saved under its new name.
  EXPECT_TRUE(copia.Modificado());
  EXPECT_FALSE(b.Clonate(TIPO_RUTA, &copia));
}

TEST_F(Balizas, MovingWaypointsBetweenLists) {
  TBalizas a, b;
  Nueva(a, "one", 0, 0, 0);
  TBaliza* dos = Nueva(a, "two", 0, 0, 0);
  a.Lee_Linea_Contenedor("a list.txt,0");
  // Devora takes the files linked to the list along with the waypoints, and leaves a empty.
  b.Devora(a);
  EXPECT_EQ(a.Numero(), 0);
  ASSERT_EQ(b.Numero(), 2);
  EXPECT_EQ(dos->padre, &b);
  EXPECT_NE(b.GetContenedor(0), nullptr);
  // From here the waypoint belongs to the caller, which is why the test deletes it itself.
  EXPECT_TRUE(b.Saca_Hijo(*dos));
  EXPECT_EQ(b.Numero(), 1);
  delete dos;
  // a was emptied by Devora, so nothing is added; the count of 1 in c after the swap confirms it.
  b.Anyade(a);
  TBalizas c;
  Nueva(c, "x", 0, 0, 0);
  Nueva(c, "y", 0, 0, 0);
  c.Swap(0, 1);
  EXPECT_STREQ(c[0].nom.c_str(), "y");
  c.Swap(b);
  EXPECT_EQ(c.Numero(), 1);
  EXPECT_EQ(b.Numero(), 2);
}

// A plug-in that claims ".pin" files and hands over points one by one, or
// an own waypoint file as text for ".txt" files.
class PlugInPuntos : public kt_test::PlugInsMapasFalso {
public:
  PlugInPuntos() : PlugInsMapasFalso({}) {}
  bool EsFicheroWpts(const TStringNomFitx& n) override { return n.es_extension("pin") || n.es_extension("txt"); }
  bool Lee_Wpts(const TStringNomFitx& n, DString& texto, DString&, TCallbackPuntosPlugIn* cb) override {
    if (n.es_extension("txt")) {
      // The second way to deliver: the text is filled in and the callback is not used, so the list
      // has to parse it as an own waypoint file.
      texto = "G  WGS 84\r\nU  1\r\nW  FromText A 45\xBAN 6\xBA" "E d t 0\r\n";
      return true;
    }
    const TTrackPointPlugIn p1{0, 6.5, 45.5, {}, "One", "first", "Flag"};
    const TTrackPointPlugIn p2{0, 7.5, 46.5, {}, "Two", "", ""};
    // The && chain stops at the first point the callback refuses, and the refusal becomes the
    // result of the read.
    return cb->tamanyo == 12 && cb->funcion(cb->contexto, p1) && cb->funcion(cb->contexto, p2);
  }
};

TEST_F(Balizas, WaypointsOfMapPlugIns) {
  // The list is never given this object, so it has to be alive before LeeEx is called.
  PlugInPuntos plugin;
  TBalizas b;
  DString error;
  ASSERT_TRUE(b.LeeEx("\\d\\points.pin", error, nullptr, false)) << error.c_str();
  ASSERT_EQ(b.Numero(), 2);
  EXPECT_STREQ(b[0].nom.c_str(), "One");
  EXPECT_STREQ(b[0].icono.c_str(), "Flag");
  EXPECT_DOUBLE_EQ(b[1].pos.y, 46.5);
  EXPECT_FLOAT_EQ(b[1].pos.altura, WPT_SIN_ALTURA) << "the record has no altitude";
  TBalizas t;
  ASSERT_TRUE(t.LeeEx("\\d\\points.txt", error, nullptr, false)) << error.c_str();
  ASSERT_EQ(t.Numero(), 1);
  // The flag is set although the list keeps the name of the plug-in's file.
  EXPECT_TRUE(t.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_STREQ(t.nombre.c_str(), "\\d\\points.txt");
}

}  // namespace
