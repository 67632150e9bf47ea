// The binary calibration record: write then read, records written by a
// Python struct script (tests/data/mapas_binario), the point-count limit,
// southern UTM points, hipermap layers and the nesting limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "base/FicheroQORdatos.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

// Fixture for the record tests. gtest runs SetUpTestSuite once, before the first test of the
// suite, so the language loaded there stays in place for the later tests.
class MapaBinario : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// Writes the map to a memory file and returns its bytes. After a failed write the buffer's
// contents still come back, so a caller that cares must pass ok. The 4096 does not cap the record:
// 1000 points alone take 36 000 bytes.
std::string Graba(TMapa& m, bool* ok = nullptr) {
  TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 4096);
  const bool r = m.Graba_IMP_Binario(out);
  if (ok) *ok = r;
  int n = 0;
  char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  // The length has to be passed because the record contains zero bytes. The copy comes before
  // delete[], since closing the file leaves the buffer for the caller to free.
  std::string bytes(p, n);
  delete[] p;
  return bytes;
}

// Taking bytes by value gives the reader a writable buffer of its own that outlives f, so the
// caller's record can be reused.
bool Lee(TMapa& m, std::string bytes, DString& error) {
  TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
  return Lee_IMP_Binario(m, f, error);
}

TPuntoCoordE UTM(double e, double n, int zona, char letra) {
  TPuntoUTM u;
  u.x = e;
  u.y = n;
  u.zona = TZona(zona, letra);
  TPuntoCoordE c;
  c = u;
  return c;
}

// Gives the map names, size and zone, then the wanted number of points. A failed ASSERT_TRUE
// leaves only this helper, not the calling test.
void Mapa_UTM(TMapa& m, int puntos) {
  m.nombre = "C:\\maps\\town.imp";
  m.nombre_imagen = "C:\\maps\\town.bmp";
  m.nombre_vectorial = "C:\\maps\\town.mpvf";
  m.ancho = 1200;
  m.alto = 800;
  m.bits_pixel = 8;
  m.remoto = 1;
  ASSERT_TRUE(m.proyeccion.SetTipo(PROY_UTM));
  m.proyeccion.Set_Zona_UTM(TZona(31, 'T'));
  m.puntos.Vacia();
  for (int i = 0; i < puntos; ++i) {
    TPuntoUnion& p = m.puntos.Anyade();
    // Multiples of 1.5 and 0.25 are exact in a double, so the tests can compare pixels for
    // equality. Point 2 gets pixel (3, 799.5) and grid position (430020, 4589986).
    p.pixel = vector2D(i * 1.5, 800 - i * 0.25);
    p.coord = UTM(430000 + i * 10.0, 4590000 - i * 7.0, 31, 'T');
  }
}

TEST_F(MapaBinario, WriteThenReadGivesTheMapBack) {
  TMapa m(nullptr);
  Mapa_UTM(m, 3);
  m.datum = Datum("NAD83");
  // With index 0 the datum comparison after reading would prove little, so the test insists on
  // another one.
  ASSERT_GT(m.datum, 0);
  // One variable is moved from corner to corner, giving the triangle (2.5, 41.0), (2.6, 41.0),
  // (2.6, 41.1). Three corners matter, because a count of 2 is refused on reading.
  TPuntoCoord c(2.5, 41.0);
  *m.poligono_coords.puntos.Nuevo() = c;
  c.x = 2.6;
  *m.poligono_coords.puntos.Nuevo() = c;
  c.y = 41.1;
  *m.poligono_coords.puntos.Nuevo() = c;
  bool ok = false;
  const std::string bytes = Graba(m, &ok);
  ASSERT_TRUE(ok);

  TMapa r(nullptr);
  DString error;
  ASSERT_TRUE(Lee(r, bytes, error)) << error.c_str();
  EXPECT_EQ(r.ancho, 1200);
  EXPECT_EQ(r.alto, 800);
  EXPECT_EQ(r.datum, m.datum);
  // The projections are compared through their text form, which covers type and zone together.
  DString a, b;
  m.proyeccion.Guarda_IMP(a);
  r.proyeccion.Guarda_IMP(b);
  EXPECT_STREQ(b.c_str(), a.c_str());
  EXPECT_STREQ(r.nombre_imagen.c_str(), "C:\\maps\\town.bmp");
  EXPECT_STREQ(r.nombre_vectorial.c_str(), "C:\\maps\\town.mpvf");
  EXPECT_EQ(r.remoto, 1);
  EXPECT_EQ(r.bits_pixel, 8);
  EXPECT_EQ(r.Get_Flags_Tipo(), 2u | 4u | 8u | 64u);
  ASSERT_EQ(r.poligono_coords.Numero_Puntos(), 3);
  EXPECT_NEAR(r.poligono_coords.puntos[2].y, 41.1, 1e-9);
  ASSERT_EQ(r.puntos.Numero(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.puntos[i].pixel.x, m.puntos[i].pixel.x);
    EXPECT_EQ(r.puntos[i].pixel.y, m.puntos[i].pixel.y);
    EXPECT_EQ(r.puntos[i].coord.GetTipo(), PROY_UTM);
    EXPECT_NEAR(r.puntos[i].coord.Get_x(), 430000 + i * 10.0, 1e-6);
    EXPECT_NEAR(r.puntos[i].coord.Get_y(), 4590000 - i * 7.0, 1e-6);
    EXPECT_EQ(r.puntos[i].coord.zona.numero, 31);
  }
  // Both maps must lose the polygon, or the two records would differ in their corner count.
  r.poligono_coords.Vacia_Puntos();
  m.poligono_coords.Vacia_Puntos();
  EXPECT_EQ(Graba(r), Graba(m)) << "the polygon aside (it goes through UTM), the same bytes again";
}

TEST_F(MapaBinario, RecordsWrittenByPythonRead) {
  {
    SCOPED_TRACE("v1");
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(Lee(m, kt_test::ReadFile(kt_test::DataPath("mapas_binario/v1.bin")), error)) << error.c_str();
    EXPECT_EQ(m.ancho, 1200);
    EXPECT_EQ(m.alto, 800);
    EXPECT_EQ(m.datum, 0);
    EXPECT_EQ(m.proyeccion.GetTipo(), PROY_UTM);
    EXPECT_EQ(m.proyeccion.Get_Zona_UTM().numero, 31);
    EXPECT_TRUE(m.nombre_imagen.IsEmpty()) << "no names before version 4";
    ASSERT_EQ(m.puntos.Numero(), 3);
    EXPECT_EQ(m.puntos[1].pixel.x, 1200);
    EXPECT_EQ(m.puntos[1].coord.Get_x(), 442000);
    EXPECT_EQ(m.puntos[1].coord.zona.letra, 'T');
    // This point and the next check go together: a northing of 9 900 000 in a southern zone lies
    // 100 km south of the equator.
    EXPECT_EQ(m.puntos[2].coord.Get_y(), 9900000) << "southern northing carries its false northing again";
    EXPECT_TRUE(m.puntos[2].coord.zona.Es_Sur());
  }
  {
    SCOPED_TRACE("v7");
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(Lee(m, kt_test::ReadFile(kt_test::DataPath("mapas_binario/v7.bin")), error)) << error.c_str();
    EXPECT_EQ(m.ancho, 2000);
    EXPECT_EQ(m.proyeccion.GetTipo(), PROY_LATLON);
    EXPECT_EQ(m.flag_vectorial, 1);
    EXPECT_EQ(m.poligono_coords.Numero_Puntos(), 4);
    EXPECT_EQ(m.bits_pixel, 24);
    EXPECT_STREQ(m.nombre_imagen.c_str(), "tiles\\base.png");
    EXPECT_EQ(m.remoto, 1);
    EXPECT_EQ(m.Get_Flags_Tipo(), 0u) << "kind flags come from version 8";
    // Fatal checks, because the lines below dereference capas and take its first layer.
    ASSERT_NE(m.capas, nullptr);
    ASSERT_EQ(m.capas->mapas.Numero(), 1);
    TMapa& capa = m.capas->mapas[0];
    EXPECT_EQ(capa.padre, &m);
    EXPECT_EQ(capa.ancho, 500);
    EXPECT_EQ(capa.bits_pixel, 8);
    ASSERT_EQ(capa.puntos.Numero(), 2);
    EXPECT_EQ(capa.puntos[1].coord.Get_x(), 13.0);
    ASSERT_EQ(m.puntos.Numero(), 2);
    EXPECT_EQ(m.puntos[1].coord.Get_y(), 45.0);
    EXPECT_EQ(m.puntos[1].coord.GetTipo(), PROY_LATLON);
  }
}

TEST_F(MapaBinario, PointCountLimit) {
  // 1000 is the last count accepted. The writer's result is not checked here; the refusal of 1001
  // is expected from the reader.
  for (int n : {1000, 1001}) {
    SCOPED_TRACE(n);
    TMapa m(nullptr);
    Mapa_UTM(m, n);
    const std::string bytes = Graba(m);
    TMapa r(nullptr);
    DString error;
    EXPECT_EQ(Lee(r, bytes, error), n <= 1000);
    if (n <= 1000) {
      EXPECT_EQ(r.puntos.Numero(), n);
    }
  }
}

TEST_F(MapaBinario, SouthernUtmPointKeepsItsHemisphere) {
  TMapa m(nullptr);
  Mapa_UTM(m, 2);
  // The map itself stays in zone 31, so the point can come back in zone 56 only if the record
  // keeps a zone for the point.
  m.puntos[1].coord = UTM(334000, 6250000, 56, 'H');  // Sydney
  TMapa r(nullptr);
  DString error;
  ASSERT_TRUE(Lee(r, Graba(m), error)) << error.c_str();
  EXPECT_TRUE(r.puntos[1].coord.zona.Es_Sur());
  EXPECT_NEAR(r.puntos[1].coord.Get_y(), 6250000, 1e-6);
  EXPECT_EQ(r.puntos[1].coord.zona.numero, 56);
  TPuntoGrados a, b;
  ASSERT_TRUE(m.puntos[1].coord.A_Grados(a, 0));
  ASSERT_TRUE(r.puntos[1].coord.A_Grados(b, 0));
  EXPECT_NEAR(b.y, a.y, 1e-9);
  // The northing lies 10 000 000 - 6 250 000 = 3 750 000 m south of the equator, near latitude
  // -34. Read as a northern point it would land near +56.
  EXPECT_LT(b.y, -30.0);
}

TEST_F(MapaBinario, HipermapLayers) {
  TMapa m(nullptr);
  Mapa_UTM(m, 2);
  m.capas = new TCapasHipermapa;
  // The hipermap holds a track element and no map, so its mapas list is empty and reading back
  // creates no capas.
  m.capas->elementos.Inserta_En_VectorP(new TElementoGPS(TIPO_VUELO, &m), -1);
  TMapa r(nullptr);
  DString error;
  ASSERT_TRUE(Lee(r, Graba(m), error)) << error.c_str();
  EXPECT_EQ(r.capas, nullptr) << "a hipermap of tracks writes 0 layers";

  // Layers nested eight deep read; nine deep fail.
  for (int profundidad : {8, 9}) {
    SCOPED_TRACE(profundidad);
    TMapa raiz(nullptr);
    Mapa_UTM(raiz, 2);
    // actual walks down the chain: it receives a layer, then becomes that layer, so raiz ends with
    // profundidad levels below it.
    TMapa* actual = &raiz;
    for (int i = 0; i < profundidad; ++i) {
      actual->capas = new TCapasHipermapa;
      TMapa* capa = new TMapa(actual);
      Mapa_UTM(*capa, 2);
      actual->capas->mapas.Inserta_En_VectorP(capa, -1);
      actual = capa;
    }
    bool ok = false;
    const std::string bytes = Graba(raiz, &ok);
    EXPECT_EQ(ok, profundidad <= 8);
    // The writer refuses nine levels, so its bytes cannot test the reader's own limit; that is
    // done below by wrapping the eight-level record.
    if (profundidad > 8) continue;
    TMapa leido(nullptr);
    EXPECT_TRUE(Lee(leido, bytes, error)) << error.c_str();

    // The same chain inside one more record: its layer count (4 bytes)
    // stands before the two points (4 + 2 x 36 bytes).
    TMapa exterior(nullptr);
    Mapa_UTM(exterior, 2);
    const std::string simple = Graba(exterior);
    // The last 80 bytes of simple are 4 for the layer count, 4 for the point count and 72 for two
    // points. The count of 0 becomes 1, the inner record follows, and the final 76 bytes close the
    // outer one. The explicit length 4 keeps the zero bytes of the count.
    const std::string envuelto =
        simple.substr(0, simple.size() - 80) + std::string("\x01\0\0\0", 4) + bytes + simple.substr(simple.size() - 76);
    TMapa nueve(nullptr);
    EXPECT_FALSE(Lee(nueve, envuelto, error)) << "nine levels of layers";
    EXPECT_STREQ(error.c_str(), "Error in Lee_IMP_Binario: layers nested too deep");
    // Control case: the same splice around a single plain record must read, so the failure above
    // comes from depth and not from a misplaced byte.
    const std::string un_nivel = simple.substr(0, simple.size() - 80) + std::string("\x01\0\0\0", 4) +
                                 simple + simple.substr(simple.size() - 76);
    TMapa dos(nullptr);
    EXPECT_TRUE(Lee(dos, un_nivel, error)) << "the splice itself is sound";
  }
}

TEST_F(MapaBinario, BadRecords) {
  TMapa m(nullptr);
  Mapa_UTM(m, 2);
  const std::string bueno = Graba(m);
  // Offsets: version 0, width 4, height 8, datum text at 12 ("WGS 84": 2 + 6 + 1).
  struct Caso {
    const char* legend;
    // For the unknown datum, the 9 bytes from 12 to 20 give way to 6: a two-byte length of 3, XYZ
    // and a closing zero. The rest continues from offset 21.
    std::string bytes;
    // Empty where the read must fail without leaving any text.
    std::string error;
  } casos[] = {
      {"unknown datum", bueno.substr(0, 12) + std::string("\x03\x00XYZ\x00", 6) + bueno.substr(21),
       std::string(Idioma_GPS[56]) + "XYZ"},
      {"truncated", bueno.substr(0, bueno.size() - 3), ""},
      {"empty", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa r(nullptr);
    DString error;
    EXPECT_FALSE(Lee(r, c.bytes, error));
    EXPECT_EQ(error.c_str(), c.error);
  }
  // A polygon count of 2 is refused with its own text.
  std::string dos = bueno;
  // Version, width, height, datum text, projection text, kind, flag byte.
  const size_t pos = 12 + 9 + 2 + std::string("0,UTM,31,N,").size() + 1 + 4 + 1;
  // The sum gives offset 40. The map has no polygon, so the count there is 0 and changing its low
  // byte makes it 2.
  dos[pos] = 2;
  TMapa r(nullptr);
  DString error;
  EXPECT_FALSE(Lee(r, dos, error));
  EXPECT_STREQ(error.c_str(), "Error in Lee_IMP_Binario zona_util");
}

}  // namespace
