/*
 * Checks that a TEventQOR signal satisfies one wait, whether set beforehand or from another
 * thread, and that a second wait times out.
 */
#include "base/EventQOR.hpp"

#include <gtest/gtest.h>

#include <thread>

TEST(TEventQOR, SetBeforeWaitIsRememberedOnce) {
  TEventQOR e;
  e.SetEvent();
  EXPECT_EQ(TEventQOR::Senyalado, e.WaitForSingleObject(0));
  EXPECT_EQ(TEventQOR::Tiempo_Agotado, e.WaitForSingleObject(20));
}

TEST(TEventQOR, SetReleasesOneWaiterOfAnotherThread) {
  TEventQOR listo, respuesta;
  int resultado = -1;
  std::thread t([&] {
    resultado = listo.WaitForSingleObject(TEventQOR::Infinito);
    respuesta.SetEvent();
  });
  // May run before t waits; the signal is then remembered.
  listo.SetEvent();
  EXPECT_EQ(TEventQOR::Senyalado, respuesta.WaitForSingleObject(10000));
  t.join();
  EXPECT_EQ(TEventQOR::Senyalado, resultado);
  EXPECT_EQ(TEventQOR::Tiempo_Agotado, listo.WaitForSingleObject(0));
}
