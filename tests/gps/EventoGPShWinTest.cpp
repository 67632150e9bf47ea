#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gps/EventoGPShWin.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "platform/Window.hpp"

namespace {

using kt_platform::MensajeVentana;
using kt_platform::VentanaHeadless;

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
  EXPECT_EQ(1, sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 4, 22));  // folded into the first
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

// A port's connection error travels as a copy that the receiver owns: the
// thread's record may change or die at once. A copy whose post is dropped
// (one is waiting) is freed by the sink (ASan reports a leak otherwise).
TEST(EventoGPShWin, AConnectionErrorTravelsAsACopyOfTheThreadsRecord) {
  VentanaHeadless v(10, 10);
  TEventoGPShWin sink(&v);
  TAvisoTiempoReal registro;
  registro.Num_Puerto = 1;
  registro.Texto = "port lost";
  for (int i = 0; i < 2; ++i) sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 1, reinterpret_cast<intptr_t>(&registro));
  registro.Num_Puerto = 2;
  registro.Texto = "overwritten";
  MensajeVentana m;
  ASSERT_TRUE(v.PeekMessage(m, true));
  EXPECT_FALSE(v.PeekMessage(m, false)) << "the second post was dropped";
  auto* copia = reinterpret_cast<TAvisoTiempoReal*>(m.lParam);
  ASSERT_NE(copia, &registro);
  EXPECT_EQ(copia->Num_Puerto, 1);
  EXPECT_STREQ(copia->Texto.c_str(), "port lost");
  delete copia;
  sink.Envia(WM_POSTIEMPOREAL, 1, reinterpret_cast<intptr_t>(&registro));
  ASSERT_TRUE(v.PeekMessage(m, true));
  copia = reinterpret_cast<TAvisoTiempoReal*>(m.lParam);
  EXPECT_STREQ(copia->Texto.c_str(), "overwritten");
  delete copia;
  sink.Envia(WM_POSTIEMPOREAL, 4, 33);
  ASSERT_TRUE(v.PeekMessage(m, true));
  EXPECT_EQ(m.lParam, 33) << "new-data messages pass as they are";
}

TEST(EventoGPShWin, ThreadsPostingTogetherLeaveOneWaitingMessage) {
  for (int vuelta = 0; vuelta < 50; ++vuelta) {
    VentanaHeadless v(10, 10);
    TEventoGPShWin sink(&v);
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
