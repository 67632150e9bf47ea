// The window core: its message queue across threads, invalidation and
// painting on update, child controls, and the display back ends (SDL2 run
// on its dummy video driver, so no display is needed).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "platform/GdiObjects.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEnd.hpp"
#include "platform/WindowBackEndSDL.hpp"

namespace kp = kt_platform;

namespace {

// One thread posts and reads, so the expected order is exact. The second message carries an lParam
// of -4 to show that a negative value comes through the queue with its sign.
TEST(VentanaCola, MessagesComeOutInTheOrderPosted) {
  kp::VentanaHeadless v(10, 10);
  kp::MensajeVentana m;
  EXPECT_FALSE(v.PeekMessage(m, true));
  EXPECT_FALSE(v.HayMensaje(kp::kWmUser));
  v.PostMessage(kp::kWmUser, 1, 2);
  v.PostMessage(kp::kWmUser + 1, 3, -4);
  EXPECT_TRUE(v.HayMensaje(kp::kWmUser + 1));
  EXPECT_FALSE(v.HayMensaje(kp::kWmUser + 2));
  ASSERT_TRUE(v.PeekMessage(m, false));
  EXPECT_EQ(m.mensaje, kp::kWmUser);
  EXPECT_EQ(v.MensajesEnCola(), 2) << "a peek without removal leaves the message";
  // The first removal takes the message that the peek left behind and the second overwrites m, so
  // the checks below see the values of the second post: wParam 3 and lParam -4.
  ASSERT_TRUE(v.PeekMessage(m, true));
  ASSERT_TRUE(v.PeekMessage(m, true));
  EXPECT_EQ(m.mensaje, kp::kWmUser + 1);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.lParam, -4);
  EXPECT_FALSE(v.HayMensaje(kp::kWmUser + 1));
}

// Each thread posts under its own message number, kWmUser + h, with a running count in wParam. The
// reader can so tell who posted a message and whether one was lost, doubled or overtaken. The
// order between different threads is left open.
TEST(VentanaCola, OtherThreadsPostWhileTheOwnerWaits) {
  kp::VentanaHeadless v(10, 10);
  constexpr int kHilos = 4, kPorHilo = 200;
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; h++) {
    hilos.emplace_back([&v, h] {
      for (int i = 0; i < kPorHilo; i++) v.PostMessage(kp::kWmUser + h, static_cast<uintptr_t>(i), 0);
    });
  }
  std::vector<int> siguiente(kHilos, 0);
  int recibidos = 0;
  kp::MensajeVentana m;
  // The wait is bounded at 5000 ms, so a lost message or a missed wake-up ends the loop and shows
  // as a wrong count below instead of hanging the test.
  while (recibidos < kHilos * kPorHilo && v.EsperaMensaje(m, 5000)) {
    const int h = static_cast<int>(m.mensaje - kp::kWmUser);
    ASSERT_GE(h, 0);
    ASSERT_LT(h, kHilos);
    EXPECT_EQ(m.wParam, static_cast<uintptr_t>(siguiente[h]++)) << "each thread's messages keep their order";
    recibidos++;
  }
  // The threads are joined after the reading loop, not before it, so that posting and waiting
  // overlap.
  for (auto& t : hilos) t.join();
  EXPECT_EQ(recibidos, kHilos * kPorHilo);
  EXPECT_FALSE(v.EsperaMensaje(m, 10)) << "nothing more: the wait times out";
}

// Timers on a stepped clock: each step pumps the headless back end at the
// given time, optionally reads the queue first, and checks the timer
// messages waiting afterwards (their ids in order).
TEST(VentanaTemporizador, FiresOnThePumpsClockWithoutABacklog) {
  // The first two steps advance the clock 100 ms and leave 156 before the 32-bit wrap; the 350 ms
  // step then lands at 194. Deadlines must therefore be compared by unsigned difference, not by
  // size.
  uint32_t reloj = 0xFFFFFF00u;  // a few hundred ms before the tick wraps
  kp::VentanaHeadless v(10, 10);
  v.SetBackEnd(kp::Crea_BackEnd_Headless([&reloj] { return reloj; }));
  enum Accion { kNada, kLee, kMata7, kReinicia7a200, kPone9a0 };
  struct Paso {
    const char* legend;
    uint32_t dt;  // [ms] clock advance before the step
    Accion accion;
    std::vector<uintptr_t> pendientes;
    int hasta;  // MsHastaTemporizador after the step
  };
  // Set before the table runs, so its count starts at the clock's first value: 99 ms later 1 ms is
  // left, and at 100 it fires.
  v.SetTimer(7, 100);
  // The rows build on each other. In the 350 ms row timer 7 last fired at 100 ms and is read at
  // 450: it fires once and is next due at 550, not at 500. The last column is the shortest wait of
  // the running timers: in the restart row timer 9 fired 5 ms before with a period of 10, so 5 is
  // left, although timer 7 has 200 to go.
  const Paso pasos[] = {
      {"not yet due", 99, kNada, {}, 1},
      {"due: one message", 1, kNada, {7}, 100},
      {"unread, across the tick's wrap: still one, no backlog", 350, kNada, {7}, 100},
      {"read; the period counts from the last firing", 0, kLee, {}, 100},
      {"due again", 100, kNada, {7}, 100},
      {"a second timer; a zero period is raised to the minimum", 0, kPone9a0, {7}, 10},
      {"the minimum period runs", 10, kLee, {9}, 10},
      {"a restart starts the count over", 5, kReinicia7a200, {9}, 5},
      {"both due, each once, in id order", 200, kLee, {7, 9}, 10},
      {"a kill drops its waiting message and stops it", 0, kMata7, {9}, 10},
      {"the killed timer stays silent", 400, kLee, {9}, 10},
  };
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.legend);
    reloj += p.dt;
    kp::MensajeVentana m;
    // The action comes after the clock has moved but before the pump. A read thus clears the old
    // messages first, and what is found afterwards was queued by this step's pump: in the row "the
    // minimum period runs" the waiting 7 is read away and 9 alone remains.
    switch (p.accion) {
      case kLee:
        while (v.PeekMessage(m, true)) {
        }
        break;
      case kMata7:
        EXPECT_TRUE(v.KillTimer(7));
        EXPECT_FALSE(v.KillTimer(7)) << "no second kill";
        break;
      case kReinicia7a200:
        v.SetTimer(7, 200);
        break;
      case kPone9a0:
        v.SetTimer(9, 0);
        break;
      case kNada:
        break;
    }
    v.Bombea();
    std::vector<uintptr_t> ids;
    // The count is taken once, before the loop, because each message is posted again at the back;
    // testing for an empty queue would never end. One full turn restores the order: 7, 9 becomes
    // 9, 7 and then 7, 9.
    for (int i = v.MensajesEnCola(); i > 0 && v.PeekMessage(m, true); i--) {
      EXPECT_EQ(m.mensaje, kp::kWmTimer);
      EXPECT_EQ(m.lParam, 0);
      ids.push_back(m.wParam);
      v.PostMessage(m.mensaje, m.wParam, m.lParam);  // put back: pending stays pending
    }
    EXPECT_EQ(ids, p.pendientes);
    EXPECT_EQ(v.MsHastaTemporizador(reloj), p.hasta);
  }
  // Timer 7 was killed in the table, so removing 9 leaves no timer.
  EXPECT_TRUE(v.KillTimer(9));
  EXPECT_EQ(v.Temporizadores(), 0);
  EXPECT_EQ(v.MsHastaTemporizador(reloj), -1) << "no timer: wait for ever";
}

TEST(VentanaTemporizador, DispatchedTimerReachesTheProcedureAndWakesAWaitingLoop) {
  kp::VentanaHeadless v(10, 10);
  std::vector<uintptr_t> vistos;
  // The procedure notes the timer's id from wParam, so three entries of 1 mean three firings that
  // went through dispatch.
  v.SetProcedimiento([&vistos](kp::VentanaHeadless&, uint32_t msg, uintptr_t w, intptr_t) {
    if (msg == kp::kWmTimer) vistos.push_back(w);
    return intptr_t{0};
  });
  v.SetBackEnd(kp::Crea_BackEnd_Headless());  // the real monotonic tick
  v.SetTimer(1, 20);
  kp::MensajeVentana m;
  // The limit on the turns keeps a timer that never fires from looping for ever.
  for (int vueltas = 0; vistos.size() < 3 && vueltas < 1000; vueltas++) {
    v.Bombea();
    // The wait lasts until the next timer is due, and the next turn's pump queues its message. The
    // lower bound of 1 ms keeps a result of 0 or -1 from being passed on as the wait.
    if (v.EsperaMensaje(m, std::max(v.MsHastaTemporizador(v.Ahora()), 1))) v.DispatchMessage(m);
  }
  EXPECT_EQ(vistos, (std::vector<uintptr_t>{1, 1, 1}));
}

TEST(VentanaPintado, UpdatePaintsOnlyWhatWasInvalidated) {
  kp::VentanaHeadless v(100, 50);
  std::vector<kp::Rect> pintados;
  v.SetProcedimiento([&pintados](kp::VentanaHeadless& w, uint32_t m, uintptr_t, intptr_t) {
    // The invalid rectangle has to be read here, during the paint: once UpdateWindow returns, the
    // window is valid again.
    if (m == kp::kWmPaint) pintados.push_back(w.RectInvalido());
    return intptr_t{0};
  });
  v.SetBackEnd(kp::Crea_BackEnd_Headless());
  EXPECT_FALSE(v.UpdateWindow()) << "nothing invalid";
  // The bounding box of both is {-5, 10, 30, 80}; cut to the 100 x 50 client area it gives the {0,
  // 10, 30, 50} expected below. One paint covers both.
  const kp::Rect a{10, 10, 20, 20}, b{-5, 30, 30, 80};
  v.InvalidateRect(&a, false);
  // The first call asked for no background erase and this one does; the request must hold for the
  // joined area.
  v.InvalidateRect(&b, true);
  EXPECT_TRUE(v.Invalidada());
  EXPECT_TRUE(v.BorrarFondo());
  ASSERT_TRUE(v.UpdateWindow());
  ASSERT_EQ(pintados.size(), 1u);
  EXPECT_EQ(pintados[0].left, 0) << "clipped to the client area";
  EXPECT_EQ(pintados[0].top, 10);
  EXPECT_EQ(pintados[0].right, 30);
  EXPECT_EQ(pintados[0].bottom, 50);
  EXPECT_FALSE(v.Invalidada());
  EXPECT_FALSE(v.UpdateWindow());
  EXPECT_EQ(v.Pintados(), 1);
  // The calls to UpdateWindow that found nothing invalid must not show a frame either, so the
  // count stays at one.
  EXPECT_EQ(v.BackEnd()->Mostrados(), 1);
  const kp::Rect fuera{200, 200, 300, 300};
  v.InvalidateRect(&fuera, false);
  EXPECT_FALSE(v.Invalidada());
  // A null rectangle stands for the whole client area, hence the right edge of 100 in the second
  // paint.
  v.InvalidateRect(nullptr, false);
  EXPECT_TRUE(v.UpdateWindow());
  EXPECT_EQ(pintados[1].right, 100);
}

TEST(VentanaPintado, SentMessagesGoToTheProcedure) {
  kp::VentanaHeadless v(10, 10);
  EXPECT_EQ(v.SendMessage(kp::kWmUser, 1, 2), 0) << "no procedure";
  // Returning the sum shows that all three arguments arrive and that the result comes back to the
  // caller: 100 + 20 + 3 = 123. The empty queue at the end shows that neither call posts.
  v.SetProcedimiento([](kp::VentanaHeadless&, uint32_t m, uintptr_t w, intptr_t l) {
    return static_cast<intptr_t>(m + w + static_cast<uintptr_t>(l));
  });
  EXPECT_EQ(v.SendMessage(100, 20, 3), 123);
  EXPECT_EQ(v.DispatchMessage(kp::MensajeVentana{1, 1, 1}), 3);
  EXPECT_EQ(v.MensajesEnCola(), 0);
}

TEST(VentanaControles, ChildrenByIdWithTheirVisibility) {
  kp::VentanaHeadless d(100, 100);
  kp::VentanaHeadless* c = d.CreaControl(7, 30, 10);
  EXPECT_EQ(d.GetDlgItem(7), c);
  EXPECT_EQ(d.GetDlgItem(8), nullptr);
  EXPECT_EQ(c->Padre(), &d);
  int w = 0, h = 0;
  c->ClientSize(w, h);
  EXPECT_EQ(w, 30);
  // ShowWindow answers with the visibility before the call, not after it: hiding a visible control
  // gives true, and showing the hidden one gives false.
  EXPECT_TRUE(c->ShowWindow(kp::kSwHide)) << "it was visible";
  EXPECT_FALSE(c->IsWindowVisible());
  EXPECT_FALSE(c->ShowWindow(kp::kSwShow));
  EXPECT_TRUE(c->IsWindowVisible());
}

TEST(VentanaLParam, PointsRoundTripWithNegativeParts) {
  // The negative x is the hard case: its sign bits must not spill into y when packed, and must be
  // restored when x is read back.
  const intptr_t l = kp::LParamPunto(-3, 400);
  EXPECT_EQ(kp::XDeLParam(l), -3);
  EXPECT_EQ(kp::YDeLParam(l), 400);
}

TEST(BackEndVentana, ChosenByTheEnvironment) {
  struct Caso {
    const char* legend;
    const char* eleccion;
    const char* display;
    const char* esperado;
  };
  // An explicit choice beats the display in both directions: headless despite ":0", SDL with no
  // display. With no choice, an empty DISPLAY counts as none.
  const Caso casos[] = {
      {"asked headless", "headless", ":0", "headless"},
      {"no display", "", "", "headless"},
      {"asked SDL", "sdl", "", "sdl"},
      {"a display", "", ":99", "sdl"},
  };
  // With the dummy driver SDL can open its window even though no server need answer at ":99".
  // WAYLAND_DISPLAY is emptied so that the desktop running the test cannot decide the "no display"
  // row.
  kt_test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
  kt_test::ScopedEnv wayland("WAYLAND_DISPLAY", "");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    kt_test::ScopedEnv eleccion("KARTOVEL_BACKEND", c.eleccion);
    kt_test::ScopedEnv display("DISPLAY", c.display);
    auto b = kp::Crea_BackEnd_Ventana("Kartovel", 64, 48);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->Nombre(), c.esperado);
  }
}

// Opens a real SDL back end and hands it to a window. Tests push SDL events with Empuja, call
// Bombea to turn them into window messages, and read those from the window's queue.
class BackEndSDLPrueba : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    sdl_ = std::make_unique<kp::BackEndSDL>("Kartovel", 64, 48, error);
    ASSERT_TRUE(sdl_->Abierta()) << error;
    // The raw pointer must be taken before the move below, which leaves sdl_ empty. It is valid as
    // long as v_ keeps this back end.
    backend_ = sdl_.get();
    v_.SetBackEnd(std::move(sdl_));
    // Opening the window can queue events of its own; dropping them lets the tests compare the
    // message queue exactly.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // The event is taken by value, so a test can change one field of its own copy and push it again.
  void Empuja(SDL_Event e) {
    e.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  Uint32 Id() const { return SDL_GetWindowID(backend_->VentanaSDL()); }

  // Declared before v_ and so destroyed after it: the driver setting outlasts the window and its
  // back end.
  kt_test::ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
  kp::VentanaHeadless v_{64, 48};
  std::unique_ptr<kp::BackEndSDL> sdl_;
  kp::BackEndSDL* backend_ = nullptr;
};

TEST_F(BackEndSDLPrueba, ShowsTheFrameBuffer) {
  // A red left half on the white window.
  kp::ContextoDispositivo* dc = v_.GetDC();
  const kp::Brocha roja(kp::RGBref(255, 0, 0));
  dc->FillRect(kp::Rect{0, 0, 32, 48}, &roja);
  // UpdateWindow does nothing on a valid window, so the drawing is followed by an invalidation to
  // get the frame shown.
  v_.InvalidateRect(nullptr, false);
  ASSERT_TRUE(v_.UpdateWindow());
  EXPECT_EQ(backend_->Mostrados(), 1);
  SDL_Surface* s = SDL_GetWindowSurface(backend_->VentanaSDL());
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(SDL_LockSurface(s), 0);
  // The surface's format is SDL's choice, so the bytes per pixel are read from it, and rows are
  // stepped by pitch because they may be padded.
  auto pixel = [s](int x, int y) {
    Uint32 p = 0;
    const Uint8* fila = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&p, fila, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return kp::RGBref(r, g, b);
  };
  // RGB565 widened by SDL's own tables: each part within 8 of the colour.
  auto cerca = [](kp::ColorRef a, kp::ColorRef b) {
    // The steps 0, 8 and 16 compare the three colour parts one by one, so an error in one cannot
    // hide in another. A part of 0xF8 against 0xFF differs by 7 and passes.
    for (int k = 0; k < 24; k += 8) {
      if (std::abs(static_cast<int>((a >> k) & 0xFF) - static_cast<int>((b >> k) & 0xFF)) > 8) return false;
    }
    return true;
  };
  EXPECT_TRUE(cerca(pixel(5, 5), kp::RGBref(255, 0, 0))) << std::hex << pixel(5, 5);
  EXPECT_TRUE(cerca(pixel(50, 40), kp::RGBref(255, 255, 255))) << std::hex << pixel(50, 40);
  SDL_UnlockSurface(s);
}

TEST_F(BackEndSDLPrueba, InputBecomesWindowMessages) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = Id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 12;
  e.button.y = 34;
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = Id();
  e.motion.state = SDL_BUTTON_LMASK;
  e.motion.x = 15;
  e.motion.y = 30;
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.windowID = Id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 16;
  e.button.y = 31;
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = Id();
  e.key.keysym.sym = SDLK_LEFT;
  Empuja(e);
  // SDL names the key by its lower-case character, while the window message carries the upper-case
  // 'Q'.
  e.key.keysym.sym = SDLK_q;
  Empuja(e);
  e.key.keysym.sym = SDLK_F13;  // not used by the program
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  Empuja(e);
  v_.Bombea();

  struct Esperado {
    uint32_t mensaje;
    uintptr_t wParam;
    int x, y;
  };
  // There is no row for F13: the close must follow 'Q' directly. A button's release has wParam 0
  // because the button is no longer held by then.
  const Esperado esperados[] = {
      {kp::kWmLButtonDown, kp::kMkLButton, 12, 34}, {kp::kWmMouseMove, kp::kMkLButton, 15, 30},
      {kp::kWmLButtonUp, 0, 16, 31},                {kp::kWmKeyDown, kp::kVkLeft, 0, 0},
      {kp::kWmKeyDown, 'Q', 0, 0},                  {kp::kWmClose, 0, 0, 0},
  };
  for (const Esperado& x : esperados) {
    kp::MensajeVentana m;
    ASSERT_TRUE(v_.PeekMessage(m, true));
    EXPECT_EQ(m.mensaje, x.mensaje);
    EXPECT_EQ(m.wParam, x.wParam);
    // Key and close messages carry no point. The test relies on the mouse messages being numbered
    // from kWmMouseMove upwards.
    if (x.mensaje >= kp::kWmMouseMove) {
      EXPECT_EQ(kp::XDeLParam(m.lParam), x.x);
      EXPECT_EQ(kp::YDeLParam(m.lParam), x.y);
    }
  }
  EXPECT_EQ(v_.MensajesEnCola(), 0);
}

// The window manager's close of the last window comes as the window's close
// event followed by SDL's quit: the program is asked once. A quit alone
// (not after a close) is a request of its own.
TEST_F(BackEndSDLPrueba, ClosingTheWindowAsksOnce) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = Id();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  Empuja(e);
  v_.Bombea();
  int cierres = 0;
  // Reading also empties the queue, so the second count below starts from nothing.
  for (kp::MensajeVentana m; v_.PeekMessage(m, true);) cierres += m.mensaje == kp::kWmClose;
  EXPECT_EQ(cierres, 1);
  // The event is still the SDL_QUIT from above. Ignoring the quit that follows a close must be
  // used up by that one quit, or this request would be lost.
  Empuja(e);
  v_.Bombea();
  cierres = 0;
  for (kp::MensajeVentana m; v_.PeekMessage(m, true);) cierres += m.mensaje == kp::kWmClose;
  EXPECT_EQ(cierres, 1);
}

TEST_F(BackEndSDLPrueba, RightButtonFocusAndTextWhileTheInputPanelIsUp) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = Id();
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 7;
  e.button.y = 9;
  Empuja(e);
  e.type = SDL_MOUSEBUTTONUP;
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = Id();
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Empuja(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Empuja(e);
  e = SDL_Event{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = Id();
  std::strcpy(e.text.text, "x");
  Empuja(e);  // input panel down: dropped
  // This pump must run before the input panel is switched on, since the "x" has to be handled
  // while it is still down.
  v_.Bombea();
  EXPECT_FALSE(backend_->DaTexto());
  backend_->EntradaTexto(true);
  EXPECT_TRUE(backend_->DaTexto()) << "keys are then not translated";
  // Three bytes but two characters: the pair C3 A9 becomes the single character 0xE9, and '!'
  // follows as a message of its own.
  std::strcpy(e.text.text, "\xC3\xA9!");
  Empuja(e);
  v_.Bombea();
  backend_->EntradaTexto(false);
  struct Esperado {
    uint32_t mensaje;
    uintptr_t wParam;
  };
  // The messages of both pumps in one sequence. No row for "x" stands between the loss of focus
  // and 0xE9, which proves that it was dropped.
  const Esperado esperados[] = {{kp::kWmRButtonDown, 0}, {kp::kWmRButtonUp, 0}, {kp::kWmActivate, 1},
                                {kp::kWmActivate, 0},    {kp::kWmChar, 0xE9},   {kp::kWmChar, '!'}};
  for (const Esperado& x : esperados) {
    kp::MensajeVentana m;
    ASSERT_TRUE(v_.PeekMessage(m, true));
    EXPECT_EQ(m.mensaje, x.mensaje);
    EXPECT_EQ(m.wParam, x.wParam);
  }
  EXPECT_EQ(v_.MensajesEnCola(), 0);
}

TEST_F(BackEndSDLPrueba, AResizeResizesTheClientArea) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = Id();
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  e.window.data1 = 80;
  e.window.data2 = 60;
  Empuja(e);
  v_.Bombea();
  int w = 0, h = 0;
  // The new size already holds after the pump, before the kWmSize message has been read from the
  // queue.
  v_.ClientSize(w, h);
  EXPECT_EQ(w, 80);
  EXPECT_EQ(h, 60);
  EXPECT_TRUE(v_.Invalidada());
  kp::MensajeVentana m;
  ASSERT_TRUE(v_.PeekMessage(m, true));
  EXPECT_EQ(m.mensaje, kp::kWmSize);
  EXPECT_EQ(kp::XDeLParam(m.lParam), 80);
  EXPECT_EQ(kp::YDeLParam(m.lParam), 60);
}

}  // namespace
