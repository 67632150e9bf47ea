// The scale ladder of scale fields: the whole list for one view and field,
// the texts of single levels, the reversed comparison and the edge scales.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "base/ValCampo.hpp"
#include "dialogs/options/NivelesEscala.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/IDCvar.hpp"

namespace {

// A view transform of a fixed scale [pixels per metre].
class VistaEscala : public TInterfaceGraficoCVAR {
 public:
  explicit VistaEscala(double e) : e_(e) {}
  // The scale under test is whatever the constructor was given, so the ladder depends on no real
  // map view.
  double Escala() const override { return e_; }

 private:
  double e_;
};

// Reads the engine's language once for the suite, because both the code under test and the
// expected texts take their words from Idioma_GPS.
class NivelesEscala : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // Built on each call, since the language table is filled only in SetUpTestSuite; a static string
  // would be made too early.
  static std::string Mas() { return std::string(" (") + Idioma_GPS[145] + ")"; }
  static std::string Menos() { return std::string(" (") + Idioma_GPS[144] + ")"; }
};

TEST_F(NivelesEscala, OneViewAndAFieldWithoutValue) {
  // 0.4 px/m: the view shows 2.5 m per pixel.
  const VistaEscala vista(0.4);
  VectorP<TValCampo> lista(10, 100, true);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int indice = -1;
  Rellena_Niveles_Escala(vista, lista, indice, 0.0, false);
  struct Esperado {
    double valor;
    std::string texto;
  };
  // The "no value" entry, the view's own scale, then twelve levels from coarse to fine. Metres per
  // pixel are the scale divided by 10000: 50000 gives 5, coarser than the view's 2.5, so it ends
  // in Menos(); 20000 gives 2, finer, so it ends in Mas().
  const std::vector<Esperado> esperados = {
      {0.0, Idioma_GPS[143]},
      {2.5, std::string("2 m/pix   ") + Idioma_GPS[185]},
      {5000000, "500 m/pix   1:5000000" + Menos()},
      {2000000, "200 m/pix   1:2000000" + Menos()},
      {1000000, "100 m/pix   1:1000000" + Menos()},
      {500000, "50 m/pix   1:500000" + Menos()},
      {200000, "20 m/pix   1:200000" + Menos()},
      {100000, "10 m/pix   1:100000" + Menos()},
      {50000, "5 m/pix   1:50000" + Menos()},
      {20000, "2 m/pix   1:20000" + Mas()},
      {10000, "1.00 m/pix   1:10000" + Mas()},
      {5000, "0.50 m/pix   1:5000" + Mas()},
      {2000, "0.20 m/pix   1:2000" + Mas()},
      {1000, "0.10 m/pix   1:1000" + Mas()},
  };
  // Must stop here on a mismatch, because the loop indexes the expected rows by the list's own
  // count.
  ASSERT_EQ(lista.Numero(), static_cast<int>(esperados.size()));
  EXPECT_EQ(indice, 0);
  for (int i = 0; i < lista.Numero(); i++) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(lista[i].numero, esperados[i].valor);
    EXPECT_EQ(std::string(lista[i].texto.c_str()), esperados[i].texto);
    EXPECT_EQ(lista[i].dib, nullptr);
  }
  // Filling again starts over.
  Rellena_Niveles_Escala(vista, lista, indice, 0.0, false);
  EXPECT_EQ(lista.Numero(), static_cast<int>(esperados.size()));
}

TEST_F(NivelesEscala, TheFieldsValueComesSecondAndIsCurrent) {
  const VistaEscala vista(0.4);
  VectorP<TValCampo> lista(10, 100, true);
  int indice = -1;
  // A field value of 3.0 adds one entry to the fourteen and makes it current. 3 m per pixel is
  // 1:30000, and as 3 is above the view's 2.5 it counts as less detail.
  Rellena_Niveles_Escala(vista, lista, indice, 3.0, false);
  ASSERT_EQ(lista.Numero(), 15);
  EXPECT_EQ(indice, 1);
  EXPECT_DOUBLE_EQ(lista[1].numero, 3.0);
  EXPECT_EQ(std::string(lista[1].texto.c_str()), "3 m/pix   1:30000" + Menos());
  Vacia_Valores(lista);
  EXPECT_EQ(lista.Numero(), 0);
}

TEST_F(NivelesEscala, LevelTexts) {
  struct Caso {
    const char* legend;
    int s;
    double r;
    bool invertido, corto;
    std::string texto;
  };
  // The level s / 10000 is compared with r, both in metres per pixel: 1000 gives 0.10, finer than
  // 2.5, so Mas(), or Menos() when reversed. 10000 against 1.0 is a tie and takes Menos(). The
  // short form drops both the scale and the comparison: 25000 is 2.5, printed as 2.
  const Caso casos[] = {
      {"finest level", 1000, 2.5, false, false, "0.10 m/pix   1:1000" + Mas()},
      {"reversed swaps", 1000, 2.5, true, false, "0.10 m/pix   1:1000" + Menos()},
      {"coarse reversed", 50000, 2.5, true, false, "5 m/pix   1:50000" + Mas()},
      {"equal to the reference is less detail", 10000, 1.0, false, false, "1.00 m/pix   1:10000" + Menos()},
      {"no reference", 1000, 1e-5, false, false, "0.10 m/pix   1:1000"},
      {"short form", 25000, 2.5, false, true, std::string("2 m/pix   ") + Idioma_GPS[185]},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Starts with old text, so a call that appended instead of replacing would fail.
    DString t("old");
    Texto_Nivel_Escala(c.s, t, c.r, c.invertido, c.corto);
    EXPECT_EQ(std::string(t.c_str()), c.texto);
  }
}

TEST_F(NivelesEscala, TinyViewScalesAreNotInverted) {
  struct Caso {
    const char* legend;
    double escala;  // [px/m]
    double vista;   // [m/pixel] of the view's own entry
    std::string comparacion_1_1000;
  };
  const Caso casos[] = {
      // 1e-6 px/m stays 1e-6 as the reference: below 1e-5, no comparison.
      {"1e-6 is used as it is", 1e-6, 1e-6, ""},
      // Just above: inverted to about 1e6 m/pixel, far coarser than 1:1000.
      {"above 1e-6 is inverted", 1.000001e-6, 1.0 / 1.000001e-6, Mas()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    VectorP<TValCampo> lista(10, 100, true);
    int indice = -1;
    Rellena_Niveles_Escala(VistaEscala(c.escala), lista, indice, 0.0, false);
    // Without a field value there are fourteen entries: index 1 is the view's own scale and index
    // 13 the finest level, 1:1000.
    ASSERT_EQ(lista.Numero(), 14);
    EXPECT_DOUBLE_EQ(lista[1].numero, c.vista);
    EXPECT_EQ(std::string(lista[13].texto.c_str()), "0.10 m/pix   1:1000" + c.comparacion_1_1000);
  }
}

}  // namespace
