// Glider polars: the fit against the parabola the five points of the
// shipped default polar lie on, the reading rules (skipped first line,
// ignored lines, stable sort), the exact bytes written, the missing-file
// error, a fit on collinear points, the default polar and its new names.
#include "movingmap/polar/Polar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "platform/Paths.hpp"

namespace {

namespace fs = std::filesystem;

class Polares : public testing::Test {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    exe_ = TStringNomFitx::Ret_Path_Exe();
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\prog").c_str());
    fs::create_directories(fs::path(dir_.path()) / "polars");
  }
  void TearDown() override { TStringNomFitx::Set_Path_Exe(exe_.c_str()); }

  // Writes `texto` as dir/nombre and reads it as a polar.
  bool Lee(TPolar& p, const std::string& texto, const char* nombre = "p.pol") {
    const std::string f = dir_.path() + "/" + nombre;
    kt_test::WriteFile(f, texto);
    DString error;
    return p.Lee(TStringNomFitx(kt_platform::FromSystemPath(f).c_str()), error, nullptr);
  }
  static std::vector<std::pair<double, double>> Puntos(TPolar& p) {
    std::vector<std::pair<double, double>> r;
    for (int i = 0; i < p.puntos.Numero(); i++) r.emplace_back(p.puntos[i].velocidad, p.puntos[i].sink);
    return r;
  }

  kt_test::TempDir dir_;
  DString exe_;
};

}  // namespace

// The points lie on y = 0.01 v² - 0.3 v + 3.25: minimum sink 1.0 at 15,
// best glide at sqrt(325) = 18.0278 with 18.0278 / 1.0917 = 16.514.
TEST_F(Polares, FitOfTheDefaultPolar) {
  TPolar p;
  ASSERT_TRUE(Lee(p, kt_test::ReadFile(kt_test::ResourcePath("polars/sport2_paraglider.POL"))));
  auto* f = dynamic_cast<TFormulaParabolica*>(p.formula);
  ASSERT_NE(f, nullptr);
  EXPECT_NEAR(0.01, f->a, 1e-9);
  EXPECT_NEAR(-0.3, f->b, 1e-9);
  EXPECT_NEAR(3.25, f->c, 1e-9);
  EXPECT_NEAR(15.0, p.velocidad_sink_minimo, 1e-9);
  EXPECT_NEAR(1.0, p.sink_minimo, 1e-9);
  EXPECT_NEAR(std::sqrt(325.0), p.velocidad_mejor_planeo, 1e-9);
  EXPECT_NEAR(16.51, p.mejor_planeo, 0.005);
  EXPECT_NEAR(2.0, f->Evalua(25), 1e-9);
  EXPECT_FALSE(p.Modificado());
  EXPECT_EQ(TIPO_POLAR, p.tipo);
}

TEST_F(Polares, ReadingRules) {
  struct Caso {
    const char* que;
    std::string texto;
    std::vector<std::pair<double, double>> puntos;
  };
  const Caso casos[] = {
      {"any order comes out sorted, equal speeds in file order",
       "version=1\r\nPoint=30,3,0\r\nPoint=20,2.5,0\r\nPoint=10,1,0\r\nPoint=20,2.0,1\r\nPoint=20,2.2,0\r\n",
       {{10, 1}, {20, 2.5}, {20, 2.0}, {20, 2.2}, {30, 3}}},
      {"the first line is skipped whatever it holds", "Point=5,1,0\nPoint=10,1,0\n", {{10, 1}}},
      {"two numbers and a longer key are ignored", "v\nPoint=10,1\nPoints=11,1,0\nPoint=12,1.5,0\n", {{12, 1.5}}},
      {"blank lines and comments", "v\n\n   \n; x\nPoint=10,1,0 ; y\n", {{10, 1}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    TPolar p;
    ASSERT_TRUE(Lee(p, c.texto));
    EXPECT_EQ(c.puntos, Puntos(p));
  }
}

TEST_F(Polares, WritesTheCommittedFixtureAndReadsItBack) {
  const std::string fixture = kt_test::ReadFile(kt_test::ResourcePath("polars/sport2_paraglider.POL"));
  TPolar p;
  // Out of order on purpose: the writer writes the sorted list.
  ASSERT_TRUE(Lee(p, "version=1\nPoint=30,3.25,0\nPoint=10,1.25,0\nPoint=25,2,0\nPoint=15,1,0\nPoint=20,1.25,0\n"));
  p.TeModifique();
  const std::string salida = dir_.path() + "/salida.pol";
  p.nombre = kt_platform::FromSystemPath(salida).c_str();
  DString error;
  ASSERT_TRUE(p.Gravate(error, nullptr)) << error.c_str();
  EXPECT_FALSE(p.Modificado());
  EXPECT_EQ(fixture, kt_test::ReadFile(salida));
  TPolar q;
  ASSERT_TRUE(Lee(q, fixture));
  EXPECT_EQ(Puntos(p), Puntos(q));
}

TEST_F(Polares, Failures) {
  // A missing file: "DodadEDI" line 50 with the name.
  TPolar p;
  DString error;
  EXPECT_FALSE(p.Lee(TStringNomFitx("no_such.pol"), error, nullptr));
  EXPECT_NE(nullptr, std::strstr(error.c_str(), "no_such.pol")) << error.c_str();
  EXPECT_NE(nullptr, std::strstr(error.c_str(), "cannot be opened")) << error.c_str();
  // A name not found as given is looked for in the program's "polars".
  kt_test::WriteFile(dir_.path() + "/polars/solo.pol", "v\nPoint=1,1,0\n");
  EXPECT_TRUE(p.Lee(TStringNomFitx("solo.pol"), error, nullptr));
  EXPECT_EQ(1, p.puntos.Numero());
  // A file that cannot be created: line 51.
  p.nombre = kt_platform::FromSystemPath(dir_.path() + "/no/such/folder/x.pol").c_str();
  EXPECT_FALSE(p.Gravate(error, nullptr));
  EXPECT_NE(nullptr, std::strstr(error.c_str(), "cannot be created")) << error.c_str();

  struct Caso {
    const char* que;
    const char* texto;
  };
  const Caso sin_formula[] = {
      {"three points on a line", "v\nPoint=10,1,0\nPoint=20,2,0\nPoint=30,3,0\n"},
      {"two points", "v\nPoint=10,1,0\nPoint=20,2,0\n"},
      {"three points at one speed", "v\nPoint=10,1,0\nPoint=10,2,0\nPoint=10,3,0\n"},
  };
  for (const Caso& c : sin_formula) {
    SCOPED_TRACE(c.que);
    TPolar q;
    ASSERT_TRUE(Lee(q, c.texto));
    EXPECT_EQ(nullptr, q.formula);
    EXPECT_EQ(-1.0, q.velocidad_sink_minimo);
    EXPECT_EQ(-1.0, q.sink_minimo);
    EXPECT_EQ(-1.0, q.velocidad_mejor_planeo);
    EXPECT_EQ(-1.0, q.mejor_planeo);
  }
  // A failed fit after a good one keeps the earlier results.
  TPolar r;
  ASSERT_TRUE(Lee(r, kt_test::ReadFile(kt_test::ResourcePath("polars/sport2_paraglider.POL"))));
  ASSERT_TRUE(Lee(r, sin_formula[0].texto));
  EXPECT_EQ(nullptr, r.formula);
  EXPECT_NEAR(15.0, r.velocidad_sink_minimo, 1e-9);
}

TEST_F(Polares, DefaultPolarAndNewNames) {
  EXPECT_EQ(nullptr, GetDefaultPolar(false));
  const DString antes = config_global.Default_Polar.Copia();
  config_global.Default_Polar = "missing.POL";
  EXPECT_EQ(nullptr, GetDefaultPolar(true));  // a later call tries again
  fs::copy_file(kt_test::ResourcePath("polars/sport2_paraglider.POL"),
                fs::path(dir_.path()) / "polars" / "sport2_paraglider.POL");
  config_global.Default_Polar = "sport2_paraglider.POL";
  TPolar* d = GetDefaultPolar(true);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(5, d->puntos.Numero());
  EXPECT_EQ(d, GetDefaultPolar(false));
  config_global.Default_Polar = antes.c_str();

  // New names: "polarN.pol" in the program's "polars", not yet used.
  kt_test::WriteFile(dir_.path() + "/polars/polar1.pol", "x");
  TPolar n;
  n.Set_Default_New_Name();
  const std::string nombre = n.nombre.c_str();
  EXPECT_NE(std::string::npos, nombre.find("\\polars\\polar")) << nombre;
  EXPECT_EQ(".pol", nombre.substr(nombre.size() - 4));
  EXPECT_FALSE(fs::exists(kt_platform::ToSystemPath(nombre.c_str())));
}
