// Polyline layers and layer sets: defaults, scale test, searches, fields,
// the binary records (ours and those written by tests/data/capas/make-sets.py)
// and the vlay text form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "services/IdiomaGPS.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "platform/Paths.hpp"

namespace {

// These tests build layers in memory, send them through the text or binary writer into a string,
// read that string into another set and compare the two trees. Other tests change a layer or a
// polyline through its field codes and check what the set then finds, shows or lists. The helpers
// below do the writing and reading on files held in memory. Expected texts come from the language
// tables, which SetUp has to load before a test body runs.
class Capas : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    DString error;
    // A fatal failure here keeps the test body from running, so no test compares names against
    // language tables that failed to load.
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The layer gets the set as its parent and goes to the end of the set's vector, so the order of
  // the calls is the order the tests index. The reference is good only as long as the layer stays
  // alive in the set.
  static TCapaPolilineas& Nueva(TCapasPolilineas& set, int cat, const char* nombre = "") {
    auto* c = new TCapaPolilineas(&set);
    c->categoria = cat;
    c->nombre = nombre;
    set.capas.Inserta_En_VectorP(c, -1);
    return *c;
  }
  static std::string Escribe_Texto(const TCapasPolilineas& set) {
    TFicheroQORdatos f(FQ_WRITE | FQ_TEXT, 1000);
    Guarda_Capas_XML(set, f);
    int n = 0;
    char* p = static_cast<char*>(f.Cierra_Retornando_Ptr(n));
    // The buffer comes with its length in n, and the string is built from both, so nothing relies
    // on a closing zero. The buffer belongs to the caller, hence the delete[].
    std::string s(p, static_cast<size_t>(n));
    delete[] p;
    return s;
  }
  static std::string Escribe_Binario(const TCapasPolilineas& set) {
    TFicheroQORdatos f(FQ_WRITE | FQ_BINARY, 1000);
    set.Graba(f);
    int n = 0;
    char* p = static_cast<char*>(f.Cierra_Retornando_Ptr(n));
    // A binary record holds zero bytes, so the length has to be given; building from the pointer
    // alone would stop at the first zero.
    std::string s(p, static_cast<size_t>(n));
    delete[] p;
    return s;
  }
  // The text is taken by value because the memory file reads straight from a writable buffer. The
  // parameter outlives the local file, so the buffer stays valid for the whole reading.
  static void Lee_Texto(TCapasPolilineas& set, std::string texto) {
    TFicheroQORdatos f(FQ_READ | FQ_TEXT, texto.data(), static_cast<int>(texto.size()));
    TCapasPolilineas::Lee_Capas_XML(set, f, nullptr);
  }
  // The result of the reading is passed on instead of being asserted here, because several tests
  // expect it to be false.
  static bool Lee_Binario(TCapasPolilineas& set, std::string bytes, DString& error) {
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
    return set.Lee(f, error, nullptr);
  }
  // Every stored value of two layers, sub-layers included, compared.
  static void Iguales(const TCapaPolilineas& a, const TCapaPolilineas& b) {
    // The traces pile up in the recursion, so a failure deep down shows the names of the layers
    // that lead to it.
    SCOPED_TRACE(a.nombre.c_str());
    EXPECT_EQ(a.categoria, b.categoria);
    EXPECT_STREQ(a.nombre.c_str(), b.nombre.c_str());
    EXPECT_EQ(a.atributos.color_borde, b.atributos.color_borde);
    EXPECT_EQ(a.atributos.color_relleno, b.atributos.color_relleno);
    EXPECT_EQ(a.Visible(), b.Visible());
    EXPECT_DOUBLE_EQ(a.max_m_pixel, b.max_m_pixel);
    EXPECT_DOUBLE_EQ(a.min_m_pixel, b.min_m_pixel);
    EXPECT_FLOAT_EQ(a.atributos.opacidad, b.atributos.opacidad);
    EXPECT_EQ(a.atributos.tipo_relleno, b.atributos.tipo_relleno);
    EXPECT_EQ(a.atributos.ancho_minimo, b.atributos.ancho_minimo);
    EXPECT_FLOAT_EQ(a.atributos.ancho_m, b.atributos.ancho_m);
    EXPECT_EQ(a.atributos.estilo_linea, b.atributos.estilo_linea);
    EXPECT_STREQ(a.nombre_simbolo.c_str(), b.nombre_simbolo.c_str());
    EXPECT_EQ(a.valor_1114, b.valor_1114);
    EXPECT_FLOAT_EQ(a.valor_1116, b.valor_1116);
    EXPECT_EQ(a.valor_1117, b.valor_1117);
    EXPECT_EQ(a.muestra_texto, b.muestra_texto);
    // Both layers must have sub-layers or both must have none; after this check the null test on a
    // alone is enough before b.subcapas is used. A fatal failure leaves only this call, and a
    // calling Iguales goes on with its next sub-layer.
    ASSERT_EQ(a.subcapas != nullptr, b.subcapas != nullptr);
    if (!a.subcapas) return;
    ASSERT_EQ(a.subcapas->capas.Numero(), b.subcapas->capas.Numero());
    // The counts were found equal just above, so one index serves both vectors. The default mark,
    // predeterminada, is not compared here; BinaryRecords checks it separately.
    for (int i = 0; i < a.subcapas->capas.Numero(); ++i) Iguales(a.subcapas->capas[i], b.subcapas->capas[i]);
  }
};

// A new layer: 9000, visible, 1 pixel wide, shows texts, named by its code.
TEST_F(Capas, NewLayerDefaults) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas& c = Nueva(set, 9000);
  EXPECT_TRUE(c.Visible());
  EXPECT_EQ(c.atributos.ancho_minimo, 1);
  EXPECT_EQ(c.atributos.estilo_linea, 0);
  EXPECT_EQ(c.muestra_texto, 1);
  EXPECT_EQ(c.valor_1117, -1);
  DString nombre;
  c.Nom__Elemento(nombre);
  EXPECT_STREQ(nombre.c_str(), Idioma_Capas[18]);
  // Without this line the comparison above would also pass if the table entry and the name were
  // both empty.
  EXPECT_STRNE(nombre.c_str(), "");
  c.categoria = 1234;
  // The same string is used again, so the empty result also shows that the call clears the earlier
  // name.
  c.Nom__Elemento(nombre);
  EXPECT_STREQ(nombre.c_str(), "") << "a code without text";
  // Nueva sets the code itself, so only a layer built directly shows the constructor's own value.
  EXPECT_EQ(TCapaPolilineas(nullptr).categoria, 9000);
  set.Nom__Elemento(nombre);
  EXPECT_STREQ(nombre.c_str(), Idioma_Mapas[157]);
}

// Scale range of a layer, and of a sub-layer under it.
TEST_F(Capas, VisibleAtScale) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas& c = Nueva(set, 3000);
  c.min_m_pixel = 2.0;
  c.max_m_pixel = 50.0;
  c.subcapas = new TCapasPolilineas(&c);
  TCapaPolilineas& sub = Nueva(*c.subcapas, 3001);  // no range of its own
  struct Caso {
    double m;
    // Both ends of the range belong to it: with 2.0 to 50.0, the scales 2 and 50 are visible,
    // while 1 and 60 are not.
    bool visible;
  } casos[] = {{10, true}, {1, false}, {60, false}, {2, true}, {50, true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.m);
    EXPECT_EQ(Visible_en_Escala(c, k.m), k.visible);
    // The sub-layer has no range of its own, so it must give the same answers as its parent, which
    // means the test climbs to the layer above.
    EXPECT_EQ(Visible_en_Escala(sub, k.m), k.visible);
  }
  // The sub-layer keeps its own visible flag here; hiding the parent is enough to hide it.
  c.Quita_Flag(ELEM_VISIBLE);
  EXPECT_FALSE(Visible_en_Escala(sub, 10));
  // The parent is shown again first, so that the next check depends on the sub-layer's flag alone.
  c.Pon_Flag(ELEM_VISIBLE);
  sub.Quita_Flag(ELEM_VISIBLE);
  EXPECT_FALSE(Visible_en_Escala(sub, 10));
  // Hiding goes downwards only: a hidden sub-layer leaves its parent visible.
  EXPECT_TRUE(Visible_en_Escala(c, 10));
}

// Category search depth first; default layer; points of interest.
TEST_F(Capas, SearchesAndDefaultLayer) {
  TCapasPolilineas set(nullptr);
  // An empty set has no layer to name, and the answer is 0.
  EXPECT_EQ(Categoria_Predeterminada(set), 0);
  TCapaPolilineas& a = Nueva(set, 100);
  a.subcapas = new TCapasPolilineas(&a);
  TCapaPolilineas& a1 = Nueva(*a.subcapas, 300);
  TCapaPolilineas& a2 = Nueva(*a.subcapas, 200);
  // Code 200 now exists twice, under the first top layer and as the second top layer, which lets
  // the search order be seen.
  TCapaPolilineas& b = Nueva(set, 200);
  EXPECT_EQ(Busca_Capa(set, 300), &a1) << "a sub-layer's code";
  EXPECT_EQ(Busca_Capa(set, 200), &a2) << "the earlier top layer's sub-layers come first";
  EXPECT_EQ(Busca_Capa(set, 999), nullptr);
  // Nothing has been marked yet, and the code of the first top layer is the answer.
  EXPECT_EQ(Categoria_Predeterminada(set), 100);
  // The layer is hidden before it is marked, so that the visibility found afterwards can only come
  // from Marca_Predeterminada.
  b.Quita_Flag(ELEM_VISIBLE);
  Marca_Predeterminada(set, &b);
  EXPECT_EQ(Categoria_Predeterminada(set), 200);
  EXPECT_TRUE(b.Visible());
  EXPECT_EQ(a.predeterminada, 0);
  int icono = 0;
  TStringNomFitx f;
  b.GetIcon(icono, f);
  EXPECT_EQ(icono, 12);
  a.GetIcon(icono, f);
  EXPECT_EQ(icono, 6);

  // Points of interest: layers with a symbol name in a set under "POIs".
  a.nombre = "POIs";
  a1.nombre_simbolo = "fuel";
  TCapaPolilineas& a3 = Nueva(*a.subcapas, 400);
  a3.nombre_simbolo = "food";
  b.nombre_simbolo = "ignored: not under POIs";
  // The false makes this a list of borrowed pointers: the layers still belong to their sets and
  // must not be deleted along with the list.
  VectorP<TCapaPolilineas> pois(10, 10, false);
  Obten_Capas_POIs(set, pois);
  ASSERT_EQ(pois.Numero(), 2) << "a2 has no symbol name";
  EXPECT_EQ(&pois[0], &a1);
  EXPECT_EQ(&pois[1], &a3);
  a.nombre = "pois";
  // Emptied without deleting the layers; a3 is used again further down.
  pois.Borra_Todo(false);
  Obten_Capas_POIs(set, pois);
  EXPECT_EQ(pois.Numero(), 0) << "the name is case-sensitive";

  // a3 lies one level down, so the search has to enter the sub-layers.
  EXPECT_TRUE(set.Busca_Elemento_GPS(a3));
  TCapasPolilineas otro(nullptr);
  EXPECT_FALSE(set.Busca_Elemento_GPS(otro));
  // Taking a layer out does not delete it: b is still used in the second call, which finds nothing
  // to remove, and the test then has to delete it.
  EXPECT_TRUE(set.Saca_Hijo(b));
  EXPECT_EQ(set.capas.Numero(), 1);
  EXPECT_FALSE(set.Saca_Hijo(b));
  delete &b;
}

// Field values and changes of a layer.
TEST_F(Capas, Fields) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas& c = Nueva(set, 3000, "Roads");
  c.atributos.color_borde = 0x0080FF;
  c.max_m_pixel = 25;
  c.valor_1117 = 7;
  // completo is the expected return value of the call, not a sign of success: code 1101 gives
  // false and still delivers 3000.
  struct Caso {
    int campo;
    bool completo;
    double numero;
    const char* texto;  // null: not checked
  } casos[] = {
      {1101, false, 3000, nullptr},
      {1102, false, 0, "Roads"},
      {1103, false, 0x0080FF, nullptr},
      {1105, false, 1, nullptr},
      {1106, false, 25, nullptr},
      {1112, true, 0, Idioma_GPS[143]},
      {1107, false, 1, nullptr},
      {1111, true, 0, nullptr},
      {1117, true, 7, "7"},
      {1118, false, 1, nullptr},
      {2319, true, 0, Idioma_Balizas[26]},
      {1113, false, 0, "Internal Error"},
      {4242, false, 0, "Internal Error"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.campo);
    TValCampo v;
    // Stale contents go in on purpose. The number is checked for each code, so a call that left it
    // untouched would show 99 instead of, say, the 0 expected for the unknown code 4242.
    v.texto = "stale";
    v.numero = 99;
    EXPECT_EQ(c.Retorna_Val_Campo_Global(k.campo, v, true, false), k.completo);
    EXPECT_DOUBLE_EQ(v.numero, k.numero);
    if (k.texto) {
      EXPECT_STREQ(v.texto.c_str(), k.texto);
    }
  }
  TCampos campos;
  c.Obten_Campos_Props(campos);
  std::string lista;
  // Joining the codes into one string checks which fields are listed and their order in a single
  // comparison.
  for (int i = 0; i < campos.Numero(); ++i) lista += std::to_string(campos[i].codigo) + ",";
  EXPECT_EQ(lista, "1102,1101,1117,1105,1103,1104,1106,1112,1107,1108,1110,2319,1115,1118,");
  // Code 1115 is listed among the properties but cannot be edited, and the change tried below is
  // refused as well.
  EXPECT_FALSE(c.Campo_Global_Editable(1115));
  EXPECT_TRUE(c.Campo_Global_Editable(1101));

  // Codes 1101 and 1104 are given as text with the number 0, so the 5000 and 255 found later must
  // come from the text. Codes 1105 and 1108 have an empty text, and there the number counts.
  struct Cambio {
    int campo;
    const char* texto;
    double numero;
    bool hecho;
  } cambios[] = {{1101, "5000", 0, true}, {1105, "", 2, true},  {1108, "", 2.5, true},
                 {1104, "255", 0, true},  {1115, "", 3, false}, {1117, "", 3, false}};
  for (const Cambio& k : cambios) {
    SCOPED_TRACE(k.campo);
    TValCampo v(k.numero, k.texto, nullptr);
    DString error;
    EXPECT_EQ(c.Modifica_Campo_Global2(k.campo, v, error), k.hecho);
  }
  EXPECT_EQ(c.categoria, 5000);
  EXPECT_FALSE(c.Visible()) << "bit 0 of 2";
  EXPECT_FLOAT_EQ(c.atributos.ancho_m, 2.5f);
  EXPECT_EQ(c.atributos.color_relleno, 255u);
  EXPECT_EQ(c.valor_1115, 0);
  // The refused change carried a 3; the value from the start of the test is still there.
  EXPECT_EQ(c.valor_1117, 7);
  EXPECT_TRUE(c.Modificado());

  // The set's choice list: the layers with their codes.
  VectorP<TValCampo> opciones(10, 10, true);
  ASSERT_TRUE(set.Get_Lista_Campo(2313, opciones));
  ASSERT_EQ(opciones.Numero(), 1);
  // Each choice carries the layer's code as its value and the layer itself in registro. The code
  // is 5000 because the change above has already taken effect.
  EXPECT_EQ(opciones[0].AsInteger(), 5000);
  EXPECT_EQ(opciones[0].registro, &c);
}

// The polyline's category layer: the last layer of the set with the code.
TEST_F(Capas, PolylineTakesItsCategoryLayer) {
  TCapasPolilineas set(nullptr);
  Nueva(set, 3000, "first");
  TCapaPolilineas& ultima = Nueva(set, 3000, "last");
  TPolilineaCoords p(&set);
  p.Modifica_Campo_Global(2313, "", 3000);
  // This is the opposite of Busca_Capa, which returns the first match; with a repeated code the
  // two can name different layers.
  EXPECT_EQ(p.capa, &ultima);
  VectorP<TValCampo> opciones(10, 10, true);
  ASSERT_TRUE(p.Get_Lista_Campo(2404, opciones));
  EXPECT_EQ(opciones.Numero(), 2);
  // No layer has code 77. The polyline keeps the number but drops its layer, so no pointer to the
  // former one remains.
  p.Modifica_Campo_Global(2313, "", 77);
  EXPECT_EQ(p.capa, nullptr);
  EXPECT_EQ(p.categoria, 77);
}

// The written "Roads" set, byte for byte, and back.
TEST_F(Capas, RoadsSetAsText) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas& c = Nueva(set, 3000, "Roads");
  c.atributos.ancho_m = 2.5f;
  const std::string texto = Escribe_Texto(set);
  // The line holds 17 fields. Unset colours are written as unsigned 32-bit numbers, 0xFFFFFFFF
  // becoming 4294967295, and the empty twelfth field is the symbol name.
  EXPECT_EQ(texto,
            "<Layers>\r\n"
            "Layer0=3000,Roads,4294967295,4294967295,1,0.0000,-1.0000,-1,1,2.5000,0.0000,,0,0,0.0000,-1,1\r\n"
            "</Layers>\r\n");
  TCapasPolilineas leido(nullptr);
  // Reading replaces the contents: this layer must be gone afterwards, or the count would be 2.
  Nueva(leido, 1, "replaced");
  Lee_Texto(leido, texto);
  ASSERT_EQ(leido.capas.Numero(), 1);
  Iguales(c, leido.capas[0]);
  EXPECT_EQ(leido.capas[0].atributos.color_borde, 0xFFFFFFFFu);
}

// Reading lines of the text form.
TEST_F(Capas, TextLines) {
  // A line counts when its key starts with a capital L, the key is followed by = and there are at
  // least two fields; so Lx=4,d is read while layer0=1,a and Layer2=3 are passed over. A full line
  // has 17 fields, and the one with 18 gives its extra comma to the name, "a,b".
  struct Caso {
    const char* legend;
    const char* texto;
    int capas;
    int categoria;  // of the first layer
    const char* nombre;
  } casos[] = {
      {"two fields", "<Layers>\r\nLayer0=5000,Shops\r\n</Layers>\r\n", 1, 5000, "Shops"},
      {"empty first field", "<Layers>\nLayer0=, Blank  \n</Layers>\n", 1, 9000, "Blank"},
      {"small l, no =, empty key, one field",
       "<Layers>\r\nlayer0=1,a\r\nLayer1\r\n=2,b\r\nLayer2=3\r\nLx=4,d\r\n</Layers>\r\n", 1, 4, "d"},
      {"<Layers> before the first layer line", "<Layers>\r\n<Layers>\r\nLayer0=6,e\r\n</Layers>\r\n", 1, 6, "e"},
      {"last line without line end", "<Layers>\r\nLayer0=8,f", 1, 8, "f"},
      {"LF and CR alone", "<Layers>\rLayer0=9,g\nLayer1=10,h\r</Layers>", 2, 9, "g"},
      {"comma in the name", "<Layers>\r\nL=1,a,b,1,1,1,0,0,0,1,0,0,,0,0,0,0,1\r\n</Layers>\r\n", 1, 1, "a,b"},
      {"empty file", "", 0, 0, nullptr},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.legend);
    TCapasPolilineas set(nullptr);
    Nueva(set, 1, "old");
    Lee_Texto(set, k.texto);
    ASSERT_EQ(set.capas.Numero(), k.capas);
    // The empty file leaves no layer at all, so there is no capas[0] to look at.
    if (!k.nombre) continue;
    EXPECT_EQ(set.capas[0].categoria, k.categoria);
    EXPECT_STREQ(set.capas[0].nombre.c_str(), k.nombre);
  }
  // Defaults stay for the fields a short line does not hold.
  TCapasPolilineas set(nullptr);
  // The text has no <Layers> heading, and its layer line is read all the same.
  Lee_Texto(set, "Layer0=5000,Shops\r\n");
  ASSERT_EQ(set.capas.Numero(), 1);
  TCapaPolilineas def(nullptr);
  def.categoria = 5000;
  def.nombre = "Shops";
  Iguales(def, set.capas[0]);
}

// Nested blocks, 1116 at four decimals, names with commas, symbol paths.
TEST_F(Capas, NestedBlocksAndRoundTrip) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas& a = Nueva(set, 3000, "Roads, main");
  a.valor_1116 = 2.5f;
  a.atributos.ancho_minimo = 200;
  a.subcapas = new TCapasPolilineas(&a);
  // 0.125 is exact in binary and fits in four decimals, so it can come back from the text
  // unchanged.
  Nueva(*a.subcapas, 3001, "Ramps").min_m_pixel = 0.125;
  Nueva(*a.subcapas, 3002, "Exits").Quita_Flag(ELEM_VISIBLE);
  TCapaPolilineas& b = Nueva(set, 4000, "Water");
  b.atributos.color_relleno = 0x00C0FF;
  b.muestra_texto = 0;
  const std::string texto = Escribe_Texto(set);
  // A layer's sub-layers follow its own line as a block, before the next layer of the outer set.
  // Numbering starts again at Layer0 inside the block and goes on outside it, hence Layer1 for
  // Water.
  EXPECT_NE(texto.find(",2.5000,-1,1\r\n<Layers>\r\nLayer0=3001,Ramps,"), std::string::npos) << texto;
  EXPECT_NE(texto.find("</Layers>\r\nLayer1=4000,Water,"), std::string::npos) << texto;
  TCapasPolilineas leido(nullptr);
  Lee_Texto(leido, texto);
  ASSERT_EQ(leido.capas.Numero(), 2);
  for (int i = 0; i < 2; ++i) Iguales(set.capas[i], leido.capas[i]);
  // The parent must be the layer just read, not the one the text was written from.
  EXPECT_EQ(leido.capas[0].subcapas->padre, &leido.capas[0]);

  // A symbol name with folders is a file name only.
  TCapaPolilineas c(&set);
  // The twelfth field is the symbol name. Both kinds of slash separate folders, and the dots
  // before the name are dropped too, so "..fuel" ends as "fuel".
  ASSERT_TRUE(Lee_Linea_XML(c, "Layer0=1,x,0,0,1,0,0,0,1,0,0,..\\..\\secret/..fuel", nullptr));
  EXPECT_STREQ(c.nombre_simbolo.c_str(), "fuel");
  EXPECT_FALSE(Lee_Linea_XML(c, "Layer0=1", nullptr));
}

// Ten thousand nested blocks, text and binary: read to the depth limit,
// without a crash, and the text reading goes on after the skipped blocks.
TEST_F(Capas, DeepNestingIsBounded) {
  std::string texto = "<Layers>\r\n";
  for (int i = 0; i < 10000; ++i) texto += "Layer0=" + std::to_string(i) + ",n\r\n<Layers>\r\n";
  for (int i = 0; i < 10000; ++i) texto += "</Layers>\r\n";
  texto += "Layer1=77,after\r\n</Layers>\r\n";
  TCapasPolilineas set(nullptr);
  // The outer heading is cut off, so the reading begins at the first layer line.
  Lee_Texto(set, texto.substr(std::strlen("<Layers>\r\n")));
  ASSERT_EQ(set.capas.Numero(), 2);
  // The skipped blocks must be matched with their closing tags. If one of those tags ended the top
  // set early, layer 77 would be missing.
  EXPECT_EQ(set.capas[1].categoria, 77);
  int profundidad = 0;
  // Goes down through the first sub-layer of each level, counting the steps. The top layer counts
  // as 0, so the deepest layer kept lies kMaxProfundidadCapas levels below it.
  for (TCapaPolilineas* c = &set.capas[0]; c->subcapas && c->subcapas->capas.Numero(); c = &c->subcapas->capas[0])
    ++profundidad;
  EXPECT_EQ(profundidad, kMaxProfundidadCapas);

  // n sets of version 12, each but the innermost holding one layer with
  // sub-layers.
  auto anidados = [](int n) {
    std::string bin;
    auto i32 = [&](int32_t v) { bin.append(reinterpret_cast<const char*>(&v), 4); };
    for (int i = 0; i < n - 1; ++i) {
      i32(12);
      i32(1);
      i32(i);  // category, then the fields up to 1117 as zeros
      // The sum is 60 bytes. With version, count and category before it and the sub-layer byte
      // after it, each outer set adds 73 bytes; two sets take 73 + 8 + 8 = 89, the last 8 being
      // their default codes.
      bin.append(4 + 4 + 1 + 8 + 3 + 8 + 1 + 1 + 8 + 2 + 8 + 3 + 1 + 4 + 4, '\0');
      bin += '\1';  // has sub-layers
    }
    i32(12);
    i32(0);
    // A set's default code comes after its layers, and the inner sets lie inside those layers, so
    // all the codes gather at the end, innermost first.
    for (int i = 0; i < n; ++i) i32(0);  // the default codes
    return bin;
  };
  // The top set plus kMaxProfundidadCapas levels below it can still be read, the same depth as in
  // the text form. One set more makes the whole binary reading fail, where the text reading skips
  // the excess and goes on.
  struct Caso {
    int sets;
    bool leido;
  } casos[] = {{2, true}, {kMaxProfundidadCapas + 1, true}, {kMaxProfundidadCapas + 2, false}, {10000, false}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.sets);
    DString error;
    TCapasPolilineas b(nullptr);
    EXPECT_EQ(Lee_Binario(b, anidados(k.sets), error), k.leido);
  }
}

// Binary set records: our round trip, the Python-written versions, the
// width byte, a newer version and bad counts.
TEST_F(Capas, BinaryRecords) {
  TCapasPolilineas set(nullptr);
  TCapaPolilineas& a = Nueva(set, 3000, "Roads");
  a.atributos.ancho_minimo = 200;
  a.valor_1116 = 0.75f;
  a.valor_1114 = -3;
  a.subcapas = new TCapasPolilineas(&a);
  Nueva(*a.subcapas, 3001, "Ramps").atributos.estilo_linea = 4;
  Nueva(*a.subcapas, 3002, "Exits").max_m_pixel = 12.5;
  TCapaPolilineas& b = Nueva(set, 4000, "Water");
  Marca_Predeterminada(set, &b);
  const std::string bytes = Escribe_Binario(set);
  TCapasPolilineas leido(nullptr);
  DString error;
  ASSERT_TRUE(Lee_Binario(leido, bytes, error)) << error.c_str();
  ASSERT_EQ(leido.capas.Numero(), 2);
  EXPECT_EQ(leido.capas[0].atributos.ancho_minimo, -56) << "the width's low byte, sign-extended";
  // 200 is 0xC8, which as a signed byte is 200 - 256 = -56. The source layer is changed after
  // writing, so that the comparison below expects the value the record can hold.
  a.atributos.ancho_minimo = -56;
  for (int i = 0; i < 2; ++i) Iguales(set.capas[i], leido.capas[i]);
  EXPECT_EQ(leido.capas[1].predeterminada, 1);
  EXPECT_EQ(leido.capas[0].predeterminada, 0);
  EXPECT_EQ(leido.capas[0].subcapas->padre, &leido.capas[0]);

  struct Caso {
    const char* fichero;
    int version;
  } casos[] = {{"set-v1.bin", 1}, {"set-v7.bin", 7}, {"set-v9.bin", 9}, {"set-v12.bin", 12}};
  // Each version adds fields, and those an older file lacks keep their defaults. The version 7
  // file, for example, gives the name, width 3 and minimum scale 1.5, but 1116 stays 0, 1117 stays
  // -1 and there are no sub-layers.
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.fichero);
    TCapasPolilineas s(nullptr);
    ASSERT_TRUE(Lee_Binario(s, kt_test::ReadFile(kt_test::DataPath(std::string("capas/") + k.fichero)), error));
    ASSERT_EQ(s.capas.Numero(), 2);
    const TCapaPolilineas& r = s.capas[0];
    const TCapaPolilineas& w = s.capas[1];
    EXPECT_EQ(r.categoria, 3000);
    EXPECT_EQ(r.atributos.color_borde, 0x0080FFu);
    EXPECT_DOUBLE_EQ(r.max_m_pixel, 50.0);
    EXPECT_EQ(w.Visible(), k.version >= 10) << "the default layer is made visible";
    EXPECT_EQ(w.atributos.color_relleno, 0xFFC080u);
    EXPECT_STREQ(r.nombre.c_str(), k.version >= 2 ? "Roads" : "");
    EXPECT_EQ(r.atributos.ancho_minimo, k.version >= 5 ? 3 : 1);
    EXPECT_DOUBLE_EQ(r.min_m_pixel, k.version >= 7 ? 1.5 : 0.0);
    EXPECT_FLOAT_EQ(r.valor_1116, k.version >= 9 ? 0.25f : 0.0f);
    EXPECT_EQ(r.valor_1117, k.version >= 11 ? 42 : -1);
    EXPECT_EQ(w.predeterminada, k.version >= 10 ? 1 : 0);
    EXPECT_EQ(r.subcapas != nullptr, k.version >= 12);
    if (r.subcapas) {
      ASSERT_EQ(r.subcapas->capas.Numero(), 1);
      EXPECT_STREQ(r.subcapas->capas[0].nombre.c_str(), "Ramps");
      EXPECT_EQ(r.subcapas->capas[0].predeterminada, 1);
    }
  }

  // The record starts with its version, so changing the first byte is enough to make it 14.
  std::string nuevo = bytes;
  nuevo[0] = 14;
  error = "";
  EXPECT_FALSE(Lee_Binario(leido, nuevo, error));
  EXPECT_EQ(std::string(error.c_str()), std::string(" _c1 ") + Idioma_GPS[49]);
  EXPECT_STRNE(Idioma_GPS[49], "");
  for (int32_t n : {-1, 100001}) {
    SCOPED_TRACE(n);
    std::string malo = bytes;
    // The layer count follows the four bytes of the version. A negative count and one of 100001
    // must both be refused.
    std::memcpy(&malo[4], &n, 4);
    EXPECT_FALSE(Lee_Binario(leido, malo, error));
  }
  // Cut short: false, the layers read so far stay.
  EXPECT_FALSE(Lee_Binario(leido, bytes.substr(0, bytes.size() - 10), error));
  EXPECT_EQ(leido.capas.Numero(), 2);
}

// Saving a vlay file: the extension is checked, a folder that cannot be
// written gives the language text with the name.
TEST_F(Capas, SaveAs) {
  kt_test::TempDir dir;
  TCapasPolilineas set(nullptr);
  Nueva(set, 3000, "Roads").atributos.ancho_m = 2.5f;
  DString error;
  // GravateComo gets the path converted by FromSystemPath, while ReadFile below opens the same
  // file by its system path. The capitals show that the extension is compared without regard to
  // case.
  const std::string bien = kt_platform::FromSystemPath(dir.file("roads.VLAY"));
  ASSERT_TRUE(set.GravateComo(TStringNomFitx(bien.c_str()), error, nullptr)) << error.c_str();
  // The saved file must hold exactly the bytes that the text writer puts in memory.
  EXPECT_EQ(kt_test::ReadFile(dir.file("roads.VLAY")), Escribe_Texto(set));
  const std::string mal = kt_platform::FromSystemPath(dir.file("roads.txt"));
  EXPECT_FALSE(set.GravateComo(TStringNomFitx(mal.c_str()), error, nullptr));
  EXPECT_EQ(std::string(error.c_str()), std::string(Idioma_Mapas[24]) + " " + mal.c_str());
  const std::string sin = kt_platform::FromSystemPath(dir.file("missing/roads.vlay"));
  EXPECT_FALSE(set.GravateComo(TStringNomFitx(sin.c_str()), error, nullptr));
  // Only the file name is looked for inside the message, so this check does not depend on the
  // wording around it.
  EXPECT_NE(std::string(error.c_str()).find(sin.c_str()), std::string::npos) << error.c_str();
}

}  // namespace
