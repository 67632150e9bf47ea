// The moving-map buttons of the handheld view through the fleet's own
// real-time threads (port records 0 and 1 on pseudo-terminals, record 2 the
// broadcast protocol), and the broadcast channel list from a loopback HTTP
// server: the clock check, the header checks, the channel lines and the
// channel handed to the device layer.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "LoopbackServer.hpp"
#include "ProtocolosPrueba.hpp"
#include "SinSonido.hpp"
#include "base/DString.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PuertosPty.hpp"
#include "gps/SinkRegistro.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Reloj.hpp"
#include "platform/Sonido.hpp"
#include "platform/Window.hpp"

namespace {

// The device layer: records the channel it is given.
class Dispositivo : public TDispositivoDocumento {
 public:
  // Registration follows the object's life, so having it as a fixture member is enough for the
  // engine's calls to reach it, and the global pointer is cleared before the object goes.
  Dispositivo() { Set_Dispositivo_Documento(this); }
  ~Dispositivo() override { Set_Dispositivo_Documento(nullptr); }
  void Enviar_Ruta(TRuta&, void**) override {}
  void Envia_Vuelos(TVecVuelos&, void**) override {}
  void Enviar_Balizas(TBalizas&, void**) override {}
  bool Activa_TiempoReal(void**) override {
    // Counted before answering, so a test can tell a refusal (count 1, port off) from a request
    // that was skipped (count 0).
    ++tiempo_real;
    return acepta;
  }
  // Appends instead of overwriting, so a channel handed over twice shows up as two entries when
  // compared with a one-element vector.
  void Set_Canal_Broadcast(const char* canal) override { canales.push_back(canal); }
  // The fixed answer "by files" differs from the body the loopback server sends, so the text alone
  // shows which of the two download paths was taken.
  bool Descarga_HTTP_Por_Ficheros(const char* peticion, DString& respuesta, DString&, TMonitorProc*) override {
    pedido = peticion;
    respuesta = "by files";
    return true;
  }
  std::vector<std::string> canales;
  int tiempo_real = 0;
  bool acepta = true;
  std::string pedido;
};

// The channel dialog answers `eleccion` and keeps the names it showed.
class Dialogos : public TDialogosMotor {
 public:
  // The destructor sets null and does not put back an earlier object, so with two of these alive
  // the registration is lost as soon as either one is destroyed.
  Dialogos() { Set_Dialogos_Motor(this); }
  ~Dialogos() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // The names are copied into strings during the call. They add up over several calls, so a test
  // that loops has to clear `vistos` itself.
  int Ejecuta_Dlg_Broadcast(const DString* nombres, int n, const char* pregunta_, const char*,
                            int inicial_) override {
    ++veces;
    pregunta = pregunta_;
    inicial = inicial_;
    for (int i = 0; i < n; ++i) vistos.push_back(nombres[i].c_str());
    // An index into the names shown: 0 picks the first one and -1 stands for a dialog closed
    // without a choice.
    return eleccion;
  }
  int veces = 0, inicial = 0, eleccion = 0;
  std::string pregunta;
  std::vector<std::string> vistos;
};

class Documento : public TDatos_Kartovel_Quivet {
 public:
  Documento() : TDatos_Kartovel_Quivet(nullptr) {}
  int MessageBoxGPS(const char* texto, const char*, unsigned) override {
    // A null text is kept as "", because building a std::string from a null pointer is undefined.
    mensajes.push_back(texto ? texto : "");
    return 1;
  }
  std::vector<std::string> mensajes;
};

// Links a document and a view, configures ports 0 and 1, and keeps the global settings it
// overwrites. Tests act through the view's commands and read the result from `doc.control_flota`,
// `config_global` and the two recording objects.
class VisorMovingMap : public kt_test::ConProtocolos<kt_test::FlotaPrueba> {
 protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    // `config_global` outlives each test, so the host and the account flag are saved here and put
    // back in TearDown.
    host_ = config_global.GPRS_Broadcast_Host.Copia();
    config_ok_ = config_global.GPRS_Sending_Config_Ok;
    while (config_global.Puertos.Numero() > 0) config_global.Puertos.Elimina(0);
    // The list has just been emptied, so records 0 and 1 are the only ones. The test of the
    // Internet source relies on record 2 being absent at the start.
    for (int p = 0; p < 2; ++p) {
      auto* r = new TConfigPuerto(config_global);
      r->puerto = p;
      r->nombre_protocolo = "NMEA";
      config_global.Puertos.Anyade(r, p);
    }
    doc.evento = &sink;
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
  }
  void TearDown() override {
    // The ports stop first, while the view's drawing context, the pseudo-terminals and the sink
    // still exist.
    doc.control_flota.Desactiva_Todos(visor.dc_propio);
    // `visor` is declared after `doc` and so is destroyed before it; without this line the
    // document would go through its own destruction with a pointer to a dead view.
    doc.visor = nullptr;
    config_global.GPRS_Broadcast_Host = host_.c_str();
    config_global.GPRS_Sending_Config_Ok = config_ok_;
    ConProtocolos::TearDown();
  }
  // Empties the window's message queue and counts the check-update messages in it. A call whose
  // result is ignored therefore serves as a reset before the step being measured.
  int Mensajes_6102() {
    int n = 0;
    kt_platform::MensajeVentana m;
    while (ventana.PeekMessage(m, true)) n += m.mensaje == WM_ACTU_CHECKS_GLOBAL;
    return n;
  }
  // The loopback server answers every request with `cuerpo`.
  void Sirve(const std::string& cuerpo) {
    // The handler reads `servidor` only when a request arrives, which is after the assignment is
    // complete. `cuerpo` is captured by value because the handler outlives this call.
    servidor = std::make_unique<kt_test::LoopbackServer>([this, cuerpo](int fd) {
      servidor->Record(kt_test::LoopbackServer::ReadRequest(fd));
      kt_test::LoopbackServer::Send(fd, kt_test::LoopbackServer::Response("200 OK", "", cuerpo));
    });
    ASSERT_TRUE(servidor->ok());
    // The port is known only once the server is running, so the host setting is written afresh for
    // each server.
    config_global.GPRS_Broadcast_Host = ("http://127.0.0.1:" + std::to_string(servidor->port())).c_str();
  }
  // Builds the two header lines with the date moved by `desfase` seconds from now: -299 gives a
  // server clock 299 s behind this machine.
  static std::string Cabecera(long desfase) {
    return "channel_list_version=2\r\nfecha=" + std::to_string(long(std::time(nullptr)) + desfase) + "\r\n";
  }

  kt_test::SinkRegistro sink;  // outlives the port threads
  kt_test::SinSonido sonido;
  kt_test::PuertosPty ptys{2};
  kt_platform::VentanaHeadless ventana{240, 320};
  Documento doc;
  TVisor_KartovelQuivet visor;
  Dispositivo dispositivo;
  Dialogos dialogos;
  std::unique_ptr<kt_test::LoopbackServer> servidor;
  DString host_;
  bool config_ok_ = false;
};

// Each case presses its button twice: the first press must start the port and the second stop it.
// Ending with the port off matters, because the first and third cases share port 0.
TEST_F(VisorMovingMap, EachGpsButtonSwitchesItsPortAndTheMainOneWaitsForTheReplay) {
  const struct {
    const char* legend;
    void (TVisor_KartovelQuivet::*boton)();
    int puerto;
  } casos[] = {{"main GPS", &TVisor_KartovelQuivet::BotMovingMap, 0},
               {"second GPS", &TVisor_KartovelQuivet::BotMovingMap_GPS2, 1},
               {"restart after a transfer", &TVisor_KartovelQuivet::Reactiva_Movingmap_Comm, 0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // Drops the messages of earlier presses, so the count below belongs to this press alone.
    Mensajes_6102();
    (visor.*c.boton)();
    EXPECT_TRUE(doc.control_flota.EsActivo(c.puerto));
    EXPECT_EQ(Mensajes_6102(), 1);
    (visor.*c.boton)();
    EXPECT_FALSE(doc.control_flota.EsActivo(c.puerto));
  }
  // Playing (1) or paused (2): the main button does nothing.
  visor.TVisor_Kartovel_Comun::timer_play = 1;
  visor.BotMovingMap();
  EXPECT_FALSE(doc.control_flota.EsActivo());
  visor.TVisor_Kartovel_Comun::timer_play = 0;
  // The timer is back at 0, so only the pause flag can hold the button back here.
  visor.pausa_play = true;
  visor.BotMovingMap();
  EXPECT_FALSE(doc.control_flota.EsActivo());
  // The pause flag is still set: the second GPS starts all the same, so only the main button waits
  // for the replay.
  visor.BotMovingMap_GPS2();
  EXPECT_TRUE(doc.control_flota.EsActivo(1));
}

TEST_F(VisorMovingMap, TheInternetSourceGetsRecordTwoAndSwitchingItOffStopsSending) {
  ASSERT_FALSE(config_global.Puertos.Existe(2));
  // Set beforehand so that both effects show: switching on must leave it true, and switching off
  // must clear it.
  config_global.GPRS_Sending_Enabled = true;
  visor.BotMovingMapFlotas(1);
  ASSERT_TRUE(config_global.Puertos.Existe(2));
  TConfigPuerto r(config_global);
  ASSERT_TRUE(config_global.Puertos.Copia(2, r));
  EXPECT_STREQ(r.nombre_protocolo.c_str(), "Vanto-Broadcast");
  EXPECT_EQ(r.puerto, -103);
  EXPECT_TRUE(doc.control_flota.EsActivo(2));
  EXPECT_TRUE(config_global.GPRS_Sending_Enabled);
  // The source was started with kind 1 and is stopped with kind 2, so while the port is on these
  // two kinds both switch it off.
  visor.BotMovingMapFlotas(2);
  EXPECT_FALSE(doc.control_flota.EsActivo(2));
  EXPECT_FALSE(config_global.GPRS_Sending_Enabled);
  // Another kind turns position sending on and leaves the port alone.
  visor.BotMovingMapFlotas(3);
  EXPECT_TRUE(config_global.GPRS_Sending_Enabled);
  EXPECT_FALSE(doc.control_flota.EsActivo(2));
  // A record already there is prepared in place.
  visor.BotMovingMapFlotas(1);
  // Records 0 and 1 from SetUp plus record 2; adding instead of reusing would give 4.
  EXPECT_EQ(config_global.Puertos.Numero(), 3);
  visor.BotMovingMapFlotas(1);
}

// The same command runs twice with only the account flag changed, so the flag alone decides
// whether port 2 starts.
TEST_F(VisorMovingMap, FriendsNeedTheConfiguredAccount) {
  config_global.GPRS_Sending_Config_Ok = false;
  visor.Click_Command_MovingMap_Activar_Amigos();
  EXPECT_FALSE(doc.control_flota.EsActivo(2));
  config_global.GPRS_Sending_Config_Ok = true;
  visor.Click_Command_MovingMap_Activar_Amigos();
  EXPECT_TRUE(doc.control_flota.EsActivo(2));
  // The broadcast command with the source on switches it off.
  visor.Click_Command_MovingMap_Activar_Broadcast();
  EXPECT_FALSE(doc.control_flota.EsActivo(2));
  // Switching off returns before the channel list is needed, so no dialog opens.
  EXPECT_EQ(dialogos.veces, 0);
}

TEST_F(VisorMovingMap, TheChannelListIsCheckedLineByLine) {
  const std::string error = "Error downloading index chanels from Internet.";
  // "@N" at the start stands for a valid header with the server clock N s
  // off, made when the case runs.
  const struct {
    // A difference of 299 s must pass in both directions and 301 s must fail, which places the
    // limit between these values.
    const char* legend;
    std::string cuerpo;
    std::string mensaje;  // the start of the error shown; "" none
    // Also decides whether the dialog is expected: an empty list means it must not open.
    std::vector<std::string> nombres;
    std::string canal;    // handed to the protocol; "" none
  } casos[] = {
      {"299 s ahead", "@299 Alps|alp-7\r\n", "", {"Alps"}, "alp-7"},
      {"299 s behind", "@-299 Alps|alp-7", "", {"Alps"}, "alp-7"},
      // Behind: the time the case takes only adds to the difference.
      {"301 s behind", "@-301 Alps|alp-7\r\n",
       "This PDA seems to have an incorrect time/date. The server time is this: ", {}, ""},
      {"wrong version", "channel_list_version=3\r\nfecha=0\r\nA|a\r\n", error + " wrong version", {}, ""},
      {"version alone", "channel_list_version=2", error, {}, ""},
      {"no date", "channel_list_version=2\r\ntime=1\r\nA|a\r\n", error + " wrong date", {}, ""},
      {"three fields, a line without bar", "@0 no bar here\r\nCoast|c-1|extra\r\n\r\nLake|l-2\r\n", "",
       {"Coast", "Lake"}, "c-1"},
      {"no channel", "@0 ", "", {}, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The live-tracking thread of an earlier case may have set the device clock.
    kt_platform::Anula_Correccion_Hora();
    doc.mensajes.clear();
    dispositivo.canales.clear();
    dialogos.vistos.clear();
    dialogos.veces = 0;
    // Starting values opposite to what an accepted channel leaves (0 and false), so a rejected
    // list can be seen to change neither.
    config_global.CambioMapa_MovingMap = 1;
    config_global.Usar_Linea_Proa = true;
    std::string cuerpo = c.cuerpo;
    if (cuerpo[0] == '@') {
      const size_t blanco = cuerpo.find(' ');
      // For "@-299 Alps|alp-7" the blank is at 5, so the offset is "-299" and the rest
      // "Alps|alp-7". For "@0 " the rest starts at the string's end, which substr allows and
      // answers with "".
      cuerpo = Cabecera(std::stol(cuerpo.substr(1, blanco - 1))) + cuerpo.substr(blanco + 1);
    }
    Sirve(cuerpo);
    visor.Click_Command_MovingMap_Activar_Broadcast();
    if (c.mensaje.empty()) {
      // The streamed text is evaluated only when the check fails, that is when there is a message
      // 0 to show.
      EXPECT_TRUE(doc.mensajes.empty()) << doc.mensajes[0];
    } else {
      ASSERT_EQ(doc.mensajes.size(), 1u);
      EXPECT_EQ(doc.mensajes[0].rfind(c.mensaje, 0), 0u) << doc.mensajes[0];
      // An expected text ending in a blank must be followed by more, here the server time. Any
      // other must match in full: with the prefix checked above, equal sizes mean equal texts.
      EXPECT_EQ(c.mensaje.back() == ' ', doc.mensajes[0].size() > c.mensaje.size()) << doc.mensajes[0];
    }
    EXPECT_EQ(dialogos.veces, c.nombres.empty() ? 0 : 1);
    EXPECT_EQ(dialogos.vistos, c.nombres);
    EXPECT_EQ(dispositivo.canales, c.canal.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.canal});
    EXPECT_EQ(doc.control_flota.EsActivo(2), !c.canal.empty());
    EXPECT_EQ(int(config_global.CambioMapa_MovingMap), c.canal.empty() ? 1 : 0);
    EXPECT_EQ(bool(config_global.Usar_Linea_Proa), c.canal.empty());
    if (!c.nombres.empty()) {
      EXPECT_EQ(dialogos.pregunta, "Seleccione Canal:");
      EXPECT_EQ(dialogos.inicial, -1);
    }
    const std::vector<std::string> peticiones = servidor->requests();
    // Exactly one request, also in the cases that end in an error: nothing is retried.
    ASSERT_EQ(peticiones.size(), 1u);
    EXPECT_EQ(peticiones[0].rfind("GET /broadcast/channel_embedded.php?ver=2 HTTP/1.1\r\n", 0), 0u) << peticiones[0];
    // An accepted channel leaves port 2 on. The next case's command would then switch it off
    // instead of downloading the list.
    if (doc.control_flota.EsActivo(2)) visor.BotMovingMapFlotas(2);
    servidor.reset();
  }
}

TEST_F(VisorMovingMap, NoChoiceAndNoHostChangeNothing) {
  Sirve(Cabecera(0) + "Alps|alp-7\r\n");
  dialogos.eleccion = -1;
  visor.Click_Command_MovingMap_Activar_Broadcast();
  EXPECT_EQ(dialogos.veces, 1);
  EXPECT_TRUE(dispositivo.canales.empty());
  EXPECT_FALSE(doc.control_flota.EsActivo(2));

  servidor.reset();
  config_global.GPRS_Broadcast_Host = "";
  visor.Click_Command_MovingMap_Activar_Broadcast();
  // One message in the whole test, so closing the dialog without a choice raised none; the dialog
  // count staying at 1 shows that the empty host stops the command before the dialog.
  ASSERT_EQ(doc.mensajes.size(), 1u);
  EXPECT_FALSE(doc.mensajes[0].empty());
  EXPECT_EQ(dialogos.veces, 1);
  EXPECT_FALSE(doc.control_flota.EsActivo(2));
}

TEST_F(VisorMovingMap, TheDocumentAsksForRealTimeUnlessToldToSkipAndARefusalLeavesThePortOff) {
  const struct {
    const char* legend;
    bool saltar, acepta;
    int preguntas;
    bool activo;
  } casos[] = {
      {"skipped", true, false, 0, true},
      {"accepted", false, true, 1, true},
      {"refused", false, false, 1, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    dispositivo.tiempo_real = 0;
    dispositivo.acepta = c.acepta;
    // With `saltar` true the device layer is not asked, so the count stays 0 even though it would
    // refuse.
    doc.Inicia_Moving_Map(nullptr, true, visor.dc_propio, c.saltar, 1);
    EXPECT_EQ(dispositivo.tiempo_real, c.preguntas);
    EXPECT_EQ(doc.control_flota.EsActivo(1), c.activo);
    // A refused port is off, so the call below would try to start it instead of stopping it.
    if (!c.activo) continue;
    // An active port stops, whatever the flags.
    doc.Inicia_Moving_Map(nullptr, true, visor.dc_propio, true, 1);
    EXPECT_FALSE(doc.control_flota.EsActivo(1));
    EXPECT_EQ(dispositivo.tiempo_real, c.preguntas);
  }
}

TEST_F(VisorMovingMap, TheHttpTaskDownloadsByFilesThroughTheDeviceLayerOrOverHttp) {
  Sirve("over http");
  TVisor_KartovelQuivet::TPeticionHTTP p;
  p.url = ("http://127.0.0.1:" + std::to_string(servidor->port()) + "/x").c_str();
  DString error;
  ASSERT_TRUE(TVisor_KartovelQuivet::Peticion_HTTP(&p, error, nullptr)) << error.c_str();
  EXPECT_STREQ(p.texto.c_str(), "over http");
  p.por_ficheros = true;
  // Cleared so that the text checked next cannot be left over from the first download.
  p.texto = "";
  ASSERT_TRUE(TVisor_KartovelQuivet::Peticion_HTTP(&p, error, nullptr));
  EXPECT_STREQ(p.texto.c_str(), "by files");
  EXPECT_EQ(dispositivo.pedido, p.url.c_str());
  // Still the single connection of the first download: the one by files did not touch the server.
  EXPECT_EQ(servidor->connections(), 1);
}

}  // namespace
