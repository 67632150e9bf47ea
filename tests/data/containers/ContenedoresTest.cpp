// The document's containers of open waypoint files and tracks: their
// construction, children, drag rules, summary fields and look-ups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../elements/ComandasFalsas.hpp"
#include "../tracks/VolGPSPrueba.hpp"
#include "DatumsTest.hpp"
#include "data/containers/VecBalizas.hpp"
#include "data/containers/VecRutas.hpp"
#include "data/containers/VecVuelos.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"

namespace {

// The tests build their containers on the stack, fill them with files, tracks or routes made on
// the heap (Fichero and Track make the first two) and compare the answers with tables of cases.
// Several tables reuse one container for all their rows, so its state must be reset or left
// unchanged between rows. The setting in config_global outlives a test, and the test that writes
// it puts the old value back.
class Contenedores : public kt_test::ConDatums {};

// Sets the name and adds no waypoints, since the tests look at names and counts. The caller must
// hand the new object to a container or delete it.
TBalizas* Fichero(const char* nombre) {
  auto* b = new TBalizas(nullptr);
  b->nombre = TStringNomFitx(nombre);
  return b;
}

// A track of n points one second and about 111 m apart going north, the
// altitude climbing 10 m a point and falling back over the last one.
TVolGPS* Track(int n, double segundo_inicial, const char* nombre = "") {
  auto* t = new TVolGPS(nullptr);
  t->nombre = TStringNomFitx(nombre);
  for (int i = 0; i < n; i++) {
    // With n = 3 the altitudes are 100, 110 and 0. The n > 1 check keeps a single point at 100
    // instead of 0.
    const float alt = i + 1 == n && n > 1 ? 0.0f : 100.0f + 10.0f * static_cast<float>(i);
    t->Anyade_Punto(kt_test::Punto_Vol(2.0, 41.0 + 0.001 * i, alt, segundo_inicial + i), -1, false);
  }
  // Also runs for n = 0, where the loop adds nothing; the start-time test relies on such empty
  // tracks.
  t->Recalculate();
  return t;
}

TEST_F(Contenedores, ConstructionNamesTypesAndFlags) {
  TVecBalizas b;
  TVecVuelos v;
  TVecRutas r;
  const struct {
    // The cases go through the base class pointer, so the calls that follow are the same for the
    // three containers.
    TElementoGPS* e;
    const char* nombre;
    int tipo, hijos, icono;
  } casos[] = {{&b, "Balizas", TIPO_VEC_BALIZAS, TIPO_BALIZAS, 4},
               {&v, "Tracks", TIPO_VEC_VUELOS, TIPO_VUELO, 3},
               {&r, "Rutas", TIPO_VEC_RUTAS, TIPO_RUTA, 5}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_STREQ(c.e->nombre.c_str(), c.nombre);
    EXPECT_EQ(c.e->tipo, c.tipo);
    EXPECT_EQ(c.e->Tipo_Hijos(), c.hijos);
    EXPECT_EQ(c.e->padre, nullptr);
    EXPECT_TRUE(c.e->Visible());
    EXPECT_EQ(c.e->PuedeCopiarCortarPegarBorrar(), 4);
    // Both outputs start with values the checks would reject, so a GetIcon that left either one
    // untouched would fail.
    int icono = -1;
    TStringNomFitx f("x");
    c.e->GetIcon(icono, f);
    EXPECT_EQ(icono, c.icono);
    EXPECT_TRUE(f.IsEmpty());
  }
  // One recorder per container, so that a summary holds the commands of a single menu.
  kt_test::ComandasFalsas cb, cv, cr;
  EXPECT_TRUE(b.SetMenuPopup(cb, false, false, 0));
  EXPECT_TRUE(v.SetMenuPopup(cv, false, false, 0));
  EXPECT_TRUE(r.SetMenuPopup(cr, false, false, 0));
  EXPECT_EQ(cb.Resumen(), "402 413 414 151");
  EXPECT_EQ(cv.Resumen(), "701 709 720 703 729 151");
  EXPECT_EQ(cr.Resumen(), "151 806");
  TValCampo val;
  EXPECT_FALSE(r.Retorna_Val_Campo_Global(1901, val, true, false)) << "the route container answers no field";
}

TEST_F(Contenedores, WaypointFilesCountAsChildrenOnlyWhenNamed) {
  const struct {
    const char* legend;
    std::vector<const char*> nombres;
    // The expected TieneHijos is a yes or no, not a count: three files still give 1. A lone
    // unnamed file gives 0, but two unnamed ones give 1.
    int hijos;
  } casos[] = {
      {"none", {}, 0}, {"the unnamed default file", {""}, 0}, {"one named file", {"a.wpt"}, 1},
      {"two files", {"", ""}, 1}, {"three files", {"a", "b", "c"}, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVecBalizas v;
    for (const char* n : c.nombres) v.ficheros.Inserta_En_VectorP(Fichero(n), -1);
    EXPECT_EQ(v.TieneHijos(), c.hijos);
    // This list borrows the files: v still holds them in ficheros, so the two must not both delete
    // them.
    VectorP<TElementoGPS> hijos(5, 5, false);
    v.ObtenHijos(hijos);
    // ObtenHijos hands over the unnamed default file too, even where TieneHijos answers 0.
    EXPECT_EQ(hijos.Numero(), static_cast<int>(c.nombres.size()));
  }
}

TEST_F(Contenedores, DragRules) {
  // Plain base elements that carry just a type, so Aceptas_Drag has to decide by that type and
  // cannot count on a derived class.
  TElementoGPS baliza(TIPO_BALIZA, nullptr), fichero(TIPO_BALIZAS, nullptr), ruta(TIPO_RUTA, nullptr),
      capa(TIPO_CAPA_POLILINEAS, nullptr), vuelo(TIPO_VUELO, nullptr);
  TVecBalizas b;
  TVecVuelos v;
  TVecRutas r;
  const struct {
    const char* legend;
    TElementoGPS* contenedor;
    int ficheros;  // waypoint files (routes, on the route container) open first
    TElementoGPS* arrastrado;
    // soltar is false while the element hovers and true when it is dropped. Some pairs depend on
    // it: a polyline layer, or a track over the routes, is refused while hovering and accepted on
    // the drop.
    bool soltar, acepta;
  } casos[] = {
      {"waypoint, no file open", &b, 0, &baliza, false, true},
      {"waypoint, one file open", &b, 1, &baliza, true, true},
      {"waypoint, two files open", &b, 2, &baliza, true, false},
      {"waypoint file, two open", &b, 2, &fichero, false, true},
      {"polyline layer over", &b, 0, &capa, false, false},
      {"polyline layer dropped", &b, 0, &capa, true, true},
      {"track on waypoint files", &b, 0, &vuelo, true, false},
      {"route on tracks", &v, 0, &ruta, false, true},
      {"polyline layer over tracks", &v, 0, &capa, false, false},
      {"polyline layer dropped on tracks", &v, 0, &capa, true, true},
      {"waypoint on tracks", &v, 0, &baliza, true, false},
      {"track over routes", &r, 0, &vuelo, false, false},
      {"track dropped on routes", &r, 0, &vuelo, true, true},
      {"waypoint, one route open", &r, 1, &baliza, false, true},
      {"waypoint, two routes open", &r, 2, &baliza, true, false},
      {"route on routes", &r, 0, &ruta, true, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // b and r serve all the cases, so what the previous row inserted must go first, or the limit
    // of one open file or route would be met too early. Nothing is ever added to v.
    b.Vacia();
    r.Vacia();
    // Both containers get the same number of children; the row's own container is the one whose
    // count matters.
    for (int i = 0; i < c.ficheros; i++) {
      b.ficheros.Inserta_En_VectorP(Fichero("f"), -1);
      r.Inserta(new TRuta, -1);
    }
    EXPECT_EQ(c.contenedor->Aceptas_Drag(*c.arrastrado, c.soltar), c.acepta);
  }
}

TEST_F(Contenedores, TrackSummaryFields) {
  TVecVuelos v;
  EXPECT_FALSE(v.Visible_Modificable());
  v.Anyade(Track(10, 0), -1);
  v.Anyade(Track(25, 0), -1);
  EXPECT_TRUE(v.Visible_Modificable());
  // The expected sums come from the tracks themselves, so the cases check the adding up done by
  // the container and not the distance formula.
  const double d0 = v.vuelos[0].Distancia_Total(), d1 = v.vuelos[1].Distancia_Total();
  // Nine steps of about 111 m make some 1000 m; the bound keeps a sum of zeros from passing.
  ASSERT_GT(d0, 900.0);
  const struct {
    const char* legend;
    TEnumCampo campo;
    double valor;
  } casos[] = {
      {"open tracks", 1901, 2},
      {"points of all tracks", 1902, 35},
      {"total distance", 153, d0 + d1},
      // climbs of 90 m and 240 m, then falls of 190 m and 340 m
      {"altitude gain", 124, v.vuelos[0].Desnivel_Acumulado(0, -1, true) + v.vuelos[1].Desnivel_Acumulado(0, -1, true)},
      {"altitude loss", 186,
       v.vuelos[0].Desnivel_Acumulado(0, -1, false) + v.vuelos[1].Desnivel_Acumulado(0, -1, false)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TValCampo val;
    ASSERT_TRUE(v.Retorna_Val_Campo_Global(c.campo, val, true, false));
    EXPECT_NEAR(val.numero, c.valor, 1e-6);
    EXPECT_FALSE(val.texto.IsEmpty());
  }
  // From the altitudes Track writes, 10 points climb 100 to 180 and 25 points climb 100 to 330: 80
  // + 230 = 310 m of gain. The drops to 0 give 180 + 330 = 510 m of loss.
  EXPECT_GT(casos[3].valor, 300.0);
  EXPECT_GT(casos[4].valor, 500.0);
  // Filled beforehand so the checks show that a refused field also clears the text and the number.
  TValCampo otro(7, "x", nullptr);
  EXPECT_FALSE(v.Retorna_Val_Campo_Global(100, otro, true, false));
  EXPECT_TRUE(otro.texto.IsEmpty());
  EXPECT_EQ(otro.numero, 0);

  TCampos campos;
  v.Obten_Campos_Props(campos);
  ASSERT_EQ(campos.Numero(), 4);
  // The position in the list counts as well. Field 186 is answered above but is not among the four
  // listed.
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(campos.Busca(TEnumCampo(std::vector<int>{1901, 1902, 153, 124}[i])), i);
}

TEST_F(Contenedores, MultipleWaypointFilesFieldIsTheSetting) {
  // Kept to be restored at the end, because the setting is global and other tests would see the
  // change.
  const bool antes = config_global.Multiples_WaypointFiles;
  TVecBalizas b;
  // Any nonzero number turns the setting on, and it reads back as 1: writing -3 gives 1, not -3.
  for (double escrito : {1.0, 0.0, -3.0}) {
    SCOPED_TRACE(escrito);
    b.Modifica_Campo_Global(1801, "", escrito);
    EXPECT_EQ(static_cast<bool>(config_global.Multiples_WaypointFiles), escrito != 0);
    TValCampo v;
    ASSERT_TRUE(b.Retorna_Val_Campo_Global(1801, v, true, false));
    EXPECT_EQ(v.numero, escrito != 0 ? 1 : 0);
  }
  TValCampo v;
  EXPECT_FALSE(b.Retorna_Val_Campo_Global(1901, v, true, false));
  config_global.Multiples_WaypointFiles = antes;
}

TEST_F(Contenedores, EarliestStartAmongTracksWithPoints) {
  const auto base = kt_test::Base_Tiempo();
  const struct {
    const char* legend;
    std::vector<std::pair<int, double>> tracks;  // points, first second
    std::vector<int> fuera;                     // tracks left out of replays
    double esperado;                            // seconds after the base; NAN: the empty time
  } casos[] = {
      {"the first without points", {{0, 0}, {5, 100}}, {}, 100},
      {"the earlier of two", {{5, 300}, {5, 100}, {5, 200}}, {}, 100},
      {"a track left out of replays", {{5, 300}, {5, 100}}, {1}, 300},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVecVuelos v;
    for (const auto& [n, s] : c.tracks) v.Anyade(Track(n, s), -1);
    // With starts at 300 and 100 and track 1 left out, the answer is 300 although 100 is earlier.
    for (int i : c.fuera) v.vuelos[i].en_reproduccion = 0;
    EXPECT_EQ(v.Tiempo_Inicio_Minimo(), base + TDifTemps(c.esperado));
  }
  TVecVuelos sin_puntos;
  sin_puntos.Anyade(Track(0, 0), -1);
  sin_puntos.Anyade(Track(0, 0), -1);
  // When no track has points the answer is the first track's own start time; with no tracks at all
  // it is a default TTempsUTC.
  EXPECT_EQ(sin_puntos.Tiempo_Inicio_Minimo(), sin_puntos.vuelos[0].Tiempo_Inicio());
  TVecVuelos vacio;
  EXPECT_EQ(vacio.Tiempo_Inicio_Minimo(), TTempsUTC());
}

TEST_F(Contenedores, LookUpsTakingOutAndEmptying) {
  TVecBalizas b;
  b.ficheros.Inserta_En_VectorP(Fichero("C:\\data\\Alps.wpt"), -1);
  b.ficheros.Inserta_En_VectorP(Fichero("C:\\data\\pyrenees.WPT"), -1);
  // Names match whatever their case, folder and extension included; -1 means not found.
  EXPECT_EQ(b.Busca_Archivo(TStringNomFitx("c:\\DATA\\PYRENEES.wpt")), 1);
  EXPECT_EQ(b.Busca_Archivo(TStringNomFitx("c:\\data\\none.wpt")), -1);
  // The address is taken before the removal, because afterwards index 0 is the other file.
  TBalizas* alps = &b.ficheros[0];
  EXPECT_TRUE(b.Saca_Hijo(*alps));
  // A second removal finds no such child and answers false, leaving the remaining file in place.
  EXPECT_FALSE(b.Saca_Hijo(*alps));
  EXPECT_EQ(b.ficheros.Numero(), 1);
  EXPECT_EQ(b.Busca_Archivo(TStringNomFitx("C:\\data\\pyrenees.wpt")), 0);
  delete alps;  // taken out, not deleted

  TVecVuelos v;
  TVolGPS* t = Track(3, 0, "C:\\tracks\\Day1.trk");
  v.Anyade(Track(3, 0, "C:\\tracks\\Day0.trk"), -1);
  // Inserted at 0, ahead of Day0, which is why the look-up of Day1 gives 0.
  v.Anyade(t, 0);
  EXPECT_EQ(t->padre, &v);
  EXPECT_EQ(v.Busca_Archivo(TStringNomFitx("c:\\TRACKS\\day1.TRK")), 0);
  // Called between the insertions and the change, so that the mark checked next is the one raised
  // by the track.
  v.TeGuarde();
  t->TeModifique();
  EXPECT_TRUE(v.Modificado()) << "a change of a track marks its container";
  // A new container is visible, so the flag is taken off first; a Vacia that reset the flags would
  // then show up.
  v.Quita_Flag(ELEM_VISIBLE);
  v.Vacia();
  EXPECT_EQ(v.TieneHijos(), 0);
  EXPECT_FALSE(v.Visible()) << "emptying leaves the flags";
}

TEST_F(Contenedores, RoutesInOrderAndTheRouteWithGuidance) {
  TVecRutas r;
  EXPECT_EQ(r.Busca_Ruta_OnRoad(), nullptr);
  auto* a = new TRuta;
  auto* b = new TRuta;
  auto* c = new TRuta;
  r.Inserta(a, -1);
  r.Inserta(b, -1);
  r.Inserta(c, 1);  // a, c, b
  ASSERT_EQ(r.TieneHijos(), 3);
  VectorP<TElementoGPS> hijos(5, 5, false);
  r.ObtenHijos(hijos);
  EXPECT_EQ(&hijos[1], c);
  // Having routes is not enough: none has its puntos_onroad yet, so the answer is still null.
  EXPECT_EQ(r.Busca_Ruta_OnRoad(), nullptr);
  // b is given its points before c but stands after it in the container, so finding c shows that
  // position decides, and that a, which has none, is skipped.
  b->puntos_onroad = new TVectorOnRoad;
  c->puntos_onroad = new TVectorOnRoad;
  EXPECT_EQ(r.Busca_Ruta_OnRoad(), c) << "the first one in order";
  r.Vacia();
  EXPECT_EQ(r.TieneHijos(), 0);
}

}  // namespace
