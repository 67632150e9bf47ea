// Floating windows over an owner window: where the owner's pointer input
// goes (client area, caption bar, outside, capture), drawing over the
// owner's frame, ending with the owner; and the tap-and-hold recognition
// on a headless script.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "platform/Rect.hpp"
#include "platform/WindowBackEndHeadless.hpp"
#include "platform/WindowSystem.hpp"

namespace {

namespace kp = kt_platform;

// One message as a window procedure saw it. For pointer messages x and y are in the client
// coordinates of the window that got it, so they can be negative under capture.
struct Recibido {
  kp::VentanaHeadless* ventana;
  uint32_t mensaje;
  int x, y;
};
std::vector<Recibido> recibidos;
// Setting -2 arms Flotante to run the recognition on its next pen down; the answer overwrites the
// -2, so it runs once per arming. With -1 pen downs are only recorded.
int gestos = -1;  // the answer of the recognition on the last pen down

// Relies on the pointer messages being numbered in one run from the move to the right button up.
bool EsPuntero(uint32_t m) { return m >= kp::kWmMouseMove && m <= kp::kWmRButtonUp; }

// Fills its whole frame with one colour, so a pixel read back later tells which window painted it.
// Painted or recorded, every message still goes on to DefWindowProc.
intptr_t Propietario(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == kp::kWmPaint) {
    kp::PixelBuffer f = h->FrameBuffer();
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++) reinterpret_cast<uint16_t*>(f.Fila(y))[x] = 0x07E0;  // green
  }
  if (EsPuntero(m) || m == kp::kWmClose) recibidos.push_back({h, m, kp::XDeLParam(l), kp::YDeLParam(l)});
  return kp::DefWindowProc(h, m, w, l);
}

intptr_t Flotante(kp::VentanaHeadless* h, uint32_t m, uintptr_t w, intptr_t l) {
  if (m == kp::kWmPaint) {
    kp::PixelBuffer f = h->FrameBuffer();
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++) reinterpret_cast<uint16_t*>(f.Fila(y))[x] = 0xF800;  // red
  }
  // The recognition runs inside the pen down handler, before that message is recorded, and may use
  // up later pen input itself. TapAndHold sees this as a missing pen up.
  if (m == kp::kWmLButtonDown && gestos == -2) gestos = kp::ReconoceGesto(h, kp::XDeLParam(l), kp::YDeLParam(l), 3);
  if (EsPuntero(m) || m == kp::kWmClose) recibidos.push_back({h, m, kp::XDeLParam(l), kp::YDeLParam(l)});
  return kp::DefWindowProc(h, m, w, l);
}

// Each test gets a fresh owner window with a floating one over it, on the headless back end. A
// test queues pen input on b, calls Bombea to have it delivered, then reads recibidos, gestos or
// the frame.
class VentanaFlotante : public ::testing::Test {
 protected:
  void SetUp() override {
    kp::ReiniciaFinDelPrograma();
    recibidos.clear();
    gestos = -1;
    kp::RegisterClass(kp::ClaseVentana{"KtPropietaria", &Propietario, 0});
    kp::RegisterClass(kp::ClaseVentana{"KtFlotante", &Flotante, 0});
    v = kp::CreateWindow("KtPropietaria", "Prueba", true);
    ASSERT_NE(v, nullptr);
    // The cast gives null if the environment did not select the headless back end, and no test
    // could script input then.
    b = dynamic_cast<kp::BackEndHeadless*>(v->BackEnd());
    ASSERT_NE(b, nullptr);
    // 40 x 30 in all at (20, 10): the client area is (20, 34)-(60, 40).
    f = kp::CreateWindowFlotante("KtFlotante", "F", v, 20, 10, 40, 30);
    ASSERT_NE(f, nullptr);
  }
  void TearDown() override {
    // A test may have destroyed the owner already. The windows go before their classes are
    // unregistered.
    if (kp::IsWindow(v)) kp::DestroyWindow(v);
    kp::UnregisterClass("KtPropietaria");
    kp::UnregisterClass("KtFlotante");
    kp::ReleaseCapture();
    kp::ReiniciaFinDelPrograma();
  }
  // Dispatches until the queue is empty and the script has ended, in that order, so messages from
  // the last script step are still handled. Only idle rounds sleep 1 ms; the limit of 20000 rounds
  // turns a stuck script into a failure instead of a hang.
  void Bombea() {
    for (int vueltas = 0; vueltas < 20000; vueltas++) {
      kp::MSG m;
      if (kp::PeekMessage(m)) {
        kp::DispatchMessage(m);
        continue;
      }
      if (b->GuionTerminado()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the script did not end";
  }

  // Members are built before SetUp runs, so the environment is in place when the first window is
  // created. The directory must be declared before xdg, which takes its path.
  kt_test::TempDir runtime;
  kt_test::ScopedEnv xdg{"XDG_RUNTIME_DIR", runtime.path()};
  kt_test::ScopedEnv backend{"KARTOVEL_BACKEND", "headless"};
  kt_test::ScopedEnv pantalla{"KARTOVEL_SCREEN", "80x60"};
  kp::VentanaHeadless* v = nullptr;
  kp::VentanaHeadless* f = nullptr;
  kp::BackEndHeadless* b = nullptr;
};

TEST_F(VentanaFlotante, PointerInputGoesWhereThePenIs) {
  int w = 0, h = 0;
  f->ClientSize(w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 30 - kp::kAltoTituloFlotante);
  const struct {
    const char* legend;
    int x, y;
    bool a_flotante, a_nadie;  // the floating window gets it (else the owner), or nobody
    int cx, cy;                // the point it gets
  } casos[] = {
      {"client area", 25, 36, true, false, 5, 2},
      {"outside", 5, 5, false, false, 5, 5},
      {"caption bar", 30, 12, false, true, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    recibidos.clear();
    b->Tap(c.x, c.y);
    Bombea();
    if (c.a_nadie) {
      EXPECT_TRUE(recibidos.empty());
      continue;
    }
    // A tap is a pen down and a pen up. For the client area the point is taken from the client
    // origin (20, 34): 25 - 20 = 5 and 36 - 34 = 2.
    ASSERT_EQ(recibidos.size(), 2u);
    EXPECT_EQ(recibidos[0].ventana, c.a_flotante ? f : v);
    EXPECT_EQ(recibidos[0].mensaje, kp::kWmLButtonDown);
    EXPECT_EQ(recibidos[0].x, c.cx);
    EXPECT_EQ(recibidos[0].y, c.cy);
  }
  // The capture takes every pointer message of the owner.
  kp::SetCapture(f);
  recibidos.clear();
  b->Tap(5, 5);
  Bombea();
  ASSERT_EQ(recibidos.size(), 2u);
  EXPECT_EQ(recibidos[0].ventana, f);
  // The tap lies outside the floating window, yet is still given relative to its client origin: 5
  // - 20 = -15, 5 - 34 = -29.
  EXPECT_EQ(recibidos[0].x, -15);
  EXPECT_EQ(recibidos[0].y, -29);
  EXPECT_TRUE(kp::ReleaseCapture());
  EXPECT_EQ(kp::GetCapture(), nullptr);
  // The close box.
  recibidos.clear();
  // The caption is 34 - 10 = 24 pixels high, so this taps x = 60 - 12 = 48, near its right end.
  // Only the close message is recorded, no pointer message.
  b->Tap(60 - kp::kAltoTituloFlotante / 2, 12);
  Bombea();
  ASSERT_EQ(recibidos.size(), 1u);
  EXPECT_EQ(recibidos[0].ventana, f);
  EXPECT_EQ(recibidos[0].mensaje, kp::kWmClose);
}

TEST_F(VentanaFlotante, DrawnOverTheOwnerAndEndedWithIt) {
  v->InvalidateRect(nullptr, false);
  Bombea();
  const kp::PixelBuffer& fb = v->FrameBuffer();
  auto pixel = [&](int x, int y) { return reinterpret_cast<const uint16_t*>(fb.Fila(y))[x]; };
  EXPECT_EQ(pixel(5, 5), 0x07E0);
  EXPECT_EQ(pixel(30, 37), 0xF800);
  // Neither procedure's colour may show here, since the caption is not part of what Flotante
  // paints.
  EXPECT_NE(pixel(22, 12), 0x07E0);  // the caption bar
  EXPECT_NE(pixel(22, 12), 0xF800);
  kp::DestroyWindow(v);
  EXPECT_FALSE(kp::IsWindow(f));
}

TEST_F(VentanaFlotante, TapAndHold) {
  struct Caso {
    const char* legend;
    int espera;  // [ms] the pen stays down
    int mueve;   // pixels moved first
    int gesto;
    bool ve_subida;  // the floating window gets the pen up
  };
  // A move of exactly kToleranciaGesto still counts as holding still. The holds last 200 ms beyond
  // kMsMantenerGesto to leave a margin for timing.
  const Caso casos[] = {
      {"a tap", 0, 0, 0, true},
      {"a drag", 0, 10, 0, true},
      {"a small move then a hold", static_cast<int>(kp::kMsMantenerGesto) + 200, kp::kToleranciaGesto, kp::kGestoMantener,
       false},
      {"a hold", static_cast<int>(kp::kMsMantenerGesto) + 200, 0, kp::kGestoMantener, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    recibidos.clear();
    // Must be set before the script is pumped, or the pen down would pass without recognition.
    gestos = -2;
    b->Press(25, 36);
    if (c.mueve) b->Move(25 + c.mueve, 36);
    if (c.espera) b->Wait(c.espera);
    b->Release(25 + c.mueve, 36);
    Bombea();
    EXPECT_EQ(gestos, c.gesto);
    bool subida = false;
    // Only a pen up at the floating window counts: a tap or drag leaves it to be delivered, a
    // recognised hold does not.
    for (const Recibido& r : recibidos) subida = subida || (r.ventana == f && r.mensaje == kp::kWmLButtonUp);
    EXPECT_EQ(subida, c.ve_subida);
  }
}

}  // namespace
