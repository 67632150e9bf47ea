// External control served by the handheld view: requests written to the
// exchange file or the request queue, message 17698 handled, the reply read
// back from the reply file or the reply queue.
//
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "IpcPrueba.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "document/KartovelAPI.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "platform/IpcUsuario.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"
#include "platform/WindowSystem.hpp"

namespace fs = std::filesystem;

namespace {

class Mensajes : public TDialogosMotor {
 public:
  Mensajes() { Set_Dialogos_Motor(this); }
  ~Mensajes() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags) override {
    cajas.push_back(std::string(titulo ? titulo : "") + "|" + (texto ? texto : "") + "|" +
                    std::to_string(flags));
    return kIDOK;
  }
  std::vector<std::string> cajas;
};

intptr_t Procedimiento(kt_platform::VentanaHeadless* v, uint32_t m, uintptr_t w, intptr_t l) {
  return kt_platform::DefWindowProc(v, m, w, l);
}

class KartovelAPI : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    exe_antes = TStringNomFitx::Ret_Path_Exe().c_str();
    TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\kartovel").c_str());
    // The NMEA sentence's fix is recorded, and its first save writes here.
    carpeta_tracks = config_global.Vuelos_moving_map.Copia();
    config_global.Vuelos_moving_map = kt_platform::FromSystemPath(dir.path()).c_str();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    evento.Resetea();
  }
  void TearDown() override {
    doc.visor = nullptr;
    config_global.Vuelos_moving_map = carpeta_tracks.c_str();
    TStringNomFitx::Set_Path_Exe((exe_antes + "\\kartovel").c_str());
    ConDatums::TearDown();
  }
  std::string Tx() const { return dir.file("PACKETTX.DAT"); }
  std::string Rx() const { return dir.file("PACKETRX.DAT"); }

  // One exchange through the files: the reply, or "(none)" when the event
  // stayed unset and no reply file was written.
  std::string PorFicheros(const std::string& linea, uint32_t wParam = 15) {
    fs::remove(Rx());
    kt_test::WriteFile(Tx(), linea + "\n");
    evento.Resetea();
    visor.Ejec_Kartovel_API(wParam, 0);
    const bool puesto = evento.Espera(0);
    if (!fs::exists(Rx())) return puesto ? "(event without reply)" : "(none)";
    const std::string r = kt_test::ReadFile(Rx());
    return puesto ? r : r + " (event unset)";
  }
  // One exchange through the queues: the reply, or "(none)"; a second
  // reply shows as well.
  std::string PorColas(const std::string& linea) {
    kt_platform::TColaUsuario tx("VantoApiMsgQ_tx", true);
    kt_platform::TColaUsuario rx("VantoApiMsgQ_rx", true);
    EXPECT_TRUE(tx.Envia(linea + "\n", 0)) << tx.Error();
    visor.Ejec_Kartovel_API(15, 3);
    std::string r, otra;
    if (!rx.Recibe(r, 0)) return "(none)";
    if (rx.Recibe(otra, 0)) r += " then " + otra;
    return r;
  }
  std::string Waypoints() {
    std::string s;
    TBalizas* u = doc.BalizasUserN();
    for (int i = 0; i < u->Numero(); ++i) s += std::string((*u)[i].nom.c_str()) + ";";
    return s;
  }

  // The sections of the one test below.
 public:
  // Each request in both transports.
  void Respuestas() {
    const struct {
      const char* peticion;
      const char* respuesta;
    } casos[] = {
        {"F|0", "G|hello world!"},
        {"F|1", "G|Comanda NO Implementada!"},
        {"F|9,x", "G|Error: command unknown:9,x"},
        {"F|4", "G|0"},
        {"F|6,2.5,41.5,100,Camp", "G|ok"},
        {"F|6,2.5,41.5,100", "G|Error:Wrong Parameters"},
        {"F|6,-3.25,40.125,7.5,,Dock,by the pier,Anchor", "G|ok"},
        {"F|4", "G|2"},
        {"F|5,0", "G|2.50000000,41.50000000,100.0,Camp,,Waypoint"},
        {"F|5,1", "G|-3.25000000,40.12500000,7.5,Dock,by the pier,Anchor"},
        {"F|5,2", "G|Error:Out of Range"},
        {"F|7,camp", "G|ok"},
        {"F|7,camp", "G|ok"},
        {"F|4", "G|1"},
        {"F|2", nullptr},
        {"F|3,0", nullptr},
        {"F|", "(none)"},
        {"F", "(none)"},
        {"X|1", "(none)"},
        {"H|Boat", "(none)"},
        {"f|0", "(none)"},
        {"FF|0", "(none)"},
        {"M|a,b", "A|"},
        {"N|Camp", "A|"},
        {"D|/no/such/file.gpx", "A|"},
    };
    for (const bool colas : {false, true}) {
      doc.BalizasUserN()->Vacia();
      for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.peticion) + (colas ? " by the queues" : " by the files"));
        // Mobiles: what the fleet itself answers, once.
        DString flota;
        if (!c.respuesta) doc.control_flota.MensajeKartovelAPI_F(c.peticion + 2, flota);
        const std::string esperado = c.respuesta ? c.respuesta : "G|" + std::string(flota.c_str());
        if (colas) {
          EXPECT_EQ(PorColas(c.peticion), esperado);
        } else {
          EXPECT_EQ(PorFicheros(c.peticion), esperado);
        }
      }
    }
    // The queues stay; a later file request still goes through the files.
    EXPECT_EQ(PorFicheros("F|0"), "G|hello world!");
    // The request file is left as it was.
    EXPECT_EQ(kt_test::ReadFile(Tx()), "F|0\n");
  }
  // Indices count from 0; empty fields are dropped.
  void Balizas() {
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(PorFicheros("F|6,2,41," + std::to_string(i) + ",W" + std::to_string(i)), "G|ok");
    }
    EXPECT_EQ(PorFicheros("F|5,7"), "G|Error:Out of Range");
    EXPECT_EQ(PorFicheros("F|5,6"), "G|2.00000000,41.00000000,6.0,W6,,Waypoint");
    EXPECT_EQ(PorFicheros("F|6,2.5,41.5,100,,Camp"), "G|ok");
    EXPECT_EQ(PorFicheros("F|5,7"), "G|2.50000000,41.50000000,100.0,Camp,,Waypoint");
    EXPECT_EQ(Waypoints(), "W0;W1;W2;W3;W4;W5;W6;Camp;");
    EXPECT_EQ(PorFicheros("F|7,w3"), "G|ok");
    EXPECT_EQ(Waypoints(), "W0;W1;W2;W4;W5;W6;Camp;");
  }
  // Other words, commands, NMEA, files.
  void Comandos() {
    // A wParam other than 15 reads nothing and writes nothing.
    EXPECT_EQ(PorFicheros("F|0", 14), "(none)");
    // I posts WM_COMMAND with the number.
    kt_platform::MensajeVentana m;
    while (ventana.PeekMessage(m, true)) {
    }
    EXPECT_EQ(PorFicheros("I|1234"), "A|");
    bool comando = false;
    while (ventana.PeekMessage(m, true))
      comando |= m.mensaje == kt_platform::kWmCommand && m.wParam == 1234 && m.lParam == 0;
    EXPECT_TRUE(comando);
    // E feeds one NMEA sentence (a receiver's log line).
    EXPECT_EQ(PorFicheros("E|$INRMC,194101,A,4426.1130,N,07140.5596,W,5.2,77.3,160906,15.8,W*60"),
              "A|");
    EXPECT_STREQ(visor.ultima_sentencia_nmea.c_str(), "RMC");
    // D splits only at the first '|': the elevation model "m|n.hdr" opens,
    // named by its Linux path.
    kt_test::WriteFile(dir.file("m|n.hdr"),
                       "BYTEORDER I\nNROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 2.17\nULYMAP 41.38\n"
                       "XDIM 0.001\nYDIM 0.001\n");
    kt_test::WriteFile(dir.file("m|n.bil"), std::string("\x10\x00\x20\x00\x30\x00\x40\x00", 8));
    kt_test::WriteFile(dir.file("m|n.prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
    EXPECT_EQ(PorFicheros("D|" + dir.file("m|n.hdr")), "A|");
    ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
    EXPECT_STREQ(doc.relieves.Obten_Relieve(0)->nombre.c_str(),
                 kt_platform::FromSystemPath(dir.file("m|n.hdr")).c_str());
  }
  // A reply file that cannot be made.
  void SinRespuesta() {
    Mensajes cajas;
    fs::remove(Rx());
    fs::create_symlink(dir.file("elsewhere"), Rx());
    kt_test::WriteFile(Tx(), "F|6,2,41,0,Kept\n");
    evento.Resetea();
    visor.Ejec_Kartovel_API(15, 0);
    EXPECT_FALSE(evento.Espera(0));
    EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
    const std::string nombre =
        TStringNomFitx::Ret_Path_Exe().c_str() + std::string("\\PACKETRX.DAT");
    EXPECT_EQ(cajas.cajas, std::vector<std::string>{"Falla abriendo...|" + nombre + "|0"});
    EXPECT_EQ(Waypoints(), "Kept;") << "the request's effect stays";
  }
  // R answers before the window goes.
  void Final() {
    kt_platform::ClaseVentana clase;
    clase.nombre = "KtPruebaControl";
    clase.procedimiento = Procedimiento;
    ASSERT_TRUE(kt_platform::RegisterClass(clase));
    kt_platform::VentanaHeadless* principal =
        kt_platform::CreateWindow("KtPruebaControl", "main", false);
    ASSERT_NE(principal, nullptr);
    TKartovelEngineInterface interfaz;
    // Only the windows matter here (without the PNG module it answers false).
    interfaz.Inicializa2(principal, nullptr, nullptr);
    EXPECT_EQ(PorFicheros("R|0"), "A|");
    EXPECT_FALSE(kt_platform::IsWindow(principal));
    kt_platform::UnregisterClass("KtPruebaControl");
  }

 protected:
  kt_test::TempDir dir;
  // An event and queues of this test's own.
  kt_test::IpcPrueba ipc{std::filesystem::path(dir.path()).filename().string()};
  std::string exe_antes;
  DString carpeta_tracks;
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
  kt_platform::TEventoUsuario evento{"EventVantoAPI"};
};

// The engine keeps its queues for its life: every exchange runs in this one
// test, in order.
TEST_F(KartovelAPI, RequestsAreServedAndAnsweredOnce) {
  ASSERT_TRUE(evento.Valido()) << evento.Error();
  for (auto seccion : {&KartovelAPI::Respuestas, &KartovelAPI::Balizas, &KartovelAPI::Comandos,
                       &KartovelAPI::SinRespuesta, &KartovelAPI::Final}) {
    doc.BalizasUserN()->Vacia();
    (this->*seccion)();
  }
}

}  // namespace
