// The engine's projection catalogue: built empty at library load and
// installed for the geodesy look-ups.
#include <gtest/gtest.h>

#include "geodesy/ListaProyecciones.hpp"

TEST(CatalogoProyecciones, BuiltEmptyAndInstalled) {
  TListaProyecciones* l = Lista_Proyecciones();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Numero(), 0);
  EXPECT_EQ(l->Proyeccion_Tipo(PROY_UTM), nullptr);
}
