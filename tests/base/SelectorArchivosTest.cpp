/*
 * Checks the request for a file name with and without a registered chooser. The scripted chooser
 * is in force only while its object lives; it answers each call with the next name of its list and
 * records what was asked.
 */
#include "base/SelectorArchivos.hpp"

#include <gtest/gtest.h>

#include "DialogosGuion.hpp"
#include "base/StringNomFitx.hpp"

namespace {

TEST(SelectorArchivos, HeadlessChooserAnswersCancelled) {
  TStringNomFitx nombre("C:\\tracks\\a.trk");
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_VUELOS, nombre, MODO_GUARDAR, "Save track"));
  EXPECT_STREQ("C:\\tracks\\a.trk", nombre.c_str());
}

TEST(SelectorArchivos, RegisteredChooserGetsTheRequestAndGivesTheName) {
  TStringNomFitx nombre("old.rte");
  {
    kt_test::SelectorArchivosGuion selector({"\\data\\new.rte", ""});
    EXPECT_TRUE(Get_Nombre_Archivo(ARCHIVO_RUTAS, nombre, MODO_ABRIR, nullptr));
    EXPECT_STREQ("\\data\\new.rte", nombre.c_str());
    // The second answer counts as a cancel, and the name chosen before must stay untouched.
    EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_RUTAS, nombre, MODO_GUARDAR, "Save"));
    EXPECT_STREQ("\\data\\new.rte", nombre.c_str());
    ASSERT_EQ(2u, selector.peticiones.size());
    EXPECT_EQ(ARCHIVO_RUTAS, selector.peticiones[0].tipo);
    // The name recorded is the one held before the call replaced it.
    EXPECT_EQ("old.rte", selector.peticiones[0].nombre);
    EXPECT_EQ(MODO_ABRIR, selector.peticiones[0].modo);
    EXPECT_EQ("", selector.peticiones[0].titulo);  // a null title arrives as ""
    EXPECT_EQ(MODO_GUARDAR, selector.peticiones[1].modo);
    EXPECT_EQ("Save", selector.peticiones[1].titulo);
  }
  // The scripted chooser is gone, so the call is cancelled again.
  EXPECT_FALSE(Get_Nombre_Archivo(ARCHIVO_RUTAS, nombre, MODO_ABRIR, nullptr));
}

}  // namespace
