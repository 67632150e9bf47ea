// The user-interface engine on a headless main window: the page stack and
// its modal loops, focus, popups, capture, bindings, timers, the screen
// metrics and the faults of elements leaving their page.
#include <gtest/gtest.h>

#include "MotorVentanaPrueba.hpp"
#include "base/RelojTierra.hpp"
#include "app/uiengine/PDAUIEngineElementBox.hpp"
#include "app/uiengine/PDAUIEngineElementVScrollBar.hpp"
#include "platform/ImageFile.hpp"
#include "platform/WindowSystem.hpp"
#include "graphics/context/IDC.hpp"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

namespace kp = kt_platform;
using kt_test::MotorVentanaPrueba;
using kt_test::PaginaPrueba;

// The first text names the box of kPagina that takes the element; its id, its command and its two
// sizes follow. "a" comes first in the header, which is why taps at (10, 10) below land on it. In
// pre-order the three elements come as a, b, deep.
const std::vector<kt_test::Hoja> kHojas = {
    {"header", "a", "cmdA", 60, 40}, {"header", "b", "cmdB", 60, 40}, {"inner", "deep", "deepCmd", 50, 50}};

// Two elements with a command in a header, a deep one in a nested box, and
// a scrolling box with one child.
const char* const kPagina = R"(<page layout="Vertical">
  <box id="header" layout="Horizontal" minimumheight="40"/>
  <box id="outer" layout="Vertical" minimumheight="60">
    <box id="inner" layout="Horizontal" minimumheight="60"/>
  </box>
  <box id="scroll" layout="VerticalScroll" minimumheight="80">
    <box id="scrolled" minimumheight="30"/>
  </box>
</page>)";

TEST(PDAUIEngineWinCE, MeasuresTheScreenOnItsFirstSize) {
  struct Caso {
    const char* legend;
    const char* pantalla;
    const char* ppp;
    int factor;
  };
  // The factor is the resolution over 96 and does not drop below 1: 192 / 96 = 2 and 288 / 96 = 3,
  // while 72 stays at 1. The pixels grow with it, so each screen is 240 x 320 once divided by its
  // factor.
  const Caso casos[] = {
      {"96 dpi", "240x320", "96", 1},
      {"192 dpi", "480x640", "192", 2},
      {"below 96 dpi the factor stays 1", "240x320", "72", 1},
      {"288 dpi", "720x960", "288", 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    MotorVentanaPrueba m(c.pantalla, c.ppp);
    ASSERT_NE(m.Ventana(), nullptr);
    EXPECT_EQ(UIEngineScreenFactor, c.factor);
    EXPECT_FALSE(UIEngineLandscape);
    EXPECT_EQ(kp::GetClassName(m.Ventana()), "KartovelPrueba");
    EXPECT_EQ(kp::GetWindowText(m.Ventana()), "Kartovel");
    EXPECT_EQ(UIEngineWinCE, m.motor.get());
  }
  EXPECT_EQ(UIEngineWinCE, nullptr);
}

TEST(PDAUIEngineWinCE, PaddingOfADescriptionAtFactorTwo) {
  MotorVentanaPrueba m("480x640", "192");
  PaginaPrueba p(m.motor.get(), R"(<page padding="3"><box id="x" minimumheight="16"/></page>)");
  m.Apila(p);
  EXPECT_EQ(p.paddingLeft, 6);
  EXPECT_EQ(p.Busca("x")->top, 6);
  EXPECT_EQ(p.Busca("x")->height, 32);
  m.Desapila();
}

TEST(PDAUIEngineWinCE, ModalPagesArePlacedInTheMiddle) {
  MotorVentanaPrueba m;
  struct Caso {
    const char* legend;
    const char* xml;
    int left, top, width, height;
  };
  // The page is limited first and centred afterwards. For 200 x 200 that gives (240 - 200) / 2 =
  // 20 and (320 - 200) / 2 = 60. A maximum width of 300 is cut to the 240 of the screen, so left
  // is 0, and a height of 100 gives (320 - 100) / 2 = 110.
  const Caso casos[] = {
      {"200 x 200", R"(<page maximumwidth="200" maximumheight="200"/>)", 20, 60, 200, 200},
      {"default maximum sizes", "<page/>", 0, 0, 240, 320},
      {"wider than the screen", R"(<page maximumwidth="300" maximumheight="100"/>)", 0, 110, 240, 100},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    PaginaPrueba p(m.motor.get(), c.xml);
    // ShowModal returns once the page closes, so the message that will close it has to be queued
    // before the loop starts. The binding turns it into the "close" command, the handler calls
    // Close(7), and 7 comes back as the result.
    m.Entrada().Close();
    p.alComando = [&p](const TPDAUIEngineCommand&) { p.Close(7); };
    m.motor->RegisterMessageCommand(kp::kWmClose, "close", &p);
    EXPECT_EQ(m.motor->ShowModal(&p), 7);
    // The binding names p, which is destroyed at the end of this pass. It has to go before the
    // next page registers the same message, because the search stops at the first match.
    m.motor->UnregisterMessageCommand(kp::kWmClose);
    EXPECT_EQ(p.left, c.left);
    EXPECT_EQ(p.top, c.top);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(m.motor->pages.Numero(), 0);
    EXPECT_EQ(p.engine, nullptr) << "unloaded";
  }
}

TEST(PDAUIEngineWinCE, ClosingInAHandlerDispatchesNothingMore) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  p.alComando = [&p](const TPDAUIEngineCommand& c) {
    if (c.command == "cmdA") p.Close(1);
  };
  // Binding the character message gives it a visible trace. Tap and text are both queued before
  // the loop runs, so if the loop went on after the close, "late" would follow "cmdA" in the
  // recorded texts.
  m.motor->RegisterMessageCommand(kp::kWmChar, "late", &p);
  m.Entrada().Tap(10, 10);
  m.Entrada().Text("x");
  EXPECT_EQ(m.motor->ShowModal(&p), 1);
  EXPECT_EQ(p.Textos(), std::vector<std::string>{"cmdA"}) << "the message fetched after the close is not dispatched";
}

TEST(PDAUIEngineWinCE, BoundMessagesReachOnlyTheTopPagesFirstBinding) {
  MotorVentanaPrueba m;
  PaginaPrueba abajo(m.motor.get(), ""), arriba(m.motor.get(), "");
  m.Apila(abajo);
  m.Apila(arriba);
  // The three bindings share a number and are searched in order of registration. "below" comes
  // first, but its page is not on top, so it is passed over; "first" matches and ends the search,
  // which keeps "second" silent.
  m.motor->RegisterMessageCommand(0x8001, "below", &abajo);
  m.motor->RegisterMessageCommand(0x8001, "first", &arriba);
  m.motor->RegisterMessageCommand(0x8001, "second", &arriba);
  m.Envia(0x8001, 5, 6);
  EXPECT_TRUE(abajo.comandos.empty());
  ASSERT_EQ(arriba.Textos(), std::vector<std::string>{"first"});
  EXPECT_EQ(arriba.comandos[0].source, nullptr);
  EXPECT_EQ(arriba.comandos[0].wParam, 5u);
  EXPECT_EQ(arriba.comandos[0].lParam, 6);
  // The parameters come whole, as wide as a pointer: a message may carry
  // the address of a record the page takes, which needs every bit.
  auto registro = std::make_unique<int>(7);
  const intptr_t direccion = reinterpret_cast<intptr_t>(registro.get());
  m.Envia(0x8001, static_cast<uintptr_t>(direccion), direccion);
  ASSERT_EQ(arriba.comandos.size(), 2u);
  EXPECT_EQ(arriba.comandos[1].wParam, static_cast<uintptr_t>(direccion));
  EXPECT_EQ(arriba.comandos[1].lParam, direccion);

  // The first binding of the number goes, whoever made it.
  m.motor->UnregisterMessageCommand(0x8001);
  // Removal looks at the number alone. "below" was registered first, so it is the one that goes
  // although its page is not on top, and "first" moves to index 0.
  ASSERT_EQ(m.motor->messageCommands.Numero(), 2);
  EXPECT_EQ(m.motor->messageCommands[0].command, "first");
  m.Desapila();
  m.Envia(0x8001);
  EXPECT_TRUE(abajo.comandos.empty()) << "its only binding was taken away";
  m.Desapila();
}

TEST(PDAUIEngineWinCE, FocusMovesInPreOrderAndWraps) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  m.Apila(p);
  EXPECT_EQ(p.focusedElement, nullptr);
  p.FocusNext();
  EXPECT_EQ(p.focusedElement, nullptr) << "no candidate";
  TPDAUIEngineElement* a = p.Busca("a");
  TPDAUIEngineElement* b = p.Busca("b");
  TPDAUIEngineElement* deep = p.Busca("deep");
  a->focusable = b->focusable = deep->focusable = true;
  p.FocusPrevious();
  EXPECT_EQ(p.focusedElement, deep) << "nothing focused: from the last";
  p.FocusNext();
  EXPECT_EQ(p.focusedElement, a) << "wraps";
  // Right acts as next and Up as previous: the focus goes from a to b, then the two Ups take it
  // back to a and round to deep.
  m.Envia(kp::kWmKeyDown, kp::kVkRight);
  EXPECT_EQ(p.focusedElement, b);
  m.Envia(kp::kWmKeyDown, kp::kVkUp);
  m.Envia(kp::kWmKeyDown, kp::kVkUp);
  EXPECT_EQ(p.focusedElement, deep);
  b->focusable = deep->focusable = false;
  p.FocusNext();
  EXPECT_EQ(p.focusedElement, a) << "a single candidate";
  p.FocusNext();
  EXPECT_EQ(p.focusedElement, a) << "the focus stays on the only candidate";
  m.Desapila();
}

TEST(PDAUIEngineWinCE, FocusPreviousWithTheOnlyCandidateFirst) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  m.Apila(p);
  // The header is the page's first element in pre-order, so a backwards search from the end goes
  // through the later elements before it meets its one candidate. Stopping one place too soon
  // would leave the focus empty.
  p.Busca("header")->focusable = true;
  p.FocusPrevious();
  EXPECT_EQ(p.focusedElement, p.Busca("header"));
  m.Desapila();
}

TEST(PDAUIEngineWinCE, KeysGoToTheFocusedElementOrThePage) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), R"(<page arrowkeyschangefocus="false"><box id="a" oncommand="x"/></page>)");
  m.Apila(p);
  EXPECT_FALSE(p.arrowKeysChangeFocus);
  // A press is stored as the key code and a release as its negative, so one list shows both kind
  // and order: Left gives 0x25, then -0x25.
  struct Registra : TPDAUIEngineElementBox {
    std::vector<int> teclas;
    void OnKeyDown(int k) override { teclas.push_back(k); }
    void OnKeyUp(int k) override { teclas.push_back(-k); }
  };
  auto* r = new Registra;
  r->focusable = true;
  p.AddChild(r, nullptr);
  p.FocusNext();
  ASSERT_EQ(p.focusedElement, r);
  m.Envia(kp::kWmKeyDown, kp::kVkLeft);
  m.Envia(kp::kWmKeyUp, kp::kVkLeft);
  m.Envia(kp::kWmKeyDown, 'Q');
  EXPECT_EQ(r->teclas, (std::vector<int>{0x25, -0x25, 'Q'})) << "arrows do not move the focus when the page says so";
  EXPECT_EQ(p.focusedElement, r);
  m.Desapila();
}

TEST(PDAUIEngineWinCE, ADeepCommandReachesThePageWithItsSource) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  m.Apila(p);
  TPDAUIEngineElement* deep = p.Busca("deep");
  const TRectIG r = deep->GetScreenRect();
  m.Envia(kp::kWmLButtonDown, kp::kMkLButton, kp::LParamPunto(r.left + 5, r.top + 5));
  EXPECT_TRUE(deep->pressed);
  EXPECT_EQ(p.capturedElement, deep);
  m.Envia(kp::kWmLButtonUp, 0, kp::LParamPunto(r.left + 5, r.top + 5));
  // The pen down brings the press and the capture, the pen up over the same element brings the
  // command. On its way to the page it passes two boxes, and source still names deep.
  ASSERT_EQ(p.Textos(), std::vector<std::string>{"deepCmd"});
  EXPECT_EQ(p.comandos[0].source, deep);
  EXPECT_EQ(p.capturedElement, nullptr);
  m.Desapila();
}

// Records the pen as it reaches an element.
struct Pluma : TPDAUIEngineElement {
  std::vector<std::string> eventos;
  void OnPenDown(int x, int y, int alt) override { Anota("down", x, y, alt); }
  void OnPenMove(int x, int y, int b) override { Anota("move", x, y, b); }
  void OnPenUp(int x, int y, int alt) override { Anota("up", x, y, alt); }
  void Anota(const char* q, int x, int y, int v) {
    eventos.push_back(std::string(q) + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(v));
  }
};

TEST(PDAUIEngineWinCE, TheCapturedElementGetsTheMoveAndThePenUp) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), R"(<page layout="Absolute"/>)");
  m.Apila(p);
  auto* a = new Pluma;
  auto* b = new Pluma;
  p.AddChild(a, nullptr);
  p.AddChild(b, nullptr);
  a->SetBounds(10, 10, 50, 50);
  b->SetBounds(100, 100, 50, 50);
  // a starts at (10, 10), so the pen at (20, 30) reaches it as (10, 20). The move to (120, 130)
  // lies over b, but a holds the capture and receives it as (110, 120), beyond its own 50 x 50.
  // The pen up goes the same way.
  m.Envia(kp::kWmLButtonDown, kp::kMkLButton, kp::LParamPunto(20, 30));
  m.Envia(kp::kWmMouseMove, kp::kMkLButton, kp::LParamPunto(120, 130));
  m.Envia(kp::kWmLButtonUp, 0, kp::LParamPunto(130, 140));
  EXPECT_EQ(a->eventos, (std::vector<std::string>{"down 10,20,0", "move 110,120,1", "up 120,130,0"}));
  EXPECT_TRUE(b->eventos.empty());
  // Without a capture the element under the pen gets the move; the right
  // button reaches the hit element with 1.
  m.Envia(kp::kWmMouseMove, 0, kp::LParamPunto(110, 120));
  m.Envia(kp::kWmRButtonDown, 0, kp::LParamPunto(110, 120));
  m.Envia(kp::kWmRButtonUp, 0, kp::LParamPunto(110, 120));
  EXPECT_EQ(b->eventos, (std::vector<std::string>{"move 10,20,1", "down 10,20,1", "up 10,20,1"}));
  EXPECT_EQ(p.capturedElement, nullptr) << "the right button captures nothing";
  m.Desapila();
}

TEST(PDAUIEngineWinCE, ATapOutsideAPopupClosesItAndPressesNothing) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  m.Apila(p);
  auto* menu = new TPDAUIEngineElementBox;
  p.AddChild(menu, nullptr);
  auto* item = new TPDAUIEngineElement;
  menu->AddChild(item, nullptr);
  menu->visible = false;
  menu->SetBounds(150, 200, 60, 60);
  item->SetBounds(0, 0, 60, 60);
  p.OpenPopup(menu);
  EXPECT_TRUE(p.IsOpenPopup(menu));
  // (10, 10) is over "a" and outside the menu. The tap is spent on closing the popup: nothing
  // under it is pressed or captured, so the pen up that follows has no element to raise cmdA.
  m.Envia(kp::kWmLButtonDown, kp::kMkLButton, kp::LParamPunto(10, 10));
  EXPECT_FALSE(p.Busca("a")->pressed);
  EXPECT_EQ(p.openPopups.Numero(), 0);
  EXPECT_EQ(p.capturedElement, nullptr);
  m.Envia(kp::kWmLButtonUp, 0, kp::LParamPunto(10, 10));
  EXPECT_TRUE(p.comandos.empty());
  // A tap inside the popup reaches it and captures it.
  p.OpenPopup(menu);
  m.Envia(kp::kWmLButtonDown, kp::kMkLButton, kp::LParamPunto(160, 210));
  EXPECT_EQ(p.capturedElement, item);
  m.Desapila();
}

TEST(PDAUIEngineWinCE, TurningTheScreenClosesPopupsAndKeepsTheBounds) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  m.Apila(p);
  auto* menu = new TPDAUIEngineElementBox;
  p.AddChild(menu, nullptr);
  p.OpenPopup(menu);
  // Turning takes two steps here: the window gets its new size, then the size message tells the
  // engine. The screen globals and the orientation follow, while the page keeps its 240 x 320.
  m.Ventana()->Redimensiona(320, 240);
  m.Envia(kp::kWmSize, 0, kp::LParamPunto(320, 240));
  EXPECT_EQ(UIEngineScreenWidth, 320);
  EXPECT_EQ(UIEngineScreenHeight, 240);
  EXPECT_TRUE(UIEngineLandscape);
  EXPECT_EQ(p.openPopups.Numero(), 0);
  EXPECT_EQ(p.width, 240);
  EXPECT_EQ(p.height, 320);
  m.Desapila();
}

TEST(PDAUIEngineWinCE, TimersReachOnlyTheTopPage) {
  MotorVentanaPrueba m;
  PaginaPrueba principal(m.motor.get(), kPagina, kHojas), modal(m.motor.get(), "");
  m.Apila(principal);
  struct Cuenta : TPDAUIEngineElementBox {
    int ticks = 0;
    void OnTimer() override { ticks++; }
  };
  auto* e = new Cuenta;
  auto* caja = static_cast<TPDAUIEngineElementBox*>(principal.Busca("scroll"));
  caja->AddChild(e, nullptr);
  // Timer bindings differ from message bindings: both commands registered for timer 1 are raised,
  // in order, where a message stops at its first match. A timer number equal to an element's
  // serial goes to that element's OnTimer.
  m.motor->RegisterTimerCommand(1, "replay", &principal);
  m.motor->RegisterTimerCommand(1, "again", &principal);
  m.Envia(kp::kWmTimer, 1);
  m.Envia(kp::kWmTimer, static_cast<uintptr_t>(e->serial));
  EXPECT_EQ(principal.Textos(), (std::vector<std::string>{"replay", "again"}));
  EXPECT_EQ(e->ticks, 1) << "found by its serial inside a scrolling box";
  // With a modal page on top, neither the bound commands nor the element's ticks get through. They
  // are not stored up either: once the page is gone, one more message takes the count from 1 to 2.
  m.Apila(modal);
  m.Envia(kp::kWmTimer, 1);
  m.Envia(kp::kWmTimer, static_cast<uintptr_t>(e->serial));
  EXPECT_EQ(principal.comandos.size(), 2u);
  EXPECT_EQ(e->ticks, 1) << "paused under the modal page";
  m.Desapila();
  m.Envia(kp::kWmTimer, static_cast<uintptr_t>(e->serial));
  EXPECT_EQ(e->ticks, 2);
  // The box's own scroll bar is found by its serial too.
  ASSERT_NE(caja->scrollBar, nullptr);
  EXPECT_EQ(caja->FindElementBySerial(caja->scrollBar->serial), caja->scrollBar);
  m.Desapila();
}

TEST(PDAUIEngineWinCE, ElementTimersTickThroughTheLoop) {
  MotorVentanaPrueba m;
  uint32_t reloj = 1000;
  // The clock is replaced so that no real time has to pass. It stands at 1000 during the setup;
  // the function set before the loop adds 50 at each reading, so the element's timer of 100 comes
  // due after a few readings.
  m.Ventana()->BackEnd()->FijaReloj([&reloj] { return reloj; });
  PaginaPrueba p(m.motor.get(), "");
  static int ticks;
  // A member function of a local class cannot use the automatic variables around it, hence the
  // static counter. It keeps its value if the test runs again in the same process, so it is set to
  // zero by hand.
  ticks = 0;
  struct Cuenta : TPDAUIEngineElement {
    void OnTimer() override {
      if (++ticks == 3) page->Close(2);
    }
  };
  auto* e = new Cuenta;
  m.motor->RegisterMessageCommand(kp::kWmUser, "start", &p);
  p.alComando = [&](const TPDAUIEngineCommand& c) {
    if (c.command != "start") return;
    p.AddChild(e, nullptr);
    e->StartTimer(100);
  };
  kp::PostMessage(m.Ventana(), kp::kWmUser, 0, 0);
  // Each pass of the loop steps the clock by a period.
  m.Ventana()->BackEnd()->FijaReloj([&reloj] { return reloj += 50; });
  EXPECT_EQ(m.motor->ShowModal(&p), 2);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(m.Ventana()->Temporizadores(), 0) << "unloading stopped the timer";
}

TEST(PDAUIEngineWinCE, DestroyPostsTheQuitThatEndsTheLoop) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), "");
  m.motor->RegisterMessageCommand(kp::kWmUser, "destroy", &p);
  // No Close is called in this test. The destroy message posts the quit, the loop ends on it, and
  // ShowModal returns the 0 the page still held.
  p.alComando = [&m](const TPDAUIEngineCommand&) { m.Envia(kp::kWmDestroy); };
  kp::PostMessage(m.Ventana(), kp::kWmUser, 0, 0);
  EXPECT_EQ(m.motor->ShowModal(&p), 0) << "the result it held";
  EXPECT_TRUE(kp::FinDelPrograma());
  EXPECT_EQ(kp::CodigoSalida(), 0);
}

TEST(PDAUIEngineWinCE, AReloadedPageForgetsItsFocusedAndCapturedElements) {
  MotorVentanaPrueba m;
  PaginaPrueba p(m.motor.get(), kPagina, kHojas);
  m.Apila(p);
  TPDAUIEngineElement* a = p.Busca("a");
  a->focusable = true;
  p.FocusNext();
  m.Envia(kp::kWmLButtonDown, kp::kMkLButton, kp::LParamPunto(10, 10));
  ASSERT_EQ(p.capturedElement, a);
  ASSERT_EQ(p.focusedElement, a);
  // Before the reload the page holds three pointers into its tree: the focused element, the
  // captured one and an open popup. Unload deletes that tree, so all three must be dropped, and
  // the locals a and menu may not be used after it either.
  auto* menu = static_cast<TPDAUIEngineElementBox*>(p.Busca("outer"));
  p.OpenPopup(menu);
  // Reloaded: the tree is deleted and built again.
  p.Unload();
  p.LoadFromXml(m.motor.get(), nullptr, nullptr, nullptr);
  p.SetBounds(0, 0, 240, 320);
  EXPECT_EQ(p.capturedElement, nullptr);
  EXPECT_EQ(p.focusedElement, nullptr);
  EXPECT_EQ(p.openPopups.Numero(), 0);
  m.Envia(kp::kWmKeyDown, kp::kVkDown);
  m.Envia(kp::kWmMouseMove, kp::kMkLButton, kp::LParamPunto(12, 12));
  m.Envia(kp::kWmLButtonUp, 0, kp::LParamPunto(12, 12));
  EXPECT_TRUE(p.comandos.empty());
  m.Desapila();
}

TEST(PDAUIEngineWinCE, RepaintsOnlyForTheTopPage) {
  MotorVentanaPrueba m;
  PaginaPrueba abajo(m.motor.get(), kPagina, kHojas), arriba(m.motor.get(), kPagina, kHojas);
  m.Apila(abajo);
  m.Apila(arriba);
  m.Ventana()->ValidateRect();
  m.motor->InvalidateElement(abajo.Busca("a"));
  EXPECT_FALSE(m.Ventana()->Invalidada());
  m.motor->InvalidateElement(arriba.Busca("scrolled"));
  ASSERT_TRUE(m.Ventana()->Invalidada());
  const TRectIG caja = arriba.Busca("scroll")->GetScreenRect();
  EXPECT_EQ(m.Ventana()->RectInvalido().top, caja.top) << "the scrolling box around the element";
  EXPECT_EQ(m.Ventana()->RectInvalido().bottom, caja.bottom);
  m.Desapila();
  m.Desapila();
}

TEST(PDAUIEngineWinCE, InputPanelAndMessageBox) {
  MotorVentanaPrueba m;
  m.motor->ShowInputPanel();
  EXPECT_TRUE(m.motor->inputPanelUp);
  EXPECT_TRUE(m.Entrada().EntradaTextoActiva());
  m.motor->HideInputPanel();
  EXPECT_FALSE(m.Entrada().EntradaTextoActiva());
  EXPECT_TRUE(m.motor->ShowMessageBox("text", "caption")) << "the headless box answers OK";
  {
    // The wait cursor lasts as long as this object, so the inner braces end it before the second
    // check.
    TRelojTierra reloj;
    EXPECT_TRUE(m.Entrada().CursorEsperaActivo()) << "base's wait cursor";
  }
  EXPECT_FALSE(m.Entrada().CursorEsperaActivo());
}

}  // namespace

namespace {

namespace kp = kt_platform;
using kt_test::MotorVentanaPrueba;
using kt_test::PaginaPrueba;

// A plain element that draws its fill (pressed or not) and a border three
// pixels wide while it holds the focus.
struct Tecla : TPDAUIEngineElement {
  void Paint(IDC& dc, int x, int y) override {
    const TRectIG r(x + left, y + top, x + left + width, y + top + height);
    PaintFill(pressed ? pressedBackground : background, dc, r);
    // The border is copied because the wide one belongs to this painting alone. Changing the
    // member would leave the key with three pixels after the focus had moved on.
    TPDAUIEngineBorder b = border;
    if (IsFocused()) b.width = 3;
    PaintBorder(b, dc, r);
  }
};

class PaginaTeclas : public PaginaPrueba {
 public:
  using PaginaPrueba::PaginaPrueba;
  void LoadFromXml(TPDAUIEngine* en, TPDAUIEngineElementPage* p, TPDAUIEngineElement* padre,
                   const TPDAUIEngineXml* x) override {
    // The base builds the tree first; before that there is no "keys" box to find. Adding the keys
    // here and not in a constructor brings them back each time the page is loaded.
    PaginaPrueba::LoadFromXml(en, p, padre, x);
    auto* fila = static_cast<TPDAUIEngineElementBox*>(FindElementById("keys"));
    for (int i = 0; i < 3; i++) {
      auto* t = new Tecla;
      fila->AddChild(t, nullptr);
      t->command = "key";
      t->focusable = true;
      t->flex = 1;
      t->background = TPDAUIEngineFill::FromColor(TColorIG(0x40A040));
      t->pressedBackground = TPDAUIEngineFill::FromColor(TColorIG(0x2080FF));
      t->border.style = TPDAUIEngineBorder::Solid;
      t->border.width = 1;
      t->border.color = TColorIG(0x000000);
    }
  }
};

TEST(PDAUIEngineWinCE, APageDrivenByPenAndKeysSnapshotsToItsReference) {
  MotorVentanaPrueba m;
  kt_test::TempDir dir;
  PaginaTeclas p(m.motor.get(), R"(<page layout="Vertical" background="#F0F0E0" padding="8" paddinginner="8">
  <box layout="Horizontal" minimumheight="40" background="#2050A0" border="Solid 2 #000000"/>
  <box id="keys" layout="Horizontal" align="Stretch" minimumheight="60" paddinginner="10"/>
  <box layout="Vertical" flex="1" background="#FFFFFF" border="Solid 1 #A00000"/>
</page>)");
  m.motor->RegisterMessageCommand(kp::kWmClose, "close", &p);
  p.alComando = [&p](const TPDAUIEngineCommand& c) {
    if (c.command == "close") p.Close(1);
  };
  // The middle key held down; the focus moved to the last key and back one.
  const std::string shot = dir.file("page_driven.png");
  // The point is in the middle key. The page is 240 wide with padding 8, which leaves 224; two
  // gaps of 10 leave 204, so each key is 68 wide and the second spans 86 to 154. The row starts at
  // 8 + 40 + 8 = 56 and is 60 high, so y = 90 is inside too.
  m.Entrada().Press(120, 90);
  m.Entrada().Key(static_cast<int>(kp::kVkUp));
  m.Entrada().Key(static_cast<int>(kp::kVkUp));
  m.Entrada().Key(static_cast<int>(kp::kVkUp));
  m.Entrada().Key(static_cast<int>(kp::kVkDown));
  // No release comes before the picture, so it shows the pressed fill as well as the focus border.
  // The Close queued behind it ends the loop.
  m.Entrada().Snapshot(shot);
  m.Entrada().Close();
  EXPECT_EQ(m.motor->ShowModal(&p), 1);
  ASSERT_TRUE(m.Entrada().Errores().empty()) << m.Entrada().Errores()[0];
  const std::string referencia = kt_test::DataPath("uiengine/page_driven.png");
  // With this variable set the reference is rewritten from the shot just taken, so the comparison
  // below holds by construction; a run without it is what checks the painting.
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) kt_test::WriteFile(referencia, kt_test::ReadFile(shot));
  kt_platform::ImagenDecodificada a, b;
  std::string error;
  const std::string ba = kt_test::ReadFile(shot), bb = kt_test::ReadFile(referencia);
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(ba.data()), ba.size(), a, error));
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bb.data()), bb.size(), b, error))
      << error;
  EXPECT_EQ(a.ancho, 240);
  EXPECT_EQ(a.alto, 320);
  EXPECT_TRUE(a.pixeles == b.pixeles) << "differs from " << referencia << " (see " << shot << ")";
}

}  // namespace
