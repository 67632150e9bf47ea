// The segment properties over a headless program window: which point's
// data it edits, the data it creates, the width box's rules, and a colour
// kept after Cancel. The colour dialog is a scripted double.
#include <gtest/gtest.h>

#include <string>

#include "../data/tracks/VolGPSPrueba.hpp"
#include "PantallaDialogos.hpp"
#include "data/tracks/VolGPS.hpp"
#include "dialogs/TitulosDialogo.hpp"
#include "services/IdiomaGPS.hpp"
#include "graphics/context/ColorIG.hpp"

namespace {

namespace kd = kt_dialogos;

// The engine dialogs with a colour dialog that answers as scripted.
class DialogosColor : public TDialogosKartovel {
 public:
  bool Ejecuta_Dlg_Colores(TColorIG& color, bool*) override {
    // Taken before the next line overwrites the colour, so `vista` holds what the caller passed
    // in, not the answer.
    vista = color;
    if (acepta) color = elegido;
    return acepta;
  }
  bool acepta = true;
  TColorIG elegido{255, 0, 0};
  TColorIG vista{0, 0, 0};
};

// Ten points that start with no segment data, so whatever a test finds there came from the dialog
// or from the test itself.
class DlgPropiedadesTramo : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    // The base fixture's engine dialogs step aside so that the scripted colour dialog answers;
    // TearDown withdraws it before the base cleans up.
    dialogos.Desregistra();
    colores.Registra();
    for (int i = 0; i < 10; i++) track.Anyade_Punto(kt_test::Punto_Vol(2.0 + i * 1e-3, 41.0, 100.0f, i), -1, false);
    // Clears the modified mark left by adding points, so that Modificado() later reports only what
    // the dialog did.
    track.TeGuarde();
  }
  void TearDown() override {
    colores.Desregistra();
    PantallaDialogos::TearDown();
  }
  // Null while point `i` starts no segment.
  TDatosTramoTrack* Datos(int i) { return track.puntos[i].tramo; }

  DialogosColor colores;
  TVolGPS track{nullptr};
};

TEST_F(DlgPropiedadesTramo, ATrackWithoutSegmentDataGetsItOnItsFirstPoint) {
  Paso([&] {
    EXPECT_EQ(Dlg().Plantilla().titulo, "Segment properties");
    EXPECT_EQ(Dlg().GetDlgItemText(1138), kd::Titulo_Idioma(Idioma_Vuelos[21]));
    EXPECT_EQ(Dlg().GetDlgItemText(1046), "");  // width -1: empty
    EXPECT_EQ(Dlg().GetDlgItemText(1042), "");
    // The data exists as soon as the dialog is open, before OK, with -1 and 0xFFFFFFFF as its
    // unset width and colour.
    ASSERT_NE(Datos(0), nullptr);
    EXPECT_EQ(Datos(0)->ancho, -1);
    EXPECT_EQ(Datos(0)->color, 0xFFFFFFFFu);
  });
  Escribe(1046, "4");
  Escribe(1042, "Climb");
  TocaOkTitulo();
  // The steps above run while this call holds the dialog open. No point up to 6 has data, so the
  // edit lands on point 0 and point 6 stays without.
  EXPECT_TRUE(Ejecuta_Dlg_Propiedades_Tramo(track, 6));
  ASSERT_NE(Datos(0), nullptr);
  EXPECT_EQ(Datos(0)->ancho, 4);
  EXPECT_STREQ(Datos(0)->nombre.c_str(), "Climb");
  EXPECT_EQ(Datos(6), nullptr);
  EXPECT_TRUE(track.Modificado());
}

TEST_F(DlgPropiedadesTramo, APointInsideASegmentEditsItsFirstPoint) {
  struct Caso {
    const char* legend;
    const char* ancho;  // typed in the width box
    int16_t esperado;
  };
  const Caso casos[] = {
      {"an empty width keeps the old one", "", 3},
      {"a number", "7", 7},
      {"atoi's reading of a negative text", "-2", -2},
      {"atoi's reading of a text", "x", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Every case starts again from width 3, as the one before stored its own; in the first round
    // the pointer is null and delete does nothing.
    delete track.puntos[5].tramo;
    track.puntos[5].tramo = new TDatosTramoTrack;
    Datos(5)->ancho = 3;
    Datos(5)->nombre = "Glide";
    Paso([&] {
      EXPECT_EQ(Dlg().GetDlgItemText(1046), "3");
      EXPECT_EQ(Dlg().GetDlgItemText(1042), "Glide");
    });
    Escribe(1046, c.ancho);
    TocaOkTitulo();
    // Points 6 to 8 have no data of their own, so point 8 belongs to the segment starting at 5,
    // and nothing is created on point 0.
    EXPECT_TRUE(Ejecuta_Dlg_Propiedades_Tramo(track, 8));
    EXPECT_EQ(Datos(5)->ancho, c.esperado);
    EXPECT_STREQ(Datos(5)->nombre.c_str(), "Glide");
    EXPECT_EQ(Datos(0), nullptr);
  }
}

TEST_F(DlgPropiedadesTramo, AColourChosenBeforeCancelStays) {
  Toca(1138);
  Paso([&] {
    EXPECT_EQ(Datos(0)->color, TColorIG(255, 0, 0).Word());
    EXPECT_EQ(colores.vista.Word(), 0xFFFFFFFFu);  // the dialog opened on the track's colour
    EXPECT_TRUE(track.Modificado());
    // Marked as saved while the dialog is still open, so the check after Cancel shows that the
    // typed 9 was dropped without touching the track.
    track.TeGuarde();
  });
  Escribe(1046, "9");
  Escape();
  EXPECT_FALSE(Ejecuta_Dlg_Propiedades_Tramo(track, 2));
  EXPECT_EQ(Datos(0)->color, TColorIG(255, 0, 0).Word());
  EXPECT_EQ(Datos(0)->ancho, -1);
  EXPECT_FALSE(track.Modificado());
  // A refused colour changes nothing.
  colores.acepta = false;
  Toca(1138);
  // The colour is already red from the first run, so the modified mark is what shows that a
  // refusal stores nothing.
  Paso([&] { EXPECT_FALSE(track.Modificado()); });
  Escape();
  Ejecuta_Dlg_Propiedades_Tramo(track, 2);
  EXPECT_EQ(Datos(0)->color, TColorIG(255, 0, 0).Word());
}

}  // namespace
