// The engine's small dialogs driven headless over a 240 x 320 program
// window: message box layouts and answers, the text input, the channel
// choice, the colour rows, the field alarm, the calibration offset and the
// log choice of a track download.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogosGuion.hpp"
#include "PantallaDialogos.hpp"
#include "base/Configuracion.hpp"
#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/ColorIG.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "movingmap/panels/AlarmaCampo.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;
using kd::TDialogo;

// The calls that open a dialog return only once it has closed, so each test first queues its steps
// (Paso, Toca, Escribe, Escape) and makes the call last; the queued steps run in order inside that
// call. Checks on the open dialog therefore sit in Paso lambdas, while checks on the result follow
// the call.
class DialogosPequenos : public kt_test::PantallaDialogos {};

TEST_F(DialogosPequenos, MessageBoxAnswersAndLayouts) {
  const std::string largo(600, 'w');
  std::string palabras;
  // 200 times five characters gives 1000, with spaces at which the text can wrap.
  for (int i = 0; i < 200; i++) palabras += "word ";
  struct Caso {
    const char* nombre;
    std::string texto;
    unsigned flags;
    int toca;  // control tapped; 0: the text area; -1: the text area, then the title bar's OK
    int respuesta;
    std::vector<std::string> textos;  // of 1012, 1013, 1086 as shown ("" hidden)
    bool abajo;  // the row at the client height less 50
  } casos[] = {
      {"type 0, tap on the text", "Track saved.", MSG_OK, 0, RESP_CANCELAR, {"OK", "", ""}, false},
      {"type 0, its button", "Track saved.", MSG_OK, 1012, RESP_OK, {"OK", "", ""}, false},
      {"type 1, Cancel", "Close?", MSG_OK_CANCELAR, 1013, RESP_CANCELAR, {"OK", "Cancel", ""}, false},
      {"type 1, no close on a tap", "Close?", MSG_OK_CANCELAR, -1, RESP_OK, {"OK", "Cancel", ""}, false},
      {"type 3, Cancel below", "Save?", MSG_SI_NO_CANCELAR, 1086, RESP_CANCELAR, {"Yes", "No", "Cancel"}, false},
      {"type 3, No", "Save?", MSG_SI_NO_CANCELAR, 1013, RESP_NO, {"Yes", "No", "Cancel"}, false},
      {"type 4, Yes", "Delete?", MSG_SI_NO, 1012, RESP_SI, {"Yes", "No", ""}, false},
      {"type 2", "Port busy.", MSG_ABORTAR_REINTENTAR_IGNORAR, 1086, RESP_IGNORAR, {"Abort", "Retry", "Ignore"}, false},
      {"type 5", "Port busy.", MSG_REINTENTAR_CANCELAR, 1012, RESP_REINTENTAR, {"Retry", "Cancel", ""}, false},
      {"long text pushes the row down", palabras, MSG_SI_NO_CANCELAR, 1012, RESP_SI, {"Yes", "No", "Cancel"}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The lambda runs later, inside the dialog call at the end of this loop pass, so the captured
    // reference to c is still valid then.
    Paso([&c] {
      TDialogo& d = Dlg();
      const int ids[3] = {1012, 1013, 1086};
      for (int k = 0; k < 3; k++) {
        // An empty expected text means that the button must be hidden; its caption is then not
        // looked at.
        EXPECT_EQ(d.ItemVisible(ids[k]), !c.textos[k].empty()) << ids[k];
        if (!c.textos[k].empty()) {
          EXPECT_EQ(d.GetDlgItemText(ids[k]), c.textos[k]);
        }
      }
      // Rectangles are read for hidden buttons too, so the position checks below hold for every
      // layout, whatever buttons it shows.
      const kp::Rect r1 = d.RectItem(1012), r2 = d.RectItem(1013), r3 = d.RectItem(1086);
      EXPECT_EQ(r1.top, r2.top);
      // The third button starts 10 pixels under the bottom of the first: a first button from 100
      // to 120 puts it at 130.
      EXPECT_EQ(r3.top, r1.top + (r1.bottom - r1.top) + 10);
      EXPECT_EQ(r1.left, d.Unidades().X(7));
      EXPECT_EQ(r2.left, d.Unidades().X(60));
      const int alto_cliente = d.Alto() - d.AltoTitulo();
      if (c.abajo) {
        // RectItem counts from the top of the dialog, title bar included, so the title height is
        // added back. With a height of 290 and a title of 24 the client height is 266 and the row
        // starts at 24 + 266 - 50 = 240.
        EXPECT_EQ(r1.top, d.AltoTitulo() + alto_cliente - 50);
      } else {
        // For a short text the row follows the text, so only an upper bound is checked.
        EXPECT_LT(r1.top, d.AltoTitulo() + 60);
      }
    });
    // Both 0 and -1 tap a point 4 pixels above the dialog's bottom edge, away from the buttons. It
    // is worked out inside the step because the dialog has a position only while it is open.
    if (c.toca <= 0) {
      Paso([this] {
        TDialogo& d = Dlg();
        b->Tap(d.posicion.left + 100, d.posicion.top + d.Alto() - 4);
      });
    }
    // With -1 the tap must have left the dialog open, which the count of 1 shows; only then does
    // the title bar's OK give the answer.
    if (c.toca < 0) {
      Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });
      TocaOkTitulo();
    } else if (c.toca > 0) {
      Toca(c.toca);
    }
    EXPECT_EQ(dialogos.Ejecuta_Dlg_MessageBox(c.texto.c_str(), "Tracks", c.flags), c.respuesta);
  }
}

TEST_F(DialogosPequenos, MessageBoxWith0x100IsThePlatformBox) {
  kt_test::CajaMensajesGuion caja({RESP_NO});
  EXPECT_EQ(dialogos.Ejecuta_Dlg_MessageBox("Save?", "Tracks", MSG_SI_NO | 0x100), RESP_NO);
  ASSERT_EQ(caja.preguntas.size(), 1u);
  // The 0x100 bit only selects which box is used and is removed before the flags are handed on.
  EXPECT_EQ(caja.preguntas[0].flags, static_cast<unsigned>(MSG_SI_NO));
  EXPECT_EQ(caja.preguntas[0].texto, "Save?");
}

// With nobody to answer (a headless display whose script has run out, no
// driver) nothing is shown and each dialog answers as if cancelled.
TEST_F(DialogosPequenos, NothingShownAnswersAsCancelled) {
  kd::SetEsperaModal(nullptr);
  // The paint count is taken before the calls and compared at the end, which proves that none of
  // them drew on the window.
  const int pintados = v->Pintados();
  // The answer is RESP_CANCELAR even though a Yes/No box offers no Cancel button, so callers must
  // expect it.
  EXPECT_EQ(dialogos.Ejecuta_Dlg_MessageBox("Save?", "Tracks", MSG_SI_NO), RESP_CANCELAR);
  Alarma_Campo alarma("AlarmsTest");
  EXPECT_EQ(dialogos.Ejecuta_Dlg_Campos_MovingMap(alarma, 6), kd::kIdCancel);
  DString texto("kept");
  EXPECT_FALSE(dialogos.Execute_Dialog_Input("Name:", "Rename", texto));
  EXPECT_STREQ(texto.c_str(), "kept");
  TPuntoCoord p(1.0, 2.0);
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
  EXPECT_EQ(p.x, 1.0);
  EXPECT_EQ(v->Pintados(), pintados);
}

TEST_F(DialogosPequenos, InputStaysOpenOnAnEmptyText) {
  DString texto("Old name");
  Paso([] {
    int a = -1, z = -1;
    // The old name opens fully selected, from 0 to 8, the length of "Old name", so typing replaces
    // it.
    EXPECT_TRUE(Dlg().GetSel(1038, a, z));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(z, 8);
    EXPECT_EQ(Dlg().GetDlgItemText(1039), "New name:");
    EXPECT_EQ(Dlg().posicion.left, 2);
    EXPECT_EQ(Dlg().posicion.top, 30);
  });
  // OK on an empty text must not close the dialog; the next step finds it still open and the same
  // call goes on with a new name.
  Escribe(1038, "");
  TocaOkTitulo();
  Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });
  Escribe(1038, "Ridge walk");
  TocaOkTitulo();
  EXPECT_TRUE(dialogos.Execute_Dialog_Input("New name:", "Rename", texto));
  EXPECT_STREQ(texto.c_str(), "Ridge walk");

  // Text typed before a cancel is dropped: the caller's string keeps the name accepted by the
  // previous call.
  Escribe(1038, "Lost");
  Escape();
  EXPECT_FALSE(dialogos.Execute_Dialog_Input("New name:", "Rename", texto));
  EXPECT_STREQ(texto.c_str(), "Ridge walk");
}

TEST_F(DialogosPequenos, ChannelChoice) {
  const DString canales[3] = {DString("Club"), DString("Team"), DString("Public")};
  Toca(1);  // nothing chosen: stays open
  Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });
  // Entries count from zero, so entry 2 is "Public" and the call returns 2.
  EligeEntrada(1017, 2);
  Toca(1);
  EXPECT_EQ(dialogos.Ejecuta_Dlg_Broadcast(canales, 3, "Seleccione Canal:", "Broadcast", -1), 2);
  // The last argument is the entry selected at opening, here 1 for "Team". Cancelling returns -1,
  // not that entry.
  Paso([] { EXPECT_EQ(Dlg().Lista(1017)->Seleccionado(), 1); });
  Toca(2);
  EXPECT_EQ(dialogos.Ejecuta_Dlg_Broadcast(canales, 3, "Seleccione Canal:", "Broadcast", 1), -1);
}

TEST_F(DialogosPequenos, ColourRowsMapToThePalette) {
  // An ASSERT, so that a palette that is too short ends the test before its entries are read.
  ASSERT_GE(TColoresIG::num_colores_predeterminados, 3);
  const TColorIG primero = TColoresIG::predeterminados[0], segundo = TColoresIG::predeterminados[1];
  struct Caso {
    const char* nombre;
    TColorIG entrada;
    bool con_bandera;
    bool bandera;
    // The transparent row, present only when a flag is passed, moves the colours down by one: the
    // second colour opens at row 1 without it and at row 2 with it. A flag already set selects row
    // 0 whatever the colour, and a colour outside the palette selects nothing, -1.
    int seleccion;  // at opening
    int fila;       // tapped
    TColorIG salida;
    bool bandera_salida;
  } casos[] = {
      {"row 0 is the first colour", segundo, false, false, 1, 0, primero, false},
      {"with a flag row 0 is transparent", segundo, true, false, 2, 0, segundo, true},
      {"with a flag row 1 is the first colour", segundo, true, true, 0, 1, primero, false},
      {"a colour outside the palette", TColorIG(1, 2, 3), false, false, -1, 1, segundo, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Paso([&c] { EXPECT_EQ(Dlg().ListView(1045)->GetSelected(), c.seleccion); });
    if (c.seleccion < 0) {
      TocaOkTitulo();  // no row: stays open
      Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });
    }
    TocaFila(1045, c.fila);
    TocaOkTitulo();
    TColorIG color = c.entrada;
    bool bandera = c.bandera;
    EXPECT_TRUE(dialogos.Ejecuta_Dlg_Colores(color, c.con_bandera ? &bandera : nullptr));
    // Choosing the transparent row sets the flag and leaves the colour as it came in, so the
    // second case still expects the second colour.
    EXPECT_EQ(color.color, c.salida.color);
    if (c.con_bandera) {
      EXPECT_EQ(bandera, c.bandera_salida);
    }
  }
  // A row tapped before a cancel must not reach the caller's colour.
  TColorIG color = segundo;
  TocaFila(1045, 0);
  Escape();
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Colores(color, nullptr));
  EXPECT_EQ(color.color, segundo.color);
}

TEST_F(DialogosPequenos, FieldAlarmKeepsTheDisabledMaximum) {
  // Field 6 is an altitude, shown in feet here (unit 14, the fourth after
  // the metre).
  const int unidad = config_global.Unidad_Alturas;
  config_global.Unidad_Alturas = 4;
  Alarma_Campo alarma("AlarmsTest");
  alarma.campo = 6;
  alarma.maximo = 1500.0;
  // Alarm limits are held in metres: 304.8 / 0.3048 is the 1000 ft expected in the box.
  alarma.minimo = 304.8;
  alarma.maximo_activo = false;
  alarma.minimo_activo = true;
  Paso([] {
    TDialogo& d = Dlg();
    // A disabled limit shows an empty, inactive box although 1500 is still stored behind it.
    EXPECT_EQ(d.GetDlgItemText(1070), "");
    EXPECT_FALSE(d.ItemActivo(1070));
    EXPECT_FALSE(d.ItemActivo(1072));
    EXPECT_EQ(d.GetDlgItemText(1071), "1000");
    EXPECT_TRUE(d.ItemActivo(1071));
    EXPECT_EQ(d.GetDlgItemText(1073), "ft");
    EXPECT_FALSE(d.ItemActivo(1012));
    EXPECT_EQ(d.GetDlgItemText(1066), "Max");
  });
  Escribe(1071, "500");
  TocaOkTitulo();
  EXPECT_EQ(dialogos.Ejecuta_Dlg_Campos_MovingMap(alarma, 6), kd::kIdOk);
  // The empty box of the disabled maximum must not be read back as a value, or the stored 1500
  // would be lost on OK.
  EXPECT_DOUBLE_EQ(alarma.maximo, 1500.0);
  EXPECT_NEAR(alarma.minimo, 152.4, 1e-9);  // 500 ft [m]
  TstringConfig guardado(true, "AlarmsTest", "6", config_global, "");
  // Limits are saved in metres, each after its own flag: 0 before the untouched maximum, 1 before
  // the new minimum.
  EXPECT_STREQ(guardado.Copia().c_str(), "1,0,1500.00000000,1,152.40000000,0,");

  // Ticking the maximum then cancelling: the flag stays in memory only.
  Toca(1066);
  Escape();
  EXPECT_EQ(dialogos.Ejecuta_Dlg_Campos_MovingMap(alarma, 6), kd::kIdCancel);
  EXPECT_TRUE(alarma.maximo_activo);
  EXPECT_STREQ(guardado.Copia().c_str(), "1,0,1500.00000000,1,152.40000000,0,");
  // The unit is a global setting that other tests would inherit. The checks above are EXPECTs,
  // which do not leave the test early, so this line is reached even when one fails.
  config_global.Unidad_Alturas = unidad;
}

// Ticking the sound without a file asks for one first; the button asks
// again; a cancelled chooser keeps the file.
TEST_F(DialogosPequenos, FieldAlarmSoundAsksForAFile) {
  // The scripted answers are used in order, one per request; the empty one stands for a cancelled
  // chooser.
  kt_test::SelectorArchivosGuion selector({"\\sounds\\climb.wav", "", "\\sounds\\sink.wav"});
  Alarma_Campo alarma("AlarmsTest");
  alarma.campo = 6;
  Paso([] { EXPECT_FALSE(Dlg().ItemActivo(1012)); });
  Toca(1077);
  Paso([] {
    // The dialog shows the file name without its folder, while the alarm keeps the full path.
    EXPECT_EQ(Dlg().GetDlgItemText(1069), "climb.wav");
    EXPECT_TRUE(Dlg().ItemActivo(1012));
  });
  Toca(1012);  // cancelled
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1069), "climb.wav"); });
  Toca(1012);
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1069), "sink.wav"); });
  TocaOkTitulo();
  EXPECT_EQ(dialogos.Ejecuta_Dlg_Campos_MovingMap(alarma, 6), kd::kIdOk);
  EXPECT_TRUE(alarma.sonido_activo);
  EXPECT_STREQ(alarma.fichero_sonido.c_str(), "\\sounds\\sink.wav");
  ASSERT_EQ(selector.peticiones.size(), 3u);
  EXPECT_EQ(selector.peticiones[0].tipo, 39);
  EXPECT_EQ(selector.peticiones[0].titulo, "Sound");
  // The third request starts from the file in use, which also shows that the cancelled second one
  // did not clear it.
  EXPECT_EQ(selector.peticiones[2].nombre, "\\sounds\\climb.wav");
}

TEST_F(DialogosPequenos, CalibrationOffsetReadsNonNumbersAsZero) {
  double x = 12.75, y = -3.5;
  Paso([] {
    // Offsets are shown cut toward zero: 12.75 gives 12 rather than 13, and -3.5 gives -3 rather
    // than -4.
    EXPECT_EQ(Dlg().GetDlgItemText(1046), "12");
    EXPECT_EQ(Dlg().GetDlgItemText(1053), "-3");
  });
  Escribe(1046, "abc");
  // Decimals are accepted on input even though the boxes open with whole numbers.
  Escribe(1053, "250.5");
  TocaOkTitulo();
  EXPECT_TRUE(dialogos.Ejecuta_Dlg_Desplaza_Calibracion("Move", x, y));
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 250.5);
  // Cancelling leaves the exact 250.5, not the whole number shown in the box.
  Escape();
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Desplaza_Calibracion("Move", x, y));
  EXPECT_DOUBLE_EQ(y, 250.5);
}

TEST_F(DialogosPequenos, LogChoiceNamesTheTrackFile) {
  TVolGPS track(nullptr);
  track.nombre = "\\tracks\\Ridge walk.igc";
  struct Caso {
    const char* nombre;
    int toca;  // 0: none
    bool ok;
    int fin;
    const char* texto;
  } casos[] = {
      {"confirmed as it opens", 0, true, 1, "Ridge walk"},
      {"the active log", 1116, true, 1, "ACTIVE LOG"},
      {"cancelled", 1116, false, 0, "unchanged"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Paso([] {
      EXPECT_EQ(Dlg().IsDlgButtonChecked(1117), 1);
      EXPECT_EQ(Dlg().IsDlgButtonChecked(1116), 0);
    });
    if (c.toca) Toca(c.toca);
    if (c.ok) TocaOkTitulo();
    else Escape();
    DString nombre("unchanged");
    EXPECT_EQ(dialogos.Ejecuta_Dlg_Modo_Log(&track, nombre), c.fin);
    EXPECT_STREQ(nombre.c_str(), c.texto);
  }
}

}  // namespace

namespace {

// The message box and the colour dialog at 240 x 320 against reviewed
// pictures.
TEST_F(DialogosPequenos, PicturesEqualTheirReferences) {
  ComparaConReferencia("caja_167.png");
  Escape();
  EXPECT_EQ(dialogos.Ejecuta_Dlg_MessageBox("The track has changed since it was opened.\nSave the changes before closing it?",
                                            "Tracks", MSG_SI_NO_CANCELAR),
            RESP_CANCELAR);
  ComparaConReferencia("colores_152.png");
  Escape();
  TColorIG color = TColoresIG::predeterminados[2];
  bool transparente = false;
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Colores(color, &transparente));
}

}  // namespace
