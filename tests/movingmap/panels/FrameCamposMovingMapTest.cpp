// The data-fields panel: the stored alarm texts, reviewed pictures of both
// variants, alarm colours and sounds on refresh, the context menu and its
// commands through scripted dialogs, and the font-size search's cost.
#include "movingmap/panels/FrameCamposMovingMap.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CamposPrueba.hpp"
#include "VistaMapaPrueba.hpp"
#include "base/Configuracion.hpp"
#include "services/Config.hpp"
#include "services/DialogosMotor.hpp"
#include "services/VectorComandas.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Sonido.hpp"

namespace {

using namespace std::chrono_literals;

// The stored alarm text of a field, read straight from the settings.
std::string Guardado(TEnumCampo campo) {
  DString t;
  // The key is the field number in decimal, so field 41 is read from the entry "41".
  config_global.GetPrivateProfileString2(t, "Alarms", std::to_string(campo).c_str());
  return t.c_str();
}

// Writes to the same section and key that Guardado reads. Tests call it before Lee or before
// building a panel, and with an empty text to clear what an earlier case left.
void Guarda_Texto(TEnumCampo campo, const char* texto) {
  TstringConfig s(true, "Alarms", std::to_string(campo).c_str(), config_global, "");
  s = texto;
}

// Records every sound played.
class ReproductorFalso : public kt_platform::ReproductorSonido {
public:
  // Keeps the player that was installed before, and the destructor puts it back. Two of these must
  // therefore be destroyed in the reverse order of their creation.
  ReproductorFalso() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~ReproductorFalso() override { kt_platform::Instala_Reproductor(antes_); }
  // The lock and the notification let this be called from a thread other than the test's, while
  // the test sleeps in Espera.
  void Reproduce(const char* fichero) override {
    std::lock_guard<std::mutex> g(m_);
    tocados_.push_back(fichero);
    cv_.notify_all();
  }
  void Pitido() override {}
  // Waits until at least n sounds have been played since construction, not n new ones, and gives
  // up with false after 10 s.
  bool Espera(size_t n) {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, 10s, [&] { return tocados_.size() >= n; });
  }
  size_t Numero() {
    std::lock_guard<std::mutex> g(m_);
    return tocados_.size();
  }

private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::string> tocados_;
};

// Dialogs of the panel, scripted: each records its call and answers the
// scripted value; the alarm dialog edits the alarm first.
class DialogosPanel : public TDialogosMotor {
public:
  // The destructor registers null, not the previous dialogs, so two of these must not be alive at
  // once: the first one destroyed would leave the other unregistered.
  DialogosPanel() { Set_Dialogos_Motor(this); }
  ~DialogosPanel() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // The new list goes into the setting even when the scripted answer is false; a null
  // `nuevos_campos` leaves the setting alone.
  bool Ejecuta_Barra_MovingMap(TstringConfig& campos) override {
    ++selecciones;
    if (nuevos_campos) campos = nuevos_campos;
    return seleccion_ok;
  }
  // The alarm is changed to an active maximum of 77 whichever answer follows, 1 or 2.
  // `campo_alarma` shows the test which cell the command acted on.
  int Ejecuta_Dlg_Campos_MovingMap(Alarma_Campo& alarma, int campo) override {
    ++alarmas;
    campo_alarma = campo;
    alarma.maximo_activo = true;
    alarma.maximo = 77.0;
    return alarma_ok ? 1 : 2;
  }
  int selecciones = 0, alarmas = 0, campo_alarma = -1;
  bool seleccion_ok = true, alarma_ok = true;
  const char* nuevos_campos = nullptr;
};

class CamposPanel : public kt_test::PanelesPrueba {
protected:
  // `pantalla` chooses both the setting written and the variant built, and the two must agree. The
  // setting is written first so that the new panel finds it; "21,41," gives two cells.
  // PanelesPrueba restores both settings in TearDown.
  std::unique_ptr<TFrameCamposMovingMap> Panel(bool pantalla, const char* campos) {
    (pantalla ? config_global.Campos_Status_MovingMap2__Zefro : config_global.Campos_Status_MovingMap) = campos;
    auto p = std::make_unique<TFrameCamposMovingMap>(pantalla);
    p->Init(doc_.get());
    return p;
  }
};

}  // namespace

// Checks both directions: fields written by Guarda and read back, and odd stored texts read by
// Lee. Either way the alarm must end with the expected fields, and Texto must give the normal
// seven-word form.
TEST_F(CamposPanel, AlarmTexts) {
  struct Caso {
    const char* que;
    const char* guardado;  // null: built by Guarda from the fields below
    bool max_on;
    double max;
    bool min_on;
    double min;
    bool son_on;
    const char* son;
    const char* esperado;  // the text Guarda writes back
  };
  // Three words are too few, so even the maximum in "1,1,50" is dropped, while five are enough and
  // leave the sound off. An empty or non-numeric limit reads as 0 with its flag still on, and a
  // sound name ends at its first comma.
  const Caso casos[] = {
      {"maximum only", nullptr, true, 1000, false, 0, false, "", "1,1,1000.00000000,0,0.00000000,0,"},
      {"negative minimum", nullptr, false, 0, true, -2.5, false, "", "1,0,0.00000000,1,-2.50000000,0,"},
      {"three words", "1,1,50", false, 0, false, 0, false, "", "1,0,0.00000000,0,0.00000000,0,"},
      {"five words", "1,1,50,0,0", true, 50, false, 0, false, "", "1,1,50.00000000,0,0.00000000,0,"},
      {"sound name with a comma", "1,0,0,1,5,1,alarm,loud.wav", false, 0, true, 5, true, "alarm",
       "1,0,0.00000000,1,5.00000000,1,alarm"},
      {"missing number", "1,1,,1,x,1,b.wav", true, 0, true, 0, true, "b.wav",
       "1,1,0.00000000,1,0.00000000,1,b.wav"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Alarma_Campo a;
    if (c.guardado) {
      Guarda_Texto(41, c.guardado);
      a.Lee(41);
    } else {
      // Guarda takes no argument, so the field number set here decides which entry it writes.
      a.campo = 41;
      a.maximo_activo = c.max_on;
      a.maximo = c.max;
      a.minimo_activo = c.min_on;
      a.minimo = c.min;
      a.Guarda();
      EXPECT_EQ(c.esperado, Guardado(41));
      // A fresh alarm, so that the checks below see only what survived the trip through the stored
      // text.
      Alarma_Campo b;
      b.Lee(41);
      a = b;
    }
    EXPECT_EQ(c.max_on, a.maximo_activo);
    EXPECT_DOUBLE_EQ(c.max, a.maximo);
    EXPECT_EQ(c.min_on, a.minimo_activo);
    EXPECT_DOUBLE_EQ(c.min, a.minimo);
    EXPECT_EQ(c.son_on, a.sonido_activo);
    EXPECT_STREQ(c.son, a.fichero_sonido.c_str());
    EXPECT_EQ(c.esperado, std::string(a.Texto().c_str()));
  }
  // An empty stored text leaves an alarm as it is.
  Guarda_Texto(41, "");
  Alarma_Campo a;
  // Set before reading, so that a Lee that reset the alarm to its defaults would show.
  a.maximo_activo = true;
  a.Lee(41);
  EXPECT_TRUE(a.maximo_activo);
}

// A value equal to a limit is still inside: 100 passes a maximum of 100 and 100.0001 does not.
TEST_F(CamposPanel, LimitsAreStrict) {
  Alarma_Campo a;
  a.maximo_activo = true;
  a.maximo = 100;
  EXPECT_FALSE(a.Fuera_Limites(100));
  EXPECT_TRUE(a.Fuera_Limites(100.0001));
  a.maximo_activo = false;
  a.minimo_activo = true;
  a.minimo = 0;
  EXPECT_FALSE(a.Fuera_Limites(0));
  EXPECT_TRUE(a.Fuera_Limites(-0.0001));
  // Far above the maximum of 100 still held in the alarm, which no longer counts because its flag
  // is off.
  EXPECT_FALSE(a.Fuera_Limites(1e9));
}

TEST_F(CamposPanel, StoredAlarmReadsBackThroughARebuiltPanel) {
  DialogosPanel dialogos;
  auto p = Panel(false, "21,41,");
  TVectorComandas menu;
  // Asking for the menu also selects the cell that the next EjecutaComanda works on, so this call
  // must come before the command.
  p->Retorna_Comandas_Popup(p->Celda(1).rect.Centro(), menu);  // not painted yet: first cell
  EXPECT_EQ(0, p->Seleccionado());
  ASSERT_TRUE(p->EjecutaComanda(static_cast<TComandasKartovel>(234)));
  EXPECT_EQ(21, dialogos.campo_alarma);
  p->Celda(0).alarma.Guarda();  // what the dialog's OK does
  auto q = Panel(false, "21,41,");
  EXPECT_TRUE(q->Celda(0).alarma.maximo_activo);
  EXPECT_DOUBLE_EQ(77.0, q->Celda(0).alarma.maximo);
  // Comparing the texts covers the fields not checked one by one above.
  EXPECT_EQ(p->Celda(0).alarma.Texto(), q->Celda(0).alarma.Texto());
}

namespace {

// One picture to compare: the panel's variant and fields, the size in pixels, the drawing
// multiplier and the state set up before painting.
struct Pintura {
  const char* que;
  const char* png;
  bool pantalla;
  const char* campos;
  int w, h, factor;
  bool noche;
  bool alarma;  // field 41 (100 m) over a maximum of 50
};

}  // namespace

TEST_F(CamposPanel, ReviewedPictures) {
  // Navigating, so that the fields that need a target have values to show.
  Movil(true);
  const Pintura pinturas[] = {
      {"bar, default fields", "campos_barra.png", false, "21,41,300,22,308,", 320, 40, 1, false, false},
      {"bar at night", "campos_barra_noche.png", false, "21,41,300,22,308,", 320, 40, 1, true, false},
      {"bar, size factor 2", "campos_barra_x2.png", false, "21,41,300,22,308,", 640, 80, 2, false, false},
      {"grid of 10 with an alarm and the arrow", "campos_rejilla10.png", true, "21,41,300,22,308,313,19,62,65,71,",
       240, 320, 1, false, true},
      {"grid of 5", "campos_rejilla5.png", true, "21,41,313,22,19,", 240, 320, 1, false, false},
  };
  for (const Pintura& c : pinturas) {
    SCOPED_TRACE(c.que);
    config_global.Vision_Nocturna = c.noche;
    // Written before the panel is built, and emptied for the other cases so that no alarm carries
    // over from one picture to the next.
    Guarda_Texto(41, c.alarma ? "1,1,50,0,0,0," : "");
    auto p = Panel(c.pantalla, c.campos);
    p->Actualiza();
    kt_test::VistaMapaPrueba vista(c.w, c.h);
    vista.dc.multiplicador = c.factor;
    vista.Dibuja([&](IDC_QuivetGPS& dc) { p->Repinta(dc, TRectIG(0, 0, c.w, c.h), true); });
    vista.ComparaConDorada("movingmap", c.png, 40);
    if (c.alarma) {
      // Cell 1 holds field 41, second in the list; its 100 m is over the maximum of 50.
      EXPECT_EQ(TColoresIG::F_LtRed(), p->Celda(1).fondo);
      // More red pixels than ten full rows of the cell, so the background itself must have been
      // filled.
      EXPECT_GT(vista.Cuenta(vista.En565(TColoresIG::F_LtRed()), p->Celda(1).rect), p->Celda(1).rect.Width() * 10);
    }
  }
}

TEST_F(CamposPanel, GridRows) {
  struct Caso {
    const char* campos;
    std::vector<int> filas;  // cells per row
  };
  // Rows hold one to three cells, and the fuller rows come first: five fields make rows of 2, 2
  // and 1, and four make 2, 1 and 1.
  const Caso casos[] = {
      {"21,41,300,22,308,313,19,62,65,71,", {3, 3, 2, 2}},
      {"21,41,300,22,308,", {2, 2, 1}},
      {"21,41,", {1, 1}},
      {"21,41,300,22,", {2, 1, 1}},
  };
  kt_test::VistaMapaPrueba vista(240, 320);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campos);
    auto p = Panel(true, c.campos);
    // Painted first because the cell rectangles are read below.
    vista.Dibuja([&](IDC_QuivetGPS& dc) { p->Repinta(dc, TRectIG(0, 0, 240, 320), true); });
    std::vector<int> filas;
    int arriba = -1;
    for (int i = 0; i < p->Numero_Celdas(); i++) {
      // A cell whose top differs from the previous one's opens a new row. This relies on the cells
      // being stored row by row, and the initial -1 makes the first cell open one too.
      if (p->Celda(i).rect.top != arriba) filas.push_back(0);
      arriba = p->Celda(i).rect.top;
      filas.back()++;
    }
    EXPECT_EQ(c.filas, filas);
    // The cells tile the rectangle.
    EXPECT_EQ(320, p->Celda(p->Numero_Celdas() - 1).rect.bottom);
    EXPECT_EQ(240, p->Celda(p->Numero_Celdas() - 1).rect.right);
  }
  // No fields: nothing painted in either variant.
  for (bool pantalla : {false, true}) {
    auto p = Panel(pantalla, "");
    EXPECT_EQ(0, p->Numero_Celdas());
    vista.Dibuja([&](IDC_QuivetGPS& dc) { p->Repinta(dc, TRectIG(0, 0, 240, 320), true); });
    EXPECT_EQ(240 * 320, vista.Cuenta(vista.En565(TColoresIG::F_White())));
  }
}

TEST_F(CamposPanel, AlarmColoursAndSoundOnlyWhileActive) {
  // Declared before the panel, so it is destroyed after it and the panel never outlives the
  // recording player.
  ReproductorFalso sonidos;
  // A maximum of 1000 with a sound; the target set by Movil is 2350 m away, so the limit is
  // exceeded while navigating.
  Guarda_Texto(300, "1,1,1000,0,0,1,alarm.wav");
  auto p = Panel(false, "300,21,");
  // Navigating: the distance field is active and over its maximum.
  Movil(true);
  for (size_t n = 1; n <= 3; n++) {
    SCOPED_TRACE(n);
    p->Actualiza();
    EXPECT_EQ(TColoresIG::F_LtRed(), p->Celda(0).fondo);
    EXPECT_EQ(TColoresIG::F_White(), p->Celda(0).texto);
    EXPECT_EQ(TColoresIG::F_White(), p->Celda(1).fondo);
    // Waiting for the nth sound in round n shows that each refresh plays it again, not just the
    // first one over the limit.
    ASSERT_TRUE(sonidos.Espera(n));
  }
  // Not navigating: the fleet reports it inactive.
  movil_->baliza_objetivo = nullptr;
  // The distance is still 2350, over the limit; only the lack of a target turns the alarm off.
  p->Actualiza();
  EXPECT_EQ(TColoresIG::F_White(), p->Celda(0).fondo);
  EXPECT_EQ(TColoresIG::F_Black(), p->Celda(0).texto);
  config_global.Vision_Nocturna = true;
  p->Actualiza();
  EXPECT_EQ(TColoresIG::F_Black(), p->Celda(0).fondo);
  EXPECT_EQ(TColoresIG::F_White(), p->Celda(0).texto);
  // Gives a late sound time to arrive, so that the count of 3 also proves the two inactive
  // refreshes silent.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(3u, sonidos.Numero());
}

TEST_F(CamposPanel, MenuAndCommands) {
  kt_test::VistaMapaPrueba vista(400, 40);
  auto p = Panel(false, "21,65,64,72,71,");
  vista.Dibuja([&](IDC_QuivetGPS& dc) { p->Repinta(dc, TRectIG(0, 0, 400, 40), true); });
  struct Caso {
    int celda;  // -1: a point outside every cell
    bool gprs;
    std::vector<int> menu;
  };
  // Every menu has 230, 234, 10 and 240. Fields 65, 64, 72 and 71 (cells 1 to 4) add 238, 239, 246
  // and 245 after 234, and the last case, with `gprs` on, also ends in 10 and 247.
  const Caso casos[] = {
      {-1, false, {230, 234, 10, 240}},       {1, false, {230, 234, 238, 10, 240}},
      {2, false, {230, 234, 239, 10, 240}},   {3, false, {230, 234, 246, 10, 240}},
      {4, true, {230, 234, 245, 10, 240, 10, 247}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.celda);
    config_global.GPRS_Sending_Config_Ok = c.gprs;
    TVectorComandas menu;
    p->Retorna_Comandas_Popup(c.celda < 0 ? TPointIG(1000, 1000) : p->Celda(c.celda).rect.Centro(), menu);
    std::vector<int> ids;
    for (int i = 0; i < menu.Numero(); i++) ids.push_back(menu[i].id);
    EXPECT_EQ(c.menu, ids);
    // A point outside the cells selects the first one. The last case leaves cell 4 selected, which
    // the commands below depend on.
    EXPECT_EQ(c.celda < 0 ? 0 : c.celda, p->Seleccionado());
  }

  // Another id: false, nothing changes.
  EXPECT_FALSE(p->EjecutaComanda(static_cast<TComandasKartovel>(238)));
  EXPECT_EQ(5, p->Numero_Celdas());

  // The dialogs answer true whatever they answer; the selection dialog
  // rebuilds the cells from the setting.
  DialogosPanel dialogos;
  dialogos.seleccion_ok = false;
  dialogos.alarma_ok = false;
  EXPECT_TRUE(p->EjecutaComanda(static_cast<TComandasKartovel>(234)));
  // Field 71 is the one in cell 4, still selected from the loop.
  EXPECT_EQ(71, dialogos.campo_alarma);
  dialogos.nuevos_campos = "21,41,62,";
  // The cells are rebuilt although the dialog answers false, because it has already changed the
  // setting.
  EXPECT_TRUE(p->EjecutaComanda(static_cast<TComandasKartovel>(230)));
  EXPECT_EQ(1, dialogos.selecciones);
  ASSERT_EQ(3, p->Numero_Celdas());
  EXPECT_EQ(62, p->Celda(2).campo);

  // Hiding one of three rewrites the setting and leaves two cells.
  TVectorComandas menu;
  // The rebuilt cells need a paint before the centre of one can be used to select it.
  vista.Dibuja([&](IDC_QuivetGPS& dc) { p->Repinta(dc, TRectIG(0, 0, 400, 40), true); });
  p->Retorna_Comandas_Popup(p->Celda(1).rect.Centro(), menu);
  // Removes the field of the selected cell, 41, from "21,41,62,".
  EXPECT_TRUE(p->EjecutaComanda(static_cast<TComandasKartovel>(240)));
  EXPECT_STREQ("21,62,", config_global.Campos_Status_MovingMap.c_str());
  EXPECT_EQ(2, p->Numero_Celdas());
  // Without a selected cell (rebuilt) every command answers false.
  EXPECT_FALSE(p->EjecutaComanda(static_cast<TComandasKartovel>(230)));

  // Hiding the only field does nothing.
  auto solo = Panel(false, "21,");
  solo->Retorna_Comandas_Popup(TPointIG(0, 0), menu);
  // The command still answers true, although the setting and the cell stay as they were.
  EXPECT_TRUE(solo->EjecutaComanda(static_cast<TComandasKartovel>(240)));
  EXPECT_STREQ("21,", config_global.Campos_Status_MovingMap.c_str());
  EXPECT_EQ(1, solo->Numero_Celdas());
}

TEST_F(CamposPanel, BaseDefaults) {
  // Built without Init: these answers need no document.
  TFrameCamposMovingMap bar(false), pantalla(true);
  EXPECT_EQ(34, bar.AlturaIdeal());
  EXPECT_EQ(1000, pantalla.AlturaIdeal());
  EXPECT_FALSE(bar.ZoomDins());
  EXPECT_FALSE(bar.ZoomFora());
  EXPECT_TRUE(bar.Activado());
}

// Counts the text measures of each of 52 paints through the running counter of the drawing
// context, taking the difference around every paint.
TEST_F(CamposPanel, FontSearchCost) {
  struct Caso {
    const char* campos;
    int primer_tamanyo;  // index the search starts from on a fresh paint
  };
  // One field starts the search at index 0 and eight fields start it at 4.
  for (const Caso& c : {Caso{"41,", 0}, Caso{"41,21,22,62,65,71,72,64,", 4}}) {
    SCOPED_TRACE(c.campos);
    auto p = Panel(true, c.campos);
    kt_test::VistaMapaPrueba vista(240, 320);
    std::vector<int> medidas;
    for (int i = 0; i < 52; i++) {
      const int antes = vista.dc.medidas_rapidas;
      vista.Dibuja([&](IDC_QuivetGPS& dc) { p->Repinta(dc, TRectIG(0, 0, 240, 320), true); });
      medidas.push_back(vista.dc.medidas_rapidas - antes);
    }
    const int n = p->Numero_Celdas();
    const int fija = p->Celda(0).indice_fuente;
    // The fitting index cannot lie before the start, or the lower bound below would mean nothing.
    // Starting at 4 and fitting at 6, for example, takes at least three measures: 4, 5 and 6.
    ASSERT_GE(fija, c.primer_tamanyo);
    // Fresh searches on paints 1 and 51: from the start index down to the
    // fitting size in the first cell.
    EXPECT_GE(medidas[0], fija - c.primer_tamanyo + 1);
    // The same panel and size must cost the same when the search is repeated after fifty paints.
    EXPECT_EQ(medidas[0], medidas[50]);
    // Between them, one measure per cell.
    for (int i = 1; i < 50; i++) EXPECT_EQ(n, medidas[i]) << i;
    // The paint after the second search is back to one measure per cell.
    EXPECT_EQ(n, medidas[51]);
  }
}
