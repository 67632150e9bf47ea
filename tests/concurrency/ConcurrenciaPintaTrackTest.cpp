// The track painter against the receiver's thread: painting holds the
// track lock, so it waits while a writer holds it and walks a consistent
// track while fixes are appended; the recording mobile is asked about
// through its registry while another thread creates and destroys mobiles.
// Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "DatumsTest.hpp"
#include "LienzoMapa.hpp"
#include "data/tracks/MovilGrabacion.hpp"
#include "data/tracks/VolGPS.hpp"

namespace {

class ConcurrenciaPintaTrack : public kt_test::ConDatums {
protected:
  void SetUp() override {
    ConDatums::SetUp();
    lienzo_ = std::make_unique<kt_test::LienzoMapa>(400, 300, 0.05);
  }

  TPuntVol* Punto(int i) const {
    auto* p = new TPuntVol;
    p->coord = lienzo_->Posicion(20 + (i % 360), 20 + (i / 360) % 260);
    p->tiempo = TTempsUTC(2020, 6, 1, 8, 0, 0) + TDifTemps(static_cast<double>(i));
    return p;
  }

  std::unique_ptr<kt_test::LienzoMapa> lienzo_;
};

TEST_F(ConcurrenciaPintaTrack, PaintingWaitsForTheTrackLock) {
  TVolGPS t(nullptr);
  for (int i = 0; i < 50; i++) t.Anyade_Punto(Punto(i * 7), -1, false);
  t.Recalculate();
  std::atomic<bool> hecho{false};
  lienzo_->dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  t.Bloqueo_Puntos().Entra();
  std::thread pintor([&] {
    t.Pinta_Vuelo(0, lienzo_->dc, 0, -1, nullptr, true);
    hecho = true;
  });
  // Not a timing figure: the painter must still be waiting after this pause.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(hecho);
  t.Bloqueo_Puntos().Sale();
  pintor.join();
  EXPECT_TRUE(hecho);
  TDibIG dib;
  lienzo_->dc.EndPaintDib(dib);
}

TEST_F(ConcurrenciaPintaTrack, PaintsWhileTheReceiverAppendsAndMobilesComeAndGo) {
  TVolGPS t(nullptr);
  t.Anyade_Punto(Punto(0), -1, false);
  t.Recalculate();
  auto movil = std::make_unique<TMovilGrabacion>();
  movil->Configura_Vuelo_Moving_Map(t);
  constexpr int kPuntos = 1500;
  std::vector<TPuntVol*> fijos;
  for (int i = 1; i <= kPuntos; i++) fijos.push_back(Punto(i));
  std::atomic<bool> fin{false};
  std::thread receptor([&] {
    for (int i = 0; i < kPuntos; i++) {
      if (t.Anyade_Punto_Tiempo_Real(fijos[static_cast<size_t>(i)], 0) < 0) delete fijos[static_cast<size_t>(i)];
      if (i % 100 == 0) {
        // The moving map replaces its mobile now and then.
        auto nuevo = std::make_unique<TMovilGrabacion>();
        nuevo->Configura_Vuelo_Moving_Map(t);
        movil = std::move(nuevo);
      }
    }
    fin = true;
  });
  int vueltas = 0;
  lienzo_->dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  while (!fin || vueltas == 0) {
    {
      TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
      t.Recalculate();
    }
    t.Pinta_Vuelo(0, lienzo_->dc, 0, -1, nullptr, true);
    ++vueltas;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  receptor.join();
  TDibIG dib;
  lienzo_->dc.EndPaintDib(dib);
  EXPECT_EQ(t.Numero_Puntos(), kPuntos + 1);
  EXPECT_EQ(t.movil_grabando.Consulta(), TRefMovilGrabacion::VISIBLE);
  movil.reset();
  EXPECT_EQ(t.movil_grabando.Consulta(), TRefMovilGrabacion::DESAPARECIDO);
  EXPECT_EQ(t.movil_grabando.Consulta(), TRefMovilGrabacion::NINGUNO);
}

}  // namespace
