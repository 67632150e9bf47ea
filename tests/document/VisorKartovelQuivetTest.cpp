// The handheld main view: the paint guard, the paint stopwatch on a fake
// clock (slow flags), the horizon at 96 and 192 dpi, the mode banner, the
// command-state message, field 831, the state changes, and what goes to the
// engine dialogs (properties, photos, the overview window) and the sound
// thread.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../maps/raster/AjusteConfig.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "ImagenPrueba.hpp"
#include "base/DString.hpp"
#include "base/ValCampo.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "document/EstadoBoton.hpp"
#include "services/KartovelEngineInterface.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/ColorIG.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/raster/Relieve.hpp"
#include "geodesy/EProyeccion.hpp"
#include "base/SelectorArchivos.hpp"
#include "platform/DeviceContext.hpp"
#include "platform/ImageFile.hpp"
#include "platform/Paths.hpp"
#include "platform/PixelAccess.hpp"
#include "platform/Sonido.hpp"
#include "base/MonitorProc.hpp"
#include "platform/Window.hpp"
#include "TestSupport.hpp"
#include "services/Config.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/routes/Ruta.hpp"
#include <filesystem>
#include <fstream>

namespace {

// A view whose paint can be spied on and re-entered.
class VisorEspia : public TVisor_KartovelQuivet {
 public:
  // Counting comes first, so a paint that is re-entered or throws is still counted. The tests read
  // `pintados` as the number of paints that got past the guard in Repintate.
  void Pinta() override {
    ++pintados;
    // `reentra` stays true during the nested call, so the guard alone ends the chain: a Repintate
    // that let this call through would reach Pinta again and recurse without end.
    if (reentra) Repintate(ventana_principal->GetDC(), nullptr);
    // An int is thrown, not a std::exception, so a handler for std::exception alone would not stop
    // it.
    if (lanza) throw 1;
    TVisor_KartovelQuivet::Pinta();
  }
  int pintados = 0;
  bool reentra = false;
  bool lanza = false;
};

// Headless fixture: a 240 x 320 window, a document and a spied view that point at each other.
// Tests change public fields of the view and its context directly, call one method and read back
// the fields, the window's message queue or the pixels.
class VisorQuivet : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  // The view and the document are linked in both directions before Init, so Init already runs on a
  // view that has its document.
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
  }
  void TearDown() override {
    // The view is declared after the document and so is destroyed before it. Cutting this pointer
    // first keeps the document from holding the address of a destroyed view.
    doc.visor = nullptr;
    ConDatums::TearDown();
  }

  // Paints `pinta` on the view's own context into a white 240 x 320 bitmap.
  void Pinta_En_Dib(const std::function<void()>& pinta) {
    // The bitmap is cleared to white before `pinta` runs, which is what lets Blanco tell painted
    // pixels from untouched ones. The picture reaches `imagen` at EndPaintDib, so pixel checks
    // belong after this helper returns, not inside the callback.
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.dc_propio.Clear(TColoresIG::F_White());
    pinta();
    visor.dc_propio.EndPaintDib(imagen);
  }
  // Both colours are compared in their 16-bit form: a pixel counts as blank when that form equals
  // white's, even if its full colour is slightly off.
  bool Blanco(int x, int y) const { return imagen.GetPixel(x, y).Col16bits() == TColoresIG::F_White().Col16bits(); }

  // The order of declaration matters: members are destroyed in reverse, so the view goes before
  // the document and the window whose addresses it was given.
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  VisorEspia visor;
  TDibIG imagen;
};

TEST_F(VisorQuivet, TheViewIsElementTwentyFourWithTheDefaultProfileBesideTheProgram) {
  EXPECT_EQ(visor.tipo, TIPO_VISOR);
  EXPECT_TRUE(visor.Tiene_Flag(ELEM_VISIBLE));
  EXPECT_FALSE(visor.Tiene_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO));
  EXPECT_EQ(visor.estado, ESTADO_NORMAL);
  EXPECT_TRUE(visor.titulos);
  const DString nombre(visor.fichero_perfil.c_str());
  EXPECT_NE(nombre.strstr("default.cjt"), -1) << nombre.c_str();
  // sizeof counts the closing NUL, so the right side is 12 - 1 = 11, the length of the bare name.
  // A longer string means that something, such as a folder, stands before it.
  EXPECT_GT(nombre.strlen(), static_cast<int>(sizeof "default.cjt") - 1);
  // `dc` is seen as the base type, so the own context is cast to that base before the addresses
  // are compared. Since they are one object, what the other tests set on `dc_propio` is what code
  // drawing through `dc` sees.
  EXPECT_EQ(&visor.dc, static_cast<IDC_Kartovel*>(&visor.dc_propio));
}

// Fixes repaint the view only while no engine dialog is in front of it:
// the dialogs' owner window is then the main window recorded at start-up,
// or the view's own when none is.
TEST_F(VisorQuivet, TheViewIsVisibleOnlyWhileNoEngineDialogIsInFront) {
  // The owner window is global state shared with the other tests, so it is kept here and put back
  // on the last line. The checks between are EXPECTs, which do not leave the test early.
  const void* antes = Ventana_Padre_Dialogos();
  Set_Ventana_Padre_Dialogos(Ventana_Mensajes() ? Ventana_Mensajes() : &ventana);
  EXPECT_TRUE(visor.IsVantoVisible());
  EXPECT_TRUE(visor.Visor_Visible());
  // The address of a local int stands for a dialog: all that matters is that it differs from the
  // main window's.
  int dialogo = 0;
  {
    // The inner block bounds the life of this object. The check after the block expects the view
    // to be visible again, so leaving the scope has to give the former owner back.
    TPropietarioDialogos delante(&dialogo);
    EXPECT_FALSE(visor.IsVantoVisible());
    EXPECT_FALSE(visor.Visor_Visible());
    EXPECT_FALSE(visor.MsgTiempoReal(4, 0)) << "no repaint under a dialog";
  }
  EXPECT_TRUE(visor.Visor_Visible());
  Set_Ventana_Padre_Dialogos(const_cast<void*>(antes));
}

TEST_F(VisorQuivet, ARepaintInsideAPaintReturnsAtOnceAndAnExceptionEndsOnlyThatPaint) {
  visor.reentra = true;
  visor.Repintate(ventana.GetDC(), nullptr);
  // One paint, not two: the call made from inside Pinta came back before reaching Pinta again.
  EXPECT_EQ(visor.pintados, 1);
  EXPECT_FALSE(TVisor_KartovelQuivet::pintando);

  visor.reentra = false;
  // The throw happens inside Pinta, after the guard was raised. Repintate has to catch it, or it
  // would leave the test body, and has to lower the guard on that path too.
  visor.lanza = true;
  visor.Repintate(ventana.GetDC(), nullptr);
  EXPECT_EQ(visor.pintados, 2);
  EXPECT_FALSE(TVisor_KartovelQuivet::pintando);
  visor.lanza = false;
  // An ordinary paint after the failed one is the real proof: with the guard still up, Repintate
  // would return at once and the count would stay at 2.
  visor.Repintate(ventana.GetDC(), nullptr);
  EXPECT_EQ(visor.pintados, 3);
}

TEST_F(VisorQuivet, ThePixelFactorFollowsTheScreenDpiAndARectangleMakesAPartialPaint) {
  kt_platform::ContextoDispositivo* hdc = ventana.GetDC();
  // The factor is cut down, not rounded: 150 / 96 is about 1.56 and still gives 1, while 192 / 96
  // gives 2 and 288 / 96 gives 3.
  const struct {
    int ppi, factor;
  } casos[] = {{96, 1}, {150, 1}, {192, 2}, {288, 3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ppi);
    hdc->PonPixelesPorPulgada(c.ppi);
    visor.Repintate(hdc, nullptr);
    EXPECT_EQ(visor.dc_propio.multiplicador, c.factor);
    EXPECT_FALSE(visor.dc_propio.pintado_parcial);
  }
  // The same rectangle has to arrive in both `rect_pintado` and `rect_actualizar`; one different
  // edge of each is sampled, left 10 and bottom 40.
  const TRectIG r(10, 20, 30, 40);
  visor.Repintate(hdc, &r);
  EXPECT_TRUE(visor.dc_propio.pintado_parcial);
  EXPECT_EQ(visor.dc_propio.rect_pintado.left, 10);
  EXPECT_EQ(visor.dc_propio.rect_actualizar.bottom, 40);
  EXPECT_TRUE(visor.pintado_una_vez);
}

TEST_F(VisorQuivet, ASlowPaintSetsTheContextFlagFromHalfASecondAndTheViewFlagFromEightTenths) {
  // 600 ms lies between the two limits and sets the context's flag alone; 900 ms passes both. The
  // 200 ms case comes last on purpose of order: it follows a slow paint, so it shows that both
  // flags are cleared again.
  const struct {
    uint32_t ms;
    bool contexto, vista;
  } casos[] = {{100, false, false}, {600, true, false}, {900, true, true}, {200, false, false}};
  uint32_t ahora = 0;
  bool primera = true;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ms);
    // This start is 256 ms before the 32-bit tick returns to zero. The 600 ms paint therefore ends
    // on tick 344 and the 900 ms one on 644, and the duration comes out right only with an
    // unsigned difference; the 100 and 200 ms paints end before the wrap.
    ahora = 0xFFFFFF00u;  // the tick wraps during the paint
    primera = true;
    // The first reading gives the start tick and then moves the clock on by `ms`; later readings
    // all give the end tick, however many the paint takes. The function keeps references to
    // `ahora` and `primera`, so the view must not paint with it once this test body has ended.
    visor.reloj_ms = [&ahora, &primera, ms = c.ms] {
      const uint32_t t = ahora;
      if (primera) ahora += ms;
      primera = false;
      return t;
    };
    visor.Repintate(ventana.GetDC(), nullptr);
    EXPECT_EQ(visor.dc_propio.pintado_lento, c.contexto);
    EXPECT_EQ(visor.pintado_lento, c.vista);
    EXPECT_NEAR(visor.duracion_pintado, c.ms * 0.001, 1e-9);
    // `ahora` already holds the end tick here, so the view is expected to record when the paint
    // finished, in seconds: 0.344 for the 600 ms case.
    EXPECT_NEAR(visor.tick_pintado, ahora * 0.001, 1e-6);
  }
  // While the view moves the flags stay as they were.
  visor.pintado_lento = true;
  // `primera` is false by now, so this paint measures 0 ms. Without `moviendo` such a quick paint
  // would clear the flag, as the 200 ms case did, so finding it still set shows that it was left
  // alone.
  visor.dc_propio.moviendo = true;
  visor.Repintate(ventana.GetDC(), nullptr);
  EXPECT_TRUE(visor.pintado_lento);
}

TEST_F(VisorQuivet, TheHorizonFadesOverFifteenLinesAtOneAndThirtyOneAtTwo) {
  const struct {
    int factor, lineas;
  } casos[] = {{1, 15}, {2, 31}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.factor);
    Pinta_En_Dib([&] {
      visor.dc_propio.multiplicador = c.factor;
      visor.dc_propio.perspectiva = true;
      visor.dc_propio.y_horizonte = 100;
      visor.Pinta_Horizonte(visor.dc_propio);
    });
    // The sky down to the horizon, then the fading lines, then nothing.
    EXPECT_FALSE(Blanco(120, 0));
    EXPECT_FALSE(Blanco(120, 99));
    // One column is sampled. With factor 1 the painted rows from 100 down number 15, row 114 is
    // the last and row 115 is white; with factor 2 the last is row 130. Checking the count and
    // both sides of the edge catches a fade that is shifted as well as one of the wrong length.
    int pintadas = 0;
    for (int y = 100; y < 320; ++y) pintadas += !Blanco(120, y);
    EXPECT_EQ(pintadas, c.lineas);
    EXPECT_FALSE(Blanco(120, 100 + c.lineas - 1));
    EXPECT_TRUE(Blanco(120, 100 + c.lineas));
  }
  // Without perspective nothing is painted.
  Pinta_En_Dib([&] {
    visor.dc_propio.perspectiva = false;
    visor.Pinta_Horizonte(visor.dc_propio);
  });
  // Row 0 was sky in the cases above, so white here means that the sky is left out too, not just
  // the fading lines.
  EXPECT_TRUE(Blanco(120, 0));
}

TEST_F(VisorQuivet, StateOneShowsTheBannerAtTheTopLeftAndStateZeroNothing) {
  // The banner does not follow from the state being other than normal: ESTADO_BUSCA_OBJETO is not
  // normal either and shows none. A new state needs its own decision.
  const struct {
    EEstadoVisor2D estado;
    bool banner;
  } casos[] = {{ESTADO_CREANDO_WPTS, true}, {ESTADO_NORMAL, false}, {ESTADO_EDITANDO, true}, {ESTADO_BUSCA_OBJETO, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    visor.estado = c.estado;
    Pinta_En_Dib([&] { visor.Repinta_Modo(visor.dc_propio); });
    // The top 30 rows are counted for both outcomes, so a state without a banner must leave that
    // whole strip white, not just the corner.
    int pintados = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 240; ++x) pintados += !Blanco(x, y);
    EXPECT_EQ(pintados > 0, c.banner);
    if (c.banner) {
      EXPECT_FALSE(Blanco(0, 0));  // the opaque background starts at the corner
      EXPECT_TRUE(Blanco(0, 60));
    }
  }
}

TEST_F(VisorQuivet, CommandStatesArePostedAsMessage6102AndStateFiveResetsTheView) {
  kt_platform::MensajeVentana m;
  // Messages posted earlier are taken out first; otherwise the one read after Actu_Checks_Global
  // could be left over from the set-up.
  while (ventana.PeekMessage(m, true)) {
  }
  visor.Actu_Checks_Global();
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  EXPECT_EQ(m.mensaje, 6102u);
  EXPECT_EQ(m.wParam, 0u);
  EXPECT_EQ(m.lParam, 0);

  // These three fields are moved away from the values that the state change must give them (100, 0
  // and false), so a reset that did nothing would show.
  visor.pluma_doble = 3.0;
  visor.pluma_palabra = 7;
  visor.dc_propio.perspectiva = true;
  visor.SetEstado(ESTADO_ELIGE_POSICION);
  EXPECT_TRUE(visor.ModoChoosePosMap());
  EXPECT_FALSE(visor.Esta_Editando_Ruta());
  EXPECT_EQ(visor.pluma_doble, 100.0);
  EXPECT_EQ(visor.pluma_palabra, 0);
  EXPECT_FALSE(visor.dc_propio.perspectiva);
  // The heading is reset to 0.01, not to 0, hence a tolerance tight enough to tell the two apart.
  EXPECT_NEAR(visor.dc_propio.rumbo, 0.01, 1e-12);
  // The whole queue is read and a 6102 is accepted at any place in it, since the state change may
  // post other messages as well. This also leaves the queue empty.
  bool posteado = false;
  while (ventana.PeekMessage(m, true)) posteado |= m.mensaje == 6102u;
  EXPECT_TRUE(posteado);

  visor.SetEstado(ESTADO_EDITANDO_RUTA);
  EXPECT_TRUE(visor.Esta_Editando_Ruta());
  visor.Set_Estado_Normal();
  EXPECT_EQ(visor.estado, ESTADO_NORMAL);
}

TEST_F(VisorQuivet, Field831AnswersTheMapListMemoryInKilobytesAndOthersFalse) {
  TIndiceMapas indice;
  visor.indice_mapas = &indice;
  TValCampo v;
  // The old text makes both answers visible: field 831 has to replace it, and the unknown field
  // 830 has to empty it as well as return false, so a caller cannot show a stale value.
  v.texto = "old";
  ASSERT_TRUE(visor.Retorna_Val_Campo_Global(static_cast<TEnumCampo>(831), v, true, true));
  char esperado[32];
  // The kilobyte here is 1000, not 1024, and the unsigned division drops the rest: 1999 would be
  // written as "1 kB".
  std::snprintf(esperado, sizeof esperado, "%u kB", indice.Memoria_Total_Lista_Mapas() / 1000u);
  EXPECT_STREQ(v.texto.c_str(), esperado);
  v.texto = "old";
  EXPECT_FALSE(visor.Retorna_Val_Campo_Global(static_cast<TEnumCampo>(830), v, true, true));
  EXPECT_STREQ(v.texto.c_str(), "");
}

TEST_F(VisorQuivet, ThePhotoCallbackShowsAndHides) {
  // The callback captures nothing, so it reaches this list as a static. Being static, the list
  // outlives the test, and clearing it keeps a repeated run from seeing old entries.
  static std::vector<int> llamadas;
  llamadas.clear();
  visor.SetCallbackFotoViews(
      [](uintptr_t u, const TStringNomFitx&, const char*, int mostrar) {
        // User value and show flag are packed into one number: 4 * 10 + 1 = 41 for showing and 4 *
        // 10 + 0 = 40 for hiding. One comparison thus checks both, and the order of the calls.
        llamadas.push_back(static_cast<int>(u) * 10 + mostrar);
        return true;
      },
      4);
  visor.Ejecuta_Visor_Fotos_Contenedor(TStringNomFitx("a.jpg"), "t");
  visor.Oculta_Visor_Fotos_Contenedor();
  EXPECT_EQ(llamadas, (std::vector<int>{41, 40}));
}

// Engine dialogs that record the properties and photo requests and show
// an overview window of a given size.
class DialogosVista : public TDialogosMotor {
 public:
  // Creating the object makes it the engine's dialogs, and destroying it sets none rather than the
  // former ones. Two of these must not overlap: the end of one would remove the other.
  DialogosVista() { Set_Dialogos_Motor(this); }
  ~DialogosVista() override { Set_Dialogos_Motor(nullptr); }
  bool Ejecuta_Dlg_Propiedades(TElementoGPS* e) override {
    propiedades.push_back(e);
    return true;
  }
  void Ejecuta_Dlg_Visor_Fotos(const TStringNomFitx& f) override { fotos.push_back(f.c_str()); }
  bool Vista_Total_Visible() override { return visible; }
  void Vista_Total_Rect_Cliente(TRectIG& r) override { r = TRectIG(0, 0, 120, 120); }
  // The last rectangles are kept beside the count, so a test can check both how often the overview
  // was repainted and with what geometry.
  void Vista_Total_Repintate(const TRectIG& a, const TRectIG& v) override {
    ++repintados;
    area = a;
    vista = v;
  }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  std::vector<TElementoGPS*> propiedades;
  std::vector<std::string> fotos;
  bool visible = false;
  int repintados = 0;
  TRectIG area, vista;
};

TEST_F(VisorQuivet, PropertiesPhotosAndTheOverviewGoToTheEngineDialogs) {
  DialogosVista dialogos;
  TRuta ruta(nullptr);
  EXPECT_TRUE(visor.Muestra_Propiedades(&ruta));
  // The comparison is by address: the dialog has to get the very element passed in, not a copy.
  EXPECT_EQ(dialogos.propiedades, (std::vector<TElementoGPS*>{&ruta}));

  // Without the application's viewer the engine's shows the photo.
  visor.SetCallbackFotoViews(nullptr, 0);
  visor.Ejecuta_Visor_Fotos_Contenedor(TStringNomFitx("a.jpg"), "t");
  EXPECT_EQ(dialogos.fotos, (std::vector<std::string>{"a.jpg"}));

  // The overview window is repainted only while shown and asked for.
  // A mapped area of 400 x 200 with the view at (100, 50)-(200, 100): in a
  // 120 x 120 window the area takes 120 x 60.
  visor.dc_propio.zona_total = TRectIG(0, 0, 400, 200);
  visor.dc_propio.rect_vista = TRectIG(100, 50, 200, 100);
  const bool antes = config_global.Ver_Mapa_Miniatura;
  struct {
    bool ajuste, visible;
    int repintados;
  } casos[] = {{false, true, 0}, {true, false, 0}, {true, true, 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.ajuste << c.visible);
    config_global.Ver_Mapa_Miniatura = c.ajuste;
    dialogos.visible = c.visible;
    dialogos.repintados = 0;
    visor.Repinta_Ventana_Miniatura();
    EXPECT_EQ(dialogos.repintados, c.repintados);
  }
  config_global.Ver_Mapa_Miniatura = antes;
  auto texto = [](const TRectIG& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  };
  EXPECT_EQ(texto(dialogos.area), "0,0,120,60");
  // The scale is the smaller of 120 / 400 = 0.3 and 120 / 200 = 0.6. With 0.3 the view's edges
  // 100, 50, 200 and 100 become 30, 15, 60 and 30.
  EXPECT_EQ(texto(dialogos.vista), "30,15,60,30");
  EXPECT_EQ(texto(visor.rect_miniatura), "0,0,120,60");
}

// A player that records what it is asked to play.
class OidoFalso : public kt_platform::ReproductorSonido {
 public:
  // Installing returns the player used until now, and the destructor gives it back, so the
  // replacement lasts just as long as this object.
  OidoFalso() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~OidoFalso() override { kt_platform::Instala_Reproductor(antes_); }
  // The sound thread calls this while the test thread polls Oidos, so both take the mutex. Oidos
  // returns a copy, which the test can read after the lock is released.
  void Reproduce(const char* fichero) override {
    std::lock_guard<std::mutex> g(m_);
    oidos_.push_back(fichero);
  }
  void Pitido() override {}
  std::vector<std::string> Oidos() {
    std::lock_guard<std::mutex> g(m_);
    return oidos_;
  }

 private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::vector<std::string> oidos_;
};

TEST_F(VisorQuivet, ASoundGoesToTheSoundThreadAndPlaysOnce) {
  kt_test::TempDir dir;
  std::ofstream(dir.file("aviso.wav")) << "RIFF";
  OidoFalso oido;
  visor.PlaySoundW(TStringNomFitx(kt_platform::FromSystemPath(dir.file("aviso.wav")).c_str()));
  // Polls for at most 500 * 2 ms, about a second, and stops at the first sound. The fixed 50 ms
  // afterwards give a wrong second playback time to arrive before the list is compared.
  for (int i = 0; i < 500 && oido.Oidos().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(oido.Oidos(), (std::vector<std::string>{dir.file("aviso.wav")}));
}

TEST_F(VisorQuivet, StartUpOpensThePathOrElseTheSavedProfileWhichIsThenDeleted) {
  kt_test::TempDir dir;
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  const bool antes = config_global.Cargar_Ultimos_Objetos;
  // Binary mode keeps the line ends as the CR LF written here on any platform. The unnamed stream
  // is closed at the end of this statement, so the profile is complete on disk before the view
  // reads it.
  std::ofstream(dir.file("default.cjt"), std::ios::binary) << "VOID\r\n1\r\n" << plt << "\r\n0\r\n";
  visor.fichero_perfil = kt_platform::FromSystemPath(dir.file("default.cjt")).c_str();

  // With the setting off, a path that opens nothing must leave the profile both unread and on
  // disk; the next call uses the same path, so the setting makes the difference.
  config_global.Cargar_Ultimos_Objetos = false;
  visor.Carga_AutoOpen("/x");
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("default.cjt")));

  config_global.Cargar_Ultimos_Objetos = true;
  visor.Carga_AutoOpen("/x");
  // Put back before the ASSERT below, because a failing ASSERT returns from the test and would
  // leave the setting changed for later tests.
  config_global.Cargar_Ultimos_Objetos = antes;
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_STREQ(doc.vuelos.vuelos[0].nombre.c_str(), plt.c_str());
  EXPECT_FALSE(std::filesystem::exists(dir.file("default.cjt")));

  // A path opens its file, and the command states are refreshed.
  doc.vuelos.Vacia();
  kt_platform::MensajeVentana m;
  while (ventana.PeekMessage(m, true)) {
  }
  visor.Carga_AutoOpen(plt.c_str());
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  ASSERT_TRUE(ventana.PeekMessage(m, true));
  EXPECT_EQ(m.mensaje, 6102u);
}

// The window's picture as PNG beside the test, compared with the golden
// picture tests/data/<relativo> (KARTOVEL_REGENERA_DORADAS=1 writes it); at
// most `tolerancia` pixels may differ.
void Compara_Con_Dorada(const kt_platform::VentanaHeadless& v, const std::string& relativo, int tolerancia) {
  const kt_platform::PixelBuffer& b = v.FrameBuffer();
  auto rgb = [&](int x, int y) { return kt_platform::LeeColor(b, x, y) & 0xFFFFFFu; };
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string nombre = relativo.substr(relativo.find_last_of('/') + 1);
  kt_test::EscribePNG(nombre, b.width, b.height, rgb);
  const std::string dorada = kt_test::DataPath(relativo);
  // With the variable set the golden file is overwritten and then read back below, so that run
  // compares the picture with itself and says nothing about a change in the drawing.
  if (std::getenv("KARTOVEL_REGENERA_DORADAS")) kt_test::EscribePNG(dorada, b.width, b.height, rgb);
  const std::string bytes = kt_test::ReadFile(dorada);
  kt_platform::ImagenDecodificada img;
  std::string error;
  ASSERT_TRUE(kt_platform::DecodificaImagen(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error))
      << error;
  // Equal sizes are required before the loop, since the decoded pixels are indexed with the
  // window's own width and height.
  ASSERT_EQ(img.ancho, b.width);
  ASSERT_EQ(img.alto, b.height);
  int distintos = 0, pintados = 0;
  for (int y = 0; y < b.height; y++) {
    for (int x = 0; x < b.width; x++) {
      // The decoded pixel: blue, green, red.
      const uint8_t* p = &img.pixeles[static_cast<size_t>((y * b.width + x) * img.bits / 8)];
      // The decoded colour is assembled with red in the low byte and blue in the third, then
      // passed through the window's own quantisation. Without that step, a window of lower colour
      // depth would differ from the golden picture by rounding alone.
      const uint32_t c = rgb(x, y);
      const uint32_t d = kt_platform::CuantizaColor(b, p[2] | p[1] << 8 | p[0] << 16) & 0xFFFFFFu;
      distintos += c != d;
      pintados += c != 0xFFFFFFu;
    }
  }
  // Two blank pictures would agree perfectly; asking for more than 500 pixels that are not white
  // rules that out.
  EXPECT_GT(pintados, 500) << "the data were painted";
  EXPECT_LE(distintos, tolerancia) << "pixels differing from " << dorada << " (see " << nombre << ")";
}

TEST_F(VisorQuivet, ATrackARouteAndAWaypointFilePaintAsTheGoldenImagesAt96And192Dpi) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  const std::string wpt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel.wpt"));
  TMonitorProc monitor;
  TVolGPS* track = visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor);
  ASSERT_NE(track, nullptr);
  TRuta* ruta = doc.Convierte_Track_a_Ruta(*track, 6, 0.0);
  ASSERT_NE(ruta, nullptr);
  EXPECT_GT(ruta->Numero_Balizas(), 1);
  ASSERT_NE(visor.Abre_Balizas(wpt.c_str()), nullptr);
  // The fit is made once, before the loop, so both resolutions paint the same place and differ in
  // the drawing's pixel factor: 1 at 96 dpi and 2 at 192.
  visor.VerTodo();
  kt_platform::ContextoDispositivo* hdc = ventana.GetDC();
  for (int ppi : {96, 192}) {
    SCOPED_TRACE(ppi);
    hdc->PonPixelesPorPulgada(ppi);
    visor.Repintate(hdc, nullptr);
    // The limit of 20 pixels is small against the 240 x 320 = 76800 of the window.
    Compara_Con_Dorada(ventana, "mapview/visor_quivet_" + std::to_string(ppi) + ".png", 20);
  }
}

// The overview picture: the whole track and its waypoints scaled into the
// overview's area (a golden picture), the view's own place and scale given
// back; drawn again only when the data change.
TEST_F(VisorQuivet, TheOverviewPictureShowsTheWholeAreaAndTheViewKeepsItsPlace) {
  DialogosVista dialogos;
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  const std::string wpt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel.wpt"));
  TMonitorProc monitor;
  ASSERT_NE(visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor), nullptr);
  ASSERT_NE(visor.Abre_Balizas(wpt.c_str()), nullptr);
  visor.VerTodo();
  // The zooming moves the view away from the fit to the whole track. If the overview left its own
  // fit behind in the shared context, the scale compared below would no longer match.
  visor.ZoomDins(nullptr, false, -1.0);
  visor.ZoomDins(nullptr, false, -1.0);
  visor.Repintate(ventana.GetDC(), nullptr);
  TPuntoCoord antes, despues;
  double escala_antes = 0.0, escala_despues = 0.0;
  ASSERT_TRUE(visor.dc_propio.Obten_Centro(antes, escala_antes));

  const bool ajuste = config_global.Ver_Mapa_Miniatura;
  config_global.Ver_Mapa_Miniatura = true;
  dialogos.visible = true;
  visor.Repinta_Ventana_Miniatura();
  // Restored at once, ahead of the ASSERTs, which may end the test early.
  config_global.Ver_Mapa_Miniatura = ajuste;

  ASSERT_TRUE(visor.dc_propio.Obten_Centro(despues, escala_despues));
  EXPECT_NEAR(escala_despues, escala_antes, 1e-9 * escala_antes);
  EXPECT_LT(antes.Distancia(despues, DIST_ESFERA), 0.5) << "metres";
  EXPECT_EQ(dialogos.repintados, 1);
  const TBitmapIG& b = visor.imagen_miniatura.bitmap;
  ASSERT_EQ(b.width, dialogos.area.Width());
  ASSERT_EQ(b.height, dialogos.area.Height());
  EXPECT_LT(dialogos.vista.Width(), dialogos.area.Width()) << "the view shows a part of the area";
  // The window has exactly the picture's size, so the comparison covers the overview alone, with
  // no border around it.
  kt_platform::VentanaHeadless mini{b.width, b.height};
  IDC d;
  d.BeginPaint(mini.GetDC());
  EXPECT_TRUE(d.Repon_Imagen(visor.imagen_miniatura, TRectIG(0, 0, b.width, b.height)));
  d.EndPaint();
  Compara_Con_Dorada(mini, "mapview/visor_miniatura.png", 10);
}

// The map gadget's area: after the first paint the centre and the scale
// stay; before it, a start-up fit is made again for the area, and a view
// moved since keeps what the window showed.
TEST_F(VisorQuivet, TheDrawingAreaTakesTheGadgetsSize) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  TMonitorProc monitor;
  ASSERT_NE(visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor), nullptr);
  enum class Antes { pintada, ajustada, movida };
  const struct {
    const char* legend;
    Antes antes;
  } casos[] = {{"painted once", Antes::pintada},
               {"fitted, not painted", Antes::ajustada},
               {"zoomed after the fit, not painted", Antes::movida}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The area set by the previous case would otherwise stay in force: dropping the fixed
    // rectangle makes VerTodo fit to the 240 x 320 window again, so the three cases start alike.
    visor.dc_propio.usa_rect_fijo = false;
    visor.VerTodo();
    if (c.antes == Antes::movida) visor.dc_propio.Zoom_Escala(1.5, nullptr);
    // The flag is set by hand instead of painting. It decides between keeping the scale and
    // adapting it to the new area.
    visor.pintado_una_vez = c.antes == Antes::pintada;
    TPuntoCoord antes, despues;
    double escala_antes = 0.0, escala_despues = 0.0;
    ASSERT_TRUE(visor.dc_propio.Obten_Centro(antes, escala_antes));
    visor.Pon_Area_Dibujo(240, 200);
    EXPECT_EQ(visor.dc_propio.GetClientRect(), TRectIG(0, 0, 240, 200));
    ASSERT_TRUE(visor.dc_propio.Obten_Centro(despues, escala_despues));
    EXPECT_LT(antes.Distancia(despues, DIST_ESFERA), 0.5) << "metres";
    switch (c.antes) {
      case Antes::pintada:
        EXPECT_NEAR(escala_despues, escala_antes, 1e-9 * escala_antes);
        break;
      case Antes::movida:
        // The height shrinks from 320 to 200, a factor of 0.625. At 2 pixels per unit 320 pixels
        // show 160 units; at 2 * 0.625 = 1.25 the 200 pixels still show 160.
        EXPECT_NEAR(escala_despues, escala_antes * 200.0 / 320.0, 1e-9 * escala_antes);
        break;
      case Antes::ajustada: {
        // The same as fitting the whole track into the 240 x 200 area.
        TPuntoCoord ajustado;
        double escala_ajustada = 0.0;
        // The drawing area is already 240 x 200 here, so this fit gives the reference value. It
        // has to run after the view's scale was read, because it replaces it.
        visor.VerTodo();
        ASSERT_TRUE(visor.dc_propio.Obten_Centro(ajustado, escala_ajustada));
        EXPECT_NEAR(escala_despues, escala_ajustada, 1e-9 * escala_ajustada);
        EXPECT_NE(escala_despues, escala_antes * 200.0 / 320.0) << "fitted again, not scaled down";
        break;
      }
    }
  }
}

}  // namespace

TEST_F(VisorQuivet, CommandStatesReadTheViewItsContextAndItsMapSet) {
  int tipo = 0;
  // `activo` starts as true, so the false expected below has to come from the call.
  bool marcado = false, visible = false, activo = true;
  Obten_Estado_Boton(Command_Mapas_Cerrar_Todos, tipo, marcado, visible, activo, &visor, &doc, nullptr);
  EXPECT_EQ(visor.Mapas_Abiertos(), 0);
  EXPECT_TRUE(visor.Mapas_Vacio());
  EXPECT_FALSE(activo) << "no map open";
  DString error;
  unsigned char falta = 0;
  ASSERT_TRUE(doc.charts.Anyade_Mapa(new TMapa(&doc.charts), 0, error, falta, nullptr)) << error.c_str();
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_EQ(visor.Mapas_Abiertos(), 1);
  Obten_Estado_Boton(Command_Mapas_Cerrar_Todos, tipo, marcado, visible, activo, &visor, &doc, nullptr);
  EXPECT_TRUE(activo);
  visor.dc_propio.modo_raton = 3;
  visor.dc_propio.perspectiva = true;
  EXPECT_EQ(visor.Modo_Raton(), 3);
  EXPECT_TRUE(visor.Perspectiva());
}

// A geographic relief opened on an empty view: the blank map that lets the
// view show it takes the relief's projection as Mercator, and the reliefs'
// surfaces are painted under the maps only while the setting asks for them.
TEST_F(VisorQuivet, AReliefGivesTheBlankMapItsProjectionAndIsPaintedUnderTheMaps) {
  const bool antes_dem = config_global.Pintar_Grid_Todo__DEM, antes_mapas = config_global.Dems_as_Maps;
  // With this off, whatever relief shows in the picture comes from the separate surface painting
  // that the cases switch on and off.
  config_global.Dems_as_Maps = false;  // the map set does not draw the relief itself
  TStringNomFitx cono(kt_platform::FromSystemPath(kt_test::DataPath("dem/cono.hdr")).c_str());
  ASSERT_NE(visor.Abre_Archivo(cono, false, nullptr, nullptr), nullptr);
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  TMapa* blanco = doc.charts.Mapa_Primario();
  EXPECT_TRUE(blanco->Esta_Vacio());
  EXPECT_EQ(blanco->proyeccion.GetTipo(), PROY_MERCATOR);

  const struct {
    bool superficies;
    const char* png;
  } casos[] = {{true, "visor-relieve.png"}, {false, "visor-relieve-sin-superficies.png"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.png);
    config_global.Pintar_Grid_Todo__DEM = c.superficies;
    Pinta_En_Dib([&] { visor.Pinta(); });
    // These pictures are written for looking at and are not compared; the pixel count below is the
    // check.
    kt_test::EscribePNG(c.png, 240, 320, [&](int x, int y) { return imagen.GetPixel(x, y).color; });
    const TColorIG fondo(config_global.Color_Fondo_Mapa.GetValor());
    // The cone's summit at the centre of the view, and the background
    // where the model ends.
    int del_fondo = 0;
    // The square is 40 x 40 = 1600 pixels around the centre (120, 160) of the 240 x 320 bitmap.
    // With surfaces fewer than 40 may keep the background colour; without them all 1600 must have
    // it.
    for (int y = 140; y < 180; ++y)
      for (int x = 100; x < 140; ++x) del_fondo += imagen.GetPixel(x, y).Col16bits() == fondo.Col16bits();
    if (c.superficies)
      EXPECT_LT(del_fondo, 40) << "the relief covers the middle of the view";
    else
      EXPECT_EQ(del_fondo, 1600) << "the blank map alone shows the background";
  }
  config_global.Pintar_Grid_Todo__DEM = antes_dem;
  config_global.Dems_as_Maps = antes_mapas;
}

// A chooser that hands back several elevation models and its zoom-to mark.
class SelectorModelos : public TSelectorArchivos {
 public:
  SelectorModelos() { Set_Selector_Archivos(this); }
  ~SelectorModelos() override { Set_Selector_Archivos(nullptr); }
  bool Elige(ETipoArchivo tipo, TStringNomFitx& nombre, EModo_Get_Nombre_Archivo modo, const char*,
             Vector<TStringNomFitx>* lista, const char*, ESubtipoArchivo*, TFiltroArchivos, TFileThumbPaint*, void*,
             bool* marca) override {
    // The request is recorded before the cancel check, so the type and mode can be verified for a
    // cancelled choice as well.
    tipo_pedido = tipo;
    modo_pedido = modo;
    if (ficheros.empty()) return false;
    for (const std::string& f : ficheros) {
      const TStringNomFitx n(kt_platform::FromSystemPath(f).c_str());
      lista->Inserta(&n);
    }
    // The single name repeats the first of the list, so a caller reading either finds a chosen
    // file. `marca` is optional and is written only when given.
    nombre = lista->operator[](0);
    if (marca) *marca = acercar;
    return true;
  }
  std::vector<std::string> ficheros;
  bool acercar = false;
  int tipo_pedido = -1, modo_pedido = -1;
};

// The chooser's models replace the open reliefs; one that does not open
// stops the rest; cancelling keeps what is open.
TEST_F(VisorQuivet, ChosenModelsReplaceTheOpenReliefs) {
  kt_test::TempDir dir;
  const std::string falta = dir.file("falta.hdr");
  TStringNomFitx cono(kt_platform::FromSystemPath(kt_test::DataPath("dem/cono.hdr")).c_str());
  const std::string grid = kt_test::DataPath("dem/grid.hdr"), grueso = kt_test::DataPath("dem/grueso.hdr");
  // In the third case `falta` was never created: the first model opens, the second fails and the
  // third is not tried. That leaves one relief and the answer false, although the old relief is
  // already gone.
  const struct {
    std::vector<std::string> ficheros;
    bool acercar, respuesta;
    int relieves;
  } casos[] = {
      {{}, false, false, 1},                    // cancelled: the old relief stays
      {{grid, grueso}, true, true, 2},          // both replace it
      {{grid, falta, grueso}, false, false, 1}  // the first opened stays
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ficheros.size());
    doc.relieves.Vacia();
    ASSERT_NE(visor.Abrir_Relieve(cono, false), nullptr);
    SelectorModelos selector;
    selector.ficheros = c.ficheros;
    selector.acercar = c.acercar;
    // The cast selects the overload that asks the chooser, as opposed to the one above that takes
    // a file name.
    EXPECT_EQ(visor.Abrir_Relieve(static_cast<TFileThumbPaint*>(nullptr)), c.respuesta);
    EXPECT_EQ(selector.tipo_pedido, 14);
    EXPECT_EQ(selector.modo_pedido, MODO_ABRIR_VARIOS);
    ASSERT_EQ(doc.relieves.Numero_Relieves(), c.relieves);
    TRelieve* r = doc.relieves.Obten_Relieve(0);
    EXPECT_EQ(r->contexto_aviso, &visor.dc_propio);
    const bool es_cono = std::string(r->nombre.c_str()).find("cono") != std::string::npos;
    // The cone was opened before the choice, so finding it first in the list is right only when
    // the choice was cancelled.
    EXPECT_EQ(es_cono, c.ficheros.empty());
  }
  // Zoomed to both: the view's centre lies over them (2.0-2.2 E, 41.8-42.1 N).
  doc.relieves.Vacia();
  SelectorModelos selector;
  selector.ficheros = {grid, grueso};
  selector.acercar = true;
  ASSERT_TRUE(visor.Abrir_Relieve(static_cast<TFileThumbPaint*>(nullptr)));
  TPuntoCoord centro;
  double escala = 0.0;
  visor.dc_propio.Obten_Centro(centro, escala);
  EXPECT_NEAR(centro.x, 2.05, 0.1);
  EXPECT_NEAR(centro.y, 41.95, 0.1);
}

// The best model of the index at a point opens even with a relief open.
TEST_F(VisorQuivet, TheBestModelAtAPointOpensBesideTheOpenReliefs) {
  TStringNomFitx cono(kt_platform::FromSystemPath(kt_test::DataPath("dem/cono.hdr")).c_str());
  ASSERT_NE(visor.Abrir_Relieve(cono, false), nullptr);
  // The model is entered in the index without being opened, so the later count of two shows that
  // the command opened it.
  doc.indice_mapas->Anyade_Chart_Lista_Marcos(
      TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/grueso.hdr")).c_str()));
  EXPECT_FALSE(visor.Click_Command_Popup_Mapa3D_Buscar_Mejor(TPuntoCoord(10.0, 10.0)));
  // This call answers true because a relief is already open, and opens none; the popup command two
  // lines down has no such stop. The count between them tells the two apart.
  EXPECT_TRUE(visor.Carga_Mejor_DEM_Aqui(TPuntoCoord(2.0, 41.9))) << "a relief is open: nothing more";
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 1);
  EXPECT_TRUE(visor.Click_Command_Popup_Mapa3D_Buscar_Mejor(TPuntoCoord(2.0, 41.9)));
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 2);
  // The -9999 passed in is far from the expected 500, so getting it back for a missing height
  // could not pass.
  EXPECT_NEAR(doc.Altura_Suelo(TPuntoCoord(2.0, 41.9), -9999.0), 500.0, 1e-6);
  EXPECT_NE(std::string(config_global.Recent[0].c_str()).find("grueso"), std::string::npos);
}

// Closing a relief from its popup removes it from the document and the map
// set; any other element is left alone.
TEST_F(VisorQuivet, ClosingAReliefRemovesItFromTheDocument) {
  // With the setting on, open reliefs also enter the map set's list of shown maps, which gives the
  // loop at the end something to check.
  kt_test::AjusteConfig<TboolConfig, bool> dems(config_global.Dems_as_Maps, true);
  TStringNomFitx cono(kt_platform::FromSystemPath(kt_test::DataPath("dem/cono.hdr")).c_str());
  TStringNomFitx grueso(kt_platform::FromSystemPath(kt_test::DataPath("dem/grueso.hdr")).c_str());
  TRelieve* a = visor.Abrir_Relieve(cono, false);
  TRelieve* b = visor.Abrir_Relieve(grueso, false);
  ASSERT_TRUE(a && b);
  // The relief about to be closed is made the selected element, so closing it must also clear the
  // selection, which would otherwise point to a closed relief.
  visor.seleccionado = a;
  visor.Click_Command_Popup_Mapa3D_Cerrar(&doc.relieves);  // not a relief
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 2);
  EXPECT_EQ(visor.seleccionado, a);
  visor.Click_Command_Popup_Mapa3D_Cerrar(a);
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  EXPECT_EQ(doc.relieves.Obten_Relieve(0), b);
  EXPECT_EQ(visor.seleccionado, nullptr);
  // After closing, `a` serves purely as an address to compare with and must not be dereferenced.
  for (int i = 0; i < doc.charts.mostrados.Numero(); ++i)
    EXPECT_NE(&doc.charts.mostrados[i], static_cast<TMapa*>(a)) << "the map set forgot it";
}
