/*
 * Exercises the serial port object on pseudo-terminals: opening with its auxiliary ports,
 * reopening at another rate, and what a failed open leaves behind. A second group covers the
 * handover in which a driver thread posts a request to the dialog's window and waits until the
 * dialog's thread takes it and runs a routine, or until time runs out. Those tests watch who may
 * still touch the request and its argument after the wait has ended. The last test checks that the
 * log opens once, in the program's directory.
 */
#include "gps/PuertoCom.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "PuertosPty.hpp"
#include "TestSupport.hpp"
#include "base/Registra.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "platform/Window.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::Clock;
using kt_test::ElapsedMs;

// param4 is the port index of the auxiliary input and param5 that of the auxiliary output; with
// the default -2 no such port is opened. The record is returned by value and is not added to the
// configuration's list.
TConfigPuerto Registro_Puerto(int puerto, int aux_entrada = -2, int aux_salida = -2) {
  TConfigPuerto r(config_global);
  r.puerto = puerto;
  r.param4 = aux_entrada;
  r.param5 = aux_salida;
  return r;
}

TEST(PuertoCom, StartsClosedWithItsFieldsAtTheirStartValues) {
  TPuertoCom p;
  EXPECT_FALSE(p.Abierto());
  EXPECT_EQ(0, p.Candidato);
  EXPECT_TRUE(p.Nombre_Dispositivo.is_null());
  EXPECT_EQ(nullptr, p.Aux_Entrada);
  EXPECT_EQ(nullptr, p.Aux_Salida);
  EXPECT_EQ(nullptr, p.Estado_Espera);
  EXPECT_EQ(0, p.num_recibidos);
}

// The record names auxiliary input 0, which does exist here, so an attempt to open it would
// succeed and show up. The record must still be copied into Config, and the old text in motivo
// must be cleared.
TEST(PuertoCom, UsbOpensNothing) {
  kt_test::PuertosPty ptys(1);
  TPuertoCom p;
  DString motivo = "x";
  TConfigPuerto registro = Registro_Puerto(PUERTO_USB, 0);
  registro.datum = 3;
  EXPECT_TRUE(p.Abre(4800, PUERTO_USB, 4800, motivo, registro));
  EXPECT_EQ(3, p.Config.datum);
  EXPECT_FALSE(p.Abierto());
  EXPECT_EQ(PUERTO_USB, p.Num_Puerto);
  EXPECT_EQ(nullptr, p.Aux_Entrada);  // not even the auxiliary port of the record
  EXPECT_TRUE(motivo.is_null());
  EXPECT_TRUE(p.Reabre_Puerto(4800, true));
  EXPECT_FALSE(p.Abierto());
}

TEST(PuertoCom, OpensTheMainPortAndTheAuxiliaryOnes) {
  kt_test::PuertosPty ptys(3);
  TPuertoCom p;
  DString motivo;
  // The first rate is the one the port runs at and ends up in baudios; the third argument is only
  // kept as Baudios_Config. Different values, 9600 and 4800, keep the two apart.
  ASSERT_TRUE(p.Abre(9600, 0, 4800, motivo, Registro_Puerto(0, 1, 2)));
  EXPECT_TRUE(p.Abierto());
  EXPECT_EQ(4800, p.Baudios_Config);
  EXPECT_EQ(9600, p.baudios);
  EXPECT_EQ(uint32_t(int(config_global.Comm_Timeout_Chars2)), p.timeouts.read_interval);
  ASSERT_NE(nullptr, p.Aux_Entrada);
  ASSERT_NE(nullptr, p.Aux_Salida);
  EXPECT_EQ(1, p.Aux_Entrada->indice_puerto);
  EXPECT_EQ(2, p.Aux_Salida->indice_puerto);
  EXPECT_EQ(1, p.Config.param4);

  // Already open: true, nothing reopened.
  EXPECT_TRUE(p.Abre(9600, 0, 4800, motivo, Registro_Puerto(0)));
  EXPECT_NE(nullptr, p.Aux_Entrada);

  p.Cierra_Puerto();
  EXPECT_FALSE(p.Abierto());
  EXPECT_EQ(nullptr, p.Aux_Entrada);
  EXPECT_EQ(nullptr, p.Aux_Salida);
}

TEST(PuertoCom, AMissingMainPortAnswersFalse) {
  // With no pairs at all, index 0 resolves to an empty device name.
  kt_test::PuertosPty ptys(0);
  TPuertoCom p;
  DString motivo;
  EXPECT_FALSE(p.Abre(4800, 0, 4800, motivo, Registro_Puerto(0)));
  EXPECT_FALSE(p.Abierto());
}

// Index 5 lies beyond the single pair, so it has no device. The error arrives after the main port
// was opened, and a caller that catches it is left holding an open port.
TEST(PuertoCom, AnAuxiliaryInputPortThatCannotOpenThrowsWithTheMainPortOpen) {
  kt_test::PuertosPty ptys(1);
  TPuertoCom p;
  DString motivo;
  try {
    p.Abre(4800, 0, 4800, motivo, Registro_Puerto(0, 5));
    FAIL() << "no error";
  } catch (const TErrorPr& e) {
    EXPECT_STREQ("Error opening auxiliar IN COM port", e.Texto.c_str());
    EXPECT_EQ(ERROR_PR_REINTENTABLE, e.Codigo);
  }
  EXPECT_TRUE(p.Abierto());
  EXPECT_EQ(nullptr, p.Aux_Entrada);
}

// Unlike the input, an auxiliary output is optional: Abre still answers true, and the null pointer
// is the only sign that it is absent.
TEST(PuertoCom, AnAuxiliaryOutputPortThatCannotOpenIsDroppedSilently) {
  kt_test::PuertosPty ptys(1);
  TPuertoCom p;
  DString motivo;
  EXPECT_TRUE(p.Abre(4800, 0, 4800, motivo, Registro_Puerto(0, -2, 7)));
  EXPECT_EQ(nullptr, p.Aux_Salida);
}

TEST(PuertoCom, ReopeningAt4800PausesOtherRatesDoNot) {
  kt_test::PuertosPty ptys(1);
  TPuertoCom p;
  DString motivo;
  ASSERT_TRUE(p.Abre(9600, 0, 9600, motivo, Registro_Puerto(0)));
  auto t0 = Clock::now();
  ASSERT_TRUE(p.Reabre_Puerto(4800, true));
  EXPECT_GE(ElapsedMs(t0), 295);
  EXPECT_TRUE(p.Abierto());
  EXPECT_EQ(4800, p.baudios);

  t0 = Clock::now();
  ASSERT_TRUE(p.Reabre_Puerto(19200, true));
  EXPECT_LT(ElapsedMs(t0), 200);
  EXPECT_EQ(19200, p.baudios);

  // The port still carries bytes both ways.
  p.Envia_Bytes("$PMLR,06\r\n", -1);
  EXPECT_EQ("$PMLR,06\r\n", ptys.Lee(0));
}

// --- Espera_Dialogo: the dialog's thread runs a routine for a driver ---

struct Llamada {
  std::atomic<int> veces{0};
  void* dialogo = nullptr;
  int marca = 0;
};

// Raises the counter last, when the other two fields are already written.
void Rutina(void* arg, void* dialogo, int marca) {
  auto* l = static_cast<Llamada*>(arg);
  l->dialogo = dialogo;
  l->marca = marca;
  ++l->veces;
}

TEST(EsperaDialogo, ADialogThatTakesTheRequestRunsTheRoutine) {
  kt_test::EscalaPausas escala(0.02);  // 5 s -> 100 ms
  kt_platform::VentanaHeadless ventana(0, 0);
  void* hwnd = &ventana;
  // The sink takes the address of the variable holding the window, not the window itself.
  TEventoGPSWin sink(&hwnd);
  Llamada llamada;
  int dialogo = 0;
  std::thread dialogo_ui([&] {
    kt_platform::MensajeVentana m;
    while (!ventana.PeekMessage(m, true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(unsigned(WM_GPS_LLAMADA_DIALOGO), m.mensaje);
    EXPECT_EQ(0, m.lParam);
    // wParam carries the request. Taking it runs the routine in this thread, with the dialog
    // pointer passed here.
    EXPECT_TRUE(Atiende_Llamada_Dialogo(m.wParam, &dialogo));
  });
  EXPECT_TRUE(TPuertoCom::Espera_Dialogo(sink, &Rutina, &llamada));
  // Joining comes before the checks, so that the fields written by the dialog's thread can be read
  // without a race.
  dialogo_ui.join();
  EXPECT_EQ(1, llamada.veces.load());
  EXPECT_EQ(&dialogo, llamada.dialogo);
  EXPECT_EQ(1, llamada.marca);
}

TEST(EsperaDialogo, AnUntakenRequestGivesUpAndALateTakeRunsNothing) {
  kt_test::EscalaPausas escala(0.02);
  kt_platform::VentanaHeadless ventana(0, 0);
  void* hwnd = &ventana;
  TEventoGPSWin sink(&hwnd);
  Llamada llamada;
  const auto t0 = Clock::now();
  EXPECT_FALSE(TPuertoCom::Espera_Dialogo(sink, &Rutina, &llamada));
  // 5 s scaled by 0.02 gives 100 ms; the limit of 95 leaves a little room for timer rounding.
  EXPECT_GE(ElapsedMs(t0), 95);
  // The driver's frame is gone; the dialog takes the request now.
  kt_platform::MensajeVentana m;
  // The message outlives the wait, so the request behind wParam must still be readable here, even
  // though the waiting call has returned. Taking it must then answer false and leave the routine
  // alone.
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  EXPECT_FALSE(Atiende_Llamada_Dialogo(m.wParam, nullptr));
  EXPECT_EQ(0, llamada.veces.load());
}

TEST(EsperaDialogo, ATakeRightAtTheGiveUpIsClean) {
  // Many races between the give-up and the take: under AddressSanitizer a
  // request freed early or twice is a finding.
  kt_test::EscalaPausas escala(0.002);  // 5 s -> 10 ms
  for (int i = 0; i < 40; ++i) {
    kt_platform::VentanaHeadless ventana(0, 0);
    void* hwnd = &ventana;
    TEventoGPSWin sink(&hwnd);
    // Held on the heap so that it can be freed at the moment of giving up; a routine run after
    // that would touch freed memory, which the sanitizer reports.
    auto llamada = std::make_unique<Llamada>();
    std::atomic<bool> fin{false};
    std::atomic<int> corrida{0};
    std::thread dialogo_ui([&] {
      kt_platform::MensajeVentana m;
      while (!ventana.PeekMessage(m, true)) std::this_thread::yield();
      // Sweeps the take across the 10 ms limit: 9 ms in the first round, 10 ms at i = 20 and 10.95
      // ms in the last, so both outcomes and the narrow zone between them get a chance.
      std::this_thread::sleep_for(std::chrono::microseconds(9000 + 50 * i));
      if (Atiende_Llamada_Dialogo(m.wParam, nullptr)) ++corrida;
      fin = true;
    });
    const bool ok = TPuertoCom::Espera_Dialogo(sink, &Rutina, llamada.get());
    if (!ok) llamada.reset();  // a given-up request must never touch it
    dialogo_ui.join();
    // Both sides must agree on who won: the routine ran exactly when the waiting side was told so.
    EXPECT_EQ(ok ? 1 : 0, corrida.load());
    if (ok) {
      EXPECT_EQ(1, llamada->veces.load());
    }
  }
}

TEST(EsperaDialogo, AFailedPostAnswersFalseAtOnce) {
  // With no window behind the sink the request cannot be posted. The pauses are not scaled here,
  // so staying under 1000 ms shows that the 5 s wait was skipped.
  void* hwnd = nullptr;
  TEventoGPSWin sink(&hwnd);
  Llamada llamada;
  const auto t0 = Clock::now();
  EXPECT_FALSE(TPuertoCom::Espera_Dialogo(sink, &Rutina, &llamada));
  EXPECT_LT(ElapsedMs(t0), 1000);
}

TEST(RegistroMLP, OpensOnceBesideTheProgram) {
  kt_test::TempDir dir;
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  // Set_Path_Exe wants the path of a program file, so an invented name is added to the directory.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\prog").c_str());
  Abre_Registro_MLP();
  TRegistra* log = Registro_MLP();
  ASSERT_NE(nullptr, log);
  // A second opening must keep the log object that already exists.
  Abre_Registro_MLP();
  EXPECT_EQ(log, Registro_MLP());
  const std::string texto = kt_test::ReadFile(dir.file("regInterMLP.log"));
  EXPECT_NE(std::string::npos, texto.find(std::string(64, '*') + "\r\n"));
  EXPECT_NE(std::string::npos, texto.find(" Start"));
  // Puts the old directory back for later tests; as above, a file name has to follow it, and "x"
  // serves as one.
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
}

}  // namespace
