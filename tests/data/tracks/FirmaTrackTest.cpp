// The own G line of IGC flight records: signing and checking bytes.
#include "data/tracks/FirmaTrack.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Signs the data in two calls so that the two ways of adding bytes must combine into one stream:
// with an odd size the first half is the shorter. Verifica_Firma_Track later takes the same bytes
// in one piece. The context comes from Crea_Contexto_Firma and is deleted here, after the line has
// been written.
std::string Firma(const std::string& datos) {
  TContextoMD5* c = Crea_Contexto_Firma();
  Anyade_Datos_Firma(c, datos.data(), static_cast<int>(datos.size() / 2));
  Anyade_Datos_Firma_Fichero(c, datos.data() + datos.size() / 2, static_cast<int>(datos.size() - datos.size() / 2));
  DString linea;
  Firma_Track(c, linea);
  delete c;
  return linea.c_str();
}

const std::string kCuerpo = "AXQKtest\r\nHFDTE071024\r\nB1000004123100N00210200EA0000000100\r\n";

TEST(FirmaTrack, LineIsTheTagAnd32UpperCaseDigits) {
  const std::string g = Firma(kCuerpo);
  ASSERT_EQ(9u + 32u, g.size());
  EXPECT_EQ(0, g.compare(0, 9, kEtiquetaFirmaTrack));
  EXPECT_EQ(std::string::npos, g.find_first_not_of("0123456789ABCDEF", 9)) << g;
  EXPECT_EQ(18u, std::strlen(kSalFirmaTrack));
  EXPECT_EQ(std::string::npos, std::string(kSalFirmaTrack).find_first_not_of("0123456789"));
}

TEST(FirmaTrack, Verification) {
  const std::string g = Firma(kCuerpo);
  std::string minusculas = g;
  // Starting at 9 leaves the tag as it is, so the case fails on the digits alone.
  for (size_t i = 9; i < minusculas.size(); i++) minusculas[i] = static_cast<char>(std::tolower(minusculas[i]));
  std::string antigua = g;
  antigua.replace(0, 9, kEtiquetaFirmaTrackAntigua);
  // The digits split over several G lines join up.
  const std::string partida = g.substr(0, 25) + "\r\nG" + g.substr(25);
  std::string cambiado = kCuerpo;
  // Byte 30 is the first latitude digit of the B record (10 bytes of A line, 13 of date line, then
  // "B100000"), so 41 degrees become 91.
  cambiado[30] = '9';
  struct Caso {
    const char* legend;
    std::string datos;
    std::string g;
    bool valida;
  } casos[] = {
      {"unchanged", kCuerpo, g, true},
      {"split over two G lines", kCuerpo, partida, true},
      {"one byte changed", cambiado, g, false},
      {"a line end dropped", kCuerpo.substr(0, kCuerpo.size() - 1), g, false},
      {"lower-case digits", kCuerpo, minusculas, false},
      {"older tag", kCuerpo, antigua, false},
      {"foreign G record", kCuerpo, "GGPSBabelSecurityRecordGuaranteedToFailVALIChecks", false},
      {"empty", kCuerpo, "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(c.valida, Verifica_Firma_Track(c.datos.data(), static_cast<int>(c.datos.size()), c.g.c_str()));
  }
  // Recognising a signature is looser than verifying it: the older tag counts here, though the
  // table above expects its verification to fail. A null text is answered with false.
  EXPECT_TRUE(Tiene_Firma_Track(g.c_str()));
  EXPECT_TRUE(Tiene_Firma_Track(antigua.c_str()));
  EXPECT_FALSE(Tiene_Firma_Track("GGPSBabel"));
  EXPECT_FALSE(Tiene_Firma_Track(nullptr));
}

}  // namespace
