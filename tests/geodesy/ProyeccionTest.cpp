// The grid wrapper TProyeccion: empty behaviour, types, units, offset,
// altitude factor, comparison, assignment and the transform between grids.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "DatumsTest.hpp"
#include "base/TMatriz3.hpp"
#include "geodesy/ParamsProy.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionAlbers.hpp"
#include "geodesy/ProyeccionLatLon.hpp"
#include "geodesy/ProyeccionMercator.hpp"
#include "geodesy/ProyeccionPolyconic.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoProyZona.hpp"
#include "geodesy/TextosMapas.hpp"

namespace {

// The tests drive TProyeccion, which holds one projection object and adds units, an offset and an
// altitude factor around it. Going to the grid, the projection gives metres, the x unit converts
// them and the offset is subtracted; the inverse runs backwards. Setting a type replaces the held
// object and assignment duplicates it, so two wrappers do not share one. The last test chains the
// conversions through a datum shift and compares them with a fitted matrix. Prototype lookup and
// text reader are global hooks, put back to null after use.
class ProyeccionTest : public kt_test::ConDatums {};

const TProyeccionAlbers kAlbersPrototipo;

// Null for other types means "not in the catalogue". The address of a shared constant is returned,
// so the caller has to duplicate it before changing anything.
const TProyeccionVirtual* Catalogo_Prueba(EProyeccion t) { return t == PROY_ALBERS ? &kAlbersPrototipo : nullptr; }

}  // namespace

TEST_F(ProyeccionTest, EmptyConvertsNothing) {
  TProyeccion p;
  EXPECT_TRUE(p.Esta_Vacia());
  EXPECT_EQ(p.GetTipo(), -1);
  EXPECT_TRUE(p.Usa_Unidad_Metros());
  // The zeros make it visible that the empty projection writes 1.0 into both factors instead of
  // leaving them alone.
  double k1 = 0, k2 = 0;
  p.Calcula_K(TPuntoCoord(1, 1), k1, k2);
  EXPECT_EQ(k1, 1.0);
  EXPECT_EQ(k2, 1.0);
  // These values differ from what a conversion would give, so finding them unchanged shows that a
  // failed call does not touch its output.
  vector3D v(7, 8, 9);
  TPuntoCoord c(3, 4);
  EXPECT_FALSE(p.Coords_a_Proyeccion3D(TPuntoCoord(1, 1), v, 0));
  EXPECT_FALSE(p.Proyeccion_a_Coords3D(vector3D(1, 1, 1), c, 0));
  EXPECT_FALSE(p.ProyZona_a_Coords(TPuntoProyZona(), c, 0));
  EXPECT_EQ(v.x, 7);
  EXPECT_EQ(c.x, 3);
  EXPECT_EQ(p.Get_Zona_UTM().numero, 0);
  EXPECT_EQ(p.Get_Zona_UTM().letra, 0);
  EXPECT_STREQ(p.Descripcion().c_str(), "");
}

TEST_F(ProyeccionTest, SetTipo) {
  TProyeccion p;
  ASSERT_TRUE(p.SetTipo(PROY_LATLON_GRADOS));
  EXPECT_EQ(p.GetTipo(), PROY_LATLON);
  // The address is kept to show that asking again for lat/long does not build a new object.
  const TProyeccionVirtual* held = p.GetProyeccion();
  EXPECT_TRUE(p.SetTipo(PROY_LATLON));  // a lat/long in degrees is kept as it is
  EXPECT_EQ(p.GetProyeccion(), held);
  // The duplicate is a plain TProyeccionLatLon, not the degrees class, and it belongs to the
  // caller, who deletes it.
  TProyeccionVirtual* copia = held->Duplica();
  EXPECT_EQ(dynamic_cast<TProyeccionLatLonGrados*>(copia), nullptr);
  EXPECT_NE(dynamic_cast<TProyeccionLatLon*>(copia), nullptr);
  delete copia;

  // An unknown type does more than return false: the lat/long held until now is dropped and the
  // projection ends up empty.
  EXPECT_FALSE(p.SetTipo(13));
  EXPECT_TRUE(p.Esta_Vacia());
  // Albers comes from the catalogue only.
  EXPECT_FALSE(p.SetTipo(PROY_ALBERS));
  Set_Busca_Prototipo(Catalogo_Prueba);
  EXPECT_TRUE(p.SetTipo(PROY_ALBERS));
  EXPECT_EQ(p.GetTipo(), PROY_ALBERS);
  // The held object is a copy of the prototype, so it does not depend on the lookup, which is
  // removed next.
  EXPECT_NE(p.GetProyeccion(), &kAlbersPrototipo);
  Set_Busca_Prototipo(nullptr);
  // The hook is null again here, so these types must be built without a catalogue.
  for (EProyeccion t : {PROY_MERCATOR, PROY_POLYCONIC, PROY_ECEF, PROY_ECEF_ESFERA}) {
    SCOPED_TRACE(t);
    EXPECT_TRUE(p.SetTipo(t));
    EXPECT_EQ(p.GetTipo(), t);
  }
}

// x unit feet: x and y both in feet whatever the y unit, the offset (in
// feet) subtracted after the conversion; the inverse undoes all of it.
TEST_F(ProyeccionTest, UnitsOffsetAndAltitudeFactor) {
  TProyeccion m;
  ASSERT_TRUE(m.SetTipo(PROY_MERCATOR));
  const TPuntoCoord p(10, 45, 100);
  vector3D metres;
  ASSERT_TRUE(m.Coords_a_Proyeccion3D(p, metres, 0));
  EXPECT_NEAR(metres.z, 100, 1e-9);

  TProyeccion f;
  f.SetTipo(PROY_MERCATOR);
  f.unidad_x = 14;
  f.unidad_y = 11;
  // Subtracting a negative offset adds, so y gains 500. The 77 in z has no effect: the height is
  // only multiplied by the factor, 100 * 2 = 200.
  f.offset = vector3D(1000, -500, 77);
  f.factor_altura = 2.0;
  vector3D v;
  ASSERT_TRUE(f.Coords_a_Proyeccion3D(p, v, 0));
  EXPECT_NEAR(v.x, metres.x / 0.3048 - 1000, 1e-6);
  EXPECT_NEAR(v.y, metres.y / 0.3048 + 500, 1e-6);
  EXPECT_NEAR(v.z, 200, 1e-9);
  TPuntoCoord back;
  ASSERT_TRUE(f.Proyeccion_a_Coords3D(v, back, 0));
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.y, 45, 1e-9);
  EXPECT_NEAR(back.altura, 100, 1e-4);
  vector2D v2;
  ASSERT_TRUE(f.Coords_a_Proyeccion2D(p, v2, 0));
  EXPECT_EQ(v2.x, v.x);
  // back still holds the altitude of about 100 from the 3D inverse, so the 0 below was written by
  // the 2D one.
  ASSERT_TRUE(f.Proyeccion_a_Coords2D(v2, back, 0));
  EXPECT_EQ(back.altura, 0);

  // Assignment copies projection, units and offset, never the factor.
  TProyeccion g;
  // A value different from f's 2.0 is needed to see that the assignment left it alone.
  g.factor_altura = 3.0;
  g = f;
  EXPECT_EQ(g.factor_altura, 3.0);
  EXPECT_EQ(g.unidad_x, 14);
  EXPECT_EQ(g.offset.x, 1000);
  EXPECT_NE(g.GetProyeccion(), f.GetProyeccion());
  EXPECT_TRUE(g.Misma_Proyeccion(f));
  TProyeccion empty;
  // Assigning an empty projection drops the held object but still copies the unit.
  empty.unidad_x = 12;
  g = empty;
  EXPECT_TRUE(g.Esta_Vacia());
  EXPECT_EQ(g.unidad_x, 12);
  EXPECT_EQ(g.factor_altura, 3.0);
}

TEST_F(ProyeccionTest, MetresFlagOnlyForGeographic) {
  TProyeccion p;
  p.SetTipo(PROY_LATLON);
  EXPECT_FALSE(p.Usa_Unidad_Metros());
  vector3D v;
  ASSERT_TRUE(p.Coords_a_Proyeccion3D(TPuntoCoord(1, 1), v, 0));
  EXPECT_DOUBLE_EQ(v.x, 1);
  p.SetUnidadMetros(true);
  EXPECT_TRUE(p.Usa_Unidad_Metros());
  ASSERT_TRUE(p.Coords_a_Proyeccion3D(TPuntoCoord(1, 1), v, 0));
  EXPECT_NEAR(v.x, 111319.49, 0.01);  // a = 6378137: a pi / 180
  EXPECT_NEAR(v.y, 111319.49, 0.01);
  EXPECT_EQ(p.Descripcion(), "Lat/Long meters");
  p.SetTipo(PROY_MERCATOR);
  // Mercator stays in metres whatever the flag says; only the geographic type above reacts to it.
  p.SetUnidadMetros(false);
  EXPECT_TRUE(p.Usa_Unidad_Metros());
}

// The same grid: the same projection and the same grid values (metres
// flag of lat/long, x unit, offset).
TEST_F(ProyeccionTest, MismaRejillaComparesUnitsAndOffset) {
  struct Caso {
    const char* legend;
    std::function<void(TProyeccion&)> cambia;
    bool misma;
    bool misma_proyeccion;  // Misma_Proyeccion compares type and parameters only
  };
  const Caso casos[] = {
      {"identical lat/long in degrees", [](TProyeccion&) {}, true, true},
      {"lat/long in metres", [](TProyeccion& p) { p.SetUnidadMetros(true); }, false, true},
      {"another x unit (11)", [](TProyeccion& p) { p.unidad_x = 11; }, false, true},
      {"an offset", [](TProyeccion& p) { p.offset.x = 10.0; }, false, true},
      {"another type", [](TProyeccion& p) { p.SetTipo(PROY_MERCATOR); }, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Both grids start as the same lat/long and only b is changed. The grid comparison is checked
    // in both directions because it has to be symmetric.
    TProyeccion a, b;
    a.SetTipo(PROY_LATLON);
    b.SetTipo(PROY_LATLON);
    c.cambia(b);
    EXPECT_EQ(a.Misma_Rejilla(b), c.misma);
    EXPECT_EQ(b.Misma_Rejilla(a), c.misma);
    EXPECT_EQ(a.Misma_Proyeccion(b), c.misma_proyeccion);
  }
}

TEST_F(ProyeccionTest, MismaProyeccionComparesParameters) {
  TProyeccion a, b, c;
  EXPECT_TRUE(a.Misma_Proyeccion(b));  // both empty
  a.SetTipo(PROY_POLYCONIC);
  EXPECT_FALSE(a.Misma_Proyeccion(b));
  b.SetTipo(PROY_POLYCONIC);
  static_cast<TProyeccionPolyconic*>(a.GetProyeccion())->lon0 = 3.0;
  // A difference of 0.0000005 degrees still counts as the same projection, while the 0.1 set below
  // does not, so parameters are compared with a tolerance.
  static_cast<TProyeccionPolyconic*>(b.GetProyeccion())->lon0 = 3.0000005;
  EXPECT_TRUE(a.Misma_Proyeccion(b));
  static_cast<TProyeccionPolyconic*>(b.GetProyeccion())->lon0 = 3.1;
  EXPECT_FALSE(a.Misma_Proyeccion(b));
  c.SetTipo(PROY_MERCATOR);
  EXPECT_FALSE(a.Misma_Proyeccion(c));

  TParamsProy l;
  bool flag = true;
  signed char zona = 31;
  l.Anyade_Bool(&flag, "Hemisphere");
  // The pointer to signed char makes this a BYTE parameter with the range 1 to 60. The flag above
  // was added without a range, so its minimum reads -9999.
  l.Anyade_Entero(&zona, "Zone", 1, 60);
  EXPECT_EQ(l[1].tipo, TParamProy::BYTE);
  EXPECT_EQ(l[1].maximo, 60);
  EXPECT_EQ(l[0].minimo, -9999);
  EXPECT_TRUE(TParamProy::Igual(l[1], l[1]));
  EXPECT_FALSE(TParamProy::Igual(l[0], l[1]));
  // Only the type is set, no value is attached, and such a parameter does not equal even itself.
  TParamProy nulo;
  nulo.tipo = TParamProy::BOOL;
  EXPECT_FALSE(TParamProy::Igual(nulo, nulo));
}

TEST_F(ProyeccionTest, NamesFromTheMapsSection) {
  TProyeccionMercator m;
  EXPECT_EQ(m.Descripcion(), "Mercator meters");
  Set_Lector_Textos_Mapas([](int line) -> const char* { return line == 22 ? "Mercator (sphere)" : nullptr; });
  EXPECT_STREQ(m.Nombre_Largo(), "Mercator (sphere)");
  EXPECT_STREQ(TProyeccionLatLon().Nombre_Largo(), "Lat/Long");
  Set_Lector_Textos_Mapas(nullptr);
  // Base defaults.
  TZona z(30, 'T');
  m.Get_Zona_UTM(z);
  EXPECT_EQ(z.numero, 0);
  EXPECT_EQ(z.letra, 'T');
  EXPECT_FALSE(m.Usa_Str_Zonas());
  EXPECT_FALSE(m.Proyeccion_Con_Sistema_Publico());
  TPuntoProyZona pz;
  EXPECT_TRUE(m.Proyeccion_a_ProyZona(vector3D(1, 2, 3), pz));
  EXPECT_EQ(pz.y, 2);
}

// The fitted transform from a Mercator grid to a lat/long-in-metres grid in
// another datum carries the three corners where converting them directly
// does (exact for three pairs), and the fourth within the grids' curvature.
TEST_F(ProyeccionTest, MatrizCambioProyeccion) {
  const int ed50 = Lista_Datums().Obten_Datum_Str("European 1950");
  // Index 0 is the source datum used below; a result of 0 would leave no shift to test, and a
  // failed search must stop here too.
  ASSERT_GT(ed50, 0);
  TProyeccion from, to;
  from.SetTipo(PROY_MERCATOR);
  to.SetTipo(PROY_LATLON);
  to.SetUnidadMetros(true);
  // The order is x minimum, x maximum, y minimum, y maximum, a square of 20 km, as the corner
  // table below spells out.
  const double r[4] = {-400000, -380000, 4900000, 4920000};
  TMatriz3 m;
  ASSERT_TRUE(Calcula_Matriz_Cambio_Proyeccion(r, from, 0, to, ed50, m));
  // The order matters: the first three corners are the ones the matrix must match to 1e-6, and the
  // last, maximum x with maximum y, is allowed 5 m.
  const double corners[4][2] = {{r[0], r[2]}, {r[1], r[2]}, {r[0], r[3]}, {r[1], r[3]}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    TPuntoCoord p;
    ASSERT_TRUE(from.Proyeccion_a_Coords3D(vector3D(corners[i][0], corners[i][1], 0), p, 0));
    // This is the direct route: back to coordinates in datum 0, shift to the other datum, then
    // into the target grid. The shift must come before the projection, which is given the new
    // datum.
    p.Convierte_Datum(0, ed50);
    vector3D q;
    ASSERT_TRUE(to.Coords_a_Proyeccion3D(p, q, ed50));
    const vector2D fitted = m * vector2D(corners[i][0], corners[i][1]);
    EXPECT_NEAR(fitted.x, q.x, i < 3 ? 1e-6 : 5.0);
    EXPECT_NEAR(fitted.y, q.y, i < 3 ? 1e-6 : 5.0);
  }
  TProyeccion empty;
  EXPECT_FALSE(Calcula_Matriz_Cambio_Proyeccion(r, empty, 0, to, 0, m));
}
