// Window timers started and stopped from other threads while the window's
// thread pumps and reads its queue, and port threads posting connection
// errors through the window sink while the view's thread takes them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gps/EventoGPShWin.hpp"
#include "gps/ThreadTiempoReal.hpp"
#include "platform/Window.hpp"
#include "platform/WindowBackEnd.hpp"

namespace {

namespace kp = kt_platform;

TEST(ConcurrenciaTemporizadores, TimersChangeOnOtherThreadsWhileTheWindowPumps) {
  std::atomic<uint32_t> reloj{0};
  kp::VentanaHeadless v(10, 10);
  v.SetBackEnd(kp::Crea_BackEnd_Headless([&reloj] { return reloj.load(); }));
  std::atomic<bool> fin{false};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 3; ++h)
    hilos.emplace_back([&v, &fin, h] {
      for (int i = 0; !fin; ++i) {
        v.SetTimer(static_cast<uintptr_t>(h + 1), 10);
        if (i % 3 == 0) v.KillTimer(static_cast<uintptr_t>(h + 1));
      }
    });
  kp::MensajeVentana m;
  for (int paso = 0; paso < 2000; ++paso) {
    reloj += 10;
    v.Bombea();
    v.MsHastaTemporizador(reloj);
    while (v.PeekMessage(m, true)) {
      ASSERT_EQ(m.mensaje, kp::kWmTimer);
      ASSERT_GE(m.wParam, 1u);
      ASSERT_LE(m.wParam, 3u);
    }
  }
  fin = true;
  for (auto& t : hilos) t.join();
  // Killing every timer leaves nothing to fire and nothing waiting.
  for (uintptr_t id = 1; id <= 3; ++id) v.KillTimer(id);
  reloj += 1000;
  v.Bombea();
  EXPECT_EQ(v.Temporizadores(), 0);
  EXPECT_EQ(v.MensajesEnCola(), 0);
}

// Every copy the view takes is whole (a port and a text one thread wrote
// together), and every copy is freed once: by the view, or by the sink when
// its post is dropped (ASan would see a leak or a double free).
TEST(ConcurrenciaTemporizadores, ConnectionErrorCopiesAreTakenWhileThreadsPost) {
  kp::VentanaHeadless v(10, 10);
  TEventoGPShWin sink(&v);
  std::atomic<int> terminados{0};
  std::vector<std::thread> hilos;
  for (int h = 0; h < 3; ++h)
    hilos.emplace_back([&sink, &terminados, h] {
      TAvisoTiempoReal registro;  // each port thread's own record
      for (int i = 0; i < 300; ++i) {
        registro.Num_Puerto = h;
        registro.Texto = i % 2 ? "lost" : "no data";
        sink.Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 1, reinterpret_cast<intptr_t>(&registro));
      }
      ++terminados;
    });
  int tomados = 0;
  kp::MensajeVentana m;
  while (terminados < 3 || v.MensajesEnCola() > 0) {
    if (!v.PeekMessage(m, true)) continue;
    auto* copia = reinterpret_cast<TAvisoTiempoReal*>(m.lParam);
    EXPECT_TRUE(copia->Num_Puerto >= 0 && copia->Num_Puerto <= 2);
    EXPECT_TRUE(copia->Texto == "lost" || copia->Texto == "no data") << copia->Texto.c_str();
    delete copia;
    ++tomados;
  }
  for (auto& t : hilos) t.join();
  EXPECT_GE(tomados, 1);
}

}  // namespace
