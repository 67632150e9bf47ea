// The coordinate entry dialog driven headless: UTM zones with and without
// a hemisphere, the reader's errors with the beep, empty rows and
// altitudes, positions that are not filled, the hemisphere change, and the
// dialog's picture at 240 x 320.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DialogosGuion.hpp"
#include "PantallaDialogos.hpp"
#include "base/StringNomFitx.hpp"
#include "dialogs/DialogoCoordenadas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ListaProyecciones.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

// Stands in for the sound player during a test: named sounds are dropped and beeps are counted, so
// a case can compare the count with the beeps it expects.
struct Pitidos : kt_platform::ReproductorSonido {
  void Reproduce(const char*) override {}
  void Pitido() override { n++; }
  int n = 0;
};

// Each test queues its steps first (typing, taps, checks) and then runs the dialog, whose modal
// loop plays them. A line placed before Ejecuta_Dlg_Coordenadas therefore describes what happens
// while the dialog is open. The fixture also keeps the global settings the dialog depends on, so
// that a test can change them freely.
class DialogoCoordenadas : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    TListaDatums& g = Lista_Datums();
    // The datum list is shared by the whole process, so it is read from disk for the first test
    // that finds it empty. The path is relative: the tests must start from a folder that has
    // ../bin beside it.
    if (g.Numero() == 0) {
      DString error;
      ASSERT_TRUE(g.LeeBin(TStringNomFitx(kt_platform::FromSystemPath("../bin/datumsb.dat").c_str()), error))
          << error.c_str();
    }
    // The configured index must be saved before it is replaced. Datum 0 then makes the expected
    // coordinates independent of the configuration.
    datum_ = TListaDatums::Indice_Configurado();
    TListaDatums::Pon_Indice_Configurado(0);
    ASSERT_NE(Lista_Proyecciones(), nullptr);
    if (Lista_Proyecciones()->Numero() == 0) Lista_Proyecciones()->Init();
    sistema_ = config_global.Sistema;
    anterior_ = kt_platform::Instala_Reproductor(&pitidos);
  }
  void TearDown() override {
    // The previous player goes back while pitidos still exists. The installed pointer refers to a
    // member of this fixture and would dangle after the test.
    kt_platform::Instala_Reproductor(anterior_);
    config_global.Sistema = sistema_;
    TListaDatums::Pon_Indice_Configurado(datum_);
    PantallaDialogos::TearDown();
  }
  // Checks the two rows' texts while the dialog is open.
  void Filas(const char* primera, const char* segunda) {
    // The step runs later, when the dialog is open, and it captures bare pointers. The texts
    // passed in must live until then, as string literals do.
    Paso([primera, segunda] {
      EXPECT_EQ(Dlg().GetDlgItemText(1060), primera);
      EXPECT_EQ(Dlg().GetDlgItemText(1061), segunda);
    });
  }

  Pitidos pitidos;
  kt_platform::ReproductorSonido* anterior_ = nullptr;
  // gtest calls TearDown even when an ASSERT in SetUp fails, so these initial values are what gets
  // restored if SetUp stops before saving the real ones.
  int sistema_ = 1, datum_ = 0;
};

// The position of a UTM point through the geodesy's own inverse.
TPuntoCoord DeUTM(double x, double y, int zona, char letra) {
  TPuntoUTM u;
  u.x = x;
  u.y = y;
  u.zona = TZona(zona, letra);
  TPuntoCoord p;
  // The assignment is the conversion itself: easting, northing and zone become longitude and
  // latitude.
  p = u;
  return p;
}

TEST_F(DialogoCoordenadas, UtmZoneHemisphereAndReaderErrors) {
  config_global.Sistema = PROY_UTM;
  struct Caso {
    const char* nombre;
    const char* zona;
    int hemisferio;  // entry chosen: 0 "N", 1 "S", -1 none
    const char* este;
    std::vector<std::string> mensajes;  // shown on OK, each answered
    int pitidos;
    TPuntoCoord esperado;  // longitude 200: the dialog stays open and is cancelled
  } casos[] = {
      {"31 with N is 31T", "31", 0, "500000", {}, 0, DeUTM(500000, 4500000, 31, 'T')},
      {"31 with S is 31E", "31", 1, "500000", {}, 0, DeUTM(500000, 4500000, 31, 'E')},
      {"31 without a hemisphere", "31", -1, "500000", {Idioma_GPS[26]}, 0, TPuntoCoord()},
      {"an empty zone", "", 0, "500000", {Idioma_GPS[26]}, 0, TPuntoCoord()},
      {"an easting below the reader's range", "31T", -1, "40000",
       {std::string(Idioma_GPS[25]) +
        "Error in the X Coordinate: In UTM, the x value must be between 100 000 and 900 000"},
       1, TPuntoCoord()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    pitidos.n = 0;
    // One OK answer is scripted for each expected message.
    std::deque<int> respuestas(c.mensajes.size(), RESP_OK);
    kt_test::CajaMensajesGuion caja(respuestas);
    // Queued ahead of the typing, so it sees the dialog as it opens: zone and hemisphere visible,
    // labels in metres.
    Paso([] {
      EXPECT_TRUE(Dlg().ItemVisible(1017));
      EXPECT_TRUE(Dlg().ItemVisible(1055));
      EXPECT_EQ(Dlg().GetDlgItemText(1062), "x:");
      EXPECT_EQ(Dlg().GetDlgItemText(1065), "m");
    });
    // The hemisphere is chosen last because that choice can rewrite the zone text from the zone
    // and northing already typed.
    Escribe(1060, c.este);
    Escribe(1061, "4500000");
    Escribe(1055, c.zona);
    if (c.hemisferio >= 0) EligeEntrada(1017, c.hemisferio);
    else Paso([] { Dlg().Lista(1017)->Selecciona(-1); });
    TocaOkTitulo();
    // An expected position left unfilled doubles as the mark of a refused OK. The dialog must then
    // still be open, and Escape is needed to end its loop.
    const bool cierra = c.esperado.Rellenado();
    if (!cierra) {
      Paso([] { EXPECT_EQ(kd::DialogosAbiertos(), 1); });
      Escape();
    }
    // The starting position differs from the expected results, so an unchanged value after a
    // cancel cannot be mistaken for a reading.
    TPuntoCoord p(10.0, 20.0, 5.0f);
    EXPECT_EQ(dialogos.Ejecuta_Dlg_Coordenadas(p), cierra);
    if (cierra) {
      EXPECT_NEAR(p.x, c.esperado.x, 1e-9);
      EXPECT_NEAR(p.y, c.esperado.y, 1e-9);
      // Zone 31 has its central meridian at 31 * 6 - 183 = 3 degrees, and an easting of 500000
      // lies on it in both hemispheres.
      EXPECT_NEAR(p.x, 3.0, 1e-9);  // the zone's central meridian [degrees]
    } else {
      EXPECT_EQ(p.x, 10.0);
      EXPECT_EQ(p.y, 20.0);
    }
    std::vector<std::string> vistos;
    for (const auto& q : caja.preguntas) {
      vistos.push_back(q.texto);
      EXPECT_EQ(q.flags, static_cast<unsigned>(MSG_OK | MSG_ICONO_ERROR));
    }
    // Comparing whole vectors checks the number of messages, their order and their texts at once.
    EXPECT_EQ(vistos, c.mensajes);
    EXPECT_EQ(pitidos.n, c.pitidos);
  }
}

TEST_F(DialogoCoordenadas, EmptyRowsAndAltitudes) {
  config_global.Sistema = PROY_LATLON;
  struct Caso {
    const char* nombre;
    const char* lat;
    const char* lon;
    const char* altura;
    const char* mensaje;  // "" none: the dialog closes
    float altura_guardada;
  } casos[] = {
      {"an empty latitude", "", "2 10 E", "100", "The Y coordinate is empty.", 0},
      {"an empty longitude", "41 30 N", "", "100", "The X coordinate is empty.", 0},
      {"an empty altitude", "41 30 N", "2 10 E", "", "", -9999.0f},
      {"an altitude", "41 30 N", "2 10 W", "1234", "", 1234.0f},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    kt_test::CajaMensajesGuion caja(*c.mensaje ? std::deque<int>{RESP_OK} : std::deque<int>{});
    // With latitude and longitude, row 1060 holds the latitude and 1061 the longitude. In the
    // projected systems the same two rows hold x and y, so the vertical coordinate changes row.
    Escribe(1060, c.lat);
    Escribe(1061, c.lon);
    Escribe(1058, c.altura);
    TocaOkTitulo();
    if (*c.mensaje) Escape();
    TPuntoCoord p(10.0, 20.0, 5.0f);
    EXPECT_EQ(dialogos.Ejecuta_Dlg_Coordenadas(p), !*c.mensaje);
    if (*c.mensaje) {
      // An ASSERT, since the next line indexes the first question and would read past the end of
      // an empty list.
      ASSERT_EQ(caja.preguntas.size(), 1u);
      EXPECT_EQ(caja.preguntas[0].texto, c.mensaje);
      EXPECT_EQ(p.y, 20.0);
    } else {
      EXPECT_NEAR(p.y, 41.5, 1e-9);
      // 2 10 is 2 + 10/60 = 2.1667 degrees. West longitudes are negative, so the absolute value
      // lets the E and W cases share one expected number.
      EXPECT_NEAR(std::fabs(p.x), 2.0 + 10.0 / 60.0, 1e-9);
      EXPECT_EQ(p.altura, c.altura_guardada);
    }
  }
  // An altitude of -1000 shows an empty field; 0 shows "0".
  for (float altura : {-1000.0f, 0.0f}) {
    SCOPED_TRACE(altura);
    Paso([altura] { EXPECT_EQ(Dlg().GetDlgItemText(1058), altura < 0 ? "" : "0"); });
    Escape();
    TPuntoCoord p(2.0, 41.0, altura);
    EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
  }
}

TEST_F(DialogoCoordenadas, UnfilledPositionShowsEmptyRowsInEverySystem) {
  for (int sistema : {PROY_UTM, PROY_LATLON, PROY_MERCATOR}) {
    SCOPED_TRACE(sistema);
    config_global.Sistema = sistema;
    Filas("", "");
    Paso([sistema] {
      EXPECT_EQ(Dlg().GetDlgItemText(1062), sistema == PROY_LATLON ? "LAT" : "x:");
      EXPECT_EQ(Dlg().ItemVisible(1055), sistema == PROY_UTM);
    });
    Escape();
    TPuntoCoord p;  // longitude 200
    EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
  }
  // A filled one in UTM for comparison.
  config_global.Sistema = PROY_UTM;
  // The point comes from the geodesy's inverse, so the dialog's own projection must bring it back
  // to the same whole metres.
  Filas("500000", "4500000");
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1055), "31T"); });
  Escape();
  TPuntoCoord p = DeUTM(500000, 4500000, 31, 'T');
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
}

TEST_F(DialogoCoordenadas, HemisphereChangeWritesTheBandLetter) {
  config_global.Sistema = PROY_UTM;
  // The band letter depends on the northing, so it is typed before the hemisphere is chosen. Read
  // as north, 4500000 m from the equator is between 40 and 41 degrees, band T. Read as south, it
  // is 10000000 - 4500000 = 5500000 m from the equator, between 49 and 50 degrees, band F.
  Escribe(1061, "4500000");
  Escribe(1055, "31");
  EligeEntrada(1017, 1);
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1055), "31F"); });  // 48 to 56 degrees south
  EligeEntrada(1017, 0);
  Paso([] { EXPECT_EQ(Dlg().GetDlgItemText(1055), "31T"); });  // 40 to 48 degrees north
  Escape();
  TPuntoCoord p;
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
}

}  // namespace

namespace {

TEST_F(DialogoCoordenadas, PictureEqualsItsReference) {
  config_global.Sistema = PROY_UTM;
  ComparaConReferencia("coordenadas_145.png");
  Escape();
  // These values appear in the dialog's fields, so changing them also changes the picture to
  // compare.
  TPuntoCoord p(2.1700, 41.3850, 120.0f);
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
}

}  // namespace

namespace {

// As a page of a sheet: leaving the page reads it, and a reading error
// lets the sheet move on with the position unchanged.
TEST_F(DialogoCoordenadas, LeavingThePageReadsIt) {
  config_global.Sistema = PROY_LATLON;
  // The page passes its messages to the global form, so the position is set and read through
  // Form_DialogUTM.punto instead of an argument.
  auto pagina = [](kd::TDialogo& d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
    return Form_DialogUTM.Procedimiento(d, m, w, l);
  };
  auto toca_pestana = [this](int i) {
    // The tab's rectangle is relative to the sheet, so the sheet's position is added to get window
    // pixels. It is worked out inside the step, when the sheet is open.
    Paso([this, i] {
      kd::TDialogo& s = hoja_actual->Dialogo();
      const kp::Rect r = hoja_actual->RectPestana(i);
      b->Tap(s.posicion.left + (r.left + r.right) / 2, s.posicion.top + (r.top + r.bottom) / 2);
    });
  };
  struct Caso {
    const char* nombre;
    const char* lat;
    double leida;  // latitude after leaving [degrees]
    size_t mensajes;
  } casos[] = {
      {"read on leaving", "41 30 N", 41.5, 0},
      {"an empty row: the message, the old position", "", 20.0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Parentheses matter here: they build as many OK answers as messages, whereas braces would
    // build a list of two numbers.
    kt_test::CajaMensajesGuion caja(std::deque<int>(c.mensajes, RESP_OK));
    Form_DialogUTM.punto = TPuntoCoord(10.0, 20.0, 5.0f);
    kd::PaginaHoja coordenadas, otra;
    ASSERT_TRUE(kd::Pagina_Recurso(145, pagina, 0, coordenadas));
    // The second page handles no message; it just gives the sheet somewhere to go.
    ASSERT_TRUE(kd::Pagina_Recurso(160, [](kd::TDialogo&, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, 0,
                                   otra));
    Escribe(1060, c.lat);
    Escribe(1061, "2 10 E");
    toca_pestana(1);
    // Checked before the sheet is cancelled, so the value comes from leaving the page and not from
    // closing the sheet.
    Paso([&c] {
      EXPECT_EQ(hoja_actual->Activa(), 1);
      EXPECT_NEAR(Form_DialogUTM.punto.y, c.leida, 1e-9);
    });
    Escape();
    EXPECT_EQ(Hoja({coordenadas, otra}), kd::kIdCancel);
    // Counted after the cancel, which shows that closing the sheet adds no second message.
    EXPECT_EQ(caja.preguntas.size(), c.mensajes);
  }
}

}  // namespace

namespace {

// The ground altitude button asks the waypoint dialog's document (none
// here, so nothing happens; a document without elevation models answers
// "no altitude", shown as an empty field).
TEST_F(DialogoCoordenadas, GroundAltitudeAsksTheDocument) {
  config_global.Sistema = PROY_LATLON;
  TDatos_Kartovel_Quivet doc(nullptr);
  for (TDatos_Kartovel* documento : {static_cast<TDatos_Kartovel*>(nullptr), static_cast<TDatos_Kartovel*>(&doc)}) {
    SCOPED_TRACE(documento ? "a document" : "no document");
    Form_DialogUTM.documento = documento;
    Toca(1147);
    // The position starts with altitude 120, which stays when there is no document. With one, the
    // field is emptied and OK stores the empty field as -9999.
    Paso([documento] { EXPECT_EQ(Dlg().GetDlgItemText(1058), documento ? "" : "120"); });
    TocaOkTitulo();
    TPuntoCoord p(2.17, 41.385, 120.0f);
    EXPECT_TRUE(dialogos.Ejecuta_Dlg_Coordenadas(p));
    EXPECT_EQ(p.altura, documento ? -9999.0f : 120.0f);
  }
  // The form is global and doc is local, so the pointer is cleared before doc is destroyed.
  Form_DialogUTM.documento = nullptr;
}

}  // namespace

namespace {

// Another projection of the catalogue: the rows show x and y rounded to
// the metre, and OK reads them back through the projection.
TEST_F(DialogoCoordenadas, ProjectedRowsReadBack) {
  config_global.Sistema = PROY_MERCATOR;
  std::string x, y;
  Paso([&x, &y] {
    EXPECT_EQ(Dlg().GetDlgItemText(1062), "x:");
    EXPECT_EQ(Dlg().GetDlgItemText(1063), "y:");
    EXPECT_EQ(Dlg().GetDlgItemText(1064), "m");
    x = Dlg().GetDlgItemText(1060);
    y = Dlg().GetDlgItemText(1061);
    EXPECT_FALSE(x.empty());
    EXPECT_EQ(x.find('.'), std::string::npos);
  });
  TocaOkTitulo();
  TPuntoCoord p(2.17, 41.385, 120.0f);
  EXPECT_TRUE(dialogos.Ejecuta_Dlg_Coordenadas(p));
  // Rounding to the metre moves a coordinate by up to 0.5 m, about 0.5 / 111000 = 4.5e-6 degrees
  // at the equator, which the tolerance of 1e-5 covers.
  EXPECT_NEAR(p.x, 2.17, 1e-5);    // half a metre [degrees]
  EXPECT_NEAR(p.y, 41.385, 1e-5);
  EXPECT_EQ(p.altura, 120.0f);
  // An empty y row: the empty-field message with "Y"; the position stays.
  kt_test::CajaMensajesGuion caja({RESP_OK});
  // In a projected system 1061 is the y row. The refused OK leaves the dialog open, hence the
  // Escape after it.
  Escribe(1061, "");
  TocaOkTitulo();
  Escape();
  EXPECT_FALSE(dialogos.Ejecuta_Dlg_Coordenadas(p));
  ASSERT_EQ(caja.preguntas.size(), 1u);
  EXPECT_EQ(caja.preguntas[0].texto, "The Y coordinate is empty.");
}

}  // namespace
