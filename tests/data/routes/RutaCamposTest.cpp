// Route fields and point fields, field edits, the popup menu and the hint
// (with a fake of the device code's leg hint).
#include <gtest/gtest.h>

#include <string>

#include "RutaPrueba.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "data/elements/ComandasFalsas.hpp"

namespace {

using kt_test::kMetrosGrado;
using kt_test::kTramo;

// Checks how a route shows itself to the user and takes edits: field values with their texts,
// field lists, changes by field code, the popup menu and the hint. SetUp builds the shared route,
// four points going due north in steps of 0.01 degrees with uneven altitudes, and most expected
// numbers derive from it. The leg hint comes from a globally registered service, which the last
// test replaces and then puts back.
class RutaCampos : public kt_test::ConRutas {
protected:
  void SetUp() override {
    ConRutas::SetUp();
    // The fractions matter: from 900.2 to 900.9 there are 0.7 m of climb but 0 whole metres, and
    // from 1000.7 to 900.2 whole metres give a drop of 100, not 100.5.
    const float alturas[] = {1000.7f, 900.2f, 900.9f, 1400};
    for (int i = 0; i < 4; ++i) Punto(r, i == 2 ? "Col" : "p", 0, i * 0.01, alturas[i]);
    r.nombre = "C:\\routes\\alps.rte";
  }
  TRuta r;
};

TEST_F(RutaCampos, RouteFields) {
  // The route must be made a FAI triangle first, because fields 1207 and 1208 are expected below
  // with that kind set.
  r.Modifica_Campo_Global(CAMPO_RUTA_FAI, nullptr, 1);
  const struct {
    int campo;
    double numero;
  } casos[] = {
      {119, 1400},          {121, 900.2f},          {122, 1400 - 1000.7f},
      {123, 1400 - 900.2f}, {124, (900.9f - 900.2f) + (1400 - 900.9f)},
      {1202, 3 * kTramo},   {1204, 0xFF0000},       {1205, 1},
      {1206, -1},           {1208, 3 * kTramo - 2500 - 2500 - 2 * 800},
  };
  // Field 124 adds up the climbs only, 0.7 + 499.1 = 499.8, and leaves out the first drop. Field
  // 123, highest less lowest, gives the same here because the route climbs from its lowest point
  // to the end.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    TValCampo v;
    ASSERT_TRUE(r.Retorna_Val_Campo_Global(c.campo, v, true, false));
    EXPECT_NEAR(v.numero, c.numero, 0.01);
    EXPECT_FALSE(v.texto.IsEmpty()) << "the formatter wrote the text";
  }
  TValCampo v;
  ASSERT_TRUE(r.Retorna_Val_Campo_Global(1201, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "alps.rte");
  ASSERT_TRUE(r.Retorna_Val_Campo_Global(1207, v, true, false));
  EXPECT_EQ(v.numero, 1);
  EXPECT_STREQ(v.texto.c_str(), "FAI Triangle");
  // 1305 is a point field, the name in the next tests, so the route itself rejects it and leaves
  // an error text in the value.
  EXPECT_FALSE(r.Retorna_Val_Campo_Global(1305, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "Internal Error");
}

TEST_F(RutaCampos, FieldListsAndEditableFields) {
  TCampos c;
  r.Obten_Campos_Props(c);
  std::string lista;
  for (int i = 0; i < c.Numero(); ++i) lista += std::to_string(c[i].codigo) + " ";
  EXPECT_EQ(lista, "1201 1202 1203 1204 1205 1206 119 121 122 123 124 1207 ");
  r.tipo_fai = RUTA_FAI_TRIANGULO;
  TCampos fai;
  r.Obten_Campos_Props(fai);
  // Field 1208 joins the list only for a FAI triangle, and at its end.
  EXPECT_EQ(fai[fai.Numero() - 1].codigo, 1208);
  for (int campo : {1204, 1205, 1207}) EXPECT_TRUE(r.Campo_Global_Editable(campo)) << campo;
  for (int campo : {1201, 1206, 1208}) EXPECT_FALSE(r.Campo_Global_Editable(campo)) << campo;
  VectorP<TValCampo> valores(4, 4, true);
  ASSERT_TRUE(r.Get_Lista_Campo(1207, valores));
  ASSERT_EQ(valores.Numero(), 2);
  EXPECT_STREQ(valores[0].texto.c_str(), "No FAI route");
  EXPECT_EQ(valores[1].numero, 1);
  EXPECT_STREQ(valores[1].texto.c_str(), "FAI Triangle");
  EXPECT_FALSE(r.Get_Lista_Campo(1205, valores));
}

TEST_F(RutaCampos, PointFields) {
  const struct {
    const char* legend;
    int punto, campo;
    bool respuesta;
    double numero;
  } casos[] = {
      {"altitude", 1, 6, true, 900.2f},
      {"no leg into point 0", 0, 1301, false, 0},
      {"leg into point 2", 2, 1301, true, kTramo},
      {"from the start", 3, 1302, true, 3 * kTramo},
      {"no bearing into point 0", 0, 1303, false, 0},
      {"number, not formatted", 2, 1304, false, 3},
      {"glide ratio of 100 m lost", 1, 1307, true, kTramo / -100},
      {"glide ratio under 1 m of whole metres", 2, 1307, true, 0},
      {"glide ratio of point 0", 0, 1307, true, 0},
      {"the point's own field: radius", 1, 1401, true, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TValCampo v;
    // A false answer does not mean an empty value: field 1304 returns false and still sets the
    // number 3 and the text "3" for point 2.
    EXPECT_EQ(r.Retorna_Val_Campo_Baliza(c.punto, c.campo, v, true, false), c.respuesta);
    // The glide ratio divides by the altitude change in whole metres: 900 - 1000 = -100 for point
    // 1. For point 2 it is 900 - 900 = 0, and the value is 0 instead of a division by zero.
    EXPECT_NEAR(v.numero, c.numero, 0.01);
  }
  TValCampo v;
  r.Retorna_Val_Campo_Baliza(2, 1304, v, true, false);
  EXPECT_STREQ(v.texto.c_str(), "3");
  ASSERT_TRUE(r.Retorna_Val_Campo_Baliza(2, 1305, v, true, false));
  EXPECT_STREQ(v.texto.c_str(), "Col");
  ASSERT_TRUE(r.Retorna_Val_Campo_Baliza(1, 1303, v, true, false));
  EXPECT_NEAR(v.numero, 2 * 3.14159265358979, 1e-6) << "due north is 2 pi";
  EXPECT_FALSE(r.Retorna_Val_Campo_Baliza(1, 99999, v, true, false));
}

TEST_F(RutaCampos, EditsChangeTheRouteAndItsLegs) {
  // Leg 0 needs a line of its own here, to show that colour and width edits also reach the leg's
  // style.
  r.Pon_Polilinea_Tramo(Polilinea({{0, 0}, {0.001, 0.005}, {0, 0.01}}), 0);
  // Clears the modified mark left by building the route, so that only the edits below can set it.
  r.TeGuarde();
  r.Modifica_Campo_Global(1206, "7", 7);
  EXPECT_FALSE(r.Modificado()) << "field 1206 is not editable";
  EXPECT_EQ(r.valor_tramo, -1.0f);
  // The colour is taken from the text, since the number passed is 0.
  r.Modifica_Campo_Global(CAMPO_RUTA_COLOR, "255", 0);
  EXPECT_EQ(r.color, 255u);
  EXPECT_EQ(r.Polilinea_Tramo(0)->atributos->color_borde, 255u);
  EXPECT_TRUE(r.Modificado());
  // The width is taken from the number, as the text is empty, and is cut to a whole number: 3.9
  // gives 3.
  r.Modifica_Campo_Global(CAMPO_RUTA_ANCHO, "", 3.9);
  EXPECT_EQ(r.ancho_linea, 3);
  EXPECT_EQ(r.Polilinea_Tramo(0)->atributos->ancho_minimo, 3);
}

TEST_F(RutaCampos, PopupMenu) {
  const struct {
    bool vista;
    std::string esperado;
  } casos[] = {
      {false, "851 860 866 852 10 10 850* 871 10 [E96: 855] [H150: 854 861 862 870 872 856] 10 853"},
      {true, "851* 860 866 852 10 123 10 871 10 [E96: 855] [H150: 854 861 862 870 872] 10 853"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.vista);
    kt_test::ComandasFalsas comandas;
    EXPECT_TRUE(r.SetMenuPopup(comandas, false, c.vista, 0));
    std::string esperado = c.esperado;
    // The marks stand for submenu titles, filled in from the language tables so that the expected
    // string holds no fixed title. A mark missing from the string would make replace throw.
    auto sustituye = [&esperado](const std::string& marca, const char* texto) {
      esperado.replace(esperado.find(marca), marca.size(), texto);
    };
    sustituye("E96", Idioma_GPS[96]);
    sustituye("H150", Idioma_Menu[150]);
    EXPECT_EQ(comandas.Resumen(), esperado);
  }
}

// The device code's leg hint, recorded.
class TramoFalso : public TServiciosRuta {
public:
  // Appends to the text, which already holds the route's name and a line break when the hint asks
  // for the leg.
  void Texto_Tramo_Ruta(const TBaliza& a, const TBaliza& b, DString& texto) override {
    texto << a.nom << "->" << b.nom;
  }
};

TEST_F(RutaCampos, HintOfTheRouteAndOfALeg) {
  TramoFalso falso;
  // The registration is global and falso is a local object, so the previous service must be put
  // back before the test ends. The checks in between are EXPECTs, which do not return early on a
  // failure.
  TServiciosRuta* antes = Registra_Servicios_Ruta(&falso);
  DString t;
  // Mode -2 means leg 1, from point 1 "p" to point 2 "Col"; leg 2 would read "Col->p".
  r.Hint_Elemento(t, -2);
  EXPECT_STREQ(t.c_str(), "alps.rte\r\np->Col");
  // None of these names a leg: four points have legs 0 to 2, the modes -1 to -3, so -4 is already
  // past the end. The hint falls back to name and length.
  for (int modo : {0, 5, -30000, -4, -99}) {
    SCOPED_TRACE(modo);
    r.Hint_Elemento(t, modo);
    const std::string s = t.c_str();
    EXPECT_EQ(s.rfind("alps.rte  ", 0), 0u) << s;
    // The name and its two blanks take 10 characters, so more than 11 means that at least two
    // follow.
    EXPECT_GT(s.size(), 11u) << "the length follows";
  }
  Registra_Servicios_Ruta(nullptr);
  r.Hint_Elemento(t, -1);
  EXPECT_STREQ(t.c_str(), "alps.rte\r\n") << "no device code registered: no leg text";
  Registra_Servicios_Ruta(antes);
}

}  // namespace
