/*
 * Guards the agreement between the code and the language file. The first test fixes the order,
 * titles and letters of the engine's sections; the second loads the shipped file and looks at
 * lines which the code reads by number. Those numbers are positions, so a line inserted or removed
 * in the file would shift the ones after it.
 */
#include <gtest/gtest.h>

#include "IdiomaMotor.hpp"
#include "base/IdiomaDef.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

TEST(IdiomaSecciones, EverySectionHasItsTitleAndLetterInFileOrder) {
  VectorP<TIdiomaSeccion> secciones(30, 10, false);
  Secciones_Idioma_Motor(secciones);
  const char* const titulos[] = {"Windows", "Printer", "Macros", "DodadEDI", "Competicion", "Opciones",
                                 "Menu", "Vuelos", "Rutas", "Mapas", "Balizas", "Comunicaciones",
                                 "Relieves", "Race", "OLC", "TrackServer", "MovingMap", "Graphs",
                                 "VantoQuivetComm", "Layers", "3D", "Fotos", "Video"};
  // Stops the test on a wrong count, before the loop indexes both lists.
  ASSERT_EQ(23, secciones.Numero());
  for (int i = 0; i < 23; ++i) {
    SCOPED_TRACE(titulos[i]);
    EXPECT_STREQ(titulos[i], secciones[i].Titulo());
    // Letters run on from B without a gap: "Windows" is B, "Comunicaciones" at index 11 is M and
    // "Video" at index 22 is X.
    EXPECT_EQ('B' + i, secciones[i].Letra());
  }
}

TEST(IdiomaSecciones, TheShippedFileFillsTheLinesTheDataModelReads) {
  DString error;
  ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  struct {
    // A reference to the global section itself, which Lee_Idioma_Motor has filled above.
    TIdiomaSeccion& seccion;
    int linea;
    const char* conversiones;  // what a format line must hold; null: plain text
  } lineas[] = {
      {Idioma_GPS, 1, nullptr},       {Idioma_GPS, 8, nullptr},       {Idioma_GPS, 52, "s"},
      {Idioma_GPS, 56, nullptr},      {Idioma_GPS, 81, nullptr},      {Idioma_GPS, 82, "s"},
      {Idioma_GPS, 100, nullptr},     {Idioma_GPS, 122, "s"},         {Idioma_Menu, 3, nullptr},
      {Idioma_Menu, 6, nullptr},      {Idioma_Menu, 12, nullptr},     {Idioma_Menu, 16, nullptr},
      {Idioma_Menu, 18, nullptr},     {Idioma_Menu, 32, nullptr},     {Idioma_Menu, 62, nullptr},
      {Idioma_Vuelos, 8, nullptr},    {Idioma_Vuelos, 34, "dss"},     {Idioma_Vuelos, 248, nullptr},
      {Idioma_Vuelos, 252, nullptr},  {Idioma_Vuelos, 296, nullptr},  {Idioma_Mapas, 17, nullptr},
      {Idioma_Opciones, 90, nullptr}, {Idioma_Balizas, 26, nullptr},  {Idioma_Comm, 25, "s"},
  };
  for (auto& l : lineas) {
    SCOPED_TRACE(testing::Message() << l.seccion.Titulo() << " " << l.linea);
    // Ends the test before a line past the end is read.
    ASSERT_LT(l.linea, l.seccion.Numero_Lineas());
    const char* texto = l.seccion[l.linea];
    EXPECT_STRNE("", texto);
    if (l.conversiones) {
      // The text must fit the arguments it is formatted with: "dss" asks for a number followed by
      // two strings, in that order.
      EXPECT_TRUE(Formato_Valido(texto, l.conversiones)) << texto;
    }
  }
  EXPECT_STREQ("&Yes", Idioma_Windows[7]);
  EXPECT_STREQ("&No", Idioma_Windows[8]);
}

}  // namespace
