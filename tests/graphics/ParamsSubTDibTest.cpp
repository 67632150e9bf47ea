// The zone request: a copy carries every field, the error text as its own
// characters, so a map can copy a caller's request in and its result out.
#include <gtest/gtest.h>

#include "base/TMatriz3.hpp"
#include "base/vector2D.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/ColorIG.hpp"

namespace {

// Returns the point unchanged with a fixed scale of 2, so a call through a copied pointer can be
// recognised by its result.
bool Coloca(void*, const vector2D& p, vector2D& v, double& escala) {
  v = p;
  escala = 2.0;
  return true;
}

}  // namespace

TEST(ParamsSubTDib, FreshRequestAcceptsLoadingCellsAndHasDrawnNothing) {
  const TParamsSubTDib p;
  EXPECT_TRUE(p.multithread);
  EXPECT_TRUE(p.muestra_progreso);
  EXPECT_EQ(p.modo_resultado, 0);
  // These two defaults are not zero, so a request that was merely zeroed would fail here.
  EXPECT_DOUBLE_EQ(p.completo, 1.0);
  EXPECT_DOUBLE_EQ(p.valor_zona, -1.0);
  EXPECT_FALSE(p.coloca_celdas);
  EXPECT_EQ(p.matriz, nullptr);
  EXPECT_EQ(p.coloca, nullptr);
  EXPECT_TRUE(p.error.IsEmpty());
}

TEST(ParamsSubTDib, CopyCarriesEveryFieldAndItsOwnErrorText) {
  TDibIG dib;
  TColorIG clave(1, 2, 3);
  TMatriz3 m;
  int contexto = 0;
  // The fields pinned by the fresh-request test get values other than their defaults, for instance
  // multithread false instead of true, so a field the copy skips shows up.
  TParamsSubTDib a;
  a.dib = &dib;
  a.palabra1 = 7;
  a.plugin = true;
  a.color_transparente = &clave;
  a.multithread = false;
  a.palabra2 = 9;
  a.error = "first";
  a.completo = 0.25;
  a.modo_resultado = 2;
  a.valor_zona = 3.5;
  a.muestra_progreso = false;
  a.respuesta_plugin = true;
  a.solo_buscar = true;
  a.coloca_celdas = true;
  a.rotacion = 0.3;
  a.escala_vista = 1.5;
  a.escala_estirado = 4.0;
  a.matriz = &m;
  a.coloca = &Coloca;
  a.contexto_coloca = &contexto;

  // Declared first and assigned afterwards, because TParamsSubTDib b = a would run the copy
  // constructor instead of the assignment.
  TParamsSubTDib b;
  b = a;
  // Changing the source after the copy shows whether b holds its own characters.
  a.error = "changed";
  EXPECT_STREQ(b.error.c_str(), "first");
  // Pointers are copied as addresses, so both requests refer to the same image, colour, matrix and
  // context.
  EXPECT_EQ(b.dib, &dib);
  EXPECT_EQ(b.palabra1, 7);
  EXPECT_TRUE(b.plugin);
  EXPECT_EQ(b.color_transparente, &clave);
  EXPECT_FALSE(b.multithread);
  EXPECT_EQ(b.palabra2, 9);
  EXPECT_DOUBLE_EQ(b.completo, 0.25);
  EXPECT_EQ(b.modo_resultado, 2);
  EXPECT_DOUBLE_EQ(b.valor_zona, 3.5);
  EXPECT_FALSE(b.muestra_progreso);
  EXPECT_TRUE(b.respuesta_plugin);
  EXPECT_TRUE(b.solo_buscar);
  EXPECT_TRUE(b.coloca_celdas);
  EXPECT_DOUBLE_EQ(b.rotacion, 0.3);
  EXPECT_DOUBLE_EQ(b.escala_vista, 1.5);
  EXPECT_DOUBLE_EQ(b.escala_estirado, 4.0);
  EXPECT_EQ(b.matriz, &m);
  EXPECT_EQ(b.contexto_coloca, &contexto);
  vector2D v;
  // Starts at 0, so the 2.0 can only come from Coloca.
  double escala = 0;
  ASSERT_TRUE(b.coloca(b.contexto_coloca, vector2D(3, 4), v, escala));
  EXPECT_DOUBLE_EQ(escala, 2.0);

  // Covers the copy constructor, with a source that is itself a copy.
  const TParamsSubTDib c(b);
  EXPECT_STREQ(c.error.c_str(), "first");
  EXPECT_DOUBLE_EQ(c.escala_estirado, 4.0);
}
