// The box: its six layouts on small trees read from page descriptions, the
// scrolling box and its bar, hit tests and searches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MotorFalso.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"

namespace {

using kt_test::MotorFalso;

// Expected bounds of the element with this id, relative to its parent and not to the page: in the
// absolute case b is expected at (0, 0) although its parent a sits at (7, 9).
struct Rect {
  const char* id;
  int left, top, width, height;
};

struct Arbol {
  // The page is built by its member initializer before this body runs, so parsing and loading
  // happen on a page that already has its engine. A failed parse is only recorded, and loading
  // goes on with whatever xml then holds.
  explicit Arbol(const char* texto) {
    EXPECT_TRUE(ParseXml(xml, texto));
    pagina.LoadFromXml(&motor, nullptr, nullptr, &xml);
  }
  // A missing id is recorded as a failure and the page itself is returned, so the caller still has
  // a valid reference and the remaining checks of the test can run.
  TPDAUIEngineElement& E(const char* id) {
    TPDAUIEngineElement* e = pagina.FindElementById(id);
    EXPECT_NE(e, nullptr) << id;
    return e ? *e : pagina;
  }
  // The engine is declared before the page because the page takes its address on construction.
  // Members are destroyed in reverse order, so the engine also outlives the page and its elements.
  MotorFalso motor;
  TPDAUIEngineElementPage pagina{&motor};
  TPDAUIEngineXml xml;
};

// A leaf element (boxes are never hit themselves, leaves are) added in code.
TPDAUIEngineElement* Hoja(TPDAUIEngineElement& caja, const char* id, int alto, bool visible = true) {
  auto* e = new TPDAUIEngineElement();
  e->id = id;
  e->minimumHeight = alto;
  e->visible = visible;
  static_cast<TPDAUIEngineElementBox&>(caja).AddChild(e, nullptr);
  return e;
}

TEST(PDAUIEngineElementBox, Layouts) {
  struct Caso {
    const char* legend;
    const char* texto;  // the page, laid out at (0, 0, width, height)
    int width, height;
    std::vector<Rect> esperado;
  };
  // Two rows need more than their legend. Horizontal, pack End: the row takes 20 + 4 + 10 = 34 of
  // 100, so a starts at 66 and b at 90; b's top is 100 - 10 = 90 plus its top margin 2, that is
  // 92. Flow: the first row is 40 high, so the second starts at 40 + 5 = 45. The third starts at
  // 45 + 40 + 5 = 90, because the 40 is kept although the second row is only 20 high.
  const Caso casos[] = {
      {"vertical: flex 1 and 3 share the spare 60 (u = 15)",
       "<page><box id=\"a\" minimumheight=\"20\" flex=\"1\"/><box id=\"b\" minimumheight=\"20\" flex=\"3\"/></page>",
       200, 100, {{"a", 0, 0, 200, 35}, {"b", 0, 35, 200, 65}}},
      {"vertical: flex 1 and 2, spare 61 (u = 20), one pixel left at the bottom",
       "<page><box id=\"a\" minimumheight=\"20\" flex=\"1\"/><box id=\"b\" minimumheight=\"20\" flex=\"2\"/></page>",
       200, 101, {{"a", 0, 0, 200, 40}, {"b", 0, 40, 200, 60}}},
      {"vertical: a flex sum of 0 is no flexible child (pack End applies)",
       "<page pack=\"End\"><box id=\"a\" minimumheight=\"20\" flex=\"1\"/>"
       "<box id=\"b\" minimumheight=\"20\" flex=\"-1\"/></page>",
       200, 100, {{"a", 0, 60, 200, 20}, {"b", 0, 80, 200, 20}}},
      {"vertical: pack Center moves down by half the spare",
       "<page pack=\"Center\"><box id=\"a\" minimumheight=\"20\"/><box id=\"b\" minimumheight=\"20\"/></page>", 200,
       100, {{"a", 0, 30, 200, 20}, {"b", 0, 50, 200, 20}}},
      {"vertical: pack Start leaves them at the top",
       "<page pack=\"Start\"><box id=\"a\" minimumheight=\"20\"/><box id=\"b\" minimumheight=\"20\"/></page>", 200,
       100, {{"a", 0, 0, 200, 20}, {"b", 0, 20, 200, 20}}},
      {"vertical: border, paddings, inner padding and margins",
       "<page border=\"Solid 2 #000000\" paddingleft=\"3\" paddingtop=\"4\" paddingright=\"5\" paddinginner=\"6\">"
       "<box id=\"a\" minimumheight=\"10\" margin=\"1\"/><box id=\"b\" minimumheight=\"10\" flex=\"1\"/></page>",
       100, 100, {{"a", 2 + 3 + 1, 2 + 4 + 1, 100 - 4 - 2 - 3 - 5, 10}, {"b", 5, 6 + 12 + 6, 100 - 4 - 3 - 5, 100 - 2 - 24}}},
      {"vertical: align End with a left margin 5 ends 5 px past the inner edge",
       "<page align=\"End\"><box id=\"a\" minimumwidth=\"50\" minimumheight=\"10\" marginleft=\"5\"/></page>", 200,
       100, {{"a", 155, 0, 50, 10}}},
      {"vertical: align Center and Start use the preferred width",
       "<page align=\"Center\" paddingleft=\"10\"><box id=\"a\" minimumwidth=\"50\" minimumheight=\"10\"/></page>",
       210, 100, {{"a", 10 + 100 - 25, 0, 50, 10}}},
      {"vertical: invisible children take no part",
       "<page><box id=\"x\" visible=\"false\" minimumheight=\"30\"/><box id=\"a\" minimumheight=\"20\"/></page>", 50,
       50, {{"a", 0, 0, 50, 20}}},
      {"horizontal: flex 1 and 3 widen, align Stretch fills the height",
       "<page layout=\"Horizontal\"><box id=\"a\" minimumwidth=\"20\" flex=\"1\"/>"
       "<box id=\"b\" minimumwidth=\"20\" flex=\"3\"/></page>",
       100, 40, {{"a", 0, 0, 35, 40}, {"b", 35, 0, 65, 40}}},
      {"horizontal: align End and Center, pack End",
       "<page layout=\"Horizontal\" align=\"End\" pack=\"End\" paddinginner=\"4\">"
       "<box id=\"a\" minimumwidth=\"20\" minimumheight=\"30\"/><box id=\"b\" minimumwidth=\"10\" minimumheight=\"10\" "
       "margintop=\"2\"/></page>",
       100, 100, {{"a", 66, 70, 20, 30}, {"b", 90, 92, 10, 10}}},
      {"flow: the third row starts the tallest height so far + inner padding below the second",
       "<page layout=\"Flow\" paddinginner=\"5\">"
       "<box id=\"a\" minimumwidth=\"40\" minimumheight=\"40\"/><box id=\"b\" minimumwidth=\"40\" minimumheight=\"20\"/>"
       "<box id=\"c\" minimumwidth=\"40\" minimumheight=\"20\"/><box id=\"d\" minimumwidth=\"40\" minimumheight=\"20\"/>"
       "<box id=\"e\" minimumwidth=\"40\" minimumheight=\"20\"/></page>",
       100, 200,
       {{"a", 0, 0, 40, 40}, {"b", 45, 0, 40, 20}, {"c", 0, 45, 40, 20}, {"d", 45, 45, 40, 20}, {"e", 0, 90, 40, 20}}},
      {"flow: pack End moves each row by its spare",
       "<page layout=\"Flow\" pack=\"End\"><box id=\"a\" minimumwidth=\"30\" minimumheight=\"10\"/>"
       "<box id=\"b\" minimumwidth=\"30\" minimumheight=\"10\"/><box id=\"c\" minimumwidth=\"30\" minimumheight=\"10\"/>"
       "<box id=\"d\" minimumwidth=\"60\" minimumheight=\"10\"/></page>",
       100, 100, {{"a", 10, 0, 30, 10}, {"b", 40, 0, 30, 10}, {"c", 70, 0, 30, 10}, {"d", 40, 10, 60, 10}}},
      {"stack: every child fills the inner area",
       "<page layout=\"Stack\" padding=\"2\"><box id=\"a\" margin=\"3\"/><box id=\"b\"/></page>", 100, 50,
       {{"a", 5, 5, 90, 40}, {"b", 2, 2, 96, 46}}},
      {"absolute: children keep their own bounds and lay out their own",
       "<page layout=\"Absolute\"><box id=\"a\" left=\"7\" top=\"9\" width=\"40\" height=\"30\">"
       "<box id=\"b\" flex=\"1\"/></box></page>",
       100, 100, {{"a", 7, 9, 40, 30}, {"b", 0, 0, 40, 30}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // A fresh tree for each case, so no bounds left by an earlier layout can make a later case
    // pass.
    Arbol a(c.texto);
    // Setting the page's bounds is what lays out the whole tree; the bounds read below come from
    // this one call.
    a.pagina.SetBounds(0, 0, c.width, c.height);
    for (const Rect& r : c.esperado) {
      SCOPED_TRACE(r.id);
      const TPDAUIEngineElement& e = a.E(r.id);
      EXPECT_EQ(e.left, r.left);
      EXPECT_EQ(e.top, r.top);
      EXPECT_EQ(e.width, r.width);
      EXPECT_EQ(e.height, r.height);
    }
  }
}

TEST(PDAUIEngineElementBox, PreferredSizesSumOrTakeTheLargest) {
  // The attribute padding sets the inner padding too, which is why the 2 of box v turns up between
  // its children as well as around them.
  Arbol a(
      "<page><box id=\"v\" layout=\"Vertical\" padding=\"2\" border=\"Solid 1 #000000\">"
      "<box minimumheight=\"10\" minimumwidth=\"30\" margin=\"1\"/><box minimumheight=\"20\" minimumwidth=\"40\"/></box>"
      "<box id=\"h\" layout=\"Horizontal\" paddinginner=\"3\">"
      "<box minimumheight=\"10\" minimumwidth=\"30\"/><box minimumheight=\"20\" minimumwidth=\"40\"/></box>"
      "<box id=\"s\" layout=\"Stack\" maximumheight=\"5\"><box minimumheight=\"20\"/></box></page>");
  // Vertical: (10 + 2 + 2) + (20 + 2) + 2 + 2 + 2 (the inner padding 2 after each).
  EXPECT_EQ(a.E("v").GetPreferredHeight(100), 14 + 22 + 2 + 2 + 2);
  // Across the stacking direction the widest child counts, margins included: 40 against 30 + 1 + 1
  // = 32. Then come the left and right paddings, 2 + 2, and the border's 1 on both sides.
  EXPECT_EQ(a.E("v").GetPreferredWidth(100), 40 + 2 + 2 + 2);
  // The inner padding 3 is added after each child, the last one included: (30 + 3) + (40 + 3) =
  // 76, not 73.
  EXPECT_EQ(a.E("h").GetPreferredWidth(100), 33 + 43);
  EXPECT_EQ(a.E("h").GetPreferredHeight(100), 20);
  // A stack does not ask its children: the child's minimum height of 20 is ignored. If it counted,
  // the maximum of 5 would cap it and the result would be 5, not 0.
  EXPECT_EQ(a.E("s").GetPreferredHeight(100), 0);
  EXPECT_EQ(a.E("s").GetPreferredWidth(100), 0);
}

TEST(PDAUIEngineElementBox, ScrollBarShowsWhenTheContentOverflows) {
  // Both modes go through the same steps, and only the width given to the children once the bar
  // shows tells them apart.
  for (bool flotante : {false, true}) {
    SCOPED_TRACE(flotante ? "floating" : "beside the children");
    std::string texto = "<page><box id=\"s\" layout=\"VerticalScroll\" height=\"100\" padding=\"0\" "
                        "scrolltimeout=\"4\" scrolltrackvisible=\"false\" showverticalscrollbarfloating=\"";
    texto += flotante ? "true" : "false";
    texto += "\"/></page>";
    Arbol a(texto.c_str());
    auto& s = static_cast<TPDAUIEngineElementBox&>(a.E("s"));
    Hoja(s, "a", 40);
    Hoja(s, "b", 40);
    // The third leaf starts hidden, so the content is 80 of the 100 pixels at first. Showing it
    // later makes 120 and forces the bar to appear without adding elements.
    TPDAUIEngineElement* c = Hoja(s, "c", 40, false);
    // The bar exists from loading on, before there are bounds or an overflow; a layout only shows
    // or hides it.
    ASSERT_NE(s.scrollBar, nullptr);
    EXPECT_EQ(s.scrollBar->timerPeriod, 100) << "units of 25 ms";
    EXPECT_FALSE(s.scrollBar->trackVisible);
    EXPECT_TRUE(s.scrollBar->autoRepeat);
    EXPECT_EQ(s.scrollBar->parent, &s);
    // A fixed width makes the figures below independent of the skin: the bar's left edge is 200 -
    // 12 = 188.
    s.scrollBar->minimumWidth = 12;

    s.SetBounds(0, 0, 200, 100);
    EXPECT_FALSE(s.scrollBar->visible) << "80 of 100 fits";
    EXPECT_EQ(a.E("b").width, 200);
    // Written while the bar is hidden, so that the 0 expected after the next layout is a real
    // reset and not the initial value.
    s.scrollBar->position = 30;

    c->visible = true;
    // Changing the field visible does not move anything by itself; the box has to be laid out
    // again at its present bounds.
    s.Relayout();
    EXPECT_TRUE(s.scrollBar->visible);
    EXPECT_EQ(s.scrollBar->position, 0) << "a layout scrolls back to the top";
    EXPECT_EQ(s.scrollBar->contentSize, 120);
    EXPECT_EQ(s.scrollBar->viewSize, 100);
    EXPECT_EQ(s.scrollBar->step, 10);
    EXPECT_EQ(s.scrollBar->left, 188);
    EXPECT_EQ(s.scrollBar->width, 12);
    EXPECT_EQ(s.scrollBar->height, 100);
    EXPECT_EQ(c->top, 80);
    // A floating bar lies over the children, which keep the full 200. Otherwise they give up the
    // bar's 12 pixels.
    EXPECT_EQ(c->width, flotante ? 200 : 188);

    // Hit tests: the bar first, then the children shifted by the position.
    EXPECT_EQ(s.HitTest(195, 10), s.scrollBar);
    // With the position at 0 the y of 65 falls in b, which spans 40 to 80. The same point is tried
    // again after scrolling.
    EXPECT_EQ(s.HitTest(50, 65), &a.E("b"));
    s.scrollBar->position = 20;
    EXPECT_EQ(s.HitTest(50, 65), c) << "65 + 20 lies in c (80..120)";
    // The search by serial must reach the bar as well, not only the leaves added as children.
    EXPECT_EQ(s.FindElementBySerial(s.scrollBar->serial), s.scrollBar);

    // Hidden again, the bar keeps its position.
    c->visible = false;
    // Without c the content is back to 80, so the bar goes and the children get the full width
    // again.
    s.Relayout();
    EXPECT_FALSE(s.scrollBar->visible);
    EXPECT_EQ(s.scrollBar->position, 20);
    EXPECT_EQ(a.E("b").width, 200);
  }
}

// A page that scrolls itself owns a scroll bar like any such box; the bar
// leaves the page while the page can still hear it (with an open pop-up
// and the bar focused and captured, so that leaving has something to undo).
TEST(PDAUIEngineElementBox, PageThatScrollsItselfIsDestroyedWhole) {
  // The first page has no box m, so the search below returns null and no pop-up is opened; the
  // second one covers the open pop-up.
  for (const char* texto : {"<page layout=\"VerticalScroll\"/>",
                            "<page layout=\"VerticalScroll\"><box id=\"m\"/></page>"}) {
    SCOPED_TRACE(texto);
    // Held by pointer so that the tree can be destroyed at a chosen point, inside the trace of its
    // text.
    auto a = std::make_unique<Arbol>(texto);
    TPDAUIEngineElementPage& p = a->pagina;
    ASSERT_NE(p.scrollBar, nullptr);
    // The bar's page is the very box that owns it, so the page is both owner and listener while it
    // is being destroyed.
    EXPECT_EQ(p.scrollBar->page, &p);
    if (auto* m = static_cast<TPDAUIEngineElementBox*>(p.FindElementById("m"))) p.OpenPopup(m);
    p.focusedElement = p.scrollBar;
    p.capturedElement = p.scrollBar;
    // No check follows: the test passes when this destruction runs through. The reference p and
    // all pointers into the tree are invalid afterwards.
    a.reset();
  }
}

// A grid of tiles (a flow box with paddings) in a scrolling box, as the
// menu page has it: the flow box is as tall as its rows, laid out with or
// without the scroll bar, so every tile answers a hit test, and the bar
// reaches the last row.
TEST(PDAUIEngineElementBox, FlowInAScrollingBoxHoldsEveryRow) {
  struct Caso {
    const char* legend;
    int tiles, width;
  };
  // Three tiles need 3 x 72 + 2 x 4 + 2 x 3 = 230 pixels, so both 240 and 230 hold three in a row.
  // With 13 tiles that makes five rows, 5 x 72 + 4 x 4 + 6 = 382 high, more than the 294
  // available. The bar then takes 12 of the 240, and the 228 left hold only two tiles, so the rows
  // become seven and the height 7 x 72 + 6 x 4 + 6 = 534.
  const Caso casos[] = {{"two rows of three, no bar", 6, 240},
                        {"three in a row that the bar narrows to two", 13, 240},
                        {"a row exactly filled", 9, 230}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Arbol a(
        "<page layout=\"Vertical\"><box id=\"s\" layout=\"VerticalScroll\" flex=\"1\">"
        "<box id=\"f\" layout=\"Flow\" padding=\"3\" paddinginner=\"4\"/></box></page>");
    auto& s = static_cast<TPDAUIEngineElementBox&>(a.E("s"));
    ASSERT_NE(s.scrollBar, nullptr);
    s.scrollBar->minimumWidth = 12;
    std::vector<TPDAUIEngineElement*> tiles;
    for (int i = 0; i < c.tiles; i++) {
      // The tiles all get the same id, so they are told apart by the pointers kept here and not by
      // a search.
      TPDAUIEngineElement* t = Hoja(a.E("f"), "t", 72);
      t->minimumWidth = 72;
      tiles.push_back(t);
    }
    // Only now are the tiles laid out, after all of them have their width.
    a.pagina.SetBounds(0, 0, c.width, 294);
    const TPDAUIEngineElement& f = a.E("f");
    for (size_t i = 0; i < tiles.size(); i++) {
      SCOPED_TRACE(i);
      const TPDAUIEngineElement& t = *tiles[i];
      EXPECT_LE(t.left + t.width, f.width) << "inside the flow box's width";
      EXPECT_LE(t.top + t.height, f.height) << "inside the flow box's height";
      // Scrolls the tile to 10 pixels below the top of the view, or leaves the top when it is
      // nearer than that. A tile at 79 gives position 69, and its middle is then tried at 79 + 36
      // - 69 = 46.
      if (s.scrollBar->visible) s.scrollBar->position = std::max(0, t.top - 10);
      // A hidden bar keeps its old position, so the position may only be counted while the bar is
      // visible.
      const int pos = s.scrollBar->visible ? s.scrollBar->position : 0;
      // The tile's own coordinates serve as page coordinates because the scrolling box and the
      // flow box both start at (0, 0).
      EXPECT_EQ(a.pagina.HitTest(t.left + 36, t.top + 36 - pos), &t);
    }
    if (s.scrollBar->visible) {
      // The scroll range has to follow the height with the narrowed rows; a value taken from the
      // layout without the bar would leave the last rows out of reach.
      EXPECT_GE(s.scrollBar->contentSize, tiles.back()->top + 72);
    }
  }
}

TEST(PDAUIEngineElementBox, HitTestsByLayout) {
  Arbol a(
      "<page layout=\"Vertical\">"
      "<box id=\"v\" layout=\"Vertical\" minimumheight=\"50\"/>"
      "<box id=\"s\" layout=\"VerticalScroll\" minimumheight=\"50\"/>"
      "<box id=\"k\" layout=\"Stack\" minimumheight=\"50\"/>"
      "<box id=\"f\" layout=\"Absolute\" minimumheight=\"50\"/>"
      "</page>");
  Hoja(a.E("v"), "v1", 10);
  Hoja(a.E("s"), "s1", 10);
  Hoja(a.E("k"), "k1", 0);
  Hoja(a.E("k"), "k2", 0);
  // Hidden and added last, so it would lie on top: the case that expects k2 shows that hidden
  // children are passed over.
  Hoja(a.E("k"), "k3", 0, false);
  TPDAUIEngineElement* f1 = Hoja(a.E("f"), "f1", 0);
  TPDAUIEngineElement* f2 = Hoja(a.E("f"), "f2", 0);
  // An absolute box leaves these bounds alone when the page is laid out below. The two leaves
  // overlap from 20 to 30 in both directions.
  f1->SetBounds(0, 0, 30, 30);
  f2->SetBounds(20, 20, 30, 30);
  // Gives the four boxes bands of 50 pixels: v from 0, s from 50, k from 100 and f from 150.
  a.pagina.SetBounds(0, 0, 100, 200);
  struct Caso {
    const char* legend;
    int x, y;
    const char* id;  // null: no element
  };
  // The points are in page coordinates, so the start of the band is to be taken off: (25, 175) is
  // (25, 25) inside f, where both leaves lie, and (80, 190) is (80, 40), outside both.
  const Caso casos[] = {
      {"a child of a vertical box", 5, 5, "v1"},
      {"the background of a vertical box: nobody", 5, 30, nullptr},
      {"a child of a scrolling box", 5, 55, "s1"},
      {"the background of a scrolling box: the box", 5, 80, "s"},
      {"a stack: the last visible child drawn on top", 5, 120, "k2"},
      {"absolute: where two overlap, the later one", 25, 175, "f2"},
      {"absolute: the earlier one alone", 5, 155, "f1"},
      {"absolute: the background", 80, 190, nullptr},
      {"outside the page", 101, 5, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPDAUIEngineElement* e = a.pagina.HitTest(c.x, c.y);
    if (!c.id) {
      EXPECT_EQ(e, nullptr);
    } else {
      // ASSERT and not EXPECT, since the next line reads through the pointer.
      ASSERT_NE(e, nullptr);
      EXPECT_STREQ(e->id.c_str(), c.id);
    }
  }
}

TEST(PDAUIEngineElementBox, FindsAndCollects) {
  // The id dup is used twice, once directly under the page and once deeper and later, to fix which
  // of them a search returns.
  Arbol a(
      "<page id=\"root\"><box id=\"one\"><box id=\"two\"><box id=\"deep\"/></box></box>"
      "<box id=\"dup\"/><box id=\"last\"><box id=\"dup\"/></box></page>");
  EXPECT_EQ(a.pagina.FindElementById("root"), &a.pagina);
  TPDAUIEngineElement* deep = a.pagina.FindElementById("deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_STREQ(deep->parent->id.c_str(), "two");
  EXPECT_EQ(a.pagina.FindElementById("dup"), &a.pagina.children[1]) << "the first in pre-order";
  EXPECT_EQ(a.pagina.FindElementById("nothing"), nullptr);
  EXPECT_EQ(a.pagina.FindElementBySerial(deep->serial), deep);
  EXPECT_EQ(a.pagina.FindElementBySerial(a.pagina.serial), &a.pagina);
  EXPECT_EQ(a.pagina.FindElementBySerial(-1), nullptr);

  VectorP<TPDAUIEngineElement> lista(10, 10, false);
  a.pagina.CollectDescendants(lista);
  std::vector<std::string> ids;
  for (int i = 0; i < lista.Numero(); i++) ids.push_back(lista[i].id.c_str());
  // The page itself is not collected. Parents come before their children, and the repeated id is
  // listed twice because elements are collected, not names.
  EXPECT_EQ(ids, (std::vector<std::string>{"one", "two", "deep", "dup", "last", "dup"}));
}

}  // namespace
