// A vector map sent to an MLR receiver (device operation 16) through the
// device operation thread, over a pseudo-terminal to the emulated
// receiver: the line features of the map's most detailed level go as GPWPL
// commands, the first point of each line flagged.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DatumsTest.hpp"
#include "EmuladorMLR.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "NMEAPty.hpp"
#include "PlazoCancela.hpp"
#include "ProtocolosPrueba.hpp"
#include "PuertosPty.hpp"
#include "TestSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "geodesy/Proyeccion.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/ThreadComm.hpp"
#include "maps/vector/CapaPolilineas.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

namespace {

// The dialog's side: the expected total, the steps and the end.
class SinkMapa : public TEventoGPS {
 public:
  int Envia(unsigned m, uintptr_t w, intptr_t l) override {
    std::lock_guard<std::mutex> g(lock_);
    if (m == WM_GPS_CONECTADO || m == WM_GPS_ERROR_CONEXION || m == WM_GPS_ESTADO ||
        m == WM_GPS_SATELITES || m == WM_GPS_ESTADO_TIEMPO_REAL)
      delete Toma_Texto_Mensaje(w);
    if (m == WM_GPS_TOTAL) total = int(w);
    if (m == WM_GPS_PROGRESO) ++pasos;
    if (m == WM_GPS_FIN_OPERACION) {
      DString* t = Toma_Texto_Mensaje(uintptr_t(l));
      fin_texto = t ? t->c_str() : "";
      delete t;
      fin = int(w);
    }
    return 1;
  }
  int Envia_Si_No_Pendiente(unsigned m, uintptr_t w, intptr_t l) override { return Envia(m, w, l); }

  int total = -1, pasos = 0, fin = -1;
  std::string fin_texto;

 private:
  std::mutex lock_;
};

std::string Proyeccion_Geografica() {
  TProyeccion p;
  DString linea, error;
  EXPECT_TRUE(p.Lee_IMP("1", error)) << error.c_str();  // latitude and longitude in degrees
  p.Guarda_IMP(linea);
  return linea.c_str();
}

// A layer set of one layer, code 1.
std::string Capas() {
  TCapasPolilineas set(nullptr);
  auto* capa = new TCapaPolilineas(&set);
  capa->categoria = 1;
  set.capas.Inserta_En_VectorP(capa, -1);
  TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
  set.Graba(out);
  int n = 0;
  char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  std::string bytes(p, size_t(n));
  delete[] p;
  return bytes;
}

kt_mpvf::Rasgo Rasgo(int tipo, std::vector<std::pair<double, double>> puntos) {
  kt_mpvf::Rasgo r;
  r.capa = 1;
  r.id = 1;
  r.tipo = tipo;
  r.puntos = std::move(puntos);
  return r;
}

// One level of two tiles over 2.00-2.02 E, 41.00-41.01 N: a line, an area
// and a point feature in the first, a line in the second.
std::string Mapa() {
  kt_mpvf::Mapa m;
  m.version = 12;
  m.esquina_a[0] = 2.0;
  m.esquina_a[1] = 41.0;
  m.esquina_b[0] = 2.02;
  m.esquina_b[1] = 41.01;
  m.proyeccion = Proyeccion_Geografica();
  m.capas = Capas();
  m.x0 = 2.0;
  m.y0 = 41.0;
  m.x1 = 2.02;
  m.y1 = 41.01;
  kt_mpvf::Nivel n;
  n.columnas = 2;
  n.filas = 1;
  kt_mpvf::Tesela a;
  a.min_x = 2.0, a.min_y = 41.0, a.max_x = 2.01, a.max_y = 41.01;
  a.rasgos = {Rasgo(0, {{2.001, 41.001}, {2.005, 41.005}, {2.009, 41.001}}),
              Rasgo(3, {{2.002, 41.002}, {2.003, 41.002}, {2.003, 41.003}}),
              Rasgo(0, {{2.004, 41.004}})};
  kt_mpvf::Tesela b;
  b.min_x = 2.01, b.min_y = 41.0, b.max_x = 2.02, b.max_y = 41.01;
  b.rasgos = {Rasgo(0, {{2.011, 41.002}, {2.019, 41.008}})};
  n.teselas = {kt_mpvf::Escribe_Tesela(a, 8), kt_mpvf::Escribe_Tesela(b, 8)};
  m.niveles.push_back(n);
  return kt_mpvf::Escribe_Mapa(m);
}

class MapaMLR : public kt_test::ConProtocolos<kt_test::ConDatums> {};

}  // namespace

// Both catalogue entries of the family: "MLR" (packet transfers) and
// "MLR nmea mode" send the map the same way.
TEST_F(MapaMLR, TheMapsLinesGoToTheReceiverAsCommands) {
  kt_test::TempDir dir;
  const std::string ruta = dir.file("mapa.mpvf");
  kt_test::WriteFile(ruta, Mapa());
  TMapaVectorialFast mapa(nullptr);
  DString error;
  ASSERT_TRUE(mapa.Lee_Mapa(TStringNomFitx(ruta.c_str()), error, nullptr, nullptr, false))
      << error.c_str();
  const std::vector<std::string> esperado = {
      "$GPWPL,4100.060,N,00200.060,E,EEEEEEFC", "$GPWPL,4100.300,N,00200.300,E,EEEEEEFA",
      "$GPWPL,4100.060,N,00200.540,E,EEEEEEFA", "$GPWPL,4100.120,N,00200.660,E,EEEEEEFC",
      "$GPWPL,4100.480,N,00201.140,E,EEEEEEFA"};

  for (const char* entrada : {"MLR", "MLR nmea mode"}) {
    SCOPED_TRACE(entrada);
    kt_test::PuertosPty ptys(1);
    kt_test::EmuladorMLR emu(ptys[0].master);
    emu.identidad =
        kt_test::Comando_MLR("$PMLR,IDGPS,01,SP24XC 2.70,PILOT,12345,VL1  21/01/02,  VOL LIBRE,");
    auto* registro = new TConfigPuerto(config_global);
    registro->puerto = 0;
    registro->protocolo = LProtocolos.BuscaNom(entrada);
    ASSERT_GE(registro->protocolo, 0);
    registro->nombre_protocolo = "";
    registro->baudios = 4800;
    config_global.Puertos.Anyade(registro, 0);

    // A receiver in NMEA mode streams its sentences: the connection waits
    // for them.
    kt_test::Emisor nmea(ptys[0].master, kt_test::Sentencia("GPRMC,120000,V,,,,,,,150126,,"), 50);
    SinkMapa sink;
    TMapaVectorialBase* base = &mapa;
    TThreadComm t(sink, COMM_ENVIAR_MAPA, base, 0);
    ASSERT_TRUE(t.Start());
    const auto t0 = std::chrono::steady_clock::now();
    {
      // A cancel at the deadline ends the operation, which then reports
      // its end.
      kt_test::PlazoCancela plazo(*t.Cancela());
      while (t.Estado() != 0 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (t.Estado() != 0) {
      // The thread still uses the port and the map: nothing may go.
      std::fprintf(stderr, "the device operation thread did not end\n");
      std::abort();
    }
    EXPECT_EQ(1, sink.fin) << sink.fin_texto;
    EXPECT_EQ(333, sink.total);
    EXPECT_EQ(5, sink.pasos);

    std::vector<std::string> wpl;
    for (const auto& [orden, baudios] : emu.Comandos())
      if (orden.rfind("$GPWPL,", 0) == 0) wpl.push_back(orden.substr(0, orden.find('*')));
    EXPECT_EQ(esperado, wpl);
  }
}
