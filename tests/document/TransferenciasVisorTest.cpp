// Transfers from the views through a scripted device layer, and the
// integration of downloaded tracks, with the message boxes answered from a
// script: what is asked, in which order, and what reaches the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../data/tracks/FicherosTrackPrueba.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Paths.hpp"

namespace {

// One degree is about 111,195 m here, so dividing metres by this gives degrees: the 20 m steps
// used below become about 0.00018 degrees.
constexpr double kGrado = 6371000.0 * M_PI / 180.0;  // [m] on the equator

// The device: each download fills what the test set and answers `ok`.
class DispositivoGuion : public TDispositivoDocumento {
 public:
  bool Pide_Numero_Ruta() override { return false; }
  // Sends are logged as short texts in one list, so a test can compare content and order together.
  void Enviar_Ruta(TRuta& r, void**) override { enviados.push_back("ruta " + std::string(r.nombre.c_str())); }
  void Envia_Vuelos(TVecVuelos&, void**) override {}
  void Enviar_Balizas(TBalizas&, void**) override {}
  bool Activa_TiempoReal(void**) override { return true; }
  // The waypoint is added even when `ok` is false, so a failing download still hands back data and
  // the caller has to go by the result, not by what the list holds.
  bool Bajar_Balizas(TBalizas& b) override {
    ++llamadas;
    auto* w = new TBaliza(&b);
    w->nom = "W1";
    b.Anyade(*w, -1, false);
    return ok;
  }
  bool Bajar_Track(VectorP<TVolGPS>& tracks) override {
    ++llamadas;
    if (llena_tracks) llena_tracks(tracks);
    return ok;
  }
  // Two routes are made whatever `ok` says; the failure test relies on them arriving and still not
  // reaching the document.
  bool Bajar_Ruta(VectorP<TRuta>& rutas) override {
    ++llamadas;
    for (int i = 0; i < 2; ++i) rutas.Inserta_En_VectorP(new TRuta(nullptr), -1);
    return ok;
  }
  bool Envia_Balizas(TBalizas& b, int) override {
    enviados.push_back("balizas " + std::to_string(b.Numero()));
    return true;
  }
  bool Envia_Tracks(VectorP<TVolGPS>& t) override {
    enviados.push_back("tracks " + std::to_string(t.Numero()));
    return true;
  }
  bool Poner_en_Hora() override {
    enviados.push_back("hora");
    return true;
  }
  bool ok = true;
  int llamadas = 0;
  // Called from inside Bajar_Track, so a test can look at the document in the middle of a download
  // as well as fill the tracks.
  std::function<void(VectorP<TVolGPS>&)> llena_tracks;
  std::vector<std::string> enviados;
};

class DocumentoGuion : public TDatos_Kartovel_Quivet {
 public:
  DocumentoGuion() : TDatos_Kartovel_Quivet(nullptr) {}
  // Logs the text and flags as "text #flags", then takes the next scripted answer from the front.
  // With no answers left it returns 7, the "no" of the cases below, so an unexpected question
  // shows up in `cajas` instead of blocking the test.
  int MessageBoxGPS(const char* texto, const char*, unsigned flags) override {
    cajas.push_back(std::string(texto ? texto : "") + " #" + std::to_string(flags));
    if (respuestas.empty()) return 7;
    const int r = respuestas.front();
    respuestas.erase(respuestas.begin());
    return r;
  }
  std::vector<std::string> cajas;
  std::vector<int> respuestas;
};

class VisorGuion : public TVisor_KartovelQuivet {
 public:
  // Counts the call and restarts nothing, so after a transfer the fleet control stays stopped and
  // both halves, the stop and the restart request, can be checked apart.
  void Reactiva_Movingmap_Comm() override { ++reactivado; }
  int reactivado = 0;
};

class Transferencias : public kt_test::ConDatums {
 protected:
  // The texts must be loaded before a test body runs, because the expected names and message boxes
  // are built from the same Idioma tables.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    // Document and view need each other: the view puts its downloads in `datos`, and the document
    // holds a pointer back to the view.
    visor.datos = &doc;
    doc.visor = &visor;
    Set_Dispositivo_Documento(&dispositivo);
    // Track names are checked against the files in this folder, so a temporary one keeps real
    // flights out of the numbering.
    config_global.Vuelos = kt_platform::FromSystemPath(carpeta.path()).c_str();
    config_global.Default_Naming_Track = 3;
    config_global.Default_Track_Format = 2;
    config_global.GravarTrack_MovingMap = false;
  }
  void TearDown() override {
    // The device is registered outside the fixture and would otherwise dangle once the fixture
    // goes. The document's pointer is cleared too, since members are destroyed in reverse order
    // and `visor` goes before `doc`.
    Set_Dispositivo_Documento(nullptr);
    doc.visor = nullptr;
    ConDatums::TearDown();
  }
  std::string Nombre_Track(int i) { return doc.vuelos.vuelos[i].nombre.c_str(); }

  kt_test::TempDir carpeta;
  DispositivoGuion dispositivo;
  DocumentoGuion doc;
  VisorGuion visor;
};

TEST_F(Transferencias, WaypointDownloadsNameTheUserFileWithACounter) {
  // The counter is static and survives from test to test, so the expectations are relative to its
  // value at the start.
  const int n = TVisor_KartovelQuivet::contador_balizas_descargadas;
  for (int i = 0; i < 2; ++i) {
    visor.BajarWaypoints();
    // The name carries the counter as it stood before the download: starting from n, the two files
    // end in n and n + 1, and the counter is left at n + 2.
    const std::string esperado = std::string(Idioma_Balizas[11]) + " " + std::to_string(n + i);
    EXPECT_EQ(std::string(doc.BalizasUserN()->nombre.c_str()), esperado);
    EXPECT_TRUE(doc.BalizasUserN()->Tiene_Flag(ELEM_SIN_FICHERO));
    EXPECT_EQ(doc.BalizasUserN()->Numero(), 1) << "the file is emptied first";
  }
  dispositivo.ok = false;
  visor.BajarWaypoints();
  EXPECT_EQ(TVisor_KartovelQuivet::contador_balizas_descargadas, n + 2) << "a failure counts nothing";
}

TEST_F(Transferencias, RoutesComeOnlyInTheNormalStateAndOnlyFromASuccessfulDownload) {
  visor.estado = ESTADO_EDITANDO_RUTA;
  visor.Bajar_Rutas();
  // Zero calls shows that the state is checked before the device is asked, not that a result was
  // thrown away.
  EXPECT_EQ(dispositivo.llamadas, 0);
  visor.estado = ESTADO_NORMAL;
  dispositivo.ok = false;
  visor.Bajar_Rutas();  // the routes made go (ASan would see them leak)
  EXPECT_EQ(doc.rutas.rutas.Numero(), 0);
  dispositivo.ok = true;
  visor.Bajar_Rutas();
  ASSERT_EQ(doc.rutas.rutas.Numero(), 2);
  EXPECT_TRUE(doc.rutas.rutas[0].Tiene_Flag(ELEM_MODIFICADO));
}

TEST_F(Transferencias, ARoutesWaypointSendsItsRouteAndTheMovingMapEndsAsItStarted) {
  auto* ruta = new TRuta(nullptr);
  ruta->nombre = "R1";
  auto* w = new TBaliza(ruta);
  ruta->Anyade(*w, -1, false);
  doc.rutas.Inserta(ruta, -1);
  TBalizas* usuario = doc.BalizasUserN();
  auto* suelta = new TBaliza(usuario);
  usuario->Anyade(*suelta, -1, false);

  // A waypoint belonging to a route sends the whole route. The loose one goes as a list of one,
  // and the user file also holds just that one, which is why the log shows "balizas 1" twice.
  visor.Click_Command_Popup_Waypoints_SendGPS(&ruta->Punto(0));
  visor.Click_Command_Popup_Waypoints_SendGPS(suelta);
  visor.Click_Command_Popup_Waypoints_SendGPS(usuario);
  visor.Poner_en_Hora();
  const std::vector<std::string> esperados = {"ruta R1", "balizas 1", "balizas 1", "hora"};
  EXPECT_EQ(dispositivo.enviados, esperados);
  EXPECT_EQ(visor.reactivado, 0) << "off before, off after";

  // The simulator is enough to make the control active, with no real receiver.
  doc.control_flota.Ini_Simulador();  // the moving map runs
  ASSERT_TRUE(doc.control_flota.EsActivo());
  visor.Poner_en_Hora();
  EXPECT_FALSE(doc.control_flota.EsActivo()) << "stopped for the transfer";
  EXPECT_EQ(visor.reactivado, 1) << "and restarted after it";
}

// --- downloaded tracks ---

// One downloaded track: `paradas` points standing at each end around 20
// moving 20 m/s, one a second from `desde` [s after 2024-10-07 10:00 UTC];
// a gap of 700 s after point `salto` when it is not negative.
struct Descarga {
  int paradas = 0;
  int moviendo = 20;
  double desde = 0;
  // Index of the last point before the gap; -1 matches no index, so the track has no gap.
  int salto = -1;
  bool registro_g = false;
  bool dif_propia = false;
  bool fechas_invalidas = false;
};

TVolGPS* Track_Descargado(const Descarga& d) {
  auto* t = new TVolGPS(nullptr);
  const int n = 2 * d.paradas + d.moviendo;
  double s = d.desde;
  for (int i = 0; i < n; ++i) {
    // Steps of 20 m travelled, held at both ends. With 10 standing and 20 moving, points 0 to 9
    // give 0, point 10 gives 1, point 29 gives 20, and points 30 to 39 stay at 20.
    const int k = std::clamp(i - d.paradas + 1, 0, d.moviendo);
    // The point after a gap starts a new piece, as the devices mark it.
    kt_test::Punto_Track(*t, k * 20 / kGrado, 0, 100, s).continua = (i - 1 == d.salto) ? 0 : 1;
    // With `salto` 35, point 35 is at 35 s and point 36 at 735 s.
    s += (i == d.salto) ? 700 : 1;
  }
  t->Recalculate();
  // Marks the track as a download; integration is expected to bring it back to 0.
  t->descargado = 1;
  if (d.registro_g) t->registro_g = "GABCDEF";
  if (d.dif_propia) t->Set_Dif_Horaria(TDifTemps(-7200.0));
  t->tiempos_invalidos = d.fechas_invalidas ? 1 : 0;
  return t;
}

TEST_F(Transferencias, DownloadedTracksAreKeptSplitTrimmedAndNamedAsTheUserSays) {
  const std::string dia = "2024-10-07-VNX-" + std::string(config_global.Default_IGC_Name.Copia().c_str());
  auto nombre = [&](int n) {
    // Exactly enough for two digits: "-01.IGC" is seven characters and the terminator.
    char b[8];
    std::snprintf(b, sizeof b, "-%02d.IGC", n);
    return dia + b;
  };
  // Same "text #flags" form that MessageBoxGPS logs, so the lists compare directly.
  const std::string invalidas = std::string(Idioma_Vuelos[224]) + " #64";
  const std::string separar = std::string(Idioma_Vuelos[53]) + " #4";
  const std::string recortar = std::string(Idioma_Vuelos[122]) + " #4";
  struct Caso {
    const char* legend;
    bool ok;
    std::vector<Descarga> descargas;
    std::function<void()> prepara;
    std::vector<int> respuestas;
    std::vector<std::string> cajas;
    std::vector<std::string> nombres;  // of the new open tracks, in order
    // The 40-point track with its gap after point 35 splits into points 0 to 35 and 36 to 39,
    // hence 36 and 4 when the trim is refused. When the split is refused, the trim leaves 22 of
    // the 40.
    std::vector<int> puntos;           // their point counts
  } casos[] = {
      {"a failed download adds nothing and asks nothing", false, {{}, {}}, {}, {}, {}, {}, {}},
      {"one day's tracks: the last downloaded is 1", true, {{0, 20, 0}, {0, 20, 3600}}, {}, {}, {},
       {nombre(1), nombre(2)}, {20, 20}},
      {"names taken by an open track and a file move on", true, {{0, 20, 0}},
       [&] {
         // The open track holds 01 and the empty file 02, so the download must become 03. The open
         // one also heads the expected lists, with 0 points, and is taken off them before
         // comparing.
         auto* abierto = new TVolGPS(nullptr);
         abierto->nombre = nombre(1).c_str();
         doc.vuelos.Anyade(abierto, -1);
         std::ofstream(carpeta.file(nombre(2)));
       },
       {}, {}, {nombre(1), nombre(3)}, {0, 20}},
      {"a one-point track is dropped", true, {{0, 1, 0}, {0, 20, 100}}, {}, {}, {}, {nombre(1)}, {20}},
      {"no to the split trims without a second question", true, {{10, 20, 0, 35}}, {}, {7}, {separar}, {nombre(1)},
       {22}},
      {"yes to the split asks the trim; no keeps the points", true, {{10, 20, 0, 35}}, {}, {6, 7},
       {separar, recortar}, {nombre(1), nombre(2)}, {36, 4}},
      {"a security record keeps its stops and asks nothing", true, {{10, 20, 0, -1, true}}, {}, {}, {}, {nombre(1)},
       {40}},
      {"the invalid-dates notice shows once, first", true,
       {{10, 20, 0, 35, false, false, true}, {0, 20, 9000, -1, false, false, true}}, {}, {7},
       {invalidas, separar}, {nombre(1), nombre(2)}, {20, 22}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // All cases share one fixture, so open tracks, logged boxes and files are cleared; a leftover
    // of any of them could shift the numbering or the comparison.
    doc.vuelos.vuelos.Vacia(true);
    doc.cajas.clear();
    std::filesystem::remove_all(carpeta.path());
    std::filesystem::create_directories(carpeta.path());
    if (c.prepara) c.prepara();
    const int antes = doc.vuelos.vuelos.Numero();
    VectorP<TVolGPS> descargados(1, 1, true);
    for (const Descarga& d : c.descargas) descargados.Inserta_En_VectorP(Track_Descargado(d), -1);
    // Replaces any answers left over from the previous case. Notices use up answers too: in the
    // last case the invalid-dates box takes the 7 and the split question gets the default 7.
    doc.respuestas = c.respuestas;
    visor.Integra_Tracks_Descargados(c.ok, descargados);
    EXPECT_EQ(descargados.Numero(), 0) << "the downloaded list is left empty";
    EXPECT_EQ(doc.cajas, c.cajas);
    std::vector<std::string> nombres;
    std::vector<int> puntos;
    for (int i = antes; i < doc.vuelos.vuelos.Numero(); ++i) {
      TVolGPS& t = doc.vuelos.vuelos[i];
      nombres.push_back(t.nombre.c_str());
      puntos.push_back(t.Numero_Puntos());
      EXPECT_TRUE(t.Tiene_Flag(ELEM_SIN_FICHERO));
      EXPECT_EQ(t.descargado, 0);
      EXPECT_TRUE(t.Tiene_Registro_G()) << "the security-record state of a download";
    }
    std::vector<std::string> esperados = c.nombres;
    std::vector<int> puntos_esperados = c.puntos;
    if (antes) {  // the open track that took a name is not new
      esperados.erase(esperados.begin());
      puntos_esperados.erase(puntos_esperados.begin());
    }
    EXPECT_EQ(nombres, esperados);
    EXPECT_EQ(puntos, puntos_esperados);
  }
}

TEST_F(Transferencias, AnOwnTimeOffsetIsKeptTheOthersTakeTheSystems) {
  VectorP<TVolGPS> descargados(1, 1, true);
  Descarga propia;
  propia.dif_propia = true;
  descargados.Inserta_En_VectorP(Track_Descargado(propia), -1);
  Descarga sistema;
  // An hour later than the first track, so the two do not overlap in time.
  sistema.desde = 3600;
  descargados.Inserta_En_VectorP(Track_Descargado(sistema), -1);
  visor.Integra_Tracks_Descargados(true, descargados);
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 2);
  // The working list runs from the last downloaded track.
  EXPECT_EQ(doc.vuelos.vuelos[0].dif_horaria.segundos, hora_local_global.segundos);
  EXPECT_EQ(doc.vuelos.vuelos[1].dif_horaria.segundos, -7200.0);
  EXPECT_TRUE(doc.vuelos.vuelos[0].tiene_dif_horaria);
}

TEST_F(Transferencias, ATrackDownloadIsShownWhileItRunsAndIntegratedAfter) {
  // Stays -1 if the callback never runs, which the check after the download would catch.
  int durante = -1;
  dispositivo.llena_tracks = [&](VectorP<TVolGPS>& tracks) {
    durante = doc.vuelos.vuelos.Numero();
    // Holds on the second download too, so the view's list must have been emptied after the first.
    ASSERT_EQ(tracks.Numero(), 1);
    EXPECT_EQ(tracks[0].descargado, 1);
    EXPECT_EQ(tracks[0].color, TColoresIG::F_LtRed().Word());
    for (int i = 0; i < 20; ++i) kt_test::Punto_Track(tracks[0], i * 20 / kGrado, 0, 100, i);
    tracks[0].Recalculate();
  };
  visor.BajarTrack();
  EXPECT_EQ(durante, 1) << "in the document while the download runs";
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_EQ(doc.vuelos.vuelos[0].Numero_Puntos(), 20);
  EXPECT_EQ(visor.tracks.Numero(), 0);
  // The callback still fills 20 points this time; only the device's answer differs.
  dispositivo.ok = false;
  visor.BajarTrack();
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1) << "a failed download adds nothing";
}

}  // namespace
