// The page description reader: the tree it builds from the texts a skin
// author may write (and misread ones), the attribute readers and the depth
// limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MotorFalso.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

namespace {

using kt_test::MotorFalso;
using kt_test::PantallaPrueba;

std::vector<std::string> Atributos(const TPDAUIEngineXml& t) {
  std::vector<std::string> v;
  for (int i = 0; i < t.attributes.Numero(); i++) v.push_back(t.attributes[i].c_str());
  return v;
}

using Lista = std::vector<std::string>;

TEST(PDAUIEngineXml, ReadsTheTreeAsTheStepsRead) {
  struct Caso {
    const char* legend;
    const char* texto;
    const char* raiz;
    Lista atributos;
    std::vector<std::pair<std::string, Lista>> hijos;
  };
  const Caso casos[] = {
      {"a page with one self-closing button",
       "<page layout=\"Vertical\">\r\n  <button id=\"ok\" label=\"Ok\" oncommand=\"OK\"/>\r\n</page>\r\n",
       "page",
       {"layout=Vertical"},
       {{"button", {"id=ok", "label=Ok", "oncommand=OK"}}}},
      {"attribute names are lower-cased and trimmed, values keep their case",
       "<page ID=\"Main\"  Layout = \"Horizontal\"/>", "page", {"id=Main", "layout=Horizontal"}, {}},
      {"tag names keep their case; text between tags is dropped",
       "<page>hello<Box id=\"a\"><box id=\"b\"/></Box> <box id=\"c\"/></page>",
       "page",
       {},
       {{"Box", {"id=a"}}, {"box", {"id=c"}}}},
      {"a single-quoted value ends at a double quote",
       "<page label='say \"hi\"'/>", "page", {"label=say ", "hi\"'="}, {}},
      {"entities &lt; and &gt; only", "<page label=\"a &lt;b&gt; &amp;\"/>", "page", {"label=a <b> &amp;"}, {}},
      {"a tab after the tag name is part of the name", "<page\tid=\"x\"/>", "page\tid=\"x\"", {}, {}},
      {"an XML declaration becomes the root and the page is misread",
       "<?xml version=\"1.0\"?>\n<page layout=\"Horizontal\"><box/></page>",
       "?xml",
       {"version=1.0", "?=page layout=", "horizontal\"=box"},
       {}},
      {"closing tag names are not compared", "<page><box></wrong></page>", "page", {}, {{"box", {}}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPDAUIEngineXml t;
    ASSERT_TRUE(ParseXml(t, c.texto));
    EXPECT_STREQ(t.tagName.c_str(), c.raiz);
    EXPECT_EQ(Atributos(t), c.atributos);
    // The count is asserted, not expected, because the loop below uses it to index c.hijos. The
    // comparison covers one level of children: the "b" nested in "Box" is not looked at.
    ASSERT_EQ(t.children.Numero(), static_cast<int>(c.hijos.size()));
    for (int i = 0; i < t.children.Numero(); i++) {
      EXPECT_EQ(t.children[i].tagName.c_str(), c.hijos[i].first);
      EXPECT_EQ(Atributos(t.children[i]), c.hijos[i].second);
    }
  }
}

TEST(PDAUIEngineXml, TextsWithoutATagGiveAnEmptyTree) {
  // A "<" with nothing after it opens a tag but gives it no name, so it counts as no tag at all.
  // The root's name must stay null, which is more than being empty.
  for (const char* texto : {"", "   ", "no tags here", "<", "a<"}) {
    SCOPED_TRACE(texto);
    TPDAUIEngineXml t;
    EXPECT_FALSE(ParseXml(t, texto));
    EXPECT_TRUE(t.tagName.is_null());
    EXPECT_EQ(t.children.Numero(), 0);
  }
}

// Depth of the tree: 1 for a tag without children.
int Profundidad(const TPDAUIEngineXml& t) {
  int p = 0;
  for (int i = 0; i < t.children.Numero(); i++) p = std::max(p, Profundidad(t.children[i]));
  return p + 1;
}

TEST(PDAUIEngineXml, DeepNestingIsCutAtTheDepthLimit) {
  std::string texto;
  const int n = 10000;
  for (int i = 0; i < n; i++) texto += "<box id=\"b\">";
  for (int i = 0; i < n; i++) texto += "</box>";
  TPDAUIEngineXml t;
  ASSERT_TRUE(ParseXml(t, texto.c_str()));
  // Levels past the limit are dropped while the parse still succeeds, so the depth comes out as
  // exactly the limit. That also bounds the recursion of Profundidad over this tree.
  EXPECT_EQ(Profundidad(t), kMaxProfundidadXml);

  // A sibling after a deep subtree is still read.
  std::string dos = "<page><box>";
  for (int i = 0; i < 100; i++) dos += "<box>";
  for (int i = 0; i < 100; i++) dos += "</box>";
  dos += "</box><box id=\"after\"/></page>";
  TPDAUIEngineXml u;
  ASSERT_TRUE(ParseXml(u, dos.c_str()));
  // The closing tags of the deep part must bring the reader back up to the page. If it lost count,
  // "after" would land inside the first box and the page would have a single child.
  ASSERT_EQ(u.children.Numero(), 2);
  EXPECT_STREQ(GetAttribute(&u.children[1], "id", "").c_str(), "after");
}

TEST(PDAUIEngineXml, AttributeReadersAndVariants) {
  TPDAUIEngineXml t;
  ASSERT_TRUE(ParseXml(t, "<page left=\"10,20\" top=\",7\" label=\"Go, now\" width=\"12px\" height=\"x\" "
                          "visible=\"True\" enabled=\"TRUE\" big=\"99999999999\" fg=\"#00FF80\" fg2=\"00FF80\" "
                          "bad=\"G1\" empty=\"\"/>"));
  struct Caso {
    const char* legend;
    int variante;
    const char* nombre;
    int escala;
    int esperado;
  };
  // The text "10,20" holds one item per variant. Variant 1 at scale 2 gives 20 * 2 = 40; variant 2
  // has no item and falls back to the first, 10 * 2 = 20. A number beyond the int range is held at
  // the top, scaling included.
  const Caso enteros[] = {
      {"variant 1 takes the second item, scaled", 1, "left", 2, 40},
      {"variant 2 has no item: item 0", 2, "left", 2, 20},
      {"without variant the whole text reads as its leading number", -1, "left", 1, 10},
      {"an empty item 0 is an empty value: the default", 0, "top", 1, -5},
      {"the chosen item when it is not empty", 1, "top", 1, 7},
      {"leading number, rest ignored", 0, "width", 1, 12},
      {"no number reads 0", 0, "height", 3, 0},
      {"an empty value keeps the default unscaled", 0, "empty", 3, -5},
      {"a missing attribute keeps the default", 0, "missing", 3, -5},
      {"huge values are held at the int range", 0, "big", 2, 0x7FFFFFFF},
  };
  for (const Caso& c : enteros) {
    SCOPED_TRACE(c.legend);
    // The default of -5 differs from what any of these texts reads as, so it shows when it was
    // used. At scale 3 it comes back as -5 and not -15.
    EXPECT_EQ(GetIntAttribute(&t, c.nombre, -5, c.escala, c.variante), c.esperado);
  }
  EXPECT_STREQ(GetAttribute(&t, "label", "", 0).c_str(), "Go");
  // Items are cut at the comma and not trimmed, so the second keeps its leading blank. With -1 no
  // item is chosen and the text comes whole.
  EXPECT_STREQ(GetAttribute(&t, "label", "", 1).c_str(), " now");
  EXPECT_STREQ(GetAttribute(&t, "label", "", -1).c_str(), "Go, now");
  EXPECT_TRUE(GetBoolAttribute(&t, "visible", false));
  EXPECT_FALSE(GetBoolAttribute(&t, "enabled", true)) << "only True and true are true";
  EXPECT_TRUE(GetBoolAttribute(&t, "empty", true));
  EXPECT_EQ(GetColorAttribute(&t, "fg", TColorIG(1)).color, TColorIG(0x00, 0xFF, 0x80).color);
  EXPECT_EQ(GetColorAttribute(&t, "fg2", TColorIG(1)).color, TColorIG(0x00, 0xFF, 0x80).color);
  EXPECT_EQ(GetColorAttribute(&t, "missing", TColorIG(1)).color, 1u);
  EXPECT_EQ(ParseColor("").color, TColoresIG::F_clBtnFace().color);
  // The attribute is present, so the default is not used: "G1" does not start with a hexadecimal
  // digit and reads as black. An empty text given to ParseColor itself yields the button face
  // colour instead.
  EXPECT_EQ(GetColorAttribute(&t, "bad", TColorIG(1)).color, TColorIG(0, 0, 0).color);
}

TEST(PDAUIEngineXml, ShortColourTextsReadOnlyWhatTheyHold) {
  struct Caso {
    const char* legend;
    const char* texto;
    TColorIG esperado;
  };
  // Digits go two to a channel, from red on, and a lone digit counts by its own value: "#123" is
  // red 0x12 and green 0x3, not 0x30. Channels without digits are 0.
  const Caso casos[] = {
      {"a lone sign", "#", TColorIG(0, 0, 0)},
      {"one digit", "#1", TColorIG(0x1, 0, 0)},
      {"red only", "#12", TColorIG(0x12, 0, 0)},
      {"red and half of green", "#123", TColorIG(0x12, 0x3, 0)},
      {"red and green", "#1234", TColorIG(0x12, 0x34, 0)},
      {"half of blue", "#12345", TColorIG(0x12, 0x34, 0x5)},
      {"whole", "#123456", TColorIG(0x12, 0x34, 0x56)},
      {"spaces around a short text", "  #AB  ", TColorIG(0xAB, 0, 0)},
      {"no sign", "F0", TColorIG(0xF0, 0, 0)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Several times: what lies past the text's end differs between calls.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(ParseColor(c.texto).color, c.esperado.color) << c.texto;
  }
}

TEST(PDAUIEngineXml, FactoryKnowsLowerCaseTagsOnly) {
  // The factory hands the element over to its caller, here a unique_ptr. In the loop below "page"
  // is refused as well: a page is constructed directly and not from its tag.
  std::unique_ptr<TPDAUIEngineElement> caja(CreateElementByTag("box"));
  ASSERT_NE(caja, nullptr);
  EXPECT_STREQ(caja->tagName.c_str(), "box");
  for (const char* t : {"Box", "BOX", "page", "", "gadget"}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(CreateElementByTag(t), nullptr);
  }
}

TEST(PDAUIEngineXml, UnknownTagsAreIgnoredWithTheirSubtrees) {
  MotorFalso motor;
  TPDAUIEngineElementPage pagina(&motor);
  TPDAUIEngineXml t;
  ASSERT_TRUE(ParseXml(t, "<page><Box id=\"a\"><box id=\"b\"/></Box><box id=\"c\"/><widget id=\"d\"/></page>"));
  pagina.LoadFromXml(&motor, nullptr, nullptr, &t);
  // The capital makes "Box" unknown, and "b" goes with it although its own tag is known. "widget"
  // is dropped too, which leaves "c" as the one child.
  EXPECT_EQ(pagina.children.Numero(), 1);
  EXPECT_EQ(pagina.FindElementById("a"), nullptr);
  EXPECT_EQ(pagina.FindElementById("b"), nullptr);
  EXPECT_NE(pagina.FindElementById("c"), nullptr);
}

TEST(PDAUIEngineXml, VariantIndexOfTheEngineAppliesToEveryElementAttribute) {
  PantallaPrueba pantalla(2);
  MotorFalso motor;
  for (int variante : {0, 1, 2}) {
    SCOPED_TRACE(variante);
    // The index has to be set before loading, because that is when the item is chosen. At screen
    // factor 2, "10,20" gives 20 for variant 0, 40 for variant 1, and 20 again for variant 2,
    // which falls back to the first item.
    motor.variantIndex = variante;
    TPDAUIEngineElementPage pagina(&motor);
    TPDAUIEngineXml t;
    ASSERT_TRUE(ParseXml(t, "<page><box id=\"k\" left=\"10,20\" label=\"Go,Stop\"/></page>"));
    pagina.LoadFromXml(&motor, nullptr, nullptr, &t);
    TPDAUIEngineElement* e = pagina.FindElementById("k");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->left, variante == 1 ? 40 : 20);
    EXPECT_STREQ(e->label.c_str(), variante == 1 ? "Stop" : "Go");
  }
}

}  // namespace
