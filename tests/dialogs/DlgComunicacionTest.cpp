// The transfer dialog driven by scripted message sequences (the thread's
// messages as they would arrive), and once end to end with its thread.
#include "dialogs/DlgComunicacion.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "DialogosMotorGuion.hpp"
#include "gps/NMEAPty.hpp"
#include "ProtocolosPrueba.hpp"
#include "gps/PuertosPty.hpp"
#include "base/IdiomaDef.hpp"
#include "services/Config.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/ThreadComm.hpp"
#include "gps/TracksDisp.hpp"
#include "platform/Window.hpp"

namespace {

uint32_t ahora_ms = 0;
uint32_t Reloj() { return ahora_ms; }

// Message boxes recorded as "text|caption|icon".
struct Cuadros : kt_test::DialogosMotorGuion {
  int Ejecuta_Dlg_MessageBox(const char* texto, const char* titulo, unsigned flags) override {
    vistos.push_back(std::string(texto) + "|" + titulo + "|" + std::to_string(flags & 0xF0));
    return kIDOK;
  }
  std::vector<std::string> vistos;
};

class DlgComunicacion : public kt_test::ConProtocolos<kt_test::ConDatums> {
 protected:
  void SetUp() override {
    ConProtocolos::SetUp();
    TDlgComunicacion::Fija_Reloj(&Reloj);
    ahora_ms = 5000;
  }
  void TearDown() override {
    TDlgComunicacion::Fija_Reloj(nullptr);
    kt_test::ConProtocolos<kt_test::ConDatums>::TearDown();
  }
  static void Fin(TDlgComunicacion& d, uintptr_t w, const char* texto) {
    d.Procesa(WM_GPS_FIN_OPERACION, w, intptr_t(new DString(texto)));
  }
  static std::string Caption() {
    std::string c;
    for (const char* p = Idioma_Menu[39]; *p; ++p)
      if (*p != '&') c += *p;
    return c;
  }
  static std::string Tiempo(int min, int seg) {
    char t[120];
    std::snprintf(t, sizeof t, Idioma_Comm[7], min, seg);
    return t;
  }
};

TEST_F(DlgComunicacion, EndMessages) {
  {
    SCOPED_TRACE("success with an empty text: no box, OK");
    Cuadros cuadros;
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Inicializa();
    EXPECT_STREQ(Idioma_Comm[0], d.Control(IDC_COMM_VERSION).texto.c_str());
    EXPECT_FALSE(d.Control(IDC_COMM_SATS).visible);
    d.Procesa(WM_GPS_CONECTADO, uintptr_t(new DString("eTrex 1.0")), 0);
    EXPECT_STREQ("eTrex 1.0", d.Control(IDC_COMM_VERSION).texto.c_str());
    Fin(d, 1, "");
    EXPECT_TRUE(cuadros.vistos.empty());
    EXPECT_EQ(1, d.Resultado());
  }
  {
    SCOPED_TRACE("failure: error box, Cancel");
    Cuadros cuadros;
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Inicializa();
    Fin(d, 0, "Timeout");
    EXPECT_EQ(std::vector<std::string>{"Timeout|" + Caption() + "|16"}, cuadros.vistos);
    EXPECT_EQ(2, d.Resultado());
  }
  {
    SCOPED_TRACE("success with a text: box without icon, OK");
    Cuadros cuadros;
    TDlgComunicacion d(nullptr, COMM_PONER_EN_HORA, nullptr, 0, false);
    d.Inicializa();
    EXPECT_STREQ(Idioma_Comm[27], d.Control(IDC_COMM_COMANDA).texto.c_str());
    Fin(d, 1, "Done");
    EXPECT_EQ(std::vector<std::string>{"Done|" + Caption() + "|0"}, cuadros.vistos);
    EXPECT_EQ(1, d.Resultado());
  }
  {
    SCOPED_TRACE("connection error");
    Cuadros cuadros;
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Inicializa();
    d.Procesa(WM_GPS_ERROR_CONEXION, uintptr_t(new DString("cannot open COM7")), 0);
    EXPECT_EQ(std::vector<std::string>{"cannot open COM7 !!!! !!!!|" + Caption() + "|16"}, cuadros.vistos);
    EXPECT_EQ(2, d.Resultado());
  }
  {
    SCOPED_TRACE("Cancel while the thread runs waits for its end");
    Cuadros cuadros;
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Inicializa();
    d.Comando(2);
    EXPECT_FALSE(d.Terminado());
    EXPECT_FALSE(d.Control(IDC_COMM_CANCEL).habilitado);
    Fin(d, 0, "Operation cancelled");
    EXPECT_EQ(2, d.Resultado());
  }
}

TEST_F(DlgComunicacion, PacketsAndTimeLeft) {
  {
    SCOPED_TRACE("total 0: packets counted, the bar never moves");
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Inicializa();
    d.Procesa(WM_GPS_TOTAL, 0, 0);
    EXPECT_STREQ("Paquete 0 ", d.Control(IDC_COMM_PAQUETES).texto.c_str());
    d.Procesa(WM_GPS_PROGRESO, 2, 7);
    EXPECT_STREQ("Paquete 7 ", d.Control(IDC_COMM_PAQUETES).texto.c_str());
    EXPECT_EQ(0, d.Control(IDC_COMM_PROGRESO).posicion);
    EXPECT_STREQ("", d.Control(IDC_COMM_TIEMPO).texto.c_str());
  }
  struct Paso {
    uint32_t ms;  // after the start
    int cuenta;
    std::string tiempo;  // shown afterwards
  };
  struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
  };
  const Caso casos[] = {
      {"90 s, then a larger 120 s kept out", {{9000, 100, Tiempo(1, 30)}, {29000, 200, Tiempo(1, 30)}}},
      {"98.99 s cut to 98", {{97990, 500, Tiempo(1, 38)}}},
      {"25 packets or fewer: nothing", {{9000, 25, ""}}},
      {"within 1000 ms of the start: nothing", {{1000, 100, ""}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Inicializa();
    ahora_ms = 5000;
    d.Procesa(WM_GPS_TOTAL, 1000, 0);
    EXPECT_EQ(1000, d.Control(IDC_COMM_PROGRESO).maximo);
    for (const auto& p : c.pasos) {
      ahora_ms = 5000 + p.ms;
      d.Procesa(WM_GPS_PROGRESO, 2, p.cuenta);
      EXPECT_EQ(p.cuenta, d.Control(IDC_COMM_PROGRESO).posicion);
      EXPECT_EQ(p.tiempo, d.Control(IDC_COMM_TIEMPO).texto.c_str());
    }
    char t[80];
    std::snprintf(t, sizeof t, Idioma_Comm[6], c.pasos.back().cuenta, 1000);
    EXPECT_STREQ(t, d.Control(IDC_COMM_PAQUETES).texto.c_str());
    Fin(d, 1, "");
  }
}

// 5699: the device's tracks in the pick-list; the thread gets the chosen
// position, or -2 when the user cancels or no dialog is there.
TEST_F(DlgComunicacion, TrackChoiceGoesThroughThePickList) {
  const struct {
    const char* legend;
    bool interfaz;
    int respuesta;
    int esperado;
  } casos[] = {{"second track chosen", true, 1, 1}, {"cancelled", true, -1, -2}, {"no dialog", false, 0, -2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TVectorTracksDisp lista;
    lista.Inserta_En_VectorP(new TTracksDisp("Whole memory", 1), -1);
    lista.Inserta_En_VectorP(new TTracksDisp("Last flight", 0), -1);
    lista.Indice_Elegido = -33;
    std::unique_ptr<Cuadros> dialogos;
    if (c.interfaz) {
      dialogos = std::make_unique<Cuadros>();
      dialogos->lista = c.respuesta;
    }
    TDlgComunicacion d(nullptr, COMM_CONECTA, nullptr, 0, false);
    d.Procesa(WM_GPS_ELIGE_TRACK, reinterpret_cast<uintptr_t>(&lista.Indice_Elegido), reinterpret_cast<intptr_t>(&lista));
    EXPECT_EQ(c.esperado, lista.Indice_Elegido);
    if (dialogos) {
      EXPECT_EQ((std::vector<std::string>{"Whole memory", "Last flight"}), dialogos->vistos_lista);
    }
  }
}

TEST_F(DlgComunicacion, SkyViewClosesFirst) {
  Cuadros cuadros;
  kt_platform::VentanaHeadless cielo(50, 50);
  cuadros.ventana = &cielo;
  TDlgComunicacion d(nullptr, COMM_TIEMPO_REAL, nullptr, 0, false);
  d.Inicializa();
  d.Procesa(WM_GPS_SATELITES, uintptr_t(new DString("$GPGSV")), 0);
  EXPECT_TRUE(d.Control(IDC_COMM_SATS).visible);
  bool cerrado_dentro = false;
  cuadros.al_abrir = [&] {
    Fin(d, 1, "");
    EXPECT_FALSE(d.Terminado());  // the sky view first
    kt_platform::MensajeVentana m;
    cerrado_dentro = cielo.PeekMessage(m, true) && m.mensaje == kt_platform::kWmClose && m.wParam == 2;
  };
  d.Comando(IDC_COMM_SATS);
  EXPECT_TRUE(cerrado_dentro);
  EXPECT_EQ(1, d.Resultado());
}

TEST_F(DlgComunicacion, RunsTheOperationToItsEnd) {
  kt_test::PuertosPty ptys(1);
  std::string datos;
  for (int i = 0; i < 200; ++i)
    datos += kt_test::Sentencia("GPRMC,123520,A,4000.000,N,00300.000,W,022.4,084.4,230325,003.1,W");
  kt_test::Emisor emisor(ptys[0].master, datos, 30, 128, 20);
  auto* r = new TConfigPuerto(config_global);
  r->puerto = 0;
  r->protocolo = PROTOCOLO_NMEA;
  r->nombre_protocolo = "";
  config_global.Puertos.Anyade(r, 0);
  Cuadros cuadros;
  TDlgComunicacion::Fija_Reloj(nullptr);
  EXPECT_TRUE(Ejecuta_Dlg_Comunicacion(nullptr, COMM_CONECTA, nullptr, 0));
  EXPECT_TRUE(cuadros.vistos.empty());
  // A code outside the table: the thread's box, then the end.
  EXPECT_TRUE(Ejecuta_Dlg_Comunicacion(nullptr, 77, nullptr, 0));
  EXPECT_EQ(std::vector<std::string>{"mensaje no tratado|Run|0"}, cuadros.vistos);
}

}  // namespace
