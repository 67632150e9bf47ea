// The transfer dialog cancels a running device operation from its own
// thread: the dialog's Cancel sets the monitor's stop word while the
// protocol, on the operation thread, polls the cancel flag between the
// waypoints it sends to a receiver (NMEA over a pseudo-terminal). The flag
// passes between the two threads whole (ThreadSanitizer checks it), and
// the operation ends with the cancelled message before the last waypoint.
// The port and rate scan, and the Auto-Detect protocol's search, see the
// same flag inside a port's read.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "DatumsTest.hpp"
#include "ProtocolosPrueba.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/SinkDialogo.hpp"
#include "gps/ThreadComm.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"

namespace {

using namespace std::chrono_literals;

class ConcurrenciaCancelaComm : public kt_test::ConProtocolos<kt_test::ConDatums> {};

// Cancels the operation as the dialog does, from this thread: the
// milliseconds until its thread has ended, -1 when it has not within 60 s.
long long Cancela_Y_Espera(TThreadComm& t) {
  const auto cancelado = std::chrono::steady_clock::now();
  t.Monitor().Pon_Stop(true);
  while (t.Estado() != 0) {
    if (std::chrono::steady_clock::now() - cancelado > 60s) return -1;
    std::this_thread::sleep_for(10ms);
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cancelado).count();
}

TEST_F(ConcurrenciaCancelaComm, TheDialogsCancelStopsTheWaypointsBeingSent) {
  kt_test::PuertosPty ptys(1);
  // The receiver: fixes, for the connection to find NMEA.
  std::string fijos;
  for (int i = 0; i < 200; ++i)
    fijos += kt_test::Sentencia("GPGGA,123520,4000.000,N,00300.000,W,1,08,0.9,545.4,M,46.9,M,,");
  kt_test::Emisor emisor(ptys[0].master, fijos, 30, 128, 20);
  // A waypoint a 50 ms pause apart: the whole file would take 2.5 s.
  kt_test::EscalaPausas pausas(0.1);
  auto* registro = new TConfigPuerto(config_global);
  registro->puerto = 0;
  registro->protocolo = PROTOCOLO_NMEA;
  registro->nombre_protocolo = "";
  config_global.Puertos.Anyade(registro, 0);
  constexpr int kBalizas = 50;
  TBalizas balizas;
  for (int i = 0; i < kBalizas; ++i) {
    auto* b = new TBaliza();
    b->nom = ("WP" + std::to_string(i)).c_str();
    b->pos = TPuntoCoord(2.0 + i * 0.001, 41.0, 0);
    balizas.Anyade(*b, -1, false);
  }

  kt_test::SinkDialogo sink;
  std::mutex m;
  std::condition_variable cv;
  bool enviando = false;
  sink.al_recibir = [&](const kt_test::SinkDialogo::Mensaje& msg) {
    if (msg.numero != WM_GPS_PROGRESO) return;
    std::lock_guard<std::mutex> g(m);
    enviando = true;
    cv.notify_all();
  };
  TThreadComm t(sink, COMM_ENVIAR_BALIZAS, &balizas, 0);
  ASSERT_TRUE(t.Start());
  {
    std::unique_lock<std::mutex> g(m);
    ASSERT_TRUE(cv.wait_for(g, 20s, [&] { return enviando; })) << "no waypoint was sent";
  }
  t.Monitor().Pon_Stop(true);  // the dialog's Cancel, on the dialog's thread
  const auto limite = std::chrono::steady_clock::now() + 20s;
  while (t.Estado() != 0 && std::chrono::steady_clock::now() < limite) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(0, t.Estado()) << "the operation did not end";

  ASSERT_EQ(1, sink.Cuenta(WM_GPS_FIN_OPERACION));
  const auto* fin = sink.Primero(WM_GPS_FIN_OPERACION);
  EXPECT_EQ(uintptr_t(0), fin->w);
  EXPECT_EQ(std::string(Idioma_Comm[8]), fin->texto);
  EXPECT_LT(sink.Cuenta(WM_GPS_PROGRESO), kBalizas);
}

// A receiver that says nothing on COM1: the scan's second pass reads it 4 s
// at each rate. Cancelled (the dialog's Cancel, or its end when the program
// ends) once that pass comes to COM1, the scan ends within 2 s as one that
// found nothing, without trying the port's next rate; before, it read on
// for 12 s or more.
TEST_F(ConcurrenciaCancelaComm, TheDialogsCancelEndsThePortScanInsideARead) {
  kt_test::PuertosPty ptys(1);
  kt_test::SinkDialogo sink;
  std::mutex m;
  std::condition_variable cv;
  int a_4800 = 0, a_9600 = 0;  // statuses of COM1 at those rates
  sink.al_recibir = [&](const kt_test::SinkDialogo::Mensaje& msg) {
    if (msg.numero != WM_GPS_ESTADO) return;
    std::lock_guard<std::mutex> g(m);
    a_4800 += msg.texto.find("COM1  4800") != std::string::npos;
    a_9600 += msg.texto.find("COM1  9600") != std::string::npos;
    cv.notify_all();
  };
  TDeteccionGPS d;
  d.encontrado = true;
  TThreadComm t(sink, COMM_AUTODETECTA, &d, 0);
  ASSERT_TRUE(t.Start());
  {
    std::unique_lock<std::mutex> g(m);
    ASSERT_TRUE(cv.wait_for(g, 30s, [&] { return a_4800 == 2; })) << "the second pass did not come to COM1";
  }
  const long long ms = Cancela_Y_Espera(t);
  ASSERT_GE(ms, 0) << "the scan did not end";
  EXPECT_LT(ms, 2000) << "the scan ended " << ms << " ms after the cancel";

  EXPECT_FALSE(d.encontrado);
  EXPECT_STREQ(Idioma_Comm[62], d.mensaje.c_str());
  ASSERT_EQ(1, sink.Cuenta(WM_GPS_FIN_OPERACION));
  EXPECT_EQ(uintptr_t(1), sink.Primero(WM_GPS_FIN_OPERACION)->w);
  std::lock_guard<std::mutex> g(m);
  EXPECT_EQ(1, a_9600) << "the cancelled pass went on to the next rate";
}

// The communications page's test with the Auto-Detect protocol on a
// receiver that says nothing: a candidate asked for its identity reads the
// port for seconds. Cancelled as the search comes to a candidate (the
// first it asks, the one remembered), the test ends as cancelled within
// 0.9 s, the MLR's and Magellan's own fixed pauses (0.3 and 0.5 s) included,
// without waiting for the candidate's reads (up to 2.5 s before).
TEST_F(ConcurrenciaCancelaComm, TheDialogsCancelEndsTheAutoDetectSearchInsideARead) {
  const struct {
    const char* candidato;  // "Searching %s..."
    int recordado;          // its index in the candidates of the test
  } casos[] = {{"Garmin", 0}, {"MLR", 1}, {"Magellan", 2}, {"Brauniger IQ-Compeo", 3}, {"Digifly", 4}};
  const int recordado = config_global.Last_Autodetect_Protocol;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.candidato);
    kt_test::PuertosPty ptys(1);
    while (config_global.Puertos.Numero() > 0) config_global.Puertos.Elimina(0);
    auto* registro = new TConfigPuerto(config_global);
    registro->puerto = 0;
    registro->protocolo = PROTOCOLO_AUTO;
    registro->nombre_protocolo = "";
    registro->baudios = 4800;
    config_global.Puertos.Anyade(registro, 0);
    config_global.Last_Autodetect_Protocol = c.recordado;
    const std::string buscando = std::string("Searching ") + c.candidato + "...";
    kt_test::SinkDialogo sink;
    std::mutex m;
    std::condition_variable cv;
    bool preguntado = false;
    sink.al_recibir = [&](const kt_test::SinkDialogo::Mensaje& msg) {
      if (msg.numero != WM_GPS_ESTADO || msg.texto != buscando) return;
      std::lock_guard<std::mutex> g(m);
      preguntado = true;
      cv.notify_all();
    };
    TThreadComm t(sink, COMM_TEST_MOVINGMAP, nullptr, 0);
    ASSERT_TRUE(t.Start());
    {
      std::unique_lock<std::mutex> g(m);
      ASSERT_TRUE(cv.wait_for(g, 30s, [&] { return preguntado; })) << "no \"" << buscando << "\"";
    }
    const long long ms = Cancela_Y_Espera(t);
    ASSERT_GE(ms, 0) << "the test did not end";
    EXPECT_LT(ms, 900) << "the test ended " << ms << " ms after the cancel";
    ASSERT_EQ(1, sink.Cuenta(WM_GPS_ERROR_CONEXION));
    EXPECT_EQ(std::string(Idioma_Comm[8]), sink.Primero(WM_GPS_ERROR_CONEXION)->texto);
  }
  config_global.Last_Autodetect_Protocol = recordado;
}

}  // namespace
