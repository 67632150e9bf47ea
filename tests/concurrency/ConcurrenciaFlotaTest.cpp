// The fleet control between port threads and the user-interface thread:
// three threads feed named, unnamed and live-tracking fixes while the
// user-interface thread paints the document's tracks, selects, reads
// fields, empties the fleet and closes everything. Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LienzoMapa.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "EncuentroHilos.hpp"
#include "TarjetaLenta.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Paths.hpp"

namespace {

class ConcurrenciaFlota : public kt_test::FlotaPrueba {};

struct Fuente {
  int puerto;
  std::vector<std::string> nombres;  // taken in turn; "" for an unnamed receiver
  double lon;                        // where its mobiles move
};

// The lines of a track file on disk.
int Lineas(const TVolGPS& t) {
  const std::string texto = kt_test::ReadFile(kt_platform::ToSystemPath(t.nombre.c_str()));
  return static_cast<int>(std::count(texto.begin(), texto.end(), '\n'));
}

}  // namespace

// Two recording mobiles of two ports, and a card that holds the opening of
// the first one's file while it appends its minute's points: the second
// port's fix reaches its mobile, its append its file, and the user
// interface takes the fleet lock all the while, also while the first track
// is being closed; the close waits for the first append (its own track's),
// and every append reaches its file.
TEST_F(ConcurrenciaFlota, ASlowAppendLeavesTheFleetLockFree) {
  kt_test::GrabaCadaFix graba;
  TControlFlota& f = Flota();
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  // A fix a second after the last one, some 10 m further east.
  auto fija = [&](const char* nombre, double lon, int i) {
    TDatosGPSActual d = Fix(lon + 0.0001 * i, 41.0, 100.0f, nombre);
    d.Hora.SetSegs1970(t0 + i);
    return d;
  };
  constexpr int kPrimeros = 4;
  for (int i = 0; i < kPrimeros; i++) {
    f.AnyadePuntos(1, fija("LENTO", 2.0, i));
    f.AnyadePuntos(2, fija("RAPIDO", 2.1, i));
  }
  // Each file written once; the next fix of each asks for an append.
  TVolGPS* lento = nullptr;
  TVolGPS* rapido = nullptr;
  int rapido_n = -1;
  {
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++) {
      TDatosMovilMovingMap& m = f[i];
      if (std::strcmp(m.identificador.c_str(), "LENTO") == 0) lento = m.vuelo;
      if (std::strcmp(m.identificador.c_str(), "RAPIDO") == 0) rapido = m.vuelo, rapido_n = i;
      m.ultimo_guardado_track = TTempsUTC();
    }
  }
  ASSERT_TRUE(lento && rapido);
  const int lento_antes = Lineas(*lento);
  const int rapido_antes = Lineas(*rapido);
  ASSERT_GT(lento_antes, 0);
  ASSERT_GT(rapido_antes, 0);

  std::atomic<bool> rapido_hecho{false}, cierre_empezado{false}, cierre_hecho{false};
  std::jthread puerto1, puerto2, interfaz;
  kt_test::TarjetaLenta tarjeta;  // let go before the threads are joined
  puerto1 = std::jthread([&] { f.AnyadePuntos(1, fija("LENTO", 2.0, kPrimeros)); });
  ASSERT_TRUE(tarjeta.Espera_Apertura()) << "the first port's append never opened its file";
  puerto2 = std::jthread([&] {
    f.AnyadePuntos(2, fija("RAPIDO", 2.1, kPrimeros));
    rapido_hecho = true;
  });
  // The user interface: the fleet lock within 2 s, over and over.
  auto toma_flota = [&](auto&& mientras) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < limite) {
      if (f.Bloqueo().Intenta()) {
        mientras();
        f.Bloqueo().Sale();
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  const double x_rapido = fija("RAPIDO", 2.1, kPrimeros).Punto.x;
  bool visto = false;
  for (int k = 0; k < 10000 && !visto; k++) {
    ASSERT_TRUE(toma_flota([&] { visto = f[rapido_n].Ultimo().x == x_rapido; }))
        << "the fleet lock was held 2 s while the first port appended (round " << k << ")";
    if (!visto) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(visto);
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!rapido_hecho && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(rapido_hecho) << "the second port's append waited for the first's file";

  interfaz = std::jthread([&] {
    cierre_empezado = true;
    f.Elimina_Objeto(*lento);
    cierre_hecho = true;
  });
  while (!cierre_empezado) std::this_thread::yield();
  for (int k = 0; k < 100; k++) {
    ASSERT_TRUE(toma_flota([] {})) << "the fleet lock was held 2 s while a track was closed (round " << k << ")";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(cierre_hecho) << "the track was closed while it was written";

  tarjeta.Suelta();
  puerto1.join();
  puerto2.join();
  interfaz.join();
  EXPECT_TRUE(rapido_hecho && cierre_hecho);
  {
    TBloqueoFlota guarda(f);
    for (int i = 0; i < f.TieneHijos(); i++) EXPECT_NE(lento, f[i].vuelo);
  }
  // The appended points, less the newest one of each track (the next fix
  // may still replace it).
  EXPECT_GT(Lineas(*lento), lento_antes);
  EXPECT_GT(Lineas(*rapido), rapido_antes);
  ASSERT_TRUE(doc_->vuelos.vuelos.Elimina(lento));
}

TEST_F(ConcurrenciaFlota, PortThreadsAndTheUserInterface) {
  const bool gravar = config_global.GravarTrack_MovingMap;
  config_global.GravarTrack_MovingMap = true;
  kt_test::LienzoMapa lienzo(400, 300, 0.05);
  const TPuntoCoord centro = lienzo.Posicion(200, 150);
  const Fuente fuentes[] = {
      {0, {"EA3AAA-9", "EA3BBB-7"}, 0.000},  // APRS stations
      {1, {""}, 0.002},                      // an unnamed receiver
      {2, {"FLEET1", "FLEET2", "FLEET3"}, 0.004},  // live-tracking members
  };
  TControlFlota& f = Flota();
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  constexpr int kFixes = 1500;
  kt_test::EncuentroHilos encuentro(static_cast<int>(std::size(fuentes)));
  auto fija = [&](const Fuente& s, int i, const std::string& nombre) {
    TDatosGPSActual d;
    const double a = i * 0.01;
    d.Punto = TPuntoCoord(centro.x + s.lon + 0.0005 * std::cos(a), centro.y + 0.0005 * std::sin(a), 300.0f);
    d.Hora.SetSegs1970(t0 + i);
    d.Posicion_Valida = true;
    d.Nombre = nombre.c_str();
    return d;
  };
  std::vector<std::thread> puertos;
  for (const Fuente& s : fuentes) {
    puertos.emplace_back([&, s] {
      for (int i = 0; i < kFixes; i++) {
        encuentro.AntesDelFijo(i, kFixes);
        const std::string& n = s.nombres[size_t(i) % s.nombres.size()];
        f.AnyadePuntos(s.puerto, fija(s, i / int(s.nombres.size()), n));
      }
      encuentro.PuertoTerminado();
    });
  }
  double suma = 0;
  lienzo.dc.BeginPaintDib(TRectIG(0, 0, 400, 300), nullptr);
  while (encuentro.OtraVuelta()) {
    const int vueltas = encuentro.Vueltas();
    {
      TBloqueoFlota guarda(f);
      for (int i = 0; i < doc_->vuelos.vuelos.Numero(); i++)
        doc_->vuelos.vuelos[i].Pinta_Vuelo(0, lienzo.dc, 0, -1, nullptr, true);
      if (f.TieneHijos() > 0) f.Cambia_Seleccionado(vueltas % f.TieneHijos());
      if (TDatosMovilMovingMap* m = f.MovilSeleccionado()) suma += m->Ultimo().x + m->velocidad;
      suma += f.Consulta_Movil_Repintar() + f.Movil_Mas_Reciente();
    }
    for (TEnumCampo c : {601, 330, 602, 90, 20}) {
      TValCampo v;
      f.Retorna_Val_Campo_Global(c, v, true, false);
      suma += v.numero;
    }
    DString r;
    f.MensajeKartovelAPI_F("3,1", r);
    TRectCoord rect;
    f.Incre_Extremos(rect);
    if (vueltas % 50 == 25) f.Vacia();
    if (vueltas % 50 == 49) f.Desactiva_Todos(lienzo.dc);
    encuentro.VueltaHecha();
  }
  for (auto& h : puertos) h.join();
  TDibIG dib;
  lienzo.dc.EndPaintDib(dib);
  EXPECT_TRUE(std::isfinite(suma));

  // The right mobiles: one per name, on its port; unnamed ones on theirs.
  // One more fix from every source reaches its own mobile.
  for (const Fuente& s : fuentes)
    for (const std::string& n : s.nombres) f.AnyadePuntos(s.puerto, fija(s, kFixes, n));
  TBloqueoFlota guarda(f);
  std::map<std::string, int> vistos;
  for (int i = 0; i < f.TieneHijos(); i++) {
    TDatosMovilMovingMap& m = f[i];
    const std::string id = m.identificador.c_str();
    SCOPED_TRACE(id);
    vistos[id + "/" + std::to_string(m.puerto)]++;
    bool conocido = false;
    for (const Fuente& s : fuentes)
      for (const std::string& n : s.nombres)
        if (n == id && s.puerto == m.puerto) {
          conocido = true;
          EXPECT_TRUE(m.Posicion_Ok());
          EXPECT_NEAR(fija(s, kFixes, n).Punto.x, m.Ultimo().x, 1e-9);
        }
    EXPECT_TRUE(conocido || (id.empty() && m.puerto == 0)) << "port " << m.puerto;
  }
  for (const auto& [clave, n] : vistos) EXPECT_EQ(1, n) << clave;
  for (const Fuente& s : fuentes)
    for (const std::string& n : s.nombres) EXPECT_EQ(1u, vistos.count(n + "/" + std::to_string(s.puerto))) << n;
  config_global.GravarTrack_MovingMap = gravar;
}
