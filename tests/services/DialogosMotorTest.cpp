/*
 * Exercises the engine's dialog calls without a real window. With no dialog interface in place
 * each call gives its cancelled answer; a scripted DialogosMotorGuion stands in for the user while
 * it exists. The last test covers the separate owner window, a global that nested guard objects
 * replace and give back.
 */
#include "services/DialogosMotor.hpp"

#include <gtest/gtest.h>

#include "DialogosMotorGuion.hpp"
#include "base/DString.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/KartovelEngineInterface.hpp"

namespace {

TEST(DialogosMotor, HeadlessAnswersAreCancelled) {
  // A cancelled dialog must leave the caller's text alone, so it starts with a recognisable value.
  DString nombre = "unchanged";
  EXPECT_EQ(0, Ejecuta_Dlg_Modo_Log(nullptr, nombre));
  EXPECT_STREQ("unchanged", nombre.c_str());
  int marca = 0;
  // Starts as a non-null pointer to show that the call clears it even when no window was opened.
  void* ventana = &marca;
  Ejecuta_Dlg_Satelites(nullptr, &ventana);
  EXPECT_EQ(nullptr, ventana);
  const DString canales[2] = {DString("a"), DString("b")};
  EXPECT_EQ(-1, Ejecuta_Dlg_Broadcast(canales, 2, "?", "t", 1));
  // An interface that does not show the channel dialog answers no choice.
  kt_test::DialogosMotorGuion guion;
  EXPECT_EQ(-1, Ejecuta_Dlg_Broadcast(canales, 2, "?", "t", 1));
}

TEST(DialogosMotor, LogModeNamesTable) {
  TVolGPS track(nullptr);
  track.nombre = "\\tracks\\Vuelo 12.igc";
  struct {
    const char* legend;
    int boton;
    int resultado;
    const char* nombre;
  } casos[] = {
      {"cancel", 0, 0, "before"},
      {"first button: the active log", 1, 1, "ACTIVE LOG"},
      {"second button: the file name without extension", 2, 1, "Vuelo 12"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.legend);
    // The script holds one button number and lives for one case, so no answer carries over to the
    // next.
    kt_test::DialogosMotorGuion guion({caso.boton});
    DString nombre = "before";
    EXPECT_EQ(caso.resultado, Ejecuta_Dlg_Modo_Log(&track, nombre));
    EXPECT_STREQ(caso.nombre, nombre.c_str());
  }
}

TEST(DialogosMotor, TheSatelliteWindowIsKeptWhileTheDialogIsOpen) {
  kt_test::DialogosMotorGuion guion;
  int ventana_dialogo = 0;
  guion.ventana = &ventana_dialogo;
  void* campo = nullptr;
  // Runs while the dialog is open, the only moment when campo holds the window; after the call it
  // is null again.
  guion.al_abrir = [&] { EXPECT_EQ(&ventana_dialogo, campo); };
  Ejecuta_Dlg_Satelites(nullptr, &campo);
  EXPECT_EQ(1, guion.satelites);
  EXPECT_EQ(nullptr, campo);
}

TEST(DialogosMotor, ARunningDialogIsTheOwnerAndGivesItBack) {
  int principal = 0, dialogo = 0, anidado = 0;
  Set_Ventana_Padre_Dialogos(&principal);
  {
    // The guard restores the previous owner when its scope ends, so the owners unwind from anidado
    // to dialogo to principal.
    TPropietarioDialogos g(&dialogo);
    EXPECT_EQ(&dialogo, Ventana_Padre_Dialogos());
    {
      TPropietarioDialogos g2(&anidado);
      EXPECT_EQ(&anidado, Ventana_Padre_Dialogos());
    }
    EXPECT_EQ(&dialogo, Ventana_Padre_Dialogos());
  }
  EXPECT_EQ(&principal, Ventana_Padre_Dialogos());
  Set_Ventana_Padre_Dialogos(nullptr);
}

}  // namespace
