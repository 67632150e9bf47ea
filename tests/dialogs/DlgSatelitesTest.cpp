// The sky view over a headless program window: refreshed by its timer from
// the document, or only by the sentences the transfer dialog sends when it
// keeps a slot for the window; the sentences box; the reviewed picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "PantallaDialogos.hpp"
#include "base/DString.hpp"
#include "dialogs/DlgSatelites.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/MapaSatelites.hpp"

namespace {

namespace kd = kt_dialogos;
namespace kp = kt_platform;

// One GSA and the three GSV sentences that follow it in a log of a BU-353S4
// receiver (gpsd's test/daemon/bu353s4.log): twelve satellites, eight used.
struct Sentencias {
  std::string gsv, gsa;
};
Sentencias LeeSentencias() {
  std::istringstream log(kt_test::ReadFile(kt_test::DataPath("nmea/bu353s4.log")));
  Sentencias s;
  std::string linea;
  while (std::getline(log, linea) && s.gsv.size() < 3 * 60) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    if (linea.rfind("$GPGSA", 0) == 0) s.gsa = linea + "\r\n";
    if (linea.rfind("$GPGSV", 0) == 0 && !s.gsa.empty()) s.gsv += linea + "\r\n";
  }
  return s;
}

int Usados() {
  int n = 0;
  const TMapaSatelites& m = Mapa_Satelites_Dialogo();
  for (int i = 0; i < m.satelites.Numero(); i++) n += m.satelites[i].usado;
  return n;
}

class DlgSatelites : public kt_test::PantallaDialogos {
 protected:
  void SetUp() override {
    PantallaDialogos::SetUp();
    sentencias = LeeSentencias();
    ASSERT_EQ(std::count(sentencias.gsv.begin(), sentencias.gsv.end(), '\n'), 3);
    // Satellites of an earlier run, which every start clears.
    Mapa_Satelites_Dialogo().Lee_Satelites(sentencias.gsv.c_str(), false, true);
  }
  // The receiver's last fix in the document.
  void Recibe(TDatos_Kartovel& doc) const {
    TDatosGPSActual& gps = doc.control_flota.Estado_GPS();
    gps.Sentencias_GSV = sentencias.gsv.c_str();
    gps.Sentencia_GSA = sentencias.gsa.c_str();
    gps.Posicion_Valida = true;
    gps.Estado = ESTADO_GPS_DATOS;
  }
  Sentencias sentencias;
};

TEST_F(DlgSatelites, WithASlotOnlySentTextsChangeIt) {
  TDatos_Kartovel_Quivet doc(nullptr);
  Recibe(doc);
  void* ranura = reinterpret_cast<void*>(1);
  Paso([&] {
    EXPECT_EQ(ranura, Dlg().Ventana());
    EXPECT_EQ(Dlg().Ventana()->Temporizadores(), 0);
    EXPECT_EQ(Dlg().Plantilla().titulo, "GPS sentences");  // the long form of line 46
    EXPECT_EQ(Mapa_Satelites_Dialogo().satelites.Numero(), 0);
    b->Wait(900);  // no timer: the document's sentences are not read
  });
  Paso([&] {
    EXPECT_EQ(Mapa_Satelites_Dialogo().satelites.Numero(), 0);
    // The transfer dialog hands the sentences over (the text becomes the
    // dialog's), fix and receiving flags set.
    const std::string texto = sentencias.gsv + sentencias.gsa;
    static_cast<kp::VentanaHeadless*>(ranura)->SendMessage(WM_GPS_SATELITES,
                                                           reinterpret_cast<uintptr_t>(new DString(texto.c_str())), 3);
    EXPECT_EQ(Mapa_Satelites_Dialogo().satelites.Numero(), 12);
    EXPECT_EQ(Usados(), 8);
    EXPECT_TRUE(Mapa_Satelites_Dialogo().fix);
    EXPECT_TRUE(Mapa_Satelites_Dialogo().recibiendo);
    // The transfer ends: it closes the sky view through its window.
    static_cast<kp::VentanaHeadless*>(ranura)->PostMessage(kp::kWmClose, 2, 0);
  });
  dialogos.Ejecuta_Dlg_Satelites(&doc, &ranura);
  EXPECT_EQ(ranura, nullptr);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(DlgSatelites, WithoutASlotTheTimerReadsTheDocument) {
  TDatos_Kartovel_Quivet doc(nullptr);
  Paso([&] {
    EXPECT_EQ(Dlg().Ventana()->Temporizadores(), 1);
    EXPECT_EQ(Mapa_Satelites_Dialogo().satelites.Numero(), 0);
    Recibe(doc);
    b->Wait(900);
  });
  Paso([&] {
    EXPECT_EQ(Mapa_Satelites_Dialogo().satelites.Numero(), 12);
    EXPECT_TRUE(Mapa_Satelites_Dialogo().fix);
  });
  // "nmea": the document's satellite sentences in a box over the dialog.
  Toca(1013);
  Paso([&] {
    ASSERT_EQ(kd::DialogosAbiertos(), 2);
    EXPECT_EQ(Dlg().Plantilla().titulo, "");
    bool hallado = false;
    for (const kd::ControlPlantilla& c : Dlg().Plantilla().controles)
      hallado = hallado || c.texto.find("$GPGSV,3,3,12") != std::string::npos;
    EXPECT_TRUE(hallado);
  });
  Escape();
  Escape();
  dialogos.Ejecuta_Dlg_Satelites(&doc, nullptr);
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(DlgSatelites, TheViewsCommandOpensItOnTheDocumentWithoutASlot) {
  TDatos_Kartovel_Quivet doc(nullptr);
  Recibe(doc);
  TVisor_KartovelQuivet visor;
  visor.datos = &doc;
  Paso([&] {
    EXPECT_EQ(Dlg().Ventana()->Temporizadores(), 1);
    b->Wait(900);
  });
  Paso([&] { EXPECT_EQ(Mapa_Satelites_Dialogo().satelites.Numero(), 12); });
  Escape();
  EXPECT_TRUE(visor.Ejecuta_Comanda_Obj(232, nullptr, false, nullptr));
  EXPECT_EQ(kd::DialogosAbiertos(), 0);
}

TEST_F(DlgSatelites, EqualsItsReference) {
  TDatos_Kartovel_Quivet doc(nullptr);
  Recibe(doc);
  Toca(1012);  // refresh at once
  ComparaConReferencia("satelites.png");
  Escape();
  dialogos.Ejecuta_Dlg_Satelites(&doc, nullptr);
}

}  // namespace
