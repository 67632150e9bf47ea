// The polyline element: state, copying, measures, the projection cache,
// parts, property fields, hint and binary record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Proyeccion.hpp"
#include "data/routes/PolilineaCoords.hpp"

namespace {

// Checks how a polyline keeps its points, derived measures, parts and style consistent while it is
// copied, edited, projected and stored. SetUp loads the language texts first, because hints and
// field lists are compared with them, and then prepares the projection that the measuring tests
// share. Style attributes are a separate object that stays null until something creates it, and
// several tests depend on that difference. For the binary record, Graba writes to memory and Lee
// reads the bytes back, so sizes and truncated input can be checked without a disk file.
class Polilinea : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    DString error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test indexes the language
    // texts after a failed load.
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
    utm.Set_Transversal_Mercator(3.0);
  }
  static void Anyade(TPolilineaCoords& p, double lon, double lat, float alt = 0) {
    *p.puntos.Nuevo() = TPuntoCoord(lon, lat, alt);
  }
  // A line of n points going north from (2, 41) in steps of 0.001 degree.
  static void Linea(TPolilineaCoords& p, int n) {
    // Consecutive points are about 111.2 m apart, so n points make a line of (n - 1) * 111.2 m.
    for (int i = 0; i < n; ++i) Anyade(p, 2.0, 41.0 + 0.001 * i);
    p.Calcula_Extremos();
  }
  TProyeccion utm;
};

TEST_F(Polilinea, NewPolyline) {
  TPolilineaCoords p;
  EXPECT_EQ(p.tipo, TIPO_POLILINEA);
  EXPECT_EQ(p.tipo_poli, 0);
  // Attributes are made on demand, so code reading the style of a new polyline must expect null.
  EXPECT_EQ(p.atributos, nullptr);
  EXPECT_EQ(p.categoria, 0);
  EXPECT_EQ(p.subtipo, 255);
  EXPECT_TRUE(p.extremos.Vacio());
  EXPECT_FLOAT_EQ(p.longitud, 0.0f);
  EXPECT_TRUE(p.Visible());
  EXPECT_FALSE(p.Tiene_Flag(ELEM_MODIFICADO));
  p.Crea_Atributos();
  ASSERT_NE(p.atributos, nullptr);
  EXPECT_EQ(p.atributos->color_borde, 0xFFFFFFFFu);
  // This value marks an altitude that is not set; the hint leaves the altitude out when it finds
  // it.
  EXPECT_FLOAT_EQ(p.atributos->altitud, -9999.0f);
}

TEST_F(Polilinea, ProjectionCache) {
  TPolilineaCoords p;
  // An empty polyline has nothing to project, which counts as failure.
  EXPECT_FALSE(p.Proyecta_Puntos(&utm, false));
  EXPECT_EQ(p.Puntos_Proyectados().Numero(), 0);
  Linea(p, 3);
  ASSERT_TRUE(p.Proyecta_Puntos(&utm, false));
  const double y1 = p.Puntos_Proyectados()[1].y;
  // About 111 m per 0.001 degree of latitude.
  EXPECT_NEAR(p.longitud, 222.4, 0.5);
  // The same projection and the same count: nothing is recomputed.
  p.puntos[1].y += 0.01;
  ASSERT_TRUE(p.Proyecta_Puntos(&utm, false));
  // The vertex moved by 0.01 degree, yet the old projected value stays. An edit made directly on a
  // coordinate is not noticed by the cache.
  EXPECT_DOUBLE_EQ(p.Puntos_Proyectados()[1].y, y1);
  TPolilineaCoords otra;
  Linea(otra, 1);
  // Going from 3 to 4 points changes the count and so forces a new projection. Only now does the
  // earlier shift show: 0.01 degree is about 1110 m, hence the margin of 1000.
  p.Anyade_Puntos(otra);
  ASSERT_TRUE(p.Proyecta_Puntos(&utm, false));
  EXPECT_GT(p.Puntos_Proyectados()[1].y, y1 + 1000);
  // Plain longitude and latitude.
  ASSERT_TRUE(p.Proyecta_Puntos(nullptr, true));
  EXPECT_DOUBLE_EQ(p.Puntos_Proyectados()[0].x, 2.0);
  // With neither a projection nor the plain longitude and latitude flag there is no way to
  // project.
  EXPECT_FALSE(p.Proyecta_Puntos(nullptr, false));
}

TEST_F(Polilinea, Distances) {
  TPolilineaCoords p;
  Linea(p, 4);
  // Distances between points read as 0 until Calcula_Distancias has run.
  EXPECT_FLOAT_EQ(p.Distancia_Entre_Puntos(0, 3), 0.0f);
  p.Calcula_Distancias(nullptr);
  EXPECT_NEAR(p.Distancia_Entre_Puntos(0, 3), 333.6, 0.5);
  EXPECT_NEAR(p.Distancia_Entre_Puntos(1, 2), 111.2, 0.5);
  // Index 9 is outside the four points and gives 0, the same value as distances not yet computed.
  EXPECT_FLOAT_EQ(p.Distancia_Entre_Puntos(0, 9), 0.0f);
  p.Calcula_Longitud();
  EXPECT_NEAR(p.longitud, 333.6, 0.5);
  TPolilineaCoords q;
  Linea(q, 3);
  // Measuring through the projection has to agree with measuring without one: two steps, 222.4 m.
  q.Calcula_Distancias(&utm);
  EXPECT_NEAR(q.Distancia_Entre_Puntos(0, 2), 222.4, 0.5);
}

TEST_F(Polilinea, CopyRangeAndAttributes) {
  TPolilineaCoords p;
  Linea(p, 5);
  p.nombre = "Road";
  p.tipo_poli = POLI_LINEA;
  p.Crea_Atributos();
  p.atributos->ancho_m = 7.5f;
  // Part sizes are point counts, and 2 + 3 covers the five points.
  p.Set_Partes({2, 3});
  TPolilineaCoords c;
  // Both ends of the range are included: 1 to 3 copies three points, the first at 41.001.
  c.Copia(p, 1, 3);
  ASSERT_EQ(c.puntos.Numero(), 3);
  EXPECT_DOUBLE_EQ(c.puntos[0].y, 41.001);
  EXPECT_STREQ(c.nombre.c_str(), "Road");
  EXPECT_EQ(c.tipo_poli, POLI_LINEA);
  ASSERT_NE(c.atributos, nullptr);
  EXPECT_FLOAT_EQ(c.atributos->ancho_m, 7.5f);
  EXPECT_EQ(c.Numero_Partes(), 2);
  TPolilineaCoords todo;
  ASSERT_TRUE(p.Clonate(TIPO_POLILINEA, &todo));
  EXPECT_EQ(todo.puntos.Numero(), 5);
  // The element type passed must match the polyline's own, otherwise the clone is refused.
  EXPECT_FALSE(p.Clonate(TIPO_BALIZA, &todo));
}

TEST_F(Polilinea, AppendInsertReverse) {
  TPolilineaCoords a, b;
  Anyade(a, 1, 1);
  Anyade(a, 2, 2);
  Anyade(b, 3, 3);
  Anyade(b, 4, 4);
  a.Anyade_Puntos(b);
  ASSERT_EQ(a.puntos.Numero(), 4);
  EXPECT_DOUBLE_EQ(a.puntos[2].x, 3);
  // The inserted points keep their order, so the list becomes 3, 4, 1, 2, 3, 4.
  a.Inserta_Puntos_Inicio(b);
  ASSERT_EQ(a.puntos.Numero(), 6);
  EXPECT_DOUBLE_EQ(a.puntos[0].x, 3);
  EXPECT_DOUBLE_EQ(a.puntos[1].x, 4);
  a.Invierte();
  EXPECT_DOUBLE_EQ(a.puntos[0].x, 4);
  // The test never calls Calcula_Extremos, so the editing methods themselves have to widen the
  // extremes to the added points.
  EXPECT_FLOAT_EQ(a.extremos.x2, 4.0f);
  TBalizas wpts;
  for (int i = 0; i < 3; ++i) {
    TBaliza* w = new TBaliza;
    w->pos = TPuntoCoord(10 + i, 20);
    wpts.Anyade(*w, -1, false);
  }
  // Replaces the six points instead of adding to them; the waypoints have longitudes 10, 11 and
  // 12.
  a.Set_Puntos_Balizas(wpts);
  ASSERT_EQ(a.puntos.Numero(), 3);
  EXPECT_DOUBLE_EQ(a.puntos[2].x, 12);
}

TEST_F(Polilinea, PartsDetected) {
  TPolilineaCoords p;
  // A closed ring of 5 points, then a closed ring of 4 points.
  const double r1[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const double r2[4][2] = {{5, 5}, {6, 5}, {6, 6}, {5, 5}};
  for (auto& q : r1) Anyade(p, q[0], q[1]);
  for (auto& q : r2) Anyade(p, q[0], q[1]);
  p.Detecta_Partes();
  ASSERT_EQ(p.Numero_Partes(), 2);
  // Parts are stored as sizes, not as start indexes. Sizes 5 and 4 put the part ends at indexes 4
  // and 8.
  EXPECT_EQ(p.Partes()[0], 5);
  EXPECT_EQ(p.Partes()[1], 4);
  EXPECT_TRUE(p.Es_Fin_Parte(4));
  EXPECT_TRUE(p.Es_Fin_Parte(8));
  EXPECT_FALSE(p.Es_Fin_Parte(5));
  EXPECT_TRUE(p.Es_Limite_Parte(0));
  // Index 5 opens the second ring, so it is a limit but not an end.
  EXPECT_TRUE(p.Es_Limite_Parte(5));
  EXPECT_FALSE(p.Es_Limite_Parte(2));
  TPolilineaCoords uno;
  for (auto& q : r1) Anyade(uno, q[0], q[1]);
  uno.Detecta_Partes();
  // A single ring is not recorded as a part, and with no parts even index 0 is not a limit.
  EXPECT_EQ(uno.Numero_Partes(), 0);
  EXPECT_FALSE(uno.Es_Limite_Parte(0));
}

TEST_F(Polilinea, HintAndAltitude) {
  TPolilineaCoords linea;
  linea.nombre = "Contour";
  linea.tipo_poli = POLI_LINEA;
  Anyade(linea, 1, 1, 500);
  DString h;
  linea.Hint_Elemento(h, 0);
  // The line has no attributes, so the hint shows altitude 0; the 500 of its vertex is not used.
  EXPECT_EQ(std::string(h.c_str()), std::string("Contour  0 ") + Unidades().Nombre_Unidad_Mag(MAG_ALTURA));
  linea.Crea_Atributos();
  linea.Hint_Elemento(h, 0);
  EXPECT_STREQ(h.c_str(), "Contour");
  TPolilineaCoords area;
  area.tipo_poli = POLI_AREA;
  Anyade(area, 1, 1, 812);
  // An area without attributes takes the altitude from its point.
  EXPECT_DOUBLE_EQ(area.Altitud(), 812);
}

TEST_F(Polilinea, FieldsByKind) {
  struct Caso {
    const char* legend;
    signed char tipo;
    bool estilo;
    const char* campos;
  } casos[] = {
      {"line", POLI_LINEA, false, "2301,2302,2313,2303,2307,2308,2311,2312,2318,2316,2314,"},
      {"area", POLI_AREA, true, "2301,2302,2313,2303,2304,2305,2307,2311,2312,2318,2316,2314,2315,"},
      {"point", POLI_PUNTO, false, "2301,2302,2313,2303,2319,2320,2307,"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPolilineaCoords p;
    p.tipo_poli = c.tipo;
    if (c.estilo) p.Crea_Atributos();
    TCampos campos;
    p.Obten_Campos_Props(campos);
    DString t;
    // The list is written as numbers each followed by a comma, so comparing the text checks the
    // order of the fields as well as their presence.
    campos >> t;
    EXPECT_STREQ(t.c_str(), c.campos);
  }
  TPolilineaCoords p;
  EXPECT_FALSE(p.Campo_Global_Editable(2314));
  EXPECT_TRUE(p.Campo_Global_Editable(2303));
  VectorP<TValCampo> lista(10, 10, true);
  ASSERT_TRUE(p.Get_Lista_Campo(2302, lista));
  EXPECT_EQ(lista.Numero(), 2);  // no "Point" without points
  EXPECT_STREQ(lista[0].texto.c_str(), Idioma_Mapas[127]);
  VectorP<TValCampo> estilos(10, 10, true);
  ASSERT_TRUE(p.Get_Lista_Campo(2317, estilos));
  EXPECT_EQ(estilos.Numero(), 12);
  EXPECT_DOUBLE_EQ(estilos[0].numero, -1.0);
  // A field without a fixed set of choices returns false.
  EXPECT_FALSE(p.Get_Lista_Campo(2307, estilos));
}

TEST_F(Polilinea, FieldChanges) {
  TPolilineaCoords p;
  // The polyline has no attributes yet; changing a style field creates them.
  p.Modifica_Campo_Global(2303, "255", 255);
  ASSERT_NE(p.atributos, nullptr);
  EXPECT_EQ(p.atributos->color_borde, 255u);
  // The text takes precedence over the number: the 0 passed along would be black, but this text
  // stores the no-colour value.
  p.Modifica_Campo_Global(2303, Idioma_Mapas[164], 0);
  EXPECT_EQ(p.atributos->color_borde, 0xFFFFFFFFu);
  p.Modifica_Campo_Global(2302, "", 3);
  EXPECT_EQ(p.tipo_poli, POLI_AREA);
  p.Modifica_Campo_Global(2311, "", 4.7);
  // The width is stored as an integer and 4.7 is cut to 4, not rounded to 5.
  EXPECT_EQ(p.atributos->ancho_minimo, 4);
  p.Modifica_Campo_Global(2308, "", 1);
  EXPECT_TRUE(p.flag_linea);
  p.Modifica_Campo_Global(2404, "", 7);
  EXPECT_EQ(p.subtipo, 7);
  p.Modifica_Campo_Global(2313, "", 12);
  EXPECT_EQ(p.categoria, 12);
  EXPECT_EQ(p.capa, nullptr);
  p.Modifica_Campo_Global(2301, "Lake", 0);
  EXPECT_STREQ(p.nombre.c_str(), "Lake");
  EXPECT_TRUE(p.Tiene_Flag(ELEM_MODIFICADO));
  p.atributos->tipo_relleno = 1;
  // Copies the polyline's style into config_global, which the whole test process shares. The
  // assignments after the check put fixed values back so that later tests do not depend on this
  // one.
  p.Predeterminar();
  EXPECT_EQ(static_cast<int>(config_global.Tipo_Relleno), 1);
  config_global.Tipo_Relleno = 0;
  config_global.Color_Extremo = 13132810;
  config_global.Color_Relleno = 6605055;
}

// Writes with a version and reads back.
std::string Graba(const TPolilineaCoords& p, int version) {
  TFicheroQORdatos f(FQ_WRITE | FQ_BINARY, 1000);
  f.version = version;
  p.Graba(f, PROY_LATLON, version);
  int n = 0;
  char* d = static_cast<char*>(f.Cierra_Retornando_Ptr(n));
  // The length is passed explicitly because the record contains zero bytes, which would end a C
  // string. A null buffer becomes an empty string.
  std::string s(d ? d : "", d ? n : 0);
  // The closed file hands its buffer over to the caller, who has to free it as a char array.
  delete[] d;
  return s;
}

bool Lee(TPolilineaCoords& p, std::string bytes, int version) {
  // The file reads from the local copy of the bytes, which outlives it.
  TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
  f.version = version;
  return p.Lee(f, PROY_LATLON, version);
}

TEST_F(Polilinea, BinaryRecordVersions) {
  TPolilineaCoords p;
  p.nombre = "River";
  p.tipo_poli = POLI_LINEA;
  p.categoria = 42;
  p.flag_linea = true;
  p.Crea_Atributos();
  p.atributos->color_borde = 0x00FF0000;
  p.atributos->color_relleno = 0x0000FF00;
  p.atributos->tipo_relleno = 1;
  // 200 does not fit in a signed byte, so it tells the versions with a wider field from those with
  // one byte, where it reads back as 200 - 256 = -56.
  p.atributos->ancho_minimo = 200;
  p.atributos->max_m_pixel = 50;
  p.atributos->opacidad = 0.5f;
  p.atributos->altitud = 120;
  p.atributos->estilo_linea = 6;
  Anyade(p, 2.5, 41.5, 10);
  Anyade(p, 2.6, 41.6, 20);
  struct Caso {
    int version;
    size_t bytes;  // of the record before the points and their count
  } casos[] = {{1, 12}, {11, 12 + 4 + 4 + 8 + 8}, {15, 45}, {16, 57}, {18, 59}, {20, 67}, {21, 60}, {22, 61}, {23, 44}};
  // Record size does not simply grow with the version: it reaches 67 bytes at 20 and drops to 44
  // at 23. Each layout therefore needs its own reading path.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.version);
    const std::string bytes = Graba(p, c.version);
    // kind, count and two points of three doubles follow the style fields.
    EXPECT_EQ(bytes.size(), c.bytes + 8 + 2 * 24);
    TPolilineaCoords r;
    ASSERT_TRUE(Lee(r, bytes, c.version));
    ASSERT_EQ(r.puntos.Numero(), 2);
    EXPECT_DOUBLE_EQ(r.puntos[1].x, 2.6);
    EXPECT_FLOAT_EQ(r.puntos[1].altura, 20);
    EXPECT_EQ(r.tipo_poli, POLI_LINEA);
    ASSERT_NE(r.atributos, nullptr);
    EXPECT_EQ(r.atributos->color_borde, 0x00FF0000u);
    EXPECT_EQ(r.atributos->tipo_relleno, 1);
    // Version 1 stores neither the name nor the minimum width, so the reader leaves their
    // defaults.
    if (c.version == 1) {
      EXPECT_EQ(r.atributos->ancho_minimo, -1);
      EXPECT_TRUE(r.nombre.IsEmpty());
    }
    if (c.version >= 11 && c.version < 23) {
      EXPECT_EQ(r.atributos->ancho_minimo, 200);
    }
    if (c.version >= 23) {
      EXPECT_EQ(r.atributos->ancho_minimo, -56);  // one signed byte
    }
    if (c.version >= 11) {
      EXPECT_STREQ(r.nombre.c_str(), "River");
      EXPECT_EQ(r.categoria, 42);
    }
    if (c.version >= 18) {
      EXPECT_EQ(r.atributos->estilo_linea, 6);
    }
    // Every byte short of the whole record fails.
    for (size_t corte : {size_t(0), bytes.size() / 2, bytes.size() - 1}) {
      // A new polyline for each cut keeps an earlier partial read from influencing the result.
      TPolilineaCoords t;
      EXPECT_FALSE(Lee(t, bytes.substr(0, corte), c.version)) << corte;
    }
  }
}

TEST_F(Polilinea, BinaryRecordLabelAndPostValues) {
  TPolilineaCoords p;
  p.etiqueta = new TEtiquetaPolilinea();
  p.etiqueta->tamanyo = 40;
  // In this mode each point also stores its aux value, 4 bytes after the three doubles.
  p.modo_valor_puntos = 2;
  Anyade(p, 1, 2);
  p.puntos[0].aux = 12.5f;
  const std::string bytes = Graba(p, 23);
  TPolilineaCoords r;
  ASSERT_TRUE(Lee(r, bytes, 23));
  // Missing attributes stay missing after a round trip; the reader does not create default ones.
  EXPECT_EQ(r.atributos, nullptr);
  ASSERT_NE(r.etiqueta, nullptr);
  EXPECT_EQ(r.etiqueta->tamanyo, 40);
  EXPECT_EQ(r.modo_valor_puntos, 2);
  EXPECT_FLOAT_EQ(r.puntos[0].aux, 12.5f);
  // A count the file cannot hold is refused before room is taken.
  std::string malo = bytes;
  // Counted from the end: 4 bytes of aux, 24 of coordinates, then the 4 of the count itself.
  const size_t pos_cuenta = malo.size() - 4 - 24 - 4;
  const int32_t enorme = 0x7FFFFFFF;
  std::memcpy(&malo[pos_cuenta], &enorme, 4);
  TPolilineaCoords t;
  // At 28 bytes a point this count would need about 60 GB, so it has to be checked against the
  // bytes left before any allocation.
  EXPECT_FALSE(Lee(t, malo, 23));
}

}  // namespace
