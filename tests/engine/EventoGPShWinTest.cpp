/*
 * Checks how a sink posts to a headless window's queue: Envia adds a message at each call, while
 * Envia_Si_No_Pendiente adds one only if none of that number is still queued. The tests read the
 * queue back through PeekMessage, whose true argument takes the message out. Counting therefore
 * empties the queue, and the next step starts from nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/EventoGPShWin.hpp"
#include "platform/Window.hpp"

namespace {

using kt_platform::MensajeVentana;
using kt_platform::VentanaHeadless;

// Drains the whole queue, so messages of other numbers are dropped uncounted.
int Cuenta(VentanaHeadless& v, unsigned numero) {
  int n = 0;
  MensajeVentana m;
  while (v.PeekMessage(m, true))
    if (m.mensaje == numero) ++n;
  return n;
}

TEST(EventoGPShWin, PostsAndPostsOnlyWhenNoneOfThatNumberWaits) {
  VentanaHeadless v(10, 10);
  TEventoGPShWin sink(&v);
  EXPECT_EQ(1, sink.Envia(WM_POSTIEMPOREAL, 4, 0));
  EXPECT_EQ(1, sink.Envia(WM_POSTIEMPOREAL, 4, 0));
  EXPECT_EQ(2, Cuenta(v, WM_POSTIEMPOREAL));

  EXPECT_EQ(1, sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 4, 11));
  // Returns 1 though nothing is added: the waiting message keeps 4 and 11.
  EXPECT_EQ(1, sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 1, 22));  // its wParam is lost
  EXPECT_EQ(1, sink.Envia_Si_No_Pendiente(WM_GPS_ESTADO, 0, 0));     // another number still goes
  MensajeVentana m;
  ASSERT_TRUE(v.PeekMessage(m, true));
  EXPECT_EQ(WM_POSTIEMPOREAL, m.mensaje);
  EXPECT_EQ(4u, m.wParam);
  EXPECT_EQ(11, m.lParam);
  ASSERT_TRUE(v.PeekMessage(m, true));
  EXPECT_EQ(WM_GPS_ESTADO, m.mensaje);
  EXPECT_FALSE(v.PeekMessage(m, true));
  // Once taken from the queue, the next one goes again.
  EXPECT_EQ(1, sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 1, 0));
  EXPECT_EQ(1, Cuenta(v, WM_POSTIEMPOREAL));
}

TEST(EventoGPShWin, ThreadsPostingTogetherLeaveOneWaitingMessage) {
  for (int vuelta = 0; vuelta < 50; ++vuelta) {
    VentanaHeadless v(10, 10);
    TEventoGPShWin sink(&v);
    // Holds the four threads back so that their 80 calls overlap; nobody reads the queue
    // meanwhile, so one message must remain.
    std::atomic<bool> salida{false};
    std::vector<std::thread> hilos;
    for (int i = 0; i < 4; ++i)
      hilos.emplace_back([&] {
        while (!salida) std::this_thread::yield();
        for (int k = 0; k < 20; ++k) sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 4, 0);
      });
    salida = true;
    for (auto& h : hilos) h.join();
    ASSERT_EQ(1, Cuenta(v, WM_POSTIEMPOREAL)) << "round " << vuelta;
  }
}

TEST(EventoGPShWin, WithoutAWindowNothingIsPosted) {
  TEventoGPShWin sink(nullptr);
  EXPECT_EQ(0, sink.Envia(WM_POSTIEMPOREAL, 4, 0));
  EXPECT_EQ(0, sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 4, 0));
}

}  // namespace
