#include "gps/EventoGPS.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "base/DString.hpp"
#include "platform/Window.hpp"

namespace {

TEST(EventoGPSWin, PostsToTheWindowNamedAtTheTimeOfThePost) {
  kt_platform::VentanaHeadless a(0, 0), b(0, 0);
  void* hwnd = nullptr;
  TEventoGPSWin sink(&hwnd);
  EXPECT_EQ(0, sink.Envia(WM_GPS_TOTAL, 10, 0));  // no window yet
  hwnd = &a;
  EXPECT_NE(0, sink.Envia(WM_GPS_TOTAL, 10, 0));
  hwnd = &b;
  EXPECT_NE(0, sink.Envia(WM_GPS_PROGRESO, 2, -1));
  kt_platform::MensajeVentana m;
  ASSERT_TRUE(a.PeekMessage(m, true));
  EXPECT_EQ(5687u, m.mensaje);
  EXPECT_EQ(10u, m.wParam);
  EXPECT_FALSE(a.PeekMessage(m, true));
  ASSERT_TRUE(b.PeekMessage(m, true));
  EXPECT_EQ(5688u, m.mensaje);
  EXPECT_EQ(2u, m.wParam);
  EXPECT_EQ(-1, m.lParam);
}

TEST(EventoGPSWin, PostsOnlyWhenNoneOfThatNumberIsPending) {
  kt_platform::VentanaHeadless ventana(0, 0);
  void* hwnd = &ventana;
  TEventoGPSWin sink(&hwnd);
  EXPECT_NE(0, sink.Envia_Si_No_Pendiente(5202, 4, 0));
  EXPECT_NE(0, sink.Envia_Si_No_Pendiente(5202, 4, 0));  // the peek result
  EXPECT_NE(0, sink.Envia_Si_No_Pendiente(WM_GPS_TOTAL, 1, 0));
  EXPECT_EQ(2, ventana.MensajesEnCola());
  kt_platform::MensajeVentana m;
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  EXPECT_EQ(5202u, m.mensaje);
  EXPECT_NE(0, sink.Envia_Si_No_Pendiente(5202, 4, 0));  // handled: posts again
  EXPECT_EQ(2, ventana.MensajesEnCola());
}

TEST(EventoGPSWin, TheMessageNumbersAreThoseOfTheTransferDialog) {
  EXPECT_EQ(5684u, unsigned(WM_GPS_CONECTADO));
  EXPECT_EQ(5686u, unsigned(WM_GPS_FIN_OPERACION));
  EXPECT_EQ(5689u, unsigned(WM_GPS_ESTADO_TIEMPO_REAL));
  EXPECT_EQ(5697u, unsigned(WM_GPS_ESTADO));
  EXPECT_EQ(5701u, unsigned(WM_GPS_SATELITES));
  EXPECT_EQ(0x400u + 0x1246u, unsigned(WM_GPS_LLAMADA_DIALOGO));
}

TEST(EventoGPSWin, PostedTextsAreCopiesTheReceiverOwns) {
  kt_platform::VentanaHeadless ventana(0, 0);
  void* hwnd = &ventana;
  TEventoGPSWin sink(&hwnd);
  char estado[32];
  std::strcpy(estado, "Searching COM1");
  EXPECT_NE(0, Envia_Texto(sink, WM_GPS_ESTADO, estado));
  std::strcpy(estado, "rewritten");  // the poster's buffer moves on
  EXPECT_NE(0, Envia_Texto_lParam(sink, WM_GPS_FIN_OPERACION, 1, "done"));
  kt_platform::MensajeVentana m;
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  DString* t = Toma_Texto_Mensaje(m.wParam);
  EXPECT_STREQ("Searching COM1", t->c_str());
  delete t;
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  EXPECT_EQ(1u, m.wParam);
  t = Toma_Texto_Mensaje(uintptr_t(m.lParam));
  EXPECT_STREQ("done", t->c_str());
  delete t;
}

TEST(EventoGPSWin, ADroppedTextPostFreesItsCopy) {
  // Without a window the copy is freed at once (LeakSanitizer would see it
  // otherwise).
  void* hwnd = nullptr;
  TEventoGPSWin sink(&hwnd);
  EXPECT_EQ(0, Envia_Texto(sink, WM_GPS_SATELITES, "$GPGSV,1,1,00*79"));
  EXPECT_EQ(0, Envia_Texto_lParam(sink, WM_GPS_FIN_OPERACION, 0, "error"));
}

}  // namespace
