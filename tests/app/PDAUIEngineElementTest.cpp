// The element base: common attributes as loaded from page descriptions,
// preferred sizes, pen and command routing, timers, copies and clones.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MotorFalso.hpp"
#include "TestSupport.hpp"
#include "app/uiengine/PDAUIEngineElementPage.hpp"
#include "app/uiengine/PDAUIEngineXml.hpp"
#include "graphics/bitmaps/DibIG.hpp"

namespace {

using kt_test::MotorFalso;
using kt_test::PantallaPrueba;

// A page that records what reaches it.
class PaginaEspia : public TPDAUIEngineElementPage {
 public:
  using TPDAUIEngineElementPage::TPDAUIEngineElementPage;
  // The pen overrides store only the point and do not call the base class, so the page's own
  // reaction to the pen stays out of these tests. What arrives here is already in page
  // coordinates.
  void OnPenDown(int x, int y, int) override { downs.push_back({x, y}); }
  void OnPenMove(int x, int y, int) override { moves.push_back({x, y}); }
  void OnPenUp(int x, int y, int) override { ups.push_back({x, y}); }
  void OnCommand(const TPDAUIEngineCommand& c) override {
    // The text is copied into a string of its own, while the source below stays a plain pointer
    // into the tree, good only as long as the element lives.
    comandos.push_back(c.command.c_str());
    fuentes.push_back(c.source);
  }
  std::vector<std::pair<int, int>> downs, moves, ups;
  std::vector<std::string> comandos;
  std::vector<TPDAUIEngineElement*> fuentes;
};

// Engine, recording page and parsed description for one test. The members are destroyed in reverse
// order, so the page goes while its engine is still there.
struct Prueba {
  explicit Prueba(const char* texto) {
    // Has to come before the load, which already fetches the images named in the attributes.
    motor.CarpetaSkins(kt_test::DataPath("uiengine/skins"));
    EXPECT_TRUE(ParseXml(xml, texto));
    pagina.LoadFromXml(&motor, nullptr, nullptr, &xml);
  }
  TPDAUIEngineElement& E(const char* id) {
    TPDAUIEngineElement* e = pagina.FindElementById(id);
    EXPECT_NE(e, nullptr) << id;
    return *e;
  }
  MotorFalso motor;
  PaginaEspia pagina{&motor};
  TPDAUIEngineXml xml;
};

TEST(PDAUIEngineElement, CommonAttributesAtFactorTwo) {
  // Made before the tree, because sizes are multiplied by the factor while the attributes are
  // loaded.
  PantallaPrueba pantalla(2);
  Prueba p(
      "<page>"
      "<box id=\"pad\" padding=\"3\" margin=\"2\" left=\"5\" width=\"7\" minimumheight=\"4\" flex=\"3\" "
      "timertimeout=\"250\" fontsize=\"9\" fontbold=\"true\" fontname=\"DejaVu Sans\"/>"
      "<box id=\"neg\" padding=\"-1\" paddingtop=\"4\" margin=\"-1\"/>"
      "<box id=\"two\" border=\"Solid 4\"/>"
      "<box id=\"none\" border=\"None\"/>"
      "<box id=\"three\" border=\"Solid 3 #FF0000\"/>"
      "<box id=\"odd\" border=\"Dotted 3 #00FF00\"/>"
      "<box id=\"fg1\" foreground=\"#102030\" background=\"#405060\"/>"
      "<box id=\"fg2\" foreground=\"102030\" background=\"None\" backgroundpressed=\"#FFA000\"/>"
      "<box id=\"img\" background=\"commonIcon.bmp\" image=\"commonIcon.bmp\"/>"
      "<box id=\"missing\" background=\"nothing.bmp\"/>"
      "<box id=\"al\" align=\"Center\" pack=\"End\" visible=\"false\" enabled=\"false\"/>"
      "<box id=\"badal\" align=\"center\" pack=\"Middle\"/>"
      "</page>");
  TPDAUIEngineElement& pad = p.E("pad");
  // One padding attribute fills the four sides and the inner padding, each 3 x 2 = 6; margin below
  // has four sides only, each 2 x 2 = 4.
  for (int v : {pad.paddingLeft, pad.paddingTop, pad.paddingRight, pad.paddingBottom, pad.paddingInner}) EXPECT_EQ(v, 6);
  for (int v : {pad.marginLeft, pad.marginTop, pad.marginRight, pad.marginBottom}) EXPECT_EQ(v, 4);
  EXPECT_EQ(pad.left, 10);
  EXPECT_EQ(pad.width, 14);
  EXPECT_EQ(pad.minimumHeight, 8);
  EXPECT_EQ(pad.flex, 3) << "flex is not scaled";
  EXPECT_EQ(pad.timerPeriod, 250) << "times are not scaled";
  // The font size is scaled like a length: 9 x 2 = 18.
  EXPECT_EQ(pad.font.size, 18);
  EXPECT_TRUE(pad.font.bold);
  EXPECT_STREQ(pad.font.name.c_str(), "DejaVu Sans");

  TPDAUIEngineElement& neg = p.E("neg");
  EXPECT_EQ(neg.paddingLeft, 0) << "padding -1 is absent";
  // A single side is applied on its own, 4 x 2 = 8, even when the general padding counts as
  // absent.
  EXPECT_EQ(neg.paddingTop, 8);
  EXPECT_EQ(neg.marginLeft, 0);

  // Default: no border, width 0, black. Two words change nothing.
  EXPECT_EQ(p.E("two").border.style, TPDAUIEngineBorder::None);
  EXPECT_EQ(p.E("two").border.width, 0);
  EXPECT_EQ(p.E("none").border.style, TPDAUIEngineBorder::None);
  EXPECT_EQ(p.E("three").border.style, TPDAUIEngineBorder::Solid);
  EXPECT_EQ(p.E("three").border.width, 6);
  EXPECT_EQ(p.E("three").border.color.color, TColorIG(255, 0, 0).color);
  EXPECT_EQ(p.E("odd").border.style, TPDAUIEngineBorder::None) << "an unknown style word leaves the style";
  // The words are taken one by one: the width 3 x 2 = 6 is stored although the style word was not
  // understood.
  EXPECT_EQ(p.E("odd").border.width, 6);

  // The number sign in front of a colour is optional.
  EXPECT_EQ(p.E("fg1").foreground.color, p.E("fg2").foreground.color);
  EXPECT_EQ(p.E("fg1").foreground.color, TColorIG(0x10, 0x20, 0x30).color);
  EXPECT_EQ(p.E("fg1").background.kind, TPDAUIEngineFill::Color);
  EXPECT_EQ(p.E("fg1").pressedBackground.color.color, p.E("fg1").background.color.color)
      << "the pressed background defaults to the background";
  EXPECT_EQ(p.E("fg2").background.kind, TPDAUIEngineFill::None);
  // A pressed background given explicitly is used even when the normal background is None.
  EXPECT_EQ(p.E("fg2").pressedBackground.color.color, TColorIG(0xFF, 0xA0, 0x00).color);

  TPDAUIEngineElement& img = p.E("img");
  EXPECT_EQ(img.background.kind, TPDAUIEngineFill::Image);
  ASSERT_NE(img.background.image, nullptr);
  EXPECT_EQ(img.background.image->Width(), 32) << "enlarged by the factor";
  // Both fields hold the same pointer, so neither of them can be treated as the only owner of the
  // image.
  EXPECT_EQ(img.image, img.background.image) << "one cached image per name";
  EXPECT_EQ(p.E("missing").background.kind, TPDAUIEngineFill::Image);
  // The kind stays Image with a null pointer when the file is not found, so code that goes by the
  // kind has to check the pointer as well.
  EXPECT_EQ(p.E("missing").background.image, nullptr);

  TPDAUIEngineElement& al = p.E("al");
  EXPECT_EQ(al.align, TPDAUIEngineAlign::Center);
  EXPECT_EQ(al.pack, TPDAUIEngineAlign::End);
  EXPECT_FALSE(al.visible);
  EXPECT_FALSE(al.enabled);
  // A word that is not recognised leaves the default of a box, Stretch. It is not taken as the
  // nearest keyword, nor as the Start of a plain element.
  EXPECT_EQ(p.E("badal").align, TPDAUIEngineAlign::Stretch) << "keywords compare with case";
  EXPECT_EQ(p.E("badal").pack, TPDAUIEngineAlign::Stretch);
}

TEST(PDAUIEngineElement, DefaultsAndDefaultIds) {
  PantallaPrueba pantalla(2);
  MotorFalso motor;
  TPDAUIEngineElement e;
  EXPECT_STREQ(e.font.name.c_str(), "Arial");
  // The default size is scaled too: 28 at factor 2 is 14 at factor 1.
  EXPECT_EQ(e.font.size, 28);
  EXPECT_EQ(e.maximumHeight, 99999);
  EXPECT_EQ(e.align, TPDAUIEngineAlign::Start);
  TPDAUIEngineElementBox caja;
  // A box changes the defaults it inherits: a plain element aligns to Start, a box stretches.
  EXPECT_EQ(caja.align, TPDAUIEngineAlign::Stretch);
  EXPECT_EQ(caja.pack, TPDAUIEngineAlign::Stretch);

  TPDAUIEngineElementPage pagina(&motor);
  EXPECT_EQ(pagina.background.kind, TPDAUIEngineFill::Color);
  TPDAUIEngineXml xml;
  ASSERT_TRUE(ParseXml(xml, "<page><box/><box id=\"named\"/></page>"));
  pagina.LoadFromXml(&motor, nullptr, nullptr, &xml);
  // page: default id (counter 1), load (2); first box: default id (3),
  // load (4); the named box: a default id too (5), replaced by its own, and
  // its load (6).
  EXPECT_STREQ(pagina.id.c_str(), "page1");
  // The serial is 1000 plus the number drawn at load. Default ids draw from the same counter, so
  // numbers interleave: the first box is box3 with serial 1004.
  EXPECT_EQ(pagina.serial, 1002);
  EXPECT_STREQ(pagina.children[0].id.c_str(), "box3");
  EXPECT_EQ(pagina.children[0].serial, 1004);
  // The element's own id replaces the default one, but the number 5 drawn for it is spent, hence
  // the serial 1006.
  EXPECT_STREQ(pagina.children[1].id.c_str(), "named");
  EXPECT_EQ(pagina.children[1].serial, 1006);
  EXPECT_EQ(pagina.children[0].page, &pagina);
  EXPECT_EQ(pagina.children[0].parent, &pagina);
  EXPECT_TRUE(pagina.arrowKeysChangeFocus);
}

TEST(PDAUIEngineElement, PreferredSizesAndBounds) {
  TPDAUIEngineElement e;
  e.paddingTop = e.paddingBottom = 2;
  e.paddingLeft = 3;
  e.border.width = 1;
  // Paddings 2 + 2 and the border's 1 above and below. Only the border's width was set, so the
  // width alone counts, whatever the style.
  EXPECT_EQ(e.GetPreferredHeight(100), 6);
  // The left padding 3 and the border on both sides, 1 + 1; the right padding is still 0.
  EXPECT_EQ(e.GetPreferredWidth(100), 5);
  e.minimumHeight = 10;
  // The minimum replaces the smaller sum of 6 and is not added to it.
  EXPECT_EQ(e.GetPreferredHeight(100), 10);
  e.maximumHeight = 4;
  EXPECT_EQ(e.GetPreferredHeight(100), 4) << "the maximum caps even the minimum";

  // One negative size makes both sizes 0, even though the 30 is valid, while the position is still
  // stored. The call after the next checks does the same with a negative height.
  e.SetBounds(3, 4, -5, 30);
  EXPECT_EQ(e.left, 3);
  EXPECT_EQ(e.width, 0);
  EXPECT_EQ(e.height, 0);
  e.SetBounds(3, 4, 20, -1);
  EXPECT_EQ(e.width, 0);
  e.SetBounds(3, 4, 20, 10);
  EXPECT_EQ(e.HitTest(3, 4), &e);
  // The far corner is 3 + 20 = 23 and 4 + 10 = 14 and still counts as inside, so an element
  // answers at 21 by 11 points.
  EXPECT_EQ(e.HitTest(23, 14), &e) << "the rectangle test includes the far edges";
  EXPECT_EQ(e.HitTest(24, 14), nullptr);
  EXPECT_EQ(e.HitTest(2, 4), nullptr);
}

TEST(PDAUIEngineElement, PenEventsBubbleToTheFirstElementWithACommand) {
  // Absolute layouts keep the positions written here, which the sums below need. The pen methods
  // are called on the elements directly, so no hit test takes part.
  Prueba p(
      "<page layout=\"Absolute\">"
      "<box id=\"a\" layout=\"Absolute\" left=\"10\" top=\"20\" oncommand=\"DoA\" oncommandsound=\"soundButton.wav\">"
      "<box id=\"b\" layout=\"Absolute\" left=\"5\" top=\"6\"><box id=\"c\" left=\"1\" top=\"2\"/></box>"
      "</box>"
      "<box id=\"d\" left=\"50\" top=\"60\"/>"
      "</page>");
  TPDAUIEngineElement& a = p.E("a");
  TPDAUIEngineElement& c = p.E("c");

  c.OnPenDown(3, 4, 0);
  EXPECT_TRUE(a.pressed) << "the first ancestor with a command handles it";
  // Once an ancestor has taken the pen, the event stops there and the page does not hear of it.
  EXPECT_TRUE(p.pagina.downs.empty());
  EXPECT_EQ(p.motor.sonidos, std::vector<std::string>{"soundButton.wav"});
  ASSERT_FALSE(p.motor.invalidados.empty());
  // The pressed element asks to be redrawn, and it is a that is invalidated, not the c under the
  // pen.
  EXPECT_EQ(p.motor.invalidados.back(), &a);

  c.OnPenMove(3, 4, 1);
  ASSERT_EQ(p.pagina.moves.size(), 1u) << "moves always bubble";
  // Each level adds its own left and top on the way up: x is 19 and y is 32.
  EXPECT_EQ(p.pagina.moves[0], (std::pair<int, int>{3 + 1 + 5 + 10, 4 + 2 + 6 + 20}));

  c.OnPenUp(3, 4, 0);
  EXPECT_FALSE(a.pressed);
  EXPECT_TRUE(p.pagina.ups.empty());
  // The command is raised on release, not on press, and goes straight to the page.
  EXPECT_EQ(p.pagina.comandos, std::vector<std::string>{"DoA"});
  EXPECT_EQ(p.pagina.fuentes, std::vector<TPDAUIEngineElement*>{&a}) << "the raising element is the source";

  // Without any command on the way the page gets them, in its coordinates.
  p.E("d").OnPenDown(1, 1, 0);
  p.E("d").OnPenUp(2, 2, 1);
  EXPECT_EQ(p.pagina.downs, (std::vector<std::pair<int, int>>{{51, 61}}));
  EXPECT_EQ(p.pagina.ups, (std::vector<std::pair<int, int>>{{52, 62}}));
  // Still the one from a: an element without a command raises nothing on release.
  EXPECT_EQ(p.pagina.comandos.size(), 1u);

  // The page raises to itself.
  p.pagina.RaiseCommand("Self");
  EXPECT_EQ(p.pagina.fuentes.back(), &p.pagina);
}

TEST(PDAUIEngineElement, LabelsAreTranslatedAtLoadEmptyOnesNever) {
  // Static so that the callback can count without a capture. It keeps its value between runs in
  // one process, hence the reset on the next line.
  static int llamadas;
  llamadas = 0;
  MotorFalso motor;
  // Set before the load, because labels are translated while the description is read. The callback
  // changes the string in place.
  motor.languageCallback = [](DString& t) {
    llamadas++;
    t.Sustituye("{A12}", "Maps");
  };
  TPDAUIEngineElementPage pagina(&motor);
  TPDAUIEngineXml xml;
  ASSERT_TRUE(ParseXml(xml, "<page><box id=\"t\" label=\"{A12}\"/><box id=\"e\" label=\"\"/><box id=\"n\"/></page>"));
  pagina.LoadFromXml(&motor, nullptr, nullptr, &xml);
  EXPECT_STREQ(pagina.FindElementById("t")->label.c_str(), "Maps");
  EXPECT_EQ(llamadas, 1) << "empty and missing labels never reach the callback";
}

TEST(PDAUIEngineElement, ClonesKeepTheIdDropUserDataAndGetTheirOwnSerial) {
  Prueba p(
      "<page><box id=\"src\" layout=\"Horizontal\" padding=\"3\" flex=\"2\" label=\"L\" oncommand=\"C\" "
      "background=\"#FF0000\" border=\"Solid 1 #00FF00\"><box id=\"kid\"/><box/></box>"
      "<box id=\"holder\"/></page>");
  auto& src = static_cast<TPDAUIEngineElementBox&>(p.E("src"));
  int dato = 7;
  src.userData = &dato;
  // State of the moment, set by hand so that its absence in the clone can be seen.
  src.pressed = true;
  // The clone belongs to the caller until it is put into a tree.
  std::unique_ptr<TPDAUIEngineElement> clon(CloneElement(&src));
  ASSERT_NE(clon, nullptr);
  // The dynamic cast shows that the clone has the class of its source and is not cut down to the
  // base element.
  auto* caja = dynamic_cast<TPDAUIEngineElementBox*>(clon.get());
  ASSERT_NE(caja, nullptr);
  EXPECT_STREQ(caja->id.c_str(), "src");
  EXPECT_EQ(caja->userData, nullptr);
  EXPECT_FALSE(caja->pressed);
  EXPECT_EQ(caja->layout, TPDAUIEngineLayout::Horizontal);
  EXPECT_EQ(caja->paddingInner, 3);
  EXPECT_EQ(caja->flex, 2);
  EXPECT_STREQ(caja->command.c_str(), "C");
  EXPECT_EQ(caja->border.style, TPDAUIEngineBorder::Solid);
  ASSERT_EQ(caja->children.Numero(), 2) << "the children are cloned";
  EXPECT_STREQ(caja->children[0].id.c_str(), "kid");
  // The children are objects of their own, so changing or deleting the clone does not touch the
  // source.
  EXPECT_NE(&caja->children[0], &src.children[0]);

  auto& holder = static_cast<TPDAUIEngineElementBox&>(p.E("holder"));
  // The pointer is released because the holder takes the clone over; keeping both owners would
  // delete it twice.
  TPDAUIEngineElement* suelto = clon.release();
  holder.AddChild(suelto, nullptr);
  EXPECT_NE(suelto->serial, src.serial);
  // Serials only go up within an engine, and the clone gets its own when it is added, after the
  // source was loaded.
  EXPECT_GT(suelto->serial, src.serial);
  EXPECT_EQ(suelto->parent, &holder);
  EXPECT_STREQ(suelto->id.c_str(), "src") << "no description: the id stays";
}

TEST(PDAUIEngineElement, TimersStopOnUnloadAndDeletion) {
  MotorFalso motor;
  {
    TPDAUIEngineElementPage pagina(&motor);
    // Loading without a description is enough to tie the page to the engine, which a child needs
    // before its timer can start.
    pagina.LoadFromXml(&motor, nullptr, nullptr, nullptr);
    auto* e = new TPDAUIEngineElementBox();
    pagina.AddChild(e, nullptr);
    e->StartTimer(100);
    EXPECT_TRUE(e->timerRunning);
    pagina.Unload();
    // Unload has emptied the page's children, so e is only compared as an address here and must
    // not be read.
    EXPECT_EQ(motor.parados, std::vector<TPDAUIEngineElement*>{e});
    EXPECT_EQ(pagina.children.Numero(), 0);
    EXPECT_EQ(pagina.engine, nullptr);
  }
  // The engine outlives both blocks, so the record is emptied to count only what the second one
  // stops.
  motor.parados.clear();
  {
    TPDAUIEngineElementBox caja;
    caja.LoadFromXml(&motor, nullptr, nullptr, nullptr);
    caja.StartTimer(50);
  }
  // The block ends the box's life while the engine still exists, so the destructor itself must
  // have stopped the timer. The box has no page or parent to do it.
  EXPECT_EQ(motor.parados.size(), 1u) << "a running timer is stopped when the element goes";
}

TEST(PDAUIEngineElement, ScreenRectAddsAncestorsUpToAnOpenPopup) {
  Prueba p(
      "<page layout=\"Absolute\" left=\"1\" top=\"2\">"
      "<box id=\"menu\" layout=\"Absolute\" left=\"10\" top=\"20\">"
      "<box id=\"item\" layout=\"Absolute\" left=\"3\" top=\"4\" width=\"30\" height=\"10\"/></box></page>");
  TPDAUIEngineElement& item = p.E("item");
  EXPECT_EQ(item.GetScreenRect().left, 1 + 10 + 3);
  // Each ancestor adds its top, the page included: 2 + 20 + 4 = 26.
  EXPECT_EQ(item.GetScreenRect().top, 2 + 20 + 4);
  EXPECT_EQ(item.GetScreenRect().right, 14 + 30);
  // Put into the list directly and not through OpenPopup, so only membership in the list changes
  // and the positions stay as loaded.
  p.pagina.openPopups.Inserta_En_VectorP(static_cast<TPDAUIEngineElementBox*>(&p.E("menu")), -1);
  EXPECT_TRUE(p.E("menu").IsOpenPopup());
  // The sum stops at the pop-up, so the page's own left of 1 no longer counts: 13 instead of 14.
  EXPECT_EQ(item.GetScreenRect().left, 10 + 3) << "a popup is the root of its rectangles";
  EXPECT_EQ(p.E("menu").GetScreenRect().left, 10);
}

}  // namespace
