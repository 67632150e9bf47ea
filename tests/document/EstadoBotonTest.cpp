/*
 * Checks how Obten_Estado_Boton turns a command id into a kind and its checked, visible and
 * enabled flags, and how Estado_Play reduces the replay fields to one number. Each row of the main
 * table prepares a fresh Mundo of fakes and real data objects, asks once and compares the whole
 * answer. Part of the input is config_global, which outlives a row, so the fixture's TearDown
 * resets the fields it lists and the loop calls it between rows. Two further tests look at the
 * centring commands as a group and at a side effect of asking about the user waypoints.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DatumsTest.hpp"
#include "EstadosFalsos.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/EstadoBoton.hpp"
#include "document/VisorKartovelComun.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"

namespace {

using kt_test::DispositivoCapacidades;
using kt_test::FlotaFalsa;
using kt_test::VisorFalso;
using TC = TCapacidadProtocolo;

// What one row of the table test works on.
struct Mundo {
  VisorFalso visor;
  FlotaFalsa flota;
  // Not handed to Obten_Estado_Boton, unlike the viewer, the document and the fleet; the rows set
  // its capabilities and the answer must still reflect them.
  DispositivoCapacidades gps;
  TDatos_Kartovel_Quivet doc{nullptr};
  TRuta ruta{nullptr};
  TDatosMovilMovingMap movil{nullptr, nullptr};
};

// Compared as a whole, so one failing row reports its four values together instead of stopping at
// the first wrong flag.
struct Estado {
  int tipo;
  bool marcado, visible, activo;
  bool operator==(const Estado& o) const {
    return tipo == o.tipo && marcado == o.marcado && visible == o.visible && activo == o.activo;
  }
};

// GoogleTest finds this through the argument's namespace and uses it in failure messages. K1(true,
// true, false) prints as {kind 1, checked, visible, disabled}; an unchecked state prints no word
// for it.
std::ostream& operator<<(std::ostream& os, const Estado& e) {
  return os << "{kind " << e.tipo << (e.marcado ? ", checked" : "") << (e.visible ? ", visible" : ", hidden")
            << (e.activo ? ", enabled" : ", disabled") << "}";
}

// kind 1 / 0 with the three flags: checked, visible, enabled.
constexpr Estado K1(bool m, bool v, bool a) { return {1, m, v, a}; }
constexpr Estado K0(bool m, bool v, bool a) { return {0, m, v, a}; }

// The configuration is global to the process, so a value set by one row or test would otherwise
// decide the answer of the next.
class EstadoBoton : public kt_test::ConDatums {
protected:
  void TearDown() override {
    config_global.Simple_File_Mode = false;
    config_global.Multiples_WaypointFiles = false;
    config_global.CenterMode_MovingMap = 0;
    // Both lists are emptied because the 512 rows tell them apart by which one has an entry at
    // index 2.
    for (int i = 0; i < TConfigRecent::kEntradas; ++i) {
      config_global.Recent[i] = "";
      config_global.Recent_Tracks[i] = "";
    }
    ConDatums::TearDown();
  }
};

TEST_F(EstadoBoton, TheTableAnswersEachRowFromItsSources) {
  struct Caso {
    const char* legend;
    int id;
    // Goes in as the last argument. The rows for 512 are the ones that set it: "T" selects the
    // tracks list, while null or another letter keeps the general one.
    const char* texto;
    // Runs on the new Mundo just before the question; it may change that object, the global
    // configuration or both.
    std::function<void(Mundo&)> prepara;
    Estado esperado;
  };
  auto nada = [](Mundo&) {};
  auto simple = [](Mundo&) { config_global.Simple_File_Mode = true; };
  auto centro = [](int v) { return [v](Mundo&) { config_global.CenterMode_MovingMap = v; }; };
  auto mapas = [](int n) { return [n](Mundo& m) { m.visor.abiertos = m.visor.mostrados = n; }; };
  // Five points make four legs, 0 to 3. At leg 2 both 224 and 225 are enabled; at leg 3 no leg
  // follows and 225 is disabled; at -1 the route has not begun and 224 is disabled.
  auto navega = [](double tramo) {
    return [tramo](Mundo& m) {
      for (int i = 0; i < 5; ++i) m.ruta.Anyade_Punto_Nombre(TPuntoCoord(2.0 + 0.01 * i, 41.0, 0.0f), "p");
      // These pointers lead to members of the same Mundo, so they hold for this row and would go
      // wrong if the object were copied.
      m.movil.ruta_navegada = &m.ruta;
      m.movil.indice_tramo_ruta = tramo;
      m.flota.movil = &m.movil;
    };
  };
  // The sign of the step outranks the current view for 269: 0.1 means checked with perspective set
  // or clear, -0.1 means unchecked even with it set, and at 0.0 the perspective flag itself
  // decides.
  auto tres_d = [](double paso, bool perspectiva) {
    return [paso, perspectiva](Mundo& m) {
      m.visor.paso_inclinacion = paso;
      m.visor.perspectiva = perspectiva;
    };
  };
  // One capability is granted and the other refused, so the rows can show that 1003 disappears
  // while 1001 stays.
  auto sin_rutas = [](Mundo& m) {
    m.gps.capacidades[{0, TC::Bajar_Track}] = true;
    m.gps.capacidades[{0, TC::Bajar_Rutas}] = false;
  };
  // Many rows come in pairs that differ in one input, so a failure points to the source that was
  // misread. In the last two, 16 + 1 = 17 has bit 16 set and bit 8 clear, which checks 2505 and
  // leaves 2506 unchecked.
  const Caso casos[] = {
      {"id outside the table", 10, nullptr, nada, K0(false, true, true)},
      {"id above the table", 4000, nullptr, nada, K0(false, true, true)},
      {"listed with defaults", 1908, nullptr, nada, K1(false, true, true)},
      {"mouse mode on an empty view", 104, nullptr, [](Mundo& m) { m.visor.vacio = true; }, K1(true, true, false)},
      {"mouse mode 1 shown", 105, nullptr, [](Mundo& m) { m.visor.modo_raton = 1; }, K1(true, true, true)},
      {"simple file mode hides 402", 402, nullptr, simple, K1(false, false, true)},
      {"simple file mode hides 403 (no user waypoints)", 403, nullptr, simple, K1(false, false, false)},
      {"simple file mode hides 709", 709, nullptr, simple, K1(false, false, false)},
      {"simple file mode hides 786", 786, nullptr, simple, K1(false, false, true)},
      {"simple file mode hides 502", 502, nullptr, simple, K0(false, false, true)},
      {"403 with a user waypoint", 403, nullptr,
       [](Mundo& m) { m.doc.BalizasUserN()->Anyade(*new TBaliza, -1, false); }, K1(false, true, true)},
      {"405 still shown", 405, nullptr, simple, K0(false, true, true)},
      {"408 still shown", 408, nullptr, simple, K0(false, true, true)},
      {"409 still shown", 409, nullptr, simple, K0(false, true, true)},
      {"411 still shown", 411, nullptr, simple, K0(false, true, true)},
      {"413 hidden without multiple files", 413, nullptr, nada, K1(false, false, true)},
      {"413 shown with multiple files", 413, nullptr,
       [](Mundo&) { config_global.Multiples_WaypointFiles = true; }, K1(false, true, true)},
      {"216 at 3", 216, nullptr, centro(3), K1(true, true, true)},
      {"217 at 3", 217, nullptr, centro(3), K1(false, true, true)},
      {"217 at 2", 217, nullptr, centro(2), K1(true, true, true)},
      {"218 at 1", 218, nullptr, centro(1), K1(true, true, true)},
      {"219 at 0", 219, nullptr, centro(0), K1(true, true, true)},
      {"216 at 4", 216, nullptr, centro(4), K1(false, true, true)},
      {"219 at 4", 219, nullptr, centro(4), K1(false, true, true)},
      {"302 with one map", 302, nullptr, mapas(1), K0(false, true, true)},
      {"355 with one map", 355, nullptr, mapas(1), K1(false, true, false)},
      {"302 with two maps", 302, nullptr, mapas(2), K0(false, true, true)},
      {"355 with two maps", 355, nullptr, mapas(2), K1(false, true, true)},
      {"302 without maps", 302, nullptr, mapas(0), K0(false, true, false)},
      {"512 of the tracks list", 512, "T",
       [](Mundo&) { config_global.Recent_Tracks[2] = "c.trk"; }, K1(false, true, true)},
      {"512 of the tracks list, general list full", 512, "T",
       [](Mundo&) { config_global.Recent[2] = "c.wpt"; }, K1(false, false, true)},
      {"512 of the general list", 512, nullptr,
       [](Mundo&) { config_global.Recent[2] = "c.wpt"; }, K1(false, true, true)},
      {"512 other letter keeps the general list", 512, "Q",
       [](Mundo&) { config_global.Recent_Tracks[2] = "c.trk"; }, K1(false, false, true)},
      {"1003 of a protocol without routes", 1003, nullptr, sin_rutas, K0(false, false, true)},
      {"1001 of that protocol", 1001, nullptr, sin_rutas, K0(false, true, true)},
      {"1003 without a protocol", 1003, nullptr, [](Mundo& m) { m.gps.sin_protocolo = true; },
       K0(false, true, true)},
      {"201 without a protocol", 201, nullptr, [](Mundo& m) { m.gps.sin_protocolo = true; },
       K1(false, true, false)},
      {"201 port 0 active, real time", 201, nullptr,
       [](Mundo& m) {
         // Both conditions are set together: the port is active and the protocol offers real time,
         // and the button is then checked and enabled.
         m.flota.puertos[0] = true;
         m.gps.capacidades[{0, TC::Tiempo_Real}] = true;
       },
       K1(true, true, true)},
      {"224 without a mobile", 224, nullptr, nada, K0(false, false, false)},
      {"225 without a mobile", 225, nullptr, nada, K1(false, false, false)},
      {"235 without a mobile", 235, nullptr, nada, K1(false, false, false)},
      {"224 mobile not navigating", 224, nullptr, [](Mundo& m) { m.flota.movil = &m.movil; },
       K0(false, false, false)},
      {"235 mobile not navigating", 235, nullptr, [](Mundo& m) { m.flota.movil = &m.movil; },
       K1(false, false, false)},
      {"224 at leg 2 of 5 points", 224, nullptr, navega(2.0), K0(false, true, true)},
      {"225 at leg 2 of 5 points", 225, nullptr, navega(2.0), K1(false, true, true)},
      {"225 at leg 3 of 5 points", 225, nullptr, navega(3.0), K1(false, true, false)},
      {"224 before the first leg", 224, nullptr, navega(-1.0), K0(false, true, false)},
      {"269 switching on, perspective set", 269, nullptr, tres_d(0.1, true), K1(true, true, true)},
      {"269 switching on, perspective clear", 269, nullptr, tres_d(0.1, false), K1(true, true, true)},
      {"269 switching off, perspective set", 269, nullptr, tres_d(-0.1, true), K1(false, true, true)},
      {"269 idle in perspective", 269, nullptr, tres_d(0.0, true), K1(true, true, true)},
      {"269 idle flat", 269, nullptr, tres_d(0.0, false), K1(false, true, true)},
      {"706 playing, one track", 706, nullptr,
       [](Mundo& m) {
         m.visor.estado_play = 1;
         // The track is what enables the button here; the 708 and 707 rows add none and expect it
         // disabled, whatever the replay state.
         m.doc.vuelos.Anyade(new TVolGPS(nullptr), -1);
       },
       K1(true, true, true)},
      {"708 stopped, no track, simulator off", 708, nullptr, [](Mundo& m) { m.flota.activo = true; },
       K1(true, false, false)},
      {"707 paused while simulating", 707, nullptr,
       [](Mundo& m) {
         m.visor.estado_play = 2;
         // With activo set, simulando decides the visibility: the 708 row leaves it unset and
         // expects a hidden button, this one expects a visible one.
         m.flota.activo = m.flota.simulando = true;
       },
       K1(true, true, false)},
      {"1806 edit mode 15, view empty", 1806, nullptr,
       [](Mundo& m) {
         // The two settings act on different flags: the mode checks the button and the empty view
         // disables it.
         m.doc.modo_edicion = 15;
         m.visor.vacio = true;
       },
       K1(true, true, false)},
      {"359 with a hypermap layer selected", 359, nullptr,
       [](Mundo& m) {
         m.visor.abiertos = 1;
         m.visor.seleccionado = &m.ruta;
         // This flag is the one difference from the next row, where the same selected element
         // leaves 359 enabled.
         m.ruta.Pon_Flag(ELEM_BIT_4);
       },
       K1(false, true, false)},
      {"359 with a plain element selected", 359, nullptr,
       [](Mundo& m) {
         m.visor.abiertos = 1;
         m.visor.seleccionado = &m.ruta;
       },
       K1(false, true, true)},
      {"322 in edit mode 16", 322, nullptr, [](Mundo& m) { m.doc.modo_edicion = 16; }, K0(false, false, false)},
      {"2505 bit 16", 2505, nullptr, [](Mundo&) { config_global.Params_Shortest_Route = 16 + 1; },
       K1(true, true, true)},
      {"2506 bit 8 clear", 2506, nullptr, [](Mundo&) { config_global.Params_Shortest_Route = 16 + 1; },
       K1(false, true, true)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    Mundo m;
    c.prepara(m);
    Estado e{};
    // The cast lets the table hold plain numbers, including 10 and 4000, which the rows name as
    // lying outside the command table.
    Obten_Estado_Boton(static_cast<TComandasKartovel>(c.id), e.tipo, e.marcado, e.visible, e.activo, &m.visor,
                       &m.doc, &m.flota, c.texto);
    EXPECT_EQ(c.esperado, e);
    // Called by hand to give the next row a reset configuration. SetUp follows so that the calls
    // stay paired: after the last row GoogleTest runs its own TearDown on a fixture that is set
    // up.
    TearDown();
    SetUp();
  }
}

TEST_F(EstadoBoton, TheCentringModesAreARadioGroup) {
  // Goes one step past each end of the valid range 0 to 3, to see that -1 and 4 check none of the
  // four buttons.
  for (int valor = -1; valor <= 4; ++valor) {
    SCOPED_TRACE(valor);
    config_global.CenterMode_MovingMap = valor;
    int marcados = 0;
    for (int id : {216, 217, 218, 219}) {
      int tipo;
      // Left without values: the call has to write marcado before the sum below reads it.
      bool marcado, visible, activo;
      // No viewer, document or fleet is given, so these four commands must be answered from the
      // configuration without touching those pointers.
      Obten_Estado_Boton(static_cast<TComandasKartovel>(id), tipo, marcado, visible, activo, nullptr, nullptr,
                         nullptr);
      marcados += marcado;
      if (marcado) {
        // The ids run against the mode: 3 gives 219 - 3 = 216 and 0 gives 219.
        EXPECT_EQ(219 - valor, id);
      }
    }
    EXPECT_EQ(valor >= 0 && valor <= 3 ? 1 : 0, marcados);
  }
}

// Asking is not free of effects for this command: the test adds no waypoint file, yet the document
// holds one after the call. That file has no waypoints, so the button is disabled. Code that
// queries button states must allow for the document gaining it.
TEST_F(EstadoBoton, TheUserWaypointQuestionMakesAnEmptyUserFile) {
  TDatos_Kartovel_Quivet doc(nullptr);
  VisorFalso visor;
  int tipo;
  bool marcado, visible, activo;
  Obten_Estado_Boton(Command_Waypoints_Cerrar_Todos, tipo, marcado, visible, activo, &visor, &doc, nullptr);
  EXPECT_FALSE(activo);
  EXPECT_EQ(1, doc.balizas.ficheros.Numero());
}

// The rows fix an order of precedence. With the timer running, a tilt step beyond the dead band
// gives 0 even during fast forward, then fast forward gives 5, rewind 4 and plain play 1. Without
// the timer the step is ignored, and the pause flag chooses between 2 and 3.
TEST(EstadoPlay, TheReplayFieldsGiveTheState) {
  struct Caso {
    const char* legend;
    int timer;
    bool pausa, rebobinado, avance;
    // Its size matters as well as its sign: 0.00005 counts as no tilt and leaves the state at 1,
    // while -0.1 gives 0.
    double paso;
    int esperado;
  } casos[] = {
      {"stopped", 0, false, false, false, 0.0, 3},
      {"paused", 0, true, false, false, 0.0, 2},
      {"playing", 1, false, false, false, 0.0, 1},
      {"rewinding", 1, false, true, false, 0.0, 4},
      {"fast forward wins over rewind", 1, false, true, true, 0.0, 5},
      {"3-D switch on the timer", 1, false, false, true, -0.1, 0},
      {"tilt step within the dead band", 1, false, false, false, 0.00005, 1},
      {"tilt step without timer", 0, true, false, false, 0.1, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // Built before the viewer, which takes it in its constructor, and so destroyed after it. Both
    // are new for each row, so no replay field carries over.
    IDC_Kartovel dc;
    TVisor_Kartovel_Comun v(dc);
    v.timer_play = c.timer;
    v.pausa_play = c.pausa;
    v.rebobinado_play = c.rebobinado;
    v.avance_rapido_play = c.avance;
    v.paso_inclinacion = c.paso;
    EXPECT_EQ(c.esperado, v.Estado_Play());
  }
}

}  // namespace
