// Track point record: defaults, preferred altitude, copies, linked files,
// data fields.
#include <gtest/gtest.h>

#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/PuntVol.hpp"
#include "PuntVolTest.hpp"

namespace {

using kt_test::ModoAltitud;

// Each field has its own none value, so a test for a missing value must use the one of that field.
// Longitude 200 lies off the globe, while -1 in the point altitude counts as an altitude that
// exists, which is why the preferred altitude below is -1 and not -9000.
TEST(PuntVol, DefaultsAreTheNoneValues) {
  TPuntVol p;
  EXPECT_DOUBLE_EQ(p.coord.x, 200.0);
  EXPECT_FLOAT_EQ(p.coord.altura, -1.0f);
  EXPECT_TRUE(p.tiempo.Es_NULL());
  EXPECT_EQ(p.continua, 1);
  EXPECT_FLOAT_EQ(p.altura_gps, -9000.0f);
  EXPECT_FLOAT_EQ(p.altura_baro, -9000.0f);
  EXPECT_EQ(p.flags_fix, 255u);
  EXPECT_EQ(p.validez, 0);
  EXPECT_FLOAT_EQ(p.vario, -1000.0f);
  EXPECT_FLOAT_EQ(p.temperatura, -1.0f);
  EXPECT_EQ(p.satelites, -1);
  EXPECT_FLOAT_EQ(p.rumbo, -1.0f);
  EXPECT_FLOAT_EQ(p.distancia, -1.0f);
  EXPECT_FLOAT_EQ(p.acumulado, -1.0f);
  EXPECT_FALSE(p.Tiene_Extras());
  // The point altitude exists, the other two do not.
  EXPECT_FLOAT_EQ(p.Altitud_Preferida(), -1.0f);
}

// The mode decides only when both the GPS and the barometric altitude exist. With one of them
// missing the other wins whatever the mode, and the point altitude is used when both are missing.
// A point altitude of -5000 counts as missing too, and the answer is then -9000, not -5000.
TEST(PuntVol, PreferredAltitude) {
  struct Caso {
    const char* legend;
    float punto, gps, baro;
    int modo;
    float esperada;
  } casos[] = {
      {"only the point altitude", 12, -9000, -9000, 0, 12},
      {"GPS only", 12, 500, -9000, 0, 500},
      {"barometric only", 12, -9000, 480, 1, 480},
      {"both, mode 0: barometric", 12, 500, 480, 0, 480},
      {"both, mode 1: GPS", 12, 500, 480, 1, 500},
      {"none, mode 0", -5000, -9000, -9000, 0, -9000},
      {"-999 still exists", 12, -999, -9000, 0, -999},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Changes the global setting for this row only; the destructor puts it back before the next
    // row.
    ModoAltitud modo(c.modo);
    TPuntVol p;
    p.coord.altura = c.punto;
    p.altura_gps = c.gps;
    p.altura_baro = c.baro;
    EXPECT_FLOAT_EQ(p.Altitud_Preferida(), c.esperada);
  }
}

TEST(PuntVol, CopyDeepCopiesAttachmentsButNotSegmentFiles) {
  TPuntVol a;
  a.coord = TPuntoCoord(2.5, 41.5, 100);
  a.velocidad = 7;
  a.tramo = new TDatosTramoTrack();
  a.tramo->color = 255;
  a.tramo->nombre = "leg";
  a.tramo->ficheros = new TContenedor(nullptr);
  a.tramo->ficheros->Anyade("seg.jpg", "", 2);
  a.ficheros = new TContenedor(nullptr);
  a.ficheros->Anyade("photo.jpg", "Photo", 2);

  TPuntVol b(a);
  EXPECT_DOUBLE_EQ(b.coord.x, 2.5);
  EXPECT_FLOAT_EQ(b.velocidad, 7);
  ASSERT_NE(b.tramo, nullptr);
  EXPECT_NE(b.tramo, a.tramo);
  EXPECT_EQ(b.tramo->color, 255u);
  EXPECT_STREQ(b.tramo->nombre.c_str(), "leg");
  // The segment's colour and name are copied but its file container is not, so the copy starts
  // without one.
  EXPECT_EQ(b.tramo->ficheros, nullptr);
  ASSERT_NE(b.ficheros, nullptr);
  EXPECT_NE(b.ficheros, a.ficheros);
  ASSERT_EQ(b.ficheros->Numero(), 1);
  EXPECT_STREQ(b.ficheros->operator[](0).descripcion.c_str(), "Photo");
  // Each entry points back to its container. After a deep copy that must be the new one; a plain
  // copy of the entry would still point into a.
  EXPECT_EQ(b.ficheros->operator[](0).contenedor, b.ficheros);

  // Assigning a point without attachments drops the target's.
  TPuntVol vacio;
  b = vacio;
  EXPECT_EQ(b.tramo, nullptr);
  EXPECT_EQ(b.ficheros, nullptr);
}

// The third argument chooses the target: true for the segment, false for the point itself. Only
// the point's container is created on demand.
TEST(PuntVol, LinkedFilesGoToThePointOrItsSegment) {
  TPuntVol p;
  TFitxCont f(nullptr, nullptr);
  f.nombre = "a.wav";
  f.tipo_fichero = 1;
  f.numero = 3;
  // No segment data: nothing is linked and nothing is created.
  EXPECT_FALSE(p.Anyade_Fichero(f, nullptr, true));
  EXPECT_EQ(p.tramo, nullptr);
  EXPECT_TRUE(p.Anyade_Fichero(f, nullptr, false));
  ASSERT_NE(p.ficheros, nullptr);
  EXPECT_EQ(p.ficheros->operator[](0).numero, 3);
  EXPECT_TRUE(p.Tiene_Extras());
  // A file without a name is refused and the container made for it goes.
  TPuntVol q;
  TFitxCont sin_nombre(nullptr, nullptr);
  EXPECT_FALSE(q.Anyade_Fichero(sin_nombre, nullptr, false));
  EXPECT_EQ(q.ficheros, nullptr);
}

TEST(PuntVol, FieldsReadAndWritten) {
  ModoAltitud modo(0);
  TPuntVol p;
  TValCampo v;
  // Values the point does not answer leave the value as it was.
  v.numero = 77;
  // The result is true even though nothing was written, so true does not prove that v holds a new
  // value. The 77 set before makes this visible.
  EXPECT_TRUE(p.Retorna_Val_Campo(3, v, false));
  EXPECT_DOUBLE_EQ(v.numero, 77);
  // Temperature and satellites answer "-" when they hold none.
  EXPECT_TRUE(p.Retorna_Val_Campo(11, v, false));
  EXPECT_STREQ(v.texto.c_str(), "-");
  EXPECT_TRUE(p.Retorna_Val_Campo(13, v, false));
  EXPECT_STREQ(v.texto.c_str(), "-");
  // Missing altitudes are raised to -1000.
  EXPECT_TRUE(p.Retorna_Val_Campo(43, v, false));
  EXPECT_DOUBLE_EQ(v.numero, -1000);

  struct Caso {
    int campo;
    double valor;
  } casos[] = {{3, 10.5}, {4, 20.5}, {8, 3.5}, {9, 270.7}, {10, -1.5}, {11, 290.0}, {13, 9}, {16, 123.5}, {44, 480}, {6, 500}};
  for (const Caso& c : casos) {
    TValCampo w;
    w.SetDouble(c.valor);
    EXPECT_TRUE(p.Modifica_Campo(c.campo, w));
  }
  EXPECT_FLOAT_EQ(p.velocidad, 10.5f);
  EXPECT_FLOAT_EQ(p.velocidad_aire, 20.5f);
  EXPECT_FLOAT_EQ(p.velocidad_viento, 3.5f);
  // The direction is a whole number, so 270.7 is cut to 270, not rounded to 271.
  EXPECT_EQ(p.direccion_viento, 270);
  EXPECT_FLOAT_EQ(p.vario, -1.5f);
  EXPECT_FLOAT_EQ(p.temperatura, 290.0f);
  EXPECT_EQ(p.satelites, 9);
  EXPECT_FLOAT_EQ(p.rumbo, 123.5f);
  EXPECT_FLOAT_EQ(p.altura_gps, 500.0f);
  EXPECT_FLOAT_EQ(p.altura_baro, 480.0f);
  p.Retorna_Val_Campo(6, v, false);
  // Field 6 is not symmetric: writing 500 set the GPS altitude, but reading gives the preferred
  // one, here the barometric 480 because of mode 0.
  EXPECT_DOUBLE_EQ(v.numero, 480);
  p.Retorna_Val_Campo(13, v, false);
  EXPECT_STREQ(v.texto.c_str(), "9");

  TValCampo t;
  t.SetString("2016-11-08 22:43:17");
  p.Modifica_Campo(1, t);
  EXPECT_EQ(p.tiempo.anyo, 2016);
  EXPECT_EQ(p.tiempo.hora, 22);
  TValCampo segs;
  segs.SetDouble(86400.0 * 365);  // 1971-01-01 as seconds since 1970: date only
  p.Modifica_Campo(1, segs);
  EXPECT_EQ(p.tiempo.anyo, 1971);
  // A number changes only the date, so the hour set from the text above stays at 22.
  EXPECT_EQ(p.tiempo.hora, 22);
  TValCampo cero;
  p.Modifica_Campo(5, cero);
  EXPECT_EQ(p.continua, 0);
  p.Modifica_Campo(38, cero);
  // Writing zero to field 38 clears the lowest bit of flags_fix, which starts as 255.
  EXPECT_EQ(p.flags_fix & 1u, 0u);
}

}  // namespace
