/*
 * Checks the record of one GPS reading and the batch that holds such records. The tests follow a
 * reading from its start values through copying to its transfer into a track point, where flags
 * and the value -1 decide what is overwritten. The last ones cover the batch, which is born with
 * one record, and the marking of the latest record of each mobile by name and time.
 */
#include "gps/DatosGPSActual.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "data/tracks/PuntVol.hpp"

TEST(DatosGPSActual, FreshRecordHoldsTheStartValues) {
  TDatosGPSActual d;
  // No real longitude reaches 200 degrees, so a record without a position can be told from one at
  // 0, 0.
  EXPECT_EQ(200.0, d.Punto.x);
  EXPECT_EQ(0.0f, d.Punto.altura);
  EXPECT_TRUE(d.Hora.Es_NULL());
  EXPECT_TRUE(d.Hora_Valida);
  EXPECT_FALSE(d.Posicion_Valida);
  EXPECT_EQ(-1, d.Num_Satelites);
  EXPECT_EQ(-1.0, d.Velocidad);
  EXPECT_EQ(-1.0, d.Rumbo);
  EXPECT_EQ(-1.0, d.Rumbo_Proa);
  EXPECT_EQ(2, d.Estado);
  EXPECT_EQ(0, d.Diagnostico_Lectura);
  EXPECT_TRUE(d.Ultimo_Del_Movil);
  EXPECT_TRUE(d.Usar_Ultimo);
  const bool flags[] = {d.Diferencial, d.Hay_Vario, d.Hay_Reserva1, d.Hay_Altitud_Baro,
                        d.Hay_Velocidad_Vuelo, d.Hay_Temperatura, d.Hay_Reserva2, d.Hay_Viento,
                        d.Hay_Reserva3, d.Hay_Velocidad_D12, d.Hay_Velocidad_Agua,
                        d.Hay_Temperatura_Agua, d.Hay_Profundidad, d.Hay_Viento_Rel, d.Hay_Rumbo_Proa};
  for (bool f : flags) EXPECT_FALSE(f);
  EXPECT_TRUE(d.Nombre.IsEmpty());
  EXPECT_EQ(0.0, d.HDOP);
}

TEST(DatosGPSActual, AssignmentCopiesEveryField) {
  TDatosGPSActual a;
  a.Punto = TPuntoCoord(2.17, 41.38, 120.5f);
  a.Hora = TTempsUTC(2024, 5, 6, 10, 0, 5);
  a.Nombre = "A";
  a.Sentencias_GSV = "$GPGSV,1";
  a.Texto_Reserva = "event";
  a.Diagnostico_Lectura = 10250;
  a.Valor_Reserva = 7.5;
  a.Hay_Reserva3 = true;
  a.Viento_Rel_Angulo = 1.5;
  a.Hay_Rumbo_Proa = true;
  TDatosGPSActual b;
  b = a;
  EXPECT_EQ(41.38, b.Punto.y);
  EXPECT_EQ(120.5f, b.Punto.altura);
  EXPECT_EQ(a.Hora, b.Hora);
  EXPECT_STREQ("A", b.Nombre.c_str());
  EXPECT_STREQ("$GPGSV,1", b.Sentencias_GSV.c_str());
  EXPECT_STREQ("event", b.Texto_Reserva.c_str());
  EXPECT_EQ(10250, b.Diagnostico_Lectura);
  EXPECT_EQ(7.5, b.Valor_Reserva);
  EXPECT_TRUE(b.Hay_Reserva3);
  EXPECT_EQ(1.5, b.Viento_Rel_Angulo);
  EXPECT_TRUE(b.Hay_Rumbo_Proa);
  TDatosGPSActual c(a);
  EXPECT_STREQ("A", c.Nombre.c_str());
  // Changing the source afterwards shows that the copy holds its own text.
  a.Nombre = "changed";
  EXPECT_STREQ("A", b.Nombre.c_str());
}

TEST(DatosGPSActual, CopyToPointWithoutFlagsTouchesOnlyTheBasics) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(-3.7, 40.4, 655.0f);
  d.Hora = TTempsUTC(2024, 5, 6, 10, 0, 5);
  d.Num_Satelites = 9;
  d.Velocidad = 12.5;
  TPuntVol p;
  // These four values differ from what the record holds, so a field copied without its flag would
  // show.
  p.rumbo = 77.0f;
  p.vario = 1.5f;
  p.velocidad_aire = 20.0f;
  p.temperatura = 290.0f;
  d.Copia_A_Punto(p);
  EXPECT_EQ(-3.7, p.coord.x);
  EXPECT_EQ(655.0f, p.coord.altura);
  EXPECT_EQ(d.Hora, p.tiempo);
  EXPECT_EQ(9, p.satelites);
  EXPECT_EQ(12.5f, p.velocidad);
  EXPECT_EQ(-1000.0f, p.altura_baro);
  EXPECT_EQ(77.0f, p.rumbo);  // Rumbo -1: course kept
  EXPECT_EQ(1.5f, p.vario);
  EXPECT_EQ(20.0f, p.velocidad_aire);
  EXPECT_EQ(290.0f, p.temperatura);
}

TEST(DatosGPSActual, CopyToPointTakesFlaggedValues) {
  TDatosGPSActual d;
  // Course has no flag of its own: a value other than -1 is enough for it to be copied. The record
  // holds radians and the point degrees, so pi / 2 becomes 90.
  d.Rumbo = M_PI / 2;
  d.Hay_Vario = true;
  d.Vario = -2.5;
  d.Hay_Velocidad_Vuelo = true;
  d.Velocidad_Vuelo = 33;
  d.Hay_Altitud_Baro = true;
  d.Altitud_Baro = 1200;
  d.Hay_Temperatura = true;
  d.Temperatura = 280.15;
  TPuntVol p;
  d.Copia_A_Punto(p);
  EXPECT_NEAR(90.0f, p.rumbo, 1e-4);  // [degrees]
  EXPECT_EQ(-2.5f, p.vario);
  EXPECT_EQ(33.0f, p.velocidad_aire);
  EXPECT_EQ(1200.0f, p.altura_baro);
  EXPECT_NEAR(280.15f, p.temperatura, 1e-4);
}

TEST(VecDatosGPSActual, BatchHoldsOneRecordAndTrimsToTheFirst) {
  TVecDatosGPSActual v;
  ASSERT_EQ(1, v.Numero());
  v.Ultimo().Nombre = "first";
  TDatosGPSActual otro;
  otro.Nombre = "second";
  v.Inserta(&otro);
  v.Inserta(&otro);
  EXPECT_STREQ("second", v.Ultimo().Nombre.c_str());
  // Despite its name it keeps the first record: "first", "second", "second" is cut down to
  // "first".
  v.Deja_Ultimo();
  ASSERT_EQ(1, v.Numero());
  EXPECT_STREQ("first", v.Ultimo().Nombre.c_str());
}

namespace {

// Records differ in name, second and usar only, so the second alone decides which one is later.
TDatosGPSActual Registro(const char* nombre, int segundo, bool usar = true) {
  TDatosGPSActual d;
  d.Nombre = nombre;
  d.Hora = TTempsUTC(2024, 5, 6, 10, 0, segundo);
  d.Usar_Ultimo = usar;
  return d;
}

}  // namespace

TEST(MarcaUltimosMoviles, LatestRecordOfEachMobile) {
  struct Caso {
    const char* legend;
    std::vector<TDatosGPSActual> registros;
    // One mark for each record, in the order of registros. The empty name is a mobile like the
    // others, so the own receiver gets its own latest record.
    std::vector<bool> marcados;
  } casos[] = {
      {"two of A and the own receiver",
       {Registro("A", 5), Registro("A", 7), Registro("", 6)},
       {false, true, true}},
      {"later record first in the batch",
       {Registro("A", 9), Registro("A", 7)},
       {true, false}},
      {"equal times keep the later one in the batch",
       {Registro("A", 7), Registro("A", 7)},
       {false, true}},
      {"records not to be used are never marked",
       {Registro("A", 5), Registro("A", 7, false), Registro("B", 1, false)},
       {true, false, false}},
      {"names compare exactly",
       {Registro("a", 5), Registro("A", 4)},
       {true, true}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVecDatosGPSActual v;
    // The batch already holds one record, so the first is assigned and the rest are inserted.
    // Inserting them all would shift each index by one against marcados.
    v.Ultimo() = c.registros[0];
    for (size_t i = 1; i < c.registros.size(); ++i) v.Inserta(&c.registros[i]);
    // A new record starts with Ultimo_Del_Movil true, so the false marks expected below show that
    // the call clears the flag on older and unusable records.
    Marca_Ultimos_Moviles(v);
    for (size_t i = 0; i < c.marcados.size(); ++i) {
      EXPECT_EQ(c.marcados[i], v[static_cast<int>(i)].Ultimo_Del_Movil) << "record " << i;
    }
  }
}
