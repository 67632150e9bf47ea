// A whole save of a long track raced with an edit made in place (File →
// Options' datum, the date, the pilot): the user's Save and a recording's
// first minute save each write one state of the track, points and header,
// and a track whose edit is not in its file stays modified. The edit lands
// in each gap the save's copy leaves in its hold of the points lock in
// turn, and then while the slow card holds the written file. Built and run
// under ThreadSanitizer by `make tsan`.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TarjetaLenta.hpp"
#include "base/CriticalSectionQOR.hpp"
#include "data/elements/FicherosElemento.hpp"
#include "data/tracks/VolGPS.hpp"
#include "movingmap/FlotaPrueba.hpp"

namespace {

using Reloj = std::chrono::steady_clock;

// Makes an edit in the k-th gap (from 1) that other threads leave in their
// holds of a track's points lock, counted from the first hold it sees once
// `desde` (asked under the lock; empty: at once) holds; none once stopped
// before that.
class EdicionEnHueco {
public:
  EdicionEnHueco(TVolGPS& t, int k, std::function<void(TVolGPS&)> edicion,
                 std::function<bool(TVolGPS&)> desde = {})
      : t_(t), k_(k), edicion_(std::move(edicion)), desde_(std::move(desde)), hilo_([this] { Vigila(); }) {}
  ~EdicionEnHueco() { Para(); }
  void Para() {
    para_ = true;
    if (hilo_.joinable()) hilo_.join();
  }
  bool Hecha() const { return hecha_; }
  int Vistos() const { return vistos_; }

private:
  void Vigila() {
    const TCriticalSectionQOR& b = t_.Bloqueo_Puntos();
    bool ocupado = false, contando = !desde_;
    int huecos = 0;
    while (!para_) {
      if (!b.Intenta()) {
        ocupado = contando;
        std::this_thread::yield();
        continue;
      }
      if (!contando) contando = desde_(t_);
      if (ocupado && ++huecos == k_) {
        edicion_(t_);
        hecha_ = true;
        b.Sale();
        return;
      }
      ocupado = false;
      vistos_ = huecos;
      b.Sale();
      std::this_thread::yield();
    }
  }

  TVolGPS& t_;
  const int k_;
  std::function<void(TVolGPS&)> edicion_;
  std::function<bool(TVolGPS&)> desde_;
  std::atomic<bool> para_{false}, hecha_{false};
  std::atomic<int> vistos_{0};
  std::thread hilo_;
};

// An edit and how to tell its state in a file.
struct Edicion {
  const char* leyenda;
  std::function<void(TVolGPS&)> aplica;
};

// Position [degrees] and time of each point, and the pilot.
struct Estado {
  std::vector<TPuntVol> puntos;
  std::string piloto;
};

Estado Estado_De(TVolGPS& t, int n) {
  TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
  Estado e;
  e.piloto = t.piloto.c_str();
  for (int i = 0; i < n && i < t.puntos.Numero(); i++)
    if (t.puntos.Existe(i)) e.puntos.push_back(t.puntos[i]);
  return e;
}

// Point i of the file is point i of the state, to what the formats write
// (IGC: a thousandth of a minute, some 2 m; a datum change moves the
// points some 100 m) and to the second.
bool Mismo_Punto(const TPuntVol& a, const TPuntVol& b) {
  return std::fabs(a.coord.x - b.coord.x) < 5e-5 && std::fabs(a.coord.y - b.coord.y) < 5e-5 &&
         std::fabs(a.tiempo.Segs1970() - b.tiempo.Segs1970()) < 0.5;
}

bool Mismo_Estado(const Estado& fichero, const Estado& e) {
  if (fichero.piloto != e.piloto || fichero.puntos.size() != e.puntos.size()) return false;
  for (size_t i = 0; i < e.puntos.size(); i++)
    if (!Mismo_Punto(fichero.puntos[i], e.puntos[i])) return false;
  return true;
}

// The points that match neither state, for the message.
std::string Mezcla(const Estado& fichero, const Estado& viejo, const Estado& nuevo) {
  int viejos = 0, nuevos = 0, otros = 0;
  for (size_t i = 0; i < fichero.puntos.size(); i++) {
    if (i < viejo.puntos.size() && Mismo_Punto(fichero.puntos[i], viejo.puntos[i]))
      viejos++;
    else if (i < nuevo.puntos.size() && Mismo_Punto(fichero.puntos[i], nuevo.puntos[i]))
      nuevos++;
    else
      otros++;
  }
  return "file of " + std::to_string(fichero.puntos.size()) + " points, pilot '" + fichero.piloto + "': " +
         std::to_string(viejos) + " as before the edit, " + std::to_string(nuevos) + " as after, " +
         std::to_string(otros) + " neither";
}

class ConcurrenciaGuardadoEdicion : public kt_test::FlotaPrueba {
protected:
  // n points before fix 0 of that name (a second apart), straight into t
  // at its start.
  void Rellena(TVolGPS& t, const char* nombre, double lon, int n) {
    TCriticalSectionQOREntra bloqueo(t.Bloqueo_Puntos());
    for (int i = -n, k = 0; i < 0; i++, k++) {
      const TDatosGPSActual d = Fija(nombre, lon, i);
      auto* p = new TPuntVol;
      p->coord = d.Punto;
      p->tiempo = d.Hora;
      p->Set_Altitudes(100.0f);
      t.Anyade_Punto(p, k, false);
    }
  }
  // A file of the temporary folder the slow card holds.
  TStringNomFitx Nombre_Lento(int caso, const char* formato) const {
    const std::string f = "LENTO" + std::to_string(caso) + "." + formato;
    return TStringNomFitx(kt_platform::FromSystemPath(dir_.file(f)).c_str());
  }
  // A count of points whose copy for a save takes several of its pieces of
  // the points lock (some 4 ms each) in this build, up to 40,000 (a day's
  // track at one fix every two seconds): an optimised build copies them in
  // one or two pieces.
  int Puntos_Varias_Piezas() {
    int n = 20000;
    for (;; n *= 2) {
      TVolGPS t(nullptr, TVolGPS::TSinColor{});
      Rellena(t, "X", 2.0, n);
      TVolGPS copia(nullptr, TVolGPS::TSinColor{});
      const auto inicio = Reloj::now();
      EXPECT_TRUE(copia.Copia_Para_Escribir(t, -1, {}));
      const double ms = std::chrono::duration<double, std::milli>(Reloj::now() - inicio).count();
      if (ms > 32 || n >= 40000) {
        std::printf("[ %d points a track: a copy of %.0f ms ]\n", n, ms);
        return n;
      }
    }
  }
  // The edits of the user, each as Edicion: the datum the points are
  // held in (File → Options), the date, the pilot.
  std::vector<Edicion> Ediciones() {
    const int ed50 = Datum("European 1950");
    EXPECT_GT(ed50, 0);
    return {
        {"datum change", [ed50](TVolGPS& t) { t.Cambia_Datums_Todo(0, ed50); }},
        {"date change", [](TVolGPS& t) { t.Cambia_Fecha(TTemps(2020, 1, 1, 0, 0, 0)); }},
        {"pilot change", [](TVolGPS& t) { t.Modifica_Campo_Global(101, "Eva", 0); }},
    };
  }
  // The first n points of t, and the same after the edit (made on a copy).
  void Estados(TVolGPS& t, int n, const Edicion& e, Estado& viejo, Estado& nuevo) {
    viejo = Estado_De(t, n);
    TVolGPS editado(nullptr, TVolGPS::TSinColor{});
    editado.Copia_Para_Escribir(t, n, {});
    e.aplica(editado);
    nuevo = Estado_De(editado, n);
  }
  // What the file holds: one of the two states; the old one only while the
  // track is still to be saved.
  void Comprueba(TVolGPS& t, const Estado& viejo, const Estado& nuevo) {
    TVolGPS leido(nullptr, TVolGPS::TSinColor{});
    DString error;
    ASSERT_TRUE(leido.Lee(t.nombre, error, nullptr)) << error.c_str();
    const Estado fichero = Estado_De(leido, leido.Numero_Puntos());
    const bool es_viejo = Mismo_Estado(fichero, viejo);
    EXPECT_TRUE(es_viejo || Mismo_Estado(fichero, nuevo)) << Mezcla(fichero, viejo, nuevo);
    if (es_viejo) EXPECT_TRUE(t.Modificado()) << "the edit is not in the file, and the track is marked saved";
  }

};

// The gaps tried, in turn while the copy still has them, then none: the
// edit is made while the card holds the file written. The first gap of
// the user's Save comes before any point is copied (the header is); the
// first ones of a minute save come before its copy.
constexpr int kNinguno = 1 << 30;
struct Barrido {
  const char* formato;
  std::vector<int> huecos;
};

}  // namespace

// The user's Save (Guarda_Elemento_Lento, the element's own save on the
// slow-task thread) of a long track, TRK and IGC.
TEST_F(ConcurrenciaGuardadoEdicion, TheUsersSaveWritesOneStateAndKeepsAnEditItMissed) {
  const int n = Puntos_Varias_Piezas();
  int caso = 0, en_la_copia = 0;
  const Barrido barridos[] = {{"TRK", {1, 2, 3, kNinguno}}, {"IGC", {2, kNinguno}}};
  for (const Barrido& b : barridos) {
    const char* formato = b.formato;
    for (const Edicion& e : Ediciones()) {
      bool tras_la_copia = false;
      for (int k : b.huecos) {
        if (tras_la_copia && k != kNinguno) continue;
        SCOPED_TRACE(std::string(formato) + ", " + e.leyenda + ", gap " + std::to_string(k));
        TVolGPS t(nullptr);
        t.piloto = "Ana";
        Rellena(t, "X", 2.0, n);
        t.nombre = Nombre_Lento(caso++, formato);
        t.TeModifique();
        t.Pon_Flag(ELEM_SIN_FICHERO);  // a new track, saved for the first time
        Estado viejo, nuevo;
        Estados(t, n, e, viejo, nuevo);
        {
          kt_test::TarjetaLenta tarjeta;
          EdicionEnHueco edicion(t, k, e.aplica);
          bool ok = false;
          std::thread guardado([&] { ok = Guarda_Elemento_Lento(TStringNomFitx(t.nombre), t); });
          EXPECT_TRUE(tarjeta.Espera_Apertura()) << "the save never opened its file";
          edicion.Para();
          if (!edicion.Hecha()) {
            // The copy is done: the edit comes while the file is written.
            tras_la_copia = true;
            e.aplica(t);
          }
          en_la_copia += edicion.Hecha() ? 1 : 0;
          tarjeta.Suelta();
          guardado.join();
          EXPECT_TRUE(ok);
        }
        EXPECT_FALSE(t.Tiene_Flag(ELEM_SIN_FICHERO)) << "the track has its file now";
        Comprueba(t, viejo, nuevo);
      }
    }
  }
  std::printf("[ %d of %d edits made before the card held the file ]\n", en_la_copia, caso);
}

// A recording's first minute save (the whole file of a recording track,
// ControlFlota's port thread) of a long track.
TEST_F(ConcurrenciaGuardadoEdicion, ARecordingsFirstWriteWritesOneStateAndKeepsAnEditItMissed) {
  kt_test::GrabaCadaFix graba;
  TControlFlota& f = Flota();
  const int n = Puntos_Varias_Piezas();
  int caso = 0, en_la_copia = 0;
  for (const Edicion& e : Ediciones()) {
    bool tras_la_copia = false;
    for (int k : {2, 3, 4, 6, kNinguno}) {
      if (tras_la_copia && k != kNinguno) continue;
      SCOPED_TRACE(std::string(e.leyenda) + ", gap " + std::to_string(k));
      const std::string nombre = "LENTO" + std::to_string(caso);
      const double lon = 2.0 + 0.1 * caso++;
      f.AnyadePuntos(1, Fija(nombre.c_str(), lon, 0));
      TVolGPS* t = nullptr;
      {
        TBloqueoFlota guarda(f);
        for (int i = 0; i < f.TieneHijos(); i++)
          if (std::strcmp(f[i].identificador.c_str(), nombre.c_str()) == 0) {
            t = f[i].vuelo;
            // Its next fix asks for the minute save.
            f[i].ultimo_guardado_track = TTempsUTC();
          }
      }
      ASSERT_NE(t, nullptr);
      ASSERT_FALSE(t->nombre.Verifica_Existencia_Archivo());
      {
        TCriticalSectionQOREntra bloqueo(t->Bloqueo_Puntos());
        t->piloto = "Ana";
      }
      Rellena(*t, nombre.c_str(), lon, n - 1);
      ASSERT_EQ(n, t->Numero_Puntos());
      t->Recalculate();
      // The first write holds every point but the newest fix's.
      Estado viejo, nuevo;
      Estados(*t, n, e, viejo, nuevo);
      {
        kt_test::TarjetaLenta tarjeta;
        // The gaps counted are those after the fix's own step in the
        // track: the minute save's.
        EdicionEnHueco edicion(*t, k, e.aplica, [n](TVolGPS& v) { return v.puntos.Numero() > n; });
        std::thread puerto([&] { f.AnyadePuntos(1, Fija(nombre.c_str(), lon, 1)); });
        EXPECT_TRUE(tarjeta.Espera_Apertura()) << "the minute save never opened its file";
        edicion.Para();
        if (!edicion.Hecha()) {
          tras_la_copia = true;
          e.aplica(*t);
        }
        en_la_copia += edicion.Hecha() ? 1 : 0;
        tarjeta.Suelta();
        puerto.join();
      }
      Comprueba(*t, viejo, nuevo);
      f.Elimina_Objeto(*t);
      ASSERT_TRUE(doc_->vuelos.vuelos.Elimina(t));
    }
  }
  std::printf("[ %d of %d edits made before the card held the file ]\n", en_la_copia, caso);
}
