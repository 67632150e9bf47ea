// The track's popup commands: the list for each flag combination, and the
// entries of the files linked to the point under the pen or to its segment.
#include <gtest/gtest.h>

#include <string>

#include "../elements/ComandasFalsas.hpp"
#include "IdiomaMotor.hpp"
#include "VolGPSPrueba.hpp"
#include "data/elements/Contenedor.hpp"
#include "services/IdiomaGPS.hpp"

using kt_test::ComandasFalsas;
using kt_test::Punto_Vol;

namespace {

class VolGPSMenu : public kt_test::ConPuntVol {
protected:
  void SetUp() override {
    ConPuntVol::SetUp();
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
    for (int i = 0; i < 5; ++i) t.Anyade_Punto(Punto_Vol(0.001 * i, 0, 100, i), -1, false);
  }

  std::string Menu(bool primero, bool segundo, int punto) {
    ComandasFalsas c;
    EXPECT_TRUE(t.SetMenuPopup(c, primero, segundo, punto));
    return c.Resumen();
  }

  static std::string Titulo(const char* t) { return std::string("[") + t + ":"; }

  TVolGPS t{nullptr};
};

TEST_F(VolGPSMenu, ListPerFlagCombination) {
  const std::string envia = Titulo(Idioma_GPS[96]) + " 756]";
  const std::string tramos = Titulo(Idioma_Vuelos[216]) + " 767 768 769 10]";
  const std::string mas = Titulo(Idioma_Menu[150]);
  ASSERT_NE("[:", mas);
  struct {
    bool primero, segundo;
    std::string esperado;
  } casos[] = {
      {false, false,
       "751* 750 758 759 753 10 755 761 10 10 10 " + envia + " " + tramos + " 10 " + mas + " 786 2206 2207 2209 754]"},
      {true, false, "751* 750 758 759 753 10 755 761 10 10 10 " + envia + " 10 " + mas + " 786 2206 2207 2209 754]"},
      {false, true, "751* 750 758 786 759 753 10 755 123 10 10 10 " + envia + " 10 " + mas + " 2206 2207 2209 754]"},
      {true, true, "751* 750 758 786 759 753 10 755 123 10 10 10 " + envia + " 10 " + mas + " 2206 2207 2209 754]"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.primero) + std::to_string(c.segundo));
    EXPECT_EQ(c.esperado, Menu(c.primero, c.segundo, -1));
  }
}

TEST_F(VolGPSMenu, LinkedFilesOfThePointOrOfItsSegment) {
  t.puntos[1].ficheros = new TContenedor(&t);
  t.puntos[1].ficheros->Anyade("C:\\fotos\\cumbre.jpg", "", FITX_IMAGEN);
  t.puntos[2].tramo = new TDatosTramoTrack;
  t.puntos[2].tramo->ficheros = new TContenedor(&t);
  t.puntos[2].tramo->ficheros->Anyade("C:\\fotos\\a.jpg", "", FITX_IMAGEN);
  t.puntos[2].tramo->ficheros->Anyade("C:\\sonidos\\b.wav", "", FITX_SONIDO);

  const std::string titulo = Idioma_GPS[137];
  auto entradas = [&](int punto) {
    ComandasFalsas c;
    t.SetMenuPopup(c, false, false, punto);
    return c.Entradas();
  };
  // One file of its own: one checked entry naming it.
  auto una = entradas(1);
  ASSERT_EQ(150, una[5].id);
  EXPECT_TRUE(una[5].marcada);
  EXPECT_EQ(titulo + "cumbre.jpg", una[5].texto);
  EXPECT_EQ(10, una[6].id);
  // None of its own, two on the segment's first point: a popup of both.
  for (int punto : {2, 4}) {
    SCOPED_TRACE(punto);
    auto dos = entradas(punto);
    ASSERT_TRUE(dos[5].sublista);
    EXPECT_EQ(titulo, dos[5].texto);
    EXPECT_EQ("150 150", dos[5].sublista->Resumen());
    EXPECT_EQ("a.jpg", dos[5].sublista->Entradas()[0].texto);
    EXPECT_EQ("C:\\fotos\\a.jpg", dos[5].sublista->Entradas()[0].texto2);
    EXPECT_EQ("C:\\sonidos\\b.wav", dos[5].sublista->Entradas()[1].texto2);
  }
  // No point, a point out of range, a point without files.
  for (int punto : {-1, 5, 0}) {
    SCOPED_TRACE(punto);
    EXPECT_EQ(10, entradas(punto)[5].id);
  }
  // An empty container gives an empty popup.
  t.puntos[1].ficheros->Vacia(true);
  auto vacia = entradas(1);
  ASSERT_TRUE(vacia[5].sublista);
  EXPECT_TRUE(vacia[5].sublista->Entradas().empty());
}

}  // namespace
