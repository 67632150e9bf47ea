// The main view's own paint (TVisor_KartovelQuivet::Pinta, as the window
// and the pages call it) while port threads add fixes of new mobiles: each
// new mobile inserts its track into the document on its port thread, and
// the paint walks the document's tracks and checks and draws the selected
// mobile. External control's NMEA sentences fed to the view, which writes
// the minute saves they ask for, while ports append their own. And the
// view's uses of the map index while a build refills it on another thread.
// Built and run under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "EncuentroHilos.hpp"
#include "TestSupport.hpp"
#include "base/SelectorArchivos.hpp"
#include "base/ValCampo.hpp"
#include "data/tracks/VolGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "gps/NMEAPty.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "movingmap/GrabacionPrueba.hpp"
#include "platform/Paths.hpp"
#include "platform/Reloj.hpp"
#include "platform/Window.hpp"
#include "services/Config.hpp"

namespace {

class ConcurrenciaPintaVisor : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    gravar_ = config_global.GravarTrack_MovingMap;
    config_global.GravarTrack_MovingMap = true;
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    visor.dc_propio.Set_Proyeccion(utm);
    visor.dc_propio.Centra_En(TPuntoCoord(2.17, 41.38), 0.05);
  }
  void TearDown() override {
    doc_->visor = nullptr;
    config_global.GravarTrack_MovingMap = gravar_;
    FlotaPrueba::TearDown();
  }

  kt_platform::VentanaHeadless ventana{240, 320};
  TVisor_KartovelQuivet visor;
  bool gravar_ = false;
};

}  // namespace

TEST_F(ConcurrenciaPintaVisor, TheViewsPaintWhilePortsAddMobiles) {
  ASSERT_TRUE(Flota().AnyadePuntos(0, Fix(2.17, 41.38)));
  visor.SetSelectedMovile(&Flota()[0]);
  constexpr int kPuertos = 2, kMoviles = 300;
  kt_test::EncuentroHilos encuentro(kPuertos);
  std::vector<std::thread> puertos;
  for (int p = 0; p < kPuertos; ++p) {
    puertos.emplace_back([&, p] {
      for (int i = 0; i < kMoviles; ++i) {
        encuentro.AntesDelFijo(i, kMoviles);
        const std::string nombre = "M" + std::to_string(p) + "-" + std::to_string(i);
        Flota().AnyadePuntos(p, Fix(2.17 + 0.001 * i, 41.38 + 0.001 * p, 100.0f, nombre.c_str()));
      }
      encuentro.PuertoTerminado();
    });
  }
  TDibIG imagen;
  while (encuentro.OtraVuelta()) {
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
    encuentro.VueltaHecha();
  }
  for (auto& h : puertos) h.join();
  EXPECT_EQ(visor.Get_Objeto_Seleccionado(), &Flota()[0]) << "the selected mobile stays selected";
  // Every mobile's track is in the document: the own receiver's and one
  // per named mobile.
  TBloqueoFlota guarda(Flota());
  EXPECT_EQ(Flota().Numero_Moviles(), 1 + kPuertos * kMoviles);
  EXPECT_EQ(doc_->vuelos.vuelos.Numero(), 1 + kPuertos * kMoviles);
}

namespace {

// The file chooser: runs the caller's filter over a list that names one
// indexed map twice, and is cancelled.
class SelectorFiltra : public TSelectorArchivos {
 public:
  SelectorFiltra() { Set_Selector_Archivos(this); }
  ~SelectorFiltra() override { Set_Selector_Archivos(nullptr); }
  bool Elige(ETipoArchivo, TStringNomFitx&, EModo_Get_Nombre_Archivo, const char*, Vector<TStringNomFitx>*,
             const char*, ESubtipoArchivo*, TFiltroArchivos filtro, TFileThumbPaint*, void* usuario,
             bool*) override {
    VectorP<TStringNomFitx> ficheros(4, 4, true);
    for (const char* n : {"x\\m0.imp", "y\\m0.imp", "z\\otro.imp"}) ficheros.Inserta_En_VectorP(new TStringNomFitx(n), -1);
    if (filtro) filtro(usuario, ficheros);
    ++filtrados;
    return false;
  }
  std::atomic<int> filtrados{0};
};

// A calibration text of a UTM map of 100 x 80 pixels, one pixel a metre,
// its top-left corner `este` metres east of 430000.
std::string Calibracion(int este) {
  const std::string x0 = std::to_string(430000 + este), x1 = std::to_string(430100 + este);
  return "Kartovel MAP File\r\n<Header>\r\nProjection=0\r\nCoordinates=0\r\nDatum=WGS 84\r\n</Header>\r\n"
         "<Map>\r\nBitmap=i.bmp\r\nBitmapWidth=100\r\nBitmapHeight=80\r\n</Map>\r\n<Calibration>\r\n"
         "P0=0,0,31T," + x0 + ",4582000\r\nP1=100,0,31T," + x1 + ",4582000\r\nP2=0,80,31T," + x0 +
         ",4581920\r\n</Calibration>\r\n";
}

}  // namespace

// The map index rebuilt on another thread (as the slow-task runner does)
// while the view paints a selected index entry, the open choosers filter
// their files through the index, field 831 reads its memory and the
// element list lists its maps.
TEST_F(ConcurrenciaPintaVisor, TheIndexRebuiltWhileTheViewUsesIt) {
  TIndiceMapas* ix = doc_->indice_mapas;
  ASSERT_NE(ix, nullptr);
  const std::string mapas = dir_.file("mapas");
  std::filesystem::create_directories(mapas);
  for (int i = 0; i < 6; ++i) kt_test::WriteFile(mapas + "/m" + std::to_string(i) + ".imp", Calibracion(100 * i));
  VectorP<DString> carpetas(1, 1, true);
  carpetas.Inserta_En_VectorP(new DString(kt_platform::FromSystemPath(mapas).c_str()), -1);
  ix->carpetas_prueba = &carpetas;
  ix->Crea_Indice(nullptr, true);
  {
    TUsoIndiceMapas uso(ix);
    ASSERT_TRUE(uso.Libre());
    ASSERT_EQ(ix->mapas.Numero(), 6);
  }
  visor.indice_mapas = ix;
  const bool recuadros = config_global.Pintar_RecuadrosMapas;
  config_global.Pintar_RecuadrosMapas = true;
  SelectorFiltra selector;
  constexpr int kConstrucciones = 4;
  kt_test::EncuentroHilos encuentro(1);
  // Passes of the view that found the index free and selected an entry.
  std::atomic<int> libres{0};
  std::thread constructor([&] {
    for (int i = 0; i < kConstrucciones; ++i) {
      encuentro.AntesDelFijo(i, kConstrucciones);
      ix->Crea_Indice(nullptr, true);
      // A hand change between the builds, as the view makes.
      ix->Anyade_Chart_Lista_Marcos(TStringNomFitx(kt_platform::FromSystemPath(mapas + "/m1.imp").c_str()));
      // After the first build, the next waits until the view has found the
      // index free once (on a loaded machine every pass could otherwise
      // start during a build), at most the meeting's deadline.
      if (i == 0) {
        const auto limite = std::chrono::steady_clock::now() + kt_test::EncuentroHilos::kPlazoPorDefecto;
        while (libres == 0 && std::chrono::steady_clock::now() < limite)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    encuentro.PuertoTerminado();
  });
  TDibIG imagen;
  while (encuentro.OtraVuelta()) {
    {
      TUsoIndiceMapas uso(ix);
      if (uso.Libre() && ix->mapas.Numero() > 0) {
        visor.seleccionado = &ix->mapas[0];
        ++libres;
      }
    }
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
    visor.Click_Command_Mapas_Abrir();
    visor.FileOpen(nullptr);
    TValCampo v;
    visor.Retorna_Val_Campo_Global(831, v, true, false);
    VectorP<TElementoGPS> lista(10, 10, false);
    visor.Get_Lista_Elems(0, lista);
    encuentro.VueltaHecha();
  }
  constructor.join();
  config_global.Pintar_RecuadrosMapas = recuadros;
  EXPECT_GT(libres.load(), 0);
  EXPECT_GE(selector.filtrados.load(), 2 * 2);
  // After the last build the index holds the six maps again, and a kept
  // selection of an entry of an earlier build is dropped at the next paint.
  visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
  visor.Pinta();
  visor.dc_propio.EndPaintDib(imagen);
  TUsoIndiceMapas uso(ix);
  ASSERT_TRUE(uso.Libre());
  EXPECT_EQ(ix->mapas.Numero(), 6);
  ix->carpetas_prueba = nullptr;
}

namespace {

// The recording track of the mobile with that identifier ("" the own
// one); under the fleet lock.
TVolGPS* Track(TControlFlota& f, const char* identificador) {
  for (int i = 0; i < f.TieneHijos(); i++)
    if (std::strcmp(f[i].identificador.c_str(), identificador) == 0) return f[i].vuelo;
  return nullptr;
}

// An RMC sentence of a receiver at 41°22.8' N 2°10.2' E plus `norte`
// minutes of latitude, at `t`.
std::string RMC(const TTempsUTC& t, double norte) {
  char cuerpo[96];
  std::snprintf(cuerpo, sizeof cuerpo, "GPRMC,%02d%02d%02d.00,A,41%06.3f,N,00210.200,E,0.0,0.0,%02d%02d%02d,,",
                t.hora, t.minuto, static_cast<int>(t.segundos), 22.8 + norte, t.dia, t.mes, t.anyo % 100);
  return kt_test::Sentencia(cuerpo);
}

}  // namespace

// External control's sentences fed on the user-interface thread, which
// paints between them, while two ports record mobiles of their own. The
// device clock goes 61 s on before every sentence, so that every fix of
// each mobile asks for a minute save: the view writes the sentences' ones,
// each port its own, all with the fleet lock free (a save takes its own
// track's file lock, never under the fleet lock: ThreadSanitizer sees the
// order of every pair). Every track file holds every point that its
// recording dropped from memory.
TEST_F(ConcurrenciaPintaVisor, NmeaSentencesSavedWhilePortsAppendAndTheViewPaints) {
  kt_test::AjustesGrabacion ajustes(dir_.path(), 2);
  const TTempsUTC inicio(2024, 10, 7, 10, 0, 0);
  auto reloj_dispositivo = [](const TTempsUTC& t) {
    kt_platform::Fija_Hora_UTC({t.anyo, t.mes, t.dia, t.hora, t.minuto, static_cast<int>(t.segundos), 0});
  };
  reloj_dispositivo(inicio);
  constexpr int kSentencias = 150, kPuertos = 2, kFixes = 600;
  const char* const nombres[kPuertos] = {"P1", "P2"};
  kt_test::HistoriaGrabacion historias[kPuertos];
  kt_test::EncuentroHilos encuentro(kPuertos);
  std::vector<std::thread> puertos;
  for (int p = 0; p < kPuertos; ++p) {
    puertos.emplace_back([&, p] {
      for (int i = 0; i < kFixes; ++i) {
        encuentro.AntesDelFijo(i, kFixes);
        Flota().AnyadePuntos(p + 1, Fix(2.18 + 0.01 * p, 41.38 + 0.00001 * i, 100.0f, nombres[p]));
        TBloqueoFlota guarda(Flota());
        if (TVolGPS* t = Track(Flota(), nombres[p])) historias[p].Mira(*t);
      }
      encuentro.PuertoTerminado();
    });
  }
  kt_test::HistoriaGrabacion propia;
  TDibIG imagen;
  int k = 0;
  while (k < kSentencias || encuentro.OtraVuelta()) {
    if (k < kSentencias) {
      const TTempsUTC t = inicio + TDifTemps(61.0 * k);
      reloj_dispositivo(t);
      visor.LeeNuevoPunto_NMEA(RMC(t, 0.005 * k).c_str());
      k++;
      TBloqueoFlota guarda(Flota());
      if (TVolGPS* t_propio = Track(Flota(), "")) propia.Mira(*t_propio);
    }
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
    encuentro.VueltaHecha();
  }
  for (auto& h : puertos) h.join();

  TBloqueoFlota guarda(Flota());
  TVolGPS* t_propio = Track(Flota(), "");
  ASSERT_NE(nullptr, t_propio);
  EXPECT_GT(propia.Numero(), kSentencias - 10u) << "a point for each sentence";
  EXPECT_GT(propia.Eliminados(), kSentencias / 2) << "the sentences' track was never cut in memory";
  propia.Comprueba_Fichero(*t_propio);
  for (int p = 0; p < kPuertos; ++p) {
    SCOPED_TRACE(nombres[p]);
    TVolGPS* t = Track(Flota(), nombres[p]);
    ASSERT_NE(nullptr, t);
    historias[p].Comprueba_Fichero(*t);
  }
}
