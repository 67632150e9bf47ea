// Track edits, field values, popup and point reduction hold the track lock:
// each waits while another thread holds it, and a reduction runs while the
// fix-reading thread appends live points. Built and run under
// ThreadSanitizer by `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "../data/elements/ComandasFalsas.hpp"
#include "DatumsTest.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "base/VectorI.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/ReducePuntos.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

class ConcurrenciaEdicionTrack : public kt_test::ConDatums {};

// Fix i: one a second, 10 m apart eastwards, on a slight zigzag.
TPuntVol* Fijo(int i) {
  auto* p = new TPuntVol;
  p->coord.x = 1.0 + i * 1.0e-4;
  p->coord.y = 41.0 + (i % 3) * 2.0e-5;
  p->Set_Altitudes(100.0f + i % 7);
  p->tiempo = TTempsUTC(2016, 11, 8, 10, 0, 0) + TDifTemps(i);
  return p;
}

void Reduce(TVolGPS& t, int n) {
  TOrigenReduce o;
  Inicia_Reduccion(o, &t);
  TListaReduce l;
  Inicia_Lista_Reduccion(l, o);
  Reduce_Puntos(l, n);
}

}  // namespace

TEST_F(ConcurrenciaEdicionTrack, EditsWaitForTheTrackLock) {
  TVolGPS otra(nullptr);
  struct Caso {
    const char* legend;
    std::function<void(TVolGPS&)> op;
  } casos[] = {
      {"Elimina_Aberrantes", [](TVolGPS& t) { t.Elimina_Aberrantes(); }},
      {"Elimina_Parados", [](TVolGPS& t) { t.Elimina_Parados(false); }},
      {"Elimina_Puntos_Inicio", [](TVolGPS& t) { t.Elimina_Puntos_Inicio(2); }},
      {"Reparte_Tramos", [](TVolGPS& t) { t.Reparte_Tramos(5); }},
      {"Elimina_Tramo", [](TVolGPS& t) { t.Elimina_Tramo(3); }},
      {"Cambia_Fecha", [](TVolGPS& t) { t.Cambia_Fecha(TTemps(2020, 1, 1, 0, 0, 0)); }},
      {"Asigna_Tiempos", [](TVolGPS& t) { t.Asigna_Tiempos(TTempsUTC(2020, 1, 1, 0, 0, 0), 5); }},
      {"Copia_Puntos into it", [&](TVolGPS& t) { t.Copia_Puntos(otra, 0, 3); }},
      {"Copia_Puntos from it", [&](TVolGPS& t) { otra.Copia_Puntos(t, 0, 3); }},
      {"Separa_Tracks", [](TVolGPS& t) {
         VectorP<TVolGPS> l(4, 4, true);
         t.Separa_Tracks(0, l, 0);
       }},
      {"Modifica_Campo_Cabecera", [](TVolGPS& t) { t.Modifica_Campo_Cabecera(101, "Ana", 0); }},
      {"Retorna_Val_Campo_Global", [](TVolGPS& t) {
         TValCampo v;
         t.Retorna_Val_Campo_Global(107, v, true, false);
       }},
      {"SetMenuPopup", [](TVolGPS& t) {
         kt_test::ComandasFalsas c;
         t.SetMenuPopup(c, false, false, 3);
       }},
      {"Reduce_Puntos", [](TVolGPS& t) { Reduce(t, 5); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TVolGPS t(nullptr);
    for (int i = 0; i < 20; ++i) t.puntos.Inserta(Fijo(i), -1);
    std::atomic<bool> hecho{false};
    t.Bloqueo_Puntos().Entra();
    std::thread otro([&] {
      c.op(t);
      hecho = true;
    });
    // Not a timing figure: the operation must still be waiting after this
    // pause whatever the machine's speed (a slow start only passes sooner).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(hecho);
    t.Bloqueo_Puntos().Sale();
    otro.join();
    EXPECT_TRUE(hecho);
  }
}

// The fix-reading thread appends live points while the user-interface
// thread thins the track again and again.
TEST_F(ConcurrenciaEdicionTrack, ReductionWhileLivePointsArrive) {
  TVolGPS t(nullptr);
  constexpr int kFijos = 3000;
  std::atomic<bool> fin{false};
  std::thread receptor([&] {
    for (int i = 0; i < kFijos; ++i) {
      TPuntVol* p = Fijo(i);
      if (t.Anyade_Punto_Tiempo_Real(p, 120) < 0) delete p;
    }
    fin = true;
  });
  int reducciones = 0;
  while (!fin || reducciones == 0) {
    Reduce(t, 50);
    ++reducciones;
  }
  receptor.join();
  Reduce(t, 50);
  EXPECT_EQ(50, t.Numero_Puntos());
  // Still in time order after every thinning.
  for (int i = 1; i < t.Numero_Puntos(); ++i) ASSERT_LT(t.puntos[i - 1].tiempo, t.puntos[i].tiempo) << i;
}
