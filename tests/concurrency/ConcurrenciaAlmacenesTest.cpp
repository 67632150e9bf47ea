// The stores that a waypoint file of a million waypoints lives in, used by
// several threads at once (a receiver's download makes waypoints on its
// worker while the interface thread makes and deletes others): the shared
// texts' holder counts (the icon names), the stores of blocks (waypoint
// records, names kept as read), and waypoints made and deleted through them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/AlmacenBloques.hpp"
#include "base/DString.hpp"
#include "base/TextoCompartido.hpp"
#include "data/waypoints/Baliza.hpp"

namespace {

constexpr int kHilos = 4;

// Runs cuerpo(h) on kHilos threads that start together.
template <class F>
void En_Hilos(F cuerpo) {
  std::atomic<int> listos{0};
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; h++)
    hilos.emplace_back([&, h] {
      listos.fetch_add(1);
      while (listos.load() < kHilos) std::this_thread::yield();
      cuerpo(h);
    });
  for (std::thread& t : hilos) t.join();
}

bool Lleno_De(const unsigned char* p, size_t n, unsigned char c) {
  for (size_t i = 0; i < n; i++)
    if (p[i] != c) return false;
  return true;
}

}  // namespace

// Threads that make, copy and let go the same few texts at once leave the
// table as it was, every text right.
TEST(ConcurrenciaAlmacenes, SharedTextsMadeCopiedAndLetGoAtOnce) {
  const int antes = TTextoCompartido::Textos_En_Tabla();
  const char* const nombres[] = {"Waypoint", "Flag, Blue", "Residence", "Summit"};
  std::vector<int> errores(kHilos, 0);
  En_Hilos([&](int h) {
    std::vector<TTextoCompartido> guardados;
    for (int i = 0; i < 20000; i++) {
      const char* n = nombres[(i + h) % 4];
      TTextoCompartido t(n);
      if (std::string(t.c_str()) != n) errores[h]++;
      if (i % 3 == 0) guardados.push_back(t);
      if (guardados.size() > 50) guardados.erase(guardados.begin(), guardados.begin() + 25);
    }
  });
  for (int e : errores) EXPECT_EQ(0, e);
  EXPECT_EQ(antes, TTextoCompartido::Textos_En_Tabla());
}

// Threads taking and giving back blocks at once never get the same block
// twice, and the store ends with every block back and one slab at most.
TEST(ConcurrenciaAlmacenes, BlocksTakenAndGivenBackAtOnce) {
  TAlmacenBloques a(200);
  std::vector<int> errores(kHilos, 0);
  En_Hilos([&](int h) {
    const auto marca = static_cast<unsigned char>(h + 1);
    std::vector<unsigned char*> mios;
    auto devuelve = [&](size_t n) {
      for (size_t k = 0; k < n; k++) {
        if (!Lleno_De(mios[k], 200, marca)) errores[h]++;
        a.Devuelve(mios[k]);
      }
      mios.erase(mios.begin(), mios.begin() + static_cast<std::ptrdiff_t>(n));
    };
    for (int i = 0; i < 30000; i++) {
      auto* p = static_cast<unsigned char*>(a.Toma());
      std::memset(p, marca, 200);
      mios.push_back(p);
      if (mios.size() > 500) devuelve(250);
    }
    devuelve(mios.size());
  });
  for (int e : errores) EXPECT_EQ(0, e);
  EXPECT_EQ(0u, a.En_Uso());
  EXPECT_LE(a.Losas(), 1u);
}

// Waypoints made, named as a file's reader names them and deleted on
// several threads at once keep their own names and the default icon.
TEST(ConcurrenciaAlmacenes, WaypointsMadeAndDeletedOnSeveralThreads) {
  const DString icono = TBaliza().icono.c_str();
  std::vector<int> errores(kHilos, 0);
  En_Hilos([&](int h) {
    std::vector<TBaliza*> mias;
    for (int i = 0; i < 20000; i++) {
      auto* w = new TBaliza();
      char nombre[32];
      std::snprintf(nombre, sizeof nombre, "H%dW%06d", h, i);
      w->nom.Asigna_Justo(nombre);
      mias.push_back(w);
      if (mias.size() > 300) {
        for (size_t k = 0; k < 150; k++) {
          if (std::strncmp(mias[k]->nom.c_str(), nombre, 2) != 0 || !(mias[k]->icono == icono.c_str())) errores[h]++;
          delete mias[k];
        }
        mias.erase(mias.begin(), mias.begin() + 150);
      }
    }
    for (TBaliza* w : mias) delete w;
  });
  for (int e : errores) EXPECT_EQ(0, e);
}
