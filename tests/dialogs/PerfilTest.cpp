// Profile files: round trips in both extensions, the reading rules for
// old versions and odd files (map name on line 1, files ending early, ";"
// comment lines and names holding ';', a huge count), the errors, and the
// purge of missing files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "document/Perfil.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "platform/Paths.hpp"

namespace {

// Tests write profile text or files into a temporary folder, pass them through Lee_Fichero_Perfil
// or Graba_Fichero_Perfil, and compare what the TPerfil then holds. Its lists are flattened into
// single strings, so one comparison checks the number, order and spelling of the names. The
// language file is loaded once for the suite, before any message is compared.
class Perfil : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // An internal name for a file of the temporary folder.
  TStringNomFitx Nombre(const std::string& f) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir.file(f)).c_str());
  }
  TStringNomFitx Escribe(const std::string& f, const std::string& texto) const {
    // Binary mode keeps the "\r\n" of the text as given. The unnamed stream closes at the end of
    // this statement, so the file is complete before its name is returned; a second call with the
    // same name replaces the content.
    std::ofstream(dir.file(f), std::ios::binary) << texto;
    return Nombre(f);
  }
  // A file that exists (its content does not matter here).
  std::string Existe(const std::string& f) const {
    Escribe(f, "x");
    return Nombre(f).c_str();
  }
  // Position -1 appends, which the tests rely on when they compare names in order. The list
  // receives a raw pointer that is not deleted here.
  static void Anyade(VectorP<TStringNomFitx>& l, const std::string& n) {
    l.Inserta_En_VectorP(new TStringNomFitx(n.c_str()), -1);
  }
  // Ends every name with "|", so two names give "a|b|" and an empty list gives "".
  static std::string Nombres(const VectorP<TStringNomFitx>& l) {
    std::string s;
    for (int i = 0; i < l.Numero(); ++i) s += std::string(l[i].c_str()) + "|";
    return s;
  }
  static std::string Mapas(const TPerfil& p) {
    std::string s;
    for (int i = 0; i < p.mapas.Numero(); ++i) s += std::string(p.mapas[i].nombre.c_str()) + "|";
    return s;
  }

  kt_test::TempDir dir;
};

TEST_F(Perfil, RoundTripsInBothExtensionsKeepListsAndViewRectangle) {
  for (const char* ext : {"cjt", "PRF"}) {
    SCOPED_TRACE(ext);
    // The local names get real files because saving drops entries whose file is missing; the
    // remote map needs none.
    TPerfil p;
    // A ';' in a name is no comment in the program's own file.
    const std::string mapa = Existe("m;1.map"), track = Existe("day;2 coast.plt"), wpt = Existe("w.wpt"),
                      dem = Existe("r.dem"), ruta = Existe("r.rte");
    p.mapas.Inserta_En_VectorP(new TFitxPerfil(mapa.c_str()), -1);
    p.mapas.Inserta_En_VectorP(new TFitxPerfil("http://tiles.example/a.ecw"), -1);
    Anyade(p.vuelos, track);
    Anyade(p.balizas, wpt);
    Anyade(p.relieves, dem);
    Anyade(p.rutas, ruta);
    p.rect_vista.p1 = TPuntoCoordE(TPuntoCoord(2.10, 41.30));
    p.rect_vista.p2 = TPuntoCoordE(TPuntoCoord(2.20, 41.40));
    // The corners are assigned directly, so the flag that marks the rectangle as filled has to be
    // set by hand.
    p.rect_vista.rellenado = true;
    const TStringNomFitx fichero = Nombre(std::string("p.") + ext);
    DString error;
    ASSERT_TRUE(Graba_Fichero_Perfil(p, fichero, error)) << error.c_str();
    const std::string bytes = kt_test::ReadFile(dir.file(std::string("p.") + ext));
    EXPECT_EQ(bytes.substr(0, 6), "VOID\r\n");
    // The list counts in this profile are 0, 1 or 2, so an 8 alone on a line can only be the
    // format version.
    EXPECT_NE(bytes.find("\r\n8\r\n"), std::string::npos);

    TPerfil q;
    ASSERT_TRUE(Lee_Fichero_Perfil(q, fichero, error)) << error.c_str();
    EXPECT_EQ(Mapas(q), mapa + "|http://tiles.example/a.ecw|");
    EXPECT_EQ(Nombres(q.vuelos), track + "|");
    EXPECT_EQ(Nombres(q.balizas), wpt + "|");
    EXPECT_EQ(Nombres(q.relieves), dem + "|");
    EXPECT_EQ(Nombres(q.rutas), ruta + "|");
    ASSERT_TRUE(q.hay_vista);
    // The file holds corners as easting, northing and zone, so the degrees come back only
    // approximately; 1e-4 degree is about 11 m of latitude.
    EXPECT_NEAR(q.rect_vista.p1.valor.x, 2.10, 1e-4);
    EXPECT_NEAR(q.rect_vista.p2.valor.y, 41.40, 1e-4);
    EXPECT_TRUE(q.reservado1.IsEmpty());
  }
}

TEST_F(Perfil, OldVersionsAndOddFilesReadAsTheRulesSay) {
  const std::string esquinas = "430000\r\n4582000\r\n31T\r\n431000\r\n4583000\r\n31T\r\n";
  // Values are positional, and rutas stands before balizas: swapping them still compiles. The
  // cases pin what each version adds: version 1 ignores the route list after the corners, version
  // 2 reads it, version 3 also reads a map list, version 6 has a single waypoint line and version
  // 7 a counted list. An unusable corner costs only the view: its three lines are still consumed,
  // so r.rte is found. Ending early, even at once, is a successful read.
  const struct {
    const char* nombre;
    std::string texto;
    const char* mapas;
    const char* vuelos;
    const char* rutas;
    const char* balizas;
    bool vista;
  } casos[] = {
      {"map name on line 1", "a.map\r\n0\r\n0\r\n3\r\n" + esquinas + "0\r\n1\r\nb.map\r\n", "a.map|b.map|", "", "",
       "", true},
      {"ends after the lists", "VOID\r\n2\r\nt1.plt\r\nt2.plt\r\n0\r\n", "", "t1.plt|t2.plt|", "", "", false},
      {"empty file", "", "", "", "", "", false},
      {"version 1", "VOID\r\n0\r\n0\r\n1\r\n" + esquinas + "1\r\nr.rte\r\n", "", "", "", "", true},
      {"version 6: one waypoint line",
       "VOID\r\n0\r\n0\r\n6\r\n" + esquinas + "0\r\n0\r\nVOID\r\nVOID\r\nw.wpt\r\nVOID\r\n0\r\n", "", "", "",
       "w.wpt|", true},
      {"version 7: a counted list",
       "VOID\r\n0\r\n0\r\n7\r\n" + esquinas + "0\r\n0\r\nVOID\r\nVOID\r\n2\r\nw1.wpt\r\nw2.wpt\r\nVOID\r\n0\r\n", "",
       "", "", "w1.wpt|w2.wpt|", true},
      {"a ';' is a character of the name", "VOID\r\n1\r\nt;1.plt\r\n0\r\n", "", "t;1.plt|", "", "", false},
      {"a comment line is skipped", "VOID\r\n1\r\n; note\r\nt.plt\r\n0\r\n", "", "t.plt|", "", "", false},
      {"a bad corner", "VOID\r\n0\r\n0\r\n2\r\nx\r\ny\r\nz\r\n430000\r\n4582000\r\n31T\r\n1\r\nr.rte\r\n", "", "",
       "r.rte|", "", false},
      {"a huge count stops at the end", "VOID\r\n2000000000\r\nt.plt\r\n", "", "t.plt|", "", "", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A new profile for each case, so no list carries over from the one before.
    TPerfil p;
    DString error;
    ASSERT_TRUE(Lee_Fichero_Perfil(p, Escribe("x.cjt", c.texto), error)) << error.c_str();
    EXPECT_EQ(Mapas(p), c.mapas);
    EXPECT_EQ(Nombres(p.vuelos), c.vuelos);
    EXPECT_EQ(Nombres(p.rutas), c.rutas);
    EXPECT_EQ(Nombres(p.balizas), c.balizas);
    EXPECT_EQ(p.hay_vista, c.vista);
  }
}

// A ';' after a value starts a comment on every line that names no file
// (counts, version, corners, reserved texts), while the file names beside
// them keep theirs: each line with a comment reads as the file without one.
TEST_F(Perfil, CommentsAfterValuesDropWhileNamesKeepTheirSemicolon) {
  // A whole version 8 file, one element per line. The casos below refer to these lines by index,
  // so inserting an element shifts every index after it.
  const std::vector<std::string> lineas = {
      "a;0.map", "1", "t;1.plt", "1", "r;1.dem", "8", "430000", "4582000", "31T", "431000", "4583000", "31T",
      "1", "r;2.rte", "1", "m;1.map", "one", "two", "1", "w;1.wpt", "three", "1", "e;1.txt", "four"};
  const struct {
    const char* legend;
    size_t linea;
  } casos[] = {
      {"track count", 1},          {"elevation model count", 3}, {"version", 5},
      {"first corner's easting", 6}, {"first corner's zone", 8},    {"second corner's northing", 10},
      {"route count", 12},          {"map count", 14},            {"reserved text 1", 16},
      {"reserved text 2", 17},      {"waypoint file count", 18},  {"reserved text 3", 20},
      {"extra file count", 21},     {"reserved text 4", 23},
  };
  // Writes the file with a comment on one line only and joins everything read into one string, so
  // a value lost or shifted to another field changes the result.
  auto lee = [&](size_t comentada) {
    std::string texto;
    for (size_t i = 0; i < lineas.size(); ++i) texto += lineas[i] + (i == comentada ? " ; note\r\n" : "\r\n");
    TPerfil p;
    DString error;
    EXPECT_TRUE(Lee_Fichero_Perfil(p, Escribe("c.cjt", texto), error)) << error.c_str();
    std::string extras;
    for (int i = 0; i < p.extras.Numero(); ++i) extras += std::string(p.extras[i].c_str()) + "|";
    DString corners;
    corners.Dsprintf("%d %.6f %.6f %.6f %.6f", p.hay_vista ? 1 : 0, p.rect_vista.p1.valor.x, p.rect_vista.p1.valor.y,
                     p.rect_vista.p2.valor.x, p.rect_vista.p2.valor.y);
    return Mapas(p) + " " + Nombres(p.vuelos) + " " + Nombres(p.relieves) + " " + Nombres(p.rutas) + " " +
           Nombres(p.balizas) + " " + extras + " " + corners.c_str() + " " + p.reservado1.c_str() + "|" +
           p.reservado2.c_str() + "|" + p.reservado3.c_str() + "|" + p.reservado4.c_str();
  };
  // An index past the last line matches none, which gives the reading without comments.
  const std::string sin = lee(lineas.size());
  // The first " 1 " is the view flag that opens the corner text, so the part before it is the
  // lists alone. Without a view the flag would be 0 and the comparison would fail.
  EXPECT_EQ(sin.substr(0, sin.find(" 1 ")),
            "a;0.map|m;1.map| t;1.plt| r;1.dem| r;2.rte| w;1.wpt| e;1.txt|");
  EXPECT_NE(sin.find("one|two|three|four"), std::string::npos) << sin;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(lee(c.linea), sin);
  }
}

TEST_F(Perfil, ErrorsNameTheFormatTheMissingFileAndANewerVersion) {
  TPerfil p;
  DString error;
  // The content is acceptable, so only the extension can cause the refusal.
  const TStringNomFitx txt = Escribe("p.txt", "VOID\r\n");
  EXPECT_FALSE(Lee_Fichero_Perfil(p, txt, error));
  EXPECT_EQ(std::string(error.c_str()), std::string("Unknown file format: ") + txt.c_str());

  error.Vacia();
  const TStringNomFitx falta = Nombre("none.prf");
  EXPECT_FALSE(Lee_Fichero_Perfil(p, falta, error));
  // The message shows the name in its display form, so the search uses that form too.
  EXPECT_NE(std::string(error.c_str()).find(Nombre_Mostrado(falta.c_str()).c_str()), std::string::npos) << error.c_str();

  error.Vacia();
  // The version follows the track and elevation lists, so t.plt is already in the profile when the
  // 9 is refused.
  EXPECT_FALSE(Lee_Fichero_Perfil(p, Escribe("n.cjt", "VOID\r\n1\r\nt.plt\r\n0\r\n9\r\n"), error));
  EXPECT_STREQ(error.c_str(), Idioma_GPS[49]);
  EXPECT_EQ(Nombres(p.vuelos), "t.plt|");  // what was read before stays
}

TEST_F(Perfil, SavingPurgesMissingFilesButKeepsRemoteMapsEvenWhenTheNameIsRefused) {
  TPerfil p;
  const std::string mapa = Existe("m.map");
  for (const std::string& m : {mapa, std::string(Nombre("gone.map").c_str()), std::string("http://a/b.map"),
                               std::string("ecwp://c/d.ecw")})
    p.mapas.Inserta_En_VectorP(new TFitxPerfil(m.c_str()), -1);
  Anyade(p.vuelos, Nombre("gone.plt").c_str());
  Anyade(p.extras, Nombre("gone.txt").c_str());
  DString error;
  const TStringNomFitx txt = Nombre("p.txt");
  // The extension is refused, yet the purge has already changed the caller's profile: gone.map and
  // gone.plt are out although nothing was saved.
  EXPECT_FALSE(Graba_Fichero_Perfil(p, txt, error));
  EXPECT_EQ(std::string(error.c_str()), std::string("Unknown file format: ") + txt.c_str());
  EXPECT_EQ(Mapas(p), mapa + "|http://a/b.map|ecwp://c/d.ecw|");
  EXPECT_EQ(p.vuelos.Numero(), 0);
  // The extra files are not purged, so the missing gone.txt stays listed.
  EXPECT_EQ(p.extras.Numero(), 1);
}

}  // namespace
