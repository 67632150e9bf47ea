// The projection catalogue: built-in prototypes and projection files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "DatumsTest.hpp"
#include "TestSupport.hpp"
#include "base/ErrorQOR.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionTransversalMercator.hpp"
#include "platform/Paths.hpp"

namespace {

// The tests fill a temporary program directory with projection files, build a catalogue from it
// and check what its lookups return. Init reads the built-in prototypes and then the files, so a
// test writes its files before calling Init. The log is read back from the same directory. Two
// tests also install a global pointer to a local object, the log or the catalogue, and take it out
// again before that object dies.
class ListaProyeccionesTest : public kt_test::ConDatums {
protected:
  void SetUp() override {
    kt_test::ConDatums::SetUp();
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir_.path()) + "\\pathmira").c_str());
  }
  // The result of mkdir is ignored because a test may call this several times, and from the second
  // call on the directory already exists.
  void Proyeccion(const char* name, const std::string& text) {
    mkdir((dir_.path() + "/projections").c_str(), 0700);
    kt_test::WriteFile(dir_.file("projections/") + name, text);
  }
  int Lineas_Log() {
    const std::string log = kt_test::ReadFile(dir_.file("kartovel_log.txt"));
    int n = 0;
    for (std::size_t p = log.find("Error reading TM proy: "); p != std::string::npos;
         p = log.find("Error reading TM proy: ", p + 1))
      ++n;
    return n;
  }

  kt_test::TempDir dir_;
};

// Scale, false northing and preferred datum are left out on purpose, so the test that loads this
// text also sees their defaults: 0.9999079, -5316592 and -1.
const char kMiTM[] = "VERSION=1\r\nPROJECTION=Transveral Mercator\r\nNAME=My TM\r\nLON_ORIGIN=-3\r\nFE=500000\r\n";

}  // namespace

TEST_F(ListaProyeccionesTest, BuiltInPrototypes) {
  TListaProyecciones l;
  l.Init();
  ASSERT_EQ(l.Numero(), 20);
  EXPECT_EQ(l.GetEProyeccion(0), PROY_DEFAULT);
  EXPECT_EQ(l.GetEProyeccion(1), PROY_UTM);
  EXPECT_EQ(l.GetEProyeccion(19), PROY_ALBERS);
  EXPECT_EQ(l.Proyeccion_Nombre("utm"), l.Proyeccion_Tipo(PROY_UTM));
  EXPECT_EQ(l.Proyeccion_Nombre("UTM"), l.Proyeccion_Tipo(PROY_UTM));
  EXPECT_EQ(l.Proyeccion_Tipo(PROY_LATLON_GRADOS), nullptr);
  // No prototype has type 13, so the search by type answers -1 instead of a position.
  EXPECT_EQ(l.PosVec_EProyeccion(13), -1);
  EXPECT_EQ(l.Proyeccion_Nombre(nullptr), nullptr);
  EXPECT_TRUE(l.Proyeccion_Con_Sistema_Publico(l.PosVec_EProyeccion(PROY_LAMBERT_II)));
  EXPECT_FALSE(l.Proyeccion_Publica(0, true));
  // Positions run from 0 to 19, so 20 is the first one out of range, and it throws where the
  // lookups by name or type return null.
  EXPECT_THROW(l.NomProyeccion(20), TErrorQOR);
}

TEST_F(ListaProyeccionesTest, ProjectionFileGetsType100AndIsFoundByName) {
  Proyeccion("VantoTMProy_a.dat", kMiTM);
  TListaProyecciones l;
  l.Init();
  ASSERT_EQ(l.Numero(), 21);
  // The file says "My TM", so the match ignores case. The cast gives null both for a missing name
  // and for an object of another class.
  auto* p = dynamic_cast<TProyeccion_TM_File*>(l.Proyeccion_Nombre("my tm"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetTipo(), 100);
  EXPECT_EQ(p->params.lon0, -3.0);
  EXPECT_EQ(p->params.fe, 500000.0);
  EXPECT_EQ(p->params.k0, 0.9999079);
  EXPECT_EQ(p->params.fn, -5316592.0);
  EXPECT_EQ(p->Datum_Preferido(), -1);
}

// Files are numbered in sorted name order; a failing file uses up no number
// and leaves one log line naming it.
TEST_F(ListaProyeccionesTest, BadFilesAreSkippedAndLogged) {
  TRegistra log("kartovel_log.txt");
  TRegistra* const antes = Log_Global();
  Set_Log_Global(&log);
  struct Caso {
    const char* file;
    std::string text;
  } casos[] = {
      {"VantoTMProy_1.dat", "version=1\nNAME=Uno\nPREFERED_DATUM=WGS 84\n"},
      {"VantoTMProy_2.dat", "VERSION=1\nPROJECTION=Transverse Mercator\n"},
      {"VantoTMProy_3.dat", "NAME = X\n"},
      {"VantoTMProy_4.dat", "NAME=Cuatro\n\n\nFN=12.5\n"},
      {"VantoTMProy_5.dat", "PREFERED_DATUM=WGS 84\n"},
      {"VantoTMProy_6.dat", "NAME=Seis\ngarbage\n"},
      {"VantoTMProy_7.dat", ""},
  };
  for (const Caso& c : casos) Proyeccion(c.file, c.text);
  TListaProyecciones l;
  l.Init();
  // The old log goes back before the first ASSERT, since a failed ASSERT leaves the function and
  // destroys the local log.
  Set_Log_Global(antes);
  // Files 1 and 4 load, which makes 20 + 2 = 22 entries; the other five give the five log lines.
  // File 4 gets type 101, right after file 1's 100, although two bad files lie between them.
  ASSERT_EQ(l.Numero(), 22);
  EXPECT_STREQ(l.NomProyeccion(20), "Uno");
  EXPECT_EQ(l.GetEProyeccion(20), 100);
  EXPECT_EQ(l.Proyeccion_Tipo(100)->Datum_Preferido(), 0);
  EXPECT_STREQ(l.NomProyeccion(21), "Cuatro");
  EXPECT_EQ(l.GetEProyeccion(21), 101);
  EXPECT_EQ(Lineas_Log(), 5);
  const std::string texto = kt_test::ReadFile(dir_.file("kartovel_log.txt"));
  EXPECT_NE(texto.find("Error reading TM proy:  "), std::string::npos);
  EXPECT_NE(texto.find("VantoTMProy_3.dat\r\n"), std::string::npos);
}

// TProyeccion builds the catalogue-only types (Lambert ALPS, Dutch grid,
// projection files) from the installed catalogue's prototypes.
TEST_F(ListaProyeccionesTest, TypesFromTheInstalledCatalogue) {
  Proyeccion("VantoTMProy_a.dat", kMiTM);
  TListaProyecciones l;
  l.Init();
  TProyeccion p;
  EXPECT_TRUE(p.SetTipo(PROY_UTM));
  // Init alone does not make the catalogue visible to TProyeccion; this type works only after the
  // Set_Lista_Proyecciones call below.
  EXPECT_FALSE(p.SetTipo(PROY_LAMBERT_ALPS));
  Set_Lista_Proyecciones(&l);
  EXPECT_EQ(Lista_Proyecciones(), &l);
  EXPECT_TRUE(p.SetTipo(PROY_LAMBERT_ALPS));
  EXPECT_EQ(p.GetTipo(), PROY_LAMBERT_ALPS);
  EXPECT_TRUE(p.SetTipo(PROY_HOLANDA));
  EXPECT_TRUE(p.SetTipo(100));
  EXPECT_STREQ(p.Descripcion().c_str(), "My TM meters");
  Set_Lista_Proyecciones(nullptr);
  EXPECT_FALSE(p.SetTipo(101));
}
