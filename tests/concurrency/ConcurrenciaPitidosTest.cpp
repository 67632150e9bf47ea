// The sound thread with a recording player: the order in which requests
// play while a list is playing or repeating, the state sounds by language,
// and stopping.
#include "gps/ThreadPitidos.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.hpp"
#include "base/StringNomFitx.hpp"
#include "services/Config.hpp"
#include "platform/Pausa.hpp"
#include "platform/Paths.hpp"
#include "platform/Sonido.hpp"

namespace {

using namespace std::chrono_literals;

// Records every play; each lasts `duracion`.
class ReproductorFalso : public kt_platform::ReproductorSonido {
 public:
  explicit ReproductorFalso(std::chrono::milliseconds duracion) : duracion_(duracion) {
    antes_ = kt_platform::Instala_Reproductor(this);
  }
  // Waits for a play in progress to end, so that a sound thread still
  // playing never outlives the player (nor the test it belongs to).
  ~ReproductorFalso() override {
    kt_platform::Instala_Reproductor(antes_);
    Retiene(false);
    std::unique_lock<std::mutex> g(m_);
    cv_.wait_for(g, 10s, [&] { return activos_ == 0; });
  }
  // While held, a play does not end: requests made meanwhile are certain
  // to meet the body playing.
  void Retiene(bool si) {
    std::lock_guard<std::mutex> g(m_);
    retenido_ = si;
    cv_.notify_all();
  }
  void Reproduce(const char* fichero) override {
    std::chrono::milliseconds duracion;
    {
      std::lock_guard<std::mutex> g(m_);
      std::string f(fichero);
      const size_t barra = f.find_last_of("/\\");
      tocados_.push_back({barra == std::string::npos ? f : f.substr(barra + 1), std::chrono::steady_clock::now()});
      ++activos_;
      duracion = duracion_;
      cv_.notify_all();
    }
    std::this_thread::sleep_for(duracion);
    std::unique_lock<std::mutex> g(m_);
    cv_.wait_for(g, 10s, [&] { return !retenido_; });
    --activos_;
    cv_.notify_all();
  }
  void Pitido() override { Reproduce("beep"); }
  // Waits until `n` plays were recorded (at most 10 s).
  bool Espera(size_t n) {
    std::unique_lock<std::mutex> g(m_);
    return cv_.wait_for(g, 10s, [&] { return tocados_.size() >= n; });
  }
  std::vector<std::string> Nombres() {
    std::lock_guard<std::mutex> g(m_);
    std::vector<std::string> r;
    for (const auto& t : tocados_) r.push_back(t.nombre);
    return r;
  }
  long Ms_Entre(size_t a, size_t b) {
    std::lock_guard<std::mutex> g(m_);
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(tocados_[b].hora - tocados_[a].hora).count());
  }

 private:
  struct Tocado {
    std::string nombre;
    std::chrono::steady_clock::time_point hora;
  };
  std::chrono::milliseconds duracion_;
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::condition_variable cv_;
  int activos_ = 0;  // plays in progress
  bool retenido_ = false;
  std::vector<Tocado> tocados_;
};

std::unique_ptr<Vector<TStringNomFitx>> Lista(const std::vector<const char*>& nombres) {
  auto lista = std::make_unique<Vector<TStringNomFitx>>(10, 10);
  for (const char* n : nombres) *lista->Inserta_Nuevo_En_VectorP(-1) = n;
  return lista;
}

// Waits up to 10 s until every request has had its pass.
bool Espera_Reposo(TThreadPitidos& pitidos) {
  for (int i = 0; i < 1000; ++i) {
    if (pitidos.En_Reposo()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(SoundThread, RequestsWhilePlayingPlayTheLatestListAfterThePass) {
  ReproductorFalso falso(60ms);
  TThreadPitidos pitidos;
  pitidos.Pon_Lista_Sonidos(*Lista({"a1.wav", "a2.wav", "a3.wav"}), false);
  ASSERT_TRUE(falso.Espera(1));
  pitidos.Pon_Lista_Sonidos(*Lista({"b1.wav"}), false);
  pitidos.Pon_Lista_Sonidos(*Lista({"c1.wav", "c2.wav"}), false);
  ASSERT_TRUE(falso.Espera(5));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ((std::vector<std::string>{"a1.wav", "a2.wav", "a3.wav", "c1.wav", "c2.wav"}), falso.Nombres());
}

TEST(SoundThread, RepeatingListUntilARequestWithoutRepeat) {
  kt_platform::Fija_Escala_Pausas(0.1);  // 2000 ms become 200 ms
  ReproductorFalso falso(30ms);
  TThreadPitidos pitidos;
  pitidos.Pon_Lista_Sonidos(*Lista({"alarm1.wav", "alarm2.wav"}), true);
  ASSERT_TRUE(falso.Espera(6));
  // The pause runs from the end of a pass's last file.
  EXPECT_GE(falso.Ms_Entre(1, 2), 200 + 30 - 5);
  EXPECT_GE(falso.Ms_Entre(3, 4), 200 + 30 - 5);
  // A request without repeat arrives during a pass; its sound follows
  // that pass and the alarm stops.
  ASSERT_TRUE(falso.Espera(7));
  pitidos.Anyade_Sonido("conngps_uk.wav", false);
  ASSERT_TRUE(falso.Espera(9));
  std::this_thread::sleep_for(600ms);
  const auto n = falso.Nombres();
  EXPECT_EQ("conngps_uk.wav", n.back());
  EXPECT_EQ("alarm2.wav", n[n.size() - 2]);
  EXPECT_EQ(1, std::count(n.begin(), n.end(), "conngps_uk.wav"));
  kt_platform::Fija_Escala_Pausas(1.0);
}

TEST(SoundThread, StateSoundByLanguageAndMissingFile) {
  kt_test::TempDir exe;
  const std::string carpeta = exe.path() + "/symbols/sounds";
  std::filesystem::create_directories(carpeta);
  std::ofstream(carpeta + "/conngps_es.wav") << "RIFF";
  const DString antes_exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(exe.path()) + "\\prog").c_str());
  const int idioma = config_global.num_idioma;

  ReproductorFalso falso(10ms);
  TThreadPitidos pitidos;
  config_global.num_idioma = 8;
  EXPECT_NE(std::string::npos, std::string(TThreadPitidos::Fichero_Estado_GPS(2).c_str()).find("conngps_es.wav"));
  pitidos.Pitido_Estado_GPS(2);
  ASSERT_TRUE(falso.Espera(1));
  config_global.num_idioma = 2;
  EXPECT_NE(std::string::npos, std::string(TThreadPitidos::Fichero_Estado_GPS(2).c_str()).find("conngps_uk.wav"));
  pitidos.Pitido_Estado_GPS(2);  // no "_uk" file: nothing
  EXPECT_EQ(std::string::npos, std::string(TThreadPitidos::Fichero_Estado_GPS(9).c_str()).find("gps_"));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(std::vector<std::string>{"conngps_es.wav"}, falso.Nombres());

  config_global.num_idioma = idioma;
  TStringNomFitx::Set_Path_Exe(antes_exe.c_str());
}

// Two changes of state while a sound plays ("connected", then "position"
// a moment later): like any two requests, the rest of the pass plays, then
// only the second. A state sound and any other request replace each other
// the same way, and a state sound ends a repeating alarm after its pass.
TEST(SoundThread, AStateSoundReplacesWhatWaitsForTheBody) {
  kt_test::TempDir exe;
  const std::string carpeta = exe.path() + "/symbols/sounds";
  std::filesystem::create_directories(carpeta);
  for (const char* n : {"posokgps", "conngps", "discgps"}) std::ofstream(carpeta + "/" + n + "_uk.wav") << "RIFF";
  const DString antes_exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(exe.path()) + "\\prog").c_str());
  const int idioma = config_global.num_idioma;
  config_global.num_idioma = 0;

  ReproductorFalso falso(10ms);
  TThreadPitidos pitidos;
  EXPECT_TRUE(pitidos.En_Reposo());  // nothing asked yet
  const struct {
    const char* legend;
    std::vector<const char*> lista;  // played first
    bool repite;
    std::vector<const char*> pedidos;  // asked while its first file plays; "#n": state sound n
    std::vector<std::string> oidos;
  } casos[] = {
      {"connected, then position", {"a.wav"}, false, {"#2", "#1"}, {"a.wav", "posokgps_uk.wav"}},
      {"a state sound, then another request", {"b.wav"}, false, {"#3", "c.wav"}, {"b.wav", "c.wav"}},
      {"another request, then a state sound", {"d1.wav", "d2.wav"}, false, {"e.wav", "#2"},
       {"d1.wav", "d2.wav", "conngps_uk.wav"}},
      {"a state sound ends a repeating alarm", {"alarm1.wav", "alarm2.wav"}, true, {"#1"},
       {"alarm1.wav", "alarm2.wav", "posokgps_uk.wav"}},
  };
  size_t antes = 0;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    falso.Retiene(true);
    pitidos.Pon_Lista_Sonidos(*Lista(c.lista), c.repite);
    ASSERT_TRUE(falso.Espera(antes + 1));
    for (const char* p : c.pedidos) {
      if (*p == '#')
        pitidos.Pitido_Estado_GPS(std::atoi(p + 1));
      else
        pitidos.Anyade_Sonido(p, false);
    }
    EXPECT_FALSE(pitidos.En_Reposo());
    falso.Retiene(false);
    ASSERT_TRUE(Espera_Reposo(pitidos));
    const std::vector<std::string> todos = falso.Nombres();
    EXPECT_EQ(c.oidos, std::vector<std::string>(todos.begin() + long(antes), todos.end()));
    antes = todos.size();
  }

  config_global.num_idioma = idioma;
  TStringNomFitx::Set_Path_Exe(antes_exe.c_str());
}

TEST(SoundThread, StoppingNeverStartedAndPlaying) {
  const auto t0 = std::chrono::steady_clock::now();
  { TThreadPitidos nunca; }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 50ms);

  ReproductorFalso falso(50ms);
  auto pitidos = std::make_unique<TThreadPitidos>();
  pitidos->Pon_Lista_Sonidos(*Lista({"x1.wav", "x2.wav", "x3.wav", "x4.wav"}), true);
  ASSERT_TRUE(falso.Espera(1));
  pitidos.reset();  // the rest of the list is skipped
  const size_t n = falso.Nombres().size();
  EXPECT_LE(n, 2u);
  std::this_thread::sleep_for(150ms);
  EXPECT_EQ(n, falso.Nombres().size());
}

TEST(SoundThread, GuidancePromptsReachTheGlobalQueue) {
  ReproductorFalso falso(5ms);
  EXPECT_TRUE(Reproduce_Sonidos(*Lista({"turn.wav", "100.wav"})));
  ASSERT_TRUE(falso.Espera(2));
  EXPECT_EQ((std::vector<std::string>{"turn.wav", "100.wav"}), falso.Nombres());
  std::this_thread::sleep_for(100ms);  // the global thread leaves the player before it goes
}

// Without an audio device the system player returns without waiting for
// the sound (1.59 s long). The first call loads the sound library, which
// takes most of a second on a busy machine under ThreadSanitizer: the
// second one is timed.
TEST(SoundThread, SystemPlayerWithoutDevice) {
  kt_test::ScopedEnv sin_audio("SDL_AUDIODRIVER", "none_such_driver");
  const std::string wav = kt_test::ResourcePath("symbols/sounds/conngps_uk.wav");
  kt_platform::Reproduce_Wav_Sistema(wav.c_str());
  const auto t0 = std::chrono::steady_clock::now();
  kt_platform::Reproduce_Wav_Sistema(wav.c_str());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1500ms);
}

}  // namespace
