// The element locks and the registered fields shared between the
// user-interface thread and workers (fix reading, downloads, file reads).
// Built and run under ThreadSanitizer by `make tsan`, and with the other
// tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/CriticalSectionQOR.hpp"
#include "base/DString.hpp"
#include "data/elements/Campos.hpp"
#include "data/elements/ElementoGPS.hpp"

namespace {

class ElementoSimple : public TElementoGPS {
public:
  ElementoSimple() : TElementoGPS(TIPO_VUELO, nullptr) {}
};

// The copy's lock is a lock of its own: holding the source's lock on another
// thread does not block the copy.
TEST(ElementoGPS, CopiedElementsLockIsIndependent) {
  ElementoSimple a;
  ElementoSimple b(a);
  TCriticalSectionQOREntra tiene(a.Bloqueo_Puntos());
  std::atomic<bool> entro{false};
  std::thread t([&] {
    TCriticalSectionQOREntra otro(b.Bloqueo_Puntos());
    entro = true;
  });
  t.join();
  EXPECT_TRUE(entro);
}

// The points lock is recursive: operations on points nest.
TEST(ElementoGPS, PointsLockNestsOnOneThreadAndExcludesOthers) {
  ElementoSimple e;
  std::atomic<int> dentro{0};
  std::atomic<int> maximo{0};
  auto trabaja = [&] {
    for (int i = 0; i < 2000; ++i) {
      TCriticalSectionQOREntra fuera(e.Bloqueo_Puntos());
      TCriticalSectionQOREntra anidado(e.Bloqueo_Puntos());
      int n = ++dentro;
      if (n > maximo) maximo = n;
      --dentro;
    }
  };
  std::thread t1(trabaja), t2(trabaja);
  t1.join();
  t2.join();
  EXPECT_EQ(1, maximo.load());
}

TEST(TThreadBlockElem, CountersStayPairedAcrossThreads) {
  ElementoSimple e;
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([&e, h] {
      for (int i = 0; i < 5000; ++i) TThreadBlockElem g(&e, h % 2 == 0);
    });
  for (auto& t : hilos) t.join();
  EXPECT_EQ(0, e.Usos(true));
  EXPECT_EQ(0, e.Usos(false));
}

// Files read on worker threads register fields while other threads name them.
TEST(CamposRegistrados, ConcurrentRegistrationGivesEachNameOneCode) {
  std::vector<std::thread> hilos;
  std::vector<std::vector<TEnumCampo>> codigos(4);
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([h, &codigos] {
      for (int i = 0; i < 200; ++i) {
        const std::string nombre = "Trk:Hilo" + std::to_string(i);
        codigos[h].push_back(Registra_Campo(nombre.c_str(), "x", h % 2 ? 2 : 3));
        DString n;
        Nombre_Campo(codigos[h].back(), n);
      }
    });
  for (auto& t : hilos) t.join();
  for (int h = 1; h < 4; ++h) EXPECT_EQ(codigos[0], codigos[h]);
  for (int i = 0; i < 200; ++i)
    EXPECT_STREQ(("Trk:Hilo" + std::to_string(i)).c_str(), Nombre_Registrado_Campo(codigos[0][i]).c_str());
}

}  // namespace
