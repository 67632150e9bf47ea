// The multi-threaded cell cache under load: four threads draw zones of a
// large own-format file through the caching wrapper while the loader
// threads (the shared one, or one per cell) read cells; background loads
// tell the map, whose repaint message reaches a headless window; then the
// wrapper is closed while loads are still running. Built and run under
// ThreadSanitizer by `make tsan`, and with the other tests by `make test`.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/ParamsSubTDib.hpp"
#include "graphics/context/IDC_QuivetGPS.hpp"
#include "maps/raster/CacheCeldasGeneral.hpp"
#include "maps/raster/CeldaRaster.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/VisorKartovelFormat.hpp"
#include "maps/raster/VisorKartovelFormatCache.hpp"
#include "platform/Paths.hpp"
#include "platform/Pausa.hpp"
#include "platform/Window.hpp"

namespace kp = kt_platform;

namespace {

int Aviso(void* mapa, float valor) { return EvEndChart(static_cast<TMapa*>(mapa), valor); }

TVisorKartovelFormat* Interior() {
  auto* interior = new TVisorKartovelFormat;
  interior->usa_cache = false;
  return interior;
}

// A wide own-format file through the caching wrapper over a cache of its
// own: the shared loader (por_celda 0) or a loader per cell.
struct Ancho {
  TCacheCeldas_GENERAL cache;
  TVisorKartovelFormat_Cache v;
  explicit Ancho(int por_celda) : v(Interior(), 128, 128, true, 0.75, true, false, false, por_celda) { v.cache = &cache; }
  bool Abre(DString& error) {
    return v.Abre(TStringNomFitx(kp::FromSystemPath(kt_test::DataPath("rmap/ancho.rmap")).c_str()), error, nullptr);
  }
};

TEST(CacheCeldasGeneral, ZonesDrawnWhileLoadersRunThenClosedMidLoad) {
  kp::VentanaHeadless win(240, 320);
  IDC_QuivetGPS dc;
  dc.Init(&win, nullptr);
  TMapa mapa(nullptr);
  mapa.contexto_aviso = &dc;
  TNotificadorCarga notificador;
  notificador.funcion = Aviso;
  notificador.contexto = &mapa;
  for (int por_celda : {0, 3}) {
    SCOPED_TRACE(por_celda);
    Ancho a(por_celda);
    TCacheCeldas_GENERAL& cache = a.cache;
    TVisorKartovelFormat_Cache& v = a.v;
    DString error;
    ASSERT_TRUE(a.Abre(error)) << error.c_str();
    std::vector<std::thread> hilos;
    std::atomic<int> dibujadas{0};
    for (int h = 0; h < 4; ++h) {
      hilos.emplace_back([&, h] {
        for (int i = 0; i < 30; ++i) {
          TDibIG salida;
          TParamsSubTDib p;
          p.dib = &salida;
          p.notificador = &notificador;
          const int x = ((h * 7 + i * 3) % 9) * 128;
          if (v.Genera_SubTdib(TRectIG(x, 0, x + 255, 127), TRectIG(0, 0, 128 << (i % 2), 64 << (i % 2)), p))
            ++dibujadas;
        }
      });
    }
    for (std::thread& t : hilos) t.join();
    EXPECT_EQ(dibujadas, 120);
    // Closed with loads queued and running: every loader is waited for.
    for (int c = 0; c < 10; ++c) {
      TBlockerCelda g;
      TParamsSubTDib p;
      cache.Busca_o_Crea(v.Capa_Para(0), 0, c, &p, g);
    }
    v.Cierra();
    EXPECT_EQ(cache.Numero(), 0);
  }
  kp::MensajeVentana msg;
  int avisos = 0;
  while (win.PeekMessage(msg, true)) avisos += msg.mensaje == 4u;
  EXPECT_GT(avisos, 0) << "background loads have the map repainted";
}

// The notice at the end of a cell's read comes when the cell no longer
// says it is being read: the repaint it brings may run at once, and a cell
// drawn as still being read (its progress bar) was not drawn again.
struct Lectura {
  std::atomic<TCeldaRaster_BASE*> celda{nullptr};
  std::atomic<int> avisos{0};
  std::atomic<double> completo_ultimo{-1.0};
};

int Mira_Estado(void* contexto, float) {
  auto* l = static_cast<Lectura*>(contexto);
  const int n = ++l->avisos;
  if (n < 2) return 0;  // the first tells that the read starts
  for (int i = 0; i < 1000 && !l->celda.load(); ++i) kp::Pausa(1);
  if (TCeldaRaster_BASE* c = l->celda.load()) {
    double completo = -1.0;
    DString texto;
    c->Estado_Carga(completo, texto);
    l->completo_ultimo = completo;
  }
  return 0;
}

TEST(CacheCeldasGeneral, TheEndOfAReadIsToldWhenTheCellIsNoLongerBeingRead) {
  for (int por_celda : {0, 3}) {
    SCOPED_TRACE(por_celda);
    Ancho a(por_celda);
    TCacheCeldas_GENERAL& cache = a.cache;
    TVisorKartovelFormat_Cache& v = a.v;
    DString error;
    ASSERT_TRUE(a.Abre(error)) << error.c_str();
    Lectura lectura;
    TNotificadorCarga notificador;
    notificador.funcion = Mira_Estado;
    notificador.contexto = &lectura;
    {
      TBlockerCelda g;
      TParamsSubTDib p;
      p.notificador = &notificador;
      lectura.celda = cache.Busca_o_Crea(v.Capa_Para(0), 0, 0, &p, g);
      ASSERT_NE(lectura.celda.load(), nullptr);
      for (int i = 0; i < 1000 && lectura.completo_ultimo.load() < 0.0; ++i) kp::Pausa(10);
      EXPECT_EQ(lectura.avisos.load(), 2);
      EXPECT_EQ(lectura.completo_ultimo.load(), 1.0) << "the end told while the cell was still being read";
    }
    v.Cierra();
  }
}

}  // namespace
