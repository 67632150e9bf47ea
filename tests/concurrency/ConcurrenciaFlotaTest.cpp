// The fleet control between port threads and the user-interface thread:
// three threads feed named, unnamed and live-tracking fixes while the
// user-interface thread paints the document's tracks, selects, reads
// fields, empties the fleet and closes everything. Built and run under
// ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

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
#include "movingmap/FlotaPrueba.hpp"

namespace {

class ConcurrenciaFlota : public kt_test::FlotaPrueba {};

struct Fuente {
  int puerto;
  std::vector<std::string> nombres;  // taken in turn; "" for an unnamed receiver
  double lon;                        // where its mobiles move
};

}  // namespace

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
