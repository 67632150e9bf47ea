// The track's data fields: the whole-track table (distance, times and the
// day rule, user values, names), the point fields' index clamping and the
// distance from the last point with linked files, and the line style list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "VolGPSPrueba.hpp"
#include "base/VectorI.hpp"
#include "data/elements/Contenedor.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/IDC.hpp"

using kt_test::kMetrosGrado;
using kt_test::Punto_Vol;

namespace {

// The tests build small tracks in memory and read their fields by number, comparing the number and
// the text of each answer. Points go in first, then the hour offset, then Recalculate, and only
// then are fields read. Expected values are worked out from the points by hand, or taken from the
// track's own length and computed figures where a test is about which source a field uses.
class VolGPSCampos : public kt_test::ConPuntVol {
protected:
  // The base fixture is set up first. The language must load because several expected texts are
  // read from its tables; a fatal failure here keeps the test body from running.
  void SetUp() override {
    ConPuntVol::SetUp();
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }

  // Three points along the equator, 0.01 degrees and 100 s apart, at 100,
  // 300 and 150 m; local time one hour ahead of UTC.
  static void Llena(TVolGPS& t) {
    t.Anyade_Punto(Punto_Vol(0.00, 0, 100, 0), -1, false);
    t.Anyade_Punto(Punto_Vol(0.01, 0, 300, 100), -1, false);
    t.Anyade_Punto(Punto_Vol(0.02, 0, 150, 200), -1, false);
    // The offset is what is added to local time to get UTC, hence negative east of Greenwich: a
    // first point at 12:00 UTC minus -3600 s shows as 13:00 local.
    t.Set_Dif_Horaria(TDifTemps(-3600));
    t.Recalculate();
  }

  // The returned bool, whether the field was answered, goes out through an optional pointer, so
  // tests that only compare the value can leave it out.
  static TValCampo Global(TVolGPS& t, TEnumCampo campo, bool* respuesta = nullptr) {
    TValCampo v;
    const bool r = t.Retorna_Val_Campo_Global(campo, v, true, false);
    if (respuesta) *respuesta = r;
    return v;
  }

  // The yes and no texts come from the loaded language, so no wording is fixed here. The & that
  // marks a shortcut key in a Windows label is removed, since the fields show the word without it.
  static std::string Si(bool si) {
    const char* texto = si ? *Idioma_Windows.Si : *Idioma_Windows.No;
    DString s = texto;
    s.Elimina_Caracteres_Todos("&");
    return s.c_str();
  }
};

TEST_F(VolGPSCampos, WholeTrackFieldsComeFromTheTrack) {
  TVolGPS t(nullptr);
  Llena(t);
  t.nombre = "C:\\vuelos\\vuelo.igc";
  t.nombre_mostrado = "Shown";
  t.despegue = "Ager";
  const double recta = 0.02 * kMetrosGrado;  // first to last point [m], 1e-6 relative
  const double longitud = t.Longitud();
  const std::string si = Si(true), no = Si(false);
  // The points lie on one line, so length and straight distance nearly agree. Each row still uses
  // its own figure, as the rows are compared much more tightly than this metre.
  ASSERT_NEAR(recta, longitud, 1.0);
  // Altitudes 100, 300 and 150 m over 200 s give the derived rows: last minus first is 50, the
  // range is 200, and the climb rate is 50 / 200 = 0.25 m/s. The glide rows divide by -50 because
  // the track ends higher than it starts, while the slope keeps the plus sign. Rows with a text
  // and a 0 also require the number to be 0.
  struct Caso {
    const char* leyenda;
    TEnumCampo campo;
    double valor;      // NaN: not checked
    const char* texto;  // null: not checked
  } casos[] = {
      {"file name", 100, 0, "C:\\vuelos\\vuelo.igc"},
      {"no pilot: the shown name", 101, 0, "Shown"},
      {"take-off", 102, 0, "Ager"},
      {"own offset", 103, 0, "-01:00:00"},
      {"straight distance", 107, recta, nullptr},
      {"duration", 108, 200, "00:03:20"},
      {"local start date", 109, TTemps(2016, 11, 8, 13, 0, 0).Segs1970(), "08/11/2016"},
      {"local start, same day: time only", 110, NAN, "13:00:00"},
      {"local end, same day: time only", 111, NAN, "13:03:20"},
      {"length", 112, longitud, nullptr},
      {"points", 116, 3, "3"},
      {"maximum altitude", 119, 300, nullptr},
      {"minimum altitude", 121, 100, nullptr},
      {"last minus first altitude", 122, 50, nullptr},
      {"altitude range", 123, 200, nullptr},
      {"maximum above the first", 125, 200, nullptr},
      {"average speed", 127, longitud / 200, nullptr},
      {"name with extension", 133, 0, "vuelo.igc"},
      {"has altitudes", 135, 0, si.c_str()},
      {"no G record", 139, 0, no.c_str()},
      {"first altitude", 137, 100, nullptr},
      {"last altitude", 138, 150, nullptr},
      {"local end date", 147, 0, "08/11/2016"},
      {"no task", 143, 0, nullptr},
      {"climb rate first to last", 200, 50.0 / 200, nullptr},
      {"reserved", 201, 0, "x"},
      {"glide over the length", 208, longitud / -50, nullptr},
      {"glide over the straight line", 209, recta / -50, nullptr},
      {"slope", 214, 50 / longitud, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leyenda);
    bool respuesta = false;
    const TValCampo v = Global(t, c.campo, &respuesta);
    EXPECT_TRUE(respuesta);
    // NaN differs from itself, so this is false just for the rows whose number is not to be
    // checked.
    if (c.valor == c.valor) {
      // The tolerance is relative; the added 1e-9 keeps it above zero for rows that expect 0.
      EXPECT_NEAR(c.valor, v.numero, std::fabs(c.valor) * 1e-6 + 1e-9);
    }
    if (c.texto) {
      EXPECT_STREQ(c.texto, v.texto.c_str());
    }
  }
  // Starts as true, so the check below passes only if the unknown field really answers false.
  bool respuesta = true;
  EXPECT_TRUE(Global(t, 149, &respuesta).texto.IsEmpty());
  EXPECT_FALSE(respuesta);
}

// The first and last altitude are those of the first and last point that
// has one: a point without one (-9999, a GPX point without <ele>, a fix
// before the receiver had a 3-D fix) has none to show.
TEST_F(VolGPSCampos, FirstAndLastAltitudeSkipPointsWithoutOne) {
  const float kNo = kAlturaNula;
  struct Caso {
    const char* legend;
    std::vector<float> alturas;  // [m]
    const char* primera;
    const char* ultima;
  } casos[] = {
      {"every point has one", {100, 300, 150}, "100", "150"},
      {"none at the start", {kNo, 300, 150}, "300", "150"},
      {"none at the end", {100, 300, kNo}, "100", "300"},
      {"none at either end", {kNo, 250, kNo}, "250", "250"},
      {"two missing at each end", {kNo, kNo, 120, 140, kNo, kNo}, "120", "140"},
      {"none at all", {kNo, kNo, kNo}, "0", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    // The index sets both position and time: each point is 0.01 degrees and 100 s after the one
    // before.
    for (size_t i = 0; i < c.alturas.size(); ++i)
      t.Anyade_Punto(Punto_Vol(0.01 * static_cast<double>(i), 0, c.alturas[i], 100.0 * static_cast<double>(i)), -1,
                     false);
    t.Recalculate();
    EXPECT_STREQ(c.primera, Global(t, 137).texto.c_str());
    EXPECT_STREQ(c.ultima, Global(t, 138).texto.c_str());
    // The expected number is parsed from the expected text, so both halves of the value must
    // agree. With no altitude at all both are 0, not the -9999 marker.
    EXPECT_EQ(std::atof(c.primera), Global(t, 137).numero);
    EXPECT_EQ(std::atof(c.ultima), Global(t, 138).numero);
  }
}

TEST_F(VolGPSCampos, UserValuesTakePrecedenceWithinTheirLimits) {
  TVolGPS t(nullptr);
  Llena(t);
  const double calculado = t.vario_max;
  // The computed climb must be clearly above zero, or the next check could not tell it from a
  // field left unset.
  ASSERT_GT(calculado, 0.1);
  t.vario_max_usuario = 0.5f;  // whole part 0: the computed one
  EXPECT_DOUBLE_EQ(calculado, Global(t, 104).numero);
  t.vario_max_usuario = 3.0f;
  EXPECT_DOUBLE_EQ(3.0, Global(t, 104).numero);

  t.distancia_usuario = 0.4;  // not above 0.5: the straight distance
  EXPECT_NEAR(0.02 * kMetrosGrado, Global(t, 107).numero, 0.01);
  t.distancia_usuario = 5000;
  EXPECT_DOUBLE_EQ(5000, Global(t, 107).numero);

  // The derived fields follow the user's limits: the range is 900 - 20 = 880. The height above the
  // start is 900 - 100 = 800, because it is taken from the first point and not from the user's
  // minimum.
  t.altura_max_usuario = 900;
  t.altura_min_usuario = 20;
  EXPECT_EQ(900, Global(t, 119).numero);
  EXPECT_EQ(20, Global(t, 121).numero);
  EXPECT_EQ(880, Global(t, 123).numero);
  EXPECT_EQ(800, Global(t, 125).numero);

  t.piloto = "Ana";
  EXPECT_STREQ("Ana", Global(t, 101).texto.c_str());
  t.Marca_Registro_G();
  EXPECT_EQ(Si(true) + "     (Kartovel)", Global(t, 139).texto.c_str());
}

TEST_F(VolGPSCampos, StartAndEndOnDifferentDaysShowDateAndTime) {
  TVolGPS t(nullptr);
  // 23:59:00 and 00:01:00 local (UTC + 1).
  t.Anyade_Punto(Punto_Vol(0.00, 0, 100, 10 * 3600 + 59 * 60), -1, false);
  // This is 23:01 UTC and the first point is 22:59 UTC, so both fall on 8 November in UTC. Only
  // local time crosses midnight, which shows that the day rule compares local dates.
  t.Anyade_Punto(Punto_Vol(0.01, 0, 100, 11 * 3600 + 60), -1, false);
  t.Set_Dif_Horaria(TDifTemps(-3600));
  t.Recalculate();
  EXPECT_STREQ("08/11/2016 23:59:00", Global(t, 110).texto.c_str());
  EXPECT_STREQ("09/11/2016 00:01:00", Global(t, 111).texto.c_str());
  EXPECT_STREQ("09/11/2016", Global(t, 147).texto.c_str());
  // Set without a new Recalculate: the flag is looked at when the field is read, and a language
  // text then replaces the date.
  t.sin_tiempos = 1;
  const TValCampo v = Global(t, 109);
  EXPECT_EQ(0, v.numero);
  EXPECT_STREQ(Idioma_Vuelos[102], v.texto.c_str());
}

TEST_F(VolGPSCampos, FieldsNeedingTwoPointsSayItOnShortTracks) {
  TVolGPS vacio(nullptr);
  vacio.Recalculate();
  EXPECT_EQ(0, Global(vacio, 116).numero);
  EXPECT_STREQ("0", Global(vacio, 116).texto.c_str());

  TVolGPS uno(nullptr);
  uno.Anyade_Punto(Punto_Vol(0, 0, 100, 0), -1, false);
  uno.Recalculate();
  // An empty message would also match a field that returned no text, so the table entry must hold
  // something.
  ASSERT_STRNE("", Idioma_Vuelos[20]);
  // The first and last altitude, 137 and 138, are in the list too: the single point has 100 m, yet
  // the fields give the message.
  for (TEnumCampo campo : {107, 122, 125, 137, 138, 200, 208, 209, 214}) {
    SCOPED_TRACE(campo);
    EXPECT_STREQ(Idioma_Vuelos[20], Global(uno, campo).texto.c_str());
  }
  // A track of one second has no average speed.
  TVolGPS corto(nullptr);
  corto.Anyade_Punto(Punto_Vol(0, 0, 100, 0), -1, false);
  corto.Anyade_Punto(Punto_Vol(0.001, 0, 100, 1), -1, false);
  corto.Recalculate();
  // The track is over 100 m long, so the zero speed below comes from the short time and not from a
  // zero distance.
  ASSERT_GT(corto.Longitud(), 100);
  EXPECT_EQ(0, Global(corto, 127).numero);
}

TEST_F(VolGPSCampos, LineStyleTakesItsNameFromTheStyleList) {
  Vector<DString> nombres(16, 16);
  IDC::RetornaStringTipoLineas(nombres);
  // Style 2 is used further down, so the list needs at least three names.
  ASSERT_GT(nombres.Numero(), 2);
  TVolGPS t(nullptr);
  VectorP<TValCampo> lista(4, 4, true);
  // A field without a list of choices answers false and leaves the list as it was.
  EXPECT_FALSE(t.Get_Lista_Campo(174, lista));
  EXPECT_EQ(0, lista.Numero());
  ASSERT_TRUE(t.Get_Lista_Campo(175, lista));
  ASSERT_EQ(nombres.Numero(), lista.Numero());
  for (int k = 0; k < lista.Numero(); ++k) {
    EXPECT_EQ(k, lista[k].numero);
    EXPECT_STREQ(nombres[k].c_str(), lista[k].texto.c_str());
  }
  t.estilo_linea = 2;
  TValCampo v = Global(t, 175);
  EXPECT_EQ(2, v.numero);
  EXPECT_STREQ(nombres[2].c_str(), v.texto.c_str());
  // An index outside the list has no name and is shown as its number.
  t.estilo_linea = 999;
  EXPECT_STREQ("999", Global(t, 175).texto.c_str());
}

TEST_F(VolGPSCampos, PointFieldsClampTheIndex) {
  TVolGPS t(nullptr);
  TValCampo v;
  // With no points there is no index to clamp to, so even index 0 is refused.
  EXPECT_FALSE(t.Retorna_Val_Campo_Punto(15, 0, v, true, false));
  Llena(t);
  struct {
    int indice, esperado;
  } casos[] = {{-5, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {6, 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.indice);
    ASSERT_TRUE(t.Retorna_Val_Campo_Punto(15, c.indice, v, true, false));
    EXPECT_EQ(c.esperado, v.numero);
    ASSERT_TRUE(t.Retorna_Val_Campo_Punto(2, c.indice, v, true, false));
    // Field 2 is the point's UTC time: the one hour offset set in Llena does not shift it.
    EXPECT_EQ((kt_test::Base_Tiempo() + TDifTemps(100.0 * c.esperado)).Segs1970(), v.numero);
  }
  // A field that is not per point is the whole track's.
  ASSERT_TRUE(t.Retorna_Val_Campo_Punto(116, 1, v, true, false));
  EXPECT_EQ(3, v.numero);
}

TEST_F(VolGPSCampos, DistanceSinceTheLastPointWithLinkedFiles) {
  TVolGPS t(nullptr);
  Llena(t);
  t.Anyade_Punto(Punto_Vol(0.03, 0, 150, 300), -1, false);
  // Llena has already calculated the track, so it is marked as changed before calculating again
  // with the fourth point.
  t.TeModifique();
  t.Recalculate();
  TValCampo v;
  ASSERT_TRUE(t.Retorna_Val_Campo_Punto(1301, 0, v, true, false));
  // Point 0 has nothing before it to measure from, which gives 0 and an empty text.
  EXPECT_EQ(0, v.numero);
  EXPECT_TRUE(v.texto.IsEmpty());
  ASSERT_TRUE(t.Retorna_Val_Campo_Punto(1301, 3, v, true, false));
  EXPECT_NEAR(t.Distancia_En_Indice(3), v.numero, 1e-3);  // from point 0
  // Linking a file to point 1 moves the origin there without a new Recalculate. The distance at
  // point 3 drops from three steps of 0.01 degrees to two.
  t.puntos[1].ficheros = new TContenedor(&t);
  t.puntos[1].ficheros->Anyade("photo.jpg", "", FITX_IMAGEN);
  ASSERT_TRUE(t.Retorna_Val_Campo_Punto(1301, 3, v, true, false));
  EXPECT_NEAR(t.Distancia_En_Indice(3) - t.Distancia_En_Indice(1), v.numero, 1e-3);
}

}  // namespace
